/*
 * Replaces the style's look and mouse handling of a scroll bar with a translucent rounded slider.
 * Painting, hit testing and dragging share one geometry: grooveRect() takes the button squares and
 * margins off the widget, and sliderRect() places the slider in what is left. A press on the
 * slider stores the grab point in m_dragOffset, moves turn the pointer position into a value, and
 * the release sets the offset back to -1, which means no drag.
 */
#include "mralite/klitescrollbar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

KLiteScrollBar::KLiteScrollBar(Qt::Orientation orientation, QWidget *parent) : QScrollBar(orientation, parent)
{
    // The qualified call asks the style for its thickness. A plain sizeHint() would reach the
    // override below, which works from m_thickness, still 0 here.
    m_thickness = orientation == Qt::Vertical ? QScrollBar::sizeHint().width() : QScrollBar::sizeHint().height();
}

KLiteScrollBar::KLiteScrollBar(QWidget *parent) : KLiteScrollBar(Qt::Vertical, parent) {}

void KLiteScrollBar::setAddLineButtonVisible(bool visible)
{
    m_addLine = visible;
    update();
}

void KLiteScrollBar::setSubLineButtonVisible(bool visible)
{
    m_subLine = visible;
    update();
}

void KLiteScrollBar::setThickness(int thickness)
{
    m_thickness = qMax(0, thickness);
    updateGeometry();
    update();
}

void KLiteScrollBar::setSliderContentsMargins(const QMargins &margins)
{
    m_sliderMargins = margins;
    update();
}

void KLiteScrollBar::setSliderContentsMargins(int left, int top, int right, int bottom)
{
    setSliderContentsMargins(QMargins(left, top, right, bottom));
}

QSize KLiteScrollBar::sizeHint() const
{
    // Two button squares plus the slider's usual shortest length, counted even for hidden buttons:
    // thickness 10 gives 40.
    const int length = 2 * m_thickness + buttonLength() * 2;
    return orientation() == Qt::Vertical ? QSize(m_thickness, length) : QSize(length, m_thickness);
}

QSize KLiteScrollBar::minimumSizeHint() const
{
    return sizeHint();
}

int KLiteScrollBar::buttonLength() const
{
    return m_thickness;
}

QRect KLiteScrollBar::grooveRect() const
{
    QRect r = rect();
    const int sub = m_subLine ? buttonLength() : 0;
    const int add = m_addLine ? buttonLength() : 0;
    if (orientation() == Qt::Vertical)
        r.adjust(0, sub, 0, -add);
    else
        r.adjust(sub, 0, -add, 0);
    return r.marginsRemoved(m_sliderMargins);
}

QRect KLiteScrollBar::sliderRect() const
{
    const QRect groove = grooveRect();
    const int range = maximum() - minimum();
    const bool vertical = orientation() == Qt::Vertical;
    const int grooveLength = vertical ? groove.height() : groove.width();
    // An empty rectangle tells callers that nothing scrolls, and leaving here also keeps the
    // division by range below away from zero.
    if (range <= 0 || grooveLength <= 0)
        return QRect();
    const int total = range + pageStep();
    // The slider's share of the groove is the page's share of the total, but at least twice the
    // thickness where the groove has room. With groove 200, range 300, page 100 and thickness 10
    // it is 200 * 100 / 400 = 50. The 64-bit product avoids overflow on long documents.
    const int length = qMax(qMin(grooveLength, m_thickness * 2), int(qint64(grooveLength) * pageStep() / qMax(1, total)));
    const int start = int(qint64(grooveLength - length) * (value() - minimum()) / range);
    return vertical ? QRect(groove.left(), groove.top() + start, groove.width(), length)
                    : QRect(groove.left() + start, groove.top(), length, groove.height());
}

void KLiteScrollBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect slider = sliderRect();
    if (slider.isEmpty())
        return;
    const qreal radius = qMin(slider.width(), slider.height()) / 2.0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, underMouse() || isSliderDown() ? 90 : 50));
    painter.drawRoundedRect(slider, radius, radius);
}

void KLiteScrollBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QRect slider = sliderRect();
    const bool vertical = orientation() == Qt::Vertical;
    const int at = vertical ? event->pos().y() : event->pos().x();
    if (slider.contains(event->pos())) {
        // Never negative, because the press lies inside the slider, so -1 stays free as the idle
        // mark.
        m_dragOffset = at - (vertical ? slider.top() : slider.left());
        setSliderDown(true);
    } else if (!slider.isEmpty()) {
        const int sliderStart = vertical ? slider.top() : slider.left();
        triggerAction(at < sliderStart ? SliderPageStepSub : SliderPageStepAdd);
    }
    event->accept();
}

void KLiteScrollBar::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragOffset < 0)
        return;
    const QRect groove = grooveRect();
    const QRect slider = sliderRect();
    const bool vertical = orientation() == Qt::Vertical;
    const int span = vertical ? groove.height() - slider.height() : groove.width() - slider.width();
    if (span <= 0)
        return;
    // Taking off the grab offset keeps the grabbed point under the pointer. With groove top 10,
    // offset 5 and pointer at 90 this is 75, which on a span of 150 and range 0 to 300 gives value
    // 150. Positions outside the span clamp to the minimum or maximum.
    const int at = (vertical ? event->pos().y() - groove.top() : event->pos().x() - groove.left()) - m_dragOffset;
    setValue(QStyle::sliderValueFromPosition(minimum(), maximum(), at, span));
}

void KLiteScrollBar::mouseReleaseEvent(QMouseEvent *event)
{
    Q_UNUSED(event);
    if (m_dragOffset >= 0) {
        // Cleared first, so slots on sliderReleased, emitted by the next call, find the drag over.
        m_dragOffset = -1;
        setSliderDown(false);
    }
}
