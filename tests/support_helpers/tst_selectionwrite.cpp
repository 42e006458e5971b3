/*
 * Checks the functions that write text into the current selection or into a given shape. Each test
 * opens the selection fixture, sets a selection, calls a write function and reads the text back
 * from the document. The edits within a test build on each other, so the order of the steps
 * matters for the expected strings. Inserting works at the selection, appending at the end of the
 * whole text body, and setting replaces either the selected characters or the full text. The last
 * two tests cover values stored per paragraph and the search for a placeholder to fill.
 */
#include "docfixtures/selectionfixture.h"

#include "support/selection/kyexselection.h"
#include "support/selection/kyexselectionwrite.h"

#include "yexcore/drawingpicture.h"

namespace {
// The node index counts from 0 here, while selectSmartArtNode() counts from 1: its node 2 is index
// 1.
QString smartArtNode(IKPresentation *p, uint32_t id, int node)
{
    return drawingShapeOf(shapeAt(p, 1, id).get())->smartArtNodes().value(node).text;
}

// Row and column count from 1. The text is read from the drawing shape behind the cell, not
// through the text range interface.
QString cellText(IKPresentation *p, uint32_t table, int row, int column)
{
    KComPtr<IKTable> t;
    KComPtr<IKShape> cell;
    shapeAt(p, 1, table)->getTable(t.put());
    t->getCellShape(row, column, cell.put());
    return drawingShapeOf(cell.get())->text();
}
} // namespace

TEST(SelectionWrite, InsertAfterTheSelection)
{
    KComPtr<IKPresentation> p = openSelectionFixture();
    // one word selected: directly behind it, the word stays
    ASSERT_TRUE(KYexSelectionControl::selectText(p.get(), 3, 6, 5));
    // The word covers characters 6 to 10, so the new text goes in at position 11, in front of the
    // space before "world".
    EXPECT_EQ(insertTextAfterSelection(QStringLiteral(" new")), S_OK);
    EXPECT_EQ(shapeTextOf(p.get(), 1, 3), QStringLiteral("Hello brave new world"));
    // the shape as a whole: at the end of its text, without separator, laid out again
    ASSERT_TRUE(KYexSelectionControl::selectShapes(p.get(), {3}));
    // Drops the calls recorded so far, so the counts below belong to the next insertion only.
    KYexHostControl::clearCalls();
    EXPECT_EQ(insertTextAfterSelection(QStringLiteral("!")), S_OK);
    EXPECT_EQ(shapeTextOf(p.get(), 1, 3), QStringLiteral("Hello brave new world!"));
    // One insertAfter and no setText show that the existing text is extended and not written anew.
    EXPECT_EQ(KYexHostControl::callCount(QStringLiteral("IKTextRangeEx::insertAfter")), 1);
    EXPECT_EQ(KYexHostControl::callCount(QStringLiteral("IKTextRange::setText")), 0);
    EXPECT_EQ(KYexHostControl::callCount(QStringLiteral("drawing::AbstractShape::updateTextLayout")), 1);
    // a caret at the end of a table cell, a SmartArt node without selected characters
    ASSERT_TRUE(KYexSelectionControl::selectTableCells(p.get(), 8, 2, 2, 1, 1, 1, 0));
    // The caret is at position 1, behind the single character "c".
    EXPECT_EQ(insertTextAfterSelection(QStringLiteral("Z")), S_OK);
    EXPECT_EQ(cellText(p.get(), 8, 2, 1), QStringLiteral("cZ"));
    // The cell above in the same column must stay as it was.
    EXPECT_EQ(cellText(p.get(), 8, 1, 1), QStringLiteral("a"));
    ASSERT_TRUE(KYexSelectionControl::selectSmartArtNode(p.get(), 9, 2, 0, 0));
    EXPECT_EQ(insertTextAfterSelection(QStringLiteral("+")), S_OK);
    EXPECT_EQ(smartArtNode(p.get(), 9, 1), QStringLiteral("y+"));
    // nothing selected
    KYexSelectionControl::clearSelection(p.get());
    EXPECT_EQ(insertTextAfterSelection(QStringLiteral("x")), E_FAIL);
}

// Appending ignores how much is selected: the old text stays once, and the new text follows as a
// paragraph of its own.
TEST(SelectionWrite, AppendNeverDuplicatesTheOldText)
{
    struct Case
    {
        const char *name;
        int start;
        int length;
        // Widens the selection to the full text before appending, the case in which the old text
        // could most easily be written twice.
        bool selectWhole;
    };
    const Case cases[] = {
        {"whole text selected first", 0, 0, true},
        {"one word selected", 6, 5, false},
        {"a caret", 3, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh document, since the append changes shape 3.
        KComPtr<IKPresentation> p = openSelectionFixture();
        ASSERT_TRUE(KYexSelectionControl::selectText(p.get(), 3, c.start, c.length));
        if (c.selectWhole) {
            EXPECT_EQ(selectWholeSelectedText(), S_OK);
            // The selection is written as start+length; "Hello brave world" has 5 + 1 + 5 + 1 + 5
            // = 17 characters.
            EXPECT_EQ(KYexSelectionControl::selectionText(p.get()), QStringLiteral("shapes 3 text 0+17"));
        }
        EXPECT_EQ(appendSelectionText(QStringLiteral("more")), S_OK);
        EXPECT_EQ(shapeTextOf(p.get(), 1, 3), QStringLiteral("Hello brave world\rmore"));
    }
    KComPtr<IKPresentation> p = openSelectionFixture();
    // a caret in a table cell: that cell only
    ASSERT_TRUE(KYexSelectionControl::selectTableCells(p.get(), 8, 2, 2, 1, 1));
    EXPECT_EQ(appendSelectionText(QStringLiteral("more")), S_OK);
    EXPECT_EQ(cellText(p.get(), 8, 2, 1), QStringLiteral("c\rmore"));
    EXPECT_EQ(cellText(p.get(), 8, 2, 2), QStringLiteral("d"));
    // a SmartArt node: its text
    ASSERT_TRUE(KYexSelectionControl::selectSmartArtNode(p.get(), 9, 1, 0, 1));
    EXPECT_EQ(appendSelectionText(QStringLiteral("more")), S_OK);
    // A SmartArt node separates the appended text with a line feed, whereas shapes and table cells
    // use a carriage return.
    EXPECT_EQ(smartArtNode(p.get(), 9, 0), QStringLiteral("x\nmore"));
    // a group member
    ASSERT_TRUE(KYexSelectionControl::selectShapes(p.get(), {7}));
    EXPECT_EQ(appendSelectionText(QStringLiteral("more")), S_OK);
    EXPECT_EQ(shapeTextOf(p.get(), 1, 7), QStringLiteral("second\rmore"));
    KYexSelectionControl::clearSelection(p.get());
    EXPECT_EQ(appendSelectionText(QStringLiteral("more")), E_FAIL);
}

TEST(SelectionWrite, SetAndReplace)
{
    KComPtr<IKPresentation> p = openSelectionFixture();
    ASSERT_TRUE(KYexSelectionControl::selectText(p.get(), 3, 6, 5));
    // With characters selected only those are replaced; with the shape selected as a whole,
    // further down, the same function replaces the full text.
    EXPECT_EQ(setSelectionText(QStringLiteral("bold")), S_OK);
    EXPECT_EQ(shapeTextOf(p.get(), 1, 3), QStringLiteral("Hello bold world"));
    ASSERT_TRUE(KYexSelectionControl::selectShapes(p.get(), {3}));
    EXPECT_EQ(setSelectionText(QStringLiteral("all new")), S_OK);
    EXPECT_EQ(shapeTextOf(p.get(), 1, 3), QStringLiteral("all new"));
    ASSERT_TRUE(KYexSelectionControl::selectText(p.get(), 6, 1, 2));
    // Two characters are selected, yet the whole text of the frame is replaced.
    EXPECT_EQ(setSelectionTextFrameText(QStringLiteral("framed")), S_OK);
    EXPECT_EQ(shapeTextOf(p.get(), 1, 6), QStringLiteral("framed"));
    ASSERT_TRUE(KYexSelectionControl::selectShapes(p.get(), {15, 3}));
    // Of the two selected shapes the one listed first, 15, takes the text. The next call then
    // narrows the selection to that shape, with the 5 characters of "first".
    EXPECT_EQ(replaceSelectionTextRange(QStringLiteral("first")), S_OK);
    EXPECT_EQ(shapeTextOf(p.get(), 1, 15), QStringLiteral("first"));
    EXPECT_EQ(selectWholeShapesText(), S_OK);
    EXPECT_EQ(KYexSelectionControl::selectionText(p.get()), QStringLiteral("shapes 15 text 0+5"));
    KYexSelectionControl::clearSelection(p.get());
    EXPECT_EQ(setSelectionTextFrameText(QStringLiteral("x")), E_FAIL);
    EXPECT_EQ(selectWholeSelectedText(), E_FAIL);
    // Only failure is required here, not a certain code, unlike the two checks above.
    EXPECT_TRUE(FAILED(setSelectionText(QStringLiteral("x"))));

    KComPtr<IKShape> box = shapeAt(p.get(), 1, 4);
    EXPECT_EQ(setShapeText(box.get(), QStringLiteral("written")), S_OK);
    EXPECT_EQ(shapeTextOf(p.get(), 1, 4), QStringLiteral("written"));
    KYexHostControl::failCall(QStringLiteral("IKTextRange::setText"), 0x80070005, 1);
    // A failure while the text is set comes back as E_FAIL, whatever the original code was. A
    // failure to get the frame, below, is passed on unchanged.
    EXPECT_EQ(setShapeText(box.get(), QStringLiteral("refused")), E_FAIL);
    KYexHostControl::failCall(QStringLiteral("IKShape::getTextFrame"), 0x80070005, 1);
    // The cast is needed because the literal is unsigned and HRESULT is signed.
    EXPECT_EQ(setShapeText(box.get(), QStringLiteral("refused")), HRESULT(0x80070005));
    // Neither refused write may leave a trace in the text.
    EXPECT_EQ(shapeTextOf(p.get(), 1, 4), QStringLiteral("written"));
    EXPECT_EQ(setShapeText(nullptr, QStringLiteral("x")), E_FAIL);
}

TEST(SelectionWrite, ParagraphValues)
{
    KComPtr<IKPresentation> p = openSelectionFixture(3);
    KComPtr<IKShape> shape = shapeAt(p.get(), 3, 6); // p0 .. p4
    EXPECT_EQ(paragraphIndexAt(shape.get(), 0), 0);
    // Each paragraph takes two characters and a break, so position 3 is the start of the second
    // one. A position past the end, such as 100, gives the last paragraph.
    EXPECT_EQ(paragraphIndexAt(shape.get(), 3), 1);
    EXPECT_EQ(paragraphIndexAt(shape.get(), 100), 4);
    EXPECT_EQ(paragraphIndexAt(shapeAt(p.get(), 1, 17).get(), 0), -1); // a picture has no text body
    EXPECT_EQ(paragraphIndexAt(nullptr, 0), -1);

    // The second argument is a character position, not a paragraph number. Three values reach
    // paragraphs 0 to 2 as 5, 6 and 7; paragraphs 3 and 4 have no value left and stay without the
    // attribute.
    setParagraphValues(shape.get(), 0, {5, 6, 7});
    const drawing::AbstractShape *d = drawingShapeOf(shape.get());
    for (int i = 0; i < 5; ++i) {
        const drawing::ParagraphProperties props = d->paragraphProperties(i);
        EXPECT_EQ(props.has(kParagraphValueAttribute), i < 3) << i;
        if (i < 3)
            EXPECT_EQ(props.value(kParagraphValueAttribute), 5 + i);
    }
    // values are indexed by absolute paragraph: from paragraph 1, value 0 is skipped
    setParagraphValues(shape.get(), 3, {1, 2, 3, 4, 5, 6});
    // Paragraph 0 lies before the start and keeps its 5. Paragraph 1 takes the value at index 1,
    // which is 2, and paragraph 4 the one at index 4, which is 5; the sixth value has no paragraph
    // and is dropped.
    EXPECT_EQ(d->paragraphProperties(0).value(kParagraphValueAttribute), 5);
    EXPECT_EQ(d->paragraphProperties(1).value(kParagraphValueAttribute), 2);
    EXPECT_EQ(d->paragraphProperties(4).value(kParagraphValueAttribute), 5);
}

TEST(SelectionWrite, Placeholders)
{
    KComPtr<IKPresentation> p = openSelectionFixture(3);
    // the only empty placeholder holds a chart
    KComPtr<IKShape> filled;
    EXPECT_EQ(fillEmptyPlaceholder(slideAt(p.get(), 4).get(), {kPhBody}, QStringLiteral("x"), filled.put()), E_FAIL);
    // On failure the out pointer stays empty, so a caller can test it as well as the result.
    EXPECT_FALSE(filled);
    EXPECT_TRUE(shapeTextOf(p.get(), 4, 2).isEmpty());
    // a title with text, a chart, a decorative one are passed over
    EXPECT_EQ(fillEmptyPlaceholder(slideAt(p.get(), 3).get(), {kPhTitle, kPhBody}, QStringLiteral("body"), filled.put()),
              S_OK);
    EXPECT_EQ(shapeIdOf(filled.get()), 5u);
    EXPECT_EQ(shapeTextOf(p.get(), 3, 5), QStringLiteral("body"));
    // Shape 4 was passed over and must still be empty.
    EXPECT_EQ(shapeTextOf(p.get(), 3, 4), QString());
    EXPECT_EQ(fillEmptyPlaceholder(slideAt(p.get(), 3).get(), {kPhObject}, QStringLiteral("x"), nullptr), E_FAIL);
    EXPECT_EQ(fillEmptyPlaceholder(nullptr, {kPhBody}, QStringLiteral("x"), nullptr), E_FAIL);

    KComPtr<IKShapes> shapes;
    slideAt(p.get(), 3)->getShapes(shapes.put());
    // The text and its lines are passed separately. Line feeds arrive in the shape as paragraph
    // breaks, and a leading tab sets the paragraph level while also staying in the text.
    EXPECT_TRUE(setBodyPlaceholderText(shapes.get(), QStringLiteral("one\n\ttwo"), {QStringLiteral("one"), QStringLiteral("\ttwo")}));
    const drawing::AbstractShape *body = drawingShapeOf(shapeAt(p.get(), 3, 3).get());
    EXPECT_EQ(body->text(), QStringLiteral("one\r\ttwo"));
    EXPECT_EQ(body->paragraph(1).level, 1);
    KComPtr<IKTextFrame> frame;
    shapeAt(p.get(), 3, 3)->getTextFrame(frame.put());
    // Starts at 0 so that the expected 2 can only come from the getter.
    int mode = 0;
    frame->getAutoSize(&mode);
    EXPECT_EQ(mode, 2);
    KComPtr<IKShapes> none;
    slideAt(p.get(), 2)->getShapes(none.put());
    // Without a body placeholder to write to, the function reports false.
    EXPECT_FALSE(setBodyPlaceholderText(none.get(), QStringLiteral("x"), {}));
}
