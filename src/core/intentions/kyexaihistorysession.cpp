#include "core/intentions/kyexaihistorysession.h"

#include "transport/shared/kserviceerrorcode.h"
#include "transport/http/kxhttphost.h"
#include "transport/http/kxrequestsign.h"
#include "transport/http/kxyexaigcnetwork.h"

#include "mralite/kxloggerlite.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QUrl>

namespace history {
namespace {
int nextTaskId()
{
    static int counter = 0;
    return counter++;
}

QJsonObject dataOf(const QByteArray &body, bool *isJson = nullptr)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (isJson)
        *isJson = error.error == QJsonParseError::NoError && doc.isObject();
    return doc.object().value(QStringLiteral("data")).toObject();
}

void logLine(const QString &text)
{
    KxLoggerLite::writeInfo(QStringLiteral("kyexnavimobase"),
                            QStringLiteral("KYexAiHistorySession %1").arg(text));
}
} // namespace

KYexAiHistorySession::KYexAiHistorySession(QObject *parent, const QString &key)
    : QObject(parent)
    , m_key(key)
{
}

KYexAiHistorySession::~KYexAiHistorySession()
{
    // A session without an expiry time is closed as well: it cannot be known to have expired.
    const double now = double(QDateTime::currentMSecsSinceEpoch());
    if (!m_sessionId.isEmpty() && (m_expireAt <= 0 || now <= m_expireAt)) {
        const QJsonObject body{{QStringLiteral("session_id"), m_sessionId}};
        post(QStringLiteral("/office/v5/ai/sessions/%1/close").arg(m_sessionId),
             QJsonDocument(body).toJson(), QString());
    }
}

QVariantMap KYexAiHistorySession::commonHeaders()
{
    return {{QStringLiteral("X-Client-Type"), QStringLiteral("zep-pc")},
            {QStringLiteral("X-Product"), QStringLiteral("zep-yex-pc")},
            {QStringLiteral("X-Component"), QStringLiteral("yex")},
            {QStringLiteral("Content-Type"), QStringLiteral("application/json")},
            {QStringLiteral("X-Client-Request-ID"), newClientRequestId()},
            {QStringLiteral("X-Client-Version"), kxhttphost::hostVersion()},
            {QStringLiteral("X-Client-Chan"), kxhttphost::distribNumber()},
            {QStringLiteral("X-Client-Lang"), kxhttphost::uiLanguage()},
            {QStringLiteral("X-Device-Id"), kxhttphost::deviceId()}};
}

QJsonObject KYexAiHistorySession::filterForEntry(int entryKind)
{
    QString entry;
    if (entryKind == EntryInDoc)
        entry = QStringLiteral("ai_indoc");
    else if (entryKind == EntryImageGenerate)
        entry = QStringLiteral("aigc_img_generate");
    else
        return QJsonObject();
    return {{QStringLiteral("product"), QStringLiteral("ZEP")},
            {QStringLiteral("component"), QStringLiteral("yex")},
            {QStringLiteral("client_type"), QStringLiteral("zep-pc")},
            {QStringLiteral("entry"), entry},
            {QStringLiteral("carrier"), entry}};
}

QString KYexAiHistorySession::post(const QString &path, const QByteArray &body, const QString &slot)
{
    QUrl url(kxhttphost::domainUrl(QStringLiteral("aiapichatserverv5")));
    url.setPath(path);
    return KxYexAigcNetwork::instance()->request(QStringLiteral("POST"), url.toString(), commonHeaders(), body,
                                                 slot.isEmpty() ? nullptr : this, slot, QVariantMap(), true,
                                                 false, QString());
}

QString KYexAiHistorySession::createSession(const int &entryKind)
{
    const QJsonObject scene{{QStringLiteral("symbol"), QStringLiteral("aigc")},
                            {QStringLiteral("id"), m_key},
                            {QStringLiteral("type"), 2}};
    const QJsonObject body{{QStringLiteral("filter"), filterForEntry(entryKind)},
                           {QStringLiteral("scene"), scene}};
    m_lastCreateRequest = post(QStringLiteral("/office/v5/ai/sessions/create"), QJsonDocument(body).toJson(),
                               QStringLiteral("onCreateSession"));
    return m_lastCreateRequest;
}

bool KYexAiHistorySession::ready() const
{
    return !m_sessionId.isEmpty() && m_pending.isEmpty() && appliesAnswered();
}

int KYexAiHistorySession::applyHistory(const KYexAiHistoryMessage &message)
{
    PendingTask task{nextTaskId(), -1, message};
    if (ready())
        sendTask(task);
    else
        m_pending.append(task);
    return task.taskId;
}

void KYexAiHistorySession::applyHistoryAfter(int parentTaskId, const KYexAiHistoryMessage &message)
{
    PendingTask task{nextTaskId(), parentTaskId, message};
    if (ready())
        sendTask(task);
    else
        m_pending.append(task);
}

QString KYexAiHistorySession::historyIdForTask(int taskId) const
{
    const QString child = m_childApplyByTask.value(taskId);
    return child.isEmpty() ? QString() : m_historyIdByApply.value(child);
}

void KYexAiHistorySession::sendTask(PendingTask &task)
{
    if (task.parentTaskId >= 0)
        applyChild(task.parentTaskId, task.message);
    else
        m_applyRequestByTask.insert(task.taskId, sendApply(task.message));
}

void KYexAiHistorySession::sendNext()
{
    if (m_pending.isEmpty() || m_sessionId.isEmpty())
        return;
    PendingTask task = m_pending.takeFirst();
    sendTask(task);
}

QString KYexAiHistorySession::sendApply(KYexAiHistoryMessage &message)
{
    message.setSessionId(m_sessionId);
    ++m_appliesSent;
    return post(QStringLiteral("/office/v5/ai/sessions/%1/history/apply").arg(m_sessionId),
                QJsonDocument(message.toJson()).toJson(), QStringLiteral("onCreateHistoryResponseResult"));
}

void KYexAiHistorySession::applyChild(int parentTaskId, KYexAiHistoryMessage &message)
{
    const QString parentApply = m_applyRequestByTask.value(parentTaskId);
    message.setParentHistoryId(parentApply.isEmpty() ? QString() : m_historyIdByApply.value(parentApply));
    m_childApplyByTask.insert(parentTaskId, sendApply(message));
}

void KYexAiHistorySession::onCreateSession(const QString &requestId, const QByteArray &body)
{
    QNetworkReply *reply = KxYexAigcNetwork::instance()->replyOf(requestId);
    const bool failedReply = reply && reply->error() != QNetworkReply::NoError;
    bool isJson = false;
    const QJsonObject data = dataOf(body, &isJson);
    const QString sessionId = data.value(QStringLiteral("session_id")).toString();
    const bool serviceError = isJson && KServiceErrorCode::failed(QJsonDocument::fromJson(body).object());
    if (failedReply || !isJson || serviceError || sessionId.isEmpty()) {
        logLine(QStringLiteral("create failed: %1").arg(failedReply ? reply->errorString()
                                                                    : QStringLiteral("no session id in the reply")));
        emit sigHistorySessionFailed(requestId);
        return;
    }
    m_sessionId = sessionId;
    m_createRequestBySession.insert(m_sessionId, requestId);
    m_expireAt = data.value(QStringLiteral("expire_at")).toDouble(0);
    if (appliesAnswered())
        sendNext();
}

void KYexAiHistorySession::onCreateHistoryResponseResult(const QString &requestId, const QByteArray &body)
{
    if (!m_historyIdByApply.contains(requestId)) {
        m_historyIdByApply.insert(requestId, dataOf(body).value(QStringLiteral("history_id")).toString());
        ++m_appliesAnswered;
    }
    if (!m_pending.isEmpty()) {
        sendNext();
        return;
    }
    if (appliesAnswered())
        emit sigHistoryTaskFinish(m_createRequestBySession.value(m_sessionId));
}

} // namespace history
