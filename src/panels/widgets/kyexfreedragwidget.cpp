/*
 * Lets a floating panel be dragged, keeps it within bounds, and slides and fades it in and out.
 * initAnimations() has to run before prepareShowHideAnimation() can set end points; the groups'
 * state changes then show the widget, and their finished signals take focus or hide it. In the
 * base class both dragging and adjustPosition() pass through boundedRect(), with the parent as the
 * limit. The derived class uses the main window instead, can be dragged out of it, and remembers
 * its bottom edge across resizes.
 */
#include "panels/widgets/kyexfreedragwidget.h"

#include "hoxel/kxmainwindow.h"
#include "mralite/kdrawhelper.h"
#include "mralite/klitestyle.h"
#include "mralite/kxapplication.h"

#include <QEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>

namespace {
const char kThemeClass[] = "KText2TextAIGCBox";

QPropertyAnimation *newAnimation(QObject *target, const char *property, int ms, QParallelAnimationGroup *group)
{
    auto *animation = new QPropertyAnimation(target, property, target);
    animation->setDuration(ms);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    // The group takes ownership of the animation here, so deleting a group also deletes its
    // animations.
    group->addAnimation(animation);
    return animation;
}

int slideDistance(int y)
{
    return int(y + KLiteStyle::dpiScaled(20));
}
} // namespace

KYexFreeDragWidget::KYexFreeDragWidget(QWidget *parent) : QWidget(parent, Qt::WindowFlags())
{
    // Lets eventFilter() see the parent's resizes, after which the panel may lie out of bounds.
    if (parent)
        parent->installEventFilter(this);
}

KYexFreeDragWidget::~KYexFreeDragWidget()
{
    // The animation groups are children: left to ~QWidget, they would report
    // their last state change to this half-destroyed widget.
    for (QParallelAnimationGroup *group : {m_showGroup, m_hideGroup}) {
        if (group) {
            group->disconnect(this);
            delete group;
        }
    }
}

int KYexFreeDragWidget::margin()
{
    return int(KLiteStyle::dpiScaled(20));
}

void KYexFreeDragWidget::initAnimations()
{
    // The fades write this dynamic property; what is painted follows their time.
    setProperty("opacity", 1.0);
    m_showGroup = new QParallelAnimationGroup(this);
    m_hideGroup = new QParallelAnimationGroup(this);
    m_showPosAnimation = newAnimation(this, "pos", 300, m_showGroup);
    m_hidePosAnimation = newAnimation(this, "pos", 150, m_hideGroup);
    m_showFadeAnimation = newAnimation(this, "opacity", 300, m_showGroup);
    m_showFadeAnimation->setStartValue(0.3);
    m_showFadeAnimation->setEndValue(1);
    m_hideFadeAnimation = newAnimation(this, "opacity", 150, m_hideGroup);
    m_hideFadeAnimation->setStartValue(1);
    m_hideFadeAnimation->setEndValue(0);
    connect(m_showGroup, &QAbstractAnimation::finished, this, &KYexFreeDragWidget::showAniFinished);
    connect(m_hideGroup, &QAbstractAnimation::finished, this, &KYexFreeDragWidget::hideAniFinished);
    connect(m_showGroup, &QAbstractAnimation::stateChanged, this, &KYexFreeDragWidget::onStateChanged);
    connect(m_hideGroup, &QAbstractAnimation::stateChanged, this, &KYexFreeDragWidget::onStateChanged);
}

void KYexFreeDragWidget::prepareShowHideAnimation(bool show, bool adjust)
{
    // Applies pending layout changes first, so that the bounds check works with the panel's final
    // size.
    if (layout())
        layout()->activate();
    adjustPosition(adjust);
    const QPoint p = geometry().isValid() ? geometry().topLeft() : QPoint();
    // Without a usable position the earlier end points stay as they are.
    if (p.isNull())
        return;
    if (show && m_showGroup) {
        // At scale 1 a panel resting at y 500 slides in from 520 to 500, and on hiding goes from
        // 500 to 520.
        m_showPosAnimation->setStartValue(QPoint(p.x(), slideDistance(p.y())));
        m_showPosAnimation->setEndValue(p);
    } else if (!show && m_hideGroup) {
        m_hidePosAnimation->setStartValue(p);
        m_hidePosAnimation->setEndValue(QPoint(p.x(), slideDistance(p.y())));
    }
}

// Gives the resting place even in mid-slide, when pos() is only a point on the way: the start of a
// running hide or the end of a running show.
QPoint KYexFreeDragWidget::targetPos() const
{
    if (m_hideGroup && m_hideGroup->state() == QAbstractAnimation::Running)
        return m_hidePosAnimation->startValue().toPoint();
    if (m_showGroup && m_showGroup->state() == QAbstractAnimation::Running)
        return m_showPosAnimation->endValue().toPoint();
    return pos();
}

QRect KYexFreeDragWidget::targetGeometry() const
{
    // Uses the end point of the last prepared show, whether or not it is running; before one is
    // set the position is (0, 0).
    const QPoint end = m_showPosAnimation ? m_showPosAnimation->endValue().toPoint() : QPoint();
    return QRect(end, size());
}

QAbstractAnimation::State KYexFreeDragWidget::showAnimationState() const
{
    return m_showPosAnimation ? m_showPosAnimation->state() : QAbstractAnimation::Stopped;
}

bool KYexFreeDragWidget::isAnimating() const
{
    return (m_hideGroup && m_hideGroup->state() == QAbstractAnimation::Running)
        || (m_showGroup && m_showGroup->state() == QAbstractAnimation::Running);
}

void KYexFreeDragWidget::stopAnimations()
{
    if (m_showGroup)
        m_showGroup->stop();
    if (m_hideGroup)
        m_hideGroup->stop();
    // While this is set, a group that starts running no longer makes the widget visible in
    // onStateChanged().
    m_animationsStopped = true;
}

// Works from elapsed time, so the painted fade is linear although the animations ease. After 45 of
// 150 ms a hide gives 0.7; after 60 of 300 ms a show would give 0.2 and is raised to 0.3.
double KYexFreeDragWidget::currentOpacity() const
{
    auto fraction = [](const QPropertyAnimation *a) {
        return a->duration() > 0 ? double(a->currentTime()) / a->duration() : 1.0;
    };
    if (m_hideFadeAnimation && m_hideFadeAnimation->state() == QAbstractAnimation::Running
        && m_hideFadeAnimation->duration() > 0)
        return 1.0 - fraction(m_hideFadeAnimation);
    if (m_showFadeAnimation && m_showFadeAnimation->state() == QAbstractAnimation::Running
        && m_showFadeAnimation->duration() > 0)
        return qMax(fraction(m_showFadeAnimation), 0.3);
    return 1.0;
}

bool KYexFreeDragWidget::isWindowPanel() const
{
    return (windowFlags() & 3) != 0;
}

QPoint KYexFreeDragWidget::globalTopLeft() const
{
    // A window's pos() is already in screen coordinates, while a child's is relative to its parent
    // and has to be mapped. moveToGlobal() does the reverse.
    return isWindowPanel() || !parentWidget() ? pos() : parentWidget()->mapToGlobal(pos());
}

void KYexFreeDragWidget::moveToGlobal(const QPoint &topLeft)
{
    move(isWindowPanel() || !parentWidget() ? topLeft : parentWidget()->mapFromGlobal(topLeft));
}

QRect KYexFreeDragWidget::boundedRect(const QRect &rect)
{
    QWidget *parent = parentWidget();
    if (!parent)
        return rect;
    // The parent's own rectangle on the screen.
    const QRect area(parent->mapToGlobal(QPoint(0, 0)), parent->size());
    // Each check works on the result of the one before, so for a panel larger than the area the
    // bottom and right edges win: 150 high in an area of 100, its top ends 50 above the area.
    QRect r = rect;
    if (area.top() > r.top())
        r.moveTop(area.top());
    if (area.bottom() < r.bottom())
        r.moveBottom(area.bottom());
    if (area.left() > r.left())
        r.moveLeft(area.left());
    if (area.right() < r.right())
        r.moveRight(area.right());
    return r;
}

void KYexFreeDragWidget::adjustPosition(bool apply)
{
    if (!apply)
        return;
    const QRect r = boundedRect(QRect(globalTopLeft(), size()));
    if (r == QRect(globalTopLeft(), size()))
        return;
    moveToGlobal(r.topLeft());
}

void KYexFreeDragWidget::mousePressEvent(QMouseEvent *event)
{
    const int m = margin();
    if (!rect().adjusted(m, m, -m, -m).contains(event->pos()))
        return; // the transparent margin starts no drag
    m_dragging = true;
    m_lastGlobalPos = event->globalPos();
    QWidget::mousePressEvent(event);
}

void KYexFreeDragWidget::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragging = false;
    // Sent on every release, even if the press began in the margin and nothing was dragged.
    emit adjustPosFinished();
    QWidget::mouseReleaseEvent(event);
}

void KYexFreeDragWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging) {
        const QPoint topLeft = globalTopLeft() + (event->globalPos() - m_lastGlobalPos);
        const QRect r = boundedRect(QRect(topLeft, size()));
        // Compared in global coordinates: a panel held at an edge keeps
        // waiting for the mouse to come back.
        if (r == QRect(globalTopLeft(), size()))
            return;
        moveToGlobal(r.topLeft());
        m_lastGlobalPos = event->globalPos();
    }
    QWidget::mouseMoveEvent(event);
}

void KYexFreeDragWidget::onStateChanged(QAbstractAnimation::State newState, QAbstractAnimation::State oldState)
{
    // Only a start from the stopped state shows the panel and installs the filter on itself; every
    // other change, such as finishing, removes that filter.
    if (oldState == QAbstractAnimation::Stopped && newState == QAbstractAnimation::Running && !m_animationsStopped) {
        setVisible(true);
        installEventFilter(this);
        return;
    }
    removeEventFilter(this);
}

bool KYexFreeDragWidget::eventFilter(QObject *watched, QEvent *event)
{
    // Swallows key presses while the panel slides, so typing does not reach it before it has
    // settled.
    if (watched == this && event->type() == QEvent::KeyPress && isAnimating())
        return true;
    if (event->type() == QEvent::Resize && isVisible())
        adjustPosition(true);
    return QObject::eventFilter(watched, event);
}

void KYexFreeDragWidget::showAniFinished()
{
    KxMainWindow *window = kxApp ? kxApp->currentMainWindow() : nullptr;
    // Focus is taken only by a panel that sits in the current window's floating panel parent;
    // others appear without it.
    if (window && parentWidget() == window->floatingPanelParent())
        takeFocus();
    repaint();
}

void KYexFreeDragWidget::hideAniFinished()
{
    hide();
    if (parentWidget())
        parentWidget()->repaint();
}

void KYexFreeDragWidget::paintBackground(const QRect &area)
{
    QPainter painter(this);
    painter.setOpacity(currentOpacity());
    const QString cls = QLatin1String(kThemeClass);
    const int radius = int(KLiteStyle::dpiScaled(KDrawHelper::getHintFromTheme(cls, QStringLiteral("borderRadius"), 0).toInt()));
    const QColor border = KDrawHelper::getColorFromTheme(cls, QStringLiteral("border"), QColor(), true);
    const QColor background = KDrawHelper::getColorFromTheme(cls, QStringLiteral("background"), QColor(), true);
    KDrawHelper::drawBackGroundPlus(&painter, area, QBrush(background), border, radius, 15);
}

void KYexFreeDragWidget::paintEvent(QPaintEvent *)
{
    paintBackground(rect());
}

KxYexFreeDragWidget::KxYexFreeDragWidget(QWidget *parent) : KYexFreeDragWidget(parent) {}

QRect KxYexFreeDragWidget::availableArea() const
{
    KxMainWindow *window = kxApp ? kxApp->currentMainWindow() : nullptr;
    if (!window)
        return QRect();
    // The window's own rectangle on the screen.
    return QRect(window->mapToGlobal(QPoint(0, 0)), window->size());
}

QRect KxYexFreeDragWidget::boundedRect(const QRect &rect)
{
    QRect r = rect;
    // Pins the bottom edge, so a panel that changes height grows upwards: with the limit at 599,
    // going from 100 to 140 high moves the top from 500 to 460. The value -1 means no limit is
    // known.
    if (m_bottomLimitEnabled && m_bottomLimit != -1)
        r.moveBottom(m_bottomLimit);
    if (!m_keepInsideArea)
        return r;
    const QRect a = availableArea();
    const int m = margin();
    // Only the part inside the margin has to stay in the area. With a margin of 20 and the area
    // starting at 0, the top may go up to -20.
    if (a.top() > r.top() + m)
        r.moveTop(a.top() - m);
    if (a.bottom() < r.bottom() - m)
        r.moveBottom(a.bottom() + m);
    if (a.left() > r.left() + m)
        r.moveLeft(a.left() - m);
    if (a.right() < r.right() - m)
        r.moveRight(a.right() + m);
    // Stored after the checks, so the next resize starts from the corrected bottom edge.
    m_bottomLimit = r.bottom();
    return r;
}

void KxYexFreeDragWidget::adjustPosition(bool apply)
{
    if (!apply)
        return;
    // Takes pos() as a screen position, because availableArea() is in screen coordinates too.
    const QRect r = boundedRect(QRect(pos(), size()));
    if (r == geometry())
        return;
    move(r.topLeft());
}

void KxYexFreeDragWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (isDragging()) {
        const QRect r(pos() + (event->globalPos() - m_lastGlobalPos), size());
        const int m = margin();
        // Dragging is not limited here. Instead it records whether the painted part is wholly
        // inside the area, so a panel left partly outside is not pulled back by the next resize.
        m_keepInsideArea = availableArea().contains(r.adjusted(m, m, -m, -m));
        move(r.topLeft());
        m_bottomLimit = r.bottom();
        m_lastGlobalPos = event->globalPos();
    }
    // Skips the base class's handler, which would move the panel back into its bounds.
    QWidget::mouseMoveEvent(event);
}

bool KxYexFreeDragWidget::event(QEvent *event)
{
    // Done before dispatch, so handlers reached through QWidget::event() find a visible panel
    // marked as mapped.
    if (isVisible() && !testAttribute(Qt::WA_Mapped))
        setAttribute(Qt::WA_Mapped);
    return QWidget::event(event);
}

void KxYexFreeDragWidget::paintEvent(QPaintEvent *)
{
    const int m = margin();
    // Leaves the same margin unpainted in which mousePressEvent() refuses to start a drag.
    paintBackground(rect().adjusted(m, m, -m, -m));
}

void KxYexFreeDragWidget::resizeEvent(QResizeEvent *event)
{
    // Here the remembered bottom edge takes effect: the panel has its new size and is moved to fit
    // it.
    adjustPosition(true);
    QWidget::resizeEvent(event);
}
