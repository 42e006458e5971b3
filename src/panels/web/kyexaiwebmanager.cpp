/*
 * Keeps three process-wide maps: document id to controller, browser id to document id, and
 * document to outline. Web boxes reach it through the KYexAiWebPages adapter, which is handed to
 * IKYexAiWebPages during static initialization, while panels bind and unbind their browsers
 * directly. The controllers are watched but not owned, so an entry can outlive its controller and
 * reads as null from then on. Outlines are owned here and leave the map after their document
 * closes.
 */
#include "panels/web/kyexaiwebmanager.h"

#include "panels/box/ikyexaiwebpages.h"
#include "panels/box/iyexaigcwebboxcontroller.h"
#include "panels/web/kjyexaiwebeventobj.h"
#include "panels/web/kjyexaiwebhandle.h"

#include "models/docoutline/kyexdocumentoutlines.h"

#include "mra/mradocument.h"
#include "mralite/kjscore.h"

KYexAiWebManager *KYexAiWebManager::instance()
{
    // Created on first use and never deleted, so callers that run late in process shutdown still
    // find it.
    static KYexAiWebManager *manager = new KYexAiWebManager;
    return manager;
}

KYexAiWebManager::KYexAiWebManager() = default;
KYexAiWebManager::~KYexAiWebManager() = default;

static bool &registrationResult()
{
    // Kept apart from the static in addController so that isExtensionRegistered can ask without
    // causing the registration.
    static bool registered = false;
    return registered;
}

bool KYexAiWebManager::addController(const QString &docId, IYexAigcWebBoxController *controller)
{
    // Runs once, on the first call, even if that call brings a null controller. The returned true
    // therefore says nothing about whether the controller was stored.
    static const bool registered = [] {
        KjYexAiWebEventObj::registerExtension();
        registrationResult() = true;
        return true;
    }();
    auto it = m_controllerMap.find(docId);
    if (it != m_controllerMap.end() && it->isNull())
        m_controllerMap.erase(it); // its controller is gone: the id is free again
    // The first live controller keeps the id. If A holds "d1", adding B under "d1" changes
    // nothing, and controller("d1") still returns A.
    if (controller && !m_controllerMap.contains(docId))
        m_controllerMap.insert(docId, controller);
    return registered;
}

bool KYexAiWebManager::removeController(const QString &docId, IYexAigcWebBoxController *controller)
{
    auto it = m_controllerMap.find(docId);
    if (it == m_controllerMap.end())
        return false;
    // Only the controller that holds the entry removes it; a second
    // controller refused under the same id leaves the first one registered.
    if (!it->isNull() && it->data() != controller)
        return false;
    // An entry whose controller is already gone gets here for whichever controller asks.
    m_controllerMap.erase(it);
    return true;
}

IYexAigcWebBoxController *KYexAiWebManager::controller(const QString &docId) const
{
    return m_controllerMap.value(docId).data();
}

QStringList KYexAiWebManager::documentIds() const
{
    // Each id appears once, live controllers first. With d1 live, d2 gone, and browsers 5 and 6
    // bound to d1 and d3, the result is d1, d3.
    QStringList ids;
    for (auto it = m_controllerMap.begin(); it != m_controllerMap.end(); ++it) {
        if (it.value())
            ids.append(it.key());
    }
    for (const QString &id : m_pageDocs) {
        if (!ids.contains(id))
            ids.append(id);
    }
    return ids;
}

void KYexAiWebManager::bindPage(int browserId, const QString &docId)
{
    // A browser has one document at a time, so binding it again replaces the old one; several
    // browsers may share a document.
    m_pageDocs.insert(browserId, docId);
}

void KYexAiWebManager::unbindPage(int browserId)
{
    m_pageDocs.remove(browserId);
}

bool KYexAiWebManager::pageDocId(const JSContextEnv &ctx, QString *docId) const
{
    auto it = m_pageDocs.find(ctx.browserId);
    if (it == m_pageDocs.end())
        return false;
    // docId may be null when only the answer is wanted; on false it is left untouched.
    if (docId)
        *docId = *it;
    return true;
}

QList<int> KYexAiWebManager::pagesOf(const QString &docId) const
{
    QList<int> pages;
    for (auto it = m_pageDocs.begin(); it != m_pageDocs.end(); ++it) {
        if (it.value() == docId)
            pages << it.key();
    }
    return pages;
}

bool KYexAiWebManager::isExtensionRegistered() const
{
    return registrationResult();
}

yexaioutline::IKYexDocumentOutlines *KYexAiWebManager::documentOutlines(IKDocument *doc)
{
    if (!doc)
        return nullptr;
    // The document pointer serves as the key, and an address can be used again after a close,
    // which is why entries must not outlive their document.
    auto it = m_outlinesMap.find(doc);
    if (it != m_outlinesMap.end())
        return it->get();
    yexaioutline::KYexDocumentOutlines *outlines = nullptr;
    yexaioutline::KYexDocumentOutlines::create(&outlines, doc);
    if (!outlines)
        return nullptr; // asked again next time
    // When the document closes its outline goes too, so that a later
    // document never gets the outline of a closed one.
    outlines->setClosedHandler([this, doc] {
        // Removing the entry destroys the outline, which is still running this handler, so the
        // removal waits for the event loop.
        QMetaObject::invokeMethod(this, [this, doc] { m_outlinesMap.remove(doc); }, Qt::QueuedConnection);
    });
    // The map's shared_ptr takes over the raw pointer; callers get a plain pointer that is valid
    // until the entry is removed.
    m_outlinesMap.insert(doc, std::shared_ptr<yexaioutline::IKYexDocumentOutlines>(outlines));
    return outlines;
}

namespace {
// The assistant pages as the web boxes reach them: this directory and the
// process-wide page hub.
class KYexAiWebPages : public IKYexAiWebPages
{
public:
    void addController(const QString &docId, IYexAigcWebBoxController *controller) override
    {
        KYexAiWebManager::instance()->addController(docId, controller);
    }
    void removeController(const QString &docId, IYexAigcWebBoxController *controller) override
    {
        KYexAiWebManager::instance()->removeController(docId, controller);
    }
    void hearPageEvents(IYexAigcWebBoxController *controller) override
    {
        // Each call adds another connection, so calling this twice for one controller delivers its
        // events twice. Qt drops the connection when the controller is destroyed.
        QObject::connect(controller, &IYexAigcBoxController::sigJsApiEvent, KjYexAiWebHandle::instance(),
                         &KjYexAiWebHandle::onReceiveControllJsApiEvent);
    }
    bool isCallbackAdded(const QString &eventName) const override
    {
        return KjYexAiWebHandle::instance()->isCallbackAdded(eventName);
    }
};

// Never destroyed: boxes that end with the process still reach it.
const bool kAssistantWebPagesSet = (IKYexAiWebPages::setInstance(new KYexAiWebPages), true);
} // namespace
