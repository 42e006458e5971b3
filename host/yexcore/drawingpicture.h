#pragma once
// Pictures, fills, frames in twips and paragraph properties of the drawing
// layer (see AbstractShape). Sizes of pictures are twips at 96 dots per inch
// (one pixel is 15 twips).
#include <QByteArray>
#include <QImage>
#include <QMap>
#include <QSizeF>
#include <QString>

#include <cstdint>

namespace rvn {

// A rectangle relative to a box: the share cut off (positive) or added
// (negative) on each side.
struct RelativeRect
{
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

// A decoded raster picture.
class VariantImage
{
public:
    VariantImage() = default;
    explicit VariantImage(const QImage &image) : m_image(image) {}
    // A picture read from the raw bytes of a picture file: raster formats
    // through the installed image readers, SVG by its root element (kept as
    // bytes, not decoded).
    static VariantImage fromRawData(const QByteArray &data);
    // The format the bytes were read as, in the readers' lower-case names
    // ("png", "jpeg", "gif", "bmp", "svg", ...); empty when none reads them.
    QString rawFormat() const { return m_rawFormat; }
    bool isNull() const { return m_image.isNull(); }
    // Natural size in twips.
    double orgWidth() const { return m_image.width() * 15.0; }
    double orgHeight() const { return m_image.height() * 15.0; }
    QImage image() const { return m_image; }

private:
    QImage m_image;
    QString m_rawFormat;
};

} // namespace rvn

namespace drawing {

class AbstractShape;

// An SVG picture: valid when the bytes hold an <svg> element; its natural
// size comes from the element's width and height (pixels), in twips.
class Svg
{
public:
    explicit Svg(const QByteArray &data = QByteArray());
    bool isValid() const { return m_valid; }
    QSizeF getOrgSize() const { return m_size; }

private:
    bool m_valid = false;
    QSizeF m_size;
};

// The picture data of a shape or fill.
class Blip
{
public:
    Blip() = default;
    explicit Blip(const QByteArray &data);
    bool isEmpty() const { return m_data.isEmpty(); }
    QByteArray data() const { return m_data; }
    const Svg &svg() const { return m_svg; }
    // The raster image (a rendered placeholder size for SVG pictures is not
    // made: an SVG blip's raster image is null).
    rvn::VariantImage image() const { return m_image; }

private:
    QByteArray m_data;
    Svg m_svg;
    rvn::VariantImage m_image;
};

// The picture fill of a shape (a handle: it writes into its shape).
class Fill
{
public:
    explicit Fill(AbstractShape *shape = nullptr) : m_shape(shape) {}
    bool isValid() const { return m_shape != nullptr; }
    bool setSourceRectangle(const rvn::RelativeRect &rect);
    rvn::RelativeRect sourceRectangle() const;

private:
    AbstractShape *m_shape;
};

// A frame in twips with its four edges.
struct FrameRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
};

// Lock bits of a shape.
enum ShapeLock : int {
    kLockAspectRatio = 8,
};

// Integer attributes of a paragraph by id (0xE0000010, ...).
struct ParagraphProperties
{
    QMap<uint32_t, int> values;
    bool has(uint32_t id) const { return values.contains(id); }
    int value(uint32_t id) const { return values.value(id); }
    void set(uint32_t id, int value) { values.insert(id, value); }
};

} // namespace drawing
