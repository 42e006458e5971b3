#pragma once
// Host-facing data-change side of the presentation core: the document layer
// of a presentation with its slide lists, the models that changes are
// reported on, and the sink interface that hears them.
//
// The host reports the changes of a batch (children inserted, removed or
// moved in their parent, shapes removed from their slide, text and bounds
// of shapes changed, models changed) and ends the batch with a
// transaction notification: 1 after a committed edit, 2 after a cancelled
// transaction, 3 after undo or redo.
#include "yexcore/kyexcoreapi.h"

#include "mra/kcomptr.h"

#include <cstdint>

// Model kinds.
enum KYexModelKind : uint32_t {
    kModelSlideList = 0x10001,
    kModelSlide = 0x10002,
    kModelSlideLayout = 0x10003,
    kModelSlideMaster = 0x10004,
    kModelNotesMaster = 0x10005,
    kModelHandoutMaster = 0x10006,
    kModelNotesSlide = 0x10007,
    kModelShape = 0x20001,
    kModelText = 0x20002,
};

// Categories of slide lists.
enum KYexSlideCategory : uint32_t {
    kCategorySlideMasters = 2,
    kCategoryHandoutMasters = 4,
    kCategoryNotesMasters = 5,
    kCategorySlideLayouts = 8,
    kCategorySlides = 9,
};

struct IKYexModel : IUnknown
{
    virtual HRESULT getModelKind(uint32_t *kind) = 0;
    // S_FALSE and null at the top.
    virtual HRESULT getParentModel(IKYexModel **parent) = 0;
    // The slide that holds the model (the slide itself for a slide model);
    // S_FALSE and null outside any slide.
    virtual HRESULT getSlideBase(IKSlide **slide) = 0;
};
MRA_DECLARE_IID(IKYexModel, "{7E0D1A00-3C5B-4E21-9F40-5A1B2C3D0201}")

// A slide list (asked of a model of kind kModelSlideList). Indices from 0.
struct IKYexSlideList : IUnknown
{
    virtual HRESULT getCategory(uint32_t *category) = 0;
    virtual HRESULT getCount(int *count) = 0;
    virtual HRESULT getSlideIdAt(int index, uint32_t *id) = 0;
    // -1 (S_FALSE) when the list does not hold the id.
    virtual HRESULT indexOfSlideId(uint32_t id, int *index) = 0;
    virtual HRESULT getSlideAt(int index, IKSlide **slide) = 0;
};
MRA_DECLARE_IID(IKYexSlideList, "{7E0D1A00-3C5B-4E21-9F40-5A1B2C3D0202}")

// Asked of a model of kind kModelShape or kModelText: the shape it stands
// for (a removed shape's object for a removal).
struct IKYexShapeModel : IUnknown
{
    virtual HRESULT getShape(IKShape **shape) = 0;
};
MRA_DECLARE_IID(IKYexShapeModel, "{7E0D1A00-3C5B-4E21-9F40-5A1B2C3D0205}")

// Properties of onPropertyChanged: a shape's text changed (on a model of
// kind kModelText whose parent is the shape's model), its bounds changed (on
// the shape's model).
enum KYexModelProperty : int {
    kPropertyBounds = 0x100,
    kPropertyText = 0x80000,
};

// Hears the changes of a document layer; called on the GUI thread.
struct IYexDataChangeNotify : IUnknown
{
    virtual HRESULT onModelChanged(IKYexModel *model) = 0;
    virtual HRESULT onChildInserted(IKYexModel *parent, IKYexModel *child, int index) = 0;
    virtual HRESULT onChildRemoved(IKYexModel *parent, IKYexModel *child, int index) = 0;
    virtual HRESULT onChildMoved(IKYexModel *parent, IKYexModel *child, int from, int to) = 0;
    virtual HRESULT onTransactionNotify(int code) = 0;
    // Notifications a sink may ignore.
    virtual HRESULT onModelDeleting(IKYexModel *model) = 0;
    virtual HRESULT onPropertyChanged(IKYexModel *model, int property) = 0;
};
MRA_DECLARE_IID(IYexDataChangeNotify, "{7E0D1A00-3C5B-4E21-9F40-5A1B2C3D0203}")

struct IKYexDocumentLayer : IUnknown
{
    virtual HRESULT getRootModel(IKYexModel **root) = 0;
    // E_FAIL when the document has no list of that category.
    virtual HRESULT getSlideList(uint32_t category, IKYexSlideList **list) = 0;
    virtual HRESULT registerDataChangeNotify(IYexDataChangeNotify *sink) = 0;
    virtual HRESULT unregisterDataChangeNotify(IYexDataChangeNotify *sink) = 0;
    // A value of the layer the host passes around (its change counter).
    virtual HRESULT getLayerValue(int64_t *value) = 0;
};
MRA_DECLARE_IID(IKYexDocumentLayer, "{7E0D1A00-3C5B-4E21-9F40-5A1B2C3D0204}")

// The document layer of a presentation's internal document interface
// (IKInternalObject); E_FAIL when it has none (a closed document).
HRESULT GetYexDocumentLayer(IUnknown *internalDocument, IKYexDocumentLayer **layer);

// Control side for tests (not host-facing).
class KYexDataChangeControl
{
public:
    // The model of a slide or shape (of its presentation's layer); null otherwise.
    static KComPtr<IKYexModel> modelOf(IUnknown *object);
    // The list model of the presentation's slides.
    static KComPtr<IKYexModel> slideListModel(IKPresentation *presentation);
    // Sends one notification to the presentation's sinks as the host would.
    static void fireModelChanged(IKPresentation *presentation, IKYexModel *model);
    static void fireChildInserted(IKPresentation *presentation, IKYexModel *parent, IKYexModel *child,
                                  int index);
    static void fireChildRemoved(IKPresentation *presentation, IKYexModel *parent, IKYexModel *child,
                                 int index);
    static void fireChildMoved(IKPresentation *presentation, IKYexModel *parent, IKYexModel *child,
                               int from, int to);
    static void fireTransactionNotify(IKPresentation *presentation, int code);
    static int sinkCount(IKPresentation *presentation);
    // Moves the slide at from to to (1-based) as one edit, as the user does in the slide pane.
    static HRESULT moveSlide(IKPresentation *presentation, int from, int to);
    // The category the presentation's slide list reports (and is asked by); 9 by default.
    static void setSlideListCategory(IKPresentation *presentation, uint32_t category);
    // Makes the document answer no document layer.
    static void setLayerMissing(IKPresentation *presentation, bool missing);
};
