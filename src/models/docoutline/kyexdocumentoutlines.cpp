/*
 * Turns the host's change callbacks into updates of per-category slide outlines and into JSON for
 * listeners. YexDataChangeNotify resolves a changed model to its slide and slide list, has
 * KYexDocumentOutlines find the outline for that category, updates it and keeps a pending
 * operation. A transaction code of 1, 2 or 3 serializes the pending operations and passes the JSON
 * to the owner, whose batch depth decides between sending and queueing. The owner holds a counted
 * reference to the sink, while the sink holds a plain pointer back, which must be cleared before
 * the owner goes away. Closing and destruction share one teardown.
 */
#include "models/docoutline/kyexdocumentoutlines.h"

#include "models/docoutline/kyexslidesoutline.h"
#include "models/yexaioutline/serialize_json_impl/kyexjsonserializer.h"

#include "mra/kcomptr.h"
#include "yexcore/kyexcoreapi.h"

#include <map>

namespace yexaioutline {

namespace {
// The length passed on is in UTF-16 code units, so a character outside the basic plane counts as
// two.
void writeText(IKYEXRawSerializer &s, const char *key, const QString &text)
{
    s.writeString(key, reinterpret_cast<const char16_t *>(text.utf16()), text.size());
}

uint32_t kindOf(IKYexModel *model)
{
    uint32_t kind = 0;
    if (!model || FAILED(model->getModelKind(&kind)))
        return 0;
    return kind;
}

// The slide list above a model (the model itself when it is one).
KComPtr<IKYexSlideList> listAbove(IKYexModel *model)
{
    KComPtr<IKYexModel> at(model);
    // Looks at no more than 64 models, the starting one included, so a parent chain that loops
    // back on itself still ends and yields an empty pointer.
    for (int guard = 0; at && guard < 64; ++guard) {
        if (kindOf(at.get()) == kModelSlideList) {
            KComPtr<IKYexSlideList> list;
            at->QueryInterface(mra_iidof<IKYexSlideList>(), (void **)list.put());
            return list;
        }
        KComPtr<IKYexModel> parent;
        if (FAILED(at->getParentModel(parent.put())))
            break;
        at = parent;
    }
    return {};
}

KComPtr<IKSlide> slideOf(IKYexModel *model)
{
    KComPtr<IKSlide> slide;
    if (model)
        model->getSlideBase(slide.put());
    return slide;
}

uint32_t categoryOf(IKYexSlideList *list)
{
    uint32_t category = 0;
    list->getCategory(&category);
    return category;
}
} // namespace

// ---------------------------------------------------------------- names

QString KYexDocumentOutlines::categoryName(uint32_t category)
{
    switch (category) {
    case kCategorySlideMasters: return QStringLiteral("slideMasters");
    case kCategoryHandoutMasters: return QStringLiteral("handoutMasters");
    case kCategoryNotesMasters: return QStringLiteral("notesMasters");
    case kCategorySlideLayouts: return QStringLiteral("slideLayouts");
    case kCategorySlides: return QStringLiteral("slides");
    default: return QString();
    }
}

QString KYexDocumentOutlines::operationName(uint32_t opType)
{
    // The position in this table is the opType stored in DataChangeOperate: childEvent records 1,
    // 2 or 3 and recordModify records 0, so reordering the names would mislabel events.
    static const char *const names[] = {"modify", "insert", "delete", "move"};
    return opType < 4 ? QString::fromLatin1(names[opType]) : QString();
}

QString KYexDocumentOutlines::eventName(int code)
{
    return code == 1 ? QStringLiteral("dataChanged") : QString();
}

// ---------------------------------------------------------------- outlines

void KYexDocumentOutlines::create(KYexDocumentOutlines **out, IUnknown *document)
{
    if (!out)
        return;
    *out = nullptr;
    IUnknown *internal = nullptr;
    if (!document || FAILED(document->QueryInterface(mra_iidof<IKInternalObject>(), (void **)&internal))
        || !internal)
        return;
    *out = new KYexDocumentOutlines(internal);
    // Gives back the reference that QueryInterface added. The new object keeps the pointer
    // uncounted, so it may be used only until release() clears it.
    internal->Release();
}

KYexDocumentOutlines::KYexDocumentOutlines(IUnknown *internalDocument) : m_document(internalDocument)
{
    if (!m_document)
        return;
    if (SUCCEEDED(GetYexDocumentLayer(m_document, &m_layer)) && m_layer) {
        // The sink is born with a count of 1, which belongs to this object and is given back in
        // release().
        m_sink = new YexDataChangeNotify(this);
        m_layer->registerDataChangeNotify(m_sink);
    }
    if (SUCCEEDED(m_document->QueryInterface(mra_iidof<IKCoreObject>(), (void **)&m_coreObject)) && m_coreObject) {
        m_coreObject->registerNotifyFilter(this);
        m_coreObject->Release(); // the document outlives the registration, as it does the outlines
    } else {
        m_coreObject = nullptr;
    }
}

KYexDocumentOutlines::~KYexDocumentOutlines()
{
    release();
}

// Runs on closing and again from the destructor. Each pointer is nulled once it is let go, so the
// second run finds nothing to undo. Queued events are dropped too, so an endBatch() after closing
// delivers nothing.
void KYexDocumentOutlines::release()
{
    if (m_coreObject) {
        m_coreObject->removeNotifyFilter(this);
        m_coreObject = nullptr;
    }
    if (m_layer) {
        if (m_sink)
            m_layer->unregisterDataChangeNotify(m_sink);
        m_layer->Release();
        m_layer = nullptr;
    }
    m_queuedEvents.clear();
    if (m_sink) {
        // The host may still hold a reference to the sink after this one is released. Without the
        // owner pointer, late callbacks return early instead of reaching a deleted object.
        m_sink->forgetOwner();
        m_sink->Release();
        m_sink = nullptr;
    }
    for (auto &entry : m_slidesOutlines)
        delete entry.second;
    m_slidesOutlines.clear();
    m_document = nullptr;
}

int KYexDocumentOutlines::OnFilterNotify(mraNotify *notify)
{
    if (!notify || notify->type != kNotifyClosing || m_closed)
        return 0;
    // The document goes away: nothing may reach it or hear from it afterwards.
    release();
    m_closed = true;
    if (m_closedHandler) {
        // The handler may delete this object and m_closedHandler with it, so a local copy is what
        // runs. For the same reason no member may be touched after the call.
        std::function<void()> handler = m_closedHandler;
        handler(); // may delete this
    }
    return 0;
}

int64_t KYexDocumentOutlines::documentLayerValue()
{
    int64_t value = 0;
    if (m_layer)
        m_layer->getLayerValue(&value);
    return value;
}

KYexSlidesOutline *KYexDocumentOutlines::outlineFor(uint32_t category)
{
    if (!m_layer)
        return nullptr;
    KComPtr<IKYexSlideList> list;
    if (FAILED(m_layer->getSlideList(category, list.put())) || !list)
        return nullptr;
    auto it = m_slidesOutlines.find(category);
    if (it != m_slidesOutlines.end()) {
        // An outline is reused only while the layer still hands out the same list object. When the
        // list differs, the old outline is deleted and rebuilt, so a pointer from an earlier
        // slidesOutline() call must not be kept across such a change.
        if (it->second->slideList() == list.get())
            return it->second;
        delete it->second;
        m_slidesOutlines.erase(it);
    }
    auto *outline = new KYexSlidesOutline(this, list.get());
    m_slidesOutlines.emplace(category, outline);
    return outline;
}

IKYexSlidesOutline *KYexDocumentOutlines::slidesOutline(uint32_t category)
{
    return outlineFor(category);
}

void KYexDocumentOutlines::addListener(IKYexOutlinesListener *listener)
{
    if (listener && !m_listeners.contains(listener))
        m_listeners.append(listener);
}

void KYexDocumentOutlines::removeListener(IKYexOutlinesListener *listener)
{
    if (listener)
        m_listeners.removeOne(listener);
}

void KYexDocumentOutlines::beginBatch()
{
    ++m_batchDepth;
}

void KYexDocumentOutlines::endBatch()
{
    // With two open batches the first call goes from 2 to 1 and returns; the second reaches 0 and
    // delivers. An unmatched call would go to -1, and the reset below brings it back to 0.
    if (--m_batchDepth > 0)
        return;
    m_batchDepth = 0;
    // The queue is copied and emptied before delivery, so a listener that opens and ends a batch
    // of its own does not send the same events again.
    const QList<QPair<int, QByteArray>> queued = m_queuedEvents;
    m_queuedEvents.clear();
    for (const auto &event : queued)
        deliver(event.first, event.second);
}

void KYexDocumentOutlines::deliver(int code, const QByteArray &json)
{
    // Listeners may add or remove themselves while being called. The copy keeps the loop valid,
    // and the contains() check skips one removed meanwhile; one added meanwhile first hears the
    // next event.
    const QList<IKYexOutlinesListener *> listeners = m_listeners;
    for (IKYexOutlinesListener *l : listeners) {
        if (m_listeners.contains(l))
            l->onOutlinesEvent(code, json);
    }
}

QString KYexDocumentOutlines::pictureHash(const void *pictureAtom) const
{
    Q_UNUSED(pictureAtom)
    return QString();
}

// ---------------------------------------------------------------- sink

YexDataChangeNotify::YexDataChangeNotify(KYexDocumentOutlines *owner) : m_owner(owner) {}

YexDataChangeNotify::~YexDataChangeNotify() = default;

HRESULT YexDataChangeNotify::QueryInterface(REFIID riid, void **ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    if (riid != mra_iidof<IUnknown>() && riid != mra_iidof<IYexDataChangeNotify>())
        return E_NOINTERFACE;
    *ppv = static_cast<IYexDataChangeNotify *>(this);
    AddRef();
    return S_OK;
}

ULONG YexDataChangeNotify::AddRef()
{
    return ++m_refs;
}

ULONG YexDataChangeNotify::Release()
{
    const ULONG left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

HRESULT YexDataChangeNotify::onModelChanged(IKYexModel *model)
{
    recordModify(model);
    return S_OK;
}

HRESULT YexDataChangeNotify::onChildInserted(IKYexModel *parent, IKYexModel *child, int index)
{
    childEvent(1, parent, child, index, -1);
    return S_OK;
}

HRESULT YexDataChangeNotify::onChildRemoved(IKYexModel *parent, IKYexModel *child, int index)
{
    childEvent(2, parent, child, index, -1);
    return S_OK;
}

HRESULT YexDataChangeNotify::onChildMoved(IKYexModel *parent, IKYexModel *child, int from, int to)
{
    childEvent(3, parent, child, from, to);
    return S_OK;
}

HRESULT YexDataChangeNotify::onModelDeleting(IKYexModel *)
{
    return S_OK;
}

HRESULT YexDataChangeNotify::onPropertyChanged(IKYexModel *, int)
{
    return S_OK;
}

void YexDataChangeNotify::childEvent(uint32_t opType, IKYexModel *parent, IKYexModel *child, int index,
                                     int second)
{
    if (!m_owner || !child)
        return;
    const uint32_t kind = kindOf(child);
    // The range test relies on the slide kinds being consecutive values. A child of another kind,
    // such as something inside a slide, counts as a modification of the slide that holds it.
    if (kind < kModelSlide || kind > kModelNotesSlide) {
        recordModify(child);
        return;
    }
    // The list is searched from the parent, so the lookup does not depend on the child still being
    // attached after a removal.
    KComPtr<IKYexSlideList> list = listAbove(parent);
    KComPtr<IKSlide> slide = slideOf(child);
    if (!list || !slide)
        return;
    const uint32_t category = categoryOf(list.get());
    KYexSlidesOutline *outline = m_owner->outlineFor(category);
    if (!outline)
        return;
    if (opType == 1)
        outline->onSlideInserted(slide.get(), index);
    else if (opType == 2)
        outline->onSlideRemoved(slide.get(), index);
    else
        outline->onSlideMoved(slide.get(), index, second);
    uint32_t id = 0;
    slide->getSlideId(&id);
    // For a move, slideIdx is the position the slide came from; the target position goes only to
    // the outline.
    m_pendingOperates.push_back({category, opType, id, index});
}

void YexDataChangeNotify::recordModify(IKYexModel *model)
{
    if (!m_owner || !model)
        return;
    KComPtr<IKSlide> slide = slideOf(model);
    if (!slide)
        return;
    KComPtr<IKYexSlideList> list = listAbove(model);
    if (!list)
        return;
    const uint32_t category = categoryOf(list.get());
    KYexSlidesOutline *outline = m_owner->outlineFor(category);
    if (!outline)
        return;
    outline->onSlideChanged(slide.get());
    uint32_t id = 0;
    slide->getSlideId(&id);
    // Stays -1 when the list cannot find the slide; the operation is recorded all the same.
    // Repeated changes to one slide each add an entry here, and flush() merges them.
    int index = -1;
    if (FAILED(list->indexOfSlideId(id, &index)))
        index = -1;
    m_pendingOperates.push_back({category, 0, id, index});
}

HRESULT YexDataChangeNotify::onTransactionNotify(int code)
{
    // Without pending operations no event is made, so listeners never get an empty "operates"
    // array from here.
    if ((code == 1 || code == 2 || code == 3) && !m_pendingOperates.empty())
        flush();
    return S_OK;
}

void YexDataChangeNotify::flush()
{
    KYEXJsonSerializer s;
    s.beginObject();
    writeText(s, "event", KYexDocumentOutlines::eventName(1));
    s.setKey("operates");
    s.beginArray();
    auto write = [&](const DataChangeOperate &op) {
        s.beginObject();
        writeText(s, "category", KYexDocumentOutlines::categoryName(op.category));
        s.writeInt32("viewType", int32_t(op.category));
        writeText(s, "opType", KYexDocumentOutlines::operationName(op.opType));
        s.writeInt32("slideIdx", op.slideIdx);
        s.writeInt32("slideId", int32_t(op.slideId));
        s.endObject();
    };
    // Modifications are merged to one per category and slide, the last one winning, and are
    // written after the other operations, which keep their order of arrival. For example, modify
    // 5, insert 7, modify 5 becomes insert 7, modify 5, with the index from the second
    // modification.
    std::map<std::pair<uint32_t, uint32_t>, DataChangeOperate> modified;
    for (const DataChangeOperate &op : m_pendingOperates) {
        if (op.opType == 0)
            modified[{op.category, op.slideId}] = op;
        else
            write(op);
    }
    for (const auto &entry : modified)
        write(entry.second);
    s.endArray();
    s.endObject();
    // Emptied before delivery, so changes that a listener triggers start a new set and are not
    // mixed with operations already serialized.
    m_pendingOperates.clear();
    const QByteArray json = s.toJson(false);
    // Operations recorded before the owner let go of the sink are discarded here.
    if (!m_owner)
        return;
    if (m_owner->m_batchDepth < 1)
        m_owner->deliver(1, json);
    else
        m_owner->m_queuedEvents.append({1, json});
}

} // namespace yexaioutline
