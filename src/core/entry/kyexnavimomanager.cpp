/*
 * Finds the assistant of a session key and passes the host's calls on to it; a call for an unknown
 * key does nothing or returns an empty map. Creating an assistant also puts the manager's notify
 * filter on its document, and the filter stays there while another assistant still works on that
 * document. A closing document ends its assistants through the same destroy path that the host
 * uses. The page checks at the end use no session state.
 */
#include "core/entry/kyexnavimomanager.h"

#include "core/entry/kyexnavimo.h"
#include "core/sdk/ainavimoutils.h"
#include "mra/kcomptr.h"
#include "transport/shared/kyexpageboundary.h"
#include "transport/shared/kyexbaselog.h"

#include <QCoreApplication>
#include <QUrl>

KYexNavimoManager::KYexNavimoManager(QObject *parent) : KNavimoManager(parent)
{
    connect(&m_osmari, &KxYexOsmariHandler::sigDocumentModified, this, &KYexNavimoManager::onOsmariDocumentModified);
}

KYexNavimoManager::~KYexNavimoManager()
{
    unregisterFromAll();
}

KYexNavimo *KYexNavimoManager::findNavimo(const QString &key) const
{
    return qobject_cast<KYexNavimo *>(navimo(key));
}

IKDocument *KYexNavimoManager::documentFromId(const QVariant &docId)
{
    // The text "4096" becomes 4096 and is compared with the address of every open document;
    // "0x1000", an empty text and "0" give null before the document list is asked for.
    bool ok = false;
    const qint64 address = docId.toString().toLongLong(&ok, 10);
    if (!ok || address == 0)
        return nullptr;
    // The number is only trusted when it is the address of an open document.
    IKApplication *app = mra::coreApplication();
    if (!app)
        return nullptr;
    KComPtr<IKDocuments> documents;
    if (FAILED(app->getDocuments(documents.put())) || !documents)
        return nullptr;
    int count = 0;
    documents->getCount(&count);
    for (int i = 0; i < count; ++i) {
        KComPtr<IKDocument> document;
        // Only the numbers are compared, so the address from the property is not dereferenced. The
        // result is a borrowed pointer: the KComPtr gives its reference back on return, so a
        // caller that keeps the document must take its own.
        if (SUCCEEDED(documents->getItem(i, document.put())) && document &&
            qint64(reinterpret_cast<quintptr>(document.get())) == address)
            return document.get();
    }
    return nullptr;
}

void KYexNavimoManager::createNavimo(const QString &key, const QVariantMap &properties,
                                     const KNavimoCallback &callback)
{
    // A second create for a key in use keeps the present assistant with its callback and document;
    // only the report goes out, with false as its last argument.
    const bool found = findNavimo(key) != nullptr;
    AINavimoUtils::reportNavimoCreate(QStringLiteral("KYexNavimoManager::createNavimo"), key, properties, !found);
    if (found)
        return;
    // A null document does not stop the creation: the assistant is then made without one, and no
    // filter is registered.
    IKDocument *document = documentFromId(properties.value(QStringLiteral("doc_id")));
    if (document)
        registerToCoreObject(document);
    auto *navimo = new KYexNavimo(key, properties, callback, document, nullptr);
    connect(navimo, &KYexNavimo::sigEventDispatch, this, &KYexNavimoManager::sigEventDispatch);
    // The assistant has no parent, so when the key is refused it must be deleted here. The filter
    // registered above is then taken off too, unless another assistant uses the document.
    if (!insertNavimo(key, navimo)) {
        delete navimo;
        releaseDocumentIfUnused(document);
    }
}

void KYexNavimoManager::destroyNavimo(const QString &key, const QVariantMap &properties)
{
    KYexNavimo *navimo = findNavimo(key);
    AINavimoUtils::reportNavimoDestroy(QStringLiteral("KYexNavimoManager::destroyNavimo"), key, properties,
                                       navimo != nullptr);
    if (!navimo)
        return;
    // Read before the removal, because the assistant must not be used after it. The extra
    // reference keeps the document alive until the filter has been dealt with.
    IKDocument *document = navimo->document();
    KComPtr<IKDocument> hold(document);
    removeNavimo(key);
    releaseDocumentIfUnused(document);
}

void KYexNavimoManager::releaseDocumentIfUnused(IKDocument *document)
{
    if (!document)
        return;
    // Must run after the removal, or the leaving assistant would count as a user. With two
    // assistants on one document, ending the first keeps the filter and ending the second removes
    // it.
    for (KNavimo *other : navimos()) {
        auto *assistant = qobject_cast<KYexNavimo *>(other);
        if (assistant && assistant->document() == document)
            return;
    }
    unregisterFromCoreObject(document);
}

int KYexNavimoManager::OnFilterNotify(mraNotify *notify)
{
    if (!notify || notify->type != kNotifyClosing)
        return 1;
    IKCoreObject *source = notify->source;
    // The keys are gathered first because destroyNavimo changes the map that this loop walks. The
    // test of source keeps assistants without a document from matching a notification without a
    // source.
    QStringList keys;
    for (auto it = navimos().constBegin(); it != navimos().constEnd(); ++it) {
        auto *assistant = qobject_cast<KYexNavimo *>(it.value());
        if (assistant && source && static_cast<IKCoreObject *>(assistant->document()) == source)
            keys.append(it.key());
    }
    // Ending the assistants may drop references to the document, and source is still used below.
    KComPtr<IKCoreObject> hold(source);
    for (const QString &key : qAsConst(keys))
        destroyNavimo(key, QVariantMap());
    // Reached even when no assistant matched, so the filter does not depend on destroyNavimo
    // having removed it.
    if (source)
        unregisterFromCoreObject(source);
    return 1;
}

void KYexNavimoManager::setSession(const QString &key, const QPointer<KNavimoClientSessionProxy> &session)
{
    if (KYexNavimo *n = findNavimo(key))
        n->setSession(session);
}

void KYexNavimoManager::handleMessage(const QString &key, const QVariantMap &message, const KNavimoCallback &callback)
{
    if (KYexNavimo *n = findNavimo(key))
        n->handleMessage(message, callback);
}

void KYexNavimoManager::stopIntention(const QString &key, const QVariantMap &event)
{
    if (KYexNavimo *n = findNavimo(key))
        n->stopIntention(event);
}

void KYexNavimoManager::handleBubbleEvent(const QString &key, const QString &eventName, const QVariantMap &event,
                                          const KNavimoCallback &callback)
{
    if (KYexNavimo *n = findNavimo(key))
        n->handleBubbleEvent(eventName, event, callback);
}

void KYexNavimoManager::handleEntryPanelClick(const QString &key, const QString &clickName,
                                              const QVariantMap &params)
{
    if (key.isEmpty())
        return;
    if (KYexNavimo *n = findNavimo(key))
        n->handleEntryPanelClick(clickName, params);
}

void KYexNavimoManager::createBubble(const QString &key, const QVariantMap &event)
{
    if (KYexNavimo *n = findNavimo(key))
        n->createBubble(event);
}

QVariantMap KYexNavimoManager::sessionQueryHook()
{
    return QVariantMap();
}

void KYexNavimoManager::sessionHook1(const QString &key, const QVariant &arg)
{
    if (KYexNavimo *n = findNavimo(key))
        n->sessionHook1(arg);
}

void KYexNavimoManager::sessionHook2(const QString &key, const QVariant &arg)
{
    if (KYexNavimo *n = findNavimo(key))
        n->sessionHook2(arg);
}

QVariantMap KYexNavimoManager::getPresetData(const QString &key, const QString &kind)
{
    if (KYexNavimo *n = findNavimo(key))
        return n->presetData(kind);
    return QVariantMap();
}

void KYexNavimoManager::sessionHook3(const QString &key, const QVariant &arg)
{
    if (KYexNavimo *n = findNavimo(key))
        n->sessionHook3(arg);
}

bool KYexNavimoManager::isOwnPage(const JSContextEnv &page)
{
    const QUrl url = KYexPageBoundary::callerUrl(page);
    if (KYexPageBoundary::isTrustedCaller(url))
        return true;
    // Only where the page comes from: its path and query may carry the user's data.
    writeBaseLog(1, QStringLiteral("KYexNavimoManager::isOwnPage"),
                 QStringLiteral("the assistant's page object refused to a page of %1://%2")
                     .arg(KYexPageBoundary::forLog(url.scheme()), KYexPageBoundary::forLog(url.host())));
    return false;
}

QString KYexNavimoManager::checkPageArguments(const QList<KJSParam> &params, const KJSArgs &args)
{
    return KYexPageBoundary::checkArguments(params, args);
}
