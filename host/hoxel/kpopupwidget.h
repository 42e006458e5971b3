#pragma once
// The shell's popup geometry: where a widget stands on the screen.
#include <QPoint>
#include <QRect>

class QWidget;

class KPopupWidget
{
public:
    static QPoint getWidgetGlobalPos(const QWidget *widget);
    static QPoint getWidgetGlobalBottomLeftPos(const QWidget *widget);
    static QRect getWidgetGlobalRect(const QWidget *widget);
};
