/*
 * Checks what the selection helpers report for shapes, text, table cells and SmartArt nodes. Most
 * cases are table driven: a row holds a Select callback, the loop applies it to one open fixture,
 * and the helpers then read the host's active selection by themselves. Selections therefore
 * replace each other, and every expectation depends on the latest selection or host setting. The
 * helpers report in different ways, through HRESULT, plain 0 or 1, bool or text appended to an
 * argument, and the expectations pin down which one applies. Forced failures and a host without a
 * window cover the error paths.
 */
#include "docfixtures/selectionfixture.h"

#include "transport/shared/kyexhostqueries.h"
#include "support/selection/kyexselection.h"
#include "support/selection/kyexselectiontext.h"

#include <functional>

namespace {

using Select = std::function<bool(IKPresentation *)>;

// The callback runs later, inside the loop, so it keeps its own copy of the ids. The presentation
// is passed in at that point because the tables are built before it is opened.
Select shapes(QVector<uint32_t> ids)
{
    return [ids](IKPresentation *p) { return KYexSelectionControl::selectShapes(p, ids); };
}

// A length of zero places a caret, while a positive length selects characters starting at offset
// at.
Select caret(uint32_t id, int at = 0, int length = 0)
{
    return [=](IKPresentation *p) { return KYexSelectionControl::selectText(p, id, at, length); };
}

// Rows and columns count from 1 and the upper bounds are exclusive: rows 1 to 4 with columns 1 to
// 2 cover three cells. Equal bounds put a caret in that one cell.
Select cells(uint32_t id, int r1, int r2, int c1, int c2)
{
    return [=](IKPresentation *p) { return KYexSelectionControl::selectTableCells(p, id, r1, r2, c1, c2); };
}

} // namespace

TEST(Selection, FormatStateOfTheSelectedText)
{
    const struct
    {
        const char *name;
        Select select;
        // Of these selections, a block of cells gives 1, a SmartArt node gives 2 and the rest give
        // 0, including a caret in a single cell.
        int state;
    } cases[] = {
        {"characters of a text box", caret(2, 3), 0},
        {"shapes without characters", shapes({3}), 0},
        {"a caret in one table cell", cells(8, 1, 1, 1, 1), 0},
        {"a block of table cells", cells(8, 1, 4, 1, 2), 1},
        {"a SmartArt node", [](IKPresentation *p) { return KYexSelectionControl::selectSmartArtNode(p, 9, 1, 0, 0); }, 2},
        {"nothing", [](IKPresentation *p) { KYexSelectionControl::clearSelection(p); return true; }, 0},
    };
    KComPtr<IKPresentation> p = openSelectionFixture();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A selection that could not be made stops the case, since the state would otherwise be
        // that of the row before.
        ASSERT_TRUE(c.select(p.get()));
        EXPECT_EQ(selectionTextFormatState(), c.state);
    }
}

TEST(Selection, AvailabilityMatrix)
{
    struct Case
    {
        const char *name;
        Select select;
        // Wherever canUse is true, supported is true too, but not the reverse. A table or a
        // SmartArt selected as a whole is supported, yet offers no text that can be used directly.
        bool canUse;
        bool supported;
        // A caret and a block of one cell both count as a single cell. A table selected without
        // any cell sets neither this flag nor multiCell.
        bool singleCell;
        bool multiCell;
        // Set for a node as well as for the whole SmartArt, so it does not tell whether text can
        // be used.
        bool smartArt;
    };
    const Case cases[] = {
        {"two shapes", shapes({3, 4}), false, false, false, false, false},
        {"text box", shapes({3}), true, true, false, false, false},
        {"text box in a group", shapes({6}), true, true, false, false, false},
        {"table caret", cells(8, 1, 1, 1, 1), true, true, true, false, false},
        {"table cell block of one cell", cells(8, 2, 3, 1, 2), true, true, true, false, false},
        {"table block of three rows", cells(8, 1, 4, 1, 2), false, true, false, true, false},
        {"table without a cell", shapes({8}), false, true, false, false, false},
        {"placeholder holding a table, caret", cells(14, 1, 1, 2, 2), true, true, true, false, false},
        {"SmartArt node", [](IKPresentation *p) { return KYexSelectionControl::selectSmartArtNode(p, 9, 1, 0, 0); },
         true, true, false, false, true},
        {"SmartArt as a whole", shapes({9}), false, true, false, false, true},
        {"picture placeholder", shapes({10}), false, true, false, false, false},
        {"placeholder holding a picture", shapes({11}), false, true, false, false, false},
        {"title placeholder with text", caret(2, 3), true, true, false, false, false},
        {"decorative placeholder", shapes({12}), false, true, false, false, false},
        {"shape refusing text features", shapes({16}), false, true, false, false, false},
        {"placeholder with an embedded object", shapes({18}), false, true, false, false, false},
        {"picture", shapes({17}), false, false, false, false, false},
        {"nothing", [](IKPresentation *p) { KYexSelectionControl::clearSelection(p); return true; }, false, false,
         false, false, false},
    };
    KComPtr<IKPresentation> p = openSelectionFixture();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.select(p.get()));
        EXPECT_EQ(canUseSelectionForText(), c.canUse);
        EXPECT_EQ(isTextSelectionSupported(), c.supported);
        EXPECT_EQ(isSingleCellTableSelection(), c.singleCell);
        EXPECT_EQ(isMultiCellTableSelection(), c.multiCell);
        EXPECT_EQ(isSmartArtSelection(), c.smartArt);
    }
    // the application's view state decides before anything else
    ASSERT_TRUE(KYexSelectionControl::selectShapes(p.get(), {3}));
    // Shape 3 passed both checks in the table, so the view state alone turns them false here.
    KYexSelectionControl::setViewState(p.get(), 0);
    EXPECT_FALSE(canUseSelectionForText());
    EXPECT_FALSE(isTextSelectionSupported());
    // If the view state stayed at 0, the next check would be false whatever the failing call did.
    KYexSelectionControl::setViewState(p.get(), -1);
    // a failing host call answers false
    KYexHostControl::failCall(QStringLiteral("IKShapeRangeEx::getType"), E_FAIL, 1);
    EXPECT_FALSE(canUseSelectionForText());
}

TEST(Selection, RangesItemsAndStates)
{
    KComPtr<IKPresentation> p = openSelectionFixture();
    ASSERT_TRUE(KYexSelectionControl::selectShapes(p.get(), {3, 4}));
    KComPtr<IKShape> first;
    ASSERT_EQ(firstSelectedItem(first.put()), S_OK);
    EXPECT_EQ(shapeIdOf(first.get()), 3u);
    EXPECT_TRUE(appStateBelow2());
    EXPECT_FALSE(appStateIs2());
    KComPtr<IKInternalShape> only;
    selectedShapeInterface(only.put());
    // The function has no result code, so the empty pointer is the only sign that there is no
    // single shape.
    EXPECT_FALSE(only); // two shapes

    // a member of a group: the child range, the group as the view's item 1
    ASSERT_TRUE(KYexSelectionControl::selectShapes(p.get(), {6}));
    KComPtr<IKShapeRangeEx> range;
    ASSERT_EQ(activeSelectionShapeRange(range.put()), S_OK);
    // The two lookups differ for a grouped shape: the active range yields the member 6, the view
    // yields its group 5. Code that needs the clicked member must use the range.
    EXPECT_EQ(shapeIdOf(kyexselection::rangeItem(range.get(), 1).get()), 6u);
    KComPtr<IKShape> ofView;
    ASSERT_EQ(firstSelectedShapeOfView(activeHostView().get(), ofView.put()), S_OK);
    EXPECT_EQ(shapeIdOf(ofView.get()), 5u);
    EXPECT_EQ(firstSelectedShapeOfView(nullptr, ofView.put()), E_FAIL);
    KComPtr<IKTextRange> text;
    ASSERT_EQ(selectionTextRange(text.put()), S_OK);
    BSTR value;
    text->getText(&value);
    EXPECT_EQ(value, QStringLiteral("inside"));
    selectedShapeInterface(only.put());
    ASSERT_TRUE(only);
    ASSERT_TRUE(selectedDrawingShape());
    EXPECT_EQ(selectedDrawingShape()->id(), 6u);

    // a table is no ordinary drawing shape
    ASSERT_TRUE(KYexSelectionControl::selectShapes(p.get(), {8}));
    // Shape 8 is selected, so a null pointer here means the wrong kind of shape, not an absent
    // selection.
    EXPECT_EQ(selectedDrawingShape(), nullptr);

    // editing text: state 2, no range from selectedShapeRange
    ASSERT_TRUE(KYexSelectionControl::selectText(p.get(), 3, 6, 5));
    EXPECT_TRUE(appStateIs2());
    KComPtr<IKShapeRangeEx> none;
    // Success is reported with an empty pointer while text is being edited. Callers must test the
    // pointer as well as the result.
    EXPECT_EQ(selectedShapeRange(none.put()), S_OK);
    EXPECT_FALSE(none);
    KComPtr<IKTextRange> chars;
    // 0 means that characters or a caret supplied a range, 1 that there was none. As 1 is not
    // negative, FAILED would not notice it.
    EXPECT_EQ(activeSelectionTextRange(chars.put()), 0);
    ASSERT_TRUE(KYexSelectionControl::selectShapes(p.get(), {3}));
    EXPECT_EQ(selectedShapeRange(none.put()), S_OK);
    // The same variable is filled once the shape itself is selected, so the empty result above
    // came from the editing state.
    EXPECT_TRUE(none);
    EXPECT_EQ(activeSelectionTextRange(chars.put()), 1);

    KComPtr<IKSlide> slide;
    ASSERT_EQ(firstSelectedSlide(slide.put()), S_OK);
    uint32_t slideId = 0;
    slide->getSlideId(&slideId);
    EXPECT_EQ(slideId, 256u);

    // another slide: the selection stays behind
    KYexHostControl::setCurrentSlide(p.get(), 2);
    // The selection was made on the first slide. With slide 2 current, the lookup fails instead of
    // returning a shape that is out of view.
    EXPECT_EQ(firstSelectedItem(first.put()), E_FAIL);
    EXPECT_FALSE(canUseSelectionForText());
}

TEST(Selection, NoWindowOpen)
{
    // No fixture is opened after the reset, so the helpers must cope with having no window, view
    // or selection.
    KYexHostControl::reset();
    KComPtr<IKShapeRangeEx> range;
    KComPtr<IKShape> shape;
    KComPtr<IKSlide> slide;
    KComPtr<IKTextRange> text;
    KComPtr<IKSelectedShapes> collection;
    selectionObject(collection.put());
    EXPECT_FALSE(collection);
    EXPECT_EQ(selectedDrawingShape(), nullptr);
    EXPECT_EQ(activeSelectionShapeRange(range.put()), E_FAIL);
    EXPECT_EQ(firstSelectedItem(shape.put()), E_FAIL);
    EXPECT_EQ(firstSelectedSlide(slide.put()), E_FAIL);
    // This helper answers 1 here, just as it does for a selected shape, where its neighbours
    // return E_FAIL.
    EXPECT_EQ(activeSelectionTextRange(text.put()), 1);
    EXPECT_EQ(selectedShapeRange(range.put()), E_FAIL);
    EXPECT_EQ(selectionTextRange(text.put()), E_FAIL);
    // The predicates have no error channel, so a host without a window has to read as false in
    // each of them.
    EXPECT_FALSE(appStateIs2() || appStateBelow2() || canUseSelectionForText() || isTextSelectionSupported()
                 || isSmartArtSelection() || isSingleCellTableSelection() || isMultiCellTableSelection()
                 || firstRangeShapeTextFlag());
    EXPECT_TRUE(FAILED(shapeRangeTextStatus()));
    // The seeded text shows that neither function clears or extends its output when there is
    // nothing to read.
    QString out = QStringLiteral("kept");
    EXPECT_TRUE(FAILED(selectedContentText(out)));
    selectionTextWithoutPreset(out);
    EXPECT_EQ(out, QStringLiteral("kept"));
    EXPECT_TRUE(activeSelectionText().isEmpty());
    EXPECT_TRUE(selectionRangeText().isEmpty());
}

TEST(SelectionText, SelectedCharactersFramesAndCells)
{
    KComPtr<IKPresentation> p = openSelectionFixture();
    ASSERT_TRUE(KYexSelectionControl::selectText(p.get(), 3, 6, 5));
    // Offset 6 and length 5 cut "brave" out of "Hello brave world".
    EXPECT_EQ(activeSelectionText(), QStringLiteral("brave"));
    EXPECT_EQ(windowSelectionText(activeHostView().get()), QStringLiteral("brave"));
    EXPECT_TRUE(windowSelectionText(nullptr).isEmpty());
    // The leading mark shows that the text is appended. Although five characters are selected, the
    // content is that of the entire shape, so this function does not replace activeSelectionText.
    QString whole = QStringLiteral(">");
    ASSERT_EQ(selectedContentText(whole), S_OK);
    EXPECT_EQ(whole, QStringLiteral(">Hello brave world"));

    struct Case
    {
        const char *name;
        Select select;
        const char *content; // selectedContentText
        const char *plain;   // selectionPlainText
    };
    const Case cases[] = {
        {"caret in a group member", caret(6, 2), "inside", "inside"},
        {"caret in a table cell", cells(8, 2, 2, 2, 2), "d", "d"},
        {"SmartArt node", [](IKPresentation *p) { return KYexSelectionControl::selectSmartArtNode(p, 9, 2, 0, 1); },
         "y", "y"},
        {"text box as a whole", shapes({3}), "Hello brave world", "Hello brave world"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.select(p.get()));
        // Both strings are new in each round because selectedContentText appends, and reused ones
        // would collect the texts of earlier rows.
        QString content;
        EXPECT_EQ(selectedContentText(content), S_OK);
        EXPECT_EQ(content, QString::fromUtf8(c.content));
        QString plain;
        EXPECT_EQ(selectionPlainText(activeHostView().get(), plain), S_OK);
        EXPECT_EQ(plain, QString::fromUtf8(c.plain));
    }
    // The caret stands in row 3, column 1. selectedShapesText returns that cell's text and not the
    // text of the table.
    ASSERT_TRUE(KYexSelectionControl::selectTableCells(p.get(), 8, 3, 3, 1, 1));
    QString cellText;
    ASSERT_EQ(selectedShapesText(cellText), S_OK);
    EXPECT_EQ(cellText, QStringLiteral("e"));
    QString plain;
    EXPECT_EQ(selectionPlainText(nullptr, plain), E_FAIL);
    // a table selected without a caret has no cell to read
    ASSERT_TRUE(KYexSelectionControl::selectShapes(p.get(), {8}));
    EXPECT_EQ(selectionPlainText(activeHostView().get(), plain), E_FAIL);
    // The string was empty before the two failing calls, and they must not have written to it.
    EXPECT_TRUE(plain.isEmpty());
}

TEST(SelectionText, RangeTextOfSelectedShapes)
{
    KComPtr<IKPresentation> p = openSelectionFixture();
    ASSERT_TRUE(KYexSelectionControl::selectShapes(p.get(), {2, 3, 4}));
    // The texts are joined in order without a separator. Shape 4 is selected as well but adds
    // nothing.
    EXPECT_EQ(selectionRangeText(), QStringLiteral("Title textHello brave world"));
    // a selected group gives its first member's text only
    ASSERT_TRUE(KYexSelectionControl::selectShapes(p.get(), {5}));
    EXPECT_EQ(selectionRangeText(), QStringLiteral("inside"));
    // a failing kind query gives an empty share
    ASSERT_TRUE(KYexSelectionControl::selectShapes(p.get(), {2, 3}));
    // Only one call is made to fail, so shape 2 drops out and shape 3 still delivers its text. A
    // failure does not end the loop over the shapes.
    KYexHostControl::failCall(QStringLiteral("IKShape::getType"), E_FAIL, 1);
    EXPECT_EQ(selectionRangeText(), QStringLiteral("Hello brave world"));
}

TEST(SelectionText, PresetPromptNeverCountsAsText)
{
    KComPtr<IKPresentation> p = openSelectionFixture();
    // a caret in a placeholder that only shows its prompt: no text on either path
    ASSERT_TRUE(KYexSelectionControl::selectText(p.get(), 13, 0, 0));
    EXPECT_TRUE(activeSelectionText().isEmpty());
    QString content;
    selectedContentText(content);
    // This function does return the prompt, so callers that must not treat it as user text need
    // one of the two filtered ones.
    EXPECT_EQ(content, QStringLiteral("Click to add title"));
    QString out;
    selectionTextWithoutPreset(out);
    EXPECT_TRUE(out.isEmpty());
    // the prompt selected as characters
    ASSERT_TRUE(KYexSelectionControl::selectText(p.get(), 13, 0, 18));
    selectionTextWithoutPreset(out);
    EXPECT_TRUE(out.isEmpty());

    struct Case
    {
        const char *text;
        bool preset;
    };
    // White space is levelled before comparing: outer blanks are ignored, and line breaks or
    // repeated blanks count as one space. Extra words make it real text, and an empty or blank
    // string is not a prompt.
    const Case cases[] = {
        {"Click to add title", true},
        {"  Click to\n add   title\n", true},
        {"Click to add title now", false},
        {"", false},
        {"   ", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(isPresetPlaceholderText(QString::fromUtf8(c.text)), c.preset) << c.text;

    // a title with its own text keeps it
    ASSERT_TRUE(KYexSelectionControl::selectText(p.get(), 2, 0, 0));
    // The start value shows that real text is appended to what the caller already has.
    out = QStringLiteral("> ");
    selectionTextWithoutPreset(out);
    EXPECT_EQ(out, QStringLiteral("> Title text"));
    QString tag;
    // The title carries the tag although it has text of its own. The tag alone does not mean that
    // the prompt is showing; the text has to be compared with it.
    EXPECT_TRUE(readSelectedShapeUnitTag(QStringLiteral("MRA_WM_UNIT_PRESET_TEXT"), tag));
    EXPECT_EQ(tag, QStringLiteral("Click to add title"));
    // a shape without tags, a shape without text
    ASSERT_TRUE(KYexSelectionControl::selectShapes(p.get(), {15}));
    EXPECT_FALSE(readSelectedShapeUnitTag(QStringLiteral("MRA_WM_UNIT_PRESET_TEXT"), tag));
    ASSERT_TRUE(KYexSelectionControl::selectShapes(p.get(), {8}));
    EXPECT_FALSE(readSelectedShapeUnitTag(QStringLiteral("MRA_WM_UNIT_PRESET_TEXT"), tag));
}

TEST(SelectionText, ActiveWindowLookups)
{
    KComPtr<IKPresentation> p = openSelectionFixture();
    ASSERT_TRUE(KYexSelectionControl::selectShapes(p.get(), {3}));
    KComPtr<IKSelection> selection;
    EXPECT_EQ(queryActiveWindow(hostCoreApplication(), selection.put()), S_OK);
    EXPECT_TRUE(selection);
    // Without an application or a document there is nothing to query, and both lookups return
    // E_FAIL.
    EXPECT_EQ(queryActiveWindow(nullptr, selection.put()), E_FAIL);
    EXPECT_EQ(queryDocumentObject(nullptr, selection.put()), E_FAIL);
    KComPtr<IUnknown> active;
    ASSERT_EQ(queryActiveWindowView(active.put()), S_OK);
    // The object comes back as IUnknown, and asking it for IKShape leads to the selected shape.
    EXPECT_EQ(shapeIdOf(active.query<IKShape>().get()), 3u);
}

TEST(Selection, TextKindAvailabilityAndRangeInfo)
{
    KComPtr<IKPresentation> p = openSelectionFixture();
    struct Case
    {
        const char *name;
        Select select;
        bool available;
        int kind;
        int start;
        int length;
    };
    // Kind 1 is text being edited, with or without characters, 2 is a shape taken as a whole, and
    // 0 is no text. Start and length follow the characters in the first two rows and are 0 in the
    // others.
    const Case cases[] = {
        {"characters", caret(3, 6, 5), true, 1, 6, 5},
        {"caret", caret(3, 2), true, 1, 2, 0},
        {"text box as a whole", shapes({3}), true, 2, 0, 0},
        {"picture", shapes({17}), false, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.select(p.get()));
        EXPECT_EQ(isSelectionTextAvailable(), c.available);
        EXPECT_EQ(selectionTextKind(), c.kind);
        KSelectionRangeInfo info;
        selectionRangeInfo(activeHostView().get(), info);
        // The shape is filled in for the picture too, so a set shape does not imply that text is
        // available.
        EXPECT_TRUE(info.shape);
        EXPECT_EQ(info.start, c.start);
        EXPECT_EQ(info.length, c.length);
    }
    KYexSelectionControl::clearSelection(p.get());
    EXPECT_EQ(selectionTextKind(), 0);
    KSelectionRangeInfo none;
    // The start value 9 makes it visible that a null view resets the structure instead of leaving
    // old numbers in it.
    none.start = 9;
    selectionRangeInfo(nullptr, none);
    EXPECT_FALSE(none.shape);
    EXPECT_EQ(none.start, 0);
}
