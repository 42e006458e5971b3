// The lite kit's container window and popup: content and default text, the
// close button, theme hints, placement beside the anchor and reversal at the
// screen's edge.
#include "mralite/klitepopupwidget.h"
#include "mralite/kstylecontrol.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>

TEST(LitePopup, ContainerHoldsContentOrDefaultTextAndReadsThemeHints)
{
    KLiteWidgetContainerWindow window;
    window.setDefaultText("hello");
    auto *text = window.findChild<QLabel *>("containerDefaultText");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), "hello");
    EXPECT_FALSE(text->isHidden());
    // The label is made without a parent; the window becomes its parent and so deletes it.
    auto *content = new QLabel("content");
    window.setContentWidget(content);
    EXPECT_EQ(content->parentWidget(), &window);
    EXPECT_TRUE(text->isHidden());

    window.setCloseButtonVisible(false);
    EXPECT_TRUE(window.closeButton()->isHidden());

    kstylecontrol::setThemeValue("PopupClass", "marginTop", 6);
    // The theme already holds 6, but lookups go through the applied class, so the caller's default
    // of 1 comes back.
    EXPECT_EQ(window.themeIntHint("marginTop", 1), 1); // no class applied yet
    window.applyThemeClass("PopupClass");
    EXPECT_EQ(window.themeIntHint("marginTop", 1), 6);
    EXPECT_EQ(window.themeIntHint("marginLeft", 0), 0);
    EXPECT_EQ(window.shadowMarginsHint(), QMargins(8, 8, 8, 8));
    // Theme values are shared state and are cleared so that they don't reach other tests.
    kstylecontrol::clearTheme();

    QSignalSpy closed(&window, &KLiteWidgetContainerWindow::closed);
    window.show();
    window.closeButton()->setVisible(true);
    window.closeButton()->click();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(window.isVisible());
}

TEST(LitePopup, PlacesBesideAnchorAndReversesWithoutRoom)
{
    const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
    // The anchor at the top edge leaves no room above for a popup of 50 pixels: with reversal
    // allowed it opens below, without it stays above and leaves the available area. The offset of
    // 200 keeps room at the left for centring.
    struct Case
    {
        QPoint anchorPos;
        int direction;
        bool autoReverse;
        int expectedDirection;
    } cases[] = {
        {avail.center(), KLitePopupWidget::Top, true, KLitePopupWidget::Top},
        {avail.center(), KLitePopupWidget::Bottom, true, KLitePopupWidget::Bottom},
        {avail.topLeft() + QPoint(200, 0), KLitePopupWidget::Top, true, KLitePopupWidget::Bottom},
        {avail.topLeft() + QPoint(200, 0), KLitePopupWidget::Top, false, KLitePopupWidget::Top},
    };
    for (const Case &c : cases) {
        // Without a frame, the geometry set is also the widget's own area on the screen.
        QWidget anchor(nullptr, Qt::FramelessWindowHint);
        anchor.setGeometry(QRect(c.anchorPos, QSize(40, 20)));
        anchor.show();
        KLitePopupWidget popup;
        popup.setContentWidget(new QLabel("tip"));
        // The fixed size makes the expected positions computable.
        popup.setFixedSize(100, 50);
        popup.setPopupDirection(c.direction, false, 0, 0);
        popup.setAutoReverseDirection(c.autoReverse);
        popup.presetPopupAnchor(&anchor, 1, false);
        popup.popup();
        EXPECT_EQ(popup.popupDirection(), c.expectedDirection);
        // A reversal changes the effective direction only; the requested one is kept.
        EXPECT_EQ(popup.requestedDirection(), c.direction);
        EXPECT_TRUE(popup.isVisible());
        const QRect a(anchor.mapToGlobal(QPoint()), anchor.size());
        // The popup is centred on the anchor: (40 - 100) / 2 = -30, so it starts 30 pixels left of
        // it.
        EXPECT_EQ(popup.x(), a.left() + (a.width() - 100) / 2);
        // Above, the popup's end meets the anchor's top. Below, bottom() is the anchor's last row,
        // so the popup starts one further down.
        if (c.expectedDirection == KLitePopupWidget::Top)
            EXPECT_EQ(popup.y() + popup.height(), a.top());
        else
            EXPECT_EQ(popup.y(), a.bottom() + 1);
        popup.hidePopup();
        EXPECT_FALSE(popup.isVisible());
    }
}
