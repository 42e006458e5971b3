// The AI web panel (page address, placing, resizing, moving, closing, fading,
// the shadow frame's hit test), the toast manager, the box theme loader and
// the AI gradient painters.
#include "panels/widgets/kaitoastmanager.h"
#include "panels/widgets/kyexaigcgradient.h"
#include "panels/widgets/kyexaigcresloader.h"
#include "panels/web/kyexailiteshadowborder.h"
#include "panels/web/kyexaiwebwidget.h"
#include "generation/page/kjyexgenppthandle.h"
#include "transport/shared/kyexidentifiers.h"

#include "../panelstestenv.h"
#include "kyextestutil.h"

#include "hoxel/kxmainwindow.h"
#include "hoxel/kzepstylecontrol.h"
#include "mralite/kdomainmgrcontrol.h"
#include "mralite/kdrawhelper.h"
#include "mralite/kjscorecontrol.h"
#include "mralite/klitewidgets.h"
#include "mralite/klitewidgetscontrol.h"
#include "mralite/klocalurlconfigmgr.h"
#include "mralite/klocalurlconfigmgrcontrol.h"
#include "mralite/kpluginmanagercontrol.h"
#include "mralite/kstylecontrol.h"
#include "mralite/mralitefeatures.h"
#include "vrx/kdirs.h"
#include "vrx/khostconfigcontrol.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {
// The add-on's resource folder of this test process, with its theme files.
const QString &resourceDir()
{
    // Both statics are built on the first call and live until the process ends, so a theme file
    // written by one test is still there for the next. The folder has to be declared before the
    // path, because the path's initialiser reads dir.path().
    static QTemporaryDir dir;
    static const QString path = [] {
        // The folder is registered before pluginResourceDir() is asked, as the answer is kept for
        // the whole run and a later registration would not change it.
        vrx::dirs::control::setResources(QStringLiteral("kyexnavimo"), dir.path());
        return pluginResourceDir();
    }();
    return path;
}

// Returns void because ASSERT_TRUE needs that. A failed open leaves only this helper, and the
// calling test carries on with the failure recorded.
void writeTheme(const QString &name, const QByteArray &body)
{
    QDir().mkpath(resourceDir() + QStringLiteral("/theme"));
    QFile f(resourceDir() + QStringLiteral("/theme/") + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Nothing closes the file by hand: QFile flushes and closes when f goes out of scope, so the
    // content is on disk once the helper returns.
    f.write(body);
}

// A minimal theme with a single class and property. loadingBackground() asks for the same two
// names, so a change here has to be made there as well.
QByteArray themeWith(const QString &colour)
{
    return QStringLiteral("<kuip><class name=\"KxYexLoadingWidget\"><property name=\"background\" value=\"%1\"/>"
                          "</class></kuip>")
        .arg(colour)
        .toUtf8();
}

QColor loadingBackground()
{
    // The invalid QColor() differs from each colour the tests write, so it cannot pass for a
    // loaded theme value.
    return KDrawHelper::getColorFromTheme(QStringLiteral("KxYexLoadingWidget"), QStringLiteral("background"),
                                          QColor(), true);
}

class WebPanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resourceDir();
        host = std::make_unique<PanelsHost>();
        doc = host->open(QStringLiteral("A"));
        // The place matters to the position checks: they compare global coordinates and need room
        // for the panel to be clamped at the screen edge.
        host->window->setGeometry(50, 50, 600, 400); // inside the 800 x 600 offscreen screen
        host->window->show();
    }
    void TearDown() override
    {
        // The panel goes before the host, whose window it was built with. If a test deleted it or
        // it closed itself, the QPointer is null and delete does nothing.
        delete panel.data();
        host.reset();
    }
    // Only the last panel is remembered. A test that needs a second one first deletes the old one
    // or waits until the pointer is null, otherwise TearDown would not reach the first.
    KYexAiWebWidget *makePanel()
    {
        panel = new KYexAiWebWidget(QStringLiteral("/page.html?x=1"), QStringLiteral("A"), host->window.get());
        return panel;
    }
    // Gives the view area in global coordinates, since the tests compare it with panel->pos() and
    // with screen rectangles.
    QRect viewArea() const
    {
        QWidget *v = host->window->viewAreaWidget();
        return QRect(v->mapToGlobal(QPoint(0, 0)), v->size());
    }

    std::unique_ptr<PanelsHost> host;
    KComPtr<IKDocument> doc;
    // Has to be a guarded pointer: the panel deletes itself on close, and the tests read the null
    // to learn that it is gone.
    QPointer<KYexAiWebWidget> panel;
};
} // namespace

TEST_F(WebPanelTest, PageAddressIsLocalFileOrLocalWebAddress)
{
    kdomainmgr::control::setDomainUrl(QStringLiteral("personallocal"), QStringLiteral("http://127.0.0.1:9"));
    kyexhost::plugins::installPlugin(QStringLiteral("kyexnavimo"), QStringLiteral("/opt/addons/kyexnavimo"));
    const QString path = QStringLiteral("/p.html?entry=a");
    // The query stays on the address, and the page lands under /addons/ plus the add-on's name
    // rather than under its full path on disk.
    EXPECT_EQ(KYexAiWebWidget::pageAddress(path), QStringLiteral("http://127.0.0.1:9/addons/kyexnavimo/p.html?entry=a"));
    // Asking for the address also registers the add-on's folder, written with backslashes and a
    // closing one. This entry is a side effect of the call above.
    EXPECT_EQ(mralite::GetLocalUrlConfigMgr()->folders().value(QStringLiteral("kyexnavimo")),
              QStringLiteral("\\opt\\addons\\kyexnavimo\\"));

    // The entry made above is removed first, so that an empty map at the end proves the second
    // call registered nothing. The address itself comes out the same without the manager.
    mralite::GetLocalUrlConfigMgr()->clear();
    klocalurlconfigmgr::control::setAvailable(false);
    EXPECT_EQ(KYexAiWebWidget::pageAddress(path), QStringLiteral("http://127.0.0.1:9/addons/kyexnavimo/p.html?entry=a"));
    klocalurlconfigmgr::control::setAvailable(true);
    EXPECT_TRUE(mralite::GetLocalUrlConfigMgr()->folders().isEmpty());

    // With this switch on, the result is a plain path in the resource folder, with the query still
    // attached, and the web address set above is not used.
    vrx::hostconfig::setValue(QStringLiteral("FakeHttp"), QStringLiteral("LocalHost"), true);
    EXPECT_EQ(KYexAiWebWidget::pageAddress(path), resourceDir() + path);
    // Switched off again so that the next check depends on the feature flag alone.
    vrx::hostconfig::setValue(QStringLiteral("FakeHttp"), QStringLiteral("LocalHost"), false);
    mralite::control::setSupported(0x40000, true); // the intranet build
    EXPECT_EQ(KYexAiWebWidget::pageAddress(path), resourceDir() + path);
}

TEST_F(WebPanelTest, ViewHoldsThePageOfTheDocument)
{
    makePanel();
    KCefViewWidget *view = panel->webView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->browsersGroup(), QStringLiteral("YexAiPage"));
    EXPECT_EQ(view->params().documentId, QStringLiteral("A"));
    // Only the end is compared, because this test sets no domain address and so does not fix the
    // part in front.
    EXPECT_TRUE(view->url().endsWith(QStringLiteral("/addons/kyexnavimo/page.html?x=1")));
    EXPECT_EQ(panel->size(), QSize(640, 236));
    EXPECT_TRUE(panel->testAttribute(Qt::WA_DeleteOnClose));
}

// Horizontally the panel is centred on the view area in both runs; only the vertical rule changes
// with the config value. The offset may be negative: an area 600 wide gives (600 - 640) / 2 = -20,
// so the panel starts 20 pixels left of it.
TEST_F(WebPanelTest, OpensCentredOnTheViewAreaOrBelowTheScreenTop)
{
    const QRect area = viewArea();
    const QRect screen = QGuiApplication::screenAt(area.topLeft())->geometry();
    makePanel();
    EXPECT_EQ(panel->pos().x(), area.x() + (area.width() - 640) / 2);
    // The vertical place counts from the top of the screen, not of the view area, so moving the
    // host window down would not change it.
    EXPECT_EQ(panel->pos().y(), screen.top() + 272);
    delete panel.data();
    // Set before the second panel is made, since the opening place is what is being compared. With
    // this value the height is centred on the view area too.
    vrx::hostconfig::setValue(QStringLiteral("VOVARIvaredavOdi"), QStringLiteral("version"), QStringLiteral("vu"));
    makePanel();
    EXPECT_EQ(panel->pos(), QPoint(area.x() + (area.width() - 640) / 2, area.y() + (area.height() - 236) / 2));
}

TEST_F(WebPanelTest, ResizeAlignsOnTheViewAreaAndStaysOnTheScreen)
{
    const QRect area = viewArea();
    makePanel();
    // The pair 0, 0 centres the panel horizontally and puts it 12 pixels below the top of the view
    // area. The pair 1, 1 further down centres it both ways.
    panel->resizePanel(QSize(400, 200), 0, 0);
    EXPECT_EQ(panel->size(), QSize(400, 200));
    EXPECT_EQ(panel->pos(), QPoint(area.x() + (area.width() - 400) / 2, area.y() + 12));
    EXPECT_EQ(panel->lastSize(), QSize(400, 200));

    panel->resizePanel(QSize(300, 100), 1, 1);
    EXPECT_EQ(panel->pos(), QPoint(area.x() + (area.width() - 300) / 2, area.y() + (area.height() - 100) / 2));

    // Out of range: the present place, clamped to the available area.
    const QRect avail = QGuiApplication::screenAt(panel->pos())->availableGeometry();
    // One value on each side of the accepted range. The panel starts 100 pixels from the right
    // edge and is 300 wide, so it would stick out; it is pulled back to right() - 300, while its
    // top, which fits, stays at 40.
    for (int type : {-1, 6}) {
        panel->move(avail.right() - 100, avail.y() + 40);
        panel->resizePanel(QSize(300, 100), type, 1);
        EXPECT_EQ(panel->pos(), QPoint(avail.right() - 300, avail.y() + 40)) << type;
    }

    // Without a view area only the size changes.
    host->window->setViewAreaAvailable(false);
    // The place is noted after the view area is gone, so the check shows that the resize itself
    // moves nothing.
    const QPoint at = panel->pos();
    panel->resizePanel(QSize(250, 90), 0, 0);
    EXPECT_EQ(panel->size(), QSize(250, 90));
    EXPECT_EQ(panel->pos(), at);
    // The size that was applied without a view area is not recorded: lastSize() still holds the
    // 300 x 100 of the loop above, although the panel is now 250 x 90.
    EXPECT_EQ(panel->lastSize(), QSize(300, 100));
}

// The steps build on each other: each expected place comes from the size and position the step
// before left behind, so changing one step changes the numbers after it.
TEST_F(WebPanelTest, UpdatePositionRecentresAndPlacesTheGradientPanel)
{
    makePanel();
    panel->move(200, 150);
    // With false as the second argument the top left corner stays where it is and only the size
    // changes.
    panel->updatePosition(QSize(300, 200), false);
    EXPECT_EQ(panel->size(), QSize(300, 200));
    EXPECT_EQ(panel->pos(), QPoint(200, 150));

    panel->setBorderType(1); // keeps its top
    // Growing from 300 to 400 wide moves the left edge by half the difference, from 200 to 150.
    // The top stays at 150 for this border type.
    panel->updatePosition(QSize(400, 300), true);
    EXPECT_EQ(panel->pos(), QPoint(200 - 50, 150));
    panel->setBorderType(2);
    // Type 2 recentres both ways. Shrinking from 400 x 300 to 200 x 100 adds 100 to each
    // coordinate, which takes the panel from (150, 150) to (250, 250).
    panel->updatePosition(QSize(200, 100), true);
    EXPECT_EQ(panel->pos(), QPoint(150 + 100, 150 + 100));
    // A top above the screen gets the vertical half-difference added all the same.
    panel->setBorderType(1);
    panel->move(250, -20);
    // The width stays 200, so x does not move. The height goes from 100 to 160, and half of those
    // 60 pixels takes the top from -20 to 10.
    panel->updatePosition(QSize(200, 160), true);
    EXPECT_EQ(panel->pos(), QPoint(250, -20 + 30));

    // Type 3 switches the frame to its gradient and ignores the present place: even with false the
    // panel goes to the centre of the view area, 12 pixels below its top, with a radius of 8.
    panel->setBorderType(3);
    EXPECT_TRUE(panel->shadowBorder()->gradientBorder());
    panel->updatePosition(QSize(400, 200), false);
    const QRect area = viewArea();
    EXPECT_EQ(panel->pos(), QPoint(area.x() + (area.width() - 400) / 2, area.y() + 12));
    EXPECT_EQ(panel->shadowBorder()->radius(), 8);
}

TEST_F(WebPanelTest, MoveByGoesAgainstTheOffsetAndRadiusIsScaled)
{
    // Set before the panel is built. Offsets and radii are given unscaled, so at 1.5 an offset of
    // 10 moves the panel by 15, from 400 to 385, and a radius of 10 becomes 15.
    kstylecontrol::setDpiScale(1.5);
    makePanel();
    panel->move(400, 300);
    panel->moveBy(QPoint(10, 0));
    EXPECT_EQ(panel->pos(), QPoint(385, 300));
    panel->setBorderRadius(10);
    EXPECT_EQ(panel->shadowBorder()->radius(), 15);
}

TEST_F(WebPanelTest, HidingThePageClosesThePanelOnce)
{
    // The panel's own page: the add-on's folder mapped to the local address.
    kdomainmgr::control::setDomainUrl(QStringLiteral("personallocal"), QStringLiteral("http://127.0.0.1:9"));
    kyexhost::plugins::installPlugin(QStringLiteral("kyexnavimo"), QStringLiteral("/opt/addons/kyexnavimo"));
    makePanel();
    panel->showPanel();
    QSignalSpy closed(panel.data(), &IKYexAiWebWidget::sigWebWidgetClose);
    KCefViewWidget *view = panel->webView();
    // A page of elsewhere in its place does not close the panel.
    const JSContextEnv page{view->browserId(), 0};
    // The panel's real address is kept so that it can be put back; the two pageHides() calls then
    // differ in nothing but the address of the page.
    const QString own = mralite::GetMRAJSCore()->frameUrl(page);
    kjscore::setFrameUrl(page, QStringLiteral("https://elsewhere.example/page.html"));
    view->pageHides();
    EXPECT_EQ(closed.count(), 0);
    EXPECT_TRUE(panel && panel->isVisible());
    kjscore::setFrameUrl(page, own);
    view->pageHides();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(closed[0][0].toBool());
    // Deletion on close is deferred to the event loop, so the pointer turns null only after events
    // have run, not right after the signal.
    EXPECT_TRUE(kyextest::waitFor([&] { return panel.isNull(); }));
    // A hidden panel is not closed again.
    makePanel();
    // This panel was never shown. closePanel() on it must stay silent, or listeners would be told
    // of a close that did not happen.
    QSignalSpy again(panel.data(), &IKYexAiWebWidget::sigWebWidgetClose);
    panel->closePanel();
    EXPECT_EQ(again.count(), 0);
}

TEST_F(WebPanelTest, TransparencyAndFadeTouchBothWindows)
{
    makePanel();
    panel->makeTransparent(); // not shown yet: nothing
    EXPECT_EQ(panel->windowOpacity(), 1.0);
    panel->showPanel();
    panel->makeTransparent();
    EXPECT_EQ(panel->windowOpacity(), 0.0);
    EXPECT_EQ(panel->shadowBorder()->windowOpacity(), 0.0);
    panel->fadeIn();
    // The fade runs over time, so the test waits for the end value. Both windows have to reach
    // exactly 1.0; a frame left behind would be an invisible or half-visible border.
    EXPECT_TRUE(kyextest::waitFor([&] {
        return panel->windowOpacity() == 1.0 && panel->shadowBorder()->windowOpacity() == 1.0;
    }));
}

TEST_F(WebPanelTest, DragAreasAndFocusGoToTheViewWhileItLives)
{
    makePanel();
    panel->setDragAreas({QRect(0, 0, 10, 10), QRect(5, 5, 1, 1)});
    // A second call replaces the list instead of adding to it: of the three rectangles passed so
    // far, only the last one is left.
    panel->setDragAreas({QRect(1, 1, 2, 2)});
    EXPECT_EQ(panel->webView()->dragAreas(), QList<QRect>{QRect(1, 1, 2, 2)});
    panel->takeFocus();
    EXPECT_EQ(panel->webView()->focusCount(), 1);
    // The view can die before the panel. From here on the panel has to see it as null, and the two
    // calls below must pass without touching the deleted view.
    delete panel->webView();
    panel->setDragAreas({QRect(1, 1, 2, 2)});
    panel->takeFocus();
    EXPECT_EQ(panel->webView(), nullptr);
}

TEST_F(WebPanelTest, DestructionForgetsThatThePageAskedForTheDocument)
{
    makePanel();
    // The flag sits in an object shared by the whole process, so it would outlive the panel if its
    // destruction did not reset it.
    genPptHandleInstance()->setAskedDocumentId(true);
    delete panel.data();
    EXPECT_FALSE(genPptHandleInstance()->hasAskedDocumentId());
}

// The cases close in on the width of the resize edge from both sides: between 7 and 9 pixels at
// scale 1, between 15 and 18 at scale 2. Without resizing there is no such edge, and 7 pixels
// outside already lets the mouse through.
TEST(ShadowBorderHitTest, OutsideTheHostIsTransparentBeyondTheResizeEdge)
{
    const QRect hostRect(100, 100, 200, 100);
    struct Case
    {
        qreal scale;
        bool needResize;
        int outside;
        bool transparent;
    };
    for (const Case &c : {Case{1, true, 9, true}, Case{1, true, 7, false}, Case{1, false, 7, true},
                          Case{2, true, 15, false}, Case{2, true, 18, true}, Case{1, true, -5, false}}) {
        kstylecontrol::setDpiScale(c.scale);
        // The point lies left of the host at mid-height: 9 outside gives x = 91. A negative
        // distance puts it inside, so -5 gives 105, which is never transparent.
        const QPoint point(hostRect.left() - c.outside, hostRect.center().y());
        EXPECT_EQ(KYexAiLiteShadowBorder::isTransparentPoint(hostRect, c.needResize, point), c.transparent)
            << c.outside << " at " << c.scale;
    }
}

TEST(ToastManager, CodesHaveTheirTextsWithTheCode)
{
    struct Case
    {
        int code;
        QString start;
    };
    const QString general = QStringLiteral("Service is abnormal, please try again later");
    // Zero, a negative code and ordinary server codes share the general text; 402 and 50014 have
    // their own.
    for (const Case &c : {Case{401, general}, Case{500, general}, Case{0, general}, Case{-7, general},
                          Case{402, "Sorry, outline generation failed"},
                          Case{50014, "Sorry, some content could not be displayed due to parsing failure"}}) {
        const QString text = KAiToastManager::messageForCode(c.code);
        EXPECT_TRUE(text.startsWith(c.start)) << c.code;
        EXPECT_TRUE(text.endsWith(QStringLiteral(" (%1)").arg(c.code))) << text.toStdString();
    }
    EXPECT_EQ(KAiToastManager::messageForCode(500), general + QStringLiteral(" (500)"));
    KAiToastManager manager(nullptr);
    manager.addShownCode(402);
    // The repeated code is dropped, and the list keeps the order of first arrival rather than
    // sorting: 402 stays ahead of 401.
    manager.addShownCode(402);
    manager.addShownCode(401);
    EXPECT_EQ(manager.shownCodes(), (QList<int>{402, 401}));
}

TEST(ToastManager, OneToastIsReusedAndKeepsItsPlaceWhileShown)
{
    QWidget parent;
    parent.resize(400, 300);
    parent.show();
    KAiToastManager manager(&parent);
    // Without a widget to show it on, the call creates no toast at all.
    manager.showToast(nullptr, QStringLiteral("x"), 3, 2, 32);
    EXPECT_EQ(manager.toast(), nullptr);
    manager.showToast(&parent, QStringLiteral("first"), 3, 2, 32);
    KLiteToastWidget *toast = manager.toast();
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->messageType(), 3);
    EXPECT_EQ(toast->iconType(), 2);
    EXPECT_EQ(toast->showUpTime(), 500);
    EXPECT_EQ(toast->stayTime(), 2500);
    EXPECT_FALSE(toast->flowAnchorWidget());
    const QPoint at = toast->pos();
    // The toast still on show takes over the new text only. Its type stays 3 and it does not move,
    // although other values are passed for both the type and the last argument.
    manager.showToast(&parent, QStringLiteral("second"), 1, 1, 64);
    EXPECT_EQ(manager.toast(), toast);
    EXPECT_EQ(toast->text(), QStringLiteral("second"));
    EXPECT_EQ(toast->pos(), at);
    EXPECT_EQ(toast->messageType(), 3);
    // The manager must notice that its toast was destroyed from outside. The next call then builds
    // a new one, and this time the type passed, 1, does count.
    delete toast;
    manager.showToast(&parent, QStringLiteral("third"), 1, 1, 64);
    ASSERT_NE(manager.toast(), nullptr);
    EXPECT_EQ(manager.toast()->messageType(), 1);
}

TEST(BoxTheme, ThemeFileFollowsTheSkin)
{
    struct Case
    {
        QString skin;
        bool dark;
        QString file;
    };
    // Skin names match regardless of case and anywhere within the name, as "x2019darky" shows. The
    // dark flag is stronger than the name: a greeny skin with it set still gets the dark file.
    for (const Case &c : {Case{"2019GREENY", false, "/theme/kyexaigcbox_greeny.kuip"},
                          Case{"x2019darky", false, "/theme/kyexaigcbox_grey.kuip"},
                          Case{"2019greeny", true, "/theme/kyexaigcbox_dark.kuip"},
                          Case{"classic", false, "/theme/kyexaigcbox.kuip"}})
        EXPECT_EQ(KYexAIGCResLoader::themeFileForSkin(c.skin, c.dark), c.file) << c.skin.toStdString();
}

TEST(BoxTheme, LoaderAddsTheThemeOfEachSkinOnceAndRemovesTheOld)
{
    resourceDir();
    writeTheme(QStringLiteral("kyexaigcbox.kuip"), themeWith(QStringLiteral("#010203")));
    writeTheme(QStringLiteral("kyexaigcbox_greeny.kuip"), themeWith(QStringLiteral("#0A0B0C")));
    // The folder is shared by the whole run, so the file is removed in case it exists; the
    // unreadable skin below depends on its absence.
    QFile::remove(resourceDir() + QStringLiteral("/theme/kyexaigcbox_grey.kuip"));
    {
        KYexAIGCResLoader loader;
        EXPECT_EQ(kstylecontrol::subPackageFolder(QStringLiteral("kyexaigcbox")), resourceDir() + QStringLiteral("/theme"));
        EXPECT_EQ(kstylecontrol::subThemeNames(), QStringList{QStringLiteral("kyexaigcbox")});
        EXPECT_EQ(loadingBackground(), QColor(QStringLiteral("#010203")));
        // A reset with the skin unchanged reads nothing: the count stays at the one read the
        // constructor made.
        loader.resetThemeProperties();
        EXPECT_EQ(kstylecontrol::themeFileReads().size(), 1);

        // No call to the loader is needed, as it follows the skin change by itself. The old
        // sub-theme is taken out when the new one goes in, so there is one name, not two.
        kstylecontrol::setSkinName(QStringLiteral("2019Greeny"));
        EXPECT_EQ(kstylecontrol::subThemeNames(), QStringList{QStringLiteral("kyexaigcbox_greeny")});
        EXPECT_EQ(loadingBackground(), QColor(QStringLiteral("#0A0B0C")));

        // An unreadable file: no sub-theme, and the same skin is not tried again.
        kstylecontrol::setSkinName(QStringLiteral("2019dark"));
        EXPECT_TRUE(kstylecontrol::subThemeNames().isEmpty());
        // The count is taken after the failed attempt, so the check below covers only the repeated
        // reset.
        const int reads = kstylecontrol::themeFileReads().size();
        loader.resetThemeProperties();
        EXPECT_EQ(kstylecontrol::themeFileReads().size(), reads);

        // Going back to an earlier skin reads its file again, and the sub-theme returns after the
        // failure in between.
        kstylecontrol::setSkinName(QStringLiteral("classic"));
        EXPECT_EQ(kstylecontrol::subThemeNames(), QStringList{QStringLiteral("kyexaigcbox")});
    }
    EXPECT_TRUE(kstylecontrol::subThemeNames().isEmpty()); // gone with the loader
    EXPECT_FALSE(kstylecontrol::hasSubPackage(QStringLiteral("kyexaigcbox")));

    kstylecontrol::setSkinPresent(false);
    KYexAIGCResLoader without;
    // The count is unchanged by the second loader, which reads nothing without a skin. The four
    // reads are classic, greeny, the failed dark one and classic again.
    EXPECT_TRUE(kstylecontrol::themeFileReads().size() == 4);
}

TEST(BoxTheme, GradientBarLiesAlongTheBottom)
{
    QImage image(100, 40, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    drawAiGradientBox(&p, QRect(0, 0, 100, 40));
    // A null painter and, on the next line, a null widget must be accepted and draw nothing; a
    // stray pixel would enlarge the rectangle measured below.
    drawAiGradientBox(nullptr, QRect(0, 0, 100, 40));
    drawAiGradientFrame(&p, nullptr);
    p.end();
    // Grows into the smallest rectangle around all pixels that are no longer white. It starts
    // null, which a union ignores, so the first hit sets it.
    QRect painted;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) != QColor(Qt::white))
                painted |= QRect(x, y, 1, 1);
        }
    }
    // The bar keeps 4 pixels free at each side, 100 - 8 = 92, and fills the last two rows, 38 and
    // 39.
    EXPECT_EQ(painted, QRect(4, 38, 92, 2));
}

TEST(BoxTheme, GradientBorderFillsAndRingsTheWidget)
{
    // The theme value gives a ring 3 pixels wide, so the samples one pixel in from the corners
    // fall on the ring and the one in the middle on the white fill.
    kstylecontrol::setThemeValue(QStringLiteral("KText2TextContentWidget"), QStringLiteral("border-hover"), 3);
    QWidget widget;
    widget.resize(60, 40);
    QImage image(60, 40, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    drawAiGradientBorder(&p, &widget, Qt::white, Qt::white, 0);
    p.end();
    EXPECT_EQ(image.pixelColor(30, 20), QColor(Qt::white));
    const QColor topLeft = image.pixelColor(1, 1);
    EXPECT_NE(topLeft, QColor(Qt::white));
    EXPECT_GT(topLeft.red(), topLeft.blue()); // #FFC590 at the start of the gradient
    const QColor bottomRight = image.pixelColor(58, 38);
    EXPECT_GT(bottomRight.blue(), bottomRight.red()); // #66C0FF at its end
}

TEST(ShadowBorderPaint, ShadowTakesTheGradientOnlyWithTheGradientBorder)
{
    QWidget hostWidget;
    hostWidget.resize(200, 100);
    KYexAiLiteShadowBorder frame(&hostWidget, &hostWidget, false, 10, nullptr);
    frame.setShadowColor(QColor(13, 13, 13, 255));
    frame.setBorderColor(QColor(200, 200, 200));
    frame.setRadius(12);
    const QRect rect(0, 0, 300, 200);
    // Both pictures come from the same frame with the same colours and radius, so any difference
    // between them is due to the gradient flag.
    auto render = [&](bool gradient) {
        frame.setGradientBorder(gradient);
        QImage image(rect.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        frame.drawShadow(&p, rect);
        return image;
    };
    const QImage plain = render(false);
    const QImage gradient = render(true);
    // Just outside the content (the shadow margin is 48): shadow, grey or tinted.
    const QColor plainShadow = plain.pixelColor(40, 100);
    EXPECT_GT(plainShadow.alpha(), 0);
    EXPECT_EQ(plainShadow.red(), plainShadow.blue());
    // With the margin of 48 the content spans x 48 to 251 and y 48 to 151, so this point is 8
    // pixels outside it, near the lower left corner. Unequal red and blue mean the shadow took its
    // colour from the gradient and not from the grey set above.
    const QColor tinted = gradient.pixelColor(40, 150);
    EXPECT_GT(tinted.alpha(), 0);
    EXPECT_NE(tinted.red(), tinted.blue());
    // The content itself shows the source shape: the border colour or the gradient.
    EXPECT_EQ(plain.pixelColor(150, 100).rgb(), QColor(200, 200, 200).rgb());
    // Both points lie inside the content near opposite corners. A flat fill would give them the
    // same colour.
    EXPECT_NE(gradient.pixelColor(60, 60).rgb(), gradient.pixelColor(240, 140).rgb());
}
