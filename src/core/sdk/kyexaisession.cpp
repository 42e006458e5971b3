#include "core/sdk/kyexaisession.h"

#include "transport/shared/kserviceerrorcode.h"
#include "core/sdk/kaiserverprotocol.h"
#include "core/sdk/knavimoclientsessionproxy.h"
#include "transport/shared/kxdeployment.h"

#include "mralite/kxloggerlite.h"

#include <QJsonDocument>

KYexAiSession::KYexAiSession(QObject *parent, const QString &key)
    : QObject(parent)
    , m_sessionProxy(new KNavimoClientSessionProxy(this, QString()))
    , m_key(key)
{
}

KYexAiSession::~KYexAiSession()
{
    if (m_sessionId.isEmpty()) {
        // No session was opened: mark the proxy closed so that it does not
        // close anything on its own when it goes (it sends nothing while the
        // channel holds no chat session id).
        m_sessionProxy->closeSessionV5(nullptr, markedExt(), nullptr, QString());
        return;
    }
    {
        // Close the session this object created, by its own id: the channel's
        // chat session id names another session (or none).
        const QJsonObject ext = markedExt();
        if (m_sessionProxy->chatSessionId() == m_sessionId) {
            m_sessionProxy->closeSessionV5(nullptr, ext, nullptr, QString());
        } else {
            const knavimo::KNavimoIpcArg arg = KNavimoClientSessionProxy::buildRequestArg(
                nullptr, ext, QStringLiteral("/office/v5/ai/sessions/%1/close").arg(m_sessionId),
                QStringLiteral("POST"), 1);
            QString taskId;
            m_sessionProxy->navimoIpcCall(taskId, Q_ARG(const knavimo::KNavimoIpcArg &, arg), nullptr, QString());
            // Marks the proxy closed; it sends nothing while the channel holds no chat session id.
            m_sessionProxy->closeSessionV5(nullptr, ext, nullptr, QString());
        }
        m_sessionId.clear();
    }
}

QJsonObject KYexAiSession::markedExt(QJsonObject ext)
{
    if (aiSerRequestDisableEncrypt())
        ext.insert(QStringLiteral("privatization"), true);
    return ext;
}

void KYexAiSession::createSession()
{
    KAIRequestCreateSession record;
    record.filter.product = QStringLiteral("ZEP");
    record.filter.clientType = QStringLiteral("zep-pc");
    record.filter.component = QStringLiteral("yex");
    record.filter.entry = QStringLiteral("ai_indoc");
    record.filter.carrier = QStringLiteral("ai_indoc");
    record.scene.type = 2;
    record.scene.id = m_key;
    record.scene.symbol = QStringLiteral("aigc");
    m_sessionProxy->createSession(&record, markedExt(), this, QStringLiteral("onCreateSessionResult"));
}

void KYexAiSession::onCreateSessionResult(const QString &, const knavimo::KNavimoIpcResult &result)
{
    QString code;
    if (KServiceErrorCode::failed(result.resultMap, &code)) {
        KxLoggerLite::writeInfo(QStringLiteral("kyexnavimobase"),
                                QStringLiteral("KYexAiSession::onCreateSessionResult error_code: %1").arg(code));
        emit sigSessionFailed();
        return;
    }
    const QJsonObject data =
        QJsonDocument::fromJson(result.resultMap.value(QStringLiteral("data")).toString().toUtf8()).object();
    const QString sessionId = data.value(QStringLiteral("session_id")).toString();
    if (sessionId.isEmpty()) {
        // Without an id there is no session to send in or to close.
        KxLoggerLite::writeInfo(QStringLiteral("kyexnavimobase"),
                                QStringLiteral("KYexAiSession::onCreateSessionResult no session id"));
        emit sigSessionFailed();
        return;
    }
    m_sessionId = sessionId;
    emit sigSessionCreated();
}

QString KYexAiSession::requestCompletionsCompose(const KAIRequestCompletionsCompose *record, QObject *receiver,
                                                 const QString &slotName)
{
    if (!record)
        return QString();
    QJsonObject ext{{QStringLiteral("api_path"), QStringLiteral("/office/v5/ai/aigc/completions/compose")},
                    {QStringLiteral("api_method"), QStringLiteral("POST")},
                    {QStringLiteral("use_http"), true}};
    return m_sessionProxy->request(record, markedExt(ext), receiver, slotName);
}
