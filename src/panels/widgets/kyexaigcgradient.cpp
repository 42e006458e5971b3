/*
 * Paints gradient accents with colours that all come from aiGradientStops(). drawAiGradientFrame()
 * only hands the widget's rectangle to drawAiGradientBox(), while drawAiGradientBorder() builds
 * its ring from two theme helper paths. Painter changes are enclosed in save and restore, so
 * callers get their brush, pen and clip back.
 */
#include "panels/widgets/kyexaigcgradient.h"

#include "mralite/kdrawhelper.h"
#include "mralite/klitestyle.h"

#include <QLinearGradient>
#include <QPainter>
#include <QWidget>

QGradientStops aiGradientStops()
{
    return {{0.0, QColor(0xFF, 0xC5, 0x90)},
            {0.33, QColor(0xFD, 0x82, 0xD6)},
            {0.66, QColor(0xB8, 0x9C, 0xF8)},
            {1.0, QColor(0x66, 0xC0, 0xFF)}};
}

void drawAiGradientBox(QPainter *painter, const QRect &rect)
{
    if (!painter)
        return;
    painter->save();
    const int m = int(KLiteStyle::dpiScaled(4));
    const int h = int(KLiteStyle::dpiScaled(2));
    // For a 100 by 40 rectangle at the origin and scale 1 the bar starts at (4, 38) and is 92 by
    // 2, covering the last two pixel rows.
    const QRect bar(rect.left() + m, int((rect.top() + rect.height()) - KLiteStyle::dpiScaled(2)),
                    rect.width() - 2 * m, h);
    QLinearGradient gradient(bar.topLeft(), bar.bottomRight());
    gradient.setStops(aiGradientStops());
    painter->setBrush(gradient);
    painter->setPen(Qt::NoPen);
    painter->setRenderHint(QPainter::Antialiasing, true);
    // Replaces the caller's clip instead of intersecting with it, so the bar shows even where that
    // clip would have cut it; restore() brings the old clip back.
    painter->setClipRect(bar, Qt::ReplaceClip);
    const qreal radius = KLiteStyle::dpiScaled(8);
    painter->drawRoundedRect(bar, radius, radius, Qt::AbsoluteSize);
    painter->restore();
}

void drawAiGradientFrame(QPainter *painter, QWidget *widget)
{
    if (!painter || !widget)
        return;
    drawAiGradientBox(painter, widget->rect());
}

void drawAiGradientBorder(QPainter *painter, QWidget *widget, const QColor &fill, const QColor &border, int radius)
{
    if (!painter || !widget)
        return;
    painter->save();
    const QRect rect = widget->rect();
    KDrawHelper::drawBackGroundPlus(painter, rect, QBrush(fill), border, radius, KDrawHelper::AllCorners);
    // The unscaled hint is cached, but scaling happens on each call. If the theme has no such
    // hint, the width is 0, both paths coincide and no ring appears.
    static const int hint =
        KDrawHelper::getHintFromTheme(QStringLiteral("KText2TextContentWidget"), QStringLiteral("border-hover"), 0)
            .toInt();
    const qreal w = KLiteStyle::dpiScaled(hint);
    QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
    gradient.setStops(aiGradientStops());
    painter->setBrush(gradient);
    painter->setPen(Qt::NoPen);
    painter->setRenderHint(QPainter::Antialiasing, true);
    const QRectF outerRect(rect);
    const QPainterPath outer = KDrawHelper::getBoundPathF(outerRect, radius, KDrawHelper::AllCorners);
    const QPainterPath inner =
        KDrawHelper::getBoundPathF(outerRect.adjusted(w, w, -w, -w), radius, KDrawHelper::AllCorners);
    // Cutting the inset path out of the outer one leaves the fill painted before visible inside
    // the ring.
    painter->drawPath(outer.subtracted(inner));
    painter->restore();
}
