#pragma once
// A small HTTP client with its own access manager and request queue, for a
// feature that wants its requests apart from the shared client (at most 10
// running, the others wait in order). Replies come in the bytes form
// slot(const QString &requestId, const QByteArray &data), whatever the reply's
// error; the receiver reads the error and headers through replyOf(requestId)
// during that call. A request that cannot be signed is answered like a failed
// reply (AuthenticationRequiredError). Every request has a transfer time-out;
// finished replies are freed after their delivery call. A reply body past
// maxReplySize() ends the request: the receiver gets empty data and reads
// UnknownContentError.
#include <QList>
#include <QMap>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

class QNetworkAccessManager;

class KxYexServerAigcNetwork : public QObject
{
    Q_OBJECT
public:
    KxYexServerAigcNetwork();
    ~KxYexServerAigcNetwork() override;

    QString request(const QString &method, const QString &url, const QVariantMap &headers,
                    const QByteArray &body, QObject *receiver, const QString &slotName,
                    const QVariantMap &replyProperties = QVariantMap(), bool sign = false);
    QNetworkReply *replyOf(const QString &requestId) const;
    // Drops every waiting request (never answered) and aborts every running
    // one (answered once, with the cancel error on its reply).
    void abortAll();
    QString newRequestId();

    int runningCount() const { return m_replies.size(); }
    int pendingCount() const { return m_pending.size(); }
    int transferTimeout() const { return m_transferTimeoutMs; }
    void setTransferTimeout(int ms);
    // The largest reply body in bytes (a value below 1 restores the default).
    qint64 maxReplySize() const { return m_maxReplySize; }
    void setMaxReplySize(qint64 bytes);
    static constexpr qint64 kDefaultMaxReplySize = 256ll << 20;

public slots:
    void doRequest(const QString &requestId, const QString &method, const QString &url,
                   const QVariantMap &headers, const QByteArray &body, QObject *receiver,
                   const QString &slotName, bool sign = false,
                   const QVariantMap &replyProperties = QVariantMap());
    void doNextPendingRequest();

private slots:
    void onRequestFinished(QNetworkReply *reply);

private:
    struct ReplyRecord
    {
        QPointer<QObject> receiver;
        QString slotName;
        QString requestId;
        bool tooLarge = false; // ended for a body past the limit
    };
    struct PendingRequest
    {
        QString method;
        QString url;
        QVariantMap headers;
        QByteArray body;
        bool sign = false;
        QPointer<QObject> receiver;
        QString slotName;
        QString requestId;
        QVariantMap replyProperties;
    };

    QNetworkAccessManager *m_accessManager = nullptr;
    QMap<QNetworkReply *, ReplyRecord> m_replies;
    QMap<QString, QNetworkReply *> m_requestIds;
    QList<PendingRequest> m_pending;
    const int m_maxConcurrent = 10;
    int m_transferTimeoutMs = 60000;
    qint64 m_maxReplySize = kDefaultMaxReplySize;
    QString m_idTag;
};
