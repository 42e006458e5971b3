#pragma once
// The bounded pool of a generation's model requests: requests wait in order
// and at most a limit of them run at once ("requestLLMMaxCount", 6 by
// default; "docRequestLLMMaxCount", 2, for a document run). Each request
// leaves through sigExecKppRequest, whose handler answers the service request
// id; the replies come back here and go on to the requester's reply slot.
#include "knavimosdk/knavimoipc.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>

class KRequestPromptPool : public QObject
{
    Q_OBJECT
public:
    explicit KRequestPromptPool(QObject *parent = nullptr);

    // Queues a request under a new pool id (returned); sends nothing yet.
    QString addRequest(const QString &functionCode, const QVariantMap &parameters, QObject *receiver,
                       const char *replySlot, bool stream);
    // Sends queued requests while fewer than the limit run.
    void tryExecNextRequest();
    QString getPoolRequestId(const QString &serviceRequestId) const;
    QString functionCodeOf(const QString &serviceRequestId) const;
    // The function codes of the requests sent, in the order they were sent.
    QStringList functionCodes() const { return m_sentCodes; }
    void clearFinishRequests();
    void resetPool();
    void setDocRequest(bool doc) { m_docRequest = doc; }
    bool isDocRequest() const { return m_docRequest; }
    void setTopicRun(bool topic) { m_topicRun = topic; }
    bool isTopicRun() const { return m_topicRun; }
    void setPaused(bool paused) { m_paused = paused; }
    int runningCount() const { return m_running.size(); }
    int queuedCount() const { return m_queue.size(); }
    int limit() const;
    // The reply a requester gets for a request that could not be sent.
    static knavimo::KNavimoIpcResult unsentReply();

signals:
    // Sends one request; the handler answers the service request id (empty
    // when nothing could be sent).
    QString sigExecKppRequest(const QString &functionCode, const QVariantMap &parameters, QObject *receiver,
                              const QString &replySlot, bool stream);
    void sigSendPptInfo(const QString &requestId, const knavimo::KNavimoIpcResult &result);
    void sigFinishRequest(const QString &requestId, const knavimo::KNavimoIpcResult &result);
    void sigSendLimitStatus(const QString &status);

public slots:
    void onPoolReply(const QString &serviceRequestId, const knavimo::KNavimoIpcResult &result);

private:
    struct Request
    {
        QString poolId;
        QString functionCode;
        QVariantMap parameters;
        QPointer<QObject> receiver;
        QByteArray replySlot;
        bool stream = false;
    };
    QList<Request> m_queue;
    QMap<QString, Request> m_running;     // service id -> request
    QMap<QString, QString> m_poolIds;     // service id -> pool id
    QMap<QString, QString> m_codes;       // service id -> function code
    QStringList m_sentCodes;
    bool m_docRequest = false;
    bool m_topicRun = true;
    bool m_paused = false;
    int m_nextId = 0;
};
