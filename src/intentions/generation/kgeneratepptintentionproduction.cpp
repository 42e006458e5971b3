// The production phase of the one-click presentation: style, style
// template, page requests, insertion progress, beautify and the decisions.
#include "intentions/generation/kgeneratepptintention.h"

#include "transport/shared/kserviceerrorcode.h"
#include "intentions/generation/kslidereplyreader.h"
#include "models/generation/kgenerationslidesinfo.h"
#include "support/edits/ktransactioncontroller.h"
#include "transport/shared/kyexidentifiers.h"
#include "transport/shared/kyexbaselog.h"
#include "usage/kyexnavimoinfocollect.h"

#include <QJsonDocument>
#include <QPointer>

namespace {
const QString kStyleCode = QStringLiteral("ppt_generate_fulltext_style");
const QString kContentCode = QStringLiteral("ppt_generate_fulltext_content");
// Doubles as the step code while pages run: requestPages puts it in m_functionCode, and
// sendSlideRequest sends it as the request's symbol.
const QString kSlideSymbol = QStringLiteral("ppt_generate_slide_1.0");

// Other is a reply that has neither failed nor finished; the handlers below return on it without
// touching the page or the run.
enum class Outcome { Failed, Finished, Other };

// A reply failed on an "error" status or a set "msg_failed" (of the reply or
// of its data, as the caller reads it).
Outcome outcomeOf(const KNavimoReplyMsg &reply, bool msgFailed)
{
    // The failure test comes first, so a reply whose status is finished but which carries a set
    // "msg_failed" still counts as failed.
    if (reply.replyStatus() == ReplyStatusError || msgFailed)
        return Outcome::Failed;
    return reply.replyStatus() == ReplyStatusFinished ? Outcome::Finished : Outcome::Other;
}

// Reads the flag from the given map; a missing "msg_failed" converts to false, so the status alone
// decides then.
Outcome outcomeOf(const KNavimoReplyMsg &reply, const QVariantMap &failureMap)
{
    return outcomeOf(reply, failureMap.value(QStringLiteral("msg_failed")).toBool());
}

void logFailedPage(const char *writer, int index, const knavimo::KNavimoIpcResult &result)
{
    logInfo(QLatin1String(writer), QStringLiteral("Error: slideIndex = %1 ").arg(index));
    logVariantMap(QLatin1String(writer), result.resultMap);
}
} // namespace

// Starts a production run at the style step. The stop flags are cleared before the request goes
// out because stepAnswer drops replies while the run is stopped, and updateProgressMsg would
// otherwise treat the new run's progress as that of a stopped one.
void KGeneratePPTIntention::sendStyleRequest(const QVariantMap &event)
{
    // A lookup of an earlier run must not send its pages into this one.
    dropStyleLookup();
    m_stopped = false;
    m_stopDecisionOffered = false;
    m_functionCode = kStyleCode;
    const QString taskId =
        sendStep(kStyleCode, {{QStringLiteral("input"), m_questionText}}, "onHandle_Style_ResponseResult");
    KNavimoReplyMsg reply(knavimo::KNavimoIpcResult(0, event), false);
    // An empty task id means that no reply can be expected, so the error bubble ends the attempt
    // here and no working bubble is opened.
    if (taskId.isEmpty()) {
        sendErrorBubble(reply, QString());
        return;
    }
    reply.setNeedStopButton(false);
    reply.setNeedCreateBubble(true, newBubbleKey());
    sendReplyBubble(reply, tr("The theme is being prepared for you..."), BubbleStateWorking, false);
}

void KGeneratePPTIntention::onHandle_Style_ResponseResult(QString taskId, knavimo::KNavimoIpcResult result)
{
    KNavimoReplyMsg reply(result, false);
    // The slides of an earlier run go before the new run puts its own in.
    if (reply.replyStatus() == ReplyStatusFinished && m_transaction)
        m_transaction->undoAll();
    QString style;
    if (!stepAnswer("onHandle_Style_ResponseResult", taskId, result, style))
        return;
    // Without a style there is nothing to look a template up by, and without a model nowhere to
    // keep it, so the run ends with a failure bubble and no page is requested.
    if (style.isEmpty() || !m_slidesInfo) {
        sendReplyBubble(reply,
                        tr("Generating a topic failed, you can try redescribing it below, or select the AI feature "
                           "below"),
                        BubbleStateFailure, false);
        return;
    }
    sendReplyBubble(reply, tr("Suitable style have been intelligently recommended"), BubbleStateWorking, false);
    // startBeautify passes this list on. onActionEvent empties it before a new run, so a repeated
    // run hands over its own style and not the earlier ones as well.
    m_slidesInfo->styleList.append(style);
    // The pages go out once the template is known; not when the run was
    // stopped meanwhile.
    requestStyleTemplate(style, [this] {
        // A failed or timed-out lookup arrives here too, so a missing template does not hold the
        // pages back. The flag is read when the answer comes, not when the lookup starts, because
        // a stop can fall between the two.
        if (!m_stopped)
            requestPages();
    });
}

// Takes the style category and index from the reply's data text and then requests the pages.
// Unlike the lookup of requestStyleTemplate, a failed reply ends here with an error bubble and no
// page goes out.
void KGeneratePPTIntention::onHandle_TemplateID_ResponseResult(QString taskId, knavimo::KNavimoIpcResult result)
{
    Q_UNUSED(taskId)
    if (m_stopped)
        return;
    reportRequestResult(result);
    KNavimoReplyMsg reply(result, false);
    const Outcome outcome = outcomeOf(reply, result.resultMap);
    if (outcome == Outcome::Failed) {
        const QString text = errorTextForCode(KServiceErrorCode::number(result.resultMap), reply);
        sendErrorBubble(reply, text);
        logInfo(QStringLiteral("KGeneratePPTIntention::onHandle_TemplateID_ResponseResult"),
                QStringLiteral("Get TemplateID error"));
        logVariantMap(QStringLiteral("KGeneratePPTIntention::onHandle_TemplateID_ResponseResult"), result.resultMap);
        return;
    }
    if (outcome != Outcome::Finished || !m_slidesInfo)
        return;
    // Written before requestPages, since every page request is built from this model.
    slidereply::templateStyle(result.resultMap.value(QStringLiteral("data")).toString(), m_slidesInfo->styleCat,
                              m_slidesInfo->styleTdx);
    requestPages();
}

// Sends the request for one page's slide and returns its task id, empty when sending failed; the
// callers turn an empty id into a ServerError. Needs m_slidesInfo and a valid page index, which
// are not checked here.
QString KGeneratePPTIntention::sendSlideRequest(int pageIndex)
{
    QJsonObject parameters = m_slidesInfo->pageRequestJson(pageIndex);
    parameters.insert(QLatin1String("entrance"), QLatin1String("aigc"));
    KNavimoRequestMsg request{QVariantMap()};
    request.setBizSymbol(kSlideSymbol);
    request.setBizParams(parameters);
    const QString taskId = sendCompletionMsg(request, this, "onHandle_WebHook_ResponseResult", 2, false);
    // For a "text_diagram" page this replaces the id of its content request, so from here on the
    // page is known by its slide request.
    m_slidesInfo->pages[pageIndex].requestId = taskId;
    return taskId;
}

// Prepares the manager and sends one request for each page that needs one. Pages of other types
// than "text_diagram" ask for their slide directly; a "text_diagram" page first asks for its body
// text, and onHandle_Content_ResponseResult sends its slide request afterwards.
void KGeneratePPTIntention::requestPages()
{
    if (!m_slidesInfo)
        return;
    // The manager is built once and kept for later runs. Connecting again on each run would
    // deliver every progress report and exception several times.
    if (!m_downloadManager) {
        m_downloadManager =
            new KDownloadInsertManger(this, m_transaction, m_transaction ? m_transaction->host() : nullptr);
        connect(this, &KGeneratePPTIntention::getUrlCanDownload, m_downloadManager,
                &KDownloadInsertManger::onGetUrlCanDownload);
        connect(m_downloadManager, &KDownloadInsertManger::updateProgress, this,
                &KGeneratePPTIntention::updateProgressMsg);
        connect(m_downloadManager, &KDownloadInsertManger::occurException, this,
                &KGeneratePPTIntention::handleException);
    }
    // While pages run a retry has no step to send again.
    m_functionCode = kSlideSymbol;
    // The manager gets the model and is started before the loop, because passOverPage can announce
    // a page as ready while the loop is still running.
    m_downloadManager->setGenerationSlidesInfo(m_slidesInfo);
    m_downloadManager->startInsert();
    // Sending and error handling can stop the run or destroy this object, so both are checked
    // before each page. If page 2 of pages 0 to 4 cannot be sent, handleException sets m_stopped
    // and pages 3 and 4 are never requested.
    QPointer<KGeneratePPTIntention> self(this);
    for (int i = 0; self && !m_stopped && i < m_slidesInfo->pages.size(); ++i) {
        if (m_slidesInfo->pages.at(i).pageType != QLatin1String("text_diagram")) {
            if (sendSlideRequest(i).isEmpty())
                handleException(i, KDownloadInsertManger::ServerError);
        } else if (!m_fullContent) {
            // A layouts-only deck has no body text for this page, so it is reported ready without
            // an address instead of being requested.
            passOverPage(i);
        } else {
            m_functionCode = kContentCode;
            const SlidePageInfo &page = m_slidesInfo->pages.at(i);
            QStringList lines;
            // A null item becomes an empty line, which keeps the other lines in place: items "A",
            // null, "C" are sent as "A", an empty line and "C".
            for (const auto &item : page.items)
                lines.append(item ? item->text : QString());
            const QString taskId = sendStep(kContentCode,
                                            {{QStringLiteral("input1"), m_slidesInfo->theme},
                                             {QStringLiteral("input2"), lines.join(QLatin1Char('\n'))},
                                             {QStringLiteral("input3"), page.title}},
                                            "onHandle_Content_ResponseResult");
            m_slidesInfo->pages[i].requestId = taskId;
            if (taskId.isEmpty())
                handleException(i, KDownloadInsertManger::ServerError);
        }
    }
}

int KGeneratePPTIntention::pageOfReply(const QString &taskId) const
{
    // Empty ids are refused before the search, because a page whose request could not be sent
    // stores an empty requestId and would otherwise match.
    return m_slidesInfo && !taskId.isEmpty() ? m_slidesInfo->pageIndexOfRequest(taskId) : -1;
}

void KGeneratePPTIntention::passOverPage(int index)
{
    // The index can come from outside through handleException, so it is checked before it is used.
    if (!m_slidesInfo || index < 0 || index >= m_slidesInfo->pages.size())
        return;
    SlidePageInfo &page = m_slidesInfo->pages[index];
    page.fileUrl.clear();
    page.fileUrlReady = true;
    emit getUrlCanDownload(index);
}

// Second half of a "text_diagram" page's content step: the finished text goes into the page, then
// the page's slide is requested. A task id that belongs to no page is dropped before anything is
// reported.
void KGeneratePPTIntention::onHandle_Content_ResponseResult(QString taskId, knavimo::KNavimoIpcResult result)
{
    const int index = pageOfReply(taskId);
    if (index < 0)
        return;
    const KNavimoReplyMsg reply(result, false);
    // Reported before the stop check, so an answer that arrives after a stop is still counted.
    reportRequestResult(reply, result);
    if (m_stopped)
        return;
    const Outcome outcome = outcomeOf(reply, reply.data().value(QStringLiteral("msg_failed")).toVariant().toBool());
    if (outcome == Outcome::Failed) {
        logFailedPage("KGeneratePPTIntention::onHandle_Content_ResponseResult", index, result);
        // The service's error number is passed on as the manager's code. handleException tells
        // only ServerError apart: that one stops the run, any other number passes over this page
        // alone.
        handleException(index, KDownloadInsertManger::ErrorCode(
                                   KServiceErrorCode::number(result.resultMap)));
        return;
    }
    if (outcome != Outcome::Finished)
        return;
    // The text must be in the page first, because sendSlideRequest builds its parameters from the
    // model.
    m_slidesInfo->setPageTextDiagram(index, reply.messageContent());
    if (sendSlideRequest(index).isEmpty())
        handleException(index, KDownloadInsertManger::ServerError);
}

void KGeneratePPTIntention::onHandle_WebHook_ResponseResult(QString taskId, knavimo::KNavimoIpcResult result)
{
    const int index = pageOfReply(taskId);
    if (index < 0 || m_stopped)
        return;
    const KNavimoReplyMsg reply(result, false);
    reportRequestResult(reply, result);
    const Outcome outcome = outcomeOf(reply, result.resultMap);
    if (outcome == Outcome::Failed) {
        logFailedPage("KGeneratePPTIntention::onHandle_WebHook_ResponseResult", index, result);
        handleException(index, KDownloadInsertManger::ErrorCode(
                                   KServiceErrorCode::number(result.resultMap)));
        return;
    }
    if (outcome != Outcome::Finished)
        return;
    // Only an https address of the reply's JSON is downloaded; any other
    // page is passed over.
    SlidePageInfo &page = m_slidesInfo->pages[index];
    // The reply has parsed its data already; a data text that is no object
    // (an array) is read as text.
    const QJsonObject data = reply.data();
    page.fileUrl = data.isEmpty()
                       ? slidereply::slideFileAddress(result.resultMap.value(QStringLiteral("data")).toString())
                       : slidereply::slideFileAddress(data);
    // Set even when no usable address was found, and after the address is stored, so that the
    // manager hears of this page with its final state.
    page.fileUrlReady = true;
    emit getUrlCanDownload(index);
}

// Two outcomes: a code other than ServerError costs one page and the run goes on, while
// ServerError ends the whole run and the index plays no part.
void KGeneratePPTIntention::handleException(int index, KDownloadInsertManger::ErrorCode code)
{
    if (code != KDownloadInsertManger::ServerError) {
        passOverPage(index);
        return;
    }
    // Several requests are under way at once, so more than one may fail; only the first shows the
    // failure bubble.
    if (m_stopped)
        return;
    KNavimoReplyMsg reply(knavimo::KNavimoIpcResult(0, QVariantMap()), false);
    sendReplyBubble(reply, tr("network anomaly, generate slide failed"), BubbleStateFailure, false);
    // Must precede stopInsert: updateProgressMsg reads this flag to turn the manager's report into
    // the decision bubble.
    m_stopped = true;
    // The manager stops too; its progress report becomes the one decision
    // over the slides that are in.
    if (m_downloadManager)
        m_downloadManager->stopInsert();
}

void KGeneratePPTIntention::updateProgressMsg(int current, int total)
{
    KNavimoReplyMsg reply(knavimo::KNavimoIpcResult(0, QVariantMap()), false);
    if (m_stopped) {
        // Further reports of a stopped run are ignored, so the user is asked once.
        if (m_stopDecisionOffered)
            return;
        m_stopDecisionOffered = true;
        sendReplyBubble(reply, tr("generated%1/%2page slides").arg(current).arg(total), BubbleStateDecision, true);
        return;
    }
    QString text = m_fullContent ? tr("The body content is being expanded, the slides are being generated")
                                 : tr("Slide is being generated");
    text += QStringLiteral("%1/%2").arg(current).arg(total) + tr("page");
    reply.setNeedStopButton(true);
    // Only the report at 0 asks for a new bubble. With 5 pages, 0/5 opens it, 1/5 to 4/5 change
    // the text, and 5/5 also reports the result and starts the beautify step.
    if (current == 0)
        reply.setNeedCreateBubble(true, newBubbleKey());
    sendReplyBubble(reply, text, BubbleStateWorking, false);
    if (current == total) {
        if (m_infoCollect)
            m_infoCollect->reportFuncResult(QVariantMap(), 1);
        startBeautify();
    }
}

// Needs m_slidesInfo, which requestPages checks before it creates the manager whose progress leads
// here. The "tid" is the template id that the style lookup left in the model.
void KGeneratePPTIntention::startBeautify()
{
    const QVariantMap params{{QStringLiteral("style"), m_slidesInfo->styleList},
                             {QStringLiteral("onlyThemeTemplates"), true},
                             {QStringLiteral("function_code"), QVariant::fromValue(AiBeatifyTheme)},
                             {QStringLiteral("m_third"), true},
                             {QStringLiteral("tid"), m_slidesInfo->defaultThemeId}};
    execBeautifyAction(this, QStringLiteral("callback"), params);
}

KFenroProposal KGeneratePPTIntention::readProposal(const QVariantMap &params)
{
    return pictureProposal(params, tr("A slideshow has been generated for you, please see the preview."),
                           tr("You can choose other options below."));
}

void KGeneratePPTIntention::fillCustomButtons(KDecisionPanel &panel, const QVariantMap &)
{
    // The retry button of the base's result panel, alone.
    panel.customButtons.append(decisionPanel().customButtons);
}

// Passes on only finished results that carry a bubble; everything else is dropped without an
// answer.
void KGeneratePPTIntention::onBeautifyCallback(const QVariantMap &params)
{
    if (params.value(QStringLiteral("reply_bubble")).toMap().isEmpty()
        || params.value(QStringLiteral("reply_status")).toString() != QLatin1String("finished"))
        return;
    postToHostCallback(params);
}

void KGeneratePPTIntention::onDecisionEvent(const QVariantMap &event)
{
    // One path for both decisions: "positive" applies, notifies the service
    // once, replies once and ends once; "negative" undoes every slide.
    applyBeautifyAction(event);
}

// Produces the deck again from the style step, keeping the outline in the model and clearing only
// the style and the page results of the previous run.
void KGeneratePPTIntention::onActionEvent(const QVariantMap &event)
{
    IIntention::onActionEvent(event);
    if (m_infoCollect)
        m_infoCollect->reportResultUse(event.value(QStringLiteral("action_key")).toString(), QString());
    if (m_slidesInfo) {
        m_slidesInfo->styleList.clear();
        m_slidesInfo->clearPageResults();
    }
    // The callback may destroy this object, so no member may be used after it until the pointer
    // has been checked.
    QPointer<KGeneratePPTIntention> self(this);
    callback(event, CallStateBubbleDone);
    if (self)
        sendStyleRequest(event);
}
