/*
 * Draws a widget with a coloured, blurred and shifted copy of its own shape beneath it.
 * boundingRectFor reserves the room for that copy, draw fetches the source padded to this size,
 * blurs its shifted shape through blurImage, recolours it and paints the source over it. The
 * opacity setter keeps two flags that let draw skip work.
 */
#include "panels/widgets/kxyexaigcgraphicseffect.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
// Three box-blur passes per direction approximate a Gaussian of the radius;
// works on premultiplied ARGB, all four channels.
void boxBlurLine(const quint32 *src, quint32 *dst, int count, int dstStride, int r)
{
    // A zero radius turns the call into a plain copy that still honours the stride; blurImage
    // itself passes at least 1.
    if (r <= 0 || count <= 0) {
        for (int i = 0; i < count; ++i)
            dst[i * dstStride] = src[i];
        return;
    }
    const int window = 2 * r + 1;
    int sum[4] = {0, 0, 0, 0};
    auto channel = [](quint32 p, int c) { return int((p >> (c * 8)) & 0xff); };
    // Positions outside the line repeat its first or last pixel, so the window always holds 2 * r
    // + 1 values and the divisor stays constant up to the edges.
    auto at = [&](int i) { return src[std::min(std::max(i, 0), count - 1)]; };
    for (int i = -r; i <= r; ++i) {
        const quint32 p = at(i);
        for (int c = 0; c < 4; ++c)
            sum[c] += channel(p, c);
    }
    // The window slides by adding the pixel that enters and taking off the one that leaves, so the
    // cost per pixel does not grow with r. With r = 1 and channel values 0, 90, 0 the sum is 90 at
    // each step and the output is 30, 30, 30. The source must not overlap the destination, since
    // pixels behind the current one are still read.
    for (int i = 0; i < count; ++i) {
        quint32 out = 0;
        for (int c = 0; c < 4; ++c)
            out |= quint32(sum[c] / window) << (c * 8);
        dst[i * dstStride] = out;
        const quint32 add = at(i + r + 1);
        const quint32 sub = at(i - r);
        for (int c = 0; c < 4; ++c)
            sum[c] += channel(add, c) - channel(sub, c);
    }
}

void blurImage(QImage &image, qreal radius)
{
    if (radius <= 0 || image.isNull())
        return;
    const int w = image.width();
    const int h = image.height();
    // Three passes of a box of half-width r give roughly a Gaussian of sigma = radius / 2.
    const int r = std::max(1, int(std::lround(radius / 3.0)));
    // One buffer serves both rows and columns, hence the larger of the two sizes. It holds the
    // unblurred line while the result is written into the image.
    std::vector<quint32> tmp(size_t(std::max(w, h)));
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y) {
            auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
            std::copy(line, line + w, tmp.begin());
            boxBlurLine(tmp.data(), line, w, 1, r);
        }
        // The row stride counted in 32-bit pixels, used to step down a column.
        const int bpl = image.bytesPerLine() / 4;
        auto *bits = reinterpret_cast<quint32 *>(image.bits());
        for (int x = 0; x < w; ++x) {
            for (int y = 0; y < h; ++y)
                tmp[size_t(y)] = bits[y * bpl + x];
            boxBlurLine(tmp.data(), bits + x, h, bpl, r);
        }
    }
}
} // namespace

KxYexAIGCGraphicsEffect::KxYexAIGCGraphicsEffect(QObject *parent)
    : QGraphicsEffect(parent)
    , m_offset(8, 8)
    , m_color(63, 63, 63, 180)
    , m_blurRadius(1.0)
    , m_opacity(1.0)
    , m_fullyTransparent(0)
    , m_fullyOpaque(0)
{
}

void KxYexAIGCGraphicsEffect::setBlurRadius(qreal radius)
{
    m_blurRadius = radius;
}

void KxYexAIGCGraphicsEffect::setOffset(const QPointF &offset)
{
    m_offset = offset;
}

void KxYexAIGCGraphicsEffect::initGradientStops()
{
    // Only the colours are set here, each with alpha 51, a fifth of full opacity; draw sets the
    // direction from the size of the picture.
    m_gradient.setColorAt(0.0, QColor(255, 197, 144, 51));
    m_gradient.setColorAt(0.33, QColor(253, 130, 214, 51));
    m_gradient.setColorAt(0.66, QColor(184, 156, 248, 51));
    m_gradient.setColorAt(1.0, QColor(102, 192, 255, 51));
    m_hasStops = true;
}

void KxYexAIGCGraphicsEffect::setOpacity(qreal opacity)
{
    // Values outside 0 to 1 are clamped before the comparison, so 1.5 counts as 1 and causes no
    // repaint when the opacity is already 1.
    opacity = qBound(qreal(0.0), opacity, qreal(1.0));
    if (qFuzzyCompare(m_opacity, opacity))
        return;
    m_opacity = opacity;
    m_fullyTransparent = qFuzzyIsNull(opacity) ? 1 : 0;
    m_fullyOpaque = (!m_fullyTransparent && qFuzzyIsNull(opacity - 1)) ? 1 : 0;
    update();
}

QRectF KxYexAIGCGraphicsEffect::boundingRectFor(const QRectF &rect) const
{
    // Covers the source and its shifted glow. For a 100 by 50 rectangle at the origin, offset (8,
    // 8) and blur radius 1, the glow spans (7, 7) to (109, 59), and the union runs from (0, 0) to
    // (109, 59).
    return rect.united(rect.translated(m_offset).adjusted(-m_blurRadius, -m_blurRadius, m_blurRadius, m_blurRadius));
}

void KxYexAIGCGraphicsEffect::draw(QPainter *painter)
{
    if (m_fullyTransparent)
        return;
    if (m_blurRadius <= 0 && m_offset.isNull() && m_fullyOpaque) {
        drawSource(painter);
        return;
    }
    QPoint pos;
    const QPixmap pixmap = sourcePixmap(Qt::DeviceCoordinates, &pos, QGraphicsEffect::PadToEffectiveBoundingRect);
    if (pixmap.isNull())
        return;

    painter->save();
    painter->setOpacity(m_opacity);
    // The pixmap and pos are in device coordinates, so the painter's own transform must not be
    // applied to them a second time.
    painter->setWorldTransform(QTransform());

    QImage shape(pixmap.size(), QImage::Format_ARGB32_Premultiplied);
    shape.setDevicePixelRatio(pixmap.devicePixelRatioF());
    shape.fill(Qt::transparent);
    {
        QPainter p(&shape);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawPixmap(m_offset, pixmap);
    }

    QImage blurred(pixmap.size(), QImage::Format_ARGB32_Premultiplied);
    blurred.setDevicePixelRatio(pixmap.devicePixelRatioF());
    blurred.fill(Qt::transparent);
    {
        QImage work = shape;
        blurImage(work, m_blurRadius);
        QPainter p(&blurred);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, work);
    }
    shape = blurred;

    {
        QPainter p(&shape);
        // SourceIn keeps the blurred shape as a mask and replaces its colours: the resulting alpha
        // is the fill's alpha times the shape's, so transparent areas stay transparent.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        if (m_hasStops) {
            QLinearGradient g = m_gradient;
            g.setStart(0, 0);
            g.setFinalStop(shape.width(), shape.height());
            // The image carries a device pixel ratio, so the painter works in logical units: 200
            // pixels at ratio 2 are filled as 100 units.
            p.fillRect(QRectF(QPointF(0, 0), QSizeF(shape.size()) / shape.devicePixelRatioF()), QBrush(g));
        } else {
            p.fillRect(QRectF(QPointF(0, 0), QSizeF(shape.size()) / shape.devicePixelRatioF()), m_color);
        }
    }

    painter->drawImage(pos, shape);
    painter->drawPixmap(pos, pixmap);
    painter->restore();
}
