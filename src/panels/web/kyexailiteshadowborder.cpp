/*
 * Paints the soft frame around the web panel and decides which mouse positions pass through it.
 * paintEvent hands the widget's rect to drawShadow, which works out the panel's rounded shape
 * inside a blur margin. drawShadowPixmapInternal then renders that shape off screen, blurs a copy,
 * tints it and draws both onto the widget. The setters of this class only store colours, offsets
 * and the gradient flag, so a change shows at the next repaint.
 */
#include "panels/web/kyexailiteshadowborder.h"

#include "panels/widgets/kyexaigcgradient.h"

#include "hoxel/kzepstyle.h"
#include "mralite/kdrawhelper.h"
#include "mralite/klitestyle.h"

#include <QImage>
#include <QPainter>
#include <QtMath>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

// The declaration must sit in Qt's own namespace: with a Qt built inside a namespace the symbol
// would otherwise not be found at link time.
QT_BEGIN_NAMESPACE
// Qt Widgets' image blur (exported by the library, not declared in a public header).
extern Q_WIDGETS_EXPORT void qt_blurImage(QPainter *p, QImage &blurImage, qreal radius, bool quality,
                                          bool alphaOnly, int transposed = 0);
QT_END_NAMESPACE

namespace {
// Drops the fraction instead of rounding: a scaled value of 18.75 becomes 18.
int lite(qreal v)
{
    return int(KLiteStyle::dpiScaled(v));
}
int shell(qreal v)
{
    return int(KZEPStyle::dpiScaled(v));
}
} // namespace

KYexAiLiteShadowBorder::KYexAiLiteShadowBorder(QWidget *host, QWidget *parent, bool needResize, int resizeBorder,
                                               const char *name)
    : KLiteShadowBorder(host, parent, needResize, resizeBorder, name)
{
    const QGradientStops stops = aiGradientStops();
    m_borderGradient.setStops(stops);
    QGradientStops translucent = stops;
    // Both gradients share their colours; the shadow's copy gets alpha 51 of 255, a fifth of full
    // strength.
    for (QGradientStop &stop : translucent)
        stop.second.setAlpha(51);
    m_shadowGradient.setStops(translucent);
}

void KYexAiLiteShadowBorder::setShadowOffset(int x, int y)
{
    m_shadowOffsetX = x;
    m_shadowOffsetY = y;
}

bool KYexAiLiteShadowBorder::isTransparentPoint(const QRect &hostGeometry, bool needResize, const QPoint &point)
{
    QRect area = hostGeometry;
    if (needResize) {
        // Growing keeps the resize strip around the host reachable. With a left edge at 100 and a
        // grow of 8, x = 92 still belongs to the frame and x = 91 passes through.
        const int grow = lite(8);
        area.adjust(-grow, -grow, grow, grow);
    }
    return !area.contains(point);
}

bool KYexAiLiteShadowBorder::nativeEvent(const QByteArray &eventType, void *message, long *result)
{
#ifdef Q_OS_WIN
    MSG *msg = static_cast<MSG *>(message);
    if (msg && msg->message == 0x84 && host() && !host()->isModal()) {
        // The casts to short keep the sign: on a screen left of or above the primary one the
        // coordinates are negative, and 0xFFF6 has to read as -10, not 65526.
        const QPoint point(short(LOWORD(msg->lParam)), short(HIWORD(msg->lParam)));
        if (isTransparentPoint(host()->geometry(), needResize(), point)) {
            *result = -1; // HTTRANSPARENT
            return false;
        }
    }
#endif
    return KLiteShadowBorder::nativeEvent(eventType, message, result);
}

void KYexAiLiteShadowBorder::paintEvent(QPaintEvent *)
{
    if (!isVisible())
        return;
    // qFuzzyCompare compares relatively and is of no use against 0, so both sides are raised by 1.
    // A host at opacity 0 gets no frame.
    if (host() && qFuzzyCompare(host()->windowOpacity() + 1, 1.0))
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    drawShadow(&painter, rect());

    const QColor arcColor = KDrawHelper::getColorFromTheme(QStringLiteral("CommonThemePalette"),
                                                           QStringLiteral("kd-color-background-middle"), QColor(), true);
    QPen pen(QBrush(arcColor), 2, Qt::SolidLine, Qt::SquareCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const int d = shell(20);
    const int w = width(), h = height();
    // Angles count in sixteenths of a degree, counter-clockwise from three o'clock: 1440 is a
    // quarter turn, so the four starts 1440, 0, 2880 and 4320 give the top left, top right, bottom
    // left and bottom right corners.
    painter.drawArc(QRect(shell(62), shell(50), d, d), 1440, 1440);
    painter.drawArc(QRect(int(w - KZEPStyle::dpiScaled(81)), shell(50), d, d), 0, 1440);
    painter.drawArc(QRect(shell(62), int(h - KZEPStyle::dpiScaled(93)), d, d), 2880, 1440);
    painter.drawArc(QRect(int(w - KZEPStyle::dpiScaled(81)), int(h - KZEPStyle::dpiScaled(93)), d, d), 4320, 1440);
}

void KYexAiLiteShadowBorder::drawShadow(QPainter *painter, const QRect &rect)
{
    painter->save();
    painter->setOpacity(1);
    // The margin is also the blur radius. With an unscaled 48 and offsets 0 and 12 it is 60, so a
    // 300 by 200 rect leaves an inner shape of 180 by 80.
    const int m = int(KLiteStyle::dpiScaled(48) + qMax(m_shadowOffsetX, m_shadowOffsetY));
    const QRect inner = rect.adjusted(m, m, -m, -m);
    const int h = int(KLiteStyle::dpiScaled(1) * 0.5);
    const int r = radius() + h;
    const QRect content = inner.adjusted(0, 0, 1, 1).adjusted(-h, -h, h, h);
    // While h is 0 the source reaches one pixel beyond content on each side, so the later clip to
    // content cuts through filled pixels and not through the source's own soft edge.
    const QRect sourceRect = inner.adjusted(-1, -1, 2, 2);
    const auto paintSource = [this, r, sourceRect](QPainter *p) {
        p->setRenderHint(QPainter::Antialiasing, true);
        const QPainterPath path = KDrawHelper::getBoundPath(sourceRect, r, KDrawHelper::AllCorners);
        if (m_gradientBorder) {
            QLinearGradient g = m_borderGradient;
            g.setStart(sourceRect.topLeft());
            g.setFinalStop(sourceRect.bottomRight());
            p->fillPath(path, g);
        } else {
            p->fillPath(path, m_borderColor);
        }
    };
    drawShadowPixmapInternal(painter, m, QPoint(-m_shadowOffsetX, -m_shadowOffsetY), rect, r, paintSource, false,
                             content, QPoint(0, 0), KDrawHelper::AllCorners);
    painter->restore();
}

void KYexAiLiteShadowBorder::drawShadowPixmapInternal(QPainter *painter, int blur, const QPoint &offset,
                                                      const QRect &rect, int radius,
                                                      const std::function<void(QPainter *)> &paintSource,
                                                      bool sourceOnTop, const QRect &content,
                                                      const QPoint &sourceOffset, int corners)
{
    if (rect.isEmpty())
        return;
    // The image starts at 0,0 while paintSource draws in the coordinates of rect, so rect must
    // have its top left at 0,0, as the widget's rect() has.
    QImage source(rect.size(), QImage::Format_ARGB32_Premultiplied);
    source.fill(Qt::transparent);
    {
        QPainter p(&source);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        paintSource(&p);
    }
    QImage shadow(rect.size(), QImage::Format_ARGB32_Premultiplied);
    shadow.fill(Qt::transparent);
    {
        // qt_blurImage may change the image it is given, and the sharp source is still drawn
        // further down.
        QImage copy = source;
        QPainter p(&shadow);
        qt_blurImage(&p, copy, blur, false, true);
    }
    const int s = m_gradientBorder ? lite(15) : 0;
    {
        // A device takes one painter at a time, so the blur's painter had to end with its block.
        // SourceIn keeps the blurred alpha as a mask and takes the colour from the fill.
        QPainter p(&shadow);
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        if (m_gradientBorder) {
            QLinearGradient g = m_shadowGradient;
            g.setStart(shadow.rect().topLeft());
            g.setFinalStop(shadow.rect().bottomRight());
            p.fillRect(shadow.rect().translated(0, s), g);
        } else {
            p.fillRect(shadow.rect(), m_shadowColor);
        }
    }
    // With a vertical shadow offset of 12, offset.y() is -12: the plain shadow lands at y = -12,
    // and the gradient one, if lite(15) is 15, at y = 3. The source below is drawn at -12 in both
    // cases.
    painter->drawImage(QPoint(offset.x(), offset.y() + s), shadow);
    if (radius > 0 && content.isValid()) {
        // An empty path means that no clip was set; clipping is then switched off again, since
        // restoring an empty path would hide all later drawing.
        const QPainterPath saved = painter->clipPath();
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setClipPath(KDrawHelper::getBoundPath(content.translated(offset), radius, corners));
        painter->drawImage(QPoint(rect.x() - sourceOffset.x() + offset.x(), rect.y() + offset.y() - sourceOffset.y()),
                           source);
        if (!saved.isEmpty())
            painter->setClipPath(saved, Qt::ReplaceClip);
        else
            painter->setClipping(false);
    }
    if (sourceOnTop)
        painter->drawImage(QPoint(0, 0), source);
}
