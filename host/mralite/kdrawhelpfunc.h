#pragma once
// The host's drawing functions for a widget: theme colours looked up for the
// widget, the common text colour of a main window, text in a colour, and
// rounded shapes.
#include <QColor>
#include <QPainterPath>
#include <QRect>
#include <QString>

class QPainter;
class QWidget;

class KDrawHelpFunc
{
public:
    static QColor getColorFromTheme(const QWidget *widget, const QString &themeClass, const QString &key,
                                    const QColor &def = QColor(), bool withAlpha = true);
    static QPainterPath getBoundPath(const QRect &rect, int radius, int corners);
    // The colour ordinary text takes in the main window (its skin's); the
    // skin's default without a window.
    static QColor getCommonTextColor(const QWidget *mainWindow);
    // Draws the text into rect with the alignment flags in color; the
    // painter's pen is left as it was.
    static void drawColorText(QPainter *painter, const QRect &rect, int flags, const QString &text,
                              const QColor &color);
};
