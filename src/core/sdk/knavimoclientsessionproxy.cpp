/*
 * Turns session requests into one IPC argument type, sends them through the proxy's channel holder
 * and gives back the task id, which is empty when nothing was sent. Named methods such as
 * "get_chat_session" go through callIpcMethod, generic requests with routing data through sendArg,
 * and both end in navimoIpcCall. A closed flag, cleared when a session is asked for and set when
 * one is closed, decides whether the destructor still tries to close. The rest sorts an IPC result
 * into a status and hands out handles that borrow a proxy's holder.
 */
#include "core/sdk/knavimoclientsessionproxy.h"

#include "transport/shared/kserviceerrorcode.h"
#include "core/sdk/kaiserverprotocol.h"
#include "mralite/jsonhelper.h"
#include "mralite/kxloggerlite.h"

namespace {
const char kIpcCall[] = "navimoIpcCall";
// QGenericArgument pairs this text with an untyped pointer, so the compiler can't check one
// against the other; the text has to change together with the struct's name.
const char kArgType[] = "const knavimo::KNavimoIpcArg&";
const char kGenericRequest[] = "__request__";

knavimo::KNavimoIpcArg namedMethod(const QString &method, const QJsonObject &data, const QString &source,
                                   const QJsonObject &ext)
{
    knavimo::KNavimoIpcArg arg;
    arg.method = method;
    arg.params.insert(QStringLiteral("data"), QVariant::fromValue(data));
    arg.params.insert(QStringLiteral("source"), source);
    arg.params.insert(QStringLiteral("ext"), QVariant::fromValue(ext));
    return arg;
}

knavimo::KNavimoIpcArg genericRequest(const QJsonObject &data, const QJsonObject &ext)
{
    knavimo::KNavimoIpcArg arg;
    arg.method = QLatin1String(kGenericRequest);
    arg.params.insert(QStringLiteral("data"), QVariant::fromValue(data));
    arg.params.insert(QStringLiteral("ext"), QVariant::fromValue(ext));
    return arg;
}
} // namespace

QJsonObject KNavimoApiDescriptor::toJson() const
{
    // Unset fields stay out of the JSON, while "use_sse" is always written. With useHttp 1,
    // timeoutMs -1, a path and a method, the result has "use_sse" false, "use_http" true,
    // "api_path" and "api_method", but no "timeout_ms". A useHttp of 0 writes false, which differs
    // from leaving the key out.
    QJsonObject o;
    o.insert(QStringLiteral("use_sse"), useSse);
    if (useHttp != -1)
        o.insert(QStringLiteral("use_http"), useHttp != 0);
    if (timeoutMs != -1)
        o.insert(QStringLiteral("timeout_ms"), timeoutMs);
    if (!apiPath.isEmpty())
        o.insert(QStringLiteral("api_path"), apiPath);
    if (!apiMethod.isEmpty())
        o.insert(QStringLiteral("api_method"), apiMethod);
    if (!component.isEmpty())
        o.insert(QStringLiteral("component"), component);
    if (!apiHeader.isEmpty())
        o.insert(QStringLiteral("api_header"), apiHeader);
    return o;
}

KNavimoClientBaseProxy::KNavimoClientBaseProxy(QObject *parent, const QString &key)
    : QObject(parent), m_holder(std::make_unique<KNavimoClientProxyPrivate>()), m_key(key)
{
}

KNavimoClientBaseProxy::~KNavimoClientBaseProxy() = default;

bool KNavimoClientBaseProxy::navimoIpcCall(QString &taskId, QGenericArgument arg, QObject *receiver,
                                           const QString &slotName)
{
    // Cleared first because the result is judged by this string alone: an id left from an earlier
    // call would otherwise pass for a successful send.
    taskId.clear();
    if (m_holder)
        taskId = m_holder->asyncCall(QLatin1String(kIpcCall), arg, receiver, slotName);
    return !taskId.isEmpty();
}

bool KNavimoClientBaseProxy::callIpcMethod(QString &taskId, const QJsonObject &data, const QString &method,
                                           QObject *receiver, const QString &slotName, const QString &source,
                                           const QJsonObject &ext)
{
    taskId.clear();
    if (!m_holder)
        return false;
    const knavimo::KNavimoIpcArg arg = namedMethod(method, data, source, ext);
    // The generic argument holds only the address of the local arg, which is valid until this call
    // returns.
    return navimoIpcCall(taskId, QGenericArgument(kArgType, &arg), receiver, slotName);
}

KNavimoClientSessionProxy::KNavimoClientSessionProxy(QObject *parent, const QString &key)
    : KNavimoClientBaseProxy(parent, key)
{
}

KNavimoClientSessionProxy::~KNavimoClientSessionProxy()
{
    // The flag starts as true, so a proxy that never asked for a session sends nothing here.
    if (m_closed)
        return;
    m_closed = true;
    // The holder belongs to the base class, whose members are destroyed only after this body has
    // run, so a request can still go out from here.
    KNavimoClientProxyPrivate *h = holder();
    if (h && h->isAIServerV5()) {
        const QString path = closePath();
        if (path.isEmpty())
            return;
        sendArg(buildRequestArg(nullptr, QJsonObject(), path, QStringLiteral("POST"), 1), nullptr, QString());
        return;
    }
    QString taskId;
    callIpcMethod(taskId, QJsonObject(), QStringLiteral("close_session"), nullptr, QString(), QString(), QJsonObject());
}

QString KNavimoClientSessionProxy::sendArg(const knavimo::KNavimoIpcArg &arg, QObject *receiver,
                                           const QString &slotName)
{
    QString taskId;
    navimoIpcCall(taskId, QGenericArgument(kArgType, &arg), receiver, slotName);
    return taskId;
}

QString KNavimoClientSessionProxy::sendCompletionMsg(const QJsonObject &data, QObject *receiver,
                                                     const QString &slotName, const QString &source,
                                                     const QJsonObject &ext)
{
    QString taskId;
    callIpcMethod(taskId, data, QStringLiteral("send_completion_msg"), receiver, slotName, source, ext);
    return taskId;
}

QString KNavimoClientSessionProxy::getChatSession(const QJsonObject &data, QObject *receiver, const QString &slotName,
                                                  const QString &source, const QJsonObject &ext)
{
    // Cleared before sending and whatever the outcome, so the destructor tries to close even when
    // this request gave an empty task id.
    m_closed = false;
    QString taskId;
    callIpcMethod(taskId, data, QStringLiteral("get_chat_session"), receiver, slotName, source, ext);
    return taskId;
}

QString KNavimoClientSessionProxy::closeSession(const QJsonObject &data, QObject *receiver, const QString &slotName,
                                                const QString &source, const QJsonObject &ext)
{
    // Set before sending, so the destructor sends no second close, even if this one gives no task
    // id.
    m_closed = true;
    QString taskId;
    callIpcMethod(taskId, data, QStringLiteral("close_session"), receiver, slotName, source, ext);
    return taskId;
}

QString KNavimoClientSessionProxy::createSession(const KAIServerProtocolRequestBase *record, const QJsonObject &ext,
                                                 QObject *receiver, const QString &slotName)
{
    m_closed = false;
    return sendArg(buildRequestArg(record, ext, QStringLiteral("/office/v5/ai/sessions/create"),
                                   QStringLiteral("POST"), 1),
                   receiver, slotName);
}

QString KNavimoClientSessionProxy::closePath() const
{
    const QString sessionId = chatSessionId();
    if (sessionId.isEmpty()) {
        // "/sessions//close" would name no session: there is nothing to close.
        KxLoggerLite::writeInfo(QStringLiteral("KNavimoClientSessionProxy"),
                                QStringLiteral("KNavimoClientSessionProxy::closeSessionV5 no chat session id, close skipped"));
        return QString();
    }
    return QStringLiteral("/office/v5/ai/sessions/%1/close").arg(sessionId);
}

QString KNavimoClientSessionProxy::closeSessionV5(const KAIServerProtocolRequestBase *record, const QJsonObject &ext,
                                                  QObject *receiver, const QString &slotName)
{
    // The proxy counts as closed even when closePath finds no session id and nothing is sent; the
    // destructor then doesn't try again.
    m_closed = true;
    const QString path = closePath();
    if (path.isEmpty())
        return QString();
    return sendArg(buildRequestArg(record, ext, path, QStringLiteral("POST"), 1), receiver, slotName);
}

QString KNavimoClientSessionProxy::request(const KAIServerProtocolRequestBase *record, const QJsonObject &ext,
                                           QObject *receiver, const QString &slotName)
{
    // A record is required here, whereas createSession and closeSessionV5 accept null and send an
    // empty body.
    if (!record)
        return QString();
    QJsonObject routing = ext;
    // Insert replaces an existing key, so an "enable_v5" of false in ext is overridden here;
    // buildRequestArg lets the caller's value stand.
    routing.insert(QStringLiteral("enable_v5"), true);
    return sendArg(genericRequest(record->requestJson(), routing), receiver, slotName);
}

QString KNavimoClientSessionProxy::chatSessionId() const
{
    KNavimoClientProxyPrivate *h = holder();
    return h ? h->getChatSessionId() : QString();
}

knavimo::KNavimoIpcArg KNavimoClientSessionProxy::buildRequestArg(const KAIServerProtocolRequestBase *record,
                                                                  const QJsonObject &ext, const QString &apiPath,
                                                                  const QString &apiMethod, int useHttp)
{
    const QJsonObject body = record ? record->requestJson() : QJsonObject();
    KNavimoApiDescriptor descriptor;
    descriptor.apiPath = apiPath;
    descriptor.apiMethod = apiMethod;
    descriptor.useHttp = useHttp;
    QJsonObject routing = descriptor.toJson();
    routing.insert(QStringLiteral("enable_v5"), true);
    QJsonObject merged = ext;
    // The caller's keys win and the descriptor only fills gaps. With ext {"use_sse": true}, merged
    // keeps true although the descriptor says false, and gains "use_http", "api_path",
    // "api_method" and "enable_v5".
    for (auto it = routing.begin(); it != routing.end(); ++it) {
        if (!merged.contains(it.key()))
            merged.insert(it.key(), it.value());
    }
    return genericRequest(body, merged);
}

KNavimoIpcReply::KNavimoIpcReply(const knavimo::KNavimoIpcResult &result)
    : code(result.code), map(result.resultMap),
      data(JsonHelper::convertStringToQJson(result.resultMap.value(QStringLiteral("data")).toString()))
{
    // Loading is only a starting value: updateStatus replaces it at once, so a constructed reply
    // shows Error, Process or Finished.
    status = Loading;
    updateStatus();
}

KNavimoIpcReply::~KNavimoIpcReply()
{
    map.clear();
    data = QJsonObject();
}

void KNavimoIpcReply::updateStatus()
{
    // A failure outranks "msg_finished". Without a failure, a missing flag reads as false and
    // gives Process. Only the map is looked at, not the code field.
    if (KServiceErrorCode::failed(map))
        status = Error;
    else
        status = map.value(QStringLiteral("msg_finished")).toBool() ? Finished : Process;
}

KNavimoChannelHandle *makeChannelHandle(KNavimoClientSessionProxy *proxy)
{
    if (!proxy || !proxy->holder())
        return nullptr;
    auto *handle = new KNavimoChannelHandle;
    // The pointer is valid only as long as the proxy lives. Since owns is false, releasing the
    // handle doesn't touch the holder and may also happen after the proxy is gone.
    handle->holder = proxy->holder();
    handle->owns = false;
    return handle;
}

void releaseChannelHandle(KNavimoChannelHandle **handle)
{
    // Both a null argument and an already released handle are accepted; the pointer is set to null
    // at the end, so a second call does nothing.
    if (!handle || !*handle)
        return;
    if ((*handle)->owns)
        delete (*handle)->holder;
    delete *handle;
    *handle = nullptr;
}
