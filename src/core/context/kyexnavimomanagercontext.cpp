// The navimo manager's answers about sessions, configuration, document data
// and the dock panel (the manager itself is in core/entry).
#include "core/entry/kyexnavimomanager.h"

#include "core/context/kcurrentfileinfobuilder.h"
#include "core/context/kdockpanelmsg.h"
#include "core/context/kyexconfigqueries.h"
#include "core/entry/kyexnavimo.h"
#include "core/sdk/ainavimoutils.h"
#include "hoxel/kxmainwindow.h"
#include "mralite/kxapplication.h"
#include "transport/shared/kyexbaselog.h"
#include "support/config/kyexdockpanelstate.h"

namespace {
const char kDockRequester[] = "dockpanel_osmari";
const char kShellRequester[] = "vintrahub";
const char kComponent[] = "yex";

// The error code of the answers that refuse a request.
const char kRefusedCode[] = "-1";

KVintraChildProcess *shellChildProcess()
{
    KxApplication *app = KxApplication::instance();
    return app ? app->childProcess() : nullptr;
}

KCurrentFileInfo fileInfoOfSubWindow(const QString &subwindowId)
{
    KComPtr<IKDocument> document = findDocumentById(subwindowId);
    return document ? makeCurrentFileInfo(document.get(), QLatin1String(kComponent)) : unresolvedFileInfo();
}
} // namespace

// ---- sessions

int KYexNavimoManager::documentKind(const QString &key)
{
    KYexNavimo *navimo = findNavimo(key);
    return navimo ? navimo->documentKind() : 0;
}

QList<KNavimoSceneEntry> KYexNavimoManager::getSessionScene(const QString &key)
{
    KYexNavimo *navimo = findNavimo(key);
    const QList<KNavimoSceneEntry> list = navimo ? navimo->sceneList() : QList<KNavimoSceneEntry>();
    QList<NavimoSceneEntry> record;
    for (const KNavimoSceneEntry &entry : list)
        record.append(NavimoSceneEntry{entry.type, entry.symbol});
    AINavimoUtils::reportSessionScene(QStringLiteral("KYexNavimoManager::getSessionScene"), key, navimo != nullptr,
                                      record);
    return list;
}

QList<int> KYexNavimoManager::platformClientTypes()
{
    return QList<int>{0};
}

void KYexNavimoManager::getMessageHistory(const QString &key, const QVariantMap &request,
                                          const KNavimoCallback &callback)
{
    if (KYexNavimo *navimo = findNavimo(key))
        navimo->messageHistory(request, callback);
}

// ---- configuration

QVariantMap KYexNavimoManager::functionCodeList(const QVariantMap &request)
{
    return functionCodeSupportList(request);
}

QVariantMap KYexNavimoManager::entryConfig(int kind)
{
    return entryConfigOf(kind, m_sceneConfig, m_entryConfig);
}

bool KYexNavimoManager::aiFunctionSettings(const QVariantMap &request)
{
    return isAiFunctionSettingAllowed(request);
}

QString KYexNavimoManager::version()
{
    return mxqDataVersion();
}

bool KYexNavimoManager::supportsMxqData()
{
    return true;
}

// ---- current-file information

bool KYexNavimoManager::isAllowModify(quintptr view)
{
    return isViewAllowModify(view);
}

QJsonObject KYexNavimoManager::currentFileInfoJson(IKHostView *view)
{
    return makeCurrentFileInfoForView(view, QLatin1String(kComponent)).toJson();
}

KxMainWindow *KYexNavimoManager::findMainWindow(const KCurrentFileInfo &info)
{
    return findMainWindowOfFileInfo(info);
}

// ---- document data

void KYexNavimoManager::documentData(const QString &taskId, const QJsonObject &request, const QString &caller,
                                     const KNavimoCallback &callback)
{
    const QString content = m_osmari.exportPresentationContent(request);
    if (!callback.receiver)
        return;
    KDockPanelReplyMsg reply;
    reply.taskId = taskId;
    QMetaObject::invokeMethod(callback.receiver.data(), callback.method.toLatin1().constData(), Qt::QueuedConnection,
                              Q_ARG(bool, true), Q_ARG(double, 1.0), Q_ARG(QString, content),
                              Q_ARG(QJsonObject, reply.toJson()), Q_ARG(QString, caller));
}

void KYexNavimoManager::handleTaskEvent(const QJsonObject &task)
{
    KDockPanelEventMsg event;
    event.stream = false;
    event.msgFinished = true;
    event.taskId = task.value(QStringLiteral("task_id")).toString();
    event.businessInfo = task.value(QStringLiteral("rules")).toObject();
    event.eventName = task.value(QStringLiteral("event_name")).toString();
    const QString sid = task.value(QStringLiteral("subwindow_id")).toString();
    KComPtr<IKDocument> document = findDocumentById(sid);
    event.basicInfo = document ? makeCurrentFileInfo(document.get(), QLatin1String(kComponent)) : unresolvedFileInfo();

    if (event.eventName == QLatin1String("detach_shared_memory")) {
        detachSharedMemory(event.taskId);
    } else if (event.eventName == QLatin1String("get_mxq_data")) {
        if (!document) {
            // Nothing to export: the shell hears so at once.
            KDockPanelReplyMsg reply;
            reply.taskId = event.taskId;
            reply.code = QLatin1String(kRefusedCode);
            reply.msg = QStringLiteral("No Active document");
            reply.basicInfo = event.basicInfo;
            logError(QStringLiteral("KYexNavimoManager::handleTaskEvent"),
                     QStringLiteral("no open document has the sub-window number \"%1\"").arg(sid));
            documentDataReply(reply.toJson(), nullptr);
            return;
        }
        if (KxMainWindow *main = findMainWindow(event.basicInfo)) {
            KComPtr<IKCoreObject> object;
            if (FAILED(document->QueryInterface(mra_iidof<IKCoreObject>(), object.putVoid())))
                object.reset();
            int state = 0;
            if (main->checkDocument(object.get(), &state)) {
                KDockPanelReplyMsg reply;
                reply.taskId = event.taskId;
                documentDataReply(reply.toJson(), main);
                return;
            }
        }
        m_osmari.connectDocumentEvents(sid);
        asyncGetMxqData(event.toJson(), QString(), task.value(QStringLiteral("force_get_mxq_data")).toBool(false));
        registerDocumentModifiedNotification(QLatin1String(kShellRequester), KNavimoCallback());
        addWaitingGetMxqDataObject(event.taskId, QLatin1String(kShellRequester));
    } else if (event.eventName == QLatin1String("stop_mxq_data")) {
        asyncStopGetMxqData(event.toJson(), QString());
    }
}

void KYexNavimoManager::documentDataReply(const QJsonObject &replyJson, KxMainWindow *window)
{
    const KDockPanelReplyMsg reply = KDockPanelReplyMsg::fromJson(replyJson);
    const KDockPanelBizData biz =
        KDockPanelBizData::fromJson(reply.businessInfo.value(QStringLiteral("biz_data")).toObject());
    const QJsonObject result{
        {QStringLiteral("task_id"), reply.taskId},
        {QStringLiteral("error_code"), reply.code},
        {QStringLiteral("error_msg"), reply.msg},
        {QStringLiteral("data"), QJsonObject{{QStringLiteral("basic_info"), reply.basicInfo.toJson()},
                                             {QStringLiteral("shared_memory_key"), biz.sharedMemoryKey},
                                             {QStringLiteral("shared_memory_size"), biz.sharedMemorySize}}}};
    if (KVintraChildProcess *child = shellChildProcess())
        child->notifyGetMxqResult(result, window);
}

void KYexNavimoManager::notifyShellDocumentModified(const QJsonObject &notice, KxMainWindow *window)
{
    if (KVintraChildProcess *child = shellChildProcess())
        child->notifyDocumentModified(notice, window);
}

void KYexNavimoManager::onOsmariDocumentModified(IKDocument *document)
{
    KComPtr<IKHostView> view = activeViewOfDocument(document);
    if (!view)
        return;
    const KCurrentFileInfo info = makeCurrentFileInfoForView(view.get(), QLatin1String(kComponent));
    notifyDocumentModified(info.toJson(), createUuidText(), QLatin1String(kComponent));
}

// ---- the dock panel

void KYexNavimoManager::sendDockPanelMessage(const QJsonObject &message, const QString &component,
                                             KxMainWindow *window)
{
    if (KVintraChildProcess *child = shellChildProcess())
        child->sendOsMariDockPanelMsg(message, component, window);
}

void KYexNavimoManager::handleDockPanelEvent(const QJsonObject &message, const QString &component)
{
    if (!isNotifyMessage(message))
        return;
    const KDockPanelEventMsg event = KDockPanelEventMsg::fromJson(message);
    const QString sid = event.basicInfo.subwindowId;
    m_osmari.connectDocumentEvents(sid);
    if (!isDocumentDataEvent(event.eventName)) {
        m_osmari.invokeDockMethod(message);
        return;
    }
    if (event.eventName == QLatin1String(kDockEventReqCurrentFileInfo)) {
        KDockPanelReplyMsg reply;
        reply.taskId = event.taskId;
        reply.basicInfo = fileInfoOfSubWindow(sid);
        sendDockPanelMessage(reply.toJson(), component, findMainWindow(reply.basicInfo));
    } else if (event.eventName == QLatin1String(kDockEventAsyncGetMxqData)) {
        if (!isDockPanelShown()) {
            // The document's content goes only to a panel that a signed-in user sees.
            KDockPanelReplyMsg reply;
            reply.taskId = event.taskId;
            reply.code = QLatin1String(kRefusedCode);
            reply.msg = QStringLiteral("Dock panel is not shown");
            reply.basicInfo = fileInfoOfSubWindow(sid);
            logError(QStringLiteral("KYexNavimoManager::handleDockPanelEvent"),
                     QStringLiteral("document data refused: the dock panel is not shown to a signed-in user"));
            sendDockPanelMessage(reply.toJson(), component, findMainWindow(reply.basicInfo));
            return;
        }
        asyncGetMxqData(message, component, false);
        registerDocumentModifiedNotification(QLatin1String(kDockRequester), KNavimoCallback());
        addWaitingGetMxqDataObject(event.taskId, QLatin1String(kDockRequester));
    } else if (event.eventName == QLatin1String(kDockEventDetachMxqSharedMemory)) {
        detachSharedMemory(event.taskId);
    } else if (event.eventName == QLatin1String(kDockEventAsyncStopGetMxqData)) {
        asyncStopGetMxqData(message, component);
    }
}
