// Frameless draggable panels: drags inside the parent or free with the
// keep-inside flag, the bottom anchor, the show slide and its key filter,
// and the opacity the background is painted with.
#include "panels/widgets/kyexfreedragwidget.h"

#include "../panelstestenv.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QParallelAnimationGroup>
#include <QSignalSpy>
#include <QVBoxLayout>

namespace {
template <class Panel> struct Built : Panel
{
    explicit Built(QWidget *parent) : Panel(parent)
    {
        this->initAnimations();
        new QVBoxLayout(this);
    }
    int keys = 0;
    void keyPressEvent(QKeyEvent *) override { ++keys; }
};

bool send(QWidget *w, QEvent::Type type, const QPoint &local, Qt::MouseButton button = Qt::LeftButton)
{
    QMouseEvent e(type, local, w->mapToGlobal(local), button, type == QEvent::MouseMove ? Qt::LeftButton : button,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
    return e.isAccepted();
}

// Drags from a point inside by delta (global move of the mouse).
void drag(QWidget *w, const QPoint &from, const QPoint &delta)
{
    const QPoint global = w->mapToGlobal(from);
    send(w, QEvent::MouseButtonPress, from);
    QMouseEvent move(QEvent::MouseMove, w->mapFromGlobal(global + delta), global + delta, Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
    send(w, QEvent::MouseButtonRelease, w->mapFromGlobal(global + delta));
}
} // namespace

TEST(FreeDragWidget, MarginPressStartsNoDragAndEveryReleaseReports)
{
    QWidget parent;
    parent.resize(400, 300);
    Built<KYexFreeDragWidget> panel(&parent);
    panel.setGeometry(50, 50, 100, 100);
    QSignalSpy finished(&panel, &KYexFreeDragWidget::adjustPosFinished);
    EXPECT_TRUE(send(&panel, QEvent::MouseButtonPress, QPoint(5, 50))); // kept, not passed on
    EXPECT_FALSE(panel.isDragging());
    EXPECT_FALSE(send(&panel, QEvent::MouseButtonPress, QPoint(20, 20))); // the edge counts as inside
    EXPECT_TRUE(panel.isDragging());
    send(&panel, QEvent::MouseButtonRelease, QPoint(20, 20));
    send(&panel, QEvent::MouseButtonRelease, QPoint(5, 5));
    EXPECT_EQ(finished.count(), 2);
}

TEST(FreeDragWidget, DragStaysInsideTheParent)
{
    QWidget top;
    top.resize(600, 500);
    QWidget parent(&top);
    parent.setGeometry(10, 10, 400, 300);
    top.show();
    const struct
    {
        QRect start;
        QPoint delta;
        QPoint end;
    } cases[] = {
        {QRect(50, 50, 100, 100), QPoint(30, 20), QPoint(80, 70)},
        {QRect(50, 50, 100, 100), QPoint(500, 500), QPoint(300, 200)},   // stops at the right and bottom edges
        {QRect(50, 50, 100, 100), QPoint(-200, -200), QPoint(0, 0)},     // and at the left and top ones
        {QRect(0, 0, 500, 400), QPoint(1, 1), QPoint(-100, -100)},       // larger than the parent: bottom-right
    };
    for (const auto &c : cases) {
        Built<KYexFreeDragWidget> panel(&parent);
        panel.setGeometry(c.start);
        drag(&panel, QPoint(c.start.width() / 2, c.start.height() / 2), c.delta);
        EXPECT_EQ(panel.pos(), c.end) << c.delta.x();
    }
}

TEST(FreeDragWidget, FreePanelLeavesTheWindowAndKeepsItsBottomAnchor)
{
    PanelsHost host;
    host.window->setGeometry(0, 0, 800, 600);
    Built<KxYexFreeDragWidget> panel(host.window.get());
    panel.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    panel.setGeometry(100, 100, 200, 150);
    panel.show();
    const QRect area = panel.availableArea();
    ASSERT_FALSE(area.isNull());
    drag(&panel, QPoint(100, 75), QPoint(area.right() - 250, 0)); // partly outside
    EXPECT_FALSE(panel.keepInsideArea());
    const QPoint outside = panel.pos();
    panel.resize(210, 150); // not pulled back
    EXPECT_EQ(panel.pos(), outside);
    drag(&panel, QPoint(100, 75), QPoint(area.left() + 100 - outside.x(), 0)); // wholly back
    EXPECT_TRUE(panel.keepInsideArea());

    // Kept inside: the transparent margin may stand out, never the panel.
    panel.move(area.right() - 100, 100);
    panel.resize(200, 151);
    EXPECT_EQ(panel.geometry().right(), area.right() + 20);

    // The bottom anchor keeps the bottom edge while the panel grows.
    panel.move(100, 100);
    panel.setBottomLimitEnabled(true);
    panel.setBottomLimit(300);
    panel.resize(200, 180);
    EXPECT_EQ(panel.geometry().bottom(), 300);
    panel.setBottomLimit(-1);
    const QPoint before = panel.pos();
    panel.resize(200, 190);
    EXPECT_EQ(panel.pos(), before);
}

TEST(FreeDragWidget, ShowSlideSwallowsKeysAndHeadsForItsTarget)
{
    QWidget parent;
    parent.resize(400, 300);
    parent.show();
    Built<KYexFreeDragWidget> panel(&parent);
    panel.setGeometry(0, 0, 100, 80);
    panel.prepareShowHideAnimation(true, false); // at (0, 0): no slide values
    EXPECT_EQ(panel.targetGeometry().topLeft(), QPoint());
    panel.setGeometry(40, 60, 100, 80);
    panel.prepareShowHideAnimation(true, false);
    EXPECT_EQ(panel.targetGeometry(), QRect(40, 60, 100, 80));
    panel.hide();
    panel.showAnimationGroup()->start();
    EXPECT_TRUE(panel.isVisible());
    EXPECT_TRUE(panel.isAnimating());
    EXPECT_EQ(panel.pos(), QPoint(40, 80));
    EXPECT_EQ(panel.targetPos(), QPoint(40, 60));
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QApplication::sendEvent(&panel, &key);
    EXPECT_EQ(panel.keys, 0);
    EXPECT_LT(panel.currentOpacity(), 1.0);

    panel.stopAnimations();
    EXPECT_FALSE(panel.isAnimating());
    QApplication::sendEvent(&panel, &key);
    EXPECT_EQ(panel.keys, 1);
    EXPECT_EQ(panel.targetPos(), panel.pos());
    // Stopped for good: a new start neither shows the panel nor filters keys.
    panel.hide();
    panel.showAnimationGroup()->start();
    EXPECT_FALSE(panel.isVisible());
    QApplication::sendEvent(&panel, &key);
    EXPECT_EQ(panel.keys, 2);
}

// The background is painted fully opaque unless a fade runs: before any
// fade, once the show fade is stopped midway, and once a hide fade is.
TEST(FreeDragWidget, OpaqueUnlessAFadeRuns)
{
    QWidget parent;
    parent.resize(400, 300);
    parent.show();
    Built<KYexFreeDragWidget> panel(&parent);
    panel.setGeometry(40, 60, 100, 80);
    EXPECT_EQ(panel.currentOpacity(), 1.0) << "no fade has run";

    panel.prepareShowHideAnimation(true, false);
    panel.showAnimationGroup()->start();
    panel.showAnimationGroup()->setCurrentTime(60); // a fifth of the 300 ms fade
    EXPECT_DOUBLE_EQ(panel.currentOpacity(), 0.3) << "the show fade starts at 0.3";
    panel.showAnimationGroup()->setCurrentTime(150);
    EXPECT_DOUBLE_EQ(panel.currentOpacity(), 0.5);
    panel.showAnimationGroup()->stop();
    EXPECT_EQ(panel.currentOpacity(), 1.0) << "stopped midway";

    panel.hideAnimationGroup()->start();
    panel.hideAnimationGroup()->setCurrentTime(75); // half of the 150 ms fade
    EXPECT_DOUBLE_EQ(panel.currentOpacity(), 0.5);
    panel.hideAnimationGroup()->stop();
    EXPECT_EQ(panel.currentOpacity(), 1.0);
}
