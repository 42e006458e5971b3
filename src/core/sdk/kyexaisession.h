#pragma once
// The AI session of the text-to-text feature on the version-5 AI server: it
// creates the session ("/office/v5/ai/sessions/create"), sends completions in
// it ("/office/v5/ai/aigc/completions/compose") and closes the session it
// created when it is destroyed. Everything goes through a session proxy of
// its own.
#include "knavimosdk/knavimoipc.h"

#include <QJsonObject>
#include <QObject>
#include <QString>

class KAIRequestCompletionsCompose;
class KNavimoClientSessionProxy;

class KYexAiSession : public QObject
{
    Q_OBJECT
public:
    KYexAiSession(QObject *parent, const QString &key);
    ~KYexAiSession() override;

    // Sends the create request; the answer arrives at onCreateSessionResult.
    void createSession();
    // Sends the completion; gives the task id (empty when nothing was sent).
    // The answer parts go to receiver's slot with (QString taskId,
    // knavimo::KNavimoIpcResult).
    QString requestCompletionsCompose(const KAIRequestCompletionsCompose *record, QObject *receiver,
                                      const QString &slotName);
    QString sessionId() const { return m_sessionId; }

    // The ext of this session's requests: the given keys plus "privatization"
    // true while the plug-in setting "AiSerRequestDisableEncrypt" is on.
    static QJsonObject markedExt(QJsonObject ext = QJsonObject());

public slots:
    void onCreateSessionResult(const QString &taskId, const knavimo::KNavimoIpcResult &result);

signals:
    void sigSessionCreated();
    // The service refused the session (an error code in its answer).
    void sigSessionFailed();

private:
    KNavimoClientSessionProxy *m_sessionProxy = nullptr;
    QString m_key;
    QString m_sessionId;
};
