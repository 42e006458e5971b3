/*
 * Checks how text is collected from slides, shapes and notes pages, and how a shape is found by
 * its id or by its text. The tests share one document, addressed by slide number and shape id
 * through two small lookup helpers. Groups, tables, SmartArt and plain text each have their own
 * way of joining pieces, which the expected strings spell out. Forced failures of single calls
 * show which errors are passed on to the caller and which only leave something out.
 */
#include "docfixtures/docfixture.h"

#include "support/selection/kyexshapetext.h"
#include "support/slides/kyexslidehelpers.h"

#include "yexcore/abstractshape.h"

#include "mra/kunknownimpl.h"

namespace {
KComPtr<IKSlide> slide(IKPresentation *p, int index)
{
    KComPtr<IKSlide> s;
    getSlideAt(p, index, s.put());
    return s;
}

// Uses findShapeById(), which has its own test below, so a fault there shows up in the other tests
// too. The temporary slide lives until the call has ended.
KComPtr<IKShape> shapeById(IKPresentation *p, int index, uint32_t id)
{
    KComPtr<IKShape> shape;
    findShapeById(slide(p, index).get(), id, shape.put());
    return shape;
}
} // namespace

TEST(ShapeText, SlideTextsInReadingOrder)
{
    KComPtr<IKPresentation> p = openDocFixture("texts.json");
    // a title with text is the slide's text
    EXPECT_EQ(slideText(slide(p.get(), 1).get()), QStringLiteral("The title"));
    // an empty title: every text, top to bottom, left before right; tops of
    // 110.2 and 110.9 are the same line
    EXPECT_EQ(slideText(slide(p.get(), 2).get()), QStringLiteral("top\nleft\nright\nbottom\n"));
    // slideShapesText() takes in every shape with text and ends each with a line feed, while
    // slideText() stops at a title that has text.
    EXPECT_EQ(slideShapesText(slide(p.get(), 1).get()), QStringLiteral("The title\nbody text\n"));
    EXPECT_EQ(slideTextAt(p.get(), 1), QStringLiteral("The title\nbody text\n"));
    EXPECT_TRUE(slideTextAt(p.get(), 9).isEmpty());
    KYexHostControl::setCurrentSlide(p.get(), 1);
    EXPECT_EQ(currentSlideText(), QStringLiteral("The title\nbody text\n"));
    // a title that is reported but cannot be read
    KYexHostControl::failCall(QStringLiteral("IKShapes::getTitle"), E_FAIL, 1);
    // The body text is not used as a substitute: when the title cannot be read, the result is
    // empty.
    EXPECT_TRUE(slideText(slide(p.get(), 1).get()).isEmpty());
    EXPECT_TRUE(slideText(nullptr).isEmpty());

    QVector<ReadingOrderEntry> entries;
    KComPtr<IKShapes> shapes;
    slide(p.get(), 2)->getShapes(shapes.put());
    KYexHostControl::failCall(QStringLiteral("IKShape::getTop"), E_FAIL, 1); // the first shape is left out
    // A shape whose position cannot be read is skipped and the call still succeeds. When the count
    // itself fails, as further down, the whole call fails.
    ASSERT_EQ(shapesInReadingOrder(shapes.get(), entries), S_OK);
    EXPECT_EQ(entries.size(), 4);
    EXPECT_EQ(entries.first().top, 20);
    KYexHostControl::failCall(QStringLiteral("IKShapes::getCount"), E_FAIL, 1);
    EXPECT_EQ(shapesInReadingOrder(shapes.get(), entries), E_FAIL);
}

TEST(ShapeText, TextByShapeKind)
{
    KComPtr<IKPresentation> p = openDocFixture("texts.json");
    struct Case
    {
        uint32_t id;
        HRESULT hr;
        // Text expected after appending to an empty string. In a table the line feed goes before
        // each cell that has text, which is why that result starts with one.
        QString text;
    } cases[] = {
        {10, S_OK, QStringLiteral("firstsecond")}, // group members without separator
        {20, S_OK, QStringLiteral("\na\nc\nd")},    // table cells row by row, empty ones left out
        {21, S_OK, QStringLiteral("xy")},           // SmartArt nodes with text
        {22, S_OK, QStringLiteral("one\rtwo\rthree")},
    };
    for (const Case &c : cases) {
        // Has to be new for each case, because appendShapeText() adds to what the string already
        // holds.
        QString text;
        EXPECT_EQ(appendShapeText(shapeById(p.get(), 4, c.id).get(), text), c.hr) << c.id;
        EXPECT_EQ(text, c.text) << c.id;
    }
    QString empty;
    EXPECT_EQ(appendShapeText(shapeById(p.get(), 3, 2).get(), empty), E_FAIL); // frame without text
    KYexHostControl::failCall(QStringLiteral("IKShape::getHasTable"), E_ACCESSDENIED, 1);
    // The refused call's own code is passed on and is not turned into the E_FAIL of a shape
    // without text.
    EXPECT_EQ(appendShapeText(shapeById(p.get(), 4, 22).get(), empty), E_ACCESSDENIED);
    QString none;
    EXPECT_EQ(tableText(shapeById(p.get(), 4, 22).get(), none), S_OK); // no table: nothing appended
    EXPECT_TRUE(none.isEmpty());
    // Unlike tableText(), which treats a shape of another kind as success with nothing to add,
    // smartArtText() fails.
    EXPECT_EQ(smartArtText(shapeById(p.get(), 4, 22).get(), none), E_FAIL);
    // For a group this is the text of its first member only, not the joined "firstsecond".
    EXPECT_EQ(shapeLeadText(shapeById(p.get(), 4, 10).get()), QStringLiteral("first"));
    EXPECT_GT(slideTextCount(slide(p.get(), 4).get()), 0);
    EXPECT_EQ(slideTextCount(nullptr), 0);
}

TEST(ShapeText, FindsShapesById)
{
    KComPtr<IKPresentation> p = openDocFixture("texts.json");
    KComPtr<IKShape> deep;
    ASSERT_EQ(findShapeById(slide(p.get(), 4).get(), 13, deep.put()), S_OK); // two groups deep
    uint32_t id = 0;
    deep->getId(&id);
    EXPECT_EQ(id, 13u);
    KComPtr<IKShape> missing;
    EXPECT_EQ(findShapeById(slide(p.get(), 4).get(), 99, missing.put()), E_FAIL);
    // A null slide gives the same code as an id that does not exist.
    EXPECT_EQ(findShapeById(nullptr, 13, missing.put()), E_FAIL);
    KComPtr<IKShape> empty;
    EXPECT_EQ(findShapeById(slide(p.get(), 3).get(), 99, empty.put()), E_FAIL);
    KYexHostControl::failCall(QStringLiteral("IKShapes::getItem"), E_ACCESSDENIED, 1);
    // An error while walking the shapes must stay distinct from "not found", which is E_FAIL.
    EXPECT_EQ(findShapeById(slide(p.get(), 4).get(), 13, missing.put()), E_ACCESSDENIED);

    ShapeTextRecord record;
    record.text = QStringLiteral("secon");
    EXPECT_EQ(matchShapeText(shapeById(p.get(), 4, 10).get(), &record), E_FAIL); // a prefix is no match
    record.text = QStringLiteral("second");
    EXPECT_EQ(matchShapeText(shapeById(p.get(), 4, 10).get(), &record), S_OK);
    // The record receives the id of the nested member that holds the text, not that of the group
    // 10 where the search began.
    EXPECT_EQ(record.shapeId, 13);
}

namespace {
// A selection's range holding one shape.
class OneShapeRange : public KUnknownImpl<OneShapeRange, IKShapeRange>
{
public:
    // A null shape makes an empty range.
    explicit OneShapeRange(IKShape *shape) : m_shape(shape) {}
    // The comma expression writes the count first and then returns S_OK.
    HRESULT getCount(int *count) override { return *count = m_shape ? 1 : 0, S_OK; }
    // The index counts from 1. The out pointer is cleared before the check, so it is null on
    // failure; on success the temporary pointer's reference is handed to the caller, who has to
    // release it.
    HRESULT getItem(const VARIANT &index, IKShape **shape) override
    {
        *shape = nullptr;
        if (!m_shape || index.toInteger() != 1)
            return E_INVALIDARG;
        *shape = KComPtr<IKShape>(m_shape).detach();
        return S_OK;
    }

private:
    // Keeps the shape referenced as long as the range exists; the tests pass in a pointer from a
    // temporary that is gone after the statement.
    KComPtr<IKShape> m_shape;
};
} // namespace

TEST(ShapeText, FindsTheSelectedShapeByItsText)
{
    KComPtr<IKPresentation> p = openDocFixture("texts.json");
    KComPtr<OneShapeRange> range = KComPtr<OneShapeRange>::adopt(new OneShapeRange(shapeById(p.get(), 4, 10).get()));
    ShapeTextRecord record{0, QStringLiteral("first")};
    EXPECT_EQ(findInShapeTree(range.get(), &record), S_OK);
    // The range holds only group 10, so finding 11 shows that the search goes down into the
    // members.
    EXPECT_EQ(record.shapeId, 11);
    KComPtr<OneShapeRange> empty = KComPtr<OneShapeRange>::adopt(new OneShapeRange(nullptr));
    EXPECT_EQ(findInShapeTree(empty.get(), &record), E_FAIL);
    EXPECT_EQ(findInShapeTree(nullptr, &record), E_FAIL);
}

TEST(ShapeText, NotesPages)
{
    KComPtr<IKPresentation> p = openDocFixture("texts.json");
    EXPECT_TRUE(slideHasNotes(p.get(), 1));
    EXPECT_FALSE(slideHasNotes(p.get(), 4)); // empty notes body
    EXPECT_FALSE(slideHasNotes(p.get(), 9));
    KComPtr<IKShape> body;
    notesPlaceholderAt(slide(p.get(), 1).get(), 1, body.put());
    ASSERT_TRUE(body);
    // A marker value that is only compared and never dereferenced. It shows that the out pointer
    // is not written when the placeholder does not exist, so a caller has to set it to null
    // beforehand.
    IKShape *untouched = reinterpret_cast<IKShape *>(0x1);
    notesPlaceholderAt(slide(p.get(), 1).get(), 2, &untouched);
    EXPECT_EQ(untouched, reinterpret_cast<IKShape *>(0x1));

    // Start values that differ from the expected results, so that a write, or its absence, can be
    // seen.
    int index = 7;
    QString text = QStringLiteral("kept");
    EXPECT_FALSE(nextSlideText(p.get(), 5, index, text));
    EXPECT_EQ(text, QStringLiteral("kept"));
    EXPECT_TRUE(nextSlideText(p.get(), 1, index, text));
    // The search begins behind the given slide: from 1 it reaches slide 2 and returns that slide's
    // text in reading order.
    EXPECT_EQ(index, 2);
    EXPECT_EQ(text, QStringLiteral("top\nleft\nright\nbottom\n"));
}

TEST(ShapeText, TabIndentsAndDrawingLayer)
{
    KComPtr<IKPresentation> p = openDocFixture("texts.json");
    KComPtr<IKShape> list = shapeById(p.get(), 4, 22);
    // The number of leading tabs becomes the paragraph level: none gives 0, one gives 1. The shape
    // has three paragraphs but only two items are given.
    EXPECT_EQ(applyTabIndents(list.get(), {QStringLiteral("one"), QStringLiteral("\ttwo")}), S_OK);
    drawing::AbstractShape *d = drawingShapeOf(list.get());
    ASSERT_TRUE(d);
    EXPECT_EQ(d->paragraph(0).level, 0);
    EXPECT_EQ(d->paragraph(1).level, 1);
    EXPECT_EQ(d->paragraph(2).level, 1); // beyond the items: unchanged
    EXPECT_EQ(applyTabIndents(shapeById(p.get(), 4, 10).get(), {QStringLiteral("\tx")}), E_FAIL); // no text body
    EXPECT_EQ(drawingShapeOf(nullptr), nullptr);
    KComPtr<IKDrawingShape> none;
    EXPECT_EQ(queryDrawingShape(nullptr, none.put()), E_FAIL);
    KComPtr<IUnknown> internal;
    EXPECT_EQ(queryInternalObject(p.get(), internal.put()), S_OK);
    EXPECT_EQ(queryInternalObject(nullptr, internal.put()), E_FAIL);
    // the indent is an undoable change
    EXPECT_EQ(KYexHostControl::undoStack(p.get()), QStringList{"drawing::AbstractShape::setParagraphLevel"});
}
