#include "core/intentions/knullintention.h"

#include "core/sdk/knavimoclientsessionproxy.h"
#include "mralite/kpluginmanager.h"
#include "core/intentions/inavimoinfocollect.h"

#include <QRegularExpression>

KNullIntention::KNullIntention(KYexNavimo *navimo, QObject *parent) : IIntention(QString(), navimo, parent) {}

KNullIntention::~KNullIntention() = default;

QStringList KNullIntention::disabledFunctionCodes()
{
    static const QStringList codes = [] {
        KPluginManager *manager = KPluginManager::getInstance();
        if (!manager)
            return QStringList();
        KPluginManager::Attribute attr;
        if (!manager->getPluginAttrByHost(QStringLiteral("ktaskpanelnavimo"), QStringLiteral("yex"), attr, nullptr) ||
            attr.functionCode.isEmpty())
            return QStringList();
        return attr.functionCode.split(QRegularExpression(QStringLiteral("\\W+")));
    }();
    return codes;
}

void KNullIntention::sendNotSupported(KNavimoReplyMsg &reply)
{
    sendTextReply(reply,
                  tr("Sorry, this function is currently not supported, please re-enter, or select the AI function "
                     "below."),
                  ReplyStatusError, true);
}

void KNullIntention::handleRequest(const knavimo::KNavimoIpcResult &request)
{
    if (!m_session)
        return;
    m_recognitionState = 1;
    const QVariantMap &message = request.resultMap;
    if (!message.value(QStringLiteral("function_code")).toString().isEmpty()) {
        KNavimoReplyMsg reply(message, false);
        sendNotSupported(reply);
        emit sigRequestDestroy(intentionId());
        return;
    }
    m_bubbleId = message.value(QStringLiteral("bubble_id")).toString();
    m_question = message.value(QStringLiteral("msg_content")).toString();

    const QJsonObject json = buildRecognitionRequest(message);
    KNavimoApiDescriptor descriptor;
    descriptor.useHttp = 1;
    const QString taskId = m_session->sendCompletionMsg(json, this, QStringLiteral("onHandleResponseResult"),
                                                        QString(), descriptor.toJson());
    if (m_infoCollect) {
        m_infoCollect->requestId = taskId;
        m_infoCollect->reportCreateRequest(KNavimoRequestMsg());
    }
}

QJsonObject KNullIntention::buildRecognitionRequest(const QVariantMap &message)
{
    KNavimoRequestMsg request(message);
    request.setFunctionParameters(
        {{QStringLiteral("question"), message.value(QStringLiteral("msg_content")).toString()}});
    request.setStream(false);
    request.setIntention(true);
    request.setBubbleId(m_bubbleId);
    return request.toJson();
}

void KNullIntention::onHandleResponseResult(QString, knavimo::KNavimoIpcResult result)
{
    KNavimoReplyMsg reply(result, false);
    reportRequestResult(result);
    const int status = reply.replyStatus();
    if (status == ReplyStatusError) {
        sendTextReply(reply, tr("Sorry, there was an error requesting the service."), ReplyStatusError, true);
        emit sigRequestDestroy(intentionId());
        return;
    }
    if (status != ReplyStatusFinished)
        return;
    const QString code = reply.functionCode();
    QVariantMap map = reply.toVariantMap();
    if (code.isEmpty() || disabledFunctionCodes().contains(code)) {
        sendNotSupported(reply);
        emit sigRequestDestroy(intentionId());
        return;
    }
    const QString sessionId = reply.value(QStringLiteral("chat_sess_id")).toString();
    map.insert(QStringLiteral("chat_sess_id"), sessionId.isEmpty() ? m_chatSessionId : sessionId);
    map.insert(QStringLiteral("msg_content"), m_question);
    emit sigIntentionRecognized(map);
    m_recognitionState = 2;
}

void KNullIntention::requestDestroy(const QVariantMap &) {}

void KNullIntention::dispatchEvent(const QString &, const QVariantMap &, const KNavimoCallback &) {}

void KNullIntention::onBubbleCreated(const QVariantMap &) {}
