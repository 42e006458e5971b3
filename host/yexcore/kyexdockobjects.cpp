// The dock bridge's objects of the presentation core: the presentation's
// event source and transition settings (a part of the presentation that
// counts with it), the window's view kind, and the selection and notes
// senders the control side hands out.
#include "yexcore/kyexdockcontrol.h"
#include "yexcore/kyexhostcontrol.h"
#include "yexcore/kyexmodel_p.h"

#include <QHash>
#include <QVector>

namespace yexcore {
// Delegates its reference count to the presentation it belongs to.
class KYexDockExtras : public IKPresentationEventSource, public IKTransitionSettings
{
public:
    explicit KYexDockExtras(KYexPresentationObj *owner) : m_owner(owner) {}
    ~KYexDockExtras() = default;

    // The extras are a tear-off of the presentation: all three IUnknown methods go to the owner,
    // so a query from here reaches the presentation's own interfaces, and a client that holds only
    // the event source keeps the whole presentation alive.
    HRESULT QueryInterface(REFIID riid, void **ppv) override
    {
        return static_cast<IKPresentation *>(m_owner)->QueryInterface(riid, ppv);
    }
    ULONG AddRef() override { return static_cast<IKPresentation *>(m_owner)->AddRef(); }
    ULONG Release() override { return static_cast<IKPresentation *>(m_owner)->Release(); }

    // The cookie is ignored. A sink that is already listed is not added again but still gets S_OK,
    // so two advise calls are undone by one unadvise.
    HRESULT advise(IPresentationEvent *sink, int) override
    {
        KYEX_ENTER("IKPresentationEventSource::advise");
        if (!sink)
            return E_POINTER;
        if (!sinks.contains(sink))
            sinks.append(sink);
        return S_OK;
    }
    // Answers S_FALSE, which still counts as success, when the sink was not in the list.
    HRESULT unadvise(IPresentationEvent *sink) override
    {
        KYEX_ENTER("IKPresentationEventSource::unadvise");
        return sinks.removeAll(sink) ? S_OK : S_FALSE;
    }
    // The argument goes into the host record only; sinks receive just the sender and the kind.
    HRESULT raiseEvent(int kind, int argument) override
    {
        KYEX_ENTER("IKPresentationEventSource::raiseEvent");
        KYexHostControl::record(QStringLiteral("IKPresentationEventSource::raiseEvent"),
                                QStringLiteral("%1 %2").arg(kind).arg(argument));
        // Sinks may advise or unadvise from inside their callback, so the loop walks a copy and
        // checks the live list before each call. With sinks A and B, if A unadvises B, B is still
        // in the copy but is skipped and its pointer is not touched. A sink added during the event
        // first hears the next one.
        const QVector<IPresentationEvent *> now = sinks;
        for (IPresentationEvent *sink : now) {
            if (sinks.contains(sink))
                sink->onPresentationEvent(static_cast<IKDocument *>(m_owner), kind);
        }
        return S_OK;
    }

    // Only remembers the value; the presentation is not changed until applyToAll runs.
    HRESULT setEntryEffect(int value) override
    {
        KYEX_ENTER("IKTransitionSettings::setEntryEffect");
        effect = value;
        return S_OK;
    }
    HRESULT applyToAll() override
    {
        // The scope makes the change one recorded edit. When it refuses the edit, its result is
        // returned and nothing is written.
        KYexEditScope edit(m_owner, QStringLiteral("IKTransitionSettings::applyToAll"), QString::number(effect));
        if (!edit.ok())
            return edit.result();
        // The effect is stored once, as a member of the presentation and not per slide;
        // transitionEffect reads it back under the same key. Without an earlier setEntryEffect
        // this writes 0, which differs from the -1 reported before any applyToAll.
        m_owner->setExtraMember(QStringLiteral("transition"), effect);
        return S_OK;
    }

    QVector<IPresentationEvent *> sinks; // not counted: sinks unadvise themselves
    int effect = 0;

private:
    // A plain pointer, because the presentation owns this object through dockExtras and a counted
    // pointer back would be a cycle.
    KYexPresentationObj *m_owner;
};

namespace {
// Null for a null pointer and also for an IKPresentation of another implementation, so callers
// test the result.
KYexPresentationObj *impl(IKPresentation *p)
{
    return dynamic_cast<KYexPresentationObj *>(p);
}

// Creates the extras on first use. Their lifetime is not counted: they stay until dropDockExtras
// deletes them.
KYexDockExtras *extrasOf(KYexPresentationObj *p)
{
    if (!p->dockExtras)
        p->dockExtras = new KYexDockExtras(p);
    return p->dockExtras;
}

// Accepts null, so it can be chained directly onto impl. The returned pointer is not counted.
KYexWindowObj *firstWindow(KYexPresentationObj *p)
{
    return p && !p->windows().isEmpty() ? p->windows().first().get() : nullptr;
}

// A notification sender of its own kind; the filters of the object it
// stands for hear it (the control side fires through the window).
template <class Derived, class... Interfaces>
class KYexSenderBase : public KUnknownImpl<Derived, IKCoreObject, Interfaces...>
{
public:
    // Filters are accepted but not kept, since a sender serves only as the source of a
    // notification and does not deliver any itself.
    HRESULT registerNotifyFilter(IKCoreNotifyFilter *) override { return S_OK; }
    HRESULT removeNotifyFilter(IKCoreNotifyFilter *) override { return S_OK; }
};

class KYexSelectionSender : public KYexSenderBase<KYexSelectionSender, IKSelectionObject>
{
public:
    explicit KYexSelectionSender(KYexWindowObj *window) : m_window(window) {}
    HRESULT getCoreObjectKind(uint32_t *kind) override
    {
        if (!kind)
            return E_POINTER;
        *kind = kCoreKindSelection;
        return S_OK;
    }
    HRESULT getView(IKView **view) override
    {
        KYEX_ENTER("IKSelectionObject::getView");
        if (!view)
            return E_POINTER;
        *view = nullptr;
        if (!m_window || !m_window->view)
            return E_FAIL;
        return m_window->getView(view);
    }
    HRESULT deleteContents() override
    {
        KYEX_ENTER("IKSelectionObject::deleteContents");
        if (!m_window)
            return E_FAIL;
        KComPtr<IKSelection> selection;
        KComPtr<IKShapeRangeEx> range;
        if (FAILED(m_window->getSelection(selection.put())) || !selection
            || FAILED(selection->getShapeRange(range.put())) || !range)
            return S_FALSE;
        // The range is read completely, with indices from 1, before anything is deleted, so that
        // deletions cannot disturb the walk by index. The counted pointers keep the shapes alive
        // until their turn. An empty range deletes nothing and gives S_OK, while a missing
        // selection or range gives S_FALSE.
        int count = 0;
        range->getCount(&count);
        QVector<KComPtr<IKShape>> shapes;
        for (int i = 1; i <= count; ++i) {
            KComPtr<IKShape> shape;
            if (SUCCEEDED(range->getItem(VARIANT::fromI4(i), shape.put())) && shape)
                shapes.append(shape);
        }
        for (const KComPtr<IKShape> &shape : shapes)
            shape->deleteShape();
        return S_OK;
    }

private:
    // Counted, so a sender that a filter has kept can still reach its window later.
    KComPtr<KYexWindowObj> m_window;
};

class KYexNotesSender : public KYexSenderBase<KYexNotesSender, IKNotesObject>
{
public:
    KYexNotesSender(KYexPresentationObj *presentation, int index) : m_presentation(presentation), m_index(index) {}
    HRESULT getCoreObjectKind(uint32_t *kind) override
    {
        if (!kind)
            return E_POINTER;
        *kind = kCoreKindNotesObject;
        return S_OK;
    }
    HRESULT getDocument(IKDocument **document) override
    {
        KYEX_ENTER("IKNotesObject::getDocument");
        if (!document)
            return E_POINTER;
        *document = static_cast<IKDocument *>(m_presentation.get());
        (*document)->AddRef();
        return S_OK;
    }
    HRESULT getSlideIndex(int *index) override
    {
        KYEX_ENTER("IKNotesObject::getSlideIndex");
        if (!index)
            return E_POINTER;
        // A negative index leaves the caller's variable as it was and still returns S_OK, so
        // callers should set a value of their own first: one that starts with 0 reads 0 for a
        // sender made with -1.
        if (m_index >= 0)
            *index = m_index;
        return S_OK;
    }

private:
    KComPtr<KYexPresentationObj> m_presentation;
    int m_index;
};
} // namespace

// Announces a selection change twice: first with the document as source, then to the window's
// filters with a new selection object as source.
void fireSelectionChanged(KYexWindowObj *window)
{
    if (!window || !window->presentation)
        return;
    // Filters run foreign code that may drop the last outside reference to the window or the
    // presentation; these two references hold both until the end.
    KComPtr<KYexWindowObj> keep(window);
    KComPtr<KYexPresentationObj> owner(window->presentation);
    owner->notifyFilters(static_cast<IKDocument *>(owner.get()), kNotifySelectionChanged, 0);
    KComPtr<IKCoreObject> sender = KComPtr<IKCoreObject>::adopt(new KYexSelectionSender(window));
    mraNotify n;
    n.type = kNotifySelectionObjectChanged;
    n.source = sender.get();
    // Walks a copy and checks the live list, so a filter removed by an earlier one is not called.
    const QVector<IKCoreNotifyFilter *> filters = window->filters;
    for (IKCoreNotifyFilter *f : filters) {
        if (window->filters.contains(f))
            f->OnFilterNotify(&n);
    }
}

// Compares the notes in the snapshot taken before an edit with the present ones and sends one
// notification per changed slide to each window.
void fireNotesChanged(KYexPresentationObj *presentation, const QJsonObject &before)
{
    if (!presentation || presentation->closed() || presentation->windows().isEmpty())
        return;
    // The notes each slide had, by slide id.
    QHash<uint32_t, QJsonValue> notesBefore;
    for (const QJsonValue &v : before.value(QStringLiteral("slides")).toArray()) {
        const QJsonObject o = v.toObject();
        // Ids are read as doubles because toInt would give 0 for an id above the range of int.
        notesBefore.insert(uint32_t(o.value(QStringLiteral("id")).toDouble()), o.value(QStringLiteral("notes")));
    }
    KComPtr<KYexPresentationObj> keep(presentation);
    // Indices are collected first and sent afterwards, so the slide list is not being walked while
    // filters run.
    QVector<int> changed;
    for (const KComPtr<KYexSlideObj> &slide : presentation->slides) {
        // Matching by id keeps moved slides apart from changed ones: a slide moved from 1 to 3
        // with the same notes is not reported, and with new notes it is reported as 3. Slides
        // added since the snapshot have no earlier notes and are skipped.
        const auto it = notesBefore.constFind(slide->id());
        // Only the notes are compared: the slide's own shapes are not written out.
        if (it != notesBefore.constEnd() && *it != QJsonValue(slide->notesJson()))
            changed.append(slide->index());
    }
    for (int index : changed) {
        KComPtr<IKCoreObject> notes = KComPtr<IKCoreObject>::adopt(new KYexNotesSender(presentation, index));
        const QVector<KComPtr<KYexWindowObj>> windows = presentation->windows();
        for (const KComPtr<KYexWindowObj> &window : windows)
            KYexHostControl::fireNotify(static_cast<IKCoreObject *>(window.get()), kNotifyNotesChanged, 0, notes.get());
    }
}

// Clearing the pointer matters: a later extrasOf then builds new extras with an empty sink list
// instead of using the deleted ones.
void dropDockExtras(KYexPresentationObj *presentation)
{
    delete presentation->dockExtras;
    presentation->dockExtras = nullptr;
}

// Adds no reference, so the caller has to count the pointer it passes on. For other ids *ppv is
// left untouched.
HRESULT queryDockExtras(KYexPresentationObj *presentation, REFIID riid, void **ppv)
{
    if (riid == mra_iidof<IKPresentationEventSource>()) {
        *ppv = static_cast<IKPresentationEventSource *>(extrasOf(presentation));
        return S_OK;
    }
    if (riid == mra_iidof<IKTransitionSettings>()) {
        *ppv = static_cast<IKTransitionSettings *>(extrasOf(presentation));
        return S_OK;
    }
    return E_NOINTERFACE;
}

HRESULT KYexWindowObj::getViewKind(int *kind)
{
    KYEX_ENTER("IKWindowViewKind::getViewKind");
    if (!kind)
        return E_POINTER;
    // Zero is a valid override: setViewKind with 0 reports 0 even in the normal view, and only a
    // negative value returns to the kind derived from viewType.
    if (viewKindOverride >= 0)
        *kind = viewKindOverride;
    else
        *kind = viewType == kViewNormal ? 1 : viewType == kViewNotesPage ? 2 : 0;
    return S_OK;
}

// Each call makes a new sender, owned by the caller, so two results for the same window are
// different objects and cannot be compared by pointer.
HRESULT KYexWindowObj::getSelectionObject(IKSelectionObject **selection)
{
    KYEX_ENTER("IKWindowViewKind::getSelectionObject");
    if (!selection)
        return E_POINTER;
    *selection = new KYexSelectionSender(this);
    return S_OK;
}

} // namespace yexcore

using namespace yexcore;

KComPtr<IKCoreObject> KYexDockControl::selectionSender(IKPresentation *presentation)
{
    KYexWindowObj *window = firstWindow(impl(presentation));
    if (!window)
        return {};
    return KComPtr<IKCoreObject>::adopt(new KYexSelectionSender(window));
}

KComPtr<IKCoreObject> KYexDockControl::notesSender(IKPresentation *presentation, int index)
{
    KYexPresentationObj *p = impl(presentation);
    if (!p)
        return {};
    return KComPtr<IKCoreObject>::adopt(new KYexNotesSender(p, index));
}

bool KYexDockControl::typeNotes(IKPresentation *presentation, int index, const QString &text)
{
    KYexPresentationObj *p = impl(presentation);
    // The index counts from 1: with three slides, 3 reads element 2, while 0 and 4 are refused.
    if (!p || p->closed() || index < 1 || index > p->slides.size())
        return false;
    KYexNotesPageObj *notes = p->slides.at(index - 1)->notes();
    if (!notes)
        return false;
    // Takes the first body placeholder that has a text range. Shapes that fail a step of the chain
    // are passed over, and the result of setText decides the answer.
    for (const KComPtr<KYexShapeObj> &shape : notes->shapeList()) {
        KComPtr<IKPlaceholderFormat> format;
        int type = 0;
        KComPtr<IKTextFrame> frame;
        KComPtr<IKTextRange> range;
        if (FAILED(shape->getPlaceholderFormat(format.put())) || !format || FAILED(format->getType(&type))
            || type != kPhBody || FAILED(shape->getTextFrame(frame.put())) || !frame
            || FAILED(frame->getTextRange(range.put())) || !range)
            continue;
        return SUCCEEDED(range->setText(text));
    }
    return false;
}

void KYexDockControl::setViewKind(IKPresentation *presentation, int kind)
{
    if (KYexWindowObj *window = firstWindow(impl(presentation)))
        window->viewKindOverride = kind;
}

int KYexDockControl::eventSinkCount(IKPresentation *presentation)
{
    KYexPresentationObj *p = impl(presentation);
    // Reads dockExtras directly and not through extrasOf, so asking for the count does not create
    // the extras.
    return p && p->dockExtras ? p->dockExtras->sinks.size() : 0;
}

int KYexDockControl::transitionEffect(IKPresentation *presentation)
{
    KYexPresentationObj *p = impl(presentation);
    // The default of toInt supplies the -1 when the member has not been written.
    return p ? p->extraJson().value(QStringLiteral("transition")).toInt(-1) : -1;
}
