#pragma once
// The AI gradient that marks AI widgets (#FFC590, #FD82D6, #B89CF8, #66C0FF
// from top-left to bottom-right) and its painters: a thin bar along the
// bottom of a widget or rectangle, and a filled background with a gradient ring.
#include <QColor>
#include <QGradient>
#include <QRect>

class QPainter;
class QWidget;

QGradientStops aiGradientStops();
// The bar along the bottom of rect (nothing without a painter).
void drawAiGradientBox(QPainter *painter, const QRect &rect);
// The bar along the bottom of the widget's rect (nothing without both).
void drawAiGradientFrame(QPainter *painter, QWidget *widget);
// Fills the widget's rounded background and draws the gradient ring, as wide
// as the theme's "border-hover" of "KText2TextContentWidget" (read once).
void drawAiGradientBorder(QPainter *painter, QWidget *widget, const QColor &fill, const QColor &border, int radius);
