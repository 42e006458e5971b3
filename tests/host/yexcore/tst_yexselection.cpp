// Selections, text ranges, screen pixels, pictures and global memory of the
// presentation core stand-in.
#include "yexcore/abstractshape.h"
#include "yexcore/drawingpicture.h"
#include "yexcore/kyexhostcontrol.h"
#include "yexcore/kyexselectionapi.h"
#include "yexcore/kyexselectioncontrol.h"
#include "yexcore/kyexsliderenderer.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QJsonDocument>

#include <cstring>

namespace {

// Slide 1 has three shapes at its top level: text shape 2, group 3 with member 4, and shape 5 with
// a text frame but no text. Slide 2 is empty. In the raw string \r stays as two characters, which
// the JSON parser turns into a carriage return; it separates two paragraphs and makes the text 13
// + 1 + 4 = 18 characters long.
const char kDeck[] = R"({"slides": [
  {"id": 256, "shapes": [
    {"id": 2, "kind": 17, "left": 10, "top": 10, "width": 200, "height": 60, "text": "one two three\rfour"},
    {"id": 3, "kind": 6, "left": 0, "top": 100, "width": 100, "height": 50, "shapes": [
      {"id": 4, "kind": 17, "left": 0, "top": 100, "width": 100, "height": 50, "text": "member"}]},
    {"id": 5, "kind": 1, "left": 0, "top": 200, "width": 100, "height": 100, "text_frame": true}
  ]},
  {"id": 257, "shapes": []}
]})";

// Resets the host first so that no selection, window setting or scripted failure of an earlier
// test carries over.
KComPtr<IKPresentation> openDeck()
{
    KYexHostControl::reset();
    return KYexHostControl::openPresentation(QJsonDocument::fromJson(kDeck).object());
}

// Reaches the selection through the presentation's first window. The object stays current: tests
// get it once and go on asking it after the selection or the slide has changed.
KComPtr<IKSelection> selectionOf(IKPresentation *p)
{
    KComPtr<IKDocumentWindows> windows;
    KComPtr<IKDocumentWindow> window;
    KComPtr<IKSelection> selection;
    p->getWindows(windows.put());
    windows->getItem(1, window.put());
    window.query<IKDocumentWindowEx>()->getSelection(selection.put());
    return selection;
}

// Finds a shape of slide 1 by its id, since getItem takes a position counted from 1. Only the
// three top-level shapes of kDeck are searched, so group member 4 gives an empty pointer, and a
// shape added to the slide would need a higher loop limit.
KComPtr<IKShape> shape(IKPresentation *p, uint32_t id)
{
    KComPtr<IKSlides> slides;
    KComPtr<IKSlide> slide;
    KComPtr<IKShapes> shapes;
    KComPtr<IKShape> s;
    p->getSlides(slides.put());
    slides->getItem(VARIANT::fromI4(1), slide.put());
    slide->getShapes(shapes.put());
    for (int i = 1; i <= 3; ++i) {
        shapes->getItem(VARIANT::fromI4(i), s.put());
        uint32_t sid = 0;
        s->getId(&sid);
        if (sid == id)
            return s;
    }
    return {};
}

QString text(IKTextRange *range)
{
    BSTR t;
    range->getText(&t);
    return t;
}

} // namespace

TEST(YexSelection, SelectionBelongsToItsSlide)
{
    KComPtr<IKPresentation> p = openDeck();
    // Selecting a group member gives two views of the selection: the shape range reports the
    // group, while the child range flag is set and the active object below is member 4 itself.
    ASSERT_TRUE(KYexSelectionControl::selectShapes(p.get(), {4}));
    KComPtr<IKSelection> selection = selectionOf(p.get());
    int has = 0;
    selection->getHasChildShapeRange(&has);
    EXPECT_EQ(has, KTRUE);
    KComPtr<IKShapeRangeEx> range;
    ASSERT_EQ(selection->getShapeRange(range.put()), S_OK);
    int kind = 0;
    range->getType(&kind);
    EXPECT_EQ(kind, kShapeGroup);
    EXPECT_TRUE(range.query<IKShapeRange>()); // also the plain shape range
    // Shape 2 lies on the slide and shape 4 inside group 3, so they can't be selected together.
    // The call is refused and the type read next is still a shape selection.
    EXPECT_FALSE(KYexSelectionControl::selectShapes(p.get(), {2, 4})); // not one level
    int type = 0;
    selection->getType(&type);
    EXPECT_EQ(type, kSelectionShapes);
    KComPtr<IKView> view = selection.query<IKView>();
    ASSERT_TRUE(view);
    KComPtr<IUnknown> active;
    ASSERT_EQ(view->getActiveObject(active.put()), S_OK);
    uint32_t activeId = 0;
    active.query<IKShape>()->getId(&activeId);
    EXPECT_EQ(activeId, 4u);
    // the host control's single selection replaces it
    ASSERT_TRUE(KYexSelectionControl::selectText(p.get(), 2, 0, 3));
    KYexHostControl::setSelectedShape(p.get(), 5);
    EXPECT_EQ(KYexSelectionControl::selectionText(p.get()), QStringLiteral("shapes 5"));
    // The second slide has no shapes. Moving there ends the shape selection: the same selection
    // object now refuses a shape range and reports slides.
    ASSERT_EQ(view->goToSlide(2), S_OK);
    EXPECT_EQ(selection->getShapeRange(range.put()), E_FAIL);
    selection->getType(&type);
    EXPECT_EQ(type, kSelectionSlides);
}

TEST(YexSelection, TextRangesEditBoundsAndSelect)
{
    KComPtr<IKPresentation> p = openDeck();
    // Start 4 and length 3, counted from 0: "one " takes up positions 0 to 3.
    ASSERT_TRUE(KYexSelectionControl::selectText(p.get(), 2, 4, 3)); // "two"
    KComPtr<IKSelection> selection = selectionOf(p.get());
    KComPtr<IKTextRange> chars;
    ASSERT_EQ(selection->getSelectedTextRange(chars.put()), S_OK);
    EXPECT_EQ(text(chars.get()), QStringLiteral("two"));
    KComPtr<IKTextRangeEx> ex = chars.query<IKTextRangeEx>();
    KComPtr<IKTextRange> part;
    // The start counts from 0 within the range, not within the whole text. From position 1 of
    // "two" only two characters are left, so the length 99 is cut to 2.
    ASSERT_EQ(ex->getCharacters(1, 99, part.put()), S_OK); // cut to the range
    EXPECT_EQ(text(part.get()), QStringLiteral("wo"));
    KComPtr<IKTextRange> inserted;
    // The returned range covers only the inserted text, while the exclamation mark goes into the
    // shape's text right behind "two".
    ASSERT_EQ(ex->insertAfter(QStringLiteral("!"), inserted.put()), S_OK);
    EXPECT_EQ(text(inserted.get()), QStringLiteral("!"));
    // Reads the drawing shape directly, so the checks see the stored text and not what a range
    // reports. This is a plain pointer without a reference of its own; p stays open for as long as
    // it is used.
    drawing::AbstractShape *d = KComPtr<IKShape>(shape(p.get(), 2)).query<IKDrawingShape>()->drawingShape();
    EXPECT_EQ(d->text(), QStringLiteral("one two! three\rfour"));

    // the whole text's box is the one the slide renderer lays out
    KComPtr<IUnknown> owner;
    // The parent of a text range is its text frame, and the frame hands out the range over the
    // whole text.
    ASSERT_EQ(ex->getParent(owner.put()), S_OK);
    KComPtr<IKTextRange> whole;
    owner.query<IKTextFrame>()->getTextRange(whole.put());
    KComPtr<IKTextRangeEx> wholeEx = whole.query<IKTextRangeEx>();
    float l = 0, t = 0, w = 0, h = 0;
    wholeEx->getBoundLeft(&l);
    wholeEx->getBoundTop(&t);
    wholeEx->getBoundWidth(&w);
    wholeEx->getBoundHeight(&h);
    const QRectF laid = KYexSlideRenderer::layoutText(*d).bounds;
    EXPECT_NEAR(l, laid.left(), 0.01);
    EXPECT_NEAR(t, laid.top(), 0.01);
    EXPECT_NEAR(w, laid.width(), 0.01);
    EXPECT_NEAR(h, laid.height(), 0.01);
    // a word lies inside the line, the second paragraph below the first
    const QRectF word = KYexSelectionControl::textBounds(shape(p.get(), 2).get(), 4, 3);
    EXPECT_GT(word.left(), laid.left());
    EXPECT_LT(word.right(), laid.right());
    // With the inserted mark the first paragraph is 14 characters long and the carriage return
    // sits at position 14, so "four" starts at 15.
    EXPECT_GT(KYexSelectionControl::textBounds(shape(p.get(), 2).get(), 15, 4).top(), word.top());

    ASSERT_EQ(wholeEx->select(), S_OK);
    // The length is now 14 + 1 + 4 = 19, one more than in the fixture.
    EXPECT_EQ(KYexSelectionControl::selectionText(p.get()), QStringLiteral("shapes 2 text 0+19"));

    // colours go by characters, in the host's byte order
    KComPtr<IKTextFont> font;
    KComPtr<IKTextColor> color;
    ASSERT_EQ(part.query<IKTextRangeEx>()->getFont(font.put()), S_OK);
    ASSERT_EQ(font->getColor(color.put()), S_OK);
    // Red is in the lowest byte here, so 0x0000FF is red and not blue. The range is "wo",
    // positions 5 and 6 of the text, so position 5 changes colour and position 0 stays black.
    ASSERT_EQ(color->setRGB(0x0000FF), S_OK);
    EXPECT_EQ(d->characterColor(5), QColor(255, 0, 0));
    EXPECT_EQ(d->characterColor(0), QColor(0, 0, 0));
    // and are undone like any edit
    ASSERT_EQ(p->undo(1), S_OK);
    EXPECT_EQ(d->characterColor(5), QColor(0, 0, 0));
}

TEST(YexSelection, ScreenPixelsOfTheWindow)
{
    KComPtr<IKPresentation> p = openDeck();
    KComPtr<IKDocumentWindows> windows;
    KComPtr<IKDocumentWindow> window;
    p->getWindows(windows.put());
    windows->getItem(1, window.put());
    KComPtr<IKDocumentWindowEx> ex = window.query<IKDocumentWindowEx>();
    KYexSelectionControl::setScreenOrigin(p.get(), QPoint(100, 50));
    KYexSelectionControl::setScreenDpi(p.get(), 96, 96);
    KYexSelectionControl::setZoom(p.get(), 50);
    int x = 0, y = 0;
    ex->pointsToScreenPixelsX(72, &x);
    ex->pointsToScreenPixelsY(0, &y);
    // 72 points are 96 pixels at 96 dpi, 48 at half zoom, and 100 + 48 = 148. For y, 0 points
    // leave just the origin, 50.
    EXPECT_EQ(x, 148);
    EXPECT_EQ(y, 50);
    KComPtr<IKView> view;
    window->getView(view.put());
    float zoom = 0;
    view.query<IKZoomHolder>()->getZoom(&zoom);
    EXPECT_EQ(zoom, 50.0f);
    KComPtr<IUnknown> windowObject;
    view.query<IKCoreView>()->getWindowObject(windowObject.put());
    // Compares the pointers after a query to the same interface, so the view must lead back to
    // this very window and not to a similar one.
    EXPECT_EQ(windowObject.query<IKDocumentWindow>().get(), window.get());
}

TEST(YexSelection, GlobalMemoryAndMedia)
{
    KYexHostControl::reset();
    // Blocks may be alive already, so the checks below compare with this number and not with zero.
    const int live = KYexSelectionControl::liveMemoryBlocks();
    HGLOBAL block = _XGblAlloc(kGmemMoveable | kGmemZeroInit, 4);
    ASSERT_TRUE(block);
    EXPECT_EQ(_XGblSize(block), 4u);
    char *data = static_cast<char *>(_XGblLock(block));
    ASSERT_TRUE(data);
    EXPECT_EQ(std::memcmp(data, "\0\0\0\0", 4), 0);
    std::memcpy(data, "abcd", 4);
    EXPECT_FALSE(_XGblUnlock(block)); // no lock left
    KComPtr<IKMediaObject> media;
    // With 0 as the third argument the block stays with the caller, which is why the live count is
    // still one higher and the test frees the block itself.
    ASSERT_EQ(_dg_GetMediaManage()->addMedia(5, block, 0, media.put()), S_OK);
    EXPECT_EQ(KYexSelectionControl::liveMemoryBlocks(), live + 1); // not taken over
    // A null result means the block was freed; otherwise the handle would come back.
    EXPECT_EQ(_XGblFree(block), nullptr);
    EXPECT_EQ(KYexSelectionControl::liveMemoryBlocks(), live);
    EXPECT_EQ(_XGblLock(block), nullptr); // freed
    // Makes the next allocation fail. The function returns a handle and no HRESULT, so the failure
    // shows as a null handle.
    KYexHostControl::failCall(QStringLiteral("_XGblAlloc"), E_FAIL, 1);
    EXPECT_EQ(_XGblAlloc(0, 4), nullptr);
}

TEST(YexSelection, FillsAreUndone)
{
    KComPtr<IKPresentation> p = openDeck();
    QImage image(20, 10, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray png;
    {
        // The inner scope closes the buffer before the bytes are used below.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
    HGLOBAL block = _XGblAlloc(kGmemZeroInit, size_t(png.size()));
    std::memcpy(_XGblLock(block), png.constData(), size_t(png.size()));
    _XGblUnlock(block);
    KComPtr<IKMediaObject> media;
    // With 1 the media takes the block over, so unlike in the test above it is not freed here.
    ASSERT_EQ(_dg_GetMediaManage()->addMedia(5, block, 1, media.put()), S_OK);
    KComPtr<IKShape> target = shape(p.get(), 5);
    ASSERT_EQ(target.query<IKFillFormat>()->userPicture(media.get()), S_OK);
    drawing::AbstractShape *d = target.query<IKDrawingShape>()->drawingShape();
    EXPECT_FALSE(d->fillPictureName().isEmpty());
    // The picture is 20 by 10, so at the full width of 100 the height becomes 50. The centre stays
    // at 200 + 50 = 250, which puts the top at 225.
    EXPECT_EQ(d->geometryRect(), QRectF(0, 225, 100, 50)); // the picture's aspect, same centre
    // Fill and new size are one edit: a single undo removes the picture and restores the square.
    ASSERT_EQ(p->undo(1), S_OK);
    EXPECT_TRUE(d->fillPictureName().isEmpty());
    EXPECT_EQ(d->geometryRect(), QRectF(0, 200, 100, 100));
    // a group takes no fill
    EXPECT_EQ(shape(p.get(), 3).query<IKFillFormat>()->userPicture(media.get()), E_FAIL);
}
