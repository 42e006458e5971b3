#include "generation/krequestpromptpool.h"

#include "core/records/knavimoreplymsg.h"
#include "support/kyexremoteconfig.h"
#include "transport/http/kxaiserverconfig.h"

namespace {
const qint64 kGenerationProject = 44322;
}

KRequestPromptPool::KRequestPromptPool(QObject *parent) : QObject(parent)
{
}

knavimo::KNavimoIpcResult KRequestPromptPool::unsentReply()
{
    return knavimo::KNavimoIpcResult(9, {{QStringLiteral("error_code"), -1},
                                         {QStringLiteral("error_message"), QStringLiteral("not sent")}});
}

int KRequestPromptPool::limit() const
{
    const int value = m_docRequest
                          ? remoteInt(remoteConfigItem(kGenerationProject, QStringLiteral("docRequestLLMMaxCount")), 2)
                          : remoteInt(remoteConfigItem(kGenerationProject, QStringLiteral("requestLLMMaxCount")), 6);
    return qMax(1, value);
}

QString KRequestPromptPool::addRequest(const QString &functionCode, const QVariantMap &parameters, QObject *receiver,
                                       const char *replySlot, bool stream)
{
    Request request;
    request.poolId = QStringLiteral("pool_%1").arg(++m_nextId);
    request.functionCode = functionCode;
    request.parameters = parameters;
    request.receiver = receiver;
    request.replySlot = replySlot;
    request.stream = stream;
    m_queue.append(request);
    return request.poolId;
}

void KRequestPromptPool::tryExecNextRequest()
{
    while (!m_paused && !m_queue.isEmpty() && m_running.size() < limit()) {
        Request request = m_queue.takeFirst();
        const QString serviceId = emit sigExecKppRequest(request.functionCode, request.parameters, this,
                                                         QStringLiteral("onPoolReply"), request.stream);
        if (serviceId.isEmpty()) {
            // Nothing was sent: the requester hears of it as a failed reply
            // under an id of its own that leads back to its pool id, and the
            // place stays free.
            const QString unsentId = QStringLiteral("unsent-") + request.poolId;
            m_poolIds.insert(unsentId, request.poolId);
            m_codes.insert(unsentId, request.functionCode);
            const knavimo::KNavimoIpcResult failed = unsentReply();
            if (request.receiver)
                QMetaObject::invokeMethod(request.receiver, request.replySlot.constData(), Qt::DirectConnection,
                                          Q_ARG(QString, unsentId), Q_ARG(knavimo::KNavimoIpcResult, failed));
            continue;
        }
        m_poolIds.insert(serviceId, request.poolId);
        m_codes.insert(serviceId, request.functionCode);
        m_sentCodes.append(request.functionCode);
        m_running.insert(serviceId, request);
    }
}

void KRequestPromptPool::onPoolReply(const QString &serviceRequestId, const knavimo::KNavimoIpcResult &result)
{
    const auto it = m_running.find(serviceRequestId);
    if (it == m_running.end())
        return;
    const Request request = *it;
    const int status = KNavimoReplyMsg(result, false).replyStatus();
    const bool ended = status == 0 || status == 3;
    if (ended) {
        m_running.erase(it);
        emit sigFinishRequest(serviceRequestId, result);
    }
    if (request.receiver)
        QMetaObject::invokeMethod(request.receiver, request.replySlot.constData(), Qt::DirectConnection,
                                  Q_ARG(QString, serviceRequestId), Q_ARG(knavimo::KNavimoIpcResult, result));
    if (ended)
        tryExecNextRequest();
}

QString KRequestPromptPool::getPoolRequestId(const QString &serviceRequestId) const
{
    return m_poolIds.value(serviceRequestId);
}

QString KRequestPromptPool::functionCodeOf(const QString &serviceRequestId) const
{
    return m_codes.value(serviceRequestId);
}

void KRequestPromptPool::clearFinishRequests()
{
    for (auto it = m_poolIds.begin(); it != m_poolIds.end();) {
        if (m_running.contains(it.key())) {
            ++it;
            continue;
        }
        m_codes.remove(it.key());
        it = m_poolIds.erase(it);
    }
}

void KRequestPromptPool::resetPool()
{
    m_queue.clear();
    m_running.clear();
    m_poolIds.clear();
    m_codes.clear();
    m_sentCodes.clear();
    m_paused = false;
}
