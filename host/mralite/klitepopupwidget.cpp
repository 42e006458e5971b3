#include "mralite/klitepopupwidget.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

KLitePopupWidget::KLitePopupWidget(QWidget *parent, Qt::WindowFlags flags)
    : KLiteWidgetContainerWindow(parent, flags)
{
    setObjectName(QStringLiteral("KLitePopupWidget"));
}

KLitePopupWidget::~KLitePopupWidget() = default;

void KLitePopupWidget::setPopupDirection(int direction, bool keepOnScreen, int offsetX, int offsetY)
{
    m_direction = direction;
    m_current = direction;
    m_keepOnScreen = keepOnScreen;
    m_offsetX = offsetX;
    m_offsetY = offsetY;
}

void KLitePopupWidget::setArrowVisible(bool visible)
{
    m_arrowVisible = visible;
    update();
}

void KLitePopupWidget::setArrowSize(const QSize &size)
{
    m_arrowSize = size;
    update();
}

void KLitePopupWidget::setArrowIcon(const QIcon &icon)
{
    m_arrowIcon = icon;
    update();
}

void KLitePopupWidget::presetPopupAnchor(QWidget *anchor, int alignment, bool follow)
{
    m_anchor = anchor;
    m_alignment = alignment;
    m_follow = follow;
}

QPoint KLitePopupWidget::placeFor(QWidget *anchor, int direction, const QSize &size) const
{
    const QRect a(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    auto along = [this](int start, int length, int own) {
        if (m_alignment == 0)
            return start;
        if (m_alignment == 2)
            return start + length - own;
        return start + (length - own) / 2;
    };
    QPoint p;
    switch (direction) {
    case Left:
        p = QPoint(a.left() - size.width(), along(a.top(), a.height(), size.height()));
        break;
    case Right:
        p = QPoint(a.right() + 1, along(a.top(), a.height(), size.height()));
        break;
    case Bottom:
        p = QPoint(along(a.left(), a.width(), size.width()), a.bottom() + 1);
        break;
    default:
        p = QPoint(along(a.left(), a.width(), size.width()), a.top() - size.height());
        break;
    }
    return p + QPoint(m_offsetX, m_offsetY);
}

bool KLitePopupWidget::fitsOnScreen(const QRect &rect, QWidget *anchor) const
{
    QScreen *screen = anchor->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return !screen || screen->availableGeometry().contains(rect);
}

void KLitePopupWidget::popup(QWidget *anchor)
{
    if (!anchor)
        anchor = m_anchor;
    if (!anchor)
        return;
    adjustSize();
    const QSize size = sizeHint().expandedTo(minimumSizeHint()).expandedTo(minimumSize()).boundedTo(maximumSize());
    int direction = m_direction;
    QPoint pos = placeFor(anchor, direction, size);
    if (m_autoReverse && !fitsOnScreen(QRect(pos, size), anchor)) {
        static const int opposite[] = {0, Right, Left, Bottom, Top};
        const int other = direction >= Left && direction <= Bottom ? opposite[direction] : direction;
        const QPoint otherPos = placeFor(anchor, other, size);
        if (fitsOnScreen(QRect(otherPos, size), anchor)) {
            direction = other;
            pos = otherPos;
        }
    }
    m_current = direction;
    if (m_keepOnScreen) {
        QScreen *screen = anchor->screen() ? anchor->screen() : QGuiApplication::primaryScreen();
        if (screen) {
            const QRect avail = screen->availableGeometry();
            pos.setX(qBound(avail.left(), pos.x(), qMax(avail.left(), avail.right() + 1 - size.width())));
            pos.setY(qBound(avail.top(), pos.y(), qMax(avail.top(), avail.bottom() + 1 - size.height())));
        }
    }
    resize(size);
    if (isWindow())
        move(pos);
    else if (parentWidget())
        move(parentWidget()->mapFromGlobal(pos));
    ++m_popups;
    show();
    update();
}

void KLitePopupWidget::hidePopup()
{
    hide();
}

void KLitePopupWidget::paintEvent(QPaintEvent *event)
{
    KLiteWidgetContainerWindow::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QMargins m = contentsMargins();
    const QRect body = rect().marginsRemoved(m);
    painter.setPen(QColor(0, 0, 0, 40));
    painter.setBrush(palette().window());
    painter.drawRoundedRect(body.adjusted(0, 0, -1, -1), 4, 4);
    if (!m_arrowVisible)
        return;
    const int w = m_arrowSize.width();
    const int h = m_arrowSize.height();
    QRect arrow;
    if (m_current == Top)
        arrow = QRect(body.center().x() - w / 2, body.bottom() + 1, w, h);
    else if (m_current == Bottom)
        arrow = QRect(body.center().x() - w / 2, body.top() - h, w, h);
    else
        return;
    if (!m_arrowIcon.isNull()) {
        m_arrowIcon.paint(&painter, arrow);
        return;
    }
    QPainterPath path;
    if (m_current == Top) {
        path.moveTo(arrow.topLeft());
        path.lineTo(arrow.topRight());
        path.lineTo(arrow.center().x(), arrow.bottom());
    } else {
        path.moveTo(arrow.bottomLeft());
        path.lineTo(arrow.bottomRight());
        path.lineTo(arrow.center().x(), arrow.top());
    }
    path.closeSubpath();
    painter.fillPath(path, palette().window());
}
