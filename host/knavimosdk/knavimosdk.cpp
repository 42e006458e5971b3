// The assistant client SDK stand-in: the five exports and the channels that
// forward their calls to the service emulator (see knavimosdkcontrol.h).
#include "knavimosdk/knavimoipc.h"
#include "knavimosdk/knavimosdkcontrol.h"
#include "vrx/ksettings.h"
#include "vrx/kstandinreset.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QThread>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPair>
#include <QPointer>
#include <QUrl>
#include <QUuid>
#include <QVector>

#include <functional>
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

class KNavimoSdkChannel;

// What the SDK runs on a thread of its own, as the real one does: every
// channel's connections, the requests, the reading of the answers and the
// cutting of them into parts. The thread that made a channel (the GUI
// thread) only hands a call over and receives finished parts, in order, one
// queued call per part.
//
// Objects on the network thread: one KNavimoSdkNetwork (access manager) per
// channel and one KNavimoSdkTask per call. Objects on the calling thread:
// the channels and the relay that delivers the parts. The two sides share
// only KNavimoSdkCall, whose calling-side fields are touched on the calling
// thread alone.
struct KNavimoSdkCall
{
    // Calling side only.
    QPointer<KNavimoSdkChannel> channel;
    QPointer<QObject> receiver;
    QByteArray slot;
    bool cancelled = false;
    // Set once before the call is handed over, then read only.
    QString taskId;
    QString ipcMethod;
};
using KNavimoSdkCallPtr = std::shared_ptr<KNavimoSdkCall>;

// The network thread, started with the first channel and ended with the
// application (its connections close before the program's static objects,
// a server of the same process among them, are destroyed), or before when
// the stand-ins are ended.
class KNavimoSdkThread
{
public:
    static KNavimoSdkThread &get()
    {
        static KNavimoSdkThread *instance = new KNavimoSdkThread; // ends with the application, never freed
        return *instance;
    }
    // The root of the network thread's objects; null once the thread has ended.
    QObject *root() const { return m_root; }
    // The calling thread's relay of parts.
    QObject *relay() const { return m_relay; }

private:
    KNavimoSdkThread()
    {
        m_thread.setObjectName(QStringLiteral("knavimosdk network"));
        m_root = new QObject;
        m_root->moveToThread(&m_thread);
        m_relay = new QObject;
        m_thread.start();
        qAddPostRoutine([] { KNavimoSdkThread::get().stop(); });
        vrx::standin::addEndHook([] { KNavimoSdkThread::get().stop(); });
    }
    void stop()
    {
        QObject *root = m_root;
        m_root = nullptr;
        if (root)
            QMetaObject::invokeMethod(root, [root] { delete root; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
        delete m_relay;
        m_relay = nullptr;
    }

    QThread m_thread;
    QObject *m_root = nullptr;
    QObject *m_relay = nullptr;
};

// Runs fn on the network thread, later.
void onNetworkThread(std::function<void()> fn)
{
    if (QObject *root = KNavimoSdkThread::get().root())
        QMetaObject::invokeMethod(root, std::move(fn), Qt::QueuedConnection);
}

// Runs fn on the calling thread, later, in the order asked.
void onCallingThread(std::function<void()> fn)
{
    if (QObject *relay = KNavimoSdkThread::get().relay())
        QMetaObject::invokeMethod(relay, std::move(fn), Qt::QueuedConnection);
}

void deliverPart(const KNavimoSdkCallPtr &call, int code, const QVariantMap &map);
void deliverNow(const KNavimoSdkCallPtr &call, int code, const QVariantMap &map);
void endCall(const KNavimoSdkCallPtr &call);

// The connections of one channel (on the network thread): each channel talks
// to the service over its own, so that one session's calls never queue
// behind another's. The network outlives its channel until the calls sent on
// it have ended (a close sent on the way out must still reach the service).
class KNavimoSdkNetwork : public QNetworkAccessManager
{
public:
    explicit KNavimoSdkNetwork(QObject *root) : QNetworkAccessManager(root) {}
    void callStarted() { ++m_calls; }
    void callEnded()
    {
        --m_calls;
        releaseWhenUnused();
    }
    void channelGone()
    {
        m_channelGone = true;
        releaseWhenUnused();
    }

private:
    void releaseWhenUnused()
    {
        if (m_channelGone && m_calls <= 0)
            deleteLater();
    }

    int m_calls = 0;
    bool m_channelGone = false;
};

// One forwarded call on the network thread: sends the request, reads the
// answer as it arrives and hands its parts to the calling thread.
class KNavimoSdkTask : public QObject
{
public:
    KNavimoSdkTask(KNavimoSdkNetwork *network, const KNavimoSdkCallPtr &call, QNetworkReply *reply,
                   std::shared_ptr<vrx::standin::WorkUnderWay> work);
    ~KNavimoSdkTask() override;
    void cancel();

private:
    void onReadyRead();
    void onFinished();
    void takeEvents(bool atEnd);
    bool deliverEvent(const QByteArray &event);
    // The parts one read of the answer completes go to the calling thread
    // together, after the read (flush), and the end goes with the last ones:
    // one hop of threads for what arrived at once, in the order it came.
    void deliver(int code, const QVariantMap &map) { m_pending.append(qMakePair(code, map)); }
    void flush(bool ended);

    QPointer<KNavimoSdkNetwork> m_network;
    KNavimoSdkCallPtr m_call;
    QPointer<QNetworkReply> m_reply;
    QByteArray m_buffer;
    QVector<QPair<int, QVariantMap>> m_pending;
    bool m_done = false;
    bool m_httpError = false;
    bool m_endSent = false;
    std::shared_ptr<vrx::standin::WorkUnderWay> m_work; // until the task is gone
};

// A call as the calling thread hands it over: the network thread makes the
// HTTP request and the JSON body of it.
struct KNavimoSdkRequest
{
    QUrl base; // the service address
    QString ipcMethod;
    QString taskId;
    QString chatSessionId;
    bool session = false;
    int timeoutMs = 30000;
    QVariant body; // QVariantMap or QJsonObject
};

QNetworkRequest networkRequest(const KNavimoSdkRequest &call)
{
    QUrl url = call.base;
    QString path = url.path();
    if (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    url.setPath(path + QStringLiteral("/sdk/") + call.ipcMethod);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader("X-Navimo-Task-Id", call.taskId.toUtf8());
    request.setRawHeader("X-Navimo-Channel", call.session ? "session" : "history");
    request.setRawHeader("X-Navimo-Chat-Session-Id", call.chatSessionId.toUtf8());
    request.setTransferTimeout(call.timeoutMs);
    return request;
}

QByteArray bodyJson(const QVariant &body)
{
    const QJsonObject object = body.userType() == QMetaType::QJsonObject
        ? body.toJsonObject()
        : QJsonObject::fromVariantMap(body.toMap());
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The tasks of the network thread by task id, for cancelling.
QHash<QString, QPointer<KNavimoSdkTask>> &runningTasks()
{
    static QHash<QString, QPointer<KNavimoSdkTask>> tasks; // network thread only
    return tasks;
}

class KNavimoSdkChannel : public QObject, public INavimoChannel, public INavimoSessionInfo
{
public:
    KNavimoSdkChannel(bool session) : m_session(session), m_network(std::make_shared<QPointer<KNavimoSdkNetwork>>())
    {
        knavimo::registerIpcTypes();
        vrx::KPluginsSettings settings;
        m_chatSessionId = settings.value(QLatin1String(kChatSessionIdKey)).toString();
        // The channel's connections, made on the network thread.
        const auto network = m_network;
        onNetworkThread([network] { *network = new KNavimoSdkNetwork(KNavimoSdkThread::get().root()); });
    }
    ~KNavimoSdkChannel() override
    {
        // Calls still on their way complete, but deliver nothing any more.
        for (const KNavimoSdkCallPtr &call : qAsConst(m_calls)) {
            call->channel.clear();
            call->receiver.clear();
        }
        const auto network = m_network;
        onNetworkThread([network] {
            if (*network)
                (*network)->channelGone();
        });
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
        auto call = std::make_shared<KNavimoSdkCall>();
        call->channel = this;
        call->receiver = receiver;
        call->slot = slotName.toLatin1();
        call->taskId = taskId;
        call->ipcMethod = method;
        const QVariant body = argumentBody(arg, &call->ipcMethod);
        m_calls.insert(taskId, call);

        QSettings &settings = pluginSettings();
        QUrl base(settings.value(QLatin1String(kServiceUrlKey)).toString());
        if (base.isEmpty() && qEnvironmentVariableIsSet(kServiceUrlEnv))
            base = QUrl(qEnvironmentVariable(kServiceUrlEnv));
        if (!base.isValid() || base.scheme().isEmpty()) {
            // Nowhere to send it: the task fails at once, as a lost connection would.
            onCallingThread([call] {
                deliverNow(call, 1, errorPart(QStringLiteral("-1"), QStringLiteral("no service address")));
                endCall(call);
            });
            return true;
        }
        KNavimoSdkRequest request;
        request.base = base;
        request.ipcMethod = call->ipcMethod;
        request.taskId = taskId;
        request.chatSessionId = m_chatSessionId;
        request.session = m_session;
        bool ok = false;
        const int timeout = settings.value(QLatin1String(kTimeoutKey)).toInt(&ok);
        if (ok && timeout > 0)
            request.timeoutMs = timeout;
        request.body = body;
        const auto network = m_network;
        // Under way from now until the task has gone (or the network thread
        // dropped the call).
        const auto work = std::make_shared<vrx::standin::WorkUnderWay>();
        onNetworkThread([network, call, request, work] {
            KNavimoSdkNetwork *manager = *network;
            if (!manager)
                return;
            QNetworkReply *reply = manager->post(networkRequest(request), bodyJson(request.body));
            auto *task = new KNavimoSdkTask(manager, call, reply, work);
            runningTasks().insert(call->taskId, task);
        });
        return true;
    }

    void cancel(const QString &taskId) override
    {
        const KNavimoSdkCallPtr call = m_calls.take(taskId);
        if (!call)
            return;
        call->cancelled = true;
        call->receiver.clear();
        onNetworkThread([taskId] {
            if (const QPointer<KNavimoSdkTask> task = runningTasks().take(taskId))
                task->cancel();
        });
    }

    INavimoSessionInfo *sessionInfo() override { return m_session ? this : nullptr; }

    QString chatSessionId() override { return m_chatSessionId; }
    bool isAIServerV5() override { return truthy(settingOrEnv(kAIServerV5Key, kAIServerV5Env)); }

    void taskEnded(const QString &taskId) { m_calls.remove(taskId); }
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
    // The plug-in settings a call reads its address and time-out from: one
    // store kept while the settings file stays the same, instead of a store
    // opened and synced for every call (it sees what other stores of the
    // process write, as all stores of one file share their values).
    QSettings &pluginSettings()
    {
        const QString path = vrx::settingsFilePath(QStringLiteral("plugins"));
        if (!m_settings || m_settings->fileName() != path)
            m_settings = std::make_unique<vrx::KPluginsSettings>();
        return *m_settings;
    }

    // The body of a typed argument, kept as it is until the network thread
    // writes it out (the argument itself lives only as long as this call).
    static QVariant argumentBody(QGenericArgument arg, QString *ipcMethod)
    {
        const QByteArray type = QMetaObject::normalizedType(arg.name() ? arg.name() : "");
        if (!arg.data())
            return QVariantMap();
        if (type == "knavimo::KNavimoIpcArg") {
            const auto *ipc = static_cast<const knavimo::KNavimoIpcArg *>(arg.data());
            *ipcMethod = ipc->method;
            return ipc->params;
        }
        if (type == "QVariantMap" || type == "QMap<QString,QVariant>")
            return *static_cast<const QVariantMap *>(arg.data());
        if (type == "QJsonObject")
            return *static_cast<const QJsonObject *>(arg.data());
        if (type == "QString")
            return QJsonDocument::fromJson(static_cast<const QString *>(arg.data())->toUtf8()).object();
        if (type == "QByteArray")
            return QJsonDocument::fromJson(*static_cast<const QByteArray *>(arg.data())).object();
        return QVariantMap();
    }

    bool m_session;
    std::shared_ptr<QPointer<KNavimoSdkNetwork>> m_network; // the pointer itself: network thread only
    QString m_chatSessionId;
    QHash<QString, KNavimoSdkCallPtr> m_calls;
    std::unique_ptr<vrx::KPluginsSettings> m_settings; // calling thread only
};

// From the network thread: a part of a call goes to the calling thread.
void deliverPart(const KNavimoSdkCallPtr &call, int code, const QVariantMap &map)
{
    onCallingThread([call, code, map] { deliverNow(call, code, map); });
}

// On the calling thread: a part of a call reaches its channel and receiver.
void deliverNow(const KNavimoSdkCallPtr &call, int code, const QVariantMap &map)
{
    if (call->cancelled)
        return;
    if (call->channel)
        call->channel->answered(call->ipcMethod, map);
    QObject *receiver = call->receiver;
    if (!receiver || call->slot.isEmpty())
        return;
    const Qt::ConnectionType type =
        receiver->thread() == QThread::currentThread() ? Qt::DirectConnection : Qt::QueuedConnection;
    const bool ok = QMetaObject::invokeMethod(receiver, call->slot.constData(), type, Q_ARG(QString, call->taskId),
                                              Q_ARG(knavimo::KNavimoIpcResult, knavimo::KNavimoIpcResult(code, map)));
    if (!ok)
        qWarning("knavimosdk: receiver has no slot %s(QString,knavimo::KNavimoIpcResult)", call->slot.constData());
}

// On the calling thread: the call has ended (after its last part).
void endCall(const KNavimoSdkCallPtr &call)
{
    if (call->channel)
        call->channel->taskEnded(call->taskId);
}

KNavimoSdkTask::KNavimoSdkTask(KNavimoSdkNetwork *network, const KNavimoSdkCallPtr &call, QNetworkReply *reply,
                               std::shared_ptr<vrx::standin::WorkUnderWay> work)
    : QObject(network), m_network(network), m_call(call), m_reply(reply), m_work(std::move(work))
{
    network->callStarted();
    reply->setParent(this);
    connect(reply, &QNetworkReply::readyRead, this, &KNavimoSdkTask::onReadyRead);
    connect(reply, &QNetworkReply::finished, this, &KNavimoSdkTask::onFinished);
}

KNavimoSdkTask::~KNavimoSdkTask()
{
    runningTasks().remove(m_call->taskId);
    if (!m_endSent || !m_pending.isEmpty())
        flush(true);
    // Null while the network itself goes (at the application's end).
    if (m_network)
        m_network->callEnded();
}

void KNavimoSdkTask::cancel()
{
    m_done = true;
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
    m_httpError = status >= 300; // a redirect is not followed: it fails as an error does
    m_buffer += m_reply->readAll();
    if (!m_httpError)
        takeEvents(false);
    flush(false);
}

void KNavimoSdkTask::flush(bool ended)
{
    if (m_pending.isEmpty() && !ended)
        return;
    const KNavimoSdkCallPtr call = m_call;
    QVector<QPair<int, QVariantMap>> parts;
    parts.swap(m_pending);
    m_endSent = m_endSent || ended;
    onCallingThread([call, parts, ended] {
        for (const auto &part : parts)
            deliverNow(call, part.first, part.second);
        if (ended)
            endCall(call);
    });
}

void KNavimoSdkTask::onFinished()
{
    if (m_done) {
        // Ended by a malformed part (which aborted the reply): the task goes all the same.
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
    flush(true);
    deleteLater();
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

