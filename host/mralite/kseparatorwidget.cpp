/*
 * Paints a one-pixel line through the middle of the widget along its longer side, reading the
 * theme colour anew at each paint.
 */
#include "mralite/kseparatorwidget.h"

#include "mralite/kdrawhelper.h"

#include <QPainter>

KSeparatorWidget::KSeparatorWidget(QWidget *parent) : QWidget(parent) {}

void KSeparatorWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor color = KDrawHelper::getColorFromTheme(m_themeClass, QStringLiteral("line-color"), QColor(0xE6E6E6));
    const QRect r = rect();
    // A square widget counts as vertical. At 10 by 20 the line is at x = 4, because center()
    // rounds down.
    if (r.height() >= r.width())
        painter.fillRect(QRect(r.center().x(), r.top(), 1, r.height()), color);
    else
        painter.fillRect(QRect(r.left(), r.center().y(), r.width(), 1), color);
}
