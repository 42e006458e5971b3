/*
 * Admits model requests up to a limit and routes each reply back to its requester by service id.
 * addRequest() just queues; tryExecNextRequest() starts a request and enters it in m_running,
 * which counts the places in use, and in m_sent, which still knows the request after its place is
 * freed. An ending reply frees the place through endRequest(), which starts the next one. A rate
 * limit in a document run sets m_paused, and sendRetryMessage() lifts it without starting a
 * request itself, so tryExecNextRequest() has to be called again afterwards.
 */
#include "generation/krequestpromptpool.h"

#include "core/records/knavimoreplymsg.h"
#include "transport/shared/kserviceerrorcode.h"
#include "support/config/kyexremoteconfig.h"
#include "transport/http/kxuniqueid.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace {
const qint64 kGenerationProject = 44322;
const int kLimitRetryDelayMs = 60000;

bool isRateLimitCode(int code)
{
    return (code >= 50071 && code <= 50074) || code == 50089 || code == 50090;
}

int limitOf(const QString &key, int defaultValue)
{
    // A configured limit of 0 or less would make the test in tryExecNextRequest() fail for good,
    // so at least one request may run.
    return qMax(1, remoteInt(remoteConfigMapItem(kGenerationProject, key), defaultValue));
}
} // namespace

KRequestPromptPool::KRequestPromptPool(QObject *parent) : QObject(parent)
{
    // Both limits are read once here; a later change of the configuration does not reach an
    // existing pool.
    m_requestLimit = limitOf(QStringLiteral("requestLLMMaxCount"), 6);
    m_docRequestLimit = limitOf(QStringLiteral("docRequestLLMMaxCount"), 2);
    m_retryTimer.setSingleShot(true);
    connect(&m_retryTimer, &QTimer::timeout, this, &KRequestPromptPool::sendRetryMessage);
}

knavimo::KNavimoIpcResult KRequestPromptPool::unsentReply()
{
    return knavimo::KNavimoIpcResult(9, {{QStringLiteral("error_code"), -1},
                                         {QStringLiteral("error_message"), QStringLiteral("not sent")}});
}

int KRequestPromptPool::limit() const
{
    // After a rate limit the run goes on one request at a time, until resetPool() clears the
    // count.
    if (m_retryCount > 0)
        return 1;
    return m_docRequest ? m_docRequestLimit : m_requestLimit;
}

QString KRequestPromptPool::addRequest(const QString &functionCode, const QVariantMap &parameters, QObject *receiver,
                                       const char *responseSlot, bool stream)
{
    PromptRequest request;
    request.functionCode = functionCode;
    request.parameters = parameters;
    request.receiver = receiver;
    request.responseSlot = QString::fromLatin1(responseSlot);
    request.stream = stream;
    request.poolId = QString::fromStdString(generateUniqueId());
    // The arrival number is the place in the queue. It stays with the request, so one that is put
    // back after a rate limit returns ahead of those that arrived later.
    request.arrival = ++m_arrivals;
    m_queued.insert(request.arrival, request);
    return request.poolId;
}

void KRequestPromptPool::tryExecNextRequest()
{
    // A request that cannot go out (its requester gone, or not sent) takes no
    // place, so the next one is tried in its stead.
    while (!m_paused && m_running.size() < limit() && !m_queued.isEmpty()) {
        // The first key is the smallest arrival number, so the oldest request leaves first.
        const PromptRequest request = m_queued.take(m_queued.firstKey());
        if (!request.receiver)
            continue;
        // The signal's return value is the handler's answer; with no handler connected it is an
        // empty string and the request counts as unsent. The maps are filled after the handler
        // returns, so replies must come later than that.
        const QString serviceId = emit sigExecKppRequest(request.functionCode, request.parameters, this,
                                                         QStringLiteral("onHandle_Request_ResponseResult"),
                                                         request.stream);
        if (serviceId.isEmpty()) {
            // Nothing was sent: the requester hears of it as a failed reply
            // under an id of its own that leads back to its pool id, and the
            // place stays free.
            const QString unsentId = QStringLiteral("unsent-") + request.poolId;
            // Entered before the slot runs, so that the requester can already look up its pool id
            // and function code under this id.
            m_unsent.insert(unsentId, request);
            if (request.receiver)
                QMetaObject::invokeMethod(request.receiver, request.responseSlot.toLatin1().constData(),
                                          Qt::DirectConnection, Q_ARG(QString, unsentId),
                                          Q_ARG(knavimo::KNavimoIpcResult, unsentReply()));
            continue;
        }
        m_firstReplyNotices.insert(serviceId, request.functionCode);
        m_running.insert(serviceId, request.poolId);
        m_sent.insert(serviceId, request);
        // One start per call: filling several free places takes several calls.
        return;
    }
}

void KRequestPromptPool::onHandle_Request_ResponseResult(const QString &serviceRequestId,
                                                         const knavimo::KNavimoIpcResult &result)
{
    const auto notice = m_firstReplyNotices.find(serviceRequestId);
    if (notice != m_firstReplyNotices.end()) {
        const QString functionCode = notice.value();
        // Erased before the signal, so that further replies of a streamed request give no second
        // notice.
        m_firstReplyNotices.erase(notice);
        emit sigFinishRequest(functionCode, result);
    }
    const auto sent = m_sent.constFind(serviceRequestId);
    if (sent == m_sent.constEnd())
        return;
    // A copy, because the slots called below may change m_sent and leave the iterator invalid.
    const PromptRequest request = sent.value();
    const int code = KServiceErrorCode::number(result.resultMap);
    // Outside a document run a rate-limit code goes on to the requester like other replies.
    if (m_docRequest && isRateLimitCode(code)) {
        onRateLimit(request.functionCode, result, code);
        return;
    }
    if (!request.receiver) {
        endRequest(serviceRequestId);
        return;
    }
    knavimo::KNavimoIpcResult forwarded = result;
    // For this code the requester gets blank error fields; the status below is still judged from
    // the unchanged result.
    if (code == 43001) {
        forwarded.resultMap.insert(QStringLiteral("error_code"), QString());
        forwarded.resultMap.insert(QStringLiteral("error_message"), QString());
    }
    QMetaObject::invokeMethod(request.receiver, request.responseSlot.toLatin1().constData(), Qt::DirectConnection,
                              Q_ARG(QString, serviceRequestId), Q_ARG(knavimo::KNavimoIpcResult, forwarded));
    const int status = KNavimoReplyMsg(result, false).replyStatus();
    if (status == ReplyStatusError || status == ReplyStatusFinished)
        endRequest(serviceRequestId);
}

void KRequestPromptPool::endRequest(const QString &serviceRequestId)
{
    // The place is given up once. A second ending reply, or one after the slot has reset the pool,
    // removes nothing and so starts nothing.
    if (m_running.remove(serviceRequestId) > 0 && !m_paused)
        tryExecNextRequest();
}

void KRequestPromptPool::onRateLimit(const QString &functionCode, const knavimo::KNavimoIpcResult &result, int code)
{
    emit sigSendPptInfo(functionCode, result);
    // The requests under way go back to their places in the queue.
    for (auto it = m_running.constBegin(); it != m_running.constEnd(); ++it) {
        // Taken out of m_sent, so a late reply under the old service id finds no request and is
        // dropped; the request gets a new id when it is sent again.
        PromptRequest request = m_sent.take(it.key());
        if (request.poolId.isEmpty()) {
            request.poolId = it.value();
            request.arrival = ++m_arrivals;
        }
        // With arrivals 3 and 4 running and 5 and 6 waiting, the queue becomes 3, 4, 5, 6.
        m_queued.insert(request.arrival, request);
    }
    m_running.clear();
    ++m_retryCount;
    m_paused = true;
    m_lastLimitCode = code;
    // These two codes lift the pause at once; the others wait a minute first.
    if (code == 50089 || code == 50090)
        sendRetryMessage();
    else
        m_retryTimer.start(kLimitRetryDelayMs);
}

void KRequestPromptPool::sendRetryMessage()
{
    m_paused = false;
    // The slot can also be called before the delay is over, and the timer must not fire a second
    // time then. On the first limit the page gets isRetry true and retryCount 0; on the third
    // isRetry false, isRetryStop true and retryCount 2.
    m_retryTimer.stop();
    // Keys in the order the page reads them.
    const QString status = QStringLiteral("{\"code\":%1,\"isRetry\":%2,\"isRetryStop\":%3,\"retryCount\":%4}")
                               .arg(m_lastLimitCode)
                               .arg(m_retryCount < 3 ? QStringLiteral("true") : QStringLiteral("false"))
                               .arg(m_retryCount > 2 ? QStringLiteral("true") : QStringLiteral("false"))
                               .arg(m_retryCount - 1);
    emit sigSendLimitStatus(status);
}

QString KRequestPromptPool::getPoolRequestId(const QString &serviceRequestId) const
{
    const auto unsent = m_unsent.constFind(serviceRequestId);
    if (unsent != m_unsent.constEnd())
        return unsent->poolId;
    return m_running.value(serviceRequestId);
}

QString KRequestPromptPool::getRequestFunctionCode(const QString &serviceRequestId) const
{
    const auto unsent = m_unsent.constFind(serviceRequestId);
    if (unsent != m_unsent.constEnd())
        return unsent->functionCode;
    return m_sent.value(serviceRequestId).functionCode;
}

QString KRequestPromptPool::sentFunctionCodes() const
{
    QStringList codes;
    for (const PromptRequest &request : m_sent)
        codes.append(request.functionCode);
    return codes.join(QLatin1Char(','));
}

void KRequestPromptPool::resetPool()
{
    // With m_sent empty, replies still on their way reach no requester. m_firstReplyNotices is
    // kept here; clearFinishRequests() empties it.
    m_running.clear();
    m_queued.clear();
    m_sent.clear();
    m_unsent.clear();
    m_retryCount = 0;
    m_paused = false;
    m_retryTimer.stop();
}
