// The stand-in theme: theme files added as sub-themes, removal by the adding
// loader and name, rounded shapes, themed text and the skin's change signal.
#include "mralite/kapplication.h"
#include "mralite/kdrawhelper.h"
#include "mralite/kstylecontrol.h"
#include "mralite/kthemeloader.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &body)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(body);
    return path;
}
} // namespace

TEST(HostTheme, SubThemeValuesAreSeenUntilTheirLoaderRemovesThem)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, "box.kuip",
                                   "<kuip><class name=\"K\"><property name=\"background\" value=\"#102030\"/>"
                                   "<property name=\"border-hover\" value=\"3\"/></class></kuip>");
    KThemeLoader loader, other;
    ASSERT_TRUE(loader.setupXml(path, {}, false, false));
    KDrawHelper::addSubTheme(&loader, "box");
    EXPECT_EQ(KDrawHelper::getColorFromTheme("K", "background", Qt::red, true), QColor("#102030"));
    EXPECT_EQ(KDrawHelper::getHintFromTheme("K", "border-hover", 0).toInt(), 3);
    EXPECT_EQ(KDrawHelper::getHintFromTheme("K", "missing", 7).toInt(), 7);
    kstylecontrol::setThemeValue("K", "background", QColor(Qt::green)); // the scripted table wins
    EXPECT_EQ(KDrawHelper::getColorFromTheme("K", "background", Qt::red, true), QColor(Qt::green));

    KDrawHelper::removeSubTheme(&loader, "other");
    KDrawHelper::removeSubTheme(&other, "box");
    EXPECT_EQ(kstylecontrol::subThemeNames(), QStringList{"box"});
    KDrawHelper::removeSubTheme(&loader, "box");
    EXPECT_TRUE(kstylecontrol::subThemeNames().isEmpty());
    EXPECT_EQ(KDrawHelper::getHintFromTheme("K", "border-hover", 0).toInt(), 0);
}

TEST(HostTheme, UnreadableOrForeignFilesAreNotLoaded)
{
    QTemporaryDir dir;
    KThemeLoader loader;
    EXPECT_FALSE(loader.setupXml(dir.filePath("none.kuip"), {}, false, false));
    EXPECT_FALSE(loader.setupXml(writeFile(dir, "a.kuip", "<html/>"), {}, false, false));
    EXPECT_FALSE(loader.setupXml(writeFile(dir, "b.kuip", "<kuip><class name=\"K\">"), {}, false, false));
    EXPECT_FALSE(loader.contains("K", "x"));
}

TEST(HostTheme, BoundPathRoundsOnlyTheCornersOfTheMask)
{
    const QRect r(0, 0, 40, 20);
    struct Case { int mask; bool tl, tr, bl, br; };
    for (const Case &c : {Case{15, true, true, true, true}, Case{5, true, false, true, false},
                          Case{10, false, true, false, true}, Case{0, false, false, false, false}}) {
        const QPainterPath p = KDrawHelper::getBoundPath(r, 8, c.mask);
        EXPECT_EQ(!p.contains(QPointF(0.5, 0.5)), c.tl) << c.mask;
        EXPECT_EQ(!p.contains(QPointF(39.5, 0.5)), c.tr) << c.mask;
        EXPECT_EQ(!p.contains(QPointF(0.5, 19.5)), c.bl) << c.mask;
        EXPECT_EQ(!p.contains(QPointF(39.5, 19.5)), c.br) << c.mask;
        EXPECT_TRUE(p.contains(QPointF(20, 10)));
    }
}

TEST(HostTheme, TextTakesTheThemeColourOrTheGivenOne)
{
    kstylecontrol::setThemeValue("Item", "text", QColor(Qt::blue));
    for (const QColor &given : {QColor(), QColor(Qt::red)}) {
        QImage img(60, 20, QImage::Format_ARGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        QFont f;
        f.setPixelSize(18);
        KDrawHelper::drawText(&p, img.rect(), QString(3, QChar(0x2588)), Qt::AlignCenter, f, "Item",
                              Qt::ElideNone, KDrawHelper::Prop_Text, given);
        p.end();
        const QColor want = given.isValid() ? given : QColor(Qt::blue);
        bool found = false;
        for (int x = 0; x < img.width() && !found; ++x)
            found = img.pixelColor(x, 10) == want;
        EXPECT_TRUE(found) << want.name().toStdString();
    }
}

TEST(HostTheme, SkinSignalsEachChange)
{
    KAppSkin *skin = KApplication::skin();
    ASSERT_NE(skin, nullptr);
    QSignalSpy spy(skin, &KAppSkin::skinChanged);
    kstylecontrol::setSkinName("2019Greeny");
    kstylecontrol::setSkinName("2019Greeny");
    kstylecontrol::setDarkSkin(true);
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(skin->getCurSkinName(), QStringLiteral("2019Greeny"));
    EXPECT_TRUE(KDrawHelper::isDarkSkin());
    skin->addSubPackage("pkg", "/res/theme");
    EXPECT_EQ(kstylecontrol::subPackageFolder("pkg"), QStringLiteral("/res/theme"));
    skin->removeSubPackage("pkg");
    EXPECT_FALSE(kstylecontrol::hasSubPackage("pkg"));
}
