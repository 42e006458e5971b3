#pragma once
// The host's drawing functions for a widget: theme colours looked up for the
// widget, and rounded shapes.
#include <QColor>
#include <QPainterPath>
#include <QRect>
#include <QString>

class QWidget;

class KDrawHelpFunc
{
public:
    static QColor getColorFromTheme(const QWidget *widget, const QString &themeClass, const QString &key,
                                    const QColor &def = QColor(), bool withAlpha = true);
    static QPainterPath getBoundPath(const QRect &rect, int radius, int corners);
};
