#pragma once
// Host-facing interfaces of the presentation core: the presentation
// application, presentations, windows and views, slides, shapes, text,
// tags, placeholders, designs (masters) and layouts, notes pages, undo
// transactions and the presentation service.
//
// Conventions: every call returns an HRESULT; out parameters receive a
// counted reference that the caller releases; true is -1 (KTRUE); kinds,
// placeholder kinds, layout types and view types follow the public Office
// numbering; indices are 1-based unless a method says otherwise. Positions
// and sizes of shapes are points; page setup is twips (1440 per inch).
#include "mra/mradocument.h"
#include "mra/mravariant.h"

#include <cstdint>

namespace drawing {
class AbstractShape;
}
class IKBeautifyService;

struct IKPresentation;
struct IKSlide;
struct IKSlides;
struct IKShape;
struct IKShapes;
struct IKTags;
struct IKDesign;
struct IKCustomLayout;
struct IKDocumentWindow;
struct IKView;

// Shape kinds (Office numbering).
enum KShapeKind : int {
    kShapeAuto = 1,
    kShapeChart = 3,
    kShapeFreeform = 5,
    kShapeGroup = 6,
    kShapePicture = 13,
    kShapePlaceholder = 14,
    kShapeTextBox = 17,
    kShapeTable = 19,
    kShapeSmartArt = 24,
};

// Placeholder kinds (Office numbering).
enum KPlaceholderKind : int {
    kPhNone = 0,
    kPhTitle = 1,
    kPhBody = 2,
    kPhCenterTitle = 3,
    kPhSubtitle = 4,
    kPhVerticalTitle = 5,
    kPhVerticalBody = 6,
    kPhObject = 7,
    kPhPicture = 18,
};

// Window view types.
enum KViewType : int {
    kViewSlideSorter = 3,
    kViewNotesPage = 7,
    kViewNormal = 9,
    kViewSlideShowLike = 50,
    kViewSpecialMode = 57,
};

// Anything that owns a tag list: presentations (on their internal object),
// slides, shapes, designs.
struct IKTagOwner : IUnknown
{
    // create false: S_FALSE and null when the object has no tag list yet.
    virtual HRESULT getTagList(BOOL create, IKTags **tags) = 0;
};
MRA_DECLARE_IID(IKTagOwner, "{7E0D1A00-3C5B-4E21-9F40-5A1B2C3D0001}")

// Tags: named texts. Names compare without regard to case.
struct IKTags : IUnknown
{
    virtual HRESULT getCount(int *count) = 0;
    virtual HRESULT getName(int index, BSTR *name) = 0;  // 1-based
    virtual HRESULT getValue(int index, BSTR *value) = 0; // 1-based
    // The value of the named tag; S_FALSE and "" when there is none.
    virtual HRESULT getValueByName(const BSTR &name, BSTR *value) = 0;
    // Adds the tag or replaces its value.
    virtual HRESULT add(const BSTR &name, const BSTR &value) = 0;
    // S_FALSE when there was no such tag.
    virtual HRESULT remove(const BSTR &name) = 0;
};
MRA_DECLARE_IID(IKTags, "{7E0D1A00-3C5B-4E21-9F40-5A1B2C3D0002}")

struct IKTextRange : IUnknown
{
    // The text; paragraphs are separated by "\r".
    virtual HRESULT getText(BSTR *text) = 0;
    virtual HRESULT setText(const BSTR &text) = 0;
    virtual HRESULT getLength(int *length) = 0;
    virtual HRESULT getParagraphCount(int *count) = 0;
};
MRA_DECLARE_IID(IKTextRange, "{7E0D1A00-3C5B-4E21-9F40-5A1B2C3D0003}")

struct IKTextFrame : IUnknown
{
    // KTRUE when the frame holds a non-empty text.
    virtual HRESULT getHasText(int *hasText) = 0;
    virtual HRESULT getTextRange(IKTextRange **range) = 0;
    virtual HRESULT getAutoSize(int *mode) = 0;
    virtual HRESULT setAutoSize(int mode) = 0;
};
MRA_DECLARE_IID(IKTextFrame, "{91493484-5A91-11CF-8700-00AA0060263B}")

struct IKPlaceholderFormat : IUnknown
{
    virtual HRESULT getType(int *kind) = 0;
    // Kind of what the placeholder holds (picture 13, table 19, ...; 0 nothing).
    virtual HRESULT getContainedType(int *kind) = 0;
};
MRA_DECLARE_IID(IKPlaceholderFormat, "{7E0D1A00-3C5B-4E21-9F40-5A1B2C3D0004}")

struct IKSmartArtNode : IUnknown
{
    virtual HRESULT getHasText(int *hasText) = 0;
    virtual HRESULT getText(BSTR *text) = 0;
    virtual HRESULT getLevel(int *level) = 0;
};
MRA_DECLARE_IID(IKSmartArtNode, "{7E0D1A00-3C5B-4E21-9F40-5A1B2C3D0005}")

struct IKSmartArtNodes : IUnknown
{
    virtual HRESULT getCount(int *count) = 0;
    virtual HRESULT getItem(int index, IKSmartArtNode **node) = 0;
};
MRA_DECLARE_IID(IKSmartArtNodes, "{7E0D1A00-3C5B-4E21-9F40-5A1B2C3D0006}")

struct IKTable : IUnknown
{
    virtual HRESULT getRowCount(int *rows) = 0;
    virtual HRESULT getColumnCount(int *columns) = 0;
    // The shape of a cell (its text frame holds the cell text).
    virtual HRESULT getCellShape(int row, int column, IKShape **cell) = 0;
};
MRA_DECLARE_IID(IKTable, "{7E0D1A00-3C5B-4E21-9F40-5A1B2C3D0007}")

struct IKShape : IUnknown
{
    virtual HRESULT getId(uint32_t *id) = 0;
    virtual HRESULT getName(BSTR *name) = 0;
    virtual HRESULT getType(int *kind) = 0;
    virtual HRESULT getLeft(float *value) = 0;
    virtual HRESULT getTop(float *value) = 0;
    virtual HRESULT getWidth(float *value) = 0;
    virtual HRESULT getHeight(float *value) = 0;
    virtual HRESULT setLeft(float value) = 0;
    virtual HRESULT setTop(float value) = 0;
    virtual HRESULT setWidth(float value) = 0;
    virtual HRESULT setHeight(float value) = 0;
    virtual HRESULT getVisible(int *visible) = 0;
    virtual HRESULT setVisible(int visible) = 0;
    // KTRUE when the shape has a text frame; the frame itself, or E_FAIL.
    virtual HRESULT getHasTextFrame(int *has) = 0;
    virtual HRESULT getTextFrame(IKTextFrame **frame) = 0;
    // Members of a group; E_FAIL for other shapes.
    virtual HRESULT getGroupItems(IKShapes **items) = 0;
    virtual HRESULT getHasSmartArt(int *has) = 0;
    virtual HRESULT getSmartArtNodes(IKSmartArtNodes **nodes) = 0;
    virtual HRESULT getHasTable(int *has) = 0;
    virtual HRESULT getTable(IKTable **table) = 0;
    // E_FAIL for a shape that is no placeholder.
    virtual HRESULT getPlaceholderFormat(IKPlaceholderFormat **format) = 0;
    virtual HRESULT getTags(IKTags **tags) = 0; // creates the list when missing
    virtual HRESULT deleteShape() = 0;
};
MRA_DECLARE_IID(IKShape, "{7E0D1A00-3C5B-4E21-9F40-5A1B2C3D0008}")

struct IKPlaceholders : IUnknown
{
    virtual HRESULT getCount(int *count) = 0;
    virtual HRESULT getItem(int index, IKShape **shape) = 0;
};
MRA_DECLARE_IID(IKPlaceholders, "{7E0D1A00-3C5B-4E21-9F40-5A1B2C3D0009}")

// The shapes of a slide, a notes page or a group, in z-order from the back.
struct IKShapes : IUnknown
{
    virtual HRESULT getCount(int *count) = 0;
    virtual HRESULT getItem(const VARIANT &index, IKShape **shape) = 0;
    // KTRUE when a title placeholder is there; the title placeholder.
    virtual HRESULT getHasTitle(int *hasTitle) = 0;
    virtual HRESULT getTitle(IKShape **title) = 0;
    virtual HRESULT getPlaceholders(IKPlaceholders **placeholders) = 0;
    // A horizontal text box (orientation 1) at the given place, in points.
    virtual HRESULT addTextBox(int orientation, float left, float top, float width, float height,
                               IKShape **shape) = 0;
};
MRA_DECLARE_IID(IKShapes, "{7E0D1A00-3C5B-4E21-9F40-5A1B2C3D000A}")

// A range of shapes (of a selection); items from 1.
struct IKShapeRange : IUnknown
{
    virtual HRESULT getCount(int *count) = 0;
    virtual HRESULT getItem(const VARIANT &index, IKShape **shape) = 0;
};
MRA_DECLARE_IID(IKShapeRange, "{7E0D1A00-3C5B-4E21-9F40-5A1B2C3D0017}")

// The internal side of a shape, reaching its drawing layer.
struct IKInternalShape : IUnknown
{
    // riid: mra_iidof<IKDrawingShape>().
    virtual HRESULT queryDrawingShape(REFIID riid, void **drawingShape) = 0;
};
MRA_DECLARE_IID(IKInternalShape, "{65E6B21B-D3FB-4423-AE05-29EFEBB9527C}")

// The drawing-layer interface of a shape.
struct IKDrawingShape : IUnknown
{
    // The drawing object that implements this interface (no reference).
    virtual drawing::AbstractShape *drawingShape() = 0;
};
MRA_DECLARE_IID(IKDrawingShape, "{73A363FB-84D7-48B7-B41B-7CC68B164BF8}")

// Internal object of presentations and other objects (tags, page setup).
struct IKInternalObject : IUnknown
{
    // Page setup in twips.
    virtual HRESULT getPageSize(int *widthTwips, int *heightTwips) = 0;
};
MRA_DECLARE_IID(IKInternalObject, "{4BF7194C-A568-4A87-9D8F-1B6AA57E52BE}")

struct IKCustomLayout : IUnknown
{
    virtual HRESULT getName(BSTR *name) = 0;
    virtual HRESULT setName(const BSTR &name) = 0;
    virtual HRESULT getLayoutType(int *type) = 0;
    virtual HRESULT getIndex(int *index) = 0;
    virtual HRESULT getDesign(IKDesign **design) = 0;
};
MRA_DECLARE_IID(IKCustomLayout, "{7E0D1A00-3C5B-4E21-9F40-5A1B2C3D000B}")

struct IKCustomLayouts : IUnknown
{
    virtual HRESULT getCount(int *count) = 0;
    virtual HRESULT getItem(const VARIANT &index, IKCustomLayout **layout) = 0;
};
MRA_DECLARE_IID(IKCustomLayouts, "{7E0D1A00-3C5B-4E21-9F40-5A1B2C3D000C}")

// A design: a slide master with its layouts.
struct IKDesign : IUnknown
{
    virtual HRESULT getName(BSTR *name) = 0;
    virtual HRESULT getIndex(int *index) = 0;
    virtual HRESULT getCustomLayouts(IKCustomLayouts **layouts) = 0;
};
MRA_DECLARE_IID(IKDesign, "{7E0D1A00-3C5B-4E21-9F40-5A1B2C3D000D}")

struct IKDesigns : IUnknown
{
    virtual HRESULT getCount(int *count) = 0;
    virtual HRESULT getItem(const VARIANT &index, IKDesign **design) = 0;
};
MRA_DECLARE_IID(IKDesigns, "{7E0D1A00-3C5B-4E21-9F40-5A1B2C3D000E}")

struct IKNotesPage : IUnknown
{
    virtual HRESULT getShapes(IKShapes **shapes) = 0;
};
MRA_DECLARE_IID(IKNotesPage, "{7E0D1A00-3C5B-4E21-9F40-5A1B2C3D000F}")

// The layout-bearing object behind a slide (tags, layout).
struct IKSlideBase : IUnknown
{
    virtual HRESULT getSlideLayout(IKCustomLayout **layout) = 0;
};
MRA_DECLARE_IID(IKSlideBase, "{AA7638DA-64F2-419C-9F01-A7004E0DC50B}")

// A slide's internal interface; gives its objects by IID (IKSlideBase), and
// applies a layout by its host id (kyexslidelayoutapi.h; E_INVALIDARG for an
// id that no layout of the presentation has).
struct IKSlideInterface : IUnknown
{
    virtual HRESULT queryObject(REFIID riid, void **object) = 0;
    virtual HRESULT applyLayout(int layoutId) = 0;
};
MRA_DECLARE_IID(IKSlideInterface, "{CE601A5E-90EA-4857-9422-E6960E28E9A9}")

struct IKSlide : IUnknown
{
    virtual HRESULT getSlideId(uint32_t *id) = 0;
    virtual HRESULT getSlideIndex(int *index) = 0;
    virtual HRESULT getShapes(IKShapes **shapes) = 0;
    virtual HRESULT select() = 0;
    virtual HRESULT deleteSlide() = 0;
    virtual HRESULT getDesign(IKDesign **design) = 0;
    virtual HRESULT getCustomLayout(IKCustomLayout **layout) = 0;
    virtual HRESULT getNotesPage(IKNotesPage **notes) = 0;
    virtual HRESULT getTags(IKTags **tags) = 0; // creates the list when missing
};
MRA_DECLARE_IID(IKSlide, "{7E0D1A00-3C5B-4E21-9F40-5A1B2C3D0010}")

struct IKSlides : IUnknown
{
    virtual HRESULT getCount(int *count) = 0;
    virtual HRESULT getItem(const VARIANT &index, IKSlide **slide) = 0;
    virtual HRESULT findBySlideId(uint32_t id, IKSlide **slide) = 0;
    // Adds a slide at index (1..count+1) with the layout (null: the first
    // layout of the first design).
    virtual HRESULT addSlide(int index, IKCustomLayout *layout, IKSlide **slide) = 0;
};
MRA_DECLARE_IID(IKSlides, "{7E0D1A00-3C5B-4E21-9F40-5A1B2C3D0011}")

// Slides of a view: the presentation's slides with the view's current one.
struct IKSlideRange : IUnknown
{
    virtual HRESULT getCount(int *count) = 0;
    // Index of the current slide; -1 when there is none.
    virtual HRESULT getCurrentIndex(int *index) = 0;
    virtual HRESULT getItem(const VARIANT &index, IKSlide **slide) = 0;
    // Shapes of the current slide.
    virtual HRESULT getShapes(IKShapes **shapes) = 0;
};
MRA_DECLARE_IID(IKSlideRange, "{7E0D1A00-3C5B-4E21-9F40-5A1B2C3D0012}")

// The view of a document window.
struct IKView : IUnknown
{
    virtual HRESULT activate() = 0;
    virtual HRESULT goToSlide(int index) = 0;
    virtual HRESULT getSlide(IKSlide **slide) = 0;
    virtual HRESULT getSlideRange(IKSlideRange **range) = 0;
    // The selected shape, else the current slide.
    virtual HRESULT getActiveObject(IUnknown **object) = 0;
};
MRA_DECLARE_IID(IKView, "{6206E15C-DFC2-4C7B-971D-D7259EA3FEA3}")

// View state of a document window.
struct IKViewState : IUnknown
{
    virtual HRESULT prepare() = 0;
    virtual HRESULT getCurrentSlideIndex(int *index) = 0;
    virtual HRESULT refreshSlidePane() = 0;
};
MRA_DECLARE_IID(IKViewState, "{C7F4DFE4-186A-4CD1-BA45-01FA3CF81C36}")

struct IKDocumentWindow : IUnknown
{
    virtual HRESULT getWindowId(int *id) = 0;
    virtual HRESULT activate() = 0;
    virtual HRESULT getViewType(int *type) = 0;
    virtual HRESULT setViewType(int type, BOOL activate) = 0;
    virtual HRESULT getPresentation(IKPresentation **presentation) = 0;
    virtual HRESULT getView(IKView **view) = 0;
};
MRA_DECLARE_IID(IKDocumentWindow, "{44720457-94BF-4940-926D-4F38FECF2A47}")

struct IKDocumentWindows : IUnknown
{
    virtual HRESULT getCount(int *count) = 0;
    virtual HRESULT getItem(int index, IKDocumentWindow **window) = 0;
};
MRA_DECLARE_IID(IKDocumentWindows, "{7E0D1A00-3C5B-4E21-9F40-5A1B2C3D0013}")

// View of a running slide show.
struct IKSlideShowView : IUnknown
{
    // S_OK while the show runs (a state is there), E_FAIL otherwise.
    virtual HRESULT getState(int *state) = 0;
};
MRA_DECLARE_IID(IKSlideShowView, "{44720459-94BF-4940-926D-4F38FECF2A47}")

struct IKSlideShowWindow : IUnknown
{
    virtual HRESULT getView(IKSlideShowView **view) = 0;
};
MRA_DECLARE_IID(IKSlideShowWindow, "{7E0D1A00-3C5B-4E21-9F40-5A1B2C3D0014}")

// The leave-mode operation of a presentation in the special view mode.
struct IKSpecialModeHandler : IUnknown
{
    virtual HRESULT leaveMode() = 0;
};
MRA_DECLARE_IID(IKSpecialModeHandler, "{A829DEBC-377F-471A-9C87-7BDBFFDB3D26}")

// One host undo transaction. begin and commit may throw KYexHostError.
struct IKUndoTransaction : IUnknown
{
    virtual HRESULT begin(BOOL flag) = 0;
    virtual HRESULT commit(const BSTR &name, int id, int flags) = 0;
    virtual HRESULT cancel() = 0;
};
MRA_DECLARE_IID(IKUndoTransaction, "{7E0D1A00-3C5B-4E21-9F40-5A1B2C3D0015}")

// A presentation (the automation interface also asked of its document).
struct IKPresentation : IUnknown
{
    virtual HRESULT getName(BSTR *name) = 0;
    virtual HRESULT getSlides(IKSlides **slides) = 0;
    virtual HRESULT getWindows(IKDocumentWindows **windows) = 0;
    virtual HRESULT getDesigns(IKDesigns **designs) = 0;
    // Null (S_FALSE) while no slide show runs.
    virtual HRESULT getSlideShowWindow(IKSlideShowWindow **window) = 0;
    // The undo interface for a transaction of the given kind (0 or 2).
    virtual HRESULT getUndoTransaction(int kind, IKUndoTransaction **undo) = 0;
    virtual HRESULT undo(int count) = 0;
    virtual HRESULT redo(int count) = 0;
    // 0: may be modified.
    virtual HRESULT getModificationState(int *state) = 0;
};
MRA_DECLARE_IID(IKPresentation, "{4472049D-94BF-4940-926D-4F38FECF2A47}")

// A slide type record: three texts (the third names the kind of the slide).
struct KSlideTypeRecord
{
    QString first;
    QString second;
    QString third;
};

struct IKPresentationService : IUnknown
{
    virtual HRESULT getSlideModelType(IKPresentation *presentation, IKSlide *slide, BSTR *type,
                                      BSTR *second) = 0;
    virtual HRESULT getSlideTypeRecord(IUnknown *slideObject, KSlideTypeRecord *record) = 0;
    // A new beautify service (kyexbeautifyapi.h) owned by the caller; null
    // without an active presentation.
    virtual IKBeautifyService *createBeautifyService() = 0;
    // The beautification kinds the active presentation takes (bits of
    // AiBeatifyIntentionCode).
    virtual int beautifyMask() = 0;
    // Whether the drawing shape is part of a diagram.
    virtual bool isDiagramShape(drawing::AbstractShape *shape) = 0;
};
MRA_DECLARE_IID(IKPresentationService, "{7E0D1A00-3C5B-4E21-9F40-5A1B2C3D0016}")

// The presentation application (asked of the core application by IID).
struct IKYexApplication : IUnknown
{
    virtual HRESULT getActivePresentation(IKPresentation **presentation) = 0;
    virtual HRESULT getActiveWindow(IKDocumentWindow **window) = 0;
    virtual HRESULT getWindows(IKDocumentWindows **windows) = 0;
    // The view of the active window.
    virtual HRESULT getActiveView(IKView **view) = 0;
    virtual HRESULT getPresentationService(IKPresentationService **service) = 0;
    // Brings the views up to date with the latest edits (recorded as a call).
    virtual HRESULT update() = 0;
};
MRA_DECLARE_IID(IKYexApplication, "{44720442-94BF-4940-926D-4F38FECF2A47}")
