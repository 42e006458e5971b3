// Pictures that the AI dock hands the presentation: made on request in the
// size the address names.
#include "defaultscenario.h"
#include "serviceemulator.h"

#include <QBuffer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRegularExpression>

namespace kyextest {

// Draws a gradient from corner to corner and encodes it in the format named, so the same size
// gives the same picture.
QByteArray dockPictureBytes(int width, int height, const char *format)
{
    // The new image's pixels are uninitialised; the fill below covers the whole area, so none of
    // them shows.
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, QColor(0x2b, 0x6c, 0xb0));
    gradient.setColorAt(1, QColor(0xf0, 0xa0, 0x30));
    painter.fillRect(image.rect(), gradient);
    // The painter has to be done with the image before the image is saved.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

void addDockPictureRoutes(ServiceEmulator &emu)
{
    // Up to four digits each, then held to 1 to 4000: "0x5000" gives a picture of 1 by 4000. The
    // lower bound avoids a null image, and the upper one keeps the pixels to 64 MB.
    static const QRegularExpression sized(QStringLiteral("^/dock/pictures/(\\d{1,4})x(\\d{1,4})\\.(png|jpg)$"));
    emu.on(QStringLiteral("GET"), sized, [](const EmulatorRequest &r) {
        const int width = qBound(1, r.captures.value(1).toInt(), 4000);
        const int height = qBound(1, r.captures.value(2).toInt(), 4000);
        const bool png = r.captures.value(3) == QLatin1String("png");
        return EmulatorReply::raw(dockPictureBytes(width, height, png ? "PNG" : "JPEG"),
                                  png ? QByteArrayLiteral("image/png") : QByteArrayLiteral("image/jpeg"));
    });
    // Neither this name nor "cut" fits the pattern of sizes, so they do not compete with the route
    // above. This one claims to be a PNG and cannot be decoded.
    emu.onReply(QStringLiteral("GET"), QStringLiteral("/dock/pictures/broken.png"),
                EmulatorReply::raw(QByteArrayLiteral("these bytes are no picture"), QByteArrayLiteral("image/png")));
    // A real picture, made once when the routes are added, whose transfer breaks off.
    emu.onReply(QStringLiteral("GET"), QStringLiteral("/dock/pictures/cut.png"),
                EmulatorReply::raw(dockPictureBytes(400, 400, "PNG"), QByteArrayLiteral("image/png")).droppedAfter(40));
}

} // namespace kyextest
