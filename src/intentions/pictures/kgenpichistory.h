#pragma once
// The chat history of finished picture generations: each write sends the
// user's question and the answer with its pictures through a history session
// of its own, which is closed once the history service has finished its
// tasks.
#include "intentions/pictures/kgenpicrecord.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

namespace history {
class KYexAiHistorySession;
}

class KGenPicHistory : public QObject
{
    Q_OBJECT
public:
    explicit KGenPicHistory(QObject *parent = nullptr);
    ~KGenPicHistory() override;

    // The message ids that the next question and answer carry.
    void setMessageId(const QString &id) { m_messageId = id; }
    void setParentMessageId(const QString &id) { m_parentMessageId = id; }
    // The question, then the answer with every picture that has a source,
    // under the history key; nothing without pictures.
    void writeHistoryPictures(const QString &key, const GenPicRecord &record, const QList<PicUrlItem> &pictures,
                              bool interrupted);
    // The sessions whose tasks have not finished, by session key.
    const QMap<QString, history::KYexAiHistorySession *> &historySessions() const { return m_historySessions; }

public Q_SLOTS:
    void closeHistorySession(const QString &key);

private:
    history::KYexAiHistorySession *m_historySession = nullptr; // the newest
    QString m_messageId;
    QString m_parentMessageId;
    int m_historyTaskId = 0;
    QMap<QString, history::KYexAiHistorySession *> m_historySessions;
};
