/*
 * Paints a pill: a rounded rectangle filled with the palette's base colour inside a thin border
 * whose gradient runs from left to right.
 */
#include "text2text/kxgradientframetexteditex.h"

#include <QLinearGradient>
#include <QPainter>

KxGradientFrameTextEditEx::KxGradientFrameTextEditEx(QWidget *parent) : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
}

void KxGradientFrameTextEditEx::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(rect().topLeft(), rect().topRight());
    gradient.setColorAt(0, QColor(0x6E, 0x5B, 0xFF));
    gradient.setColorAt(1, QColor(0xD0, 0x5C, 0xE3));
    painter.setPen(QPen(QBrush(gradient), 1));
    painter.setBrush(palette().base());
    const qreal radius = height() / 2.0;
    // The half-pixel inset keeps the centred one-pixel pen within the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}
