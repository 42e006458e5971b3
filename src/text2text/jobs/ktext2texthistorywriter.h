#pragma once
// The chat history of a text-to-text run: each answer version is written as
// the user's question (quoting the selected text, unless the request made
// new content) followed by the assistant's answer, into one history session
// of the document made at the first record. The message ids of the latest
// reply tie the two together.
#include "text2text/controller/ktext2textreplyrecord.h"

#include <QMap>
#include <QObject>
#include <QString>

#include <functional>

namespace history {
class KYexAiHistorySession;
}

class KText2TextHistoryWriter : public QObject
{
    Q_OBJECT
public:
    // sessionKey names the history session; read when the session is made.
    KText2TextHistoryWriter(std::function<QString()> sessionKey, QObject *parent = nullptr);

    // The ids of the message the service is answering with and of its parent.
    void setMessageIds(const QString &messageId, const QString &parentMessageId);
    // The user's question of the answer version index.
    void recordQuestion(int index, const ReplyRecord &record);
    // The assistant's answer text of the answer version index, after its
    // question; interrupted marks a stopped answer.
    void recordAnswer(int index, const QString &text, bool interrupted);

private:
    std::function<QString()> m_sessionKey;
    history::KYexAiHistorySession *m_historySession = nullptr;
    QString m_msgSeq;
    QString m_parentMsgSeq;
    // The history task of each answer version's last record.
    QMap<int, int> m_historyTasks;
};
