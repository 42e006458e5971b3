#pragma once
// One message of the chat server's history (a user's request or the
// assistant's answer) with the resources that belong to it, as the chat
// history session sends it.
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QtGlobal>

namespace history {

// A new resource id: 8 lower-case base-36 digits from one process-wide
// counter that starts at the current time in seconds times 2^20.
QString newResourceId();
// The id that a counter value gives (the value modulo 36^8, zero-padded).
QString resourceIdFromCounter(quint64 counter);

QJsonObject textResource(const QString &id, const QString &chatHistoryId, const QString &text);
QJsonObject plainTextResource(const QString &id, const QString &text);
QJsonObject imageResource(const QString &id, const QString &imageUri, bool isOptimize, const QString &generateFrom);

// The resources of one message and their ids by role.
struct KYexAiHistoryMetadata
{
    QJsonObject metadata;
    QJsonArray resources;
    QJsonArray imgIds;
    QJsonArray labelIds;
};

class KYexAiHistoryMessage
{
public:
    enum Role { RoleUser = 0, RoleAssistant = 1 };
    enum ReplyStatus { ReplyProcess = 0, ReplyFinished = 1, ReplyError = 2, ReplyInterrupt = 3 };

    explicit KYexAiHistoryMessage(int role = RoleUser);

    void setTheme(int theme);
    void setReplyStatus(int status);
    void setMessageIds(const QString &id);
    void setParentMessageId(const QString &id);
    void setParentHistoryId(const QString &id);
    void setTextContent(const QString &text);
    void setCommonContent(const KYexAiHistoryMetadata &meta, const QString &functionCode);
    void addQuotationRef(const QString &chatHistoryId, const QString &text);
    void setSessionId(const QString &sessionId) { m_sessionId = sessionId; }
    QString sessionId() const { return m_sessionId; }
    int role() const { return m_role; }

    // The apply-request JSON; also leaves "attr", "message" and "refs" in the body.
    QJsonObject toJson();

    QJsonObject historyObject() const { return m_history; }
    QJsonObject attr() const { return m_attr; }
    QJsonObject message() const { return m_message; }
    QJsonObject body() const { return m_body; }
    QJsonArray refs() const { return m_refs; }

    // Operations on a metadata record: each takes a new id, records it by role
    // and adds the resource that it names.
    static void addMsgIdMeta(KYexAiHistoryMetadata &meta, const QString &text);
    static void addTagIdMeta(KYexAiHistoryMetadata &meta, const QString &text);
    static void addLabelIds(KYexAiHistoryMetadata &meta, const QString &text);
    static void addImageIds(KYexAiHistoryMetadata &meta, const QString &imageUri, bool isOptimize,
                            const QString &generateFrom);
    static void setImgNumId(KYexAiHistoryMetadata &meta, int n);

private:
    int m_role = RoleUser;
    QString m_sessionId;
    QJsonObject m_history;
    QJsonObject m_attr;
    QJsonObject m_message;
    QJsonObject m_body;
    QJsonArray m_refs;
};

} // namespace history
