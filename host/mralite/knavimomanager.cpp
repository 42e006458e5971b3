#include "mralite/knavimomanager.h"
#include "mralite/knavimomanagercontrol.h"

#include "vrx/kstandinreset.h"

#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QTimer>

namespace {
struct Shared
{
    QMutex mutex;
    QMap<QString, QByteArray> memory;
    QSet<IKDocument *> encrypted;
};

Shared &shared()
{
    static Shared s;
    return s;
}

const bool g_resetRegistered = [] {
    vrx::standin::addResetHook([] { knavimohost::control::reset(); });
    return true;
}();
} // namespace

namespace knavimohost {
namespace control {
vrx::standin::Recorder &recorder()
{
    static vrx::standin::Recorder r;
    return r;
}

QByteArray sharedMemory(const QString &key)
{
    QMutexLocker lock(&shared().mutex);
    return shared().memory.value(key);
}

QStringList sharedMemoryKeys()
{
    QMutexLocker lock(&shared().mutex);
    return shared().memory.keys();
}

QString sharedMemoryKeyOf(const QString &taskId)
{
    return QStringLiteral("kyexnavimo_mxq_%1").arg(taskId);
}

void reset()
{
    recorder().reset();
    QMutexLocker lock(&shared().mutex);
    shared().memory.clear();
    shared().encrypted.clear();
}

void setDocumentEncrypted(IKDocument *document, bool encrypted)
{
    QMutexLocker lock(&shared().mutex);
    if (encrypted)
        shared().encrypted.insert(document);
    else
        shared().encrypted.remove(document);
}
} // namespace control
} // namespace knavimohost

using knavimohost::control::recorder;

// ---- KNavimo

KNavimo::KNavimo(const QString &navimoId, const QVariantMap &properties, const KNavimoCallback &callback,
                 QObject *parent)
    : QObject(parent), m_navimoId(navimoId), m_properties(properties), m_callback(callback)
{
}

KNavimo::~KNavimo()
{
    delete m_historyProxy;
}

void KNavimo::setHistoryProxy(QObject *proxy)
{
    if (proxy == m_historyProxy)
        return;
    delete m_historyProxy;
    m_historyProxy = proxy;
}

QList<KNavimoSceneEntry> KNavimo::sceneList()
{
    return {};
}

void KNavimo::messageHistory(const QVariantMap &, const KNavimoCallback &) {}

void KNavimo::setSession(const QPointer<KNavimoClientSessionProxy> &) {}

void KNavimo::registerEventNotify(const KNavimoCallback &callback)
{
    m_eventCallback = callback;
}

void KNavimo::handleMessage(const QVariantMap &, const KNavimoCallback &callback)
{
    m_callback = callback;
}

void KNavimo::stopIntention(const QVariantMap &) {}
void KNavimo::handleBubbleEvent(const QString &, const QVariantMap &, const KNavimoCallback &) {}
void KNavimo::handleEntryPanelClick(const QString &, const QVariantMap &) {}
void KNavimo::createBubble(const QVariantMap &) {}

void KNavimo::registerSceneNotify(const KNavimoCallback &callback)
{
    m_sceneCallback = callback;
}

QVariantMap KNavimo::businessKey()
{
    return QVariantMap();
}

QVariantMap KNavimo::queryHook()
{
    return QVariantMap();
}

int KNavimo::documentKind()
{
    return 0;
}

QList<int> KNavimo::getPlatformInfoClientTypes()
{
    return QList<int>{0};
}

void KNavimo::sessionHook1(const QVariant &) {}
void KNavimo::sessionHook2(const QVariant &) {}

QVariantMap KNavimo::presetData(const QString &)
{
    return QVariantMap();
}

void KNavimo::sessionHook3(const QVariant &) {}

QVariantMap KNavimo::callFunction(const QString &, const QVariantMap &)
{
    return QVariantMap();
}

void KNavimo::navimoQueueCallFunc(const QString &name, const QVariantMap &args, const KNavimoCallback &callback)
{
    QPointer<KNavimo> self(this);
    QTimer::singleShot(0, this, [self, name, args, callback] {
        if (!self)
            return;
        const QVariantMap answer = self->callFunction(name, args);
        if (callback.isAlive())
            QMetaObject::invokeMethod(callback.receiver.data(), callback.method.toLatin1().constData(),
                                      Qt::DirectConnection, Q_ARG(QVariantMap, answer));
    });
}

void KNavimo::responseEventNotify(const QString &eventName, const QVariantMap &data)
{
    recorder().record(QStringLiteral("responseEventNotify"), {m_navimoId, eventName, data});
    if (m_eventCallback.isAlive())
        QMetaObject::invokeMethod(m_eventCallback.receiver.data(), m_eventCallback.method.toLatin1().constData(),
                                  Qt::DirectConnection, Q_ARG(QString, eventName), Q_ARG(QVariantMap, data));
}

// ---- KNavimoManager

KNavimoManager::KNavimoManager(QObject *parent) : QObject(parent) {}

KNavimoManager::~KNavimoManager()
{
    const QMap<QString, KNavimo *> navimos = m_navimos;
    m_navimos.clear();
    for (KNavimo *navimo : navimos)
        delete navimo;
}

bool KNavimoManager::insertNavimo(const QString &key, KNavimo *navimo)
{
    if (!navimo || m_navimos.contains(key))
        return false;
    m_navimos.insert(key, navimo);
    return true;
}

KNavimo *KNavimoManager::navimo(const QString &key) const
{
    return m_navimos.value(key, nullptr);
}

void KNavimoManager::removeNavimo(const QString &key)
{
    KNavimo *navimo = m_navimos.take(key);
    delete navimo;
}

void KNavimoManager::createNavimo(const QString &key, const QVariantMap &properties, const KNavimoCallback &callback)
{
    if (!m_navimos.contains(key))
        insertNavimo(key, new KNavimo(key, properties, callback));
}

void KNavimoManager::destroyNavimo(const QString &key, const QVariantMap &)
{
    removeNavimo(key);
}

void KNavimoManager::setSession(const QString &key, const QPointer<KNavimoClientSessionProxy> &session)
{
    if (KNavimo *n = navimo(key))
        n->setSession(session);
}

void KNavimoManager::registerEventNotify(const QString &key, const KNavimoCallback &callback)
{
    if (KNavimo *n = navimo(key))
        n->registerEventNotify(callback);
}

void KNavimoManager::handleMessage(const QString &key, const QVariantMap &message, const KNavimoCallback &callback)
{
    if (KNavimo *n = navimo(key))
        n->handleMessage(message, callback);
}

void KNavimoManager::stopIntention(const QString &key, const QVariantMap &event)
{
    if (KNavimo *n = navimo(key))
        n->stopIntention(event);
}

void KNavimoManager::handleBubbleEvent(const QString &key, const QString &eventName, const QVariantMap &event,
                                       const KNavimoCallback &callback)
{
    if (KNavimo *n = navimo(key))
        n->handleBubbleEvent(eventName, event, callback);
}

void KNavimoManager::handleEntryPanelClick(const QString &key, const QString &clickName, const QVariantMap &params)
{
    if (KNavimo *n = navimo(key))
        n->handleEntryPanelClick(clickName, params);
}

void KNavimoManager::createBubble(const QString &key, const QVariantMap &event)
{
    if (KNavimo *n = navimo(key))
        n->createBubble(event);
}

bool KNavimoManager::isHandlingResponse(const QString &)
{
    return false;
}

void KNavimoManager::registerSceneNotify(const QString &key, const KNavimoCallback &callback)
{
    if (KNavimo *n = navimo(key))
        n->registerSceneNotify(callback);
}

QVariantMap KNavimoManager::getSceneSign(const QString &key)
{
    if (KNavimo *n = navimo(key))
        return n->businessKey();
    return QVariantMap();
}

QVariantMap KNavimoManager::sessionQueryHook()
{
    return QVariantMap();
}

void KNavimoManager::sessionHook1(const QString &, const QVariant &) {}
void KNavimoManager::sessionHook2(const QString &, const QVariant &) {}

QVariantMap KNavimoManager::getPresetData(const QString &key, const QString &kind)
{
    if (KNavimo *n = navimo(key))
        return n->presetData(kind);
    return QVariantMap();
}

void KNavimoManager::sessionHook3(const QString &, const QVariant &) {}

QVariantMap KNavimoManager::navimoDirectCallFunc(const QString &key, const QString &name, const QVariantMap &args)
{
    if (KNavimo *n = navimo(key))
        return n->callFunction(name, args);
    return QVariantMap();
}

void KNavimoManager::navimoQueueCallFunc(const QString &key, const QString &name, const QVariantMap &args,
                                         const KNavimoCallback &callback)
{
    if (KNavimo *n = navimo(key))
        n->navimoQueueCallFunc(name, args, callback);
}

bool KNavimoManager::isOwnPage(const JSContextEnv &)
{
    return false;
}

QString KNavimoManager::checkPageArguments(const QList<KJSParam> &, const KJSArgs &)
{
    return QStringLiteral("no assistant checks the page's arguments");
}

bool KNavimoManager::needDownloadRemotePluginFirst()
{
    return false;
}

void KNavimoManager::documentData(const QString &, const QJsonObject &, const QString &, const KNavimoCallback &) {}

void KNavimoManager::documentDataReply(const QJsonObject &reply, KxMainWindow *)
{
    recorder().record(QStringLiteral("documentDataReply"), {reply});
}

void KNavimoManager::sendDockPanelMessage(const QJsonObject &message, const QString &component, KxMainWindow *)
{
    recorder().record(QStringLiteral("sendDockPanelMessage"), {message, component});
}

// ---- document-data exchange

void KNavimoManager::asyncGetMxqData(const QJsonObject &request, const QString &component, bool force)
{
    recorder().record(QStringLiteral("asyncGetMxqData"), {request, component, force});
    const QString taskId = request.value(QStringLiteral("task_id")).toString();
    m_tasks.insert(taskId, PendingTask{request, component, false});
    QPointer<KNavimoManager> self(this);
    QTimer::singleShot(0, this, [self, taskId] {
        if (!self || !self->m_tasks.contains(taskId) || self->m_tasks.value(taskId).stopped)
            return;
        const PendingTask task = self->m_tasks.value(taskId);
        self->documentData(taskId, task.request, taskId, KNavimoCallback(self, QStringLiteral("onGetMxqDataFinished")));
    });
}

void KNavimoManager::asyncStopGetMxqData(const QJsonObject &request, const QString &component)
{
    recorder().record(QStringLiteral("asyncStopGetMxqData"), {request, component});
    const QString taskId = request.value(QStringLiteral("task_id")).toString();
    if (m_tasks.contains(taskId))
        m_tasks[taskId].stopped = true;
    m_waiting.remove(taskId);
}

void KNavimoManager::detachSharedMemory(const QString &taskId)
{
    recorder().record(QStringLiteral("detachSharedMemory"), {taskId});
    QMutexLocker lock(&shared().mutex);
    shared().memory.remove(knavimohost::control::sharedMemoryKeyOf(taskId));
}

void KNavimoManager::destoryAllSharedMemory()
{
    recorder().record(QStringLiteral("destoryAllSharedMemory"));
    QMutexLocker lock(&shared().mutex);
    shared().memory.clear();
}

void KNavimoManager::registerDocumentModifiedNotification(const QString &requester, const KNavimoCallback &callback)
{
    recorder().record(QStringLiteral("registerDocumentModifiedNotification"), {requester});
    m_modifiedRequesters.insert(requester, callback);
}

void KNavimoManager::unregisterDocumentModifiedNotification(const QString &requester)
{
    recorder().record(QStringLiteral("unregisterDocumentModifiedNotification"), {requester});
    m_modifiedRequesters.remove(requester);
}

void KNavimoManager::addWaitingGetMxqDataObject(const QString &taskId, const QString &requester)
{
    recorder().record(QStringLiteral("addWaitingGetMxqDataObject"), {taskId, requester});
    QStringList &list = m_waiting[taskId];
    if (!list.contains(requester))
        list.append(requester);
}

void KNavimoManager::notifyDocumentModified(const QJsonObject &notice, const QString &noticeId,
                                            const QString &component)
{
    recorder().record(QStringLiteral("notifyDocumentModified"), {notice, noticeId, component});
    for (const KNavimoCallback &callback : qAsConst(m_modifiedRequesters)) {
        if (callback.isAlive())
            QMetaObject::invokeMethod(callback.receiver.data(), callback.method.toLatin1().constData(),
                                      Qt::DirectConnection, Q_ARG(QJsonObject, notice), Q_ARG(QString, noticeId),
                                      Q_ARG(QString, component));
    }
}

void KNavimoManager::onGetMxqDataFinished(bool ok, double, const QString &content, const QJsonObject &reply,
                                          const QString &caller)
{
    const QString taskId = caller;
    const PendingTask task = m_tasks.take(taskId);
    if (task.stopped)
        return;
    QJsonObject answer = reply;
    if (ok) {
        const QByteArray bytes = content.toUtf8();
        const QString key = knavimohost::control::sharedMemoryKeyOf(taskId);
        {
            QMutexLocker lock(&shared().mutex);
            shared().memory.insert(key, bytes);
        }
        // The reply's data.business_info.biz_data describes the shared memory.
        QJsonObject data = answer.value(QStringLiteral("data")).toObject();
        QJsonObject business = data.value(QStringLiteral("business_info")).toObject();
        business.insert(QStringLiteral("biz_data"),
                        QJsonObject{{QStringLiteral("is_shared_memory"), true},
                                    {QStringLiteral("data_type"), QStringLiteral("text")},
                                    {QStringLiteral("shared_memory_data"),
                                     QJsonObject{{QStringLiteral("key"), key},
                                                 {QStringLiteral("size"), bytes.size()}}}});
        data.insert(QStringLiteral("business_info"), business);
        answer.insert(QStringLiteral("data"), data);
    }
    const QStringList requesters = m_waiting.take(taskId);
    for (const QString &requester : requesters) {
        if (requester == QLatin1String("dockpanel_osmari"))
            sendDockPanelMessage(answer, task.component, nullptr);
        else
            documentDataReply(answer, nullptr);
    }
}

// ---- scenes, configuration and document context (empty in the base)

int KNavimoManager::documentKind(const QString &key)
{
    KNavimo *n = navimo(key);
    return n ? n->documentKind() : 0;
}

QList<KNavimoSceneEntry> KNavimoManager::getSessionScene(const QString &key)
{
    KNavimo *n = navimo(key);
    return n ? n->sceneList() : QList<KNavimoSceneEntry>();
}

QList<int> KNavimoManager::platformClientTypes()
{
    return QList<int>{0};
}

void KNavimoManager::getMessageHistory(const QString &key, const QVariantMap &request, const KNavimoCallback &callback)
{
    if (KNavimo *n = navimo(key))
        n->messageHistory(request, callback);
}

QVariantMap KNavimoManager::functionCodeList(const QVariantMap &)
{
    return QVariantMap();
}

QVariantMap KNavimoManager::entryConfig(int)
{
    return QVariantMap();
}

bool KNavimoManager::aiFunctionSettings(const QVariantMap &)
{
    return false;
}

QString KNavimoManager::version()
{
    return QString();
}

void KNavimoManager::handleDockPanelEvent(const QJsonObject &, const QString &) {}

bool KNavimoManager::supportsMxqData()
{
    return false;
}

void KNavimoManager::handleTaskEvent(const QJsonObject &) {}

void KNavimoManager::notifyShellDocumentModified(const QJsonObject &, KxMainWindow *) {}

bool KNavimoManager::isAllowModify(quintptr)
{
    return false;
}

bool KNavimoManager::isDocumentEncrypted(IKDocument *document)
{
    QMutexLocker lock(&shared().mutex);
    return document && shared().encrypted.contains(document);
}

QJsonObject KNavimoManager::currentFileInfoJson(IKHostView *)
{
    return QJsonObject();
}
