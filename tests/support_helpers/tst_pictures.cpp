/*
 * Covers the way of a picture from encoded bytes to the slide: registering it as media, inserting
 * it centred or at the selection, fitting it into a frame and using it as a shape fill. The
 * helpers make PNG or SVG bytes of a chosen size, the fixture supplies a presentation, and the
 * results are read back from the drawing layer as frames and crop fractions. Selection, resolution
 * and forced call failures are host state, so they must be set before the call they are meant for.
 * Sizes change unit on the way: pixels for images, points for frames, and twips, a twentieth of a
 * point, for the exact frame checks.
 */
#include "docfixtures/selectionfixture.h"

#include "support/slides/kyexpictures.h"

#include "yexcore/drawingpicture.h"
#include "yexcore/kyexhostcontrol.h"

#include <QBuffer>

namespace {

QByteArray png(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so filling it gives the encoder defined content.
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The text declares a size and draws nothing. Unlike a QImage, it can also declare a side of zero,
// which the fitting case needs.
QByteArray svg(int width, int height)
{
    return QStringLiteral("<?xml version=\"1.0\"?><svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\"/>")
        .arg(width)
        .arg(height)
        .toUtf8();
}

// An absent shape gives an empty rectangle, so a failed insertion shows as a wrong frame instead
// of a crash.
QRectF frameOf(IKShape *shape)
{
    return shape ? drawingShapeOf(shape)->frame() : QRectF();
}

int shapeCount(IKPresentation *p, int slide)
{
    KComPtr<IKShapes> shapes;
    int count = 0;
    slideAt(p, slide)->getShapes(shapes.put());
    shapes->getCount(&count);
    return count;
}

// The collection counts from 1, so the count is also the index of the last item, which is where a
// newly inserted picture is found.
KComPtr<IKShape> lastShape(IKPresentation *p, int slide)
{
    KComPtr<IKShapes> shapes;
    KComPtr<IKShape> shape;
    slideAt(p, slide)->getShapes(shapes.put());
    shapes->getItem(VARIANT::fromI4(shapeCount(p, slide)), shape.put());
    return shape;
}

} // namespace

TEST(Pictures, MediaRegistration)
{
    KComPtr<IKPresentation> p = openSelectionFixture();
    // The count is taken before registration, so later comparisons reveal a memory block that was
    // neither handed over nor freed.
    const int blocks = KYexSelectionControl::liveMemoryBlocks();
    KComPtr<IKMediaObject> media;
    ASSERT_TRUE(addPictureMedia(png(4, 4), media.put()));
    int kind = 0;
    media->getMediaKind(&kind);
    EXPECT_EQ(kind, 5);
    EXPECT_EQ(KYexSelectionControl::liveMemoryBlocks(), blocks); // the manager took the block
    EXPECT_TRUE(KYexHostControl::calls().last().detail.endsWith(QStringLiteral(" 1")));
    // Each round makes a different step of the registration fail. The pointer must come back empty
    // even though it held the media object of the successful call before the loop.
    for (const char *call : {"_XGblAlloc", "IKMediaManage::addMedia", "_dg_GetMediaManage"}) {
        KYexHostControl::failCall(QString::fromLatin1(call), E_FAIL, 1);
        EXPECT_FALSE(addPictureMedia(png(4, 4), media.put())) << call;
        EXPECT_FALSE(media);
        EXPECT_EQ(KYexSelectionControl::liveMemoryBlocks(), blocks) << call; // nothing left behind
    }
    EXPECT_FALSE(addPictureMedia(QByteArray(), media.put()));
}

TEST(Pictures, CentredOnTheSlide)
{
    KComPtr<IKPresentation> p = openSelectionFixture();
    EXPECT_EQ(slideSizeInPixels(p.get()), QSize(1280, 720));
    struct Case
    {
        int width;
        int height;
        QRectF points;
    };
    // The slide is 1280 × 720 pixels or 960 × 540 points, so a pixel is 0.75 points. 640 × 480
    // leaves 320 and 120 pixels at the left and top, hence 240 and 90 points. 1000 × 2000 shrinks
    // by 0.36 to 360 × 720, which puts its left edge at 460 pixels or 345 points. In the last row
    // 0.375 is half of 0.75, for half the free width in points.
    const Case cases[] = {
        {640, 480, QRectF(240, 90, 480, 360)},
        {2560, 1440, QRectF(0, 0, 960, 540)},
        {1000, 2000, QRectF(345, 0, 270, 540)},
        // wide but also far too tall: scaled by its height, so it stays on the slide
        {1400, 1300, QRectF((1280 - 1400 * 720.0 / 1300) * 0.375, 0, 1400 * 720.0 / 1300 * 0.75, 540)},
    };
    for (const Case &c : cases) {
        KComPtr<IKShape> picture = insertCenteredPicture(p.get(), slideAt(p.get(), 2).get(), png(c.width, c.height));
        ASSERT_TRUE(picture) << c.width;
        const QRectF r = frameOf(picture.get());
        EXPECT_NEAR(r.left(), c.points.left(), 0.01) << c.width;
        EXPECT_NEAR(r.top(), c.points.top(), 0.01) << c.width;
        EXPECT_NEAR(r.width(), c.points.width(), 0.01) << c.width;
        EXPECT_NEAR(r.height(), c.points.height(), 0.01) << c.width;
        int kind = 0;
        picture->getType(&kind);
        EXPECT_EQ(kind, kShapePicture);
    }
    // A null slide and bytes that do not decode both give an empty pointer.
    EXPECT_FALSE(insertCenteredPicture(p.get(), nullptr, png(4, 4)));
    EXPECT_FALSE(insertCenteredPicture(p.get(), slideAt(p.get(), 2).get(), QByteArray("not a picture")));

    // the page setup of the presentation, and the default when it cannot be read
    KComPtr<IKPresentation> small =
        openDocJson(R"({"slide_size": {"width": 720, "height": 540}, "slides": [{"shapes": []}]})");
    // 720 × 540 points at 96 pixels per 72 points make 960 × 720 pixels.
    EXPECT_EQ(slideSizeInPixels(small.get()), QSize(960, 720));
    KYexHostControl::failCall(QStringLiteral("IKInternalObject::getPageSize"), E_FAIL, 1);
    EXPECT_EQ(slideSizeInPixels(small.get()), QSize(1280, 720));
    EXPECT_EQ(slideSizeInPixels(nullptr), QSize(1280, 720));
    // the same through the document of the presentation
    EXPECT_EQ(slideSizePixels(KYexHostControl::documentOf(small.get()).get()), QSize(960, 720));
    EXPECT_EQ(slideSizePixels(nullptr), QSize(1280, 720));
}

TEST(Pictures, FittedIntoTheFrame)
{
    KComPtr<IKPresentation> p = openSelectionFixture();
    // At 96 dpi a pixel is 1440 / 96 = 15 twips. The expected frames below depend on this.
    KYexSelectionControl::setLogicalDpi(96, 96);
    drawing::AbstractShape *picture = drawingShapeOf(shapeAt(p.get(), 1, 17).get()); // 40 × 40 pt: 800 twips
    struct Case
    {
        int width;
        int height;
        drawing::FrameRect frame;
    };
    // 20 × 10 pixels are 300 × 150 twips, so (800 - 300) / 2 = 250 is the left edge and (800 -
    // 150) / 2 = 325 the top. 200 × 100 pixels are 3000 × 1500 twips and shrink to 800 × 400,
    // centred between 200 and 600.
    const Case cases[] = {
        {20, 10, {250, 325, 550, 475}}, // smaller: natural size, centred
        {200, 100, {0, 200, 800, 600}}, // wider: the width stays
        {100, 200, {200, 0, 600, 800}}, // taller: the height stays
    };
    for (const Case &c : cases) {
        // Fitting overwrites the frame, so each row starts again from the full square. Otherwise
        // it would be fitted into the result of the row before.
        picture->setFrameTwips(drawing::FrameRect{0, 0, 800, 800}, 7);
        const QImage image(c.width, c.height, QImage::Format_ARGB32);
        EXPECT_EQ(fitPictureToFrame(picture, &image), S_OK);
        const drawing::FrameRect f = picture->frameTwips();
        EXPECT_EQ(f.left, c.frame.left) << c.width;
        EXPECT_EQ(f.top, c.frame.top) << c.width;
        EXPECT_EQ(f.right, c.frame.right) << c.width;
        EXPECT_EQ(f.bottom, c.frame.bottom) << c.width;
    }
    EXPECT_TRUE(picture->isLocked(drawing::kLockAspectRatio));

    const QImage image(20, 10, QImage::Format_ARGB32);
    // The value is E_INVALIDARG, the answer to a missing shape.
    EXPECT_EQ(fitPictureToFrame(nullptr, &image), HRESULT(0x80070057));
    // A shape that is no picture gives S_FALSE, which SUCCEEDED accepts. A caller that must know
    // whether the frame was fitted has to compare with S_OK.
    EXPECT_EQ(fitPictureToFrame(drawingShapeOf(shapeAt(p.get(), 1, 3).get()), &image), S_FALSE);
    // its picture data cannot be found (no media behind "pic.png")
    EXPECT_EQ(fitPictureToFrame(picture, nullptr), E_FAIL);
    // a frame of zero width
    picture->setFrameTwips(drawing::FrameRect{0, 0, 0, 800}, 7);
    EXPECT_EQ(fitPictureToFrame(picture, &image), E_FAIL);
    // With the zero width undone, the next failure can only come from the resolution.
    picture->setFrameTwips(drawing::FrameRect{0, 0, 800, 800}, 7);
    // no resolution
    KYexSelectionControl::setLogicalDpi(-1, -1);
    EXPECT_EQ(fitPictureToFrame(picture, &image), E_FAIL);
    // After this the fits succeed again and work with 15 twips per pixel, as the sizes below show.
    KYexSelectionControl::setLogicalDpi(0, 0);

    // from the picture's own data: an SVG of 200 × 100, one with a zero side
    ASSERT_TRUE(KYexSelectionControl::selectShapes(p.get(), {15}));
    ASSERT_TRUE(insertPictureAtSelection(p.get(), svg(200, 100)));
    // The KComPtr from lastShape ends with this statement, so the raw pointer relies on the
    // presentation keeping the shape alive.
    drawing::AbstractShape *vector = drawingShapeOf(lastShape(p.get(), 1).get());
    ASSERT_TRUE(vector->hasSvgBlip());
    EXPECT_EQ(blipOriginalSize(vector->svgBlip()), QSize(3000, 1500));
    // Passing no image makes the function take the size from the picture's own data. 3000 × 1500
    // shrinks to 2000 × 1000, leaving 500 twips above and below.
    EXPECT_EQ(fitPictureToFrame(vector, nullptr), S_OK); // 2000 twips square frame
    EXPECT_EQ(vector->frameTwips().top, 500);
    EXPECT_EQ(vector->frameTwips().bottom, 1500);
    ASSERT_TRUE(insertPictureAtSelection(p.get(), svg(100, 0)));
    EXPECT_EQ(fitPictureToFrame(drawingShapeOf(lastShape(p.get(), 1).get()), nullptr), E_FAIL);
    ASSERT_TRUE(insertPictureAtSelection(p.get(), png(40, 20)));
    drawing::AbstractShape *raster = drawingShapeOf(lastShape(p.get(), 1).get());
    EXPECT_EQ(blipOriginalSize(raster->pictureBlip()), QSize(600, 300));
    EXPECT_EQ(fitPictureToFrame(raster, nullptr), S_OK);
    // 600 twips are narrower than the frame, so the natural size stays: (2000 - 600) / 2 = 700.
    EXPECT_EQ(raster->frameTwips().left, 700);
    EXPECT_EQ(raster->frameTwips().right, 1300);
}

TEST(Pictures, InsertedAtTheSelection)
{
    KComPtr<IKPresentation> p = openSelectionFixture();
    const int before = shapeCount(p.get(), 1);
    // This has to run before anything is selected, because the selection is what supplies the
    // place.
    EXPECT_FALSE(insertPictureAtSelection(p.get(), png(8, 8))); // nothing selected
    ASSERT_TRUE(KYexSelectionControl::selectShapes(p.get(), {15}));
    EXPECT_FALSE(insertPictureAtSelection(nullptr, png(8, 8)));
    EXPECT_FALSE(insertPictureAtSelection(p.get(), QByteArray()));
    KComPtr<IKShape> item = insertPictureAtSelection(p.get(), png(8, 8));
    ASSERT_TRUE(item);
    EXPECT_EQ(shapeIdOf(item.get()), 15u); // the selected item, not the picture
    ASSERT_EQ(shapeCount(p.get(), 1), before + 1);
    KComPtr<IKShape> picture = lastShape(p.get(), 1);
    int kind = 0;
    picture->getType(&kind);
    EXPECT_EQ(kind, kShapePicture);
    // The picture takes over the frame of the selected shape and is not kept at the 6 × 6 points
    // its 8 pixels would give.
    EXPECT_EQ(frameOf(picture.get()), QRectF(0, 0, 100, 100));
    // the factory refuses: nothing is inserted
    KYexHostControl::failCall(QStringLiteral("IKObjectFactory::createObject"), E_FAIL, 1);
    EXPECT_FALSE(insertPictureAtSelection(p.get(), png(8, 8)));
    EXPECT_EQ(shapeCount(p.get(), 1), before + 1);
}

TEST(Pictures, FillOfTheSelectedShape)
{
    KComPtr<IKPresentation> p = openSelectionFixture();
    EXPECT_FALSE(canFillSelectedShape());
    ASSERT_TRUE(KYexSelectionControl::selectShapes(p.get(), {15}));
    EXPECT_TRUE(canFillSelectedShape());
    ASSERT_TRUE(selectedPictureShape());
    EXPECT_EQ(selectedPictureShape()->drawingShape()->id(), 15u);
    // Two selected shapes are refused even though shape 15 alone was accepted.
    ASSERT_TRUE(KYexSelectionControl::selectShapes(p.get(), {15, 3}));
    EXPECT_FALSE(canFillSelectedShape());
    ASSERT_TRUE(KYexSelectionControl::selectShapes(p.get(), {17}));
    EXPECT_FALSE(canFillSelectedShape());
    ASSERT_TRUE(KYexSelectionControl::selectShapes(p.get(), {3})); // a text box takes no fill
    EXPECT_FALSE(canFillSelectedShape());

    // a square frame and a picture twice as wide as high: a quarter cut on each side
    KComPtr<IKShape> square = shapeAt(p.get(), 1, 15);
    EXPECT_TRUE(fillShapeWithPicture(square.get(), png(200, 100)));
    drawing::AbstractShape *d = drawingShapeOf(square.get());
    // Filling crops the picture and leaves the frame of the shape as it was.
    EXPECT_EQ(d->frame(), QRectF(0, 0, 100, 100));
    const rvn::RelativeRect source = d->mutablePicture().sourceRectangle();
    // The square shows 100 of 200 pixels of width, so half is hidden and each side loses 0.25.
    EXPECT_DOUBLE_EQ(source.left, 0.25);
    EXPECT_DOUBLE_EQ(source.right, 0.25);
    EXPECT_DOUBLE_EQ(source.top, 0);
    EXPECT_DOUBLE_EQ(source.bottom, 0);
    EXPECT_FALSE(d->fillPictureName().isEmpty());
    // a tall picture is cut at the top and the bottom
    EXPECT_TRUE(fillShapeWithPicture(square.get(), png(100, 400)));
    // A quarter of the height is visible, and (1 - 0.25) / 2 = 0.375 is cut at either end.
    EXPECT_DOUBLE_EQ(d->mutablePicture().sourceRectangle().top, 0.375);
    EXPECT_DOUBLE_EQ(d->mutablePicture().sourceRectangle().left, 0);

    // through the drawing object the picture features get from the selection
    ASSERT_TRUE(KYexSelectionControl::selectShapes(p.get(), {15}));
    KComPtr<IKDrawingShape> selected = selectedPictureShape();
    ASSERT_TRUE(selected);
    EXPECT_TRUE(fillShapeWithPicture(selected.get(), png(300, 100)));
    // One third of the width is visible and the other two thirds are split evenly. Reading through
    // d shows that both interfaces reach the same drawing object.
    EXPECT_NEAR(d->mutablePicture().sourceRectangle().left, 1.0 / 3, 1e-9);

    EXPECT_FALSE(fillShapeWithPicture(nullptr, png(4, 4)));
    EXPECT_FALSE(fillShapeWithPicture(square.get(), QByteArray()));
    EXPECT_FALSE(fillShapeWithPicture(shapeAt(p.get(), 1, 8).get(), png(4, 4))); // a table takes no fill
}
