#pragma once
// Host-facing interfaces of the presentation core for selections and what
// the text and picture features do with them: the application's current
// selection and view-state object, a window's selection with its shape
// ranges (and child ranges inside a group), text ranges with their place on
// the slide, fonts and colours, table cell blocks, the second text frame of
// a shape, zoom and point-to-pixel conversion, picture adding and fills, the
// media manager and the global memory blocks it takes.
//
// Conventions as in kyexcoreapi.h. Text ranges of these interfaces also
// answer IKTextRange; text frames answer IKTextFrame. Positions in text
// ranges are 0-based character offsets into the text of their frame, whose
// paragraphs are separated by "\r".
#include "yexcore/kyexcoreapi.h"

#include <QByteArray>
#include <QImage>

#include <cstddef>

struct IKSelection;
struct IKShapeRangeEx;
struct IKMediaObject;
struct IKNewObject;

// The two character positions that delimit a text range: the first
// character and the one after the last, 0-based in the frame's text.
struct GCPRange
{
    int32_t cp = 0;
    int32_t cpLim = 0;
};

// A colour in the host's byte order, 0xBBGGRR.
struct IKTextColor : IUnknown
{
    virtual HRESULT getRGB(int *bgr) = 0;
    virtual HRESULT setRGB(int bgr) = 0;
};
MRA_DECLARE_IID(IKTextColor, "{7E0D1A00-3C5B-4E21-9F40-5A1B2C3D0101}")

struct IKTextFont : IUnknown
{
    virtual HRESULT getColor(IKTextColor **color) = 0;
    // The highlight (marker) colour behind the characters: setRGB marks
    // them with it, getRGB answers S_FALSE while they have none.
    virtual HRESULT getHighlight(IKTextColor **color) = 0;
    // Takes the highlight away from the characters.
    virtual HRESULT clearHighlight() = 0;
};
MRA_DECLARE_IID(IKTextFont, "{7E0D1A00-3C5B-4E21-9F40-5A1B2C3D0102}")

// The editing side of a text range (asked of an IKTextRange).
struct IKTextRangeEx : IUnknown
{
    // Offset of the range in its frame's text.
    virtual HRESULT getStart(int *start) = 0;
    // Inserts the text directly behind the range; the inserted range.
    virtual HRESULT insertAfter(const BSTR &text, IKTextRange **inserted) = 0;
    // Makes the range the window's selected characters.
    virtual HRESULT select() = 0;
    // The part of this range from start (0-based, relative to the range) with
    // the given length; both are cut to the range.
    virtual HRESULT getCharacters(int start, int length, IKTextRange **range) = 0;
    // The box of the laid-out characters, in points on the slide.
    virtual HRESULT getBoundLeft(float *value) = 0;
    virtual HRESULT getBoundTop(float *value) = 0;
    virtual HRESULT getBoundWidth(float *value) = 0;
    virtual HRESULT getBoundHeight(float *value) = 0;
    virtual HRESULT getFont(IKTextFont **font) = 0;
    // The text frame that holds the range (answers IKTextFrame).
    virtual HRESULT getParent(IUnknown **frame) = 0;
};
MRA_DECLARE_IID(IKTextRangeEx, "{7E0D1A00-3C5B-4E21-9F40-5A1B2C3D0103}")

// The selected cell block of a table (asked of an IKTable): rows from
// firstRow up to lastRow, columns likewise, 1-based; a caret in a cell gives
// lastRow == firstRow and lastColumn == firstColumn, a block of n rows gives
// lastRow - firstRow == n. E_FAIL when nothing of the table is selected.
struct IKTableCellBlock : IUnknown
{
    virtual HRESULT getSelectedCells(int *firstRow, int *lastRow, int *firstColumn, int *lastColumn) = 0;
};
MRA_DECLARE_IID(IKTableCellBlock, "{DE1B56E0-A2DD-45AA-9E06-6D372EFBD12C}")

// A range of shapes of a selection; items from 1.
struct IKShapeRangeEx : IUnknown
{
    virtual HRESULT getCount(int *count) = 0;
    virtual HRESULT getItem(const VARIANT &index, IKShape **shape) = 0;
    // The kind of the shapes (-2 when they differ).
    virtual HRESULT getType(int *kind) = 0;
    // What item 1 shows: 13 a picture (a picture shape or a placeholder
    // holding one), 19 a table, 24 SmartArt, 0 anything else.
    virtual HRESULT getContentType(int *kind) = 0;
    // The box around the shapes, in points.
    virtual HRESULT getLeft(float *value) = 0;
    virtual HRESULT getTop(float *value) = 0;
    virtual HRESULT getWidth(float *value) = 0;
    virtual HRESULT getHeight(float *value) = 0;
    // The text frame of the range: of item 1, of the cell that holds the
    // caret for a table, of the edited node for SmartArt; E_FAIL without.
    virtual HRESULT getTextFrame(IKTextFrame **frame) = 0;
    // The table of a table range (kind 19); E_FAIL otherwise.
    virtual HRESULT getTable(IKTable **table) = 0;
};
MRA_DECLARE_IID(IKShapeRangeEx, "{7E0D1A00-3C5B-4E21-9F40-5A1B2C3D0104}")

enum KSelectionType : int {
    kSelectionNone = 0,
    kSelectionSlides = 1,
    kSelectionShapes = 2,
    kSelectionText = 3,
};

// The selection of a document window. It also answers IKView (the window's
// view), IKSelectionViewState and, as the application's current selection,
// IKCurrentSelection.
struct IKSelection : IUnknown
{
    virtual HRESULT getType(int *type) = 0;
    // The selected shapes (a selected group, not its members); E_FAIL
    // without selected shapes.
    virtual HRESULT getShapeRange(IKShapeRangeEx **range) = 0;
    // KTRUE when shapes inside a group are selected.
    virtual HRESULT getHasChildShapeRange(int *has) = 0;
    virtual HRESULT getChildShapeRange(IKShapeRangeEx **range) = 0;
    // The text the selection covers: the selected characters while text is
    // edited, else the whole text of the first selected shape.
    virtual HRESULT getTextRange(IKTextRange **range) = 0;
    // The selected characters (an empty range at a caret); E_FAIL while no
    // text is edited.
    virtual HRESULT getSelectedTextRange(IKTextRange **range) = 0;
    // The selected slides (the window's current slide).
    virtual HRESULT getSelectedSlides(IKSlideRange **range) = 0;
};
MRA_DECLARE_IID(IKSelection, "{7E0D1A00-3C5B-4E21-9F40-5A1B2C3D0105}")

// Selected shapes of the current selection object, as internal shapes.
struct IKSelectedShapes : IUnknown
{
    virtual HRESULT getCount(int *count) = 0;
    virtual HRESULT getItem(int index, IKInternalShape **shape) = 0;
};
MRA_DECLARE_IID(IKSelectedShapes, "{7E0D1A00-3C5B-4E21-9F40-5A1B2C3D0106}")

// The application's current selection object.
struct IKCurrentSelection : IUnknown
{
    // 1 while the text of a shape is edited, else 0.
    virtual HRESULT getSelectionFlag(int *flag) = 0;
    // The selected shapes; the shape whose text is edited.
    virtual HRESULT getSelectedShapes(IKSelectedShapes **shapes) = 0;
    virtual HRESULT getEditedShapes(IKSelectedShapes **shapes) = 0;
};
MRA_DECLARE_IID(IKCurrentSelection, "{7E0D1A00-3C5B-4E21-9F40-5A1B2C3D0107}")

// The view-state object: the state value of the application's view (0, 1
// or 2; 1 shapes selected, 2 text edited) and its selection.
struct IKSelectionViewState : IUnknown
{
    virtual HRESULT getViewState(int *state) = 0;
    virtual HRESULT getSelection(IKSelection **selection) = 0;
};
MRA_DECLARE_IID(IKSelectionViewState, "{7E0D1A00-3C5B-4E21-9F40-5A1B2C3D0108}")

// The selection side of the application (asked of IKApplication).
struct IKSelectionApp : IUnknown
{
    // The current selection object; S_FALSE and null without active window.
    virtual HRESULT getCurrentSelection(IKCurrentSelection **selection) = 0;
    virtual HRESULT getViewStateObject(IKSelectionViewState **state) = 0;
};
MRA_DECLARE_IID(IKSelectionApp, "{7E0D1A00-3C5B-4E21-9F40-5A1B2C3D0109}")

// Internal facts of a shape (asked of IKShape or IKInternalShape).
struct IKInternalShapeInfo : IUnknown
{
    // 1 an ordinary drawing shape, 2 a group, 3 a graphic frame (table,
    // SmartArt), 4 a picture.
    virtual HRESULT getInternalKind(int *kind) = 0;
    // KTRUE when the shape is excluded from taking a picture fill.
    virtual HRESULT getExclusionFlag(int *flag) = 0;
};
MRA_DECLARE_IID(IKInternalShapeInfo, "{7E0D1A00-3C5B-4E21-9F40-5A1B2C3D010A}")

// Further parts of a shape (asked of IKShape).
struct IKShapeEx : IUnknown
{
    // The second text frame; its text range answers IKTextRangeEx.
    virtual HRESULT getTextFrame2(IKTextFrame **frame) = 0;
    // What the shape sits in (answers IKObjectInsertion).
    virtual HRESULT getInsertionContainer(IUnknown **container) = 0;
};
MRA_DECLARE_IID(IKShapeEx, "{7E0D1A00-3C5B-4E21-9F40-5A1B2C3D010B}")

// A view as the host core knows it: its window object (answers
// IKDocumentWindow) and, by IID, its zoom holder.
struct IKCoreView : IUnknown
{
    virtual HRESULT getWindowObject(IUnknown **window) = 0;
};
MRA_DECLARE_IID(IKCoreView, "{7E0D1A00-3C5B-4E21-9F40-5A1B2C3D010C}")

// The editing side of a view (asked of an IKView): a new text box on the
// current slide becomes the selection, with a caret in it when editText.
// kind 0 puts the box in the title band, 2 in the body area.
struct IKViewEditing : IUnknown
{
    virtual HRESULT insertTextBox(BOOL editText, int kind) = 0;
};
MRA_DECLARE_IID(IKViewEditing, "{7E0D1A00-3C5B-4E21-9F40-5A1B2C3D01A1}")

struct IKZoomHolder : IUnknown
{
    // The zoom in percent.
    virtual HRESULT getZoom(float *zoom) = 0;
};
MRA_DECLARE_IID(IKZoomHolder, "{DBC3761B-251F-44C8-9202-874A9D4084A1}")

// The selection and screen side of a document window (asked of IKDocumentWindow).
struct IKDocumentWindowEx : IUnknown
{
    virtual HRESULT getSelection(IKSelection **selection) = 0;
    // The screen pixel of a position in points on the slide, at the view's zoom.
    virtual HRESULT pointsToScreenPixelsX(float points, int *pixels) = 0;
    virtual HRESULT pointsToScreenPixelsY(float points, int *pixels) = 0;
    // The logical dots per inch of the screen that shows the window.
    virtual HRESULT getScreenDpi(double *dpiX, double *dpiY) = 0;
    // A host notification to the window (8276: the notes changed).
    virtual HRESULT sendNotification(int code) = 0;
};
MRA_DECLARE_IID(IKDocumentWindowEx, "{7E0D1A00-3C5B-4E21-9F40-5A1B2C3D010D}")

// Lets the host ready a slide's notes page for writing (asked of the
// slide's IKSlideInterface).
struct IKNotesPagePreparer : IUnknown
{
    virtual HRESULT prepareNotesPage() = 0;
};
MRA_DECLARE_IID(IKNotesPagePreparer, "{7E0D1A00-3C5B-4E21-9F40-5A1B2C3D010E}")

// ---------------------------------------------------------------- media

typedef void *HGLOBAL;
enum : unsigned { kGmemMoveable = 0x2, kGmemZeroInit = 0x40 };

// Global memory blocks: allocation (null on failure), locking for access,
// size and release. Failures of "_XGblAlloc" can be injected.
HGLOBAL _XGblAlloc(unsigned flags, size_t bytes);
void *_XGblLock(HGLOBAL block);
bool _XGblUnlock(HGLOBAL block);
size_t _XGblSize(HGLOBAL block);
HGLOBAL _XGblFree(HGLOBAL block);

struct IKMediaObject : IUnknown
{
    virtual HRESULT getMediaKind(int *kind) = 0;
    virtual HRESULT getByteCount(int *count) = 0;
};
MRA_DECLARE_IID(IKMediaObject, "{7E0D1A00-3C5B-4E21-9F40-5A1B2C3D0110}")

// The media manager: kind 5 is a picture; with ownership 1 the manager takes
// the memory block (and frees it).
struct IKMediaManage : IUnknown
{
    virtual HRESULT addMedia(int kind, HGLOBAL block, int ownership, IKMediaObject **media) = 0;
};
MRA_DECLARE_IID(IKMediaManage, "{7E0D1A00-3C5B-4E21-9F40-5A1B2C3D0111}")

// The process's media manager (not reference counted for the caller); null
// while a failure of "_dg_GetMediaManage" is injected.
IKMediaManage *_dg_GetMediaManage();

// A new object made by a presentation's object factory (kind 7: a picture).
struct IKNewObject : IUnknown
{
    virtual HRESULT getObjectKind(int *kind) = 0;
    virtual HRESULT setMedia(IKMediaObject *media) = 0;
    // The shape it became once inserted.
    virtual HRESULT getShape(IKShape **shape) = 0;
};
MRA_DECLARE_IID(IKNewObject, "{7E0D1A00-3C5B-4E21-9F40-5A1B2C3D0112}")

// Asked of a presentation.
struct IKObjectFactory : IUnknown
{
    virtual HRESULT createObject(int kind, IKNewObject **object) = 0;
};
MRA_DECLARE_IID(IKObjectFactory, "{7E0D1A00-3C5B-4E21-9F40-5A1B2C3D0113}")

// Insertion into the container of a shape: a picture object takes the
// place and size of the container's selected shape.
struct IKObjectInsertion : IUnknown
{
    virtual HRESULT insertObject(IKNewObject *object) = 0;
};
MRA_DECLARE_IID(IKObjectInsertion, "{0D018138-3A97-4C28-910A-FE08A0EE1879}")

// Picture adding of a slide's shapes (asked of IKShapes); format 5 is PNG.
struct IKPictureAdder : IUnknown
{
    virtual HRESULT addPicture(const QImage &image, int format, float left, float top, float width,
                               float height, IKShape **shape) = 0;
};
MRA_DECLARE_IID(IKPictureAdder, "{4DA105CF-8C93-496A-B4E3-B4A2CC01BD88}")

// The fill format of a shape (asked of IKShape).
struct IKFillFormat : IUnknown
{
    // Fills the shape with the picture; the shape's geometry then reports
    // the box of the picture at its own aspect ratio, as wide as the frame
    // and with the frame's centre.
    virtual HRESULT userPicture(IKMediaObject *media) = 0;
};
MRA_DECLARE_IID(IKFillFormat, "{000C031C-FFFF-0000-C000-000000000046}")

namespace vrx {
// The logical dots per inch of the screen (the primary screen).
double logicalDpiX();
double logicalDpiY();
} // namespace vrx

namespace fmt_helper {
// The native shape range of the active window's selection: its child range
// inside a group, else its shape range; the caller releases it.
HRESULT GetShapeRange(IKShapeRangeEx **range);
} // namespace fmt_helper
