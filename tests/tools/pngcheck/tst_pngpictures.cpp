// kyex-pngcheck on pictures drawn the way the slide renderer draws text and
// declaring it the way the renderer does: what the pixels show is checked,
// not only what the picture says was drawn.
#include "yexcore/kyexhostcontrol.h"
#include "yexcore/kyexselectionapi.h"
#include "yexcore/kyexsliderenderer.h"
#include "yexcore/kyextextlayout_p.h"

#include "kyextestutil.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>
#include <QTextLayout>

#include <functional>

namespace {
const double kScale = 4.0 / 3.0;
const QPointF kOrigin(20, 24);

// A text drawn in drawnFont over what under() paints, then what over()
// paints; declared in declaredFont as the renderer declares it.
QImage picture(const QString &text, const QFont &drawnFont, const QFont &declaredFont, const QColor &ink,
               const QColor &declaredUnder, const std::function<void(QPainter &)> &under = {},
               const std::function<void(QPainter &)> &over = {})
{
    QImage image(qRound(400 * kScale), qRound(90 * kScale), QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(2835);
    image.setDotsPerMeterY(2835);
    image.fill(Qt::white);
    const auto laidOut = [&](QTextLayout &layout) {
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(360);
        line.setPosition(QPointF(0, 0));
        layout.endLayout();
    };
    QTextLayout drawn(text, drawnFont, yexcore::textlayout::pointsDevice());
    laidOut(drawn);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(kScale, kScale);
    if (under)
        under(painter);
    painter.setPen(ink);
    drawn.draw(&painter, kOrigin);
    if (over)
        over(painter);
    painter.end();
    QTextLayout declared(text, declaredFont, yexcore::textlayout::pointsDevice());
    laidOut(declared);
    const QString boxes = KYexSlideRenderer::drawnTextBoxes(declared, kOrigin, kScale, QRectF(0, 0, 400, 90), image.size());
    image.setText(QStringLiteral("Texts"), QStringList{declaredFont.family(), text, ink.name(), declaredUnder.name(), boxes}
                                               .join(QLatin1Char('\t')));
    return image;
}

QFont rendererFont(double size = 24)
{
    drawing::TextFont f;
    f.family = QStringLiteral("DejaVu Sans");
    f.size = size;
    return yexcore::textlayout::fontOf(f);
}

// kyex-pngcheck's verdict on a folder holding just this picture.
QString check(const QImage &image, int *exitCode)
{
    const QString folder = kyextest::tempFolder() + QStringLiteral("/pictures");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    EXPECT_TRUE(image.save(folder + QStringLiteral("/slide.png")));
    return QString::fromUtf8(kyextest::runProgram(QStringLiteral(KYEX_PNGCHECK), {folder, QStringLiteral("1")}, folder,
                                                  QByteArray(), exitCode));
}
} // namespace

TEST(PngCheckPixels, TextDrawnAsDeclaredPasses)
{
    const QFont font = rendererFont();
    for (const QString &text : {QStringLiteral("Owls at night"), QStringLiteral("Owls 目录 谢谢 主题")}) {
        SCOPED_TRACE(text.toStdString());
        // Dark on light, and light on a dark fill.
        int exitCode = -1;
        QString out = check(picture(text, font, font, QColor("#1f1f1f"), Qt::white), &exitCode);
        EXPECT_EQ(exitCode, 0) << out.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("1 picture(s), 0 fault(s)"))) << out.toStdString();
        out = check(picture(text, font, font, Qt::white, QColor("#1f3a5f"),
                            [](QPainter &p) { p.fillRect(QRectF(0, 0, 400, 90), QColor("#1f3a5f")); }),
                    &exitCode);
        EXPECT_EQ(exitCode, 0) << out.toStdString();
    }
}

TEST(PngCheckPixels, FaultsOnlyThePixelsShow)
{
    const QFont font = rendererFont();
    QFont noFallback = font;
    noFallback.setStyleStrategy(QFont::NoFontMerging);
    const struct
    {
        const char *name;
        QImage image;
        const char *fault;
    } cases[] = {
        // The characters the font lacks drawn without the fallback font:
        // the declared font has them, the pixels show missing-glyph boxes
        // or nothing.
        {"missing glyphs", picture(QStringLiteral("目录 谢谢"), noFallback, font, Qt::black, Qt::white),
         "text not "},
        {"missing glyph in a word", picture(QStringLiteral("Owls 目 at night"), noFallback, font, Qt::black, Qt::white),
         "text not "},
        // Text over a picture that the declared colour under it does not tell.
        {"over a picture", picture(QStringLiteral("Thank you"), font, font, Qt::black, Qt::white,
                                   [](QPainter &p) { p.fillRect(QRectF(10, 10, 380, 60), QColor("#1f3a5f")); }),
         "text that does not stand out from what it is drawn on, as drawn: \"Thank you\" (drawn #"},
        // A picture drawn over the text hides it.
        {"covered", picture(QStringLiteral("Agenda"), font, font, Qt::black, Qt::white, {},
                            [](QPainter &p) { p.fillRect(QRectF(10, 10, 380, 60), QColor("#4a90d9")); }),
         "text not shown as its glyphs (nothing of them drawn, or something drawn over them): \"Agenda\" (6 of 6 glyphs)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        int exitCode = -1;
        const QString out = check(c.image, &exitCode);
        EXPECT_EQ(exitCode, 1) << out.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("FAULT slide.png: ") + QString::fromUtf8(c.fault))) << out.toStdString();
        EXPECT_EQ(out.count(QStringLiteral("FAULT")), 1) << out.toStdString();
    }
}

namespace {
// Slide 1 of a deck of one text box (as the host draws it), with a picture
// added at the rectangle given (points) when it is not empty.
QImage slideWith(const QJsonObject &textBox, const QRectF &pictureAt = QRectF())
{
    KComPtr<IKPresentation> deck = KYexHostControl::openPresentation(
        QJsonObject{{"slide_size", QJsonObject{{"width", 960}, {"height", 540}}},
                    {"slides", QJsonArray{QJsonObject{{"shapes", QJsonArray{textBox}}}}}});
    if (!deck)
        return QImage();
    if (!pictureAt.isEmpty()) {
        KComPtr<IKSlides> slides;
        KComPtr<IKSlide> slide;
        KComPtr<IKShapes> shapes;
        QImage photo(64, 48, QImage::Format_RGB32);
        photo.fill(QColor("#4a90d9"));
        KComPtr<IKShape> added;
        if (SUCCEEDED(deck->getSlides(slides.put())) && SUCCEEDED(slides->getItem(VARIANT::fromI4(1), slide.put()))
            && SUCCEEDED(slide->getShapes(shapes.put()))) {
            if (const KComPtr<IKPictureAdder> adder = shapes.query<IKPictureAdder>())
                adder->addPicture(photo, 5, float(pictureAt.left()), float(pictureAt.top()), float(pictureAt.width()),
                                  float(pictureAt.height()), added.put());
        }
        EXPECT_TRUE(added);
    }
    const QImage image = KYexHostControl::renderSlide(deck.get(), 1);
    KYexHostControl::closePresentation(deck.get());
    return image;
}

QJsonObject textBox(int height, const QString &text)
{
    return QJsonObject{{"left", 60}, {"top", 60}, {"width", 600}, {"height", height}, {"text", text}};
}

// A panel's picture with one listed label of the room given.
QImage panelWithLabel(int room, const QString &text)
{
    QImage image(300, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QRect(10, 10, room, 20), Qt::AlignLeft | Qt::AlignVCenter, text);
    }
    image.setText(QStringLiteral("Labels"), QStringLiteral("10 10 %1 20\t%2\t%3").arg(room).arg(font.toString(), text));
    return image;
}
} // namespace

// What a user sees cut or covered: a text its own box's edge cuts (the
// lines below it not drawn at all, or one cut through), a text a picture
// placed later covers, even in part, and a panel's label wider than its
// widget; a picture beside the text, a text that fits its box and a label
// that fits its widget pass.
TEST(PngCheckPixels, TextCutByItsBoxOrCoveredByAPictureFails)
{
    const QString two = QStringLiteral("Silent flight\rHearing in three dimensions");
    const struct
    {
        const char *name;
        QImage image;
        const char *fault; // none: passes
    } cases[] = {
        {"fits", slideWith(textBox(120, two)), nullptr},
        {"picture beside the text", slideWith(textBox(120, two), QRectF(700, 300, 200, 150)), nullptr},
        {"lines below the box", slideWith(textBox(26, two)), "text cut off by the edge of its box: \"Hearing in three dimensions\""},
        {"a line cut through", slideWith(textBox(36, two)), "text cut off by the edge of its box: \"Hearing in three dimensions\""},
        {"picture over a word", slideWith(textBox(120, two), QRectF(280, 90, 200, 150)),
         "text covered by a picture placed over it: \"Hearing in three dimensions\""},
        {"label that fits", panelWithLabel(200, QStringLiteral("Expanded to 105 words")), nullptr},
        {"label cut", panelWithLabel(90, QStringLiteral("Expanded to 105 words")),
         "label text cut off by its widget: \"Expanded to 105 words\""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.image.isNull());
        int exitCode = -1;
        const QString out = check(c.image, &exitCode);
        if (!c.fault) {
            EXPECT_EQ(exitCode, 0) << out.toStdString();
            continue;
        }
        EXPECT_EQ(exitCode, 1) << out.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("FAULT slide.png: ") + QString::fromUtf8(c.fault))) << out.toStdString();
        EXPECT_EQ(out.count(QStringLiteral("FAULT")), 1) << out.toStdString();
    }
}
