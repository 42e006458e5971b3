// The assistant client SDK stand-in: the five exports and the channels that
// forward their calls to the service emulator (see knavimosdkcontrol.h).
#include "knavimosdk/knavimoipc.h"
#include "knavimosdk/knavimosdkcontrol.h"
#include "vrx/ksettings.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>
#include <QUuid>

#include <memory>

#if defined(_WIN32)
#define KNAVIMOSDK_EXPORT extern "C" __declspec(dllexport)
#else
#define KNAVIMOSDK_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {
using namespace knavimosdk::control;

QVariant settingOrEnv(const char *key, const char *env)
{
    vrx::KPluginsSettings settings;
    const QVariant value = settings.value(QLatin1String(key));
    if (value.isValid() && !value.toString().isEmpty())
        return value;
    if (env && qEnvironmentVariableIsSet(env))
        return qEnvironmentVariable(env);
    return QVariant();
}

bool truthy(const QVariant &v)
{
    const QString t = v.toString().trimmed().toLower();
    return t == QLatin1String("1") || t == QLatin1String("true") || t == QLatin1String("yes");
}

QVariantMap errorPart(const QString &code, const QString &message)
{
    return {{QStringLiteral("error_code"), code},
            {QStringLiteral("error_message"), message},
            {QStringLiteral("msg_failed"), true},
            {QStringLiteral("msg_finished"), true}};
}

// The JSON body of a typed argument.
QJsonObject argumentJson(QGenericArgument arg, QString *ipcMethod)
{
    const QByteArray type = QMetaObject::normalizedType(arg.name() ? arg.name() : "");
    if (!arg.data())
        return QJsonObject();
    if (type == "knavimo::KNavimoIpcArg") {
        const auto *ipc = static_cast<const knavimo::KNavimoIpcArg *>(arg.data());
        if (ipcMethod)
            *ipcMethod = ipc->method;
        return QJsonObject::fromVariantMap(ipc->params);
    }
    if (type == "QVariantMap" || type == "QMap<QString,QVariant>")
        return QJsonObject::fromVariantMap(*static_cast<const QVariantMap *>(arg.data()));
    if (type == "QJsonObject")
        return *static_cast<const QJsonObject *>(arg.data());
    if (type == "QString")
        return QJsonDocument::fromJson(static_cast<const QString *>(arg.data())->toUtf8()).object();
    if (type == "QByteArray")
        return QJsonDocument::fromJson(*static_cast<const QByteArray *>(arg.data())).object();
    return QJsonObject();
}

class KNavimoSdkChannel;

// One network manager for every channel, so that requests outlive the
// channel that sent them.
QNetworkAccessManager *network()
{
    static QPointer<QNetworkAccessManager> manager;
    if (!manager)
        manager = new QNetworkAccessManager(QCoreApplication::instance());
    return manager;
}

// One forwarded call: reads the answer as it arrives and delivers its parts.
class KNavimoSdkTask : public QObject
{
public:
    KNavimoSdkTask(KNavimoSdkChannel *channel, const QString &taskId, const QString &ipcMethod, QObject *receiver,
                   const QString &slot, QNetworkReply *reply);
    void cancel();
    // The channel goes away: the request still completes (a close sent on the
    // way out must reach the service), but nothing is delivered any more.
    void detach();

private:
    void onReadyRead();
    void onFinished();
    void takeEvents(bool atEnd);
    bool deliverEvent(const QByteArray &event);
    void deliver(int code, const QVariantMap &map);

    QPointer<KNavimoSdkChannel> m_channel;
    QString m_taskId;
    QString m_ipcMethod;
    QPointer<QObject> m_receiver;
    QByteArray m_slot;
    QPointer<QNetworkReply> m_reply;
    QByteArray m_buffer;
    bool m_done = false;
    bool m_httpError = false;
};

class KNavimoSdkChannel : public QObject, public INavimoChannel, public INavimoSessionInfo
{
public:
    KNavimoSdkChannel(bool session) : m_session(session)
    {
        knavimo::registerIpcTypes();
        vrx::KPluginsSettings settings;
        m_chatSessionId = settings.value(QLatin1String(kChatSessionIdKey)).toString();
    }
    ~KNavimoSdkChannel() override
    {
        for (const QPointer<KNavimoSdkTask> &task : m_tasks) {
            if (task)
                task->detach();
        }
    }

    knavimo::KNavimoIpcResult call(const QString &, QGenericArgument) override
    {
        return knavimo::KNavimoIpcResult(1, errorPart(QStringLiteral("-1"),
                                                      QStringLiteral("synchronous calls are not served")));
    }

    bool asyncCall(QString &taskId, const QString &method, QGenericArgument arg, QObject *receiver,
                   const QString &slotName) override
    {
        taskId = QUuid::createUuid().toString(QUuid::WithoutBraces);
        QString ipcMethod = method;
        const QJsonObject body = argumentJson(arg, &ipcMethod);

        const QUrl base(settingOrEnv(kServiceUrlKey, kServiceUrlEnv).toString());
        if (!base.isValid() || base.scheme().isEmpty()) {
            // Nowhere to send it: the task fails at once, as a lost connection would.
            auto *task = new KNavimoSdkTask(this, taskId, ipcMethod, receiver, slotName, nullptr);
            m_tasks.insert(taskId, task);
            return true;
        }
        QUrl url = base;
        QString path = url.path();
        if (path.endsWith(QLatin1Char('/')))
            path.chop(1);
        url.setPath(path + QStringLiteral("/sdk/") + ipcMethod);

        QNetworkRequest request(url);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        request.setRawHeader("X-Navimo-Task-Id", taskId.toUtf8());
        request.setRawHeader("X-Navimo-Channel", m_session ? "session" : "history");
        request.setRawHeader("X-Navimo-Chat-Session-Id", m_chatSessionId.toUtf8());
        bool ok = false;
        const int timeout = vrx::KPluginsSettings().value(QLatin1String(kTimeoutKey)).toInt(&ok);
        request.setTransferTimeout(ok && timeout > 0 ? timeout : 30000);
        QNetworkReply *reply = network()->post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
        auto *task = new KNavimoSdkTask(this, taskId, ipcMethod, receiver, slotName, reply);
        m_tasks.insert(taskId, task);
        return true;
    }

    void cancel(const QString &taskId) override
    {
        const QPointer<KNavimoSdkTask> task = m_tasks.take(taskId);
        if (task)
            task->cancel();
    }

    INavimoSessionInfo *sessionInfo() override { return m_session ? this : nullptr; }

    QString chatSessionId() override { return m_chatSessionId; }
    bool isAIServerV5() override { return truthy(settingOrEnv(kAIServerV5Key, kAIServerV5Env)); }

    void taskEnded(const QString &taskId) { m_tasks.remove(taskId); }
    void answered(const QString &ipcMethod, const QVariantMap &map)
    {
        if (ipcMethod != QLatin1String("get_chat_session"))
            return;
        const QJsonObject data = QJsonDocument::fromJson(map.value(QStringLiteral("data")).toString().toUtf8()).object();
        const QString id = data.value(QStringLiteral("chat_sess_id")).toString();
        if (!id.isEmpty())
            m_chatSessionId = id;
    }

private:
    bool m_session;
    QString m_chatSessionId;
    QHash<QString, QPointer<KNavimoSdkTask>> m_tasks;
};

KNavimoSdkTask::KNavimoSdkTask(KNavimoSdkChannel *channel, const QString &taskId, const QString &ipcMethod,
                               QObject *receiver, const QString &slot, QNetworkReply *reply)
    : QObject(network()), m_channel(channel), m_taskId(taskId), m_ipcMethod(ipcMethod), m_receiver(receiver),
      m_slot(slot.toLatin1()), m_reply(reply)
{
    if (!reply) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                deliver(1, errorPart(QStringLiteral("-1"), QStringLiteral("no service address")));
                m_done = true;
                if (m_channel)
                    m_channel->taskEnded(m_taskId);
                deleteLater();
            },
            Qt::QueuedConnection);
        return;
    }
    reply->setParent(this);
    connect(reply, &QNetworkReply::readyRead, this, &KNavimoSdkTask::onReadyRead);
    connect(reply, &QNetworkReply::finished, this, &KNavimoSdkTask::onFinished);
}

void KNavimoSdkTask::cancel()
{
    m_done = true;
    m_receiver.clear();
    if (m_reply) {
        disconnect(m_reply, nullptr, this, nullptr);
        m_reply->abort();
    }
    deleteLater();
}

void KNavimoSdkTask::onReadyRead()
{
    if (m_done || !m_reply)
        return;
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A redirect is never followed: like an error status it fails the call.
    m_httpError = status >= 300;
    m_buffer += m_reply->readAll();
    if (!m_httpError)
        takeEvents(false);
}

void KNavimoSdkTask::onFinished()
{
    if (m_done) {
        // Ended by a malformed part (which aborted the reply): the task goes all the same.
        if (m_channel)
            m_channel->taskEnded(m_taskId);
        deleteLater();
        return;
    }
    m_buffer += m_reply->readAll();
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = m_reply->error();
    if (status >= 300) {
        const QJsonObject body = QJsonDocument::fromJson(m_buffer.trimmed()).object();
        if (body.contains(QStringLiteral("error_code"))) {
            QVariantMap map = body.toVariantMap();
            map.insert(QStringLiteral("msg_failed"), true);
            if (!map.contains(QStringLiteral("msg_finished")))
                map.insert(QStringLiteral("msg_finished"), true);
            deliverEvent(QJsonDocument(QJsonObject::fromVariantMap(map)).toJson(QJsonDocument::Compact));
        } else {
            deliver(1, errorPart(QString::number(status), QStringLiteral("service answered HTTP %1").arg(status)));
        }
    } else if (error != QNetworkReply::NoError) {
        takeEvents(false); // complete events that came before the failure
        if (!m_done)
            deliver(1, errorPart(QStringLiteral("-1"), m_reply->errorString()));
    } else {
        takeEvents(true);
    }
    m_done = true;
    if (m_channel)
        m_channel->taskEnded(m_taskId);
    deleteLater();
}

void KNavimoSdkTask::detach()
{
    m_channel.clear();
    m_receiver.clear();
}

void KNavimoSdkTask::takeEvents(bool atEnd)
{
    m_buffer.replace("\r\n", "\n");
    for (;;) {
        if (m_done)
            return;
        const int end = m_buffer.indexOf("\n\n");
        if (end < 0)
            break;
        const QByteArray event = m_buffer.left(end);
        m_buffer.remove(0, end + 2);
        if (!deliverEvent(event))
            return;
    }
    if (atEnd && !m_buffer.trimmed().isEmpty()) {
        const QByteArray event = m_buffer;
        m_buffer.clear();
        deliverEvent(event);
    }
}

bool KNavimoSdkTask::deliverEvent(const QByteArray &raw)
{
    QByteArray text;
    for (QByteArray line : raw.split('\n')) {
        if (line.startsWith("data:"))
            line = line.mid(5);
        text += line.trimmed();
        text += '\n';
    }
    text = text.trimmed();
    if (text.isEmpty() || text == "[DONE]")
        return true;
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
        deliver(1, errorPart(QStringLiteral("-2"), QStringLiteral("malformed answer part")));
        m_done = true;
        if (m_reply)
            m_reply->abort();
        return false;
    }
    QJsonObject part = doc.object();
    const int code = part.value(QStringLiteral("code")).toInt(0);
    part.remove(QStringLiteral("code"));
    QVariantMap map;
    for (auto it = part.begin(); it != part.end(); ++it) {
        if (it.key() == QLatin1String("data") && (it.value().isObject() || it.value().isArray())) {
            const QJsonDocument data = it.value().isObject() ? QJsonDocument(it.value().toObject())
                                                              : QJsonDocument(it.value().toArray());
            map.insert(it.key(), QString::fromUtf8(data.toJson(QJsonDocument::Compact)));
        } else {
            map.insert(it.key(), it.value().toVariant());
        }
    }
    deliver(code, map);
    return true;
}

void KNavimoSdkTask::deliver(int code, const QVariantMap &map)
{
    if (m_channel)
        m_channel->answered(m_ipcMethod, map);
    if (!m_receiver || m_slot.isEmpty())
        return;
    const bool ok = QMetaObject::invokeMethod(m_receiver, m_slot.constData(), Qt::QueuedConnection,
                                              Q_ARG(QString, m_taskId),
                                              Q_ARG(knavimo::KNavimoIpcResult, knavimo::KNavimoIpcResult(code, map)));
    if (!ok)
        qWarning("knavimosdk: receiver has no slot %s(QString,knavimo::KNavimoIpcResult)", m_slot.constData());
}

// The message table behind GetErrorMessage.
struct ErrorTable
{
    QAtomicInt ready;
    QHash<QString, QString> messages;
};

ErrorTable &errorTable()
{
    static ErrorTable table;
    return table;
}
} // namespace

namespace {
bool channelsRefused()
{
    return truthy(vrx::KPluginsSettings().value(QLatin1String(kRefuseChannelsKey)));
}
} // namespace

KNAVIMOSDK_EXPORT INavimoChannel *CreateNavimoSessionChannel()
{
    return channelsRefused() ? nullptr : new KNavimoSdkChannel(true);
}

#ifndef KNAVIMOSDK_WITHOUT_HISTORY_CHANNEL
KNAVIMOSDK_EXPORT INavimoChannel *CreateNavimoMsgHistoryChannel()
{
    return channelsRefused() ? nullptr : new KNavimoSdkChannel(false);
}
#endif

KNAVIMOSDK_EXPORT void DestroyNavimoChannel(INavimoChannel *channel)
{
    delete static_cast<KNavimoSdkChannel *>(channel);
}

KNAVIMOSDK_EXPORT void InitErrorMessageResource()
{
    ErrorTable &table = errorTable();
    if (table.ready.loadAcquire())
        return;
    table.messages = {
        {QStringLiteral("40302"), QStringLiteral("You do not have permission to use this feature")},
        {QStringLiteral("50008"), QStringLiteral("The service is busy, please try again later")},
        {QStringLiteral("50014"), QStringLiteral("Your question could not be understood, please rephrase it")},
        {QStringLiteral("50019"), QStringLiteral("Your permission for this feature has expired")},
    };
    table.ready.storeRelease(1);
}

KNAVIMOSDK_EXPORT void GetErrorMessage(const QString &code, QString *message, int option)
{
    Q_UNUSED(option);
    if (!message)
        return;
    const QString overridden =
        vrx::KPluginsSettings().value(QLatin1String(kErrorMessagePrefix) + code).toString();
    if (!overridden.isEmpty()) {
        *message = overridden;
        return;
    }
    ErrorTable &table = errorTable();
    if (!table.ready.loadAcquire())
        return; // the table was never prepared
    *message = table.messages.value(code);
}

