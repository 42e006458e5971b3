#pragma once
// The bounded pool of a generation's model requests. Requests wait in the
// queue, ordered by their pool id, and at most a limit of them run at once
// ("requestLLMMaxCount", 6 by default; "docRequestLLMMaxCount", 2, for a
// document run; one while a rate limit is being retried). Each request leaves
// through sigExecKppRequest, whose handler sends it and answers the service
// request id; the replies come back to onHandle_Request_ResponseResult and go
// on to the requester's reply slot. A rate-limit reply of a document run
// pauses the pool and puts the running requests back into the queue.
//
// Requesters are held by QPointer: the reply of a requester that has gone is
// dropped and its place is freed; a request that could not be sent (empty
// service id) answers its requester with unsentReply() and takes no place.
#include "knavimosdk/knavimoipc.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariantMap>

class KRequestPromptPool : public QObject
{
    Q_OBJECT
public:
    struct PromptRequest
    {
        QString functionCode;
        QVariantMap parameters;
        QPointer<QObject> receiver;
        QString responseSlot;
        bool stream = false;
    };

    explicit KRequestPromptPool(QObject *parent = nullptr);

    // Queues a request under a new pool id (returned); sends nothing yet.
    QString addRequest(const QString &functionCode, const QVariantMap &parameters, QObject *receiver,
                       const char *responseSlot, bool stream);
    // Starts at most one queued request, when the pool is not paused and
    // fewer than the limit run.
    void tryExecNextRequest();
    // The pool id of a running request; empty once it has ended.
    QString getPoolRequestId(const QString &serviceRequestId) const;
    // The function code of a request started in this run (until resetPool).
    QString getRequestFunctionCode(const QString &serviceRequestId) const;
    // The function codes of the requests started in this run, in service-id
    // order, joined with ",".
    QString sentFunctionCodes() const;
    void setDocRequest(bool doc) { m_docRequest = doc; }
    bool isDocRequest() const { return m_docRequest; }
    void setTopicRun(bool topic) { m_topicRun = topic; }
    bool isTopicRun() const { return m_topicRun; }
    void clearFinishRequests() { m_firstReplyNotices.clear(); }
    void resetPool();

    int requestLimit() const { return m_requestLimit; }
    int docRequestLimit() const { return m_docRequestLimit; }
    // The limit that applies now.
    int limit() const;
    bool isPaused() const { return m_paused; }
    int retryCount() const { return m_retryCount; }
    int runningCount() const { return m_running.size(); }
    int queuedCount() const { return m_queued.size(); }
    // The reply a requester gets for a request that could not be sent.
    static knavimo::KNavimoIpcResult unsentReply();

signals:
    // Sends one request; the handler answers the service request id (empty
    // when nothing could be sent).
    QString sigExecKppRequest(const QString &functionCode, const QVariantMap &parameters, QObject *receiver,
                              const QString &replySlot, bool stream);
    // A rate-limit reply of a document run arrived.
    void sigSendPptInfo(const QString &functionCode, const knavimo::KNavimoIpcResult &result);
    // The first reply of a request arrived.
    void sigFinishRequest(const QString &functionCode, const knavimo::KNavimoIpcResult &result);
    // {"code","isRetry","isRetryStop","retryCount"} for the page.
    void sigSendLimitStatus(const QString &status);

public slots:
    void onHandle_Request_ResponseResult(const QString &serviceRequestId, const knavimo::KNavimoIpcResult &result);
    void sendRetryMessage();

private:
    void onRateLimit(const QString &functionCode, const knavimo::KNavimoIpcResult &result, int code);
    void endRequest(const QString &serviceRequestId);

    int m_requestLimit = 6;
    int m_docRequestLimit = 2;
    bool m_docRequest = false;
    bool m_topicRun = true;
    QTimer m_retryTimer;
    int m_retryCount = 0;
    bool m_paused = false;
    int m_lastLimitCode = 0;
    QMap<QString, QString> m_running;               // service id -> pool id
    QMap<QString, PromptRequest> m_queued;          // pool id -> request
    QMap<QString, PromptRequest> m_sent;            // service id -> request
    QMap<QString, QString> m_firstReplyNotices;     // service id -> function code
};
