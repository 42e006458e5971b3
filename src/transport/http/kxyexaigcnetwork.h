#pragma once
// The HTTP client that the assistant's features share for the AI services and
// the template service (one object per process, on one QNetworkAccessManager).
//
// Three kinds of request:
//  - generic requests (request): any method and headers, optionally signed by
//    the host account's authorisation provider, optionally streamed and
//    enciphered; at most maxConcurrent() run at once, the others wait in order;
//  - service posts (postServiceJson): a JSON body to the URL and with the
//    header set of a service id;
//  - signed requests (signedGet, signedPostEncrypted): "Date" and
//    "Authorization" of the request signature, the post with an enciphered body.
//
// Replies go to a receiver by calling its method by name, directly:
//  - bytes form: slot(const QString &requestId, const QByteArray &data);
//  - JSON form (signed requests and service id 1):
//    slot(QNetworkReply::NetworkError error, const QJsonObject &object); a
//    body that is not JSON comes with UnknownContentError and an empty object.
// Redirects are followed within the request's origin only; a redirect to
// another host fails the request.
// A streamed reply is cut into events at each blank line; each event is
// handed over with its closing "\n\n" as soon as it is complete. When the
// stream ends, a last event without a closing blank line is handed over too,
// and then one call with empty data marks the end. A stream that fails gets
// one call with empty data. During any delivery call currentReply() (and, for
// generic requests, replyOf(requestId)) gives the reply, so the receiver can
// tell an end from a failure by its error() and read its status and headers.
//
// A reply body longer than maxReplySize(), or a streamed event longer than
// maxEventSize(), ends the request as failed (UnknownContentError on the
// reply the receiver reads; a stream gets its events up to there and then
// its one call with empty data), so that a peer cannot make the client hold
// any amount of memory.
//
// A request that cannot be sent or signed (no authorisation provider, missing
// signing credentials, a request cipher that refuses while the deployment asks
// for enciphered requests) is answered like a failed reply
// (AuthenticationRequiredError), after the call that made it has returned;
// nothing of it goes out. Every request has a transfer
// time-out. Finished replies are freed after their delivery call.
#include <QJsonDocument>
#include <QList>
#include <QMap>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QSslError>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include "transport/http/kxstreamframer.h"

class QNetworkAccessManager;

class KxYexAigcNetwork : public QObject
{
    Q_OBJECT
public:
    // Service ids of postServiceJson / serviceUrl / setServiceHeaders.
    enum ServiceId {
        ClientService = 1,         // header set of the signed requests
        ThemeRecommendService = 2, // theme-template recommendation
        PptGenerateService = 3,    // presentation generation (streamed)
        ThemeDownloadService = 4,  // theme-template and font download
    };

    static KxYexAigcNetwork *instance();

    // Generic request; gives its client request id (the reply's id).
    QString request(const QString &method, const QString &url, const QVariantMap &headers,
                    const QByteArray &body, QObject *receiver, const QString &slotName,
                    const QVariantMap &replyProperties = QVariantMap(), bool sign = false,
                    bool stream = false, const QString &encryptBaseUrl = QString());
    // POST of the document (indented JSON) to serviceUrl(serviceId).
    void postServiceJson(int serviceId, const QJsonDocument &body, QObject *receiver,
                         const QString &slotName, bool stream = false,
                         const QString &encryptBaseUrl = QString());
    // Signed GET; gives the client request id that signRequest made.
    QString signedGet(const QString &url, QObject *receiver, const QString &slotName);
    // Signed POST of the body cipher text of the compact JSON.
    QString signedPostEncrypted(const QString &url, const QJsonDocument &body, QObject *receiver,
                                const QString &slotName);
    // URL and signed header set of a request; gives a new client request id.
    // ok (when given) is false when the request cannot be signed (no
    // authorisation provider, missing credentials).
    QString signRequest(const QString &url, const QString &verb, QNetworkRequest &request,
                        bool *ok = nullptr);

    QUrl serviceUrl(int serviceId) const;
    // Header set of a service id; false (and no header set) without an
    // authorisation provider.
    bool setServiceHeaders(int serviceId, QNetworkRequest &request, const QString &verb) const;

    // The running reply of a generic request (null when unknown or finished;
    // still valid during its delivery call).
    QNetworkReply *replyOf(const QString &requestId) const;
    // The reply whose delivery call is running now, null outside delivery calls.
    QNetworkReply *currentReply() const { return m_delivering; }

    // Ends the requests whose receiver is owner: waiting ones are dropped
    // without a call, running ones are aborted and answered once with the
    // cancel error. Requests of other receivers go on.
    void cancelAll(QObject *owner);
    // Ends one generic request by its id (dropped when waiting, aborted when running).
    void cancel(const QString &requestId);

    // The ids of the generic requests of receiver still waiting or running.
    QStringList requestIdsOf(const QObject *receiver) const;

    int maxConcurrent() const { return m_maxConcurrent; }
    int runningCount() const { return m_replies.size(); }
    int pendingCount() const { return m_pending.size(); }
    // The transfer time-out of every request (milliseconds without any data).
    int transferTimeout() const { return m_transferTimeoutMs; }
    void setTransferTimeout(int ms);
    // The largest whole reply body and the largest streamed event, in bytes
    // (a value below 1 restores the default).
    qint64 maxReplySize() const { return m_maxReplySize; }
    void setMaxReplySize(qint64 bytes);
    qint64 maxEventSize() const { return m_maxEventSize; }
    void setMaxEventSize(qint64 bytes);

    static constexpr qint64 kDefaultMaxReplySize = 256ll << 20;
    static constexpr qint64 kDefaultMaxEventSize = 16ll << 20;

private slots:
    void onRequestFinished(QNetworkReply *reply);
    void onReadyRead();
    void onSslErrors(const QList<QSslError> &errors);

private:
    struct ReplyRecord
    {
        int kind = 0; // 0 generic, else the service id; 1 selects the JSON form
        QPointer<QObject> receiver;
        QString slotName;
        bool stream = false;
        QString requestId;
        KxStreamFramer framer;
        qint64 received = 0; // body bytes read so far (as sent)
        bool tooLarge = false; // ended for a body or event past the limit
    };
    struct PendingRequest
    {
        QString method;
        QString url;
        QVariantMap headers;
        QByteArray body;
        bool sign = false;
        bool stream = false;
        QPointer<QObject> receiver;
        QString slotName;
        QString requestId;
        QVariantMap replyProperties;
        QString encryptBaseUrl;
    };

    KxYexAigcNetwork();
    ~KxYexAigcNetwork() override;

    void sendRequest(const PendingRequest &p);
    void startNextPending();
    void track(QNetworkReply *reply, ReplyRecord record);
    void watchTransfer(QNetworkReply *reply);
    QNetworkReply *failedReply(const QNetworkRequest &request, const QString &reason);
    void prepare(QNetworkRequest &request) const;
    void deliverBytes(QNetworkReply *reply, const QPointer<QObject> &receiver, const QString &slot,
                      const QString &requestId, const QByteArray &data);
    void deliverJson(QNetworkReply *reply, const QPointer<QObject> &receiver, const QString &slot,
                     QNetworkReply::NetworkError error, const QJsonObject &object);
    void abortReply(QNetworkReply *reply);
    void endTooLarge(QNetworkReply *reply);

    QPointer<QNetworkAccessManager> m_accessManager;
    QMap<QNetworkReply *, ReplyRecord> m_replies;
    QMap<QString, QNetworkReply *> m_requestIds;
    QList<PendingRequest> m_pending;
    int m_maxConcurrent = 8;
    int m_transferTimeoutMs = 60000;
    qint64 m_maxReplySize = kDefaultMaxReplySize;
    qint64 m_maxEventSize = kDefaultMaxEventSize;
    QNetworkReply *m_delivering = nullptr;
};

// Writes the info line "<who> <text>" under the tag "kyexnavimobase".
void networkLogInfo(const QString &who, const QString &text);
