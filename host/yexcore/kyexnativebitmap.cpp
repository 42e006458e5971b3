/*
 * Bitmap operations on a wrapped QImage, where a null bitmap stands for failure. create() and
 * fromImage() return one instead of raising an error, and both save() overloads then answer false.
 * New bitmaps are 32-bit ARGB, and resizing adjusts the recorded resolution along with the pixels.
 */
#include "yexcore/kyexpictureapi.h"

#include <QPainter>

namespace rvn {

NativeBitmap NativeBitmap::create(const QSize &size, int pixelFormat, int dotsPerMeterX, int dotsPerMeterY)
{
    if (pixelFormat != 5 || size.isEmpty())
        return NativeBitmap();
    // QImage leaves new pixels uninitialised, so fill() has to come before anything reads or
    // blends them.
    QImage image(size, QImage::Format_ARGB32);
    if (image.isNull())
        return NativeBitmap();
    image.setDotsPerMeterX(dotsPerMeterX);
    image.setDotsPerMeterY(dotsPerMeterY);
    return NativeBitmap(image);
}

NativeBitmap NativeBitmap::fromImage(const QImage &image, int)
{
    if (image.isNull())
        return NativeBitmap();
    return NativeBitmap(image.convertToFormat(QImage::Format_ARGB32));
}

double NativeBitmap::dpiX() const
{
    // An inch is 0.0254 m, so 3780 dots per metre give 96.012 dpi.
    return m_image.dotsPerMeterX() * 0.0254;
}

double NativeBitmap::dpiY() const
{
    return m_image.dotsPerMeterY() * 0.0254;
}

void NativeBitmap::fill(quint32 argb)
{
    m_image.fill(QColor::fromRgba(argb));
}

void NativeBitmap::drawOver(const NativeBitmap &source, const QPoint &at)
{
    QPainter painter(&m_image);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(at, source.m_image);
}

NativeBitmap NativeBitmap::resized(int width, int height, int mode) const
{
    const Qt::TransformationMode filter = mode == 0x1712 ? Qt::SmoothTransformation : Qt::FastTransformation;
    // scaled() returns a null image for a zero side, hence the minimum of 1.
    QImage scaled = m_image.scaled(qMax(1, width), qMax(1, height), Qt::IgnoreAspectRatio, filter);
    // The picture keeps its physical size: the resolution follows the scale.
    if (m_image.width() > 0 && m_image.height() > 0) {
        // Halving a width of 200 at 3780 dots per metre gives 100 at 1890.
        scaled.setDotsPerMeterX(qRound(m_image.dotsPerMeterX() * double(scaled.width()) / m_image.width()));
        scaled.setDotsPerMeterY(qRound(m_image.dotsPerMeterY() * double(scaled.height()) / m_image.height()));
    }
    return NativeBitmap(scaled);
}

bool NativeBitmap::save(const QString &path, const char *format, int quality) const
{
    return !m_image.isNull() && m_image.save(path, format, quality);
}

bool NativeBitmap::save(QIODevice *device, const char *format, int quality) const
{
    return device && !m_image.isNull() && m_image.save(device, format, quality);
}

} // namespace rvn
