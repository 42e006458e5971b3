// Slide backgrounds, the picture facts of registered media and the bitmap of
// the host imaging in the presentation core stand-in.
#include "mra/kcomptr.h"
#include "yexcore/kyexhostcontrol.h"
#include "yexcore/drawingpicture.h"
#include "yexcore/kyexpictureapi.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QJsonDocument>

#include <cstring>
#include <vector>

namespace {
// Runs the image through Qt's encoder for the given format name and collects the output in memory.
// The buffer writes straight into bytes, so it must be open for writing before save is called.
QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Copies the bytes into a global memory block and registers that block as a media object. The
// block is filled between lock and unlock, since only the lock gives a pointer to write through.
// With 1 as the third argument the block goes over to the media, so it isn't freed here; a caller
// passing 0 keeps it and has to free it.
KComPtr<IKMediaObject> media(const QByteArray &bytes)
{
    HGLOBAL block = _XGblAlloc(0, bytes.size());
    std::memcpy(_XGblLock(block), bytes.constData(), bytes.size());
    _XGblUnlock(block);
    KComPtr<IKMediaObject> out;
    _dg_GetMediaManage()->addMedia(5, block, 1, out.put());
    return out;
}
} // namespace

TEST(YexPictures, aBackgroundPictureIsPaintedUnderTheShapesAndUndoneLikeAnyEdit)
{
    KYexHostControl::reset();
    KComPtr<IKPresentation> p = KYexHostControl::openPresentation(
        QJsonDocument::fromJson(R"({"slides": [{"id": 256, "shapes": []}]})").object());
    ASSERT_TRUE(p);
    KComPtr<IKSlides> slides;
    KComPtr<IKSlide> slide;
    p->getSlides(slides.put());
    slides->getItem(VARIANT::fromI4(1), slide.put());
    KComPtr<IKSlideBackground> background = slide.query<IKSlideBackground>();
    ASSERT_TRUE(background);
    // Starts at 0 so that the 1 expected below can only come from the call.
    int follow = 0;
    ASSERT_EQ(background->getFollowMasterBackground(&follow), S_OK);
    EXPECT_EQ(follow, 1);

    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    KComPtr<IKObjectFactory> factory = p.query<IKObjectFactory>();
    KComPtr<IKNewObject> object;
    ASSERT_EQ(factory->createObject(7, object.put()), S_OK);
    ASSERT_EQ(object->setMedia(media(encoded(red, "PNG")).get()), S_OK);
    KComPtr<IKBackgroundFill> fill;
    ASSERT_EQ(background->getBackgroundFill(fill.put()), S_OK);
    // This call and the next two are the three edits undone further down. Creating the object and
    // giving it its media do not count, or undo(3) would stop before the master's background was
    // back.
    ASSERT_EQ(background->setFollowMasterBackground(0), S_OK);
    ASSERT_EQ(fill->setPicture(object.get()), S_OK);
    ASSERT_EQ(fill->setTransparency(0.5f), S_OK);

    // The slide has no shapes, so this pixel shows the background alone. Red at half strength over
    // white keeps red at 255, while green becomes 0.5 * 0 + 0.5 * 255 = 127.5, hence the
    // tolerance.
    const QColor painted = KYexHostControl::renderSlide(p.get(), 1).pixelColor(20, 20);
    EXPECT_EQ(painted.red(), 255);
    EXPECT_NEAR(painted.green(), 128, 2); // half transparent over white
    // Three edits; undoing them brings the master's background back.
    ASSERT_EQ(p->undo(3), S_OK);
    EXPECT_EQ(KYexHostControl::renderSlide(p.get(), 1).pixelColor(20, 20), QColor(Qt::white));
    ASSERT_EQ(background->getFollowMasterBackground(&follow), S_OK);
    EXPECT_EQ(follow, 1);
}

TEST(YexPictures, registeredMediaTellTheirPictureTypeAndResolution)
{
    QImage image(4, 2, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    image.setDotsPerMeterX(11811); // 300 dpi
    image.setDotsPerMeterY(11811);
    const struct {
        const char *format;
        int type;
    } cases[] = {{"PNG", kPicturePng}, {"JPEG", kPictureJpeg}, {"BMP", kPictureBmp}};
    for (const auto &c : cases) {
        // The encoded bytes are kept because getData has to return exactly them, not a picture
        // encoded anew.
        const QByteArray bytes = encoded(image, c.format);
        KComPtr<IKPictureMediaInfo> info = media(bytes).query<IKPictureMediaInfo>();
        ASSERT_TRUE(info) << c.format;
        int type = 0;
        info->getPictureType(&type);
        EXPECT_EQ(type, c.type) << c.format;
        QByteArray data;
        info->getData(&data);
        EXPECT_EQ(data, bytes);
        QImage read;
        ASSERT_EQ(info->getImage(&read), S_OK);
        EXPECT_EQ(read.size(), QSize(4, 2));
    }
    QImage png;
    media(encoded(image, "PNG")).query<IKPictureMediaInfo>()->getImage(&png);
    // The resolution has survived the trip through the PNG: 11811 dots per metre * 0.0254 is just
    // under 300 dpi.
    EXPECT_NEAR(rvn::NativeBitmap(png).dpiX(), 300, 0.5);
    const rvn::NativeBitmap half = rvn::NativeBitmap(png).resized(2, 1, 0x1712);
    EXPECT_EQ(QSize(half.width(), half.height()), QSize(2, 1));
    // Four pixels at 300 dpi and two pixels at 150 dpi are both 4/300 inch wide, so halving the
    // pixels halves the resolution.
    EXPECT_NEAR(half.dpiX(), 150, 0.5); // the same physical size
    // A size with a zero side gives a null bitmap, even though the other side is 3.
    EXPECT_TRUE(rvn::NativeBitmap::create(QSize(0, 3), 5, 0, 0).isNull());
}

TEST(VariantImageRawData, NamesTheFormatTheBytesWereReadAs)
{
    // Hides the function of the same name above within this test and always encodes the same red
    // picture, so the cases differ by format only.
    auto encoded = [](const char *format) {
        QImage image(4, 3, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, format);
        return bytes;
    };
    // The format name and the decoding result are separate expectations because they can differ:
    // the SVG text is recognised as "svg" but yields no image.
    struct Case
    {
        QByteArray bytes;
        QString format;
        bool decoded;
    };
    const QByteArray png = encoded("png");
    // The JPEG case is encoded as "jpg" but reported as "jpeg". The last case still begins like a
    // PNG, yet being cut in half it gets neither an image nor a format name, so a matching start
    // is not enough.
    const std::vector<Case> cases = {
        {png, QStringLiteral("png"), true},
        {encoded("jpg"), QStringLiteral("jpeg"), true},
        {encoded("bmp"), QStringLiteral("bmp"), true},
        {QByteArray("<?xml version=\"1.0\"?><svg width=\"10\" height=\"5\"></svg>"), QStringLiteral("svg"), false},
        {QByteArray("not a picture"), QString(), false},
        {png.left(png.size() / 2), QString(), false},
    };
    for (const Case &c : cases) {
        const rvn::VariantImage picture = rvn::VariantImage::fromRawData(c.bytes);
        // The first 16 bytes in the message tell which case failed.
        EXPECT_EQ(picture.rawFormat(), c.format) << c.bytes.left(16).toStdString();
        EXPECT_EQ(!picture.isNull(), c.decoded) << c.bytes.left(16).toStdString();
    }
}
