/*
 * Obtains the outline text of a run through up to three requests in a row: language, topic type,
 * then the outline itself. start() enters the chain at the step its input names, and each reply
 * slot adjusts the route in m_input and issues the next request. The route decides the function
 * codes and the grammar for reading the text. Outline pieces run through a stream parser that
 * emits finished lines as they come, and the last reply or an error ends the stage with a
 * KOutlineResult.
 */
#include "generation/stages/koutlinestage.h"

#include "core/records/knavimoreplymsg.h"
#include "transport/shared/kserviceerrorcode.h"
#include "generation/krequestpromptpool.h"
#include "transport/shared/kyexbaselog.h"

#include <QJsonArray>

namespace {
const char kOutlineSlot[] = "onHandle_Outline_ResponseResult";

bool isMsgFailed(const KNavimoReplyMsg &reply)
{
    return reply.value(QStringLiteral("msg_failed")).toBool();
}

} // namespace

KOutlineStage::KOutlineStage(const KStageServices &services, QObject *parent)
    : KYexJob(parent), m_services(services)
{
}

KOutlineStage::~KOutlineStage() = default;

void KOutlineStage::start(const KOutlineInput &input)
{
    m_input = input;
    begin();
    switch (input.first) {
    case KOutlineInput::First::LanguageType:
        requestLanguageType();
        break;
    case KOutlineInput::First::TopicType:
        requestTopicType(QStringLiteral("KGeneratePptController::onStartGenerate"));
        break;
    case KOutlineInput::First::Outline:
        requestOutline();
        break;
    }
}

// start() does not empty the stream, because begin() clears only the status. Text of an earlier
// outline stays in the parser until this runs, which reset() takes care of.
void KOutlineStage::clearState()
{
    m_outlineStream.reset();
}

KOutlineResult KOutlineStage::resultSoFar() const
{
    KOutlineResult result;
    result.route = m_input.route;
    result.title = outlineTitle();
    return result;
}

// writer is only the name put in the log. The request id stored here is replaced as soon as
// requestOutline() runs.
void KOutlineStage::requestTopicType(const QString &writer)
{
    m_outlineRequestId = m_services.pool->addRequest(QStringLiteral("yex_generate_ppt_type"),
                                                     {{QStringLiteral("input"), m_input.topic}}, this,
                                                     "onHandle_IdentifyTopicType_ResponseResult", false);
    m_services.pool->tryExecNextRequest();
    m_outlineTime = QTime::currentTime();
    logInfo(writer, QStringLiteral("GeneratePpt start request outline"));
}

void KOutlineStage::onHandle_IdentifyLanguageType_ResponseResult(const QString &,
                                                                 const knavimo::KNavimoIpcResult &result)
{
    if (m_services.isStopped())
        return;
    m_services.report(result, QStringLiteral("yex_generate_ppt_language_type"));
    const KNavimoReplyMsg reply(result, false);
    const int status = reply.replyStatus();
    if (status == ReplyStatusFinished) {
        // "English" or "english": the model's spelling varies.
        m_input.route.english =
            reply.messageContent().trimmed().contains(QLatin1String("english"), Qt::CaseInsensitive);
        emit routeChosen(m_input.route);
        // An English topic goes straight to the outline; the topic type is not asked for.
        if (m_input.route.english) {
            requestOutline();
            return;
        }
    } else if ((status == ReplyStatusLoading || status == ReplyStatusProcess) && !isMsgFailed(reply)) {
        return;
    } else {
        // A failed language check does not end the stage: the run goes on as not English, and the
        // listeners are told so.
        m_input.route.english = false;
        emit routeChosen(m_input.route);
    }
    if (m_input.policy.yearEndSummary)
        requestTopicType(QStringLiteral("KGeneratePptController::onHandle_IdentifyLanguageType_ResponseResult"));
    else
        requestOutline();
}

void KOutlineStage::onHandle_IdentifyTopicType_ResponseResult(const QString &, const knavimo::KNavimoIpcResult &result)
{
    if (m_services.isStopped())
        return;
    m_services.report(result, QStringLiteral("yex_generate_ppt_type"));
    const KNavimoReplyMsg reply(result, false);
    const int status = reply.replyStatus();
    // The phrase may stand anywhere in the answer. An error leaves the topic an ordinary one, and
    // the outline is requested either way.
    if (status == ReplyStatusFinished)
        m_input.route.summaryTopic = reply.messageContent().trimmed().contains(QStringLiteral("年终总结"));
    else if ((status == ReplyStatusLoading || status == ReplyStatusProcess) && !isMsgFailed(reply))
        return;
    else
        m_input.route.summaryTopic = false;
    emit routeChosen(m_input.route);
    requestOutline();
}

void KOutlineStage::requestOutline()
{
    const QVariantMap params{{QStringLiteral("input"), m_input.topic}};
    if (m_input.policy.vu) {
        // This branch sends outside the pool and uses the route's outline code unchanged, without
        // a routeChosen signal or a start time.
        m_outlineRequestId =
            m_services.send(m_input.route.outlineCode, params, this, QLatin1String(kOutlineSlot), false);
        return;
    }
    KOutlineRoute &route = m_input.route;
    const KOutlineRoute before = route;
    if (route.english) {
        route.outlineCode = QStringLiteral("yex_ppt_generate_full_second_english_outline_mid");
        route.contentCode = QStringLiteral("yex_ppt_generate_full_second_english_content");
    }
    // Tested after the English case, so with both flags set the outline uses the summary code
    // while the content code stays the English one.
    if (route.summaryTopic && m_input.policy.yearEndSummary)
        route.outlineCode = QStringLiteral("yex_generate_yex_zongjie");
    // Sent before the request, so listeners know the codes before a reply can arrive. An English
    // route is announced even when its codes were already set.
    if (route.outlineCode != before.outlineCode || route.contentCode != before.contentCode || route.english)
        emit routeChosen(route);
    m_outlineRequestId = m_services.pool->addRequest(route.outlineCode, params, this, kOutlineSlot, true);
    m_services.pool->tryExecNextRequest();
    m_outlineTime = QTime::currentTime();
    logInfo(QStringLiteral("KGeneratePptController::requestOutline"),
            QStringLiteral("GeneratePpt start request outline"));
}

void KOutlineStage::onHandle_Outline_ResponseResult(const QString &requestId, const knavimo::KNavimoIpcResult &result)
{
    const bool vu = m_input.policy.vu;
    if (vu) {
        // The id is compared first, so a reply to another request is not taken off the tracked
        // list here.
        if (requestId != m_outlineRequestId || !m_services.takeTracked(requestId))
            return;
    } else {
        const QString poolId = m_services.pool->getPoolRequestId(requestId);
        // The test is the reverse of the one above: a reply whose pool id is tracked is dropped.
        // isTracked is optional, and without it no reply is dropped here.
        if (!poolId.isEmpty() && m_services.isTracked && m_services.isTracked(poolId))
            return;
    }
    if (m_services.isStopped())
        return;
    m_services.report(result, m_input.route.outlineCode);
    const KNavimoReplyMsg reply(result, false);
    switch (reply.replyStatus()) {
    case ReplyStatusProcess:
        appendOutlineText(reply.messageContent(), false);
        break;
    case ReplyStatusError: {
        // The result of a failure still carries the route and the title read so far.
        KOutlineResult failed = resultSoFar();
        failed.errorCode = KServiceErrorCode::number(result.resultMap);
        failed.requestId = requestId;
        finishError(QStringLiteral("the outline request failed with code %1").arg(failed.errorCode),
                    QVariant::fromValue(failed));
        break;
    }
    case ReplyStatusFinished: {
        KOutlineResult outline = resultSoFar();
        if (vu) {
            outline.serverCode = result.resultMap.value(QStringLiteral("server_code")).toInt();
            outline.text = stageMessageContent(result.resultMap.value(QStringLiteral("data")).toString());
        } else {
            appendOutlineText(reply.messageContent(), true);
            outline.text = outlineText();
            // resultSoFar() ran before the last piece was parsed, so the title is read again in
            // case that piece completed it.
            outline.title = outlineTitle();
        }
        finishSuccess(QVariant::fromValue(outline));
        break;
    }
    default:
        break;
    }
}

void KOutlineStage::requestLanguageType()
{
    m_outlineRequestId = m_services.pool->addRequest(QStringLiteral("yex_generate_ppt_language_type"),
                                                     {{QStringLiteral("input"), m_input.topic}}, this,
                                                     "onHandle_IdentifyLanguageType_ResponseResult", false);
    m_services.pool->tryExecNextRequest();
    m_outlineTime = QTime::currentTime();
    logInfo(QStringLiteral("KGeneratePptController::onStartGenerate"), QStringLiteral("GeneratePpt language Type"));
}

void KOutlineStage::appendOutlineText(const QString &text, bool final)
{
    KOutlineStreamParser::Grammar grammar;
    // Markdown needs both conditions: a summary topic is read without it even when the policy asks
    // for it.
    grammar.markdown = !m_input.route.summaryTopic && m_input.policy.use3And1;
    grammar.english = m_input.route.english;
    bool titleTaken = false;
    const QVector<KOutlineItem> items = m_outlineStream.append(text, final, m_input.topic, grammar, &titleTaken);
    if (titleTaken && !outlineTitle().isEmpty()) {
        // The clock restarts with each pooled request, so this is the time since the outline was
        // asked for and leaves out the language and topic checks. Without a valid start time it
        // logs 0.
        const int seconds = m_outlineTime.isValid() ? m_outlineTime.secsTo(QTime::currentTime()) : 0;
        logInfo(QStringLiteral("KGeneratePptController::takeOutlineTitle"),
                QStringLiteral("start show outline, take %1s").arg(seconds));
    }
    // A piece that completes no line sends nothing; the parser holds its text until more arrives.
    if (items.isEmpty())
        return;
    QJsonArray outline;
    for (const KOutlineItem &item : items)
        outline.append(QJsonObject{{QStringLiteral("level"), item.level}, {QStringLiteral("content"), item.text}});
    // finish stays false even for the last piece; the end is reported by the stage's finished
    // signal.
    emit outlineLines(QJsonObject{{QStringLiteral("outline"), outline},
                                  {QStringLiteral("topic"), outlineTitle()},
                                  {QStringLiteral("code"), 0},
                                  {QStringLiteral("finish"), false}});
}
