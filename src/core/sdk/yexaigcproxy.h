#pragma once
// A chat session of a feature's own on the host's assistant session service,
// for features that talk to the AI outside the assistant panel (floating-box
// controllers, the picture generation client).
//
// createAigcProxy gives a chat proxy whose session creator opens the chat
// session at once ("get_chat_session"); when the answer is there the proxy
// keeps the session and the feature's callback runs, always queued, with the
// chat session id (and, for the picture client, its expiry; both empty when
// the session could not be opened). The feature then sends through the proxy,
// which adds the chat session id and the action id header. Deleting the proxy
// closes the chat session.
#include "knavimosdk/knavimoipc.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <type_traits>

class KNavimoClientSessionProxy;
class KGenerateImgClient;
class IYexAigcBoxController;

namespace yex_aigc {

class IYexAigcProxy
{
public:
    virtual ~IYexAigcProxy() = default;
    // "send_completion_msg" in the chat session; false (and an empty task id,
    // nothing sent) without a live session.
    virtual bool sendCompletionMsg(QString &taskId, const QJsonObject &data, QObject *receiver,
                                   const QString &slotName, const QJsonObject &ext) = 0;
    // A generic request; without a live session the receiver's slot is called
    // at once with an empty task id and a result of code 9.
    virtual bool sendRequest(QString &taskId, const QJsonObject &data, QObject *receiver,
                             const QString &slotName, const QJsonObject &ext) = 0;
    virtual QString chatSessionId() = 0;
};

class YexAIGCProxy : public QObject, public IYexAigcProxy
{
    Q_OBJECT
public:
    YexAIGCProxy();
    ~YexAIGCProxy() override;

    bool sendCompletionMsg(QString &taskId, const QJsonObject &data, QObject *receiver, const QString &slotName,
                           const QJsonObject &ext) override;
    bool sendRequest(QString &taskId, const QJsonObject &data, QObject *receiver, const QString &slotName,
                     const QJsonObject &ext) override;
    QString chatSessionId() override;

    void setChatSession(KNavimoClientSessionProxy *sessionProxy, const QString &chatSessionId,
                        const QString &expireAt);
    QString storedChatSessionId() const { return m_chatSessionId; }
    QString expireAt() const { return m_expireAt; }

signals:
    void chatSessionFinished(const QString &chatSessionId, const QString &expireAt);

private:
    QPointer<KNavimoClientSessionProxy> m_sessionProxy;
    QString m_chatSessionId;
    QString m_expireAt;
};

class ChatSessionCreator : public QObject
{
    Q_OBJECT
public:
    // Sends "get_chat_session" with the parameters during construction. Empty
    // parameters are replaced by the client description of the active
    // document; without a document to describe nothing is sent and failure
    // is reported.
    ChatSessionCreator(const QJsonObject &params, QObject *parent);
    ~ChatSessionCreator() override;

    KNavimoClientSessionProxy *sessionProxy() const;
    QString chatSessionId() const { return m_chatSessionId; }
    QString expireAt() const { return m_expireAt; }

    static QString parseChatSessionId(const knavimo::KNavimoIpcResult &result);
    static QString parseExpireTime(const knavimo::KNavimoIpcResult &result);

    // The ext of the requests: "use_http" true and "use_sse" false.
    static QJsonObject httpExt();

signals:
    void chatSessionCreatorFinish(bool ok);

public slots:
    void onChatSessionResult(const QString &taskId, const knavimo::KNavimoIpcResult &result);

private:
    void onCertifyFinished(bool isCertified);

    QPointer<KNavimoClientSessionProxy> m_sessionProxy;
    QString m_chatSessionId;
    QString m_expireAt;
    QJsonObject m_params;
};

// The callback of each kind of feature.
template <class Receiver> struct AigcProxyCallback;
template <> struct AigcProxyCallback<KGenerateImgClient>
{
    using type = std::function<void(const QString &chatSessionId, const QString &expireAt)>;
};
template <> struct AigcProxyCallback<IYexAigcBoxController>
{
    using type = std::function<void(const QString &chatSessionId)>;
};

IYexAigcProxy *createAigcProxyWith(const QJsonObject &params,
                                   const std::function<void(const QString &, const QString &)> &callback);

// The new proxy (owned by the caller through the interface pointer); the
// information map is not read.
template <class Receiver>
IYexAigcProxy *createAigcProxy(const QJsonObject &params, typename AigcProxyCallback<Receiver>::type callback,
                               const QVariantMap &info = QVariantMap())
{
    Q_UNUSED(info)
    if constexpr (std::is_same<Receiver, IYexAigcBoxController>::value) {
        return createAigcProxyWith(params, [callback](const QString &id, const QString &) {
            if (callback)
                callback(id);
        });
    } else {
        return createAigcProxyWith(params, callback);
    }
}

} // namespace yex_aigc
