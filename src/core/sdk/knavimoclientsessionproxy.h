#pragma once
// Session proxies: the objects through which assistants, intentions and
// features talk to the host's assistant session service. Each request names
// a receiver and its slot, which the SDK calls with
// (QString taskId, knavimo::KNavimoIpcResult result), once per answer part.
#include "core/sdk/knavimoclientmodule.h"
#include "knavimosdk/knavimoipc.h"

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <memory>

class KAIServerProtocolRequestBase;

// Tells the session service how to send a generic request.
struct KNavimoApiDescriptor
{
    bool useSse = false;
    int useHttp = -1;   // -1: unset
    int timeoutMs = -1; // -1: unset
    QString apiPath;
    QString apiMethod;
    QString component;
    QJsonObject apiHeader;

    QJsonObject toJson() const;
};

class KNavimoClientBaseProxy : public QObject
{
public:
    explicit KNavimoClientBaseProxy(QObject *parent = nullptr, const QString &key = QString());
    ~KNavimoClientBaseProxy() override;

    // Sends the typed argument as the SDK method "navimoIpcCall"; taskId is
    // empty when nothing was sent. Gives whether it was sent.
    bool navimoIpcCall(QString &taskId, QGenericArgument arg, QObject *receiver, const QString &slotName);
    // Sends a named IPC method with {"data", "source", "ext"}.
    bool callIpcMethod(QString &taskId, const QJsonObject &data, const QString &method, QObject *receiver,
                       const QString &slotName, const QString &source, const QJsonObject &ext);

    KNavimoClientProxyPrivate *holder() const { return m_holder.get(); }
    QString key() const { return m_key; }

private:
    std::unique_ptr<KNavimoClientProxyPrivate> m_holder;
    QString m_key;
};

class KNavimoClientSessionProxy : public KNavimoClientBaseProxy
{
public:
    explicit KNavimoClientSessionProxy(QObject *parent = nullptr, const QString &key = QString());
    // Closes a session that is still open, without waiting for the answer.
    ~KNavimoClientSessionProxy() override;

    QString sendCompletionMsg(const QJsonObject &data, QObject *receiver, const QString &slotName,
                              const QString &source = QString(), const QJsonObject &ext = QJsonObject());
    QString getChatSession(const QJsonObject &data, QObject *receiver, const QString &slotName,
                           const QString &source = QString(), const QJsonObject &ext = QJsonObject());
    QString closeSession(const QJsonObject &data, QObject *receiver, const QString &slotName,
                         const QString &source = QString(), const QJsonObject &ext = QJsonObject());
    // POST "/office/v5/ai/sessions/create" with the record's full JSON.
    QString createSession(const KAIServerProtocolRequestBase *record, const QJsonObject &ext, QObject *receiver,
                          const QString &slotName);
    // POST "/office/v5/ai/sessions/<chat session id>/close". Nothing is sent
    // while the channel holds no chat session id.
    QString closeSessionV5(const KAIServerProtocolRequestBase *record, const QJsonObject &ext, QObject *receiver,
                           const QString &slotName);
    // A generic request with the record's full JSON; "enable_v5" is always true.
    QString request(const KAIServerProtocolRequestBase *record, const QJsonObject &ext, QObject *receiver,
                    const QString &slotName);

    QString chatSessionId() const;
    bool isClosed() const { return m_closed; }

    static knavimo::KNavimoIpcArg buildRequestArg(const KAIServerProtocolRequestBase *record, const QJsonObject &ext,
                                                  const QString &apiPath, const QString &apiMethod, int useHttp);

private:
    QString sendArg(const knavimo::KNavimoIpcArg &arg, QObject *receiver, const QString &slotName);
    QString closePath() const;

    bool m_closed = true;
};

// A small reply record of one IPC result.
class KNavimoIpcReply
{
public:
    enum Status { Error = 0, Loading = 1, Process = 2, Finished = 3 };

    explicit KNavimoIpcReply(const knavimo::KNavimoIpcResult &result);
    ~KNavimoIpcReply();

    void updateStatus();

    int status = Loading;
    int code = 9;
    QVariantMap map;
    QJsonObject data;
};

// The channel handle that the intention base keeps for its session proxy.
struct KNavimoChannelHandle
{
    KNavimoClientProxyPrivate *holder = nullptr; // borrowed from the proxy
    bool owns = false;
};

// A handle for a proxy that has a holder; null otherwise.
KNavimoChannelHandle *makeChannelHandle(KNavimoClientSessionProxy *proxy);
// Deletes the handle (and the holder only when the handle owns it) and sets
// *handle to null.
void releaseChannelHandle(KNavimoChannelHandle **handle);

// Declared by the host's SDK client; nothing in the add-on creates them.
class KNavimoClientRequestProxy : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
Q_SIGNALS:
    void sigFpcEntryConfigChanged();
};

class KNavimoClientRequestProxyPrivate : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
Q_SIGNALS:
    void sigFpcEntryConfigChanged();
};
