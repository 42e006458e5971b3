#pragma once
// Slide backgrounds and the picture facts of registered media, and the
// host imaging's bitmap (rvn::NativeBitmap) on a QImage.
#include "yexcore/kyexselectionapi.h"

#include <QByteArray>
#include <QImage>
#include <QString>

// Picture types of registered media.
enum KPictureType : int {
    kPictureEmf = 2,
    kPictureWmf = 3,
    kPictureGif = 4,
    kPictureJpeg = 5,
    kPicturePng = 6,
    kPictureBmp = 7,
    kPictureTiff = 8,
    kPictureSvg = 10,
    kPictureUnknown = 0,
};

// Asked of an IKMediaObject holding a picture.
struct IKPictureMediaInfo : IUnknown
{
    virtual HRESULT getPictureType(int *type) = 0;
    // The image with the resolution the picture records (dots per metre).
    virtual HRESULT getImage(QImage *image) = 0;
    virtual HRESULT getData(QByteArray *data) = 0;
};
MRA_DECLARE_IID(IKPictureMediaInfo, "{7E0D1A00-3C5B-4E21-9F40-5A1B2C3D0120}")

// The fill of a slide's background.
struct IKBackgroundFill : IUnknown
{
    virtual HRESULT getTransparency(float *transparency) = 0;
    virtual HRESULT setTransparency(float transparency) = 0;
    // Makes the picture of a picture object (kind 7, with its media set) the fill.
    virtual HRESULT setPicture(IKNewObject *picture) = 0;
};
MRA_DECLARE_IID(IKBackgroundFill, "{7E0D1A00-3C5B-4E21-9F40-5A1B2C3D0121}")

// Asked of an IKSlide.
struct IKSlideBackground : IUnknown
{
    // 1 while the slide shows its master's background, else 0.
    virtual HRESULT getFollowMasterBackground(int *follow) = 0;
    virtual HRESULT setFollowMasterBackground(int follow) = 0;
    virtual HRESULT getBackgroundFill(IKBackgroundFill **fill) = 0;
};
MRA_DECLARE_IID(IKSlideBackground, "{7E0D1A00-3C5B-4E21-9F40-5A1B2C3D0122}")

namespace rvn {
// Graphics systems the imaging chooses among.
enum GraphicsType : int { GraphicsPlain = 0, GraphicsMainOrRaster = 1 };

class NativeBitmap
{
public:
    NativeBitmap() = default;
    explicit NativeBitmap(const QImage &image) : m_image(image) {}
    // A bitmap of the size in pixel format 5 (32-bit ARGB) with the resolution
    // in dots per metre (0: none recorded); null when it cannot be made.
    static NativeBitmap create(const QSize &size, int pixelFormat, int dotsPerMeterX, int dotsPerMeterY);
    // The image drawn as a bitmap of its own size with the graphics system.
    static NativeBitmap fromImage(const QImage &image, int graphicsType);

    bool isNull() const { return m_image.isNull(); }
    int width() const { return m_image.width(); }
    int height() const { return m_image.height(); }
    double dpiX() const;
    double dpiY() const;
    void fill(quint32 argb);
    void drawOver(const NativeBitmap &source, const QPoint &at);
    // The bitmap scaled to the size (the mode names the filter; 0x1712 smooth).
    NativeBitmap resized(int width, int height, int mode) const;
    bool save(const QString &path, const char *format, int quality = -1) const;
    bool save(QIODevice *device, const char *format, int quality = -1) const;
    const QImage &image() const { return m_image; }

private:
    QImage m_image;
};
} // namespace rvn
