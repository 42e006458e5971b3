/*
 * Reads the host's selection and judges whether text work is possible on it. Some functions start
 * from selectionApp and reach either the internal shape collection or the automation selection;
 * others start from the active window, a given view or the view-state object, so two functions may
 * look at different sources. Ranges then pass through effectiveRange or shapeRange to rangeItem,
 * rangeKind and rangeTable, on which the yes-or-no tests are built. Results found in local smart
 * pointers are detached into the out parameter, which hands the reference to the caller. Items
 * count from 1.
 */
#include "support/selection/kyexselection.h"

#include "transport/shared/kyexhostqueries.h"
#include "support/selection/kyexshapetext.h"

#include "yexcore/abstractshape.h"

namespace kyexselection {

KComPtr<IKSelectionApp> selectionApp()
{
    IKApplication *app = hostCoreApplication();
    return app ? KComPtr<IKApplication>(app).query<IKSelectionApp>() : KComPtr<IKSelectionApp>();
}

KComPtr<IKSelection> currentSelection()
{
    KComPtr<IKSelectionApp> app = selectionApp();
    KComPtr<IKCurrentSelection> current;
    if (!app || FAILED(app->getCurrentSelection(current.put())) || !current)
        return {};
    // The host's current selection object is asked for its automation interface here;
    // selectionObject takes the same object but reads its shape collections instead.
    return current.query<IKSelection>();
}

KComPtr<IKSelection> activeWindowSelection()
{
    KComPtr<IKSelection> selection;
    // The result code is dropped on purpose of the signature: a failed query shows up as a null
    // selection, which callers must test.
    queryActiveWindow(hostCoreApplication(), selection.put());
    return selection;
}

KComPtr<IKShapeRangeEx> shapeRange(IKSelection *selection)
{
    KComPtr<IKShapeRangeEx> range;
    if (selection)
        selection->getShapeRange(range.put());
    return range;
}

// Inside a group the child range names the members picked, while the plain shape range is the
// fallback when there is no child range or reading it fails. With a null selection the result is
// null.
KComPtr<IKShapeRangeEx> effectiveRange(IKSelection *selection)
{
    if (!selection)
        return {};
    int child = KFALSE;
    if (SUCCEEDED(selection->getHasChildShapeRange(&child)) && child == KTRUE) {
        KComPtr<IKShapeRangeEx> range;
        if (SUCCEEDED(selection->getChildShapeRange(range.put())) && range)
            return range;
    }
    return shapeRange(selection);
}

// The index is 1-based, as in the host's collections. A null range or a failed read gives null, so
// callers can chain this onto effectiveRange without a test in between.
KComPtr<IKShape> rangeItem(IKShapeRangeEx *range, int index)
{
    KComPtr<IKShape> shape;
    if (range)
        range->getItem(VARIANT::fromI4(index), shape.put());
    return shape;
}

// Both a failed read and a real kind of 0 return 0; a caller that must tell them apart passes ok.
int rangeKind(IKShapeRangeEx *range, bool *ok)
{
    int kind = 0;
    const bool read = range && SUCCEEDED(range->getType(&kind));
    if (ok)
        *ok = read;
    return read ? kind : 0;
}

// Takes the property getter as a member pointer, so one helper serves getHasTable, getHasSmartArt
// and getHasTextFrame. A null shape, a failed call or a value other than KTRUE counts as no.
bool shapeHas(IKShape *shape, HRESULT (IKShape::*query)(int *))
{
    int has = KFALSE;
    return shape && SUCCEEDED((shape->*query)(&has)) && has == KTRUE;
}

KComPtr<IKTable> rangeTable(IKShapeRangeEx *range, int kind)
{
    KComPtr<IKTable> table;
    if (!range)
        return table;
    // A placeholder range has the table on its first item and not on the range, so it takes the
    // second path, with getHasTable asked before the table is fetched. Other kinds give null.
    if (kind == kShapeTable) {
        range->getTable(table.put());
    } else if (kind == kShapePlaceholder) {
        KComPtr<IKShape> item = rangeItem(range, 1);
        if (shapeHas(item.get(), &IKShape::getHasTable))
            item->getTable(table.put());
    }
    return table;
}

// The block is filled as two pairs, entries 0 and 1 for one direction and 2 and 3 for the other,
// which is the layout singleCellBlock subtracts.
bool readCellBlock(IKTable *table, int block[4])
{
    KComPtr<IKTableCellBlock> cells = KComPtr<IKTable>(table).query<IKTableCellBlock>();
    return table && cells && SUCCEEDED(cells->getSelectedCells(&block[0], &block[1], &block[2], &block[3]));
}

bool singleCellBlock(const int block[4])
{
    // The unsigned cast turns a negative difference into a huge number, so one comparison covers 0
    // to 1. {2, 3, 1, 1} has spans 1 and 0 and passes; {1, 3, 1, 1} has span 2 and fails; {3, 2,
    // 1, 1} wraps and fails.
    return unsigned(block[1] - block[0]) <= 1u && unsigned(block[3] - block[2]) <= 1u;
}

} // namespace kyexselection

using namespace kyexselection;

namespace {

KComPtr<IKSelectionViewState> viewStateObject()
{
    KComPtr<IKSelectionApp> app = selectionApp();
    KComPtr<IKSelectionViewState> state;
    if (app)
        app->getViewStateObject(state.put());
    return state;
}

// The view-state value; -1 when the application or the state object is missing.
int viewState()
{
    KComPtr<IKSelectionViewState> state = viewStateObject();
    int value = -1;
    if (!state || FAILED(state->getViewState(&value)))
        return -1;
    return value;
}

// Table test of the current selection's own range: 1 single cell, 0 a
// larger block, -1 no table (or no readable block).
int currentTableBlock()
{
    // This uses the plain shape range, not the child range, so the table test concerns the
    // top-level selection.
    KComPtr<IKShapeRangeEx> range = shapeRange(currentSelection().get());
    bool ok = false;
    const int kind = rangeKind(range.get(), &ok);
    KComPtr<IKTable> table = ok ? rangeTable(range.get(), kind) : KComPtr<IKTable>();
    int block[4] = {0, 0, 0, 0};
    if (!table || !readCellBlock(table.get(), block))
        return -1;
    return singleCellBlock(block) ? 1 : 0;
}

// Item 1 of a range that holds any shape; E_FAIL otherwise.
HRESULT firstItemOf(IKShapeRangeEx *range, IKShape **out)
{
    int count = 0;
    // An empty range is refused before item 1 is requested. The caller must pass a valid out
    // pointer, which is written on success alone.
    if (!range || FAILED(range->getCount(&count)) || count == 0)
        return E_FAIL;
    KComPtr<IKShape> item = rangeItem(range, 1);
    if (!item)
        return E_FAIL;
    *out = item.detach();
    return S_OK;
}

bool oneOf(int value, std::initializer_list<int> list)
{
    for (int v : list) {
        if (v == value)
            return true;
    }
    return false;
}

} // namespace

void selectionObject(IKSelectedShapes **out)
{
    if (!out)
        return;
    *out = nullptr;
    KComPtr<IKSelectionApp> app = selectionApp();
    KComPtr<IKCurrentSelection> current;
    int flag = 0;
    if (!app || FAILED(app->getCurrentSelection(current.put())) || !current || FAILED(current->getSelectionFlag(&flag)))
        return;
    // Flag 1 selects the collection of edited shapes; with any other flag the selected shapes are
    // returned. The host writes straight into out, so it stays null when the host gives no
    // collection.
    if (flag == 1)
        current->getEditedShapes(out);
    else
        current->getSelectedShapes(out);
}

void selectedSingleShape(IKInternalShape **out)
{
    if (!out)
        return;
    *out = nullptr;
    KComPtr<IKSelectedShapes> shapes;
    selectionObject(shapes.put());
    int count = 0;
    // A count of 0 and a count of 2 or more are treated alike: out stays null.
    if (!shapes || FAILED(shapes->getCount(&count)) || count != 1)
        return;
    KComPtr<IKInternalShape> shape;
    if (SUCCEEDED(shapes->getItem(1, shape.put())) && shape)
        *out = shape.detach();
}

// Narrows selectedSingleShape by internal kind. If the info interface is missing or the kind
// cannot be read, the shape is released by its smart pointer and out stays null.
void selectedShapeInterface(IKInternalShape **out)
{
    if (!out)
        return;
    KComPtr<IKInternalShape> shape;
    selectedSingleShape(shape.put());
    *out = nullptr;
    if (!shape)
        return;
    KComPtr<IKInternalShapeInfo> info = shape.query<IKInternalShapeInfo>();
    int kind = 0;
    if (info && SUCCEEDED(info->getInternalKind(&kind)) && kind == 1)
        *out = shape.detach();
}

// A raw pointer is returned after both interfaces are released, so the caller owns no reference
// and must not use it beyond the shape's life.
drawing::AbstractShape *selectedDrawingShape()
{
    KComPtr<IKInternalShape> shape;
    selectedShapeInterface(shape.put());
    KComPtr<IKDrawingShape> drawing;
    if (!shape || FAILED(shape->queryDrawingShape(mra_iidof<IKDrawingShape>(), drawing.putVoid())) || !drawing)
        return nullptr;
    // The drawing object lives as long as its shape.
    return drawing->drawingShape();
}

HRESULT activeSelectionShapeRange(IKShapeRangeEx **out)
{
    if (!out)
        return E_FAIL;
    *out = nullptr;
    KComPtr<IKSelection> selection = currentSelection();
    KComPtr<IKShapeRangeEx> range = effectiveRange(selection.get());
    if (!range)
        return E_FAIL;
    *out = range.detach();
    return S_OK;
}

// Goes through activeSelectionShapeRange, so inside a group it gives the first selected member
// where the host offers a child range.
HRESULT firstSelectedItem(IKShape **out)
{
    if (!out)
        return E_FAIL;
    *out = nullptr;
    KComPtr<IKShapeRangeEx> range;
    if (FAILED(activeSelectionShapeRange(range.put())))
        return E_FAIL;
    return firstItemOf(range.get(), out);
}

HRESULT firstSelectedShapeOfView(IUnknown *view, IKShape **out)
{
    if (!out)
        return E_FAIL;
    *out = nullptr;
    KComPtr<IKSelection> selection;
    if (!view || FAILED(queryDocumentObject(view, selection.put())) || !selection)
        return E_FAIL;
    // The plain range is used here, so for a selection inside a group this can give a different
    // shape from firstSelectedItem.
    return firstItemOf(shapeRange(selection.get()).get(), out);
}

HRESULT firstSelectedSlide(IKSlide **out)
{
    if (!out)
        return E_FAIL;
    *out = nullptr;
    KComPtr<IKSelection> selection;
    // Failure codes of the host are passed through from this point on; E_FAIL is kept for a
    // success that yields no object or an empty slide range.
    HRESULT hr = queryActiveWindow(hostCoreApplication(), selection.put());
    if (FAILED(hr))
        return hr;
    if (!selection)
        return E_FAIL;
    KComPtr<IKSlideRange> slides;
    hr = selection->getSelectedSlides(slides.put());
    if (FAILED(hr) || !slides)
        return FAILED(hr) ? hr : E_FAIL;
    int count = 0;
    hr = slides->getCount(&count);
    if (FAILED(hr))
        return hr;
    if (count < 1)
        return E_FAIL;
    hr = slides->getItem(VARIANT::fromI4(1), out);
    // A success code with a null slide would mislead callers that test the code alone, so it is
    // turned into E_FAIL.
    return SUCCEEDED(hr) && !*out ? E_FAIL : hr;
}

int activeSelectionTextRange(IKTextRange **out)
{
    if (!out)
        return 1;
    *out = nullptr;
    KComPtr<IKSelection> selection = activeWindowSelection();
    // The code is reversed against a boolean: 0 means found. Callers must not test the result as
    // true for success.
    if (!selection || FAILED(selection->getSelectedTextRange(out)) || !*out)
        return 1;
    return 0;
}

HRESULT selectedShapeRange(IKShapeRangeEx **out)
{
    if (!out)
        return E_FAIL;
    *out = nullptr;
    KComPtr<IKSelection> selection = currentSelection();
    KComPtr<IKSelectionViewState> view = selection.query<IKSelectionViewState>();
    if (!selection || !view)
        return E_FAIL;
    int state = 0;
    const HRESULT hr = view->getViewState(&state);
    // State 2 returns the view's success code while out stays null, so a caller must test the
    // pointer as well as the result. With S_OK and state 2, for example, it gets S_OK and no
    // range.
    if (FAILED(hr) || state == 2)
        return hr;
    KComPtr<IKShapeRangeEx> range = effectiveRange(selection.get());
    if (!range)
        return E_FAIL;
    *out = range.detach();
    return S_OK;
}

HRESULT selectionTextRange(IKTextRange **out)
{
    if (!out)
        return E_FAIL;
    *out = nullptr;
    // The selection comes from the view-state object here, not from currentSelection.
    KComPtr<IKSelectionViewState> state = viewStateObject();
    KComPtr<IKSelection> selection;
    if (!state || FAILED(state->getSelection(selection.put())) || !selection)
        return E_FAIL;
    KComPtr<IKShapeRangeEx> range = shapeRange(selection.get());
    int count = 0;
    if (!range || FAILED(range->getCount(&count)) || count < 1)
        return E_FAIL;
    auto textRangeOf = [](IKShape *shape) {
        KComPtr<IKTextFrame> frame;
        KComPtr<IKTextRange> text;
        if (shape && SUCCEEDED(shape->getTextFrame(frame.put())) && frame)
            frame->getTextRange(text.put());
        return text;
    };
    // Items are tried in order and one that cannot be read is skipped, not treated as an error.
    // For a picture without text followed by a text box, the loop passes over the first and
    // returns the second's range.
    for (int i = 1; i <= count; ++i) {
        KComPtr<IKShape> item = rangeItem(range.get(), i);
        int kind = 0;
        if (!item || FAILED(item->getType(&kind)))
            continue;
        if (kind != kShapeGroup) {
            if (KComPtr<IKTextRange> text = textRangeOf(item.get())) {
                *out = text.detach();
                return S_OK;
            }
            continue;
        }
        // The members come from the selection's child range and not from the group item itself. A
        // group without a readable child range is passed over, and the search goes on with the
        // next item.
        KComPtr<IKShapeRangeEx> child;
        int childCount = 0;
        if (FAILED(selection->getChildShapeRange(child.put())) || !child || FAILED(child->getCount(&childCount)))
            continue;
        for (int j = 1; j <= childCount; ++j) {
            KComPtr<IKShape> member = rangeItem(child.get(), j);
            if (KComPtr<IKTextRange> text = textRangeOf(member.get())) {
                *out = text.detach();
                return S_OK;
            }
        }
    }
    // Reached when no item gave a text range; out is still null.
    return E_FAIL;
}

bool appStateIs2()
{
    return viewState() == 2;
}

bool appStateBelow2()
{
    const int state = viewState();
    // The two states are named one by one because viewState gives -1 on failure, which a plain
    // "less than 2" would accept.
    return state == 0 || state == 1;
}

bool isMultiCellTableSelection()
{
    // Without a readable table block the value is -1, so both this test and
    // isSingleCellTableSelection are false; one is not the negation of the other.
    return currentTableBlock() == 0;
}

bool isSingleCellTableSelection()
{
    return currentTableBlock() == 1;
}

bool isSmartArtSelection()
{
    KComPtr<IKShapeRangeEx> range = shapeRange(currentSelection().get());
    bool ok = false;
    const int kind = rangeKind(range.get(), &ok);
    KComPtr<IKShape> item = ok ? rangeItem(range.get(), 1) : KComPtr<IKShape>();
    // A first item is required even when the range's kind already says SmartArt, so an empty range
    // never passes.
    if (!item)
        return false;
    if (kind == kShapeSmartArt)
        return true;
    // A SmartArt graphic can sit in a placeholder; the range then reports the placeholder kind and
    // the item must be asked.
    return kind == kShapePlaceholder && shapeHas(item.get(), &IKShape::getHasSmartArt);
}

bool isSelectionTextAvailable()
{
    KComPtr<IKSelection> selection = currentSelection();
    KComPtr<IKTextRange> range;
    // Asks getTextRange, while selectionTextKind and selectionTextFormatState ask
    // getSelectedTextRange; the answers need not agree.
    return selection && SUCCEEDED(selection->getTextRange(range.put())) && range;
}

int selectionTextKind()
{
    KComPtr<IKSelection> selection = currentSelection();
    if (!selection)
        return 0;
    KComPtr<IKTextRange> characters;
    // Characters are tested before shapes because the shape holding the edited text may also have
    // a text frame; the other order would report 2 for it.
    if (SUCCEEDED(selection->getSelectedTextRange(characters.put())) && characters)
        return 1;
    KComPtr<IKShape> first = rangeItem(effectiveRange(selection.get()).get(), 1);
    return first && shapeHas(first.get(), &IKShape::getHasTextFrame) ? 2 : 0;
}

int selectionTextFormatState()
{
    KComPtr<IKSelection> selection = currentSelection();
    KComPtr<IKTextRange> characters;
    if (!selection || FAILED(selection->getSelectedTextRange(characters.put())) || !characters)
        return 0;
    // The layout tests run once characters are known to be selected, so a table picked without a
    // selected text range gives 0. The table test comes first and decides when both would match.
    if (isMultiCellTableSelection())
        return 1;
    return isSmartArtSelection() ? 2 : 0;
}

void selectionRangeInfo(IUnknown *view, KSelectionRangeInfo &out)
{
    // The reset comes before any exit, so a reused struct cannot keep the shape or offsets of an
    // earlier call.
    out = KSelectionRangeInfo();
    KComPtr<IKSelection> selection;
    if (!view || FAILED(queryDocumentObject(view, selection.put())) || !selection)
        return;
    out.shape = rangeItem(effectiveRange(selection.get()).get(), 1);
    KComPtr<IKTextRange> characters;
    // Leaving here keeps the shape already stored, with start and length at 0: a selected shape
    // without selected characters is a valid result.
    if (FAILED(selection->getSelectedTextRange(characters.put())) || !characters)
        return;
    KComPtr<IKTextRangeEx> edit;
    if (SUCCEEDED(characters->QueryInterface(mra_iidof<IKTextRangeEx>(), edit.putVoid())) && edit)
        edit->getStart(&out.start);
    characters->getLength(&out.length);
}

// A chain of refusals from the general to the particular: view state, exactly one shape, an
// accepted kind, the checks of that kind, and last the drawing shape's own flags. A host call that
// fails in the chain mostly means no, since the selection's nature is then unknown.
bool canUseSelectionForText()
{
    const int state = viewState();
    if (state != 1 && state != 2)
        return false;
    KComPtr<IKShapeRangeEx> range = effectiveRange(currentSelection().get());
    int count = 0;
    if (!range || FAILED(range->getCount(&count)) || count != 1)
        return false;
    bool ok = false;
    const int kind = rangeKind(range.get(), &ok);
    // Groups and pictures are missing from this list and stop here; the kinds that pass still face
    // the checks below.
    if (!ok || !oneOf(kind, {kShapeAuto, kShapeFreeform, kShapePlaceholder, kShapeTextBox, kShapeTable, kShapeSmartArt}))
        return false;
    int block[4] = {0, 0, 0, 0};
    if (kind == kShapeSmartArt && FAILED(shapeRangeTextStatus()))
        return false;
    if (kind == kShapeTable) {
        KComPtr<IKTable> table = rangeTable(range.get(), kind);
        // A table counts when its selected block has spans of 0 or 1; a larger or unreadable block
        // is refused.
        if (!table || !readCellBlock(table.get(), block) || !singleCellBlock(block))
            return false;
    }
    KComPtr<IKShape> item = rangeItem(range.get(), 1);
    if (!item)
        return false;
    // A placeholder reports its own kind whatever it holds, so the table and SmartArt checks are
    // repeated on the item, followed by checks on its content and type.
    if (kind == kShapePlaceholder) {
        KComPtr<IKPlaceholderFormat> format;
        if (FAILED(item->getPlaceholderFormat(format.put())) || !format)
            return false;
        if (shapeHas(item.get(), &IKShape::getHasTable)) {
            KComPtr<IKTable> table = rangeTable(range.get(), kind);
            if (!table || !readCellBlock(table.get(), block) || !singleCellBlock(block))
                return false;
        }
        if (shapeHas(item.get(), &IKShape::getHasSmartArt) && FAILED(shapeRangeTextStatus()))
            return false;
        int contained = 0;
        if (FAILED(format->getContainedType(&contained)) || contained == 7)
            return false; // an embedded object
        int content = 0;
        if (FAILED(range->getContentType(&content)) || content == kShapePicture)
            return false;
        int type = 0;
        // The type must be one of the listed values: 9 passes, while 8 or an unreadable type is
        // refused.
        if (FAILED(format->getType(&type)) || !oneOf(type, {1, 2, 3, 4, 5, 6, 7, 9, 12, 17}))
            return false;
    }
    const drawing::AbstractShape *d = drawingShapeOf(item.get());
    // Without a drawing object the two flags cannot be read, and the answer is no.
    return d && !d->isDecorativePlaceholderExt() && !d->refusesTextFeatures();
}

// Starts with the same state and count tests as canUseSelectionForText but has no list of kinds:
// the drawing shape's text flag decides.
bool isTextSelectionSupported()
{
    const int state = viewState();
    if (state != 1 && state != 2)
        return false;
    KComPtr<IKShapeRangeEx> range = effectiveRange(currentSelection().get());
    int count = 0;
    if (!range || FAILED(range->getCount(&count)) || count != 1)
        return false;
    bool ok = false;
    const int kind = rangeKind(range.get(), &ok);
    if (!ok)
        return false;
    // For SmartArt, direct or in a placeholder, the flag is read from item 1 of the range that
    // fmt_helper::GetShapeRange gives, not from the range examined above.
    if (kind == kShapeSmartArt)
        return firstRangeShapeTextFlag();
    KComPtr<IKShape> item = rangeItem(range.get(), 1);
    if (!item)
        return false;
    if (kind == kShapePlaceholder && shapeHas(item.get(), &IKShape::getHasSmartArt))
        return firstRangeShapeTextFlag();
    const drawing::AbstractShape *d = drawingShapeOf(item.get());
    return d && d->hasTextFlag();
}

// Probes for a text range and releases it at once; any success code is reduced to S_OK.
HRESULT shapeRangeTextStatus()
{
    KComPtr<IKTextRange> text;
    const HRESULT hr = shapeRangeTextRange(text.put());
    return FAILED(hr) ? hr : S_OK;
}

// Needs a non-null out pointer. It walks range, frame and text range, and at each step a host
// failure is returned as it is, while a success without an object becomes E_FAIL.
HRESULT shapeRangeTextRange(IKTextRange **out)
{
    *out = nullptr;
    KComPtr<IKShapeRangeEx> range;
    HRESULT hr = fmt_helper::GetShapeRange(range.put());
    if (FAILED(hr) || !range)
        return FAILED(hr) ? hr : E_FAIL;
    KComPtr<IKTextFrame> frame;
    hr = range->getTextFrame(frame.put());
    if (FAILED(hr) || !frame)
        return FAILED(hr) ? hr : E_FAIL;
    hr = frame->getTextRange(out);
    return SUCCEEDED(hr) && !*out ? E_FAIL : hr;
}

bool firstRangeShapeTextFlag()
{
    KComPtr<IKShapeRangeEx> range;
    if (FAILED(fmt_helper::GetShapeRange(range.put())) || !range)
        return false;
    KComPtr<IKShape> item = rangeItem(range.get(), 1);
    // The null test on the item spares the drawing lookup; a missing drawing shape gives false.
    const drawing::AbstractShape *d = item ? drawingShapeOf(item.get()) : nullptr;
    return d && d->hasTextFlag();
}
