#pragma once
// Types of the host's assistant client SDK that cross its boundary: the IPC
// argument and result records and the channel interfaces. The add-on and the
// SDK library both include this header; the add-on never links the library
// but loads it at run time and reaches it only through the five exports
// declared at the end and the channel objects they hand out.
#include <QGenericArgument>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariantMap>

namespace knavimo {

// One call of the session service: the IPC method name and its parameters.
struct KNavimoIpcArg
{
    QString method;
    QVariantMap params;
};

// One answer (or one part of a streamed answer). The map's "data" entry holds
// the reply body as JSON text; "error_code"/"error_message" report a failure,
// "msg_finished" marks the last part, "msg_failed" a failed one.
struct KNavimoIpcResult
{
    int code = 9;
    QVariantMap resultMap;

    KNavimoIpcResult() = default;
    KNavimoIpcResult(int c, const QVariantMap &map) : code(c), resultMap(map) {}
};

} // namespace knavimo

Q_DECLARE_METATYPE(knavimo::KNavimoIpcArg)
Q_DECLARE_METATYPE(knavimo::KNavimoIpcResult)

namespace knavimo {
// Registers the two records with Qt's meta-type system under the names the
// channels use ("knavimo::KNavimoIpcArg", "knavimo::KNavimoIpcResult").
inline void registerIpcTypes()
{
    qRegisterMetaType<knavimo::KNavimoIpcArg>("knavimo::KNavimoIpcArg");
    qRegisterMetaType<knavimo::KNavimoIpcResult>("knavimo::KNavimoIpcResult");
}

} // namespace knavimo

// The chat session behind a session channel.
class INavimoSessionInfo
{
public:
    virtual QString chatSessionId() = 0;
    virtual bool isAIServerV5() = 0;

protected:
    ~INavimoSessionInfo() = default;
};

// A channel of the SDK. Channels are made and freed only through the exports
// below. asyncCall returns at once with a task id and later answers by
// invoking receiver's slot by name with (QString taskId,
// knavimo::KNavimoIpcResult result), once per answer part.
class INavimoChannel
{
public:
    // Synchronous call; the result is given back directly.
    virtual knavimo::KNavimoIpcResult call(const QString &method, QGenericArgument arg) = 0;
    virtual bool asyncCall(QString &taskId, const QString &method, QGenericArgument arg, QObject *receiver,
                           const QString &slotName) = 0;
    // Stops delivering the answers of a task.
    virtual void cancel(const QString &taskId) = 0;
    // The chat session of a session channel; null for other channels.
    virtual INavimoSessionInfo *sessionInfo() = 0;

protected:
    ~INavimoChannel() = default;
};

// The five exports, as the add-on resolves them by name.
extern "C" {
typedef INavimoChannel *(*CreateNavimoSessionChannelFn)();
typedef INavimoChannel *(*CreateNavimoMsgHistoryChannelFn)();
typedef void (*DestroyNavimoChannelFn)(INavimoChannel *channel);
typedef void (*GetErrorMessageFn)(const QString &code, QString *message, int option);
typedef void (*InitErrorMessageResourceFn)();
}
