/*
 * Writes question and answer pairs into a history session that the first question creates. For
 * each answer version setMessageIds comes first, then recordQuestion, then recordAnswer: the ids
 * are copied into both messages, and the answer is placed after the task its question left in the
 * index map.
 */
#include "text2text/jobs/ktext2texthistorywriter.h"

#include "core/intentions/kyexaihistorymessage.h"
#include "core/intentions/kyexaihistorysession.h"

KText2TextHistoryWriter::KText2TextHistoryWriter(std::function<QString()> sessionKey, QObject *parent)
    : QObject(parent), m_sessionKey(std::move(sessionKey))
{
}

void KText2TextHistoryWriter::setMessageIds(const QString &messageId, const QString &parentMessageId)
{
    m_msgSeq = messageId;
    m_parentMsgSeq = parentMessageId;
}

void KText2TextHistoryWriter::recordQuestion(int index, const ReplyRecord &record)
{
    // The session key is read here and not in the constructor, so it may still change until the
    // first question is recorded.
    if (!m_historySession) {
        m_historySession = new history::KYexAiHistorySession(this, m_sessionKey());
        m_historySession->createSession(0);
        m_historyTasks[index] = -1;
    }
    // These two function codes go out without a quotation; the reference itself is still added,
    // with an empty quote.
    QString quote = record.sourceText;
    if (record.functionCode == QLatin1String("yex_generate_text_create_content_prompt")
        || record.functionCode == QLatin1String("yex_normal"))
        quote.clear();
    history::KYexAiHistoryMessage message(history::KYexAiHistoryMessage::RoleUser);
    message.setReplyStatus(history::KYexAiHistoryMessage::ReplyFinished);
    message.setTheme(0);
    history::KYexAiHistoryMetadata meta;
    history::KYexAiHistoryMessage::addMsgIdMeta(meta, record.question);
    history::KYexAiHistoryMessage::addTagIdMeta(meta, record.title);
    message.setCommonContent(meta, QString());
    message.addQuotationRef(m_historySession->historyIdForTask(m_historyTasks.value(index, -1)), quote);
    // The question carries the parent id as its own. With the ids "a7" and "q7" the question is
    // stored as q7 and the answer as a7 with the parent q7.
    message.setMessageIds(m_parentMsgSeq);
    // Replaces the version's earlier task, so a question recorded again under the same index
    // refers to the one before it.
    m_historyTasks[index] = m_historySession->applyHistory(message);
}

void KText2TextHistoryWriter::recordAnswer(int index, const QString &text, bool interrupted)
{
    history::KYexAiHistoryMessage message(history::KYexAiHistoryMessage::RoleAssistant);
    message.setTheme(0);
    message.setReplyStatus(interrupted ? history::KYexAiHistoryMessage::ReplyInterrupt
                                       : history::KYexAiHistoryMessage::ReplyFinished);
    message.setMessageIds(m_msgSeq);
    message.setParentMessageId(m_parentMsgSeq);
    message.setTextContent(text);
    // Needs the session and the task of recordQuestion; the session pointer is not checked here.
    m_historySession->applyHistoryAfter(m_historyTasks.value(index, -1), message);
}
