/*
 * Answers dock-panel requests about presentations and relays edits of the documents it follows.
 * Requests find their document by sub-window id on each call, so exporting and counting slides
 * work without following it first. Following is separate: connectDocumentEvents puts a counted
 * pointer in m_documents and registers this object for notifications and transactions, and
 * disconnectDocument undoes all of that on closing or destruction. Dock messages enter through
 * invokeDockMethod, which stores the origin data and component that the called method then reads
 * for its reply.
 */
#include "assist/kxyexosmarihandler.h"

#include "core/context/kcurrentfileinfobuilder.h"
#include "core/context/kdockpanelmsg.h"
#include "hoxel/kxmainwindow.h"
#include "mra/kcomptr.h"
#include "mralite/kxapplication.h"
#include "transport/shared/kyexbaselog.h"
#include "yexcore/kyexcoreapi.h"
#include "yexcore/kyexdocumentextras.h"

#include <QJsonDocument>

KxYexOsmariHandler::KxYexOsmariHandler(QObject *parent) : QObject(parent) {}

KxYexOsmariHandler::~KxYexOsmariHandler()
{
    // The loop runs over a copy because disconnectDocument removes each entry from m_documents
    // while it works.
    const QList<IKDocument *> documents = m_documents;
    for (IKDocument *document : documents)
        disconnectDocument(document);
    unregisterFromAll();
}

const QSet<QString> &KxYexOsmariHandler::dockMethods()
{
    // A new dock method needs its name here and must be invokable with a single QVariantMap, since
    // invokeDockMethod calls it by name with that argument.
    static const QSet<QString> methods{QStringLiteral("queryPresentationInfo")};
    return methods;
}

QString KxYexOsmariHandler::exportPresentationContent(const QJsonObject &request)
{
    const KDockPanelEventMsg message = KDockPanelEventMsg::fromJson(request);
    KComPtr<IKDocument> document = findDocumentById(message.basicInfo.subwindowId);
    if (!document)
        return QString();
    KPresentationExportOptions options;
    const QJsonObject business = message.businessInfo;
    // Each read passes the current option as its fallback, so a missing key or a value of the
    // wrong type keeps the default. A request with only "beginExportIndex": 3 changes beginIndex
    // and leaves the other five options alone.
    if (!business.isEmpty()) {
        options.enableComponent = business.value(QStringLiteral("enable_component")).toBool(options.enableComponent);
        options.enableBackground =
            business.value(QStringLiteral("enable_background")).toBool(options.enableBackground);
        options.embedComponent = business.value(QStringLiteral("embed_component")).toBool(options.embedComponent);
        options.exportRawData = business.value(QStringLiteral("export_raw_data")).toBool(options.exportRawData);
        options.beginIndex = business.value(QStringLiteral("beginExportIndex")).toInt(options.beginIndex);
        options.endIndex = business.value(QStringLiteral("endExportIndex")).toInt(options.endIndex);
    }
    QJsonObject content;
    if (FAILED(yexcore::exportPresentationContent(document.get(), options, &content))) {
        logError(QStringLiteral("KxYexOsmariHandler::exportPresentationContent"),
                 QStringLiteral("the host did not export the presentation"));
        return QString();
    }
    return QString::fromUtf8(QJsonDocument(content).toJson(QJsonDocument::Compact));
}

void KxYexOsmariHandler::connectDocumentEvents(const QString &subwindowId)
{
    KComPtr<IKDocument> document = findDocumentById(subwindowId);
    // A second entry for the same document would take another reference and register the sink
    // again, so a followed document is left as it is.
    if (!document || m_documents.contains(document.get()))
        return;
    registerToCoreObject(document.get());
    KComPtr<ITransactionEventSource> source;
    // A document without a transaction source is still followed for its closing, but it reports no
    // edits through this sink.
    if (SUCCEEDED(document->QueryInterface(mra_iidof<ITransactionEventSource>(), source.putVoid())) && source)
        source->registerTransactionSink(this, 0);
    // detach hands the reference to the list without releasing it; disconnectDocument gives it
    // back.
    m_documents.append(document.detach());
}

void KxYexOsmariHandler::disconnectDocument(IKDocument *document)
{
    // Leaving when the pointer is not in the list makes repeated calls harmless: the reference
    // taken on connecting is released once.
    if (!m_documents.removeOne(document))
        return;
    KComPtr<ITransactionEventSource> source;
    if (SUCCEEDED(document->QueryInterface(mra_iidof<ITransactionEventSource>(), source.putVoid())) && source)
        source->unregisterTransactionSink(this);
    unregisterFromCoreObject(document);
    // The release comes last because the steps above still use the document.
    document->Release();
}

void KxYexOsmariHandler::invokeDockMethod(const QJsonObject &message, const QString &component)
{
    const QString method = message.value(QStringLiteral("method")).toString();
    // The name comes from the message and invokeMethod could reach other slots of this object, so
    // the list is checked before the call.
    if (!dockMethods().contains(method)) {
        logError(QStringLiteral("KxYexOsmariHandler::invokeDockMethod"),
                 QStringLiteral("refused a dock message for the method \"%1\"").arg(method));
        return;
    }
    // Both members must be set before the call, as the dock method reads them for its reply. The
    // direct connection runs it before this function returns, so a later message cannot replace
    // them in between.
    m_originData = message.value(QStringLiteral("originData")).toObject();
    m_component = component;
    QMetaObject::invokeMethod(this, method.toLatin1().constData(), Qt::DirectConnection,
                              Q_ARG(QVariantMap, message.toVariantMap()));
}

// Replies in both cases as long as the child process exists. A presentation with no slides
// succeeds with a slide_count of 0, while a failed lookup sends code "-1" and leaves slide_count
// out.
void KxYexOsmariHandler::queryPresentationInfo(const QVariantMap &message)
{
    const KDockPanelEventMsg event = KDockPanelEventMsg::fromJson(QJsonObject::fromVariantMap(message));
    KComPtr<IKDocument> document = findDocumentById(event.basicInfo.subwindowId);
    KDockPanelReplyMsg reply;
    reply.taskId = event.taskId;
    QJsonObject business{{QStringLiteral("originData"), m_originData}};
    KComPtr<IKPresentation> presentation;
    KComPtr<IKSlides> slides;
    int count = 0;
    if (document && SUCCEEDED(document->QueryInterface(mra_iidof<IKPresentation>(), presentation.putVoid()))
        && presentation && SUCCEEDED(presentation->getSlides(slides.put())) && slides
        && SUCCEEDED(slides->getCount(&count))) {
        reply.basicInfo = makeCurrentFileInfo(document.get(), m_component);
        business.insert(QStringLiteral("slide_count"), count);
    } else {
        reply.basicInfo = unresolvedFileInfo();
        reply.code = QStringLiteral("-1");
        reply.msg = QStringLiteral("No Active document");
    }
    reply.businessInfo = business;
    KxApplication *app = KxApplication::instance();
    KVintraChildProcess *child = app ? app->childProcess() : nullptr;
    if (child)
        child->sendOsMariDockPanelMsg(reply.toJson(), m_component, findMainWindowOfFileInfo(reply.basicInfo));
}

int KxYexOsmariHandler::OnFilterNotify(mraNotify *notify)
{
    if (notify && notify->type == kNotifyClosing && notify->source) {
        // This local reference keeps the document alive while disconnectDocument releases the one
        // held by the list.
        KComPtr<IKDocument> document;
        if (SUCCEEDED(notify->source->QueryInterface(mra_iidof<IKDocument>(), document.putVoid())) && document)
            disconnectDocument(document.get());
    }
    return 1;
}

// Hands out the pointer without counting, since AddRef and Release always return 1. The lifetime
// is that of the QObject, so the sinks have to be unregistered before it is destroyed.
HRESULT KxYexOsmariHandler::QueryInterface(REFIID riid, void **ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid == mra_iidof<IUnknown>() || riid == mra_iidof<ITransactionEvent>()) {
        *ppv = static_cast<ITransactionEvent *>(this);
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

void KxYexOsmariHandler::documentEdited(IUnknown *document)
{
    if (!document)
        return;
    KComPtr<IKDocument> doc;
    if (FAILED(document->QueryInterface(mra_iidof<IKDocument>(), doc.putVoid())) || !doc)
        return;
    // Followed documents are matched by interface pointer; an edit of any other document emits
    // nothing.
    if (m_documents.contains(doc.get()))
        emit sigDocumentModified(doc.get());
}

HRESULT KxYexOsmariHandler::OnTransactionAdded(IUnknown *document, const BSTR &, int)
{
    documentEdited(document);
    return S_OK;
}

HRESULT KxYexOsmariHandler::OnTransactionRemoved(IUnknown *document, const BSTR &, int)
{
    documentEdited(document);
    return S_OK;
}

HRESULT KxYexOsmariHandler::OnTransactionRestored(IUnknown *document, const BSTR &, int)
{
    documentEdited(document);
    return S_OK;
}

// Bulk removals and notices emit no modified signal; only single additions, removals and
// restorations do.
HRESULT KxYexOsmariHandler::OnTransactionsRemoved(IUnknown *, int)
{
    return S_OK;
}

HRESULT KxYexOsmariHandler::OnTransactionNotice(IUnknown *, int)
{
    return S_OK;
}
