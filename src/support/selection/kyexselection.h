#pragma once
// What the user has selected in the open presentation and whether a text
// feature may work on it. Every function walks from the host application to
// the selection afresh, keeps no state and releases what it took; host
// objects handed out carry a reference for the caller. Nothing throws or
// reports to the user: missing objects give null, E_FAIL, 1 or false.
#include "yexcore/kyexselectionapi.h"

#include "mra/kcomptr.h"

namespace drawing {
class AbstractShape;
}

// The application's current selection object as a collection of selected
// shapes (the edited shape while text is edited); null when missing.
void selectionObject(IKSelectedShapes **out);
// The internal shape of the only selected shape, whatever its kind; null
// when none or several are selected.
void selectedSingleShape(IKInternalShape **out);
// The internal shape of the only selected shape when it is an ordinary
// drawing shape (internal kind 1); null otherwise.
void selectedShapeInterface(IKInternalShape **out);
// The drawing object behind selectedShapeInterface (lives with its shape).
drawing::AbstractShape *selectedDrawingShape();
// The shape range of the current selection (the child range inside a group).
HRESULT activeSelectionShapeRange(IKShapeRangeEx **out);
HRESULT firstSelectedItem(IKShape **out);
// Item 1 of the shape range of the selection of the view's window.
HRESULT firstSelectedShapeOfView(IUnknown *view, IKShape **out);
HRESULT firstSelectedSlide(IKSlide **out);
// The selected characters of the active window's selection: 0 when found, 1 otherwise.
int activeSelectionTextRange(IKTextRange **out);
// The shape range of the current selection, unless its view reports the
// state 2 (text edited): then nothing, and the view's own result.
HRESULT selectedShapeRange(IKShapeRangeEx **out);
// The first text range among the selected shapes (group members included).
HRESULT selectionTextRange(IKTextRange **out);
bool appStateIs2();
bool appStateBelow2();
bool isMultiCellTableSelection();
bool isSingleCellTableSelection();
bool isSmartArtSelection();
// The current selection offers a text object (a text range).
bool isSelectionTextAvailable();
// What text the selection holds: 0 none, 1 characters of an edited text
// (a caret too), 2 selected shapes of which the first holds text.
int selectionTextKind();
// How the selected characters are laid out: 0 none selected or in one text
// frame; 1 across several cells of a table; 2 inside a SmartArt graphic. A
// state other than 0 cannot take a text as one range.
int selectionTextFormatState();
// The selection's range: its first shape and the selected characters
// (start in the shape's text, length); shape null when nothing is selected.
struct KSelectionRangeInfo
{
    KComPtr<IKShape> shape;
    int start = 0;
    int length = 0;
};
void selectionRangeInfo(IUnknown *view, KSelectionRangeInfo &out);
// The text-to-text features may work on the selection.
bool canUseSelectionForText();
bool isTextSelectionSupported();
// S_OK when the native shape range has a text frame with a text range.
HRESULT shapeRangeTextStatus();
// That text range (of fmt_helper::GetShapeRange's range); the host's result,
// or E_FAIL when a step gives no object.
HRESULT shapeRangeTextRange(IKTextRange **out);
// The host's text flag of item 1 of the native shape range.
bool firstRangeShapeTextFlag();

// Shared steps of the text and screen helpers.
namespace kyexselection {
KComPtr<IKSelectionApp> selectionApp();
// The automation selection of the application's current selection object.
KComPtr<IKSelection> currentSelection();
// The selection of the active document window.
KComPtr<IKSelection> activeWindowSelection();
// The selection's child range when it has one, else its shape range.
KComPtr<IKShapeRangeEx> effectiveRange(IKSelection *selection);
KComPtr<IKShapeRangeEx> shapeRange(IKSelection *selection);
KComPtr<IKShape> rangeItem(IKShapeRangeEx *range, int index);
int rangeKind(IKShapeRangeEx *range, bool *ok = nullptr);
bool shapeHas(IKShape *shape, HRESULT (IKShape::*query)(int *));
// The table of a table range (kind 19) or of item 1 of a placeholder range (kind 14).
KComPtr<IKTable> rangeTable(IKShapeRangeEx *range, int kind);
// Both spans of the table's selected cell block are 0 or 1; false when the
// block cannot be read.
bool readCellBlock(IKTable *table, int block[4]);
bool singleCellBlock(const int block[4]);
} // namespace kyexselection
