/*
 * Writes a question and its answer to the chat history through a new session per call, and keeps
 * each session in a map until it reports that its tasks are finished. The message ids are read
 * during the write, so callers set them first. The answer is queued behind the question by the
 * question's task id.
 */
#include "intentions/pictures/kgenpichistory.h"

#include "core/intentions/kyexaihistorysession.h"

KGenPicHistory::KGenPicHistory(QObject *parent) : QObject(parent)
{
}

KGenPicHistory::~KGenPicHistory() = default;

void KGenPicHistory::writeHistoryPictures(const QString &key, const GenPicRecord &record,
                                          const QList<PicUrlItem> &pictures, bool interrupted)
{
    using history::KYexAiHistoryMessage;
    if (pictures.isEmpty())
        return;
    m_historySession = new history::KYexAiHistorySession(this, key);
    // Connected before any task is handed over, so that the finish signal cannot be missed.
    connect(m_historySession, &history::KYexAiHistorySession::sigHistoryTaskFinish, this,
            &KGenPicHistory::closeHistorySession);
    // The map is keyed by what createSession returns, not by the history key; closeHistorySession
    // looks sessions up by that same value.
    m_historySessions.insert(m_historySession->createSession(history::KYexAiHistorySession::EntryImageGenerate),
                             m_historySession);

    KYexAiHistoryMessage question(KYexAiHistoryMessage::RoleUser);
    question.setReplyStatus(KYexAiHistoryMessage::ReplyFinished);
    question.setTheme(0);
    history::KYexAiHistoryMetadata questionMeta;
    KYexAiHistoryMessage::addMsgIdMeta(questionMeta, record.prompt);
    KYexAiHistoryMessage::addTagIdMeta(questionMeta, QStringLiteral("生成图片"));
    KYexAiHistoryMessage::addLabelIds(questionMeta, record.styles.isEmpty() ? QString() : record.styles.first().first);
    KYexAiHistoryMessage::addLabelIds(questionMeta, record.ratioType);
    question.setMessageIds(m_messageId);
    question.setCommonContent(questionMeta, QString());
    m_historyTaskId = m_historySession->applyHistory(question);

    KYexAiHistoryMessage answer(KYexAiHistoryMessage::RoleAssistant);
    answer.setTheme(0);
    answer.setReplyStatus(interrupted ? KYexAiHistoryMessage::ReplyInterrupt : KYexAiHistoryMessage::ReplyFinished);
    history::KYexAiHistoryMetadata answerMeta;
    // Pictures without a source are left out, while the number set below is the requested one:
    // four requested and three received, one without a source, gives two images and the number 4.
    for (const PicUrlItem &picture : pictures) {
        if (picture.hasSource)
            KYexAiHistoryMessage::addImageIds(answerMeta, picture.url, picture.flag, picture.source);
    }
    KYexAiHistoryMessage::setImgNumId(answerMeta, record.number);
    answer.setCommonContent(answerMeta, QStringLiteral("yex_ai_generate_img_intention"));
    answer.setMessageIds(m_parentMessageId);
    // Links the answer to the question, which carries m_messageId as its own id.
    answer.setParentMessageId(m_messageId);
    m_historySession->applyHistoryAfter(m_historyTaskId, answer);
}

void KGenPicHistory::closeHistorySession(const QString &key)
{
    // take() removes the entry and gives null for an unknown key, so closing the same key twice
    // does nothing.
    history::KYexAiHistorySession *session = m_historySessions.take(key);
    if (!session)
        return;
    disconnect(session, &history::KYexAiHistorySession::sigHistoryTaskFinish, this,
               &KGenPicHistory::closeHistorySession);
    // Deletion is deferred because this slot can run from the session's own signal, where deleting
    // at once would destroy the sender while it is still emitting.
    session->deleteLater();
}
