// The glow effect, the AI buttons, the "more" button and the content dialog
// under the offscreen platform.
#include "panels/widgets/kxyexaigcbutton.h"
#include "panels/widgets/kxyexaigcgraphicseffect.h"
#include "panels/widgets/kxyexmorebutton.h"
#include "panels/hostui/kyexnavimoutillite.h"

#include "hoxel/kmenubuttoncontrol.h"
#include "mralite/klitewidgets.h"
#include "mralite/klitewidgetscontrol.h"
#include "mralite/kstylecontrol.h"

#include "kyextestutil.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace KYexCommonWidget;

namespace {
// One flat colour lets a test tell which icon was picked by reading a single centre pixel. QPixmap
// needs a running GUI application, so call this from inside a test, not from a static initialiser.
QIcon solidIcon(const QColor &c)
{
    QPixmap pm(16, 16);
    pm.fill(c);
    return QIcon(pm);
}

// The theme, icons, skin and DPI scale set through kstylecontrol outlive a single test, so every
// test starts from the baseline set here. The scripts installed in kmenubutton and klitewidgets
// are not part of that reset: a test that installs one has to remove it itself.
class WidgetsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        kstylecontrol::clearTheme();
        kstylecontrol::clearIcons();
        kstylecontrol::setDarkSkin(false);
        kstylecontrol::setDpiScale(1.0);
        // The font is registered after clearTheme(), so the clear cannot take it away again. A
        // known 9-point font also gives the theme switch to 14 points something to differ from.
        kstylecontrol::setThemeFont(QStringLiteral("KxYexAIGCButton"), 0, QFont(QStringLiteral("Sans"), 9));
    }
};
} // namespace

TEST_F(WidgetsTest, GlowOpacityIsClampedAndFlagsFollowIt)
{
    KxYexAIGCGraphicsEffect e;
    EXPECT_DOUBLE_EQ(e.opacity(), 1.0);
    e.setOpacity(1.0); // unchanged right after construction: flags stay clear
    EXPECT_FALSE(e.isFullyOpaque());
    EXPECT_FALSE(e.isFullyTransparent());
    // Moves the value off 1.0 first. Without this step the next call would clamp 1.5 to the 1.0
    // already held, count as no change, and leave the opaque flag clear.
    e.setOpacity(0.5);
    e.setOpacity(1.5);
    EXPECT_DOUBLE_EQ(e.opacity(), 1.0);
    EXPECT_TRUE(e.isFullyOpaque());
    // Going from one end to the other has to set one flag and clear the other, so both are checked
    // after the low clamp.
    e.setOpacity(-1);
    EXPECT_DOUBLE_EQ(e.opacity(), 0.0);
    EXPECT_TRUE(e.isFullyTransparent());
    EXPECT_FALSE(e.isFullyOpaque());
}

TEST_F(WidgetsTest, GlowBoundingRectGrowsByBlurAroundTheOffset)
{
    KxYexAIGCGraphicsEffect e;
    e.setBlurRadius(30);
    e.setOffset(QPointF(0, 12));
    const QRectF r = e.boundingRectFor(QRectF(0, 0, 100, 50));
    // The source grows by 30 on each side and then shifts down by 12: left 0-30 = -30, top 0-30+12
    // = -18, width 100+2*30 = 160. The bottom lands at 50+30+12 = 92, so the height is 18+50+42 =
    // 110.
    EXPECT_EQ(r, QRectF(-30, -18, 160, 50 + 18 + 42));
}

TEST_F(WidgetsTest, GlowDefaultsToGreyAndGradientHasFourStops)
{
    KxYexAIGCGraphicsEffect e;
    EXPECT_EQ(e.color(), QColor(63, 63, 63, 180));
    // A new effect has a plain colour and no stops; the gradient exists only once
    // initGradientStops() has been called.
    EXPECT_FALSE(e.hasGradientStops());
    e.initGradientStops();
    ASSERT_TRUE(e.hasGradientStops());
    const auto stops = e.gradient().stops();
    // A fatal check, because the indexing below would run past the end of a shorter list.
    ASSERT_EQ(stops.size(), 4);
    EXPECT_EQ(stops[0].second, QColor(255, 197, 144, 51));
    EXPECT_DOUBLE_EQ(stops[2].first, 0.66);
    EXPECT_EQ(stops[3].second, QColor(102, 192, 255, 51));
}

// Renders a white panel with the effect inside a bigger host and reads the
// glow below it.
static QImage renderWithGlow(KxYexAIGCGraphicsEffect *effect)
{
    QWidget host;
    host.resize(200, 200);
    // Black host and white panel give the two extremes, so any grey in the image can only come
    // from the glow.
    host.setAutoFillBackground(true);
    QPalette pal = host.palette();
    pal.setColor(QPalette::Window, Qt::black);
    host.setPalette(pal);
    auto *panel = new QWidget(&host);
    // The panel covers x 50 to 149 and y 50 to 109, which fixes the sample points the tests read:
    // (100, 80) is inside it and (100, 115) is just below.
    panel->setGeometry(50, 50, 100, 60);
    panel->setAutoFillBackground(true);
    QPalette pp = panel->palette();
    pp.setColor(QPalette::Window, Qt::white);
    panel->setPalette(pp);
    panel->setGraphicsEffect(effect);
    QImage img(host.size(), QImage::Format_ARGB32);
    img.fill(Qt::black);
    host.render(&img);
    return img;
}

TEST_F(WidgetsTest, GlowPaintsBelowThePanelAndPanelOnTop)
{
    auto *e = new KxYexAIGCGraphicsEffect;
    e->setBlurRadius(6);
    // Shifted by 12, the glow's shape reaches from y 62 to y 121 before blurring, so the sample at
    // y 115 is well inside it although the panel ends at y 109.
    e->setOffset(QPointF(0, 12));
    const QImage img = renderWithGlow(e);
    EXPECT_EQ(QColor(img.pixel(100, 80)), QColor(Qt::white)); // the panel itself
    const QColor glow(img.pixel(100, 115));                  // under the panel's bottom edge
    EXPECT_GT(glow.red(), 10);                                // grey glow over black
    EXPECT_EQ(QColor(img.pixel(5, 5)), QColor(Qt::black));    // far away: untouched
}

TEST_F(WidgetsTest, GlowFullyTransparentDrawsNothing)
{
    auto *e = new KxYexAIGCGraphicsEffect;
    e->setOpacity(0);
    const QImage img = renderWithGlow(e);
    // Zero opacity hides the panel as well as its glow: the point that is white in the opaque case
    // shows the black host here.
    EXPECT_EQ(QColor(img.pixel(100, 80)), QColor(Qt::black));
}

TEST_F(WidgetsTest, ButtonSizeHintWithIconAndText)
{
    kstylecontrol::setIcon(QStringLiteral("ai"), solidIcon(Qt::red));
    KxYexAIGCButton iconOnly(nullptr, "ai");
    // Both sides come to 24: width 2*1 + 16 + 2*3, height 2*(3+1) + 16.
    EXPECT_EQ(iconOnly.sizeHint(), QSize(2 * 1 + 16 + 2 * 3, 2 * (3 + 1) + 16));

    KxYexAIGCButton both(nullptr, QStringLiteral("Go"), "ai");
    QStyleOptionButton opt;
    both.initStyleOption(&opt);
    // The text is measured with the button's own style option, so the expected width holds
    // whatever font the machine substitutes for "Sans".
    const int textW = opt.fontMetrics.size(Qt::TextSingleLine, QStringLiteral("Go")).width();
    EXPECT_EQ(both.sizeHint().width(), 2 + 16 + textW + 16 + 4);

    kstylecontrol::setDpiScale(2.0);
    KxYexAIGCButton scaled(nullptr, "ai");
    // At scale 2.0 every part doubles, margins as well as the icon, so 24 by 24 becomes 48 by 48.
    EXPECT_EQ(scaled.sizeHint(), QSize(4 + 32 + 12, 16 + 32));
}

TEST_F(WidgetsTest, ButtonReadsItsMetricsFromTheTheme)
{
    kstylecontrol::setThemeValue(QStringLiteral("Mine"), QStringLiteral("radius"), 9);
    kstylecontrol::setThemeValue(QStringLiteral("Mine"), QStringLiteral("textSpacing"), 2);
    kstylecontrol::setThemeFont(QStringLiteral("Mine"), 0, QFont(QStringLiteral("Sans"), 14));
    KxYexAIGCButton b(nullptr, QStringLiteral("x"), nullptr);
    // These are the values used when the theme class defines none, read before the class changes
    // so that the later values are known to come from "Mine".
    EXPECT_EQ(b.radius(), 4);
    EXPECT_EQ(b.textSpacing(), 8);
    b.setThemeClass(QStringLiteral("Mine"));
    EXPECT_EQ(b.radius(), 9);
    EXPECT_EQ(b.textSpacing(), 2);
    // "Mine" sets no icon margin, so this one stays at its default of 3: a theme class may define
    // just some of the metrics.
    EXPECT_EQ(b.iconMargin(), 3);
    EXPECT_DOUBLE_EQ(b.font().pointSizeF(), 14.0);
}

TEST_F(WidgetsTest, ButtonIconFollowsSkinAndFallsBackToLight)
{
    kstylecontrol::setIcon(QStringLiteral("a"), solidIcon(Qt::red));
    kstylecontrol::setIcon(QStringLiteral("a_dark"), solidIcon(Qt::blue));
    kstylecontrol::setIcon(QStringLiteral("b"), solidIcon(Qt::green));
    KxYexAIGCButton withDark(nullptr, "a");
    KxYexAIGCButton lightOnly(nullptr, "b");
    KxYexAIGCButton none(nullptr, "missing");
    // Reads the icon through initStyleOption(). A null icon gives an invalid colour instead of
    // reading a pixel from an empty image.
    auto colourOf = [](KxYexAIGCButton &btn) {
        QStyleOptionButton opt;
        btn.initStyleOption(&opt);
        return opt.icon.isNull() ? QColor() : QColor(opt.icon.pixmap(16, 16).toImage().pixel(8, 8));
    };
    EXPECT_EQ(colourOf(withDark), QColor(Qt::red));
    EXPECT_EQ(colourOf(lightOnly), QColor(Qt::green));
    // The same button objects are read again after the switch, so an icon chosen once at
    // construction would fail here.
    kstylecontrol::setDarkSkin(true);
    EXPECT_EQ(colourOf(withDark), QColor(Qt::blue));
    EXPECT_EQ(colourOf(lightOnly), QColor(Qt::green)); // no dark variant: the light icon
    EXPECT_FALSE(colourOf(none).isValid());
    // With neither part present only the 2*1 frame width is left.
    EXPECT_EQ(none.sizeHint().width(), 2); // no icon, no text
}

TEST_F(WidgetsTest, DefaultButtonPaintsOneFilledRectangle)
{
    KxYexAIGCButton b(nullptr, QString(), nullptr);
    b.resize(40, 24);
    b.setDefault(true);
    QImage img(b.size(), QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    b.render(&img);
    EXPECT_EQ(QColor(img.pixel(20, 12)), QColor(0x88, 0x54, 0xF4));
    // Row 23 is the last of the 24 rows. A default button has the same colour there as in the
    // middle, while the ordinary button below must differ between the two.
    EXPECT_EQ(QColor(img.pixel(20, 23)), QColor(0x88, 0x54, 0xF4)); // bottom band in the same colour

    KxYexAIGCButton other(nullptr, QString(), nullptr);
    other.resize(40, 24);
    QImage img2(other.size(), QImage::Format_ARGB32);
    img2.fill(Qt::white);
    other.render(&img2);
    EXPECT_EQ(QColor(img2.pixel(20, 12)), QColor(0xFF, 0xFF, 0xFF));
    EXPECT_LT(QColor(img2.pixel(20, 23)).red(), 250); // darker band at the bottom
}

TEST_F(WidgetsTest, DisabledFlatButtonPaintsNoBackground)
{
    KxYexAIGCButton b(nullptr, QString(), nullptr);
    b.setFlatStyle(true);
    b.setEnabled(false);
    b.resize(40, 24);
    QImage img(b.size(), QImage::Format_ARGB32);
    img.fill(Qt::white);
    // Leaving out DrawWindowBackground keeps Qt from filling the widget's background, so a changed
    // pixel could only come from the button's own painting.
    b.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(QColor(img.pixel(20, 12)), QColor(Qt::white));
}

TEST_F(WidgetsTest, ButtonKeysClickAndArrowsReachTheParent)
{
    KxYexAIGCButton b(nullptr, QStringLiteral("x"), nullptr);
    QSignalSpy clicked(&b, &QPushButton::clicked);
    QKeyEvent ret(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&b, &ret);
    // The keypad's Enter is a separate key code from Return and carries the keypad modifier; each
    // press must give one click, hence the count of 2.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier);
    QApplication::sendEvent(&b, &enter);
    EXPECT_EQ(clicked.count(), 2);
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(&b, &up);
    // Qt passes a key event on to the parent widget only if the receiver leaves it unaccepted.
    // This button has no parent, so the flag is what can be checked.
    EXPECT_FALSE(up.isAccepted());
}

TEST_F(WidgetsTest, TipsToastPopsAfterHoverDelayAndHidesOnLeave)
{
    KxYexAIGCButton b(nullptr, "x");
    // The 800 passed here is not the hover delay, which stays at 300 as checked below.
    b.setTipsToastEnabled(true, QStringLiteral("tip"), 800);
    ASSERT_NE(b.tipsToast(), nullptr);
    EXPECT_EQ(b.tipsToast()->themeClass(), QStringLiteral("KxYexAIGCTipsToastWidget"));
    EXPECT_EQ(b.tipsToast()->popupDirection(), QList<int>({3, 1, 0, 0}));
    b.setTipsToastEnabled(true, QStringLiteral("other"), 0); // existing toast keeps its text
    EXPECT_EQ(b.tipsToast()->defaultText(), QStringLiteral("tip"));

    // The toast pops up once the hover delay of 300 ms has passed: not
    // before, and at the delay's end (no longer interval takes over).
    QEvent enter(QEvent::Enter);
    QElapsedTimer hovered;
    hovered.start();
    QApplication::sendEvent(&b, &enter);
    EXPECT_TRUE(b.isDelayRunning());
    EXPECT_EQ(b.hoverDelay(), 300);
    // Checked straight after the synchronous enter event, before the event loop has had a chance
    // to fire the timer.
    EXPECT_EQ(b.tipsToast()->popupCount(), 0);
    qint64 poppedAt = -1;
    // The wait also ends when the timer stops without a pop-up. In that case poppedAt is still -1
    // and the lower bound below reports it, rather than the wait running on.
    ASSERT_TRUE(kyextest::waitFor([&] {
        if (b.tipsToast()->popupCount() > 0 && poppedAt < 0)
            poppedAt = hovered.elapsed();
        return poppedAt >= 0 || !b.isDelayRunning();
    }));
    // A coarse timer may fire up to 5 % early, and it is reckoned in whole
    // milliseconds, as the elapsed time is read.
    EXPECT_GE(poppedAt, 284) << "shown before the hover delay";
    EXPECT_FALSE(b.isDelayRunning());
    EXPECT_EQ(b.tipsToast()->popupCount(), 1) << "shown when the hover delay ended (after " << hovered.elapsed() << " ms)";

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&b, &leave);
    EXPECT_FALSE(b.tipsToast()->isPoppedUp());

    // Leaving before the delay cancels the pop-up.
    QApplication::sendEvent(&b, &enter);
    QApplication::sendEvent(&b, &leave);
    EXPECT_FALSE(b.isDelayRunning());
    ASSERT_TRUE(kyextest::waitUntilIdle());
    // Still the one pop-up from the first hover. The count is cumulative, so a late timer from the
    // cancelled hover would raise it to 2.
    EXPECT_EQ(b.tipsToast()->popupCount(), 1);

    // Unlike a second setTipsToastEnabled() call, this does replace the text of the existing
    // toast.
    b.setTipsToastText(QStringLiteral("new"));
    EXPECT_EQ(b.tipsToast()->defaultText(), QStringLiteral("new"));
}

TEST_F(WidgetsTest, MoreButtonOpensItsCommandsAboveItself)
{
    QWidget top;
    top.resize(300, 300);
    auto *more = new KxYexMoreButton(&top);
    more->move(100, 200);
    top.show();
    EXPECT_EQ(more->size(), QSize(24, 24));
    QStringList fired;
    more->addTriggerCommand(QStringLiteral("first"), QIcon(), [&] { fired << QStringLiteral("first"); });
    more->addTriggerCommand(QStringLiteral("second"), QIcon(), [&] { fired << QStringLiteral("second"); });
    ASSERT_EQ(more->listCommand()->subCommands().size(), 2);
    EXPECT_EQ(more->listCommand()->subCommands()[1]->text(), QStringLiteral("second"));

    KPopupWidget *seen = nullptr;
    int contentWidth = 0;
    // The script runs while popupChildWidget() is still executing, so it can see the button held
    // down and the popup alive. It captures locals by reference and must be removed before they go
    // out of scope.
    kmenubutton::setPopupScript([&](KPopupWidget *popup) {
        seen = popup;
        // Copied out now because the popup is deleted once it closes. After the call, seen is only
        // compared with null and never dereferenced.
        contentWidth = popup->contentWidget()->width();
        EXPECT_TRUE(more->isDown());
        const auto buttons = popup->contentWidget()->findChildren<QPushButton *>();
        // Inside the lambda a failed fatal check leaves just the lambda, not the test.
        ASSERT_EQ(buttons.size(), 2);
        buttons[1]->click(); // runs "second" and closes the popup
    });
    more->popupChildWidget();
    // Removed before the first fatal check, so an early exit cannot leave a script behind that
    // refers to dead locals.
    kmenubutton::setPopupScript(nullptr);
    // Proves that the script ran; otherwise the checks inside it would have been skipped silently.
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(fired, QStringList{QStringLiteral("second")});
    EXPECT_EQ(contentWidth, 120);
    const QPoint g = more->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(kmenubutton::lastExecPos().x(), g.x());
    // The popup opens above the button with a gap of more than 4 pixels, and its left edge lines
    // up with the button's.
    EXPECT_LT(kmenubutton::lastExecPos().y(), g.y() - 4);
    EXPECT_FALSE(more->isDown());
    EXPECT_EQ(more->cachedPopupWidget(), nullptr); // the cache never keeps the deleted popup
}

TEST_F(WidgetsTest, ContentDialogResultsAndButtons)
{
    QWidget parent;
    parent.resize(400, 300);
    parent.show();
    struct Case
    {
        bool confirmOnly;
        QString click; // "confirm", "cancel", "close"
        int result;
        int buttons;
    };
    // The result follows the way the dialog was ended: 1 for confirm, 0 for cancel, 2 for closing
    // the window. Confirm-only mode changes the number of visible buttons but not these codes.
    const QList<Case> cases = {
        {false, QStringLiteral("confirm"), 1, 2},
        {false, QStringLiteral("cancel"), 0, 2},
        {false, QStringLiteral("close"), 2, 2},
        {true, QStringLiteral("close"), 2, 1},
        {true, QStringLiteral("confirm"), 1, 1},
    };
    for (const Case &c : cases) {
        // Starts at a count no dialog can report, so a script that never ran fails the button
        // check. The centre offset alone would not show it, as it starts at (0, 0).
        int buttons = -1;
        QString cancelText;
        QPoint centreOffset;
        // Runs while createLiteContentDialog() is waiting for an answer, so every branch has to
        // end the dialog.
        klitewidgets::setContentDialogScript([&](KLiteContentDlg *dlg) {
            buttons = dlg->visibleButtons().size();
            // The cancel button object is there in confirm-only mode too, merely not visible, so
            // its text can be read in every case but is compared only when it is shown.
            cancelText = dlg->button(KLiteContentDlg::Cancel)->text();
            EXPECT_EQ(dlg->title(), QStringLiteral("T"));
            EXPECT_EQ(dlg->button(KLiteContentDlg::Confirm)->text(), QStringLiteral("OK"));
            EXPECT_TRUE(dlg->titleDragArea());
            EXPECT_EQ(dlg->themeClass(), QStringLiteral("KLiteContentDlg"));
            centreOffset = dlg->frameGeometry().center() - parent.frameGeometry().center();
            if (c.click == QLatin1String("confirm"))
                dlg->button(KLiteContentDlg::Confirm)->click();
            else if (c.click == QLatin1String("cancel"))
                dlg->button(KLiteContentDlg::Cancel)->click();
            else
                dlg->close();
        });
        const int r = KYexnavimoUtilLite::createLiteContentDialog(&parent, QStringLiteral("T"), QStringLiteral("C"),
                                                                 QStringLiteral("OK"), QStringLiteral("No"),
                                                                 c.confirmOnly, 1);
        EXPECT_EQ(r, c.result) << c.click.toStdString();
        EXPECT_EQ(buttons, c.buttons);
        if (!c.confirmOnly)
            EXPECT_EQ(cancelText, QStringLiteral("No"));
        // Allows for rounding when odd sizes are halved.
        EXPECT_LE(qAbs(centreOffset.x()), 2);
        EXPECT_LE(qAbs(centreOffset.y()), 2);
    }
    klitewidgets::setContentDialogScript(nullptr);
}

TEST_F(WidgetsTest, AContentDialogWithoutParentIsStillAsked)
{
    QRect shownAt;
    // A non-null marker that is never dereferenced. It makes the null check below meaningful: it
    // passes only if the script ran and found a dialog without a parent.
    QWidget *parent = reinterpret_cast<QWidget *>(1);
    klitewidgets::setContentDialogScript([&](KLiteContentDlg *dlg) {
        shownAt = dlg->frameGeometry();
        parent = dlg->parentWidget();
        dlg->button(KLiteContentDlg::Cancel)->click();
    });
    EXPECT_EQ(KYexnavimoUtilLite::createLiteContentDialog(nullptr, QStringLiteral("T"), QStringLiteral("C"),
                                                         QStringLiteral("OK"), QStringLiteral("No"), false, 2),
              0);
    EXPECT_EQ(parent, nullptr);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE((shownAt.center() - screen.center()).manhattanLength(), 4) << "centred on the screen";
    klitewidgets::setContentDialogScript(nullptr);
}

TEST_F(WidgetsTest, SuffixPatternLeavesOnlyTheLastWithoutSeparator)
{
    // Duplicates are kept and the order is unchanged; the separator goes between entries, so the
    // last one has none.
    EXPECT_EQ(KYexnavimoUtilLite::suffixPatternText({QStringLiteral("doc"), QStringLiteral("docx"), QStringLiteral("doc")}),
              QStringLiteral("*.doc; *.docx; *.doc"));
    EXPECT_EQ(KYexnavimoUtilLite::suffixPatternText({}), QString());
}

TEST_F(WidgetsTest, ThemeIconTakesTheDarkVariantOnDarkSkins)
{
    kstylecontrol::setIcon(QStringLiteral("more_action"), solidIcon(Qt::red));
    kstylecontrol::setIcon(QStringLiteral("more_action_dark"), solidIcon(Qt::blue));
    auto colour = [](const QIcon &i) { return QColor(i.pixmap(16, 16).toImage().pixel(8, 8)); };
    EXPECT_EQ(colour(KYexnavimoUtilLite::loadThemeIcon(QStringLiteral("more_action"))), QColor(Qt::red));
    // The icon is looked up on each call, so the same name gives the other colour right after the
    // skin changes.
    kstylecontrol::setDarkSkin(true);
    EXPECT_EQ(colour(KYexnavimoUtilLite::loadThemeIcon(QStringLiteral("more_action"))), QColor(Qt::blue));
    EXPECT_NE(kstylecontrol::iconColorGroupObject(QStringLiteral("Default")), nullptr);
}

TEST_F(WidgetsTest, MenuButtonPaintsItsArrow)
{
    KxYexMenuButton b;
    b.resize(40, 24);
    QImage img(b.size(), QImage::Format_ARGB32);
    img.fill(Qt::white);
    // The image is white beforehand and the window background is not drawn, so a dark pixel has to
    // come from the button's painting.
    b.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    bool dark = false;
    // Searches the rightmost 12 columns over the 8 middle rows and stops at the first dark pixel.
    // One is enough, so the test does not depend on the arrow's exact shape.
    for (int x = 28; x < 40 && !dark; ++x)
        for (int y = 8; y < 16 && !dark; ++y)
            dark = QColor(img.pixel(x, y)).lightness() < 160;
    EXPECT_TRUE(dark); // the drop-down arrow at the right edge
}
