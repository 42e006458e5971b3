#pragma once
// Host-facing interfaces of the presentation core for designs and layouts
// beyond kyexcoreapi.h: adding and pasting layouts, the drawing-level
// object of a master or layout with its theme (colour mapping and
// background), the content lists of slides and presentations, copying
// slide ranges between presentations, inserting slides from slide files and
// streams, separate (hidden) presentations, and the window's frame update.
//
// Fixture members (kept with designs and layouts): "color_map" ("light",
// "dark" or an object from source index to target index) and "background"
// ({"style": {"fill_ref": 1001, "color": 14}, "fill": "#RRGGBB",
// "effects": true}). Slides: "first_items" (a count) and "timeline"
// ({"main": n, "interactive": n}); presentations: "first_items" and
// "second_items" (counts).
#include "yexcore/drawingtheme.h"
#include "yexcore/kyexcoreapi.h"
#include "yexcore/kyexselectionapi.h"

#include <QByteArray>
#include <QList>

class QWidget;

// Adding to a design's layouts (asked of IKCustomLayouts).
struct IKCustomLayoutsEdit : IUnknown
{
    // A new layout of the built-in type at the 1-based position (-1: the end).
    virtual HRESULT addLayout(int type, int position, IKCustomLayout **layout) = 0;
    // Pastes the layout copied last after `position` layouts (0: at the start).
    virtual HRESULT paste(int position, IKCustomLayout **layout) = 0;
};
MRA_DECLARE_IID(IKCustomLayoutsEdit, "{3AD5C3F6-F71B-4DD1-A212-AD15905031BA}")

// The drawing side of a master or layout (asked of IKDesign or IKCustomLayout).
struct IKDrawingObjectSource : IUnknown
{
    // Masters give IKThemeObject; layouts give IKLayoutObject and IKThemeObject.
    virtual HRESULT queryObject(REFIID riid, void **object) = 0;
    // Copies a layout for a later IKCustomLayoutsEdit::paste (E_NOTIMPL for masters).
    virtual HRESULT copy() = 0;
};
MRA_DECLARE_IID(IKDrawingObjectSource, "{ABEA958E-70BA-4486-A70D-7E57184E71F5}")

struct IKLayoutObject : IUnknown
{
    virtual HRESULT getLayoutType(int *type) = 0;
};
MRA_DECLARE_IID(IKLayoutObject, "{7A7A0D67-A973-4843-A2C3-1F99234E3D7C}")

// Theme object of a master or layout. The mapping and the background shape
// are owned by the object.
struct IKThemeObject : IUnknown
{
    // S_FALSE and null when there is none.
    virtual HRESULT getColorMapping(drawing::SchemeColorMapping **mapping) = 0;
    // Takes the mapping over (also on failure).
    virtual HRESULT setColorMapping(drawing::SchemeColorMapping *mapping) = 0;
    // S_FALSE and null when there is none and create is false.
    virtual HRESULT getBackgroundShape(BOOL create, drawing::BackgroundShape **shape) = 0;
};
MRA_DECLARE_IID(IKThemeObject, "{87ECADDA-7564-4AFB-8D1F-072F65B1B12C}")

// A list whose only property the program reads is its count.
struct IKItemList : IUnknown
{
    virtual HRESULT getCount(int *count) = 0;
};
MRA_DECLARE_IID(IKItemList, "{7E0D1A00-3C5B-4E21-9F40-5A1B2C3D0210}")

struct IKTimeline : IUnknown
{
    virtual HRESULT getMainSequenceCount(int *count) = 0;
    virtual HRESULT getInteractiveSequenceCount(int *count) = 0;
};
MRA_DECLARE_IID(IKTimeline, "{7E0D1A00-3C5B-4E21-9F40-5A1B2C3D0211}")

// Asked of a slide or a presentation.
struct IKContentLists : IUnknown
{
    virtual HRESULT getFirstItemList(IKItemList **list) = 0;
    // E_NOTIMPL for a presentation.
    virtual HRESULT getTimeline(IKTimeline **timeline) = 0;
};
MRA_DECLARE_IID(IKContentLists, "{7E0D1A00-3C5B-4E21-9F40-5A1B2C3D0212}")

// Further queries of a presentation: its second content list, and the view
// it reports itself for a kind and a flag (the shell widget of that view;
// S_FALSE and null when it reports none).
struct IKPresentationQueries : IUnknown
{
    virtual HRESULT getSecondItemList(IKItemList **list) = 0;
    virtual HRESULT getView(int kind, int flag, QWidget **view) = 0;
};
MRA_DECLARE_IID(IKPresentationQueries, "{7E0D1A00-3C5B-4E21-9F40-5A1B2C3D2501}")

// The selection side of a view's slide range (asked of IKSlideRange):
// KTRUE while the window has shapes or text selected; clearing leaves
// nothing selected.
struct IKSlideRangeSelection : IUnknown
{
    virtual HRESULT getHasSelection(BOOL *has) = 0;
    virtual HRESULT clearSelection() = 0;
};
MRA_DECLARE_IID(IKSlideRangeSelection, "{7E0D1A00-3C5B-4E21-9F40-5A1B2C3D2502}")

// A copyable range of slides (asked of what IKSlideRanges::getRange gives).
struct IKSlideRangeCopy : IUnknown
{
    // Copies the range into the target after slide `after` (0: at the start).
    // keepSourceDesign 1 brings the source designs along; 0 gives each slide
    // the target's layout of the same name (else the target's first layout).
    // `inserted` (when given) receives the range of the new slides.
    virtual HRESULT copyTo(IKPresentation *target, int after, int keepSourceDesign,
                           IUnknown **inserted = nullptr) = 0;
};
MRA_DECLARE_IID(IKSlideRangeCopy, "{968B9147-4567-4AC6-BDB7-1F4A21363C04}")

// Ranges of a slide collection (asked of IKSlides).
struct IKSlideRanges : IUnknown
{
    // Slides from..to (1-based); 0 and 0 mean all slides.
    virtual HRESULT getRange(int from, int to, IUnknown **range) = 0;
};
MRA_DECLARE_IID(IKSlideRanges, "{273A561B-DEA1-4523-8CA4-A4E9FE1EE289}")

// A read-only stream over bytes.
struct IKStream : IUnknown
{
    virtual HRESULT read(char *buffer, int size, int *read) = 0;
    virtual HRESULT getSize(int64_t *size) = 0;
    virtual HRESULT seek(int64_t position) = 0;
};
MRA_DECLARE_IID(IKStream, "{7E0D1A00-3C5B-4E21-9F40-5A1B2C3D0213}")

// Slide insertion of the presentation service (asked of IKPresentationService).
struct IKSlideInsertService : IUnknown
{
    // Inserts slides of a slide file after `position` slides; `sourceSlides`
    // names slides of the file (0 all of them).
    virtual HRESULT insertSlidesFromFile(IKPresentation *presentation, int position, const BSTR &path,
                                         const BSTR &text, const QList<int> &sourceSlides, int titleFlag,
                                         int reserved1, int reserved2) = 0;
    virtual HRESULT insertSlidesFromStream(IKPresentation *presentation, int position, IKStream *stream,
                                           const BSTR &text, const QList<int> &sourceSlides, int titleFlag,
                                           int reserved1, int reserved2) = 0;
};
MRA_DECLARE_IID(IKSlideInsertService, "{7E0D1A00-3C5B-4E21-9F40-5A1B2C3D0214}")

// The frame of a document window (asked of IKDocumentWindow).
struct IKWindowFrame : IUnknown
{
    virtual HRESULT update(int what, int flags) = 0;
};
MRA_DECLARE_IID(IKWindowFrame, "{E75A8F90-B687-485A-952F-247D1207F407}")

// Adding a picture file to a slide (asked of IKSlide); link and save are the
// host's storage options of the file (-1 true).
struct IKPictureFromFile : IUnknown
{
    virtual HRESULT addPictureFromFile(const BSTR &path, int link, int save, float left, float top, float width,
                                       float height, IKShape **shape) = 0;
};
MRA_DECLARE_IID(IKPictureFromFile, "{7E0D1A00-3C5B-4E21-9F40-5A1B2C3D0215}")

// Character size and paragraph alignment of a whole text range (asked of an
// IKTextRange). Alignment: 1 left, 2 centre, 3 right, 4 justify.
struct IKTextRangeFormat : IUnknown
{
    virtual HRESULT setFontSize(float size) = 0;
    virtual HRESULT getFontSize(float *size) = 0;
    virtual HRESULT setAlignment(int alignment) = 0;
    virtual HRESULT getAlignment(int *alignment) = 0;
};
MRA_DECLARE_IID(IKTextRangeFormat, "{7E0D1A00-3C5B-4E21-9F40-5A1B2C3D0216}")

// A stream over the bytes of a global memory block (kyexselectionapi.h);
// with deleteOnRelease the stream frees the block when it is released.
// Failures of "_XCreateStreamOnHGBL" can be injected.
HRESULT _XCreateStreamOnHGBL(HGLOBAL block, BOOL deleteOnRelease, IKStream **stream);

// Opens slide-file bytes as a separate presentation that no window shows
// and that is not among the application's documents.
class OpenFreePresentationFileHelper
{
public:
    OpenFreePresentationFileHelper(IUnknown *application, IKStream *stream, const BSTR &text);
    ~OpenFreePresentationFileHelper();
    // Null when the stream held no readable slide file.
    IKPresentation *presentation() const;
    void ClosePresentation();

private:
    IKPresentation *m_presentation = nullptr;
};
