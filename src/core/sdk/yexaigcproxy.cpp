#include "core/sdk/yexaigcproxy.h"

#include "transport/shared/kserviceerrorcode.h"
#include "core/sdk/knavimoclientsessionproxy.h"
#include "transport/shared/kyexjsonutils.h"
#include "transport/shared/kyexbaselog.h"
#include "transport/shared/kyexhostdocument.h"

#include "mra/kcomptr.h"
#include "mra/mradocument.h"
#include "vrx/kclientinfo.h"

#include <QJsonDocument>

namespace yex_aigc {

namespace {
QJsonObject resultData(const knavimo::KNavimoIpcResult &result, const QString &caption, bool *ok)
{
    *ok = false;
    const QVariant data = result.resultMap.value(QStringLiteral("data"));
    if (!data.isValid() || data.isNull()) {
        logInfo(caption, QStringLiteral("data of navimoIpcResult is null"));
        return QJsonObject();
    }
    const QJsonObject object = QJsonDocument::fromJson(data.toString().toUtf8()).object();
    if (object.isEmpty()) {
        logInfo(caption, QStringLiteral("fail to JsonHelper::convertStringToQJson"));
        return object;
    }
    *ok = true;
    return object;
}
} // namespace

// ---------------------------------------------------------------- the proxy

YexAIGCProxy::YexAIGCProxy() = default;
YexAIGCProxy::~YexAIGCProxy() = default;

void YexAIGCProxy::setChatSession(KNavimoClientSessionProxy *sessionProxy, const QString &chatSessionId,
                                  const QString &expireAt)
{
    m_sessionProxy = sessionProxy;
    m_chatSessionId = chatSessionId;
    m_expireAt = expireAt;
    emit chatSessionFinished(chatSessionId, expireAt);
}

bool YexAIGCProxy::sendCompletionMsg(QString &taskId, const QJsonObject &data, QObject *receiver,
                                     const QString &slotName, const QJsonObject &ext)
{
    taskId.clear();
    if (!m_sessionProxy)
        return false;
    // The caller's ext goes with the request; the routing keys and the action
    // id header are laid over it.
    QJsonObject sendExt = ext;
    sendExt.remove(QStringLiteral("action_id"));
    KNavimoApiDescriptor descriptor;
    descriptor.useHttp = 1;
    if (ext.contains(QStringLiteral("action_id")))
        descriptor.apiHeader.insert(QStringLiteral("X-Action-ID"), ext.value(QStringLiteral("action_id")));
    const QJsonObject routing = descriptor.toJson();
    for (auto it = routing.constBegin(); it != routing.constEnd(); ++it)
        sendExt.insert(it.key(), it.value());

    QJsonObject sendData = data;
    if (data.contains(QStringLiteral("chat_sess_id")) && data.value(QStringLiteral("chat_sess_id")).isNull())
        sendData.insert(QStringLiteral("chat_sess_id"), m_chatSessionId);
    taskId = m_sessionProxy->sendCompletionMsg(sendData, receiver, slotName, QString(), sendExt);
    return !taskId.isEmpty();
}

bool YexAIGCProxy::sendRequest(QString &taskId, const QJsonObject &data, QObject *receiver,
                               const QString &slotName, const QJsonObject &ext)
{
    taskId.clear();
    if (!m_sessionProxy) {
        if (receiver && !slotName.isEmpty()) {
            QMetaObject::invokeMethod(receiver, slotName.toLatin1().constData(), Q_ARG(QString, QString()),
                                      Q_ARG(knavimo::KNavimoIpcResult, knavimo::KNavimoIpcResult(9, QVariantMap())));
        }
        return false;
    }
    const knavimo::KNavimoIpcArg arg{QStringLiteral("__request__"),
                                     {{QStringLiteral("data"), data},
                                      {QStringLiteral("source"), QString()},
                                      {QStringLiteral("ext"), ext}}};
    return m_sessionProxy->navimoIpcCall(taskId, Q_ARG(const knavimo::KNavimoIpcArg &, arg), receiver, slotName);
}

QString YexAIGCProxy::chatSessionId()
{
    return m_sessionProxy ? m_sessionProxy->chatSessionId() : QString();
}

// ---------------------------------------------------------------- the creator

ChatSessionCreator::ChatSessionCreator(const QJsonObject &params, QObject *parent)
    : QObject(parent)
    , m_params(params)
{
    // Without parameters of its own the session describes the active document.
    if (m_params.isEmpty()) {
        KComPtr<IKDocument> doc;
        if (hostdoc::activeCoreDocument(doc.put()))
            m_params = hostdoc::buildClientInfoJson(doc.get());
    }
    // The user's certification is the host's own flow before a chat session
    // is offered; the creator goes on as certified.
    onCertifyFinished(true);
}

ChatSessionCreator::~ChatSessionCreator()
{
    if (m_sessionProxy) {
        m_sessionProxy->closeSession(QJsonObject(), nullptr, QString(), vrx::appName(), httpExt());
        delete m_sessionProxy.data();
    }
}

KNavimoClientSessionProxy *ChatSessionCreator::sessionProxy() const
{
    return m_sessionProxy.data();
}

QJsonObject ChatSessionCreator::httpExt()
{
    KNavimoApiDescriptor descriptor;
    descriptor.useHttp = 1;
    return descriptor.toJson();
}

void ChatSessionCreator::onCertifyFinished(bool isCertified)
{
    logInfo(QStringLiteral("yex_aigc::ChatSessionCreator::onCertifyFinished"),
            QStringLiteral("isCertified: %1").arg(int(isCertified)));
    if (isCertified && !m_params.isEmpty()) {
        m_sessionProxy = new KNavimoClientSessionProxy(this, QString());
        m_sessionProxy->getChatSession(m_params, this, QStringLiteral("onChatSessionResult"), QString(), httpExt());
        return;
    }
    // Reported once control is back in the event loop, when the proxy listens.
    QMetaObject::invokeMethod(this, [this] { emit chatSessionCreatorFinish(false); }, Qt::QueuedConnection);
}

QString ChatSessionCreator::parseChatSessionId(const knavimo::KNavimoIpcResult &result)
{
    bool ok = false;
    const QJsonObject data = resultData(result, QStringLiteral("yex_aigc::ChatSessionCreator::parseChatSessionId"), &ok);
    return data.value(QStringLiteral("chat_sess_id")).toString();
}

QString ChatSessionCreator::parseExpireTime(const knavimo::KNavimoIpcResult &result)
{
    const QString caption = QStringLiteral("yex_aigc::ChatSessionCreator::parseExpireTime");
    bool ok = false;
    const QJsonObject data = resultData(result, caption, &ok);
    if (!ok)
        return QString();
    if (!data.contains(QStringLiteral("sess_info"))) {
        logInfo(caption, QStringLiteral("data of navimoIpcResult do not have sessInfo"));
        return QString();
    }
    const QJsonObject info = data.value(QStringLiteral("sess_info")).toObject();
    if (!info.contains(QStringLiteral("expire_at"))) {
        logInfo(caption, QStringLiteral("data of navimoIpcResult do not have expireAt"));
        return QString();
    }
    const QJsonValue expire = info.value(QStringLiteral("expire_at"));
    if (expire.isDouble())
        return jsonIntegerText(expire);
    return expire.toVariant().toString();
}

void ChatSessionCreator::onChatSessionResult(const QString &taskId, const knavimo::KNavimoIpcResult &result)
{
    const QString caption = QStringLiteral("yex_aigc::ChatSessionCreator::onChatSessionResult");
    logVariantMap(caption, result.resultMap);
    if (taskId.isEmpty()) {
        emit chatSessionCreatorFinish(false);
        return;
    }
    QString code;
    const bool failed = KServiceErrorCode::failed(result.resultMap, &code)
                        || result.resultMap.value(QStringLiteral("msg_failed")).toBool();
    if (failed) {
        logInfo(caption, QStringLiteral("reply status error errorCode: %1").arg(code));
        emit chatSessionCreatorFinish(false);
        return;
    }
    if (!result.resultMap.value(QStringLiteral("msg_finished")).toBool())
        return; // a later part of the same task follows
    m_chatSessionId = parseChatSessionId(result);
    m_expireAt = parseExpireTime(result);
    emit chatSessionCreatorFinish(!m_chatSessionId.isEmpty());
}

// ---------------------------------------------------------------- making one

IYexAigcProxy *createAigcProxyWith(const QJsonObject &params,
                                   const std::function<void(const QString &, const QString &)> &callback)
{
    auto *proxy = new YexAIGCProxy;
    auto *creator = new ChatSessionCreator(params, proxy);
    QPointer<ChatSessionCreator> guard(creator);
    QObject::connect(creator, &ChatSessionCreator::chatSessionCreatorFinish, proxy, [proxy, guard](bool ok) {
        if (ok && guard)
            proxy->setChatSession(guard->sessionProxy(), guard->chatSessionId(), guard->expireAt());
        else
            emit proxy->chatSessionFinished(QString(), QString());
    });
    QObject::connect(proxy, &YexAIGCProxy::chatSessionFinished, proxy,
                     [callback](const QString &id, const QString &expireAt) {
                         if (callback)
                             callback(id, expireAt);
                     },
                     Qt::QueuedConnection);
    return proxy;
}

} // namespace yex_aigc
