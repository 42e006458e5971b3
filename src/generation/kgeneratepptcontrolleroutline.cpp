// The outline stage of a generation run: the style, scene, language,
// topic-type and outline requests, the one way every model request leaves
// (execKppRequest, sendAiRequest), their replies and the run's reset.
#include "generation/kgeneratepptcontroller.h"
#include "generation/kgenerationcomposer.h"

#include "generation/ikmultiformat2ppt.h"
#include "core/records/knavimoreplymsg.h"
#include "core/records/knavimorequestmsg.h"
#include "core/sdk/yexaigcproxy.h"
#include "transport/shared/kserviceerrorcode.h"
#include "generation/kgenerationscenes.h"
#include "generation/krequestpromptpool.h"
#include "generation/kyexaigcgeneratepptclient.h"
#include "models/generation/kgenerationslidesinfo.h"
#include "support/hostui/kyexpanelhost.h"
#include "support/config/kyexconfiggetters.h"
#include "transport/shared/kyexidentifiers.h"
#include "transport/shared/kyexbaselog.h"
#include "usage/kyexgeneratepptinfocollect.h"

#include "mralite/kaccountsdk.h"
#include "mralite/kxapplication.h"
#include "vrx/khostconfig.h"

#include <QJsonObject>

namespace {
bool isAiConfigVu()
{
    return vrx::KHostConfig::value(QStringLiteral("AIConfig"), QStringLiteral("version")) == QLatin1String("vu");
}

// The codes whose request carries the topic as its user message.
bool carriesTopic(const QString &code)
{
    static const QStringList codes{QStringLiteral("yex_ppt_recognize_ppt_label"),
                                   QStringLiteral("ppt_generate_fulltext_style"),
                                   QStringLiteral("yex_ppt_generate_full_outline_mid"),
                                   QStringLiteral("yex_ppt_generate_full_second_outline_mid"),
                                   QStringLiteral("yex_ppt_generate_full_second_english_outline_mid")};
    return codes.contains(code);
}

} // namespace

void KGeneratePptController::onStartGenerate(const QString &topic)
{
    m_infoCollect->setUploadFileSuffix(QStringLiteral("theme"));
    m_infoCollect->setUploadFileId(QString());
    m_infoCollect->setFileWordCount(QString());
    m_requestParams.insert(QStringLiteral("intention_code"), QStringLiteral("zep_yex_generate_theme"));
    m_requestParams.insert(QStringLiteral("track_id"), newUuidString());
    m_requestParams.insert(QStringLiteral("event_id"), newUuidString());
    m_requestParams.insert(QStringLiteral("request_source"), QStringLiteral("request"));

    // A year-end summary of an earlier run does not choose this run's codes.
    runState().summaryTopic = false;
    if (isUse3And1Prompt()) {
        runState().outlineFunctionCode = QStringLiteral("yex_ppt_generate_full_outline_mid");
        runState().contentFunctionCode = QStringLiteral("ppt_generate_full_content");
    } else {
        runState().outlineFunctionCode = QStringLiteral("yex_ppt_generate_full_second_outline_mid");
        runState().contentFunctionCode = QStringLiteral("yex_ppt_generate_full_second_content");
    }
    m_requestParams.insert(QStringLiteral("function_code"), runState().outlineFunctionCode);

    runState().stopped = false;
    runState().inputTopic = topic;
    runState().actionId = m_infoCollect->actionId();
    resetGenerateState();
    detectEnglishTopic(topic);
    m_promptPool->clearFinishRequests();
    m_promptPool->setDocRequest(false);
    m_promptPool->setTopicRun(true);
    runState().textLimits = {12, 24, 6, 3, 6, 4};
    m_infoCollect->requestContent = topic;
    m_infoCollect->retry = false;
    requestStyleAndScene();

    // The run's outline: the page's topic, the edition's policy and the
    // route the settings choose so far.
    KOutlineInput input;
    input.topic = topic;
    input.policy = KEditionPolicy::current();
    if (isAiConfigVu()) {
        runState().outlineFunctionCode = QStringLiteral("yex_text_generate_outline");
        runState().contentFunctionCode = QStringLiteral("ppt_generate_fulltext_content_second");
    } else if (runState().outlineEnglish) {
    } else if (input.policy.openEnglishType != 0) {
        input.first = KOutlineInput::First::LanguageType;
    } else if (input.policy.yearEndSummary) {
        input.first = KOutlineInput::First::TopicType;
    }
    input.route = KOutlineRoute{runState().outlineEnglish, runState().summaryTopic, runState().outlineFunctionCode,
                                runState().contentFunctionCode};
    m_composer->startTopicRun(input, runState().textLimits);
}

void KGeneratePptController::onOutlineRoute(const KOutlineRoute &route)
{
    // The run's state took the route already; an English outline is the
    // function the request parameters name.
    if (route.english && !kyexpanels::isEditionVu())
        m_requestParams.insert(QStringLiteral("function_code"), runState().outlineFunctionCode);
}

void KGeneratePptController::onOutlineEnded(bool success, const KOutlineResult &result)
{
    // The run's state took the server code or the stop already.
    if (success)
        return;
    m_requestParams.insert(QStringLiteral("request_id"), result.requestId);
    sendOutlineErrorToPage(result.errorCode);
}

void KGeneratePptController::detectEnglishTopic(const QString &topic)
{
    runState().outlineEnglish = openEnglishType() != 0 && isEnglishLetterText(topic);
}

void KGeneratePptController::requestStyleAndScene()
{
    const QVariantMap params{{QStringLiteral("input"), runState().inputTopic}};
    const bool vu = kyexpanels::isEditionVu();
    if (runState().styleTag.isEmpty()) {
        if (vu) {
            execKppRequest(QStringLiteral("ppt_generate_fulltext_style"), params, this,
                           QStringLiteral("onHandle_Style_ResponseResult"), false);
        } else {
            m_promptPool->addRequest(QStringLiteral("ppt_generate_fulltext_style"), params, this,
                                     "onHandle_Style_ResponseResult", false);
            m_promptPool->tryExecNextRequest();
        }
    }
    if (runState().scene.isEmpty() && !vu) {
        m_promptPool->addRequest(QStringLiteral("yex_ppt_recognize_ppt_label"), params, this,
                                 "onHandle_Scene_ResponseResult", false);
        m_promptPool->tryExecNextRequest();
    }
}

void KGeneratePptController::onHandle_Style_ResponseResult(const QString &requestId,
                                                          const knavimo::KNavimoIpcResult &result)
{
    m_infoCollect->reportRequestResult(getCurThemeSceneInfo(), result, QStringLiteral("ppt_generate_fulltext_style"));
    applyStyleOrSceneReply(requestId, result);
}

void KGeneratePptController::onHandle_Scene_ResponseResult(const QString &requestId,
                                                          const knavimo::KNavimoIpcResult &result)
{
    m_infoCollect->reportRequestResult(getCurThemeSceneInfo(), result, QStringLiteral("yex_ppt_recognize_ppt_label"));
    applyStyleOrSceneReply(requestId, result);
}

void KGeneratePptController::applyStyleOrSceneReply(const QString &, const knavimo::KNavimoIpcResult &result)
{
    const KNavimoReplyMsg reply(result, false);
    const int status = reply.replyStatus();
    if (status != ReplyStatusFinished) {
        if (status == ReplyStatusError && runState().styleTag.isEmpty())
            runState().styleTag = tr("simple");
        return;
    }
    QString content = reply.messageContent();
    content.remove(QStringLiteral("。"));
    if (kyexpanels::isEditionVu())
        content = stageMessageContent(result.resultMap.value(QStringLiteral("data")).toString());
    const QString code = reply.functionCode();
    if (code == QLatin1String("ppt_generate_fulltext_style")) {
        runState().styleTag = content;
    } else if (code == QLatin1String("yex_ppt_recognize_ppt_label")) {
        QString level1, level2;
        sceneCategoryTable(content, level1, level2);
        QString word = content;
        if (level1.isEmpty() || level2.isEmpty()) {
            level1 = QStringLiteral("职场办公");
            level2 = QStringLiteral("日常办公");
            word = QStringLiteral("通用PPT");
        }
        runState().scene = QStringList{level1, level2, word}.join(QLatin1Char(','));
        runState().sceneTags << level1 << level2 << word;
    }
    if (kyexpanels::isEditionVu())
        runState().sceneTags << QStringLiteral("Workplace office") << QStringLiteral("Daily office") << content;
}

QString KGeneratePptController::execKppRequest(const QString &functionCode, const QVariantMap &parameters,
                                               QObject *receiver, const QString &replySlot, bool stream)
{
    KNavimoRequestMsg request;
    request.setStream(stream);
    request.setFunctionCode(functionCode);
    request.setFunctionParameters(parameters);
    request.setProductName(QStringLiteral("zep-yex-pc"));
    if (carriesTopic(functionCode))
        request.setUserMessage(runState().inputTopic, QString());
    const QString id = sendAiRequest(request, receiver, replySlot);
    if (!id.isEmpty()) {
        runState().trackedRequestIds.append(id);
    } else if (receiver && receiver != m_promptPool) {
        // Nothing was sent: the requester hears of it instead of waiting (the
        // pool answers its own requesters).
        QMetaObject::invokeMethod(receiver, replySlot.toLatin1().constData(), Qt::QueuedConnection,
                                  Q_ARG(QString, QString()),
                                  Q_ARG(knavimo::KNavimoIpcResult, KRequestPromptPool::unsentReply()));
    }
    return id;
}

QString KGeneratePptController::sendAiRequest(KNavimoRequestMsg &request, QObject *receiver, const QString &slotName)
{
    if (kyexpanels::isEditionVu())
        return sendDirectCompletionsRequest(request, receiver, slotName);
    if (!m_aigcProxy)
        return QString();
    request.setBillingData(
        {{QStringLiteral("intention_code"), m_requestParams.value(QStringLiteral("intention_code")).toString()}});
    const QJsonObject ext{{QStringLiteral("action_id"), runState().actionId}};
    QString taskId;
    m_aigcProxy->sendCompletionMsg(taskId, request.toJson(), receiver, slotName, ext);
    return taskId;
}

void KGeneratePptController::sendOutlineErrorToPage(int code)
{
    const QVariantMap message{{QStringLiteral("code"), code},
                              {QStringLiteral("finish"), runState().stopped || code != 50072},
                              {QStringLiteral("staypage"),
                               code != servicecode::Unparsable && !m_composer->outline()->outlineText().isEmpty()}};
    emitThemeMessage(message);
    if (code == 40005)
        promptLoginIfNeeded();
}

void KGeneratePptController::promptLoginIfNeeded()
{
    KxApplication *app = KxApplication::instance();
    KAccountSDK *sdk = app ? app->getAccountSDK() : nullptr;
    KAccount *account = sdk ? sdk->getAccount(QString()) : nullptr;
    if (account && !account->isSignedIn())
        sdk->login(QVariantMap());
}

void KGeneratePptController::buildPasteGenerateRequest(const QVariantMap &sourceParams)
{
    m_infoCollect->setUploadFileSuffix(QStringLiteral("outline"));
    m_infoCollect->setUploadFileId(QString());
    m_infoCollect->setFileWordCount(QString());
    runState().inputTopic = sourceParams.value(QStringLiteral("content")).toString();
    runState().actionId = m_infoCollect->actionId();
    resetGenerateState();
    m_promptPool->clearFinishRequests();
    m_promptPool->setDocRequest(false);
    m_promptPool->setTopicRun(true);
    m_infoCollect->requestContent = runState().inputTopic;
    m_infoCollect->retry = false;
    requestStyleAndScene();
    const QString intention = sourceParams.value(QStringLiteral("intentionCode")).toString();
    const QVariantMap body{
        {QStringLiteral("text"), runState().inputTopic},
        {QStringLiteral("generate_options"), QVariantMap{{QStringLiteral("text_type"), QStringLiteral("paste")}}},
        {QStringLiteral("billing_data"),
         QVariantMap{{QStringLiteral("product_name"), sourceParams.value(QStringLiteral("productName")).toString()},
                     {QStringLiteral("intention_code"), intention}}},
        {QStringLiteral("sec_text"), QVariantMap{{QStringLiteral("from"), QStringLiteral("AI_ZEP_PPT")}}},
        {QStringLiteral("action_id"), runState().actionId}};
    m_requestParams.insert(QStringLiteral("intention_code"), intention);
    if (m_multiFormat)
        m_multiFormat->setFinishReportPending(true);
    m_client->doTransform2OutlineFromPasteGenerateSse(body);
    QVariantMap fields = sourceParams;
    fields.insert(QStringLiteral("request_id"), m_client->currentRequestId());
    fields.insert(QStringLiteral("content_detail"), getCurThemeSceneInfo());
    fields.insert(QStringLiteral("session_id"), sessionId());
    m_infoCollect->reportCreateRequest(QString(), fields);
}

void KGeneratePptController::resetGenerateState()
{
    // The conversion and the pool start afresh with the run (its state and steps).
    if (m_multiFormat)
        m_multiFormat->clearGenerateState();
    m_promptPool->resetPool();
    m_composer->resetRun();
}

void KGeneratePptController::processGenerationFinish()
{
    runState().stopped = true;
    const QTime outlineTime = m_composer->outline()->outlineTime();
    runState().outlineSeconds = outlineTime.isValid() ? outlineTime.secsTo(QTime::currentTime()) : 0;
    logInfo(QStringLiteral("KGeneratePptController::processGenerationFinish"),
            QStringLiteral("GeneratePpt outline is generated, take %1s").arg(runState().outlineSeconds));
}
