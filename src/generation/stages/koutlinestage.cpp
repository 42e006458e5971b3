#include "generation/stages/koutlinestage.h"

#include "core/records/knavimoreplymsg.h"
#include "core/records/kserviceerrorcode.h"
#include "generation/kgeneratepptcontroller.h"
#include "generation/krequestpromptpool.h"
#include "support/config/kyexconfiggetters.h"
#include "support/hostui/kyexpanelhost.h"
#include "transport/shared/kyexbaselog.h"
#include "usage/kyexgeneratepptinfocollect.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {
const char kOutlineSlot[] = "onHandle_Outline_ResponseResult";

bool isMsgFailed(const KNavimoReplyMsg &reply)
{
    return reply.value(QStringLiteral("msg_failed")).toBool();
}

} // namespace

KOutlineStage::KOutlineStage(KGeneratePptController *controller) : m_controller(controller) {}

KOutlineStage::~KOutlineStage() = default;

void KOutlineStage::start()
{
    begin();
}

void KOutlineStage::clearState()
{
    m_outlineStream.reset();
    m_outlineStreamState = 0;
}

void KOutlineStage::requestTopicType(const QString &writer)
{
    m_outlineRequestId = m_controller->promptPool()->addRequest(
        QStringLiteral("yex_generate_ppt_type"), {{QStringLiteral("input"), m_controller->inputTopic()}}, this,
        "onHandle_IdentifyTopicType_ResponseResult", false);
    m_controller->promptPool()->tryExecNextRequest();
    m_outlineTime = QTime::currentTime();
    logInfo(writer, QStringLiteral("GeneratePpt start request outline"));
}

void KOutlineStage::onHandle_IdentifyLanguageType_ResponseResult(const QString &,
                                                                 const knavimo::KNavimoIpcResult &result)
{
    if (m_controller->isGenerationStopped())
        return;
    m_controller->infoCollect()->reportRequestResult(m_controller->getCurThemeSceneInfo(), result,
                                                     QStringLiteral("yex_generate_ppt_language_type"));
    const KNavimoReplyMsg reply(result, false);
    const int status = reply.replyStatus();
    if (status == ReplyStatusFinished) {
        // "English" or "english": the model's spelling varies.
        m_controller->setOutlineEnglish(
            reply.messageContent().trimmed().contains(QLatin1String("english"), Qt::CaseInsensitive));
        if (m_controller->isOutlineEnglish()) {
            requestOutline();
            return;
        }
    } else if ((status == ReplyStatusLoading || status == ReplyStatusProcess) && !isMsgFailed(reply)) {
        return;
    } else {
        m_controller->setOutlineEnglish(false);
    }
    if (isUseYearEndSummary())
        requestTopicType(QStringLiteral("KGeneratePptController::onHandle_IdentifyLanguageType_ResponseResult"));
    else
        requestOutline();
}

void KOutlineStage::onHandle_IdentifyTopicType_ResponseResult(const QString &, const knavimo::KNavimoIpcResult &result)
{
    if (m_controller->isGenerationStopped())
        return;
    m_controller->infoCollect()->reportRequestResult(m_controller->getCurThemeSceneInfo(), result,
                                                     QStringLiteral("yex_generate_ppt_type"));
    const KNavimoReplyMsg reply(result, false);
    const int status = reply.replyStatus();
    if (status == ReplyStatusFinished)
        m_controller->setSummaryTopic(reply.messageContent().trimmed().contains(QStringLiteral("年终总结")));
    else if ((status == ReplyStatusLoading || status == ReplyStatusProcess) && !isMsgFailed(reply))
        return;
    else
        m_controller->setSummaryTopic(false);
    requestOutline();
}

void KOutlineStage::requestOutline()
{
    const QVariantMap params{{QStringLiteral("input"), m_controller->inputTopic()}};
    if (kyexpanels::isEditionVu()) {
        m_outlineRequestId = m_controller->execKppRequest(m_controller->outlineFunctionCode(), params, this,
                                                          QLatin1String(kOutlineSlot), false);
        return;
    }
    if (m_controller->isOutlineEnglish()) {
        m_controller->setFunctionCodes(QStringLiteral("yex_ppt_generate_full_second_english_outline_mid"),
                                       QStringLiteral("yex_ppt_generate_full_second_english_content"));
        m_controller->setRequestParam(QStringLiteral("function_code"), m_controller->outlineFunctionCode());
    }
    if (m_controller->isSummaryTopic() && isUseYearEndSummary())
        m_controller->setFunctionCodes(QStringLiteral("yex_generate_yex_zongjie"), m_controller->contentFunctionCode());
    m_outlineRequestId =
        m_controller->promptPool()->addRequest(m_controller->outlineFunctionCode(), params, this, kOutlineSlot, true);
    m_controller->promptPool()->tryExecNextRequest();
    m_outlineTime = QTime::currentTime();
    logInfo(QStringLiteral("KGeneratePptController::requestOutline"),
            QStringLiteral("GeneratePpt start request outline"));
}

void KOutlineStage::onHandle_Outline_ResponseResult(const QString &requestId, const knavimo::KNavimoIpcResult &result)
{
    const bool vu = kyexpanels::isEditionVu();
    if (vu) {
        if (requestId != m_outlineRequestId || !m_controller->takeTrackedRequest(requestId))
            return;
    } else {
        const QString poolId = m_controller->promptPool()->getPoolRequestId(requestId);
        if (!poolId.isEmpty() && m_controller->trackedRequestIds().contains(poolId))
            return;
    }
    if (m_controller->isGenerationStopped())
        return;
    m_controller->infoCollect()->reportRequestResult(m_controller->getCurThemeSceneInfo(), result,
                                                     m_controller->outlineFunctionCode());
    const KNavimoReplyMsg reply(result, false);
    switch (reply.replyStatus()) {
    case ReplyStatusProcess:
        appendOutlineText(reply.messageContent(), false);
        break;
    case ReplyStatusError: {
        const int code = KServiceErrorCode::number(result.resultMap);
        m_controller->setGenOutlineStop(true);
        m_controller->setRequestParam(QStringLiteral("request_id"), requestId);
        m_controller->sendOutlineErrorToPage(code);
        finishError(QStringLiteral("the outline request failed with code %1").arg(code));
        break;
    }
    case ReplyStatusFinished:
        if (vu) {
            m_controller->setServerCode(result.resultMap.value(QStringLiteral("server_code")).toInt());
            finishSuccess(KGeneratePptController::extractMessageContent(
                result.resultMap.value(QStringLiteral("data")).toString()));
        } else {
            appendOutlineText(reply.messageContent(), true);
            finishSuccess(outlineText());
        }
        break;
    default:
        break;
    }
}

void KOutlineStage::requestLanguageType()
{
    m_outlineRequestId = m_controller->promptPool()->addRequest(
        QStringLiteral("yex_generate_ppt_language_type"), {{QStringLiteral("input"), m_controller->inputTopic()}}, this,
        "onHandle_IdentifyLanguageType_ResponseResult", false);
    m_controller->promptPool()->tryExecNextRequest();
    m_outlineTime = QTime::currentTime();
    logInfo(QStringLiteral("KGeneratePptController::onStartGenerate"), QStringLiteral("GeneratePpt language Type"));
}

void KOutlineStage::appendOutlineText(const QString &text, bool final)
{
    KOutlineStreamParser::Grammar grammar;
    grammar.markdown = !m_controller->isSummaryTopic() && isUse3And1Prompt();
    grammar.english = m_controller->isOutlineEnglish();
    bool titleTaken = false;
    const QVector<KOutlineItem> items =
        m_outlineStream.append(text, final, m_controller->inputTopic(), grammar, &titleTaken);
    if (titleTaken && !outlineTitle().isEmpty()) {
        const int seconds = m_outlineTime.isValid() ? m_outlineTime.secsTo(QTime::currentTime()) : 0;
        logInfo(QStringLiteral("KGeneratePptController::takeOutlineTitle"),
                QStringLiteral("start show outline, take %1s").arg(seconds));
    }
    if (items.isEmpty())
        return;
    QJsonArray outline;
    for (const KOutlineItem &item : items)
        outline.append(QJsonObject{{QStringLiteral("level"), item.level}, {QStringLiteral("content"), item.text}});
    m_controller->emitThemeMessage(QJsonObject{{QStringLiteral("outline"), outline},
                                    {QStringLiteral("topic"), outlineTitle()},
                                    {QStringLiteral("code"), 0},
                                    {QStringLiteral("finish"), false}});
}
