// The document layer of a presentation: its slide list, models of slides and
// shapes, and the data-change notifications sent after each edit, committed
// or cancelled transaction, undo and redo. The changes of a batch are found
// by comparing the slides before and after it and are reported in the
// host's order: removals, insertions, moves, then modified slides, then the
// transaction notification.
#include "yexcore/kyexdatachange.h"
#include "yexcore/kyexdatachange_p.h"
#include "yexcore/kyexmodel_p.h"

#include <QHash>
#include <QJsonArray>

using namespace yexcore;

namespace {

class KYexSlideListObj;

// Model of a slide, a shape or a text, told apart by m_kind alone. The parent references form a
// chain, text to shape to slide to slide list, so a sink that keeps a child model also keeps its
// ancestors. Models are made afresh for each notification, so two of them for one slide are
// different objects; compare the slides behind them, not the model pointers.
class KYexModelObj : public KUnknownImpl<KYexModelObj, IKYexModel, IKYexShapeModel>
{
public:
    KYexModelObj(uint32_t kind, IKSlide *slide, IKYexModel *parent, IKShape *shape = nullptr)
        : m_kind(kind), m_slide(slide), m_parent(parent), m_shape(shape)
    {
    }
    // A model made without a shape gives E_FAIL here, while a missing parent or slide gives
    // S_FALSE in the two getters below. In each case the out pointer is null.
    HRESULT getShape(IKShape **shape) override
    {
        if (!shape)
            return E_POINTER;
        *shape = m_shape.get();
        if (!*shape)
            return E_FAIL;
        (*shape)->AddRef();
        return S_OK;
    }
    HRESULT getModelKind(uint32_t *kind) override
    {
        if (!kind)
            return E_POINTER;
        *kind = m_kind;
        return S_OK;
    }
    HRESULT getParentModel(IKYexModel **parent) override
    {
        if (!parent)
            return E_POINTER;
        *parent = m_parent.get();
        if (!*parent)
            return S_FALSE;
        (*parent)->AddRef();
        return S_OK;
    }
    HRESULT getSlideBase(IKSlide **slide) override
    {
        if (!slide)
            return E_POINTER;
        *slide = m_slide.get();
        if (!*slide)
            return S_FALSE;
        (*slide)->AddRef();
        return S_OK;
    }

private:
    // One of the kModel values, fixed at construction. It is the way to tell what the model stands
    // for, since slide and text models implement the shape interface too.
    uint32_t m_kind;
    // Null when a removed slide could not be rebuilt from its JSON; getSlideBase then answers
    // S_FALSE.
    KComPtr<IKSlide> m_slide;
    KComPtr<IKYexModel> m_parent;
    KComPtr<IKShape> m_shape;
};

// The root model of a presentation: one shared object for as long as the layer state lives, unlike
// slide and shape models. Indices here are 0-based, and reads go straight to the live slide list,
// so inside a callback they already show the final order, not the intermediate step being
// reported.
class KYexSlideListObj : public KUnknownImpl<KYexSlideListObj, IKYexModel, IKYexSlideList>
{
public:
    explicit KYexSlideListObj(KYexPresentationObj *p) : m_p(p) {}
    // Called by dropDataChangeState. Clients may hold the list longer than the state, and after
    // this call the methods that read slides fail or report no slides instead of following a dead
    // pointer.
    void forget() { m_p = nullptr; }
    // The category under which getSlideList hands out this list; setSlideListCategory can change
    // it, and a request for the old value then fails.
    uint32_t category = kCategorySlides;
    KYexPresentationObj *presentation() const { return m_p; }

    HRESULT getModelKind(uint32_t *kind) override
    {
        if (!kind)
            return E_POINTER;
        *kind = kModelSlideList;
        return S_OK;
    }
    HRESULT getParentModel(IKYexModel **parent) override
    {
        if (!parent)
            return E_POINTER;
        *parent = nullptr;
        return S_FALSE;
    }
    HRESULT getSlideBase(IKSlide **slide) override
    {
        if (!slide)
            return E_POINTER;
        *slide = nullptr;
        return S_FALSE;
    }
    HRESULT getCategory(uint32_t *category) override
    {
        KYEX_ENTER("IKYexSlideList::getCategory");
        if (!category)
            return E_POINTER;
        *category = this->category;
        return S_OK;
    }
    HRESULT getCount(int *count) override
    {
        return giveCount("IKYexSlideList::getCount", m_p ? &m_p->slides : nullptr, count);
    }
    HRESULT getSlideIdAt(int index, uint32_t *id) override
    {
        KYEX_ENTER("IKYexSlideList::getSlideIdAt");
        if (!id)
            return E_POINTER;
        // A forgotten presentation is treated like a bad index. With 3 slides, 0 to 2 are accepted
        // and 3 gives E_INVALIDARG.
        if (!m_p || index < 0 || index >= m_p->slides.size())
            return E_INVALIDARG;
        *id = m_p->slides.at(index)->id();
        return S_OK;
    }
    // An unknown id leaves -1 in the index and returns S_FALSE, which SUCCEEDED accepts, so
    // callers have to test the index or compare with S_OK. E_FAIL means that the presentation is
    // gone.
    HRESULT indexOfSlideId(uint32_t id, int *index) override
    {
        KYEX_ENTER("IKYexSlideList::indexOfSlideId");
        if (!index)
            return E_POINTER;
        *index = -1;
        if (!m_p)
            return E_FAIL;
        for (int i = 0; i < m_p->slides.size(); ++i) {
            if (m_p->slides.at(i)->id() == id) {
                *index = i;
                return S_OK;
            }
        }
        return S_FALSE;
    }
    HRESULT getSlideAt(int index, IKSlide **slide) override
    {
        KYEX_ENTER("IKYexSlideList::getSlideAt");
        if (!slide)
            return E_POINTER;
        *slide = nullptr;
        if (!m_p || index < 0 || index >= m_p->slides.size())
            return E_INVALIDARG;
        return giveOut<IKSlide>(m_p->slides.at(index).get(), slide);
    }

private:
    // Not counted: the list does not keep the presentation alive, so forget must run before the
    // presentation goes away.
    KYexPresentationObj *m_p;
};

// What the layer keeps for one presentation. It is created on first demand by stateOf, shared by
// all layer objects of that presentation and destroyed by dropDataChangeState.
struct KYexLayerState
{
    KComPtr<KYexSlideListObj> list;
    QVector<IYexDataChangeNotify *> sinks; // one reference each
    // Makes GetYexDocumentLayer fail. Layer objects handed out earlier do not look at it and go on
    // working, and registered sinks stay.
    bool missing = false;
    // Number of notification batches, not of edits: it stands still while no sink is registered,
    // and the fire methods of the control do not raise it.
    int64_t counter = 0;
};

// The keys are plain pointers without a reference. An entry has to be taken out by
// dropDataChangeState before its presentation is freed, or a new presentation at the same address
// would inherit the old list and sinks.
QHash<KYexPresentationObj *, KYexLayerState *> &layerStates()
{
    // Kept until the process ends: presentations may still be released
    // while static objects are destroyed.
    static auto *states = new QHash<KYexPresentationObj *, KYexLayerState *>;
    return *states;
}

// Null for a null presentation, and for one without state when create is false or the presentation
// is closed. Closing by itself does not hide a state that exists already, so callers that care
// test closed() themselves.
KYexLayerState *stateOf(KYexPresentationObj *p, bool create)
{
    KYexLayerState *s = layerStates().value(p);
    if (!s && create && p && !p->closed()) {
        s = new KYexLayerState;
        // A new object starts with one reference, which adopt takes over without adding another.
        s->list = KComPtr<KYexSlideListObj>::adopt(new KYexSlideListObj(p));
        layerStates().insert(p, s);
    }
    return s;
}

// A thin handle: it holds the presentation by a counted reference and looks the state up on each
// call, so several handles see the same sinks and counter, and releasing a handle unregisters
// nothing.
class KYexDocumentLayerObj : public KUnknownImpl<KYexDocumentLayerObj, IKYexDocumentLayer>
{
public:
    explicit KYexDocumentLayerObj(KYexPresentationObj *p) : m_p(p) {}
    HRESULT getRootModel(IKYexModel **root) override
    {
        if (!root)
            return E_POINTER;
        *root = nullptr;
        KYexLayerState *s = state();
        if (!s)
            return E_FAIL;
        *root = s->list.get();
        (*root)->AddRef();
        return S_OK;
    }
    HRESULT getSlideList(uint32_t category, IKYexSlideList **list) override
    {
        KYEX_ENTER("IKYexDocumentLayer::getSlideList");
        if (!list)
            return E_POINTER;
        *list = nullptr;
        KYexLayerState *s = state();
        if (!s || category != s->list->category)
            return E_FAIL;
        *list = s->list.get();
        (*list)->AddRef();
        return S_OK;
    }
    HRESULT registerDataChangeNotify(IYexDataChangeNotify *sink) override
    {
        KYEX_ENTER("IKYexDocumentLayer::registerDataChangeNotify");
        KYexLayerState *s = state();
        if (!sink)
            return E_POINTER;
        if (!s)
            return E_FAIL;
        // A second registration takes no second reference and returns S_FALSE, so one unregister
        // call is enough however often the sink was registered.
        if (s->sinks.contains(sink))
            return S_FALSE;
        sink->AddRef();
        s->sinks.append(sink);
        return S_OK;
    }
    HRESULT unregisterDataChangeNotify(IYexDataChangeNotify *sink) override
    {
        KYEX_ENTER("IKYexDocumentLayer::unregisterDataChangeNotify");
        KYexLayerState *s = state();
        // The sink leaves the list before its reference is released, as Release may destroy it.
        // Null and unknown sinks give S_FALSE. So does a closed presentation, whose sinks are
        // released by dropDataChangeState instead.
        if (!s || !s->sinks.removeOne(sink))
            return S_FALSE;
        sink->Release();
        return S_OK;
    }
    HRESULT getLayerValue(int64_t *value) override
    {
        if (!value)
            return E_POINTER;
        KYexLayerState *s = state();
        *value = s ? s->counter : 0;
        return s ? S_OK : E_FAIL;
    }

private:
    // The closed() test comes first because stateOf would still return a state made before
    // closing.
    KYexLayerState *state() const { return m_p->closed() ? nullptr : stateOf(m_p.get(), true); }
    KComPtr<KYexPresentationObj> m_p;
};

KComPtr<IKYexModel> slideModel(KYexLayerState *s, IKSlide *slide)
{
    uint32_t kind = kModelSlide;
    return KComPtr<IKYexModel>::adopt(new KYexModelObj(kind, slide, s->list.get()));
}

// The shapes of a slide's JSON by id, group members included, with their
// position in their list.
void collectShapeJson(const QJsonArray &shapes, QHash<uint32_t, QPair<QJsonObject, int>> &out)
{
    for (int i = 0; i < shapes.size(); ++i) {
        const QJsonObject o = shapes.at(i).toObject();
        out.insert(uint32_t(o.value(QStringLiteral("id")).toDouble()), qMakePair(o, i));
        // A shape without a "shapes" member gives an empty array, which ends the recursion.
        collectShapeJson(o.value(QStringLiteral("shapes")).toArray(), out);
    }
}

bool sameMembers(const QJsonObject &a, const QJsonObject &b, std::initializer_list<const char *> keys)
{
    for (const char *k : keys) {
        // A member absent from both objects compares equal; one present on one side only counts as
        // a change.
        if (a.value(QLatin1String(k)) != b.value(QLatin1String(k)))
            return false;
    }
    return true;
}

// Calls f for each registered sink, allowing for callbacks that change the registration. The loop
// runs over a copy, so a sink added during the round is first called in the next one. The state is
// looked up again before each call, so a sink removed meanwhile is skipped and the round goes
// quiet once the state has been dropped.
template <class F> void eachSink(KYexPresentationObj *p, F f)
{
    KYexLayerState *s = stateOf(p, false);
    if (!s)
        return;
    const QVector<IYexDataChangeNotify *> copy = s->sinks;
    for (IYexDataChangeNotify *sink : copy) {
        KYexLayerState *now = stateOf(p, false);
        if (now && now->sinks.contains(sink))
            f(sink);
    }
}

KYexPresentationObj *presentationOf(IKPresentation *presentation)
{
    // Null for a null pointer or another implementation of the interface. stateOf turns that into
    // no state, so the control methods then do nothing or return an empty result.
    return dynamic_cast<KYexPresentationObj *>(presentation);
}

// Shapes removed from the slide, then text and bounds changes of the others.
void reportShapeChanges(KYexPresentationObj *p, KYexLayerState *s, KYexSlideObj *slide, IKYexModel *parentModel,
                        const QJsonObject &before, const QJsonObject &after)
{
    Q_UNUSED(s)
    QHash<uint32_t, QPair<QJsonObject, int>> oldShapes, newShapes;
    collectShapeJson(before.value(QStringLiteral("shapes")).toArray(), oldShapes);
    collectShapeJson(after.value(QStringLiteral("shapes")).toArray(), newShapes);
    auto shapeModel = [&](KYexShapeObj *shape) {
        return KComPtr<IKYexModel>::adopt(
            new KYexModelObj(kModelShape, slide, parentModel, shape ? static_cast<IKShape *>(shape) : nullptr));
    };
    // Hash order, so removed shapes are reported in no fixed order. The index is the one from the
    // old list and is not adjusted for other removals: shapes removed from 0 and 1 are reported as
    // 0 and 1.
    for (auto it = oldShapes.cbegin(); it != oldShapes.cend(); ++it) {
        if (newShapes.contains(it.key()))
            continue;
        KYexShapeObj *gone = nullptr;
        // The removed object is looked for by id among those the slide has kept. Without a match
        // the removal is still reported, with a model whose getShape fails.
        for (const KComPtr<KYexShapeObj> &r : slide->removedShapes) {
            if (r->id() == it.key())
                gone = r.get();
        }
        KComPtr<IKYexModel> child = shapeModel(gone);
        const int index = it.value().second;
        eachSink(p, [&](IYexDataChangeNotify *n) { n->onChildRemoved(parentModel, child.get(), index); });
    }
    for (auto it = newShapes.cbegin(); it != newShapes.cend(); ++it) {
        // Added shapes get no notification of their own; the slide's onModelChanged, sent after
        // this function, covers them.
        if (!oldShapes.contains(it.key()))
            continue;
        const QJsonObject &was = oldShapes.value(it.key()).first;
        const QJsonObject &is = it.value().first;
        KYexShapeObj *shape = slide->findShape(it.key());
        if (!shape)
            continue;
        KComPtr<IKYexModel> model = shapeModel(shape);
        // Formatting counts as text here: a change of font alone also raises kPropertyText. The
        // notification carries a text model whose parent is the shape's model, while bounds
        // changes carry the shape's model itself. A shape with both changes is reported twice,
        // text first.
        if (!sameMembers(was, is, {"text", "paragraphs", "runs", "paragraph_formats", "font"})) {
            KComPtr<IKYexModel> text = KComPtr<IKYexModel>::adopt(
                new KYexModelObj(kModelText, slide, model.get(), static_cast<IKShape *>(shape)));
            eachSink(p, [&](IYexDataChangeNotify *n) { n->onPropertyChanged(text.get(), kPropertyText); });
        }
        if (!sameMembers(was, is, {"left", "top", "width", "height"}))
            eachSink(p, [&](IYexDataChangeNotify *n) { n->onPropertyChanged(model.get(), kPropertyBounds); });
    }
}

} // namespace

// Fails with a null layer for a foreign object, a closed presentation or a layer marked missing.
// Otherwise it creates the state if needed and returns a new handle, whose first reference belongs
// to the caller.
HRESULT GetYexDocumentLayer(IUnknown *internalDocument, IKYexDocumentLayer **layer)
{
    if (!layer)
        return E_POINTER;
    *layer = nullptr;
    KYEX_ENTER("GetYexDocumentLayer");
    auto *p = dynamic_cast<KYexPresentationObj *>(internalDocument);
    if (!p || p->closed())
        return E_FAIL;
    KYexLayerState *s = stateOf(p, true);
    if (!s || s->missing)
        return E_FAIL;
    *layer = new KYexDocumentLayerObj(p);
    return S_OK;
}

namespace yexcore {

// Does not create a state. When this is false, reportDataChanges returns at once, so a caller has
// no use for a snapshot of the slides.
bool hasDataChangeSinks(KYexPresentationObj *p)
{
    KYexLayerState *s = stateOf(p, false);
    return s && !s->sinks.isEmpty();
}

// Replays the difference between the before JSON and the live slides. The current list starts as
// the old order and is edited step by step along with the notifications, so each index is valid
// for a sink that applies the steps to its own copy in the same order. The stages depend on one
// another: moves assume that removals and insertions have made both lists hold the same ids.
void reportDataChanges(KYexPresentationObj *p, const QJsonObject &before, int code)
{
    KYexLayerState *s = stateOf(p, false);
    if (!s || s->sinks.isEmpty())
        return;
    // Callbacks may release the last outside reference to the presentation; this one keeps it
    // alive to the end.
    KComPtr<KYexPresentationObj> keep(p);
    ++s->counter;
    IKYexModel *list = s->list.get();
    QVector<uint32_t> current;
    QHash<uint32_t, QJsonObject> oldJson;
    for (const QJsonValue &v : before.value(QStringLiteral("slides")).toArray()) {
        const QJsonObject o = v.toObject();
        const uint32_t id = uint32_t(o.value(QStringLiteral("id")).toDouble());
        current.append(id);
        oldJson.insert(id, o);
    }
    QVector<uint32_t> wanted;
    QHash<uint32_t, KYexSlideObj *> live;
    for (const KComPtr<KYexSlideObj> &slide : p->slides) {
        wanted.append(slide->id());
        live.insert(slide->id(), slide.get());
    }
    // Removals (from the last), with a stand-in for the slide that is gone.
    for (int i = current.size() - 1; i >= 0; --i) {
        // Going backwards keeps the lower indices valid. If 11 and 13 vanish from 10, 11, 12, 13,
        // the reports are index 3, then index 1.
        if (live.contains(current.at(i)))
            continue;
        QString error;
        // The slide no longer exists, so sinks get one rebuilt from its old JSON, with the old id
        // set on it to be recognised by. If the JSON cannot be read, the removal is reported with
        // a model that has no slide.
        KComPtr<KYexSlideObj> gone = KYexSlideObj::fromJson(oldJson.value(current.at(i)), &error);
        if (gone)
            gone->setId(current.at(i));
        KComPtr<IKYexModel> child = slideModel(s, gone.get());
        eachSink(p, [&](IYexDataChangeNotify *n) { n->onChildRemoved(list, child.get(), i); });
        current.remove(i);
    }
    // Going forwards makes the target index the right one at once: from 10, 12 to 10, 11, 12, 14
    // the reports are index 1, then index 3.
    for (int i = 0; i < wanted.size(); ++i) {
        if (current.contains(wanted.at(i)))
            continue;
        current.insert(qMin(i, current.size()), wanted.at(i));
        KComPtr<IKYexModel> child = slideModel(s, live.value(wanted.at(i)));
        eachSink(p, [&](IYexDataChangeNotify *n) { n->onChildInserted(list, child.get(), i); });
    }
    for (int i = 0; i < wanted.size(); ++i) {
        // Positions below i already match, so the wanted slide is found at i or later and moves
        // only towards the front. From 1, 2, 3 to 3, 1, 2 takes one report, 2 to 0. From 1, 2, 3
        // to 2, 3, 1 takes two, 1 to 0 and 2 to 1, although a single slide was moved to the end.
        if (current.at(i) == wanted.at(i))
            continue;
        const int from = current.indexOf(wanted.at(i));
        current.remove(from);
        current.insert(i, wanted.at(i));
        KComPtr<IKYexModel> child = slideModel(s, live.value(wanted.at(i)));
        eachSink(p, [&](IYexDataChangeNotify *n) { n->onChildMoved(list, child.get(), from, i); });
    }
    for (const uint32_t id : wanted) {
        // Slides inserted in this batch have no old state to compare with and were announced by
        // onChildInserted.
        if (!oldJson.contains(id))
            continue;
        KYexSlideObj *slide = live.value(id);
        QJsonObject now = slide->toJson();
        if (now == oldJson.value(id))
            continue;
        KComPtr<IKYexModel> model = slideModel(s, slide);
        reportShapeChanges(p, s, slide, model.get(), oldJson.value(id), now);
        // Sent after the detailed shape notifications and for any difference in the slide's JSON,
        // including those that have no notification of their own.
        eachSink(p, [&](IYexDataChangeNotify *n) { n->onModelChanged(model.get()); });
    }
    // Closes the batch and is sent even when the comparison found nothing.
    eachSink(p, [&](IYexDataChangeNotify *n) { n->onTransactionNotify(code); });
}

// Reports the code without comparing slides, but still counts as a batch in the layer's counter.
void reportTransactionEnd(KYexPresentationObj *p, int code)
{
    KYexLayerState *s = stateOf(p, false);
    if (!s || s->sinks.isEmpty())
        return;
    KComPtr<KYexPresentationObj> keep(p);
    ++s->counter;
    eachSink(p, [&](IYexDataChangeNotify *n) { n->onTransactionNotify(code); });
}

void dropDataChangeState(KYexPresentationObj *p)
{
    // The state leaves the table before any sink is released, so a sink that unregisters itself
    // from within Release gets S_FALSE and cannot alter the list being walked here.
    KYexLayerState *s = layerStates().take(p);
    if (!s)
        return;
    for (IYexDataChangeNotify *sink : s->sinks)
        sink->Release();
    // Must precede the delete: clients may still hold references to the list object, which then
    // outlives the state.
    s->list->forget();
    delete s;
}

} // namespace yexcore

// ---------------------------------------------------------------- control

KComPtr<IKYexModel> KYexDataChangeControl::modelOf(IUnknown *object)
{
    KComPtr<IKSlide> slide;
    if (object && SUCCEEDED(object->QueryInterface(mra_iidof<IKSlide>(), (void **)slide.put())) && slide) {
        auto *so = dynamic_cast<KYexSlideObj *>(slide.get());
        KYexLayerState *s = so ? stateOf(so->presentation(), true) : nullptr;
        return s ? slideModel(s, slide.get()) : KComPtr<IKYexModel>();
    }
    KComPtr<IKShape> shape;
    if (object && SUCCEEDED(object->QueryInterface(mra_iidof<IKShape>(), (void **)shape.put())) && shape) {
        auto *sh = dynamic_cast<KYexShapeObj *>(shape.get());
        KYexSlideObj *so = sh ? sh->slide() : nullptr;
        KYexLayerState *s = so ? stateOf(so->presentation(), true) : nullptr;
        if (!s)
            return {};
        KComPtr<IKYexModel> parent = slideModel(s, so);
        return KComPtr<IKYexModel>::adopt(new KYexModelObj(kModelShape, so, parent.get()));
    }
    return {};
}

KComPtr<IKYexModel> KYexDataChangeControl::slideListModel(IKPresentation *presentation)
{
    KYexLayerState *s = stateOf(presentationOf(presentation), true);
    // The list is shared, so the pointer adds a reference here; adopt is for newly made objects
    // only.
    return s ? KComPtr<IKYexModel>(s->list.get()) : KComPtr<IKYexModel>();
}

// This and the other fire methods send one notification exactly as given: nothing is compared,
// models and indices are not checked, and the layer's counter does not move. Without a state or
// sinks they do nothing.
void KYexDataChangeControl::fireModelChanged(IKPresentation *presentation, IKYexModel *model)
{
    eachSink(presentationOf(presentation), [&](IYexDataChangeNotify *n) { n->onModelChanged(model); });
}

void KYexDataChangeControl::fireChildInserted(IKPresentation *presentation, IKYexModel *parent,
                                              IKYexModel *child, int index)
{
    eachSink(presentationOf(presentation),
             [&](IYexDataChangeNotify *n) { n->onChildInserted(parent, child, index); });
}

void KYexDataChangeControl::fireChildRemoved(IKPresentation *presentation, IKYexModel *parent,
                                             IKYexModel *child, int index)
{
    eachSink(presentationOf(presentation),
             [&](IYexDataChangeNotify *n) { n->onChildRemoved(parent, child, index); });
}

void KYexDataChangeControl::fireChildMoved(IKPresentation *presentation, IKYexModel *parent,
                                           IKYexModel *child, int from, int to)
{
    eachSink(presentationOf(presentation),
             [&](IYexDataChangeNotify *n) { n->onChildMoved(parent, child, from, to); });
}

void KYexDataChangeControl::fireTransactionNotify(IKPresentation *presentation, int code)
{
    eachSink(presentationOf(presentation), [&](IYexDataChangeNotify *n) { n->onTransactionNotify(code); });
}

int KYexDataChangeControl::sinkCount(IKPresentation *presentation)
{
    KYexLayerState *s = stateOf(presentationOf(presentation), false);
    return s ? s->sinks.size() : 0;
}

// Both positions are 1-based, and the target is the position in the finished list. The arguments
// are checked before the edit scope opens, so a bad call starts no edit.
HRESULT KYexDataChangeControl::moveSlide(IKPresentation *presentation, int from, int to)
{
    KYexPresentationObj *p = presentationOf(presentation);
    if (!p || from < 1 || to < 1 || from > p->slides.size() || to > p->slides.size())
        return E_INVALIDARG;
    KYexEditScope edit(p, QStringLiteral("IKSlide::moveTo"), QStringLiteral("%1 %2").arg(from).arg(to));
    if (!edit.ok())
        return edit.result();
    // The local pointer keeps the slide alive while it is in no list. Moving 1 to 3 in A, B, C
    // takes A from index 0, leaving B, C, and inserts it at index 2, giving B, C, A.
    KComPtr<KYexSlideObj> s = p->slides.takeAt(from - 1);
    p->slides.insert(to - 1, s);
    return S_OK;
}

// Creates the state when there is none, so the category can be set before a layer is first asked
// for.
void KYexDataChangeControl::setSlideListCategory(IKPresentation *presentation, uint32_t category)
{
    KYexLayerState *s = stateOf(presentationOf(presentation), true);
    if (s)
        s->list->category = category;
}

// Also creates the state when needed, so that the mark is in place for the first
// GetYexDocumentLayer call. It is reversible: passing false makes that call succeed again.
void KYexDataChangeControl::setLayerMissing(IKPresentation *presentation, bool missing)
{
    KYexLayerState *s = stateOf(presentationOf(presentation), true);
    if (s)
        s->missing = missing;
}
