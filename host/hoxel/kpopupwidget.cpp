/*
 * Maps a widget's origin, bottom-left corner or whole rectangle to global coordinates; a null
 * widget gives a default-constructed point or rectangle instead.
 */
#include "hoxel/kpopupwidget.h"

#include <QWidget>

QPoint KPopupWidget::getWidgetGlobalPos(const QWidget *widget)
{
    return widget ? widget->mapToGlobal(QPoint(0, 0)) : QPoint();
}

QPoint KPopupWidget::getWidgetGlobalBottomLeftPos(const QWidget *widget)
{
    return widget ? widget->mapToGlobal(QPoint(0, widget->height())) : QPoint();
}

QRect KPopupWidget::getWidgetGlobalRect(const QWidget *widget)
{
    return widget ? QRect(getWidgetGlobalPos(widget), widget->size()) : QRect();
}
