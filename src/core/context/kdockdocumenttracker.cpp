#include "core/context/kdockdocumenttracker.h"

#include "support/slides/kyexslidehelpers.h"

KComPtr<IKDocumentWindow> firstWindowOf(IKDocument *document)
{
    KComPtr<IKPresentation> presentation;
    KComPtr<IKDocumentWindow> window;
    if (document && SUCCEEDED(document->QueryInterface(mra_iidof<IKPresentation>(), presentation.putVoid()))
        && presentation)
        presentationWindow(presentation.get(), window.put());
    return window;
}

KDockDocumentTracker::KDockDocumentTracker(KCoreNotifyFilterBase &filter, IPresentationEvent *sink)
    : m_filter(filter), m_sink(sink)
{
}

KDockDocumentTracker::~KDockDocumentTracker()
{
    detachAll();
    releaseWindowObject();
}

DockDocumentRecord *KDockDocumentTracker::recordOf(IKDocument *document) const
{
    if (!document)
        return nullptr;
    for (DockDocumentRecord *record : m_documents) {
        if (record->document == document)
            return record;
    }
    return nullptr;
}

bool KDockDocumentTracker::attachDocument(IKDocument *document)
{
    if (!document || recordOf(document))
        return false;
    auto *record = new DockDocumentRecord;
    document->AddRef();
    record->document = document;
    m_documents.append(record);
    attachSinks(record->document, true);
    return true;
}

void KDockDocumentTracker::attachSinks(IKDocument *document, bool attach)
{
    KComPtr<IKDocumentWindow> window = firstWindowOf(document);
    KComPtr<IKCoreObject> windowCore = window ? window.query<IKCoreObject>() : KComPtr<IKCoreObject>();
    KComPtr<IKPresentationEventSource> source;
    document->QueryInterface(mra_iidof<IKPresentationEventSource>(), source.putVoid());
    if (attach) {
        m_filter.registerToCoreObject(document);
        if (windowCore) {
            if (m_documentWindowObject)
                m_documentWindowObject->Release();
            m_documentWindowObject = windowCore.get();
            m_documentWindowObject->AddRef();
            m_filter.registerToCoreObject(windowCore.get());
        }
        if (source)
            source->advise(m_sink, 0);
        return;
    }
    // Each document's own window: the field holds only the last attached one.
    m_filter.unregisterFromCoreObject(document);
    if (windowCore)
        m_filter.unregisterFromCoreObject(windowCore.get());
    if (source)
        source->unadvise(m_sink);
}

void KDockDocumentTracker::detachDocument(DockDocumentRecord *record)
{
    if (!m_documents.removeOne(record))
        return;
    attachSinks(record->document, false);
    record->document->Release();
    delete record;
}

void KDockDocumentTracker::detachAll()
{
    while (!m_documents.isEmpty())
        detachDocument(m_documents.first());
}

void KDockDocumentTracker::releaseWindowObject()
{
    if (m_documentWindowObject)
        m_documentWindowObject->Release();
    m_documentWindowObject = nullptr;
}
