#pragma once
// The chat history of one conversation on the chat server: creates a server
// session, applies history messages to it one after the other (each once the
// previous apply is answered), links each answer to the history entry of the
// request it answers, and closes the session when it is destroyed.
//
// Messages handed over before the session exists wait in order; each waiting
// entry keeps its own task id and, for an answer, its parent's task id.
// Nothing is sent before the server has given a session id: a create that
// fails (network error, no session id in the reply) is reported by
// sigHistorySessionFailed and the messages keep waiting for a new create.
#include "core/intentions/kyexaihistorymessage.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariantMap>

namespace history {

class KYexAiHistorySession : public QObject
{
    Q_OBJECT
public:
    enum EntryKind { EntryInDoc = 0, EntryImageGenerate = 1 };

    KYexAiHistorySession(QObject *parent, const QString &key);
    ~KYexAiHistorySession() override;

    // Sends the create request; gives its request id.
    QString createSession(const int &entryKind);
    // Applies a message; gives its task id.
    int applyHistory(const KYexAiHistoryMessage &message);
    // Applies a message as the answer to the message of parentTaskId (its
    // "parent_history_id" is the history id the server gave that message).
    void applyHistoryAfter(int parentTaskId, const KYexAiHistoryMessage &message);
    // The history id of the message applied after that task; empty when none.
    QString historyIdForTask(int taskId) const;

    QString sessionId() const { return m_sessionId; }
    int pendingCount() const { return m_pending.size(); }

    static QVariantMap commonHeaders();
    static QJsonObject filterForEntry(int entryKind);

public slots:
    void onCreateSession(const QString &requestId, const QByteArray &body);
    void onCreateHistoryResponseResult(const QString &requestId, const QByteArray &body);

signals:
    // The queue has run empty after an apply was answered.
    void sigHistoryTaskFinish(const QString &createRequestId);
    // The create request of that id failed; nothing was sent.
    void sigHistorySessionFailed(const QString &createRequestId);

private:
    struct PendingTask
    {
        int taskId = -1;
        int parentTaskId = -1; // -1: a message of its own, else an answer to that task
        KYexAiHistoryMessage message;
    };

    bool ready() const;
    bool appliesAnswered() const { return m_appliesAnswered == m_appliesSent; }
    void sendNext();
    void sendTask(PendingTask &task);
    QString sendApply(KYexAiHistoryMessage &message);
    void applyChild(int parentTaskId, KYexAiHistoryMessage &message);
    QString post(const QString &path, const QByteArray &body, const QString &slot);

    QString m_sessionId;
    QString m_key;
    QList<PendingTask> m_pending;
    QMap<int, QString> m_applyRequestByTask;
    QMap<QString, QString> m_historyIdByApply;
    QMap<int, QString> m_childApplyByTask;
    int m_appliesSent = 0;
    int m_appliesAnswered = 0;
    QMap<QString, QString> m_createRequestBySession;
    QString m_lastCreateRequest;
    double m_expireAt = 0;
};

} // namespace history
