#pragma once
// The in-memory objects of the presentation core. Each object is the model
// node itself (a shape object holds the shape's data), so that identities
// stay stable while it lives. Parents are held by plain pointers and cleared
// when a node leaves the tree (the node then answers E_FAIL).
#include "yexcore/abstractshape.h"
#include "yexcore/kyexcoreapi.h"
#include "yexcore/kyexchartapi.h"
#include "yexcore/kyexpaneapi.h"
#include "yexcore/kyexdocumentstate.h"
#include "yexcore/kyexslidelayoutapi.h"
#include "yexcore/kyexhostcontrol.h"
#include "yexcore/kyexselectionapi.h"
#include "yexcore/kyexlayoutapi.h"
#include "yexcore/kyexdockapi.h"
#include "yexcore/kyexpictureapi.h"
#include "yexcore/kyexpresentationcopyapi.h"

#include "mra/kcomptr.h"
#include "mra/kunknownimpl.h"

#include <memory>

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <QVector>

#include <memory>

namespace yexcore {

class KYexPresentationObj;
class KYexSlideObj;
class KYexShapeObj;
class KYexWindowObj;
class KYexApplicationObj;
class KYexDockExtras;
// Tells the host's filters that the window's selection changed: 27 to the
// presentation's (the document as sender), 8196 to the window's (about its
// selection object) (kyexdockobjects.cpp).
void fireSelectionChanged(KYexWindowObj *window);
// Tells the filters of the presentation's windows which slides' notes an
// edit changed (before: the presentation as it was): 47 about the notes of
// each such slide (kyexdockobjects.cpp).
void fireNotesChanged(KYexPresentationObj *presentation, const QJsonObject &before);
// Frees the presentation's dock extras (kyexdockobjects.cpp).
void dropDockExtras(KYexPresentationObj *presentation);
// Answers the dock bridge's interfaces of a presentation; E_NOINTERFACE for others.
HRESULT queryDockExtras(KYexPresentationObj *presentation, REFIID riid, void **ppv);

// The bytes of the media set on a new object of a presentation's factory
// (empty when none), and the file suffix of picture bytes.
QByteArray newObjectMediaBytes(IKNewObject *object);
QString mediaSuffixFor(const QByteArray &bytes);
// The picture type (KPictureType) of picture bytes.
int pictureTypeOf(const QByteArray &bytes);

// The bytes of the media set on a new object of a presentation's factory
// (empty when none), and the file suffix of picture bytes.
QByteArray newObjectMediaBytes(IKNewObject *object);
QString mediaSuffixFor(const QByteArray &bytes);
// The picture type (KPictureType) of picture bytes.
int pictureTypeOf(const QByteArray &bytes);

// Answers the file parts of a presentation (kyexslideexport.cpp); E_NOINTERFACE for others.
HRESULT queryPresentationFileParts(KYexPresentationObj *presentation, REFIID riid, void **ppv);
class KYexDesignObj;
class KYexLayoutObj;
// The interfaces of kyexpresentationcopyapi.h that a presentation and the
// application answer (kyexpresentationcopy.cpp); E_NOINTERFACE for others.
HRESULT queryCopyParts(KYexPresentationObj *presentation, REFIID riid, void **ppv);
HRESULT queryCopyParts(KYexApplicationObj *application, REFIID riid, void **ppv);
// The design of a slide range (of its first slide), and putting the range's
// slides on a design (IKSlideRangeDesign; kyexpresentationcopy.cpp).
HRESULT rangeDesign(const QVector<KYexSlideObj *> &slides, IKDesign **design);
HRESULT setRangeDesign(KYexPresentationObj *presentation, const QVector<KYexSlideObj *> &slides, IKDesign *design);
// The index in target of a design equal to `design`, copied in when target
// has none; -1 when it cannot be copied (kyexlayoutobjects.cpp).
int equalDesignIndex(KYexPresentationObj *target, KYexDesignObj *design);
// The placeholders of a layout type ({"placeholder", "left", "top", "width",
// "height"} in points), as a new slide of that layout gets them
// (kyexpresentationobjects.cpp).
QJsonArray placeholdersFor(int layoutType);

// Returns the injected failure of a call, if any.
#define KYEX_ENTER(name)                                                                  \
    do {                                                                                  \
        const HRESULT kyexEnterHr = KYexHostControl::checkCall(QStringLiteral(name));     \
        if (FAILED(kyexEnterHr))                                                          \
            return kyexEnterHr;                                                           \
    } while (0)

// A presentation edit: records the call, checks an injected failure and makes
// the change part of the open transaction (or an undo step of its own).
class KYexEditScope
{
public:
    KYexEditScope(KYexPresentationObj *presentation, const QString &call,
                  const QString &detail = QString());
    // An edit that changes nothing but the slide (its shapes): inside a
    // transaction only that slide is kept for a cancel.
    KYexEditScope(KYexSlideObj *slide, const QString &call, const QString &detail);
    ~KYexEditScope();
    HRESULT result() const { return m_hr; }
    bool ok() const { return SUCCEEDED(m_hr); }

private:
    KYexPresentationObj *m_presentation;
    HRESULT m_hr = S_OK;
};

// Tag list wrapper over a tag list owned by another object.
class KYexTagsObj : public KUnknownImpl<KYexTagsObj, IKTags>
{
public:
    KYexTagsObj(IUnknown *owner, drawing::TagList *list, KYexPresentationObj *presentation);
    ~KYexTagsObj() override;
    HRESULT getCount(int *count) override;
    HRESULT getName(int index, BSTR *name) override;
    HRESULT getValue(int index, BSTR *value) override;
    HRESULT getValueByName(const BSTR &name, BSTR *value) override;
    HRESULT add(const BSTR &name, const BSTR &value) override;
    HRESULT remove(const BSTR &name) override;

private:
    IUnknown *m_owner;
    drawing::TagList *m_list;
    KYexPresentationObj *m_presentation;
};

// Holds the shapes of a slide, a notes page or a group.
class KYexShapeListOwner
{
public:
    virtual ~KYexShapeListOwner() = default;
    QVector<KComPtr<KYexShapeObj>> &shapeList() { return m_shapes; }
    virtual KYexSlideObj *ownerSlide() = 0;
    virtual IUnknown *ownerUnknown() = 0;

protected:
    QVector<KComPtr<KYexShapeObj>> m_shapes;
};

class KYexShapesObj : public KUnknownImpl<KYexShapesObj, IKShapes, IKPictureAdder>
{
public:
    explicit KYexShapesObj(KYexShapeListOwner *owner);
    ~KYexShapesObj() override;
    HRESULT getCount(int *count) override;
    HRESULT getItem(const VARIANT &index, IKShape **shape) override;
    HRESULT getHasTitle(int *hasTitle) override;
    HRESULT getTitle(IKShape **title) override;
    HRESULT getPlaceholders(IKPlaceholders **placeholders) override;
    HRESULT addTextBox(int orientation, float left, float top, float width, float height,
                       IKShape **shape) override;
    // IKPictureAdder (kyexselectionobjects.cpp)
    HRESULT addPicture(const QImage &image, int format, float left, float top, float width, float height,
                       IKShape **shape) override;

private:
    KYexShapeObj *titleShape() const;
    KYexShapeListOwner *m_owner;
    IUnknown *m_keep;
};

class KYexShapeObj : public KUnknownImpl<KYexShapeObj, IKShape, IKTagOwner, IKInternalShape,
                                         IKDrawingShape, IKShapeEx, IKInternalShapeInfo, IKFillFormat,
                                         IKShapeParent, IKChartShape>,
                     public drawing::AbstractShape,
                     public drawing::ChangeSink,
                     public KYexShapeListOwner
{
public:
    KYexShapeObj();
    ~KYexShapeObj() override;

    static KComPtr<KYexShapeObj> fromJson(const QJsonObject &json, QString *error);
    QJsonObject toJson() const;
    // A text shape owned by another one (a table cell, a node's text, a
    // chart title) from its fixture, and its fixture without its geometry.
    static KComPtr<KYexShapeObj> textHolderFromJson(QJsonObject json, KYexShapeObj *owner, QString *error);
    static QJsonObject textHolderJson(const KYexShapeObj *holder);
    void attach(KYexSlideObj *slide, KYexShapeObj *parent);
    void detach();
    // Takes the state of a freshly loaded shape, keeping this object (and the
    // members whose ids match) so that references held by callers stay valid.
    using ShapePool = QHash<uint32_t, KComPtr<KYexShapeObj>>;
    void adoptState(KYexShapeObj *fresh, ShapePool &pool);
    // The fresh shapes, each replaced by the pooled object of its id (taken
    // out of the pool), which adopts the fresh state.
    static QVector<KComPtr<KYexShapeObj>> mergeShapes(ShapePool &pool,
                                                      const QVector<KComPtr<KYexShapeObj>> &fresh);
    static void addToPool(const QVector<KComPtr<KYexShapeObj>> &shapes, ShapePool &pool);
    void assignIds(uint32_t &next);
    void collectIds(QVector<uint32_t> &ids) const;
    KYexPresentationObj *presentation() const;
    KYexShapeObj *parentShape() const { return m_parent; }
    KYexSlideObj *slide() const { return m_slide; }
    bool alive() const { return m_slide != nullptr; }
    const QVector<KComPtr<KYexShapeObj>> &cells() const { return m_cells; }
    KYexShapeObj *cell(int row, int column) const;
    // The shape holding a SmartArt node's text (0-based); null outside.
    KYexShapeObj *nodeShape(int node) const { return m_nodeShapes.value(node).get(); }
    // The shape holding a chart's title; null without chart or title.
    KYexShapeObj *chartTitle() const { return m_chartTitle.get(); }
    void setIdValue(uint32_t id) { m_id = id; }
    void setTextValue(const QString &text);
    void setKindValue(int kind) { m_kind = kind; }
    void setFrameValue(const QRectF &r) { m_frame = r; }
    void setTextBodyValue(bool on) { m_hasTextBody = on; }
    void setPlaceholderValue(int kind) { m_placeholderType = kind; }
    void setAutoSizeValue(int mode) { m_autoSize = mode; }
    void setFontFamilyValue(const QString &family) { m_font.family = family; }
    void setFontSizeValue(double size) { m_font.size = size; }
    double fontSizeValue() const { return m_font.size; }
    void setAlignmentValue(int alignment)
    {
        for (drawing::TextParagraph &p : m_paragraphs)
            p.alignment = alignment;
    }

    // IKShape
    HRESULT getId(uint32_t *id) override;
    HRESULT getName(BSTR *name) override;
    HRESULT getType(int *kind) override;
    HRESULT getLeft(float *value) override;
    HRESULT getTop(float *value) override;
    HRESULT getWidth(float *value) override;
    HRESULT getHeight(float *value) override;
    HRESULT setLeft(float value) override;
    HRESULT setTop(float value) override;
    HRESULT setWidth(float value) override;
    HRESULT setHeight(float value) override;
    HRESULT getVisible(int *visible) override;
    HRESULT setVisible(int visible) override;
    HRESULT getHasTextFrame(int *has) override;
    HRESULT getTextFrame(IKTextFrame **frame) override;
    HRESULT getGroupItems(IKShapes **items) override;
    HRESULT getHasSmartArt(int *has) override;
    HRESULT getSmartArtNodes(IKSmartArtNodes **nodes) override;
    HRESULT getHasTable(int *has) override;
    HRESULT getTable(IKTable **table) override;
    HRESULT getPlaceholderFormat(IKPlaceholderFormat **format) override;
    HRESULT getTags(IKTags **tags) override;
    HRESULT deleteShape() override;
    // IKTagOwner
    HRESULT getTagList(BOOL create, IKTags **tags) override;
    // IKInternalShape
    HRESULT queryDrawingShape(REFIID riid, void **drawingShape) override;
    // IKDrawingShape
    drawing::AbstractShape *drawingShape() override { return this; }
    // drawing::AbstractShape
    QVector<drawing::AbstractShape *> memberShapes() const override;
    drawing::AbstractShape *tableCell(int row, int column) const override { return cell(row, column); }
    // ChangeSink
    bool beginChange(const QString &call, const QString &detail) override;
    void endChange() override;
    void aboutToChange() override;
    // KYexShapeListOwner
    KYexSlideObj *ownerSlide() override { return m_slide; }
    IUnknown *ownerUnknown() override { return static_cast<IKShape *>(this); }
    // Selection, pictures and fills (kyexselectionobjects.cpp).
    HRESULT getTextFrame2(IKTextFrame **frame) override;
    HRESULT getInsertionContainer(IUnknown **container) override;
    HRESULT getInternalKind(int *kind) override;
    HRESULT getExclusionFlag(int *flag) override;
    HRESULT userPicture(IKMediaObject *media) override;
    QByteArray pictureData() const override;
    void setPictureValue(const QString &name) { m_picture = name; }
    // IKShapeParent (kyexbeautifyservice.cpp)
    HRESULT getParentSlide(IKSlide **slide) override;
    // IKChartShape
    HRESULT getHasChart(int *hasChart) override;
    HRESULT getChart(IKChart **chart) override;
    // The list this shape sits in (its group's or its slide's or notes page's).
    KYexShapeListOwner *listOwner() const;

private:
    HRESULT setGeometry(const char *call, int which, float value);
    KYexSlideObj *m_slide = nullptr;
    KYexShapeObj *m_parent = nullptr;
    QVector<KComPtr<KYexShapeObj>> m_cells; // table cells, row by row
    QVector<KComPtr<KYexShapeObj>> m_nodeShapes; // texts of the SmartArt nodes, in node order
    bool m_hasChart = false;
    KComPtr<KYexShapeObj> m_chartTitle; // a chart's title; null without one
    // Cells, node texts and the chart title: text holders owned by the shape.
    QVector<KComPtr<KYexShapeObj>> ownedTextShapes() const;
    QVector<KYexEditScope *> m_changes;
};

class KYexLayoutObj;
class KYexDesignObj : public KUnknownImpl<KYexDesignObj, IKDesign, IKTagOwner, IKDrawingObjectSource,
                                          IKDesignMaster>
{
public:
    // IKDesignMaster (kyexpresentationcopy.cpp)
    HRESULT getSlideMaster(IKSlideMaster **master) override;
    // IKDrawingObjectSource (kyexlayoutobjects.cpp)
    HRESULT queryObject(REFIID riid, void **object) override;
    HRESULT copy() override;
    static KComPtr<KYexDesignObj> fromJson(const QJsonObject &json, QString *error);
    QJsonObject toJson() const;
    HRESULT getName(BSTR *name) override;
    HRESULT getIndex(int *index) override;
    HRESULT getCustomLayouts(IKCustomLayouts **layouts) override;
    HRESULT getTagList(BOOL create, IKTags **tags) override;

    KYexPresentationObj *presentation = nullptr;
    QString name;
    bool hasTags = false;
    drawing::TagList tags;
    QVector<KComPtr<KYexLayoutObj>> layouts;
    QJsonObject extra;
};

class KYexLayoutObj : public KUnknownImpl<KYexLayoutObj, IKCustomLayout, IKDrawingObjectSource, IKCustomLayoutId,
                                          IKCustomLayoutDelete>
{
public:
    // IKCustomLayoutDelete (kyexpresentationcopy.cpp)
    HRESULT deleteLayout() override;
    // IKCustomLayoutId (kyexslidelayouts.cpp)
    HRESULT getLayoutId(int *id) override;
    // IKDrawingObjectSource (kyexlayoutobjects.cpp)
    HRESULT queryObject(REFIID riid, void **object) override;
    HRESULT copy() override;
    HRESULT getName(BSTR *name) override;
    HRESULT setName(const BSTR &name) override;
    HRESULT getLayoutType(int *type) override;
    HRESULT getIndex(int *index) override;
    HRESULT getDesign(IKDesign **design) override;

    KYexDesignObj *design = nullptr;
    QString name;
    int type = 0;
    QJsonObject extra;
};

class KYexNotesPageObj : public KUnknownImpl<KYexNotesPageObj, IKNotesPage>,
                         public KYexShapeListOwner
{
public:
    HRESULT getShapes(IKShapes **shapes) override;
    KYexSlideObj *ownerSlide() override { return slide; }
    IUnknown *ownerUnknown() override { return static_cast<IKNotesPage *>(this); }
    KYexSlideObj *slide = nullptr;
};

class KYexSlideObj : public KUnknownImpl<KYexSlideObj, IKSlide, IKSlideInterface, IKSlideBase,
                                         IKTagOwner, IKNotesPagePreparer, IKContentLists, IKPictureFromFile,
                                         IKSlideBackground>,
                     public KYexShapeListOwner
{
public:
    // IKSlideInterface::applyLayout (kyexslidelayouts.cpp)
    HRESULT applyLayout(int layoutId) override;
    // IKPictureFromFile (kyexlayoutobjects.cpp)
    HRESULT addPictureFromFile(const BSTR &path, int link, int save, float left, float top, float width,
                               float height, IKShape **shape) override;
    // IKContentLists (kyexlayoutobjects.cpp)
    HRESULT getFirstItemList(IKItemList **list) override;
    HRESULT getTimeline(IKTimeline **timeline) override;
    QJsonObject extraJson() const { return m_extra; }
    // IKSlideBackground (kyexbackgroundobjects.cpp); the background lives in
    // the slide's JSON as "background" {"follow_master", "transparency", "picture"}.
    HRESULT getFollowMasterBackground(int *follow) override;
    HRESULT setFollowMasterBackground(int follow) override;
    HRESULT getBackgroundFill(IKBackgroundFill **fill) override;
    QJsonObject backgroundJson() const;
    HRESULT editBackground(const char *call, const QJsonObject &background);
    KYexSlideObj();
    ~KYexSlideObj() override;
    static KComPtr<KYexSlideObj> fromJson(const QJsonObject &json, QString *error);
    QJsonObject toJson() const;
    // The "notes" member of toJson(): {"shapes": [...]}, without the slide's own shapes.
    QJsonObject notesJson() const;
    void attach(KYexPresentationObj *presentation);
    void detach();
    void adoptState(KYexSlideObj *fresh);
    bool alive() const { return m_presentation != nullptr; }
    // Deleted shapes, kept so that an undo brings back the same objects.
    QVector<KComPtr<KYexShapeObj>> removedShapes;
    KYexPresentationObj *presentation() const { return m_presentation; }
    uint32_t id() const { return m_id; }
    void setId(uint32_t id) { m_id = id; }
    int index() const;
    KYexShapeObj *findShape(uint32_t id) const;
    uint32_t nextShapeId() const;
    KYexLayoutObj *layout() const;
    QString modelType() const { return m_modelType; }
    QStringList typeRecord() const { return m_typeRecord; }
    KYexNotesPageObj *notes() const { return m_notes.get(); }

    HRESULT getSlideId(uint32_t *id) override;
    HRESULT getSlideIndex(int *index) override;
    HRESULT getShapes(IKShapes **shapes) override;
    HRESULT select() override;
    HRESULT deleteSlide() override;
    HRESULT getDesign(IKDesign **design) override;
    HRESULT getCustomLayout(IKCustomLayout **layout) override;
    HRESULT getNotesPage(IKNotesPage **notes) override;
    HRESULT getTags(IKTags **tags) override;
    HRESULT queryObject(REFIID riid, void **object) override;
    HRESULT getSlideLayout(IKCustomLayout **layout) override;
    HRESULT getTagList(BOOL create, IKTags **tags) override;
    KYexSlideObj *ownerSlide() override { return this; }
    IUnknown *ownerUnknown() override { return static_cast<IKSlide *>(this); }
    // IKNotesPagePreparer (kyexselectionobjects.cpp)
    HRESULT prepareNotesPage() override;
    // IKSlideImage, a part of the slide (kyexslideexport.cpp).
    HRESULT queryExtra(REFIID riid, void **ppv) override;
    std::shared_ptr<void> exportPart;

    int designIndex = 0; // 0-based
    QString layoutName;  // resolved in the design by name, else by layoutIndex
    int layoutIndex = 0; // 0-based

private:
    KYexPresentationObj *m_presentation = nullptr;
    uint32_t m_id = 0;
    bool m_hasTags = false;
    drawing::TagList m_tags;
    KComPtr<KYexNotesPageObj> m_notes;
    QString m_modelType;
    QStringList m_typeRecord;
    QJsonObject m_extra;
};

// What a window has selected and how it shows the slide (kyexselectionobjects.cpp).
struct KYexSelectionState
{
    uint32_t slideId = 0;     // the slide the selection belongs to; another current slide: nothing selected
    QVector<uint32_t> shapes; // selected shapes: top level, or members of `group`
    uint32_t group = 0;       // the group whose members are selected (a child range)
    bool textEdit = false;    // the text of the first shape (its cell, its node) is edited
    int textStart = 0;        // selected characters while text is edited
    int textLength = 0;
    int cellBlock[4] = {0, 0, 0, 0}; // table: first row, last row, first column, last column; 0: none
    int smartArtNode = 0;     // 1-based edited node; 0: none
    int viewState = -1;       // -1: from the selection (0 nothing, 1 shapes, 2 text)
    float zoom = 100;         // percent
    QPoint origin;            // screen pixel of the slide's top-left corner
    double dpiX = 0;          // 0: the dots per inch of the screen at the origin
    double dpiY = 0;
};

class KYexViewObj;
class KYexWindowObj : public KUnknownImpl<KYexWindowObj, IKDocumentWindow, IKViewState, IKCoreObject,
                                          IKDocumentWindowEx, IKWindowFrame, IKWindowViewKind, IKViewPane>
{
public:
    // IKWindowViewKind (kyexdockobjects.cpp)
    HRESULT getViewKind(int *kind) override;
    HRESULT getSelectionObject(IKSelectionObject **selection) override;
    int viewKindOverride = -1; // -1: from the view type
    // IKWindowFrame (kyexlayoutobjects.cpp)
    HRESULT update(int what, int flags) override;
    KYexWindowObj();
    ~KYexWindowObj() override;
    HRESULT getWindowId(int *id) override;
    HRESULT activate() override;
    HRESULT getViewType(int *type) override;
    HRESULT setViewType(int type, BOOL activate) override;
    HRESULT getPresentation(IKPresentation **presentation) override;
    HRESULT getView(IKView **view) override;
    HRESULT prepare() override;
    HRESULT getCurrentSlideIndex(int *index) override;
    HRESULT refreshSlidePane() override;
    HRESULT getCoreObjectKind(uint32_t *kind) override;
    HRESULT registerNotifyFilter(IKCoreNotifyFilter *filter) override;
    HRESULT removeNotifyFilter(IKCoreNotifyFilter *filter) override;
    // IKDocumentWindowEx (kyexselectionobjects.cpp)
    HRESULT getSelection(IKSelection **selection) override;
    HRESULT pointsToScreenPixelsX(float points, int *pixels) override;
    HRESULT pointsToScreenPixelsY(float points, int *pixels) override;
    HRESULT getScreenDpi(double *dpiX, double *dpiY) override;
    HRESULT sendNotification(int code) override;
    // The selection when it belongs to the current slide, else an empty one.
    KYexSelectionState currentSelection() const;
    void clearSelection();
    KYexSelectionState selectionState;
    // IKViewPane (kyexbeautifyservice.cpp)
    HRESULT getPaneType(int *type) override;
    int paneType = 1;

    KYexPresentationObj *presentation = nullptr;
    int id = 0;
    int viewType = kViewNormal;
    int currentSlide = 0; // 0: none
    uint32_t selectedShape = 0;
    // Slides chosen in the slide list (by id, in order) while slidesChosen;
    // otherwise the current slide is the selected one.
    bool slidesChosen = false;
    QVector<uint32_t> chosenSlides;
    int insertionPoint = 0; // 0: none
    QVector<IKCoreNotifyFilter *> filters;
    KComPtr<KYexViewObj> view;
};

class KYexViewObj : public KUnknownImpl<KYexViewObj, IKView, IKCoreView, IKZoomHolder, IKHostView,
                                        IKSlideInsertionPoint, IKViewEditing>
{
public:
    // IKViewEditing (kyexselectionobjects.cpp)
    HRESULT insertTextBox(BOOL editText, int kind) override;
    // IKSlideInsertionPoint (kyexslidelayouts.cpp)
    HRESULT getInsertionPoint(int *position) override;
    // IKCoreView, IKZoomHolder (kyexselectionobjects.cpp)
    HRESULT getWindowObject(IUnknown **window) override;
    HRESULT getZoom(float *zoom) override;
    HRESULT activate() override;
    HRESULT goToSlide(int index) override;
    HRESULT getSlide(IKSlide **slide) override;
    HRESULT getSlideRange(IKSlideRange **range) override;
    HRESULT getActiveObject(IUnknown **object) override;
    // IKHostView
    HRESULT getCoreDocument(IKDocument **document) override;
    int notify(mraNotify *notify, IUnknown *sender) override;
    KYexWindowObj *window = nullptr;
    // The shell's widget that shows the view.
    QPointer<QWidget> widget;
    // The view answers no document (a view being torn down).
    bool noDocument = false;
};

struct KYexUndoStep
{
    QString name;
    int id = 0;
    QJsonObject before;
    QJsonObject after;
};

class KYexPresentationObj
    : public KUnknownImpl<KYexPresentationObj, IKDocument, IKPresentation, ITransactionEventSource,
                          IKInternalObject, IKTagOwner, IKSpecialModeHandler, IKObjectFactory,
                          IKDocumentViews, IKContentLists, IKDocumentLockState, IKPresentationProtection,
                          IKPresentationQueries>
{
public:
    // IKDocumentLockState, IKPresentationProtection (kyexdocumentstate.cpp)
    HRESULT getLockState(int *state) override;
    HRESULT getProtectionState(int *state) override;
    // IKPresentationQueries (kyexlayoutobjects.cpp)
    HRESULT getSecondItemList(IKItemList **list) override;
    HRESULT getView(int kind, int flag, QWidget **view) override;
    QMap<QPair<int, int>, QPointer<QWidget>> reportedViews;
    // IKContentLists (kyexlayoutobjects.cpp)
    HRESULT getFirstItemList(IKItemList **list) override;
    HRESULT getTimeline(IKTimeline **timeline) override;
    QJsonObject extraJson() const { return m_extra; }
    // A fixture member of the presentation's own (written back with it).
    void setExtraMember(const QString &key, const QJsonValue &value) { m_extra.insert(key, value); }
    // The event source and transition settings (kyexdockobjects.cpp).
    KYexDockExtras *dockExtras = nullptr;
    // IKPresentationSaveAs and IKDocumentFileSize (kyexslideexport.cpp).
    std::shared_ptr<void> filePart;
    KYexPresentationObj();
    ~KYexPresentationObj() override;
    bool load(const QJsonObject &json, QString *error);
    QJsonObject toJson() const;
    void restore(const QJsonObject &json);
    void close();
    bool closed() const { return m_closed; }

    // Edits and undo.
    bool beginEdit(const QString &call, const QString &detail, HRESULT *hr, KYexSlideObj *slide = nullptr);
    // Keeps what an open transaction needs for a cancel before a change of
    // the slide (null: of anything else) that is not an edit of its own.
    void noteChange(KYexSlideObj *slide);
    void endEdit();
    void openTransaction();
    void commitTransaction(const QString &name, int id);
    void cancelTransaction();
    int transactionDepth() const { return m_transactions.size(); }
    void fireAdded(const QString &name, int id);

    KYexSlideObj *slideAt(int index) const; // 1-based
    int slideIndexOf(const KYexSlideObj *slide) const;
    void removeSlide(KYexSlideObj *slide);
    uint32_t nextSlideId() const;
    KYexWindowObj *firstWindow() const { return m_windows.isEmpty() ? nullptr : m_windows.first().get(); }
    KYexLayoutObj *layoutFor(const KYexSlideObj *slide) const;
    int notifyFilters(IKCoreObject *source, int type, int64_t param);

    // IKCoreObject / IKDocument
    HRESULT getCoreObjectKind(uint32_t *kind) override;
    HRESULT registerNotifyFilter(IKCoreNotifyFilter *filter) override;
    HRESULT removeNotifyFilter(IKCoreNotifyFilter *filter) override;
    HRESULT getSubWindowNumber(uint64_t *number) override;
    HRESULT getFolder(BSTR *folder) override;
    HRESULT getFileName(BSTR *name) override;
    HRESULT getIntegrityCheckValue(BSTR *value) override;
    HRESULT getCloudFileEntry(CloudFileEntry *entry) override;
    HRESULT getAssistantState(IKDocumentAssistantState **state) override;
    HRESULT onDockTemplateClosed() override;
    // IKPresentation
    HRESULT getName(BSTR *name) override;
    HRESULT getSlides(IKSlides **slides) override;
    HRESULT getWindows(IKDocumentWindows **windows) override;
    HRESULT getDesigns(IKDesigns **designs) override;
    HRESULT getSlideShowWindow(IKSlideShowWindow **window) override;
    HRESULT getUndoTransaction(int kind, IKUndoTransaction **undo) override;
    HRESULT undo(int count) override;
    HRESULT redo(int count) override;
    HRESULT getModificationState(int *state) override;
    // ITransactionEventSource
    HRESULT registerTransactionSink(ITransactionEvent *sink, int flags) override;
    HRESULT unregisterTransactionSink(ITransactionEvent *sink) override;
    // IKInternalObject
    HRESULT getPageSize(int *widthTwips, int *heightTwips) override;
    // IKTagOwner
    HRESULT getTagList(BOOL create, IKTags **tags) override;
    // IKSpecialModeHandler
    HRESULT leaveMode() override;
    // IKObjectFactory (kyexselectionobjects.cpp)
    HRESULT createObject(int kind, IKNewObject **object) override;
    // Stores picture bytes under a new media name.
    QString addMediaBytes(const QByteArray &bytes, const QString &suffix);
    // IKDocumentViews: the views of its windows, then the views listed besides.
    HRESULT getActiveView(IKHostView **view) override;
    HRESULT getViewCount(int *count) override;
    HRESULT getViewItem(int index, IKHostView **view) override;
    QVector<KComPtr<IKHostView>> extraViews;

    QVector<KComPtr<KYexSlideObj>> slides;
    // Deleted slides, kept so that an undo brings back the same objects.
    QVector<KComPtr<KYexSlideObj>> removedSlides;
    QVector<KComPtr<KYexDesignObj>> designs;
    QMap<QString, QByteArray> media;
    QHash<uint32_t, QPair<QString, QString>> modelTypes;
    QSizeF pageSize{960, 540}; // points
    // IKPresentationEx with its update locks (kyexpresentationcopy.cpp).
    std::shared_ptr<void> copyPart;
    int undoLimit = 100;
    bool slideShowRunning = false;
    QStringList undoNames() const;
    QStringList redoNames() const;
    QVector<ITransactionEvent *> sinks;
    QVector<IKCoreNotifyFilter *> filters;
    QVector<KComPtr<KYexWindowObj>> &windows() { return m_windows; }
    void setSubWindowNumber(uint64_t number) { m_subWindow = number; }

protected:
    HRESULT queryExtra(REFIID riid, void **ppv) override;

private:
    void pushStep(const KYexUndoStep &step);
    template <class F> void eachSink(F f);

    QString m_name;
    QString m_folder;
    QString m_integrity;
    QString m_cloudId;
    uint64_t m_subWindow = 0;
    int m_modificationState = 0;
    bool m_hasTags = false;
    drawing::TagList m_tags;
    QJsonObject m_theme;
    QJsonObject m_extra;
    QVector<KComPtr<KYexWindowObj>> m_windows;
    QVector<KYexUndoStep> m_undo;
    QVector<KYexUndoStep> m_redo;
    // What each open transaction gives back on a cancel: the slides changed
    // since it began, each as it was, or (after any other change) the whole
    // presentation as it was.
    struct TransactionFrame
    {
        bool whole = false;
        QJsonObject json;
        QHash<uint32_t, QJsonObject> slides;
    };
    QJsonObject frameBefore(const TransactionFrame &frame) const;
    QVector<TransactionFrame> m_transactions;
    int m_editDepth = 0;
    QJsonObject m_editBefore;
    QString m_editCall;
    bool m_restoring = false;
    bool m_closed = false;
};

class KYexApplicationObj : public KUnknownImpl<KYexApplicationObj, IKApplication, IKYexApplication,
                                               IKDocuments, IKSelectionApp>
{
public:
    // Also hands out the keyboard-shortcut store and the shortcut-use groups.
    HRESULT QueryInterface(REFIID riid, void **ppv) override;
    // IKSelectionApp (kyexselectionobjects.cpp)
    HRESULT getCurrentSelection(IKCurrentSelection **selection) override;
    HRESULT getViewStateObject(IKSelectionViewState **state) override;
    HRESULT getDocuments(IKDocuments **documents) override;
    HRESULT getActiveDocument(IKDocument **document) override;
    HRESULT getActivePresentation(IKPresentation **presentation) override;
    HRESULT getActiveWindow(IKDocumentWindow **window) override;
    HRESULT getWindows(IKDocumentWindows **windows) override;
    HRESULT getActiveView(IKView **view) override;
    HRESULT getPresentationService(IKPresentationService **service) override;
    HRESULT update() override;
    // IKDocuments
    HRESULT getCount(int *count) override;
    HRESULT getItem(int index, IKDocument **document) override;
    HRESULT getCoreObjectKind(uint32_t *kind) override;
    HRESULT registerNotifyFilter(IKCoreNotifyFilter *filter) override;
    HRESULT removeNotifyFilter(IKCoreNotifyFilter *filter) override;

    KYexPresentationObj *activePresentation() const;
    QVector<KComPtr<KYexPresentationObj>> presentations;
    int active = -1;
    int nextWindowId = 1001;
    uint64_t nextSubWindow = 1;
    QVector<IKCoreNotifyFilter *> filters;
    // IKPresentations (kyexpresentationcopy.cpp).
    std::shared_ptr<void> copyPart;

protected:
    HRESULT queryExtra(REFIID riid, void **ppv) override;
};

// Helpers shared by the object files.
inline HRESULT outPointer(void *p)
{
    return p ? S_OK : E_POINTER;
}
template <class I, class T> HRESULT giveOut(T *object, I **out)
{
    if (!out)
        return E_POINTER;
    *out = static_cast<I *>(object);
    if (!object)
        return E_FAIL;
    (*out)->AddRef();
    return S_OK;
}
// The accessors that every collection object shares (presentations, slides,
// designs, layouts, shapes, placeholders, windows, selections, tags). Each
// answers an injected failure of its call first, then E_POINTER for a
// missing out pointer.
namespace collection {
template <class T> T *itemPointer(const KComPtr<T> &item)
{
    return item.get();
}
template <class T> T *itemPointer(T *item)
{
    return item;
}
// Checks the call and the out pointer; S_OK when the accessor may go on.
template <class Out> HRESULT enter(const char *call, Out *out)
{
    const HRESULT hr = KYexHostControl::checkCall(QString::fromLatin1(call));
    if (FAILED(hr))
        return hr;
    return out ? S_OK : E_POINTER;
}
template <class I, class List> HRESULT item(const List *list, int64_t index, int first, I **out)
{
    *out = nullptr;
    if (!list || index < first || index - first >= int64_t(list->size()))
        return E_INVALIDARG;
    return giveOut<I>(itemPointer(list->at(int(index - first))), out);
}
} // namespace collection

// The number of items of a collection.
inline HRESULT giveCount(const char *call, int size, int *count)
{
    const HRESULT hr = collection::enter(call, count);
    if (hr == S_OK)
        *count = size;
    return hr;
}
// The same for a collection that may have no list (the slide range of a
// window without a presentation): E_FAIL then.
template <class List> HRESULT giveCount(const char *call, const List *list, int *count)
{
    const HRESULT hr = collection::enter(call, count);
    if (hr != S_OK)
        return hr;
    if (!list)
        return E_FAIL;
    *count = int(list->size());
    return S_OK;
}

// Gives out item index of a list of counted or plain pointers, counted from
// first (1, or 0 where the interface counts from 0); E_INVALIDARG outside
// the list or without one.
template <class I, class List>
HRESULT giveItem(const char *call, const List *list, int64_t index, I **out, int first = 1)
{
    const HRESULT hr = collection::enter(call, out);
    return hr == S_OK ? collection::item<I>(list, index, first, out) : hr;
}
template <class I, class List>
HRESULT giveItem(const char *call, const List &list, int64_t index, I **out, int first = 1)
{
    return giveItem<I>(call, &list, index, out, first);
}
// The same for a 1-based index given as a variant; E_INVALIDARG unless it
// holds an integer.
template <class I, class List> HRESULT giveItem(const char *call, const List *list, const VARIANT &index, I **out)
{
    const HRESULT hr = collection::enter(call, out);
    if (hr != S_OK)
        return hr;
    *out = nullptr;
    bool ok = false;
    const int64_t i = index.toInteger(&ok);
    return ok ? collection::item<I>(list, i, 1, out) : E_INVALIDARG;
}
template <class I, class List> HRESULT giveItem(const char *call, const List &list, const VARIANT &index, I **out)
{
    return giveItem<I>(call, &list, index, out);
}

KYexApplicationObj *applicationObject();

// The selected cell block of a table shape (IKTableCellBlock; kyexselectionobjects.cpp).
HRESULT tableSelectedCells(KYexShapeObj *table, int *firstRow, int *lastRow, int *firstColumn,
                           int *lastColumn);

} // namespace yexcore
