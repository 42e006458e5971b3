// The run of a generation: the user's start, retry, regenerate, adjust,
// follow-up and stop, the replies of both formats and the failures.
#include "text2text/controller/ktext2textcontroller.h"

#include "core/records/knavimoreplymsg.h"
#include "transport/shared/kserviceerrorcode.h"
#include "core/sdk/kaiserverprotocol.h"
#include "transport/shared/kyexjsonutils.h"
#include "panels/hostui/kyexnavimoutillite.h"
#include "text2text/box/ktext2textaigcbox.h"
#include "text2text/box/ktext2textcontentwidget.h"
#include "text2text/jobs/ktext2texthistorywriter.h"
#include "text2text/jobs/ktext2textthemejob.h"
#include "text2text/controller/ktext2textfunctions.h"
#include "text2text/box/ktext2textgeneratingdlg.h"
#include "text2text/controller/ktext2textinfocollect.h"
#include "transport/shared/kyexbaselog.h"

#include <QJsonObject>

namespace {
// The "error_code" of an IPC result as a number: absent, empty or 0 is no
// failure; a text that is no number counts as a failure of its own.
int resultErrorCode(const knavimo::KNavimoIpcResult &result)
{
    QString text;
    if (!KServiceErrorCode::failed(result.resultMap, &text))
        return 0;
    bool ok = false;
    const int code = text.toInt(&ok);
    // A number in the text is passed on as it is, so "43002" gives 43002. "E12", or digits beyond
    // the range of int, give -1, which the callers still see as a failure because they compare
    // with 0.
    return ok ? code : -1;
}
} // namespace

// Nothing is sent from here. The start is packed up and handed to the access gate, and
// applyGateAnswer calls startGeneration with it once the gate allows the request.
void KText2TextController::onStartGenerate(const QString &require, const QString &functionCode, bool isRetry)
{
    KText2TextStart start;
    start.request = KText2TextStart::Request::Generation;
    start.require = require;
    start.functionCode = functionCode;
    start.isRetry = isRetry;
    requestAccessCheck(start);
}

// The function code comes from m_instructionParams, not from the caller. An adjustment or
// follow-up overwrites that entry, so a retry after one of them runs under its code.
void KText2TextController::onRetry(const QString &require)
{
    onStartGenerate(require, m_instructionParams.value(QStringLiteral("function_code")).toString(), true);
}

void KText2TextController::onRegenerate()
{
    // The text and code stay empty because requestRegenerate takes no arguments. Only a Generation
    // start is handed on to its handler.
    requestAccessCheck({KText2TextStart::Request::Regeneration, QString(), QString(), false});
}

void KText2TextController::onAdjustContent(const QVariantMap &adjust, bool flag)
{
    // The parameters are kept in members because the gate may answer later and requestAdjust is
    // then called without arguments.
    m_adjustParams = adjust;
    m_followUpFlag = flag;
    const QString code = adjust.value(QStringLiteral("function_code")).toString();
    // Both maps need the new code before the check. requestAccessCheck derives the intention code
    // from m_instructionParams and copies its report values from m_usageParams, so a later insert
    // would send the previous function's code.
    m_instructionParams.insert(QStringLiteral("function_code"), code);
    m_usageParams.insert(QStringLiteral("function_code"), code);
    requestAccessCheck({KText2TextStart::Request::Adjustment, QString(), QString(), false});
}

void KText2TextController::onContinueGenerate(const QString &, bool flag)
{
    m_followUpFlag = flag;
    // The follow-up runs under the code configured as "secondSession". As with an adjustment, it
    // must be in both maps before the gate reads them.
    const QString code = promptConfigText(QStringLiteral("secondSession"));
    m_instructionParams.insert(QStringLiteral("function_code"), code);
    m_usageParams.insert(QStringLiteral("function_code"), code);
    requestAccessCheck({KText2TextStart::Request::FollowUp, QString(), QString(), false});
}

// Continuing the text is an adjustment with a preset command, so it takes the same path through
// onAdjustContent and the gate. The title is looked up from the configured code.
void KText2TextController::onContinueWrite()
{
    const QString code = promptConfigText(QStringLiteral("continue"));
    onAdjustContent({{QStringLiteral("Title"), ktext2text::textFunctionLabels().value(code)},
                     {QStringLiteral("function_code"), code},
                     {QStringLiteral("send"), true},
                     {QStringLiteral("isPresetCmd"), true}},
                    false);
}

void KText2TextController::onDlgStopGenerate()
{
    // All four reply handlers return early while this is set, so pieces that arrive after the stop
    // change neither the text nor the dialog.
    m_generationStopped = true;
    m_replyTimer.stop();
    // The durations and the scene have to be in m_usageParams before the event is reported, since
    // the report takes the whole map.
    writeDurations();
    m_usageParams.insert(QStringLiteral("scene"), QStringLiteral("discontinue"));
    m_infoCollect->reportInfoCollectEvent(KText2TextInfoCollect::FinishRequest, m_usageParams);
    // Once some text has been shown, the dialog stays open with the partial answer. Only a stop
    // before the first visible text closes it and returns to the input box.
    if (m_generatingDlg && !m_generatingDlg->resultPlainText().isEmpty())
        return;
    if (m_generatingDlg)
        m_generatingDlg->close();
    backToInputBox();
    onFuncShow(InputPage);
    // The closed dialog is going: the next run makes its own, and the old
    // one's exit, whenever it comes, leaves that run alone.
    m_generatingDlg.clear();
    ++m_dialogSerial;
}

void KText2TextController::onBackToEditing()
{
    if (KText2TextContentWidget *content = contentWidget()) {
        // One non-empty version is enough to ask the user first. With no versions, or only empty
        // ones, nothing would be lost and the page changes without a question.
        bool hasResult = false;
        for (const QString &version : content->historyTexts())
            hasResult = hasResult || !version.isEmpty();
        if (hasResult) {
            // The controller may be destroyed while the question is open. The guarded pointer is
            // therefore tested before any member is touched, and only answer 1 goes on to close
            // the dialog.
            QPointer<KText2TextController> self(this);
            const int answer = KYexnavimoUtilLite::createLiteContentDialog(
                m_generatingDlg.data(), tr("Would you like to adjust the initial command?"),
                tr("Adjusting the command will discard the currently generated content"), tr("adjust"), tr("cancel"),
                false, 0);
            if (!self || answer != 1)
                return;
        }
    }
    if (m_generatingDlg)
        m_generatingDlg->close();
    backToInputBox();
    if (m_aigcBox)
        m_aigcBox->setFocus();
    onFuncShow(InputPage);
}

// ---- replies

// "ai_finishrequest" declares "total_duration": it goes beside "duration".
void KText2TextController::writeDurations()
{
    // A clock that was never started counts as 0, because elapsed() has no defined result on an
    // invalid QElapsedTimer.
    const qint64 elapsed = m_requestClock.isValid() ? m_requestClock.elapsed() : 0;
    m_usageParams.insert(QStringLiteral("duration"), elapsed);
    m_usageParams.insert(QStringLiteral("total_duration"), elapsed);
}

// Adds one piece of a running answer to m_resultText and to the dialog. The first piece also
// settles the waiting time and loses its leading blanks.
void KText2TextController::takeContentPiece(QString text)
{
    if (m_firstChunkPending) {
        const qint64 elapsed = m_requestClock.isValid() ? m_requestClock.elapsed() : 0;
        // The wait is read before the restart, and later readings count from the first piece. If
        // that piece comes after 800 ms and the answer ends 3000 ms later, "first_duration" is 800
        // and "duration" is 3000.
        m_requestClock.restart();
        // Only the answer's leading blanks go: a first piece that ends in a
        // blank ends between two words, and the next piece starts the second.
        int start = 0;
        // A first piece of "\n Hello " becomes "Hello ": start stops at 2, and the blank at the
        // end stays.
        while (start < text.size() && text.at(start).isSpace())
            ++start;
        text.remove(0, start);
        m_firstChunkPending = false;
        m_usageParams.insert(QStringLiteral("first_duration"), elapsed);
    }
    m_resultText += text;
    // The generating page is brought up by the first piece rather than by the request, and again
    // if the dialog has been hidden. This must come before the append, which needs a dialog to
    // write into.
    if (!m_generatingDlg || !m_generatingDlg->isVisible()) {
        switchPage(1);
        onFuncShow(GeneratePageNone);
    }
    if (m_generatingDlg)
        m_generatingDlg->appendText(text, false);
}

// Closes a successful answer. The result, scene and durations are written first because both
// events are sent with the same m_usageParams.
void KText2TextController::finishAnswer(const QString &text)
{
    writeDurations();
    m_usageParams.insert(QStringLiteral("result"), QStringLiteral("success"));
    m_usageParams.insert(QStringLiteral("scene"), QStringLiteral("finish"));
    m_infoCollect->reportInfoCollectEvent(KText2TextInfoCollect::RequestResult, m_usageParams);
    m_infoCollect->reportInfoCollectEvent(KText2TextInfoCollect::FinishRequest, m_usageParams);
    m_resultText += text;
    // With the id empty, the reply handlers reject whatever else arrives for this request.
    m_currentRequestId.clear();
    // The true marks the last piece; takeContentPiece passes false for the ones before it.
    if (m_generatingDlg)
        m_generatingDlg->appendText(text, true);
}

void KText2TextController::onResponseContentResult(const QString &requestId, const knavimo::KNavimoIpcResult &result)
{
    // Only the awaited reply disarms the time-out: a stray reply of another
    // request must not leave the awaited one without one.
    if (m_generationStopped || requestId.isEmpty() || requestId != m_currentRequestId)
        return;
    // The time-out measures the silence between replies, not the whole answer. It is stopped for
    // each awaited reply and started again below unless the answer has ended or failed.
    m_replyTimer.stop();
    const int code = resultErrorCode(result);
    if (code != 0) {
        onGenerateFailed(code);
        m_currentRequestId.clear();
        return;
    }
    KAIResponseCompletionsCompose reply(result);
    reply.parse();
    // The message ids are stored for every reply without an error, whatever its stream status, so
    // the history has them before the answer ends.
    m_history->setMessageIds(reply.messageId, reply.messageParentId);
    // Status 1 brings a further piece and 2 the last one. Any other status carries nothing to show
    // and only renews the wait.
    if (reply.streamStatus == 1) {
        takeContentPiece(reply.messageContent.delta);
        m_replyTimer.start();
    } else if (reply.streamStatus == 2) {
        finishAnswer(reply.messageContent.delta);
    } else {
        m_replyTimer.start();
    }
}

// The counterpart of onResponseContentResult for the second reply format. It ends in the same
// takeContentPiece, finishAnswer and onGenerateFailed but is steered by replyStatus: 3 finishes, 2
// adds a piece, 0 fails, and other values keep waiting.
void KText2TextController::onResponseContentResultV2(const QString &requestId, const knavimo::KNavimoIpcResult &result)
{
    if (m_generationStopped || requestId.isEmpty() || requestId != m_currentRequestId)
        return;
    m_replyTimer.stop();
    KNavimoReplyMsg reply(result, false);
    const QJsonObject json = reply.toJson();
    m_history->setMessageIds(json.value(QStringLiteral("msg_seq")).toString(),
                             json.value(QStringLiteral("parent_msg_seq")).toString());
    const QVariantMap body = reply.msgBody();
    const QString content = body.value(QStringLiteral("message")).toMap().value(QStringLiteral("content")).toString();
    switch (reply.replyStatus()) {
    case 3:
        finishAnswer(content);
        break;
    case 2:
        // A reply without a body must not count as the first piece, or it would restart the clock
        // and open the dialog with nothing in it. The time-out is renewed all the same.
        if (!body.isEmpty())
            takeContentPiece(content);
        m_replyTimer.start();
        break;
    case 0: {
        const int code = resultErrorCode(result);
        // The status alone already means failure here. A reply that names no code is handled as
        // 500, which gives the network error message.
        onGenerateFailed(code != 0 ? code : 500);
        m_currentRequestId.clear();
        break;
    }
    default:
        m_replyTimer.start();
        break;
    }
}

void KText2TextController::storeTheme(const QString &key, const QString &text, bool failed)
{
    // A failed theme puts a placeholder into the instruction parameters only. The usage parameters
    // are left as they were, so the placeholder text is not reported as a theme.
    if (failed) {
        m_instructionParams.insert(key, tr("no theme"));
    } else {
        m_instructionParams.insert(key, text);
        m_usageParams.insert(key, text);
    }
}

void KText2TextController::onResponseThemeResult(const QString &requestId, const knavimo::KNavimoIpcResult &result)
{
    // Theme replies count only while their request is awaited.
    if (m_generationStopped || !m_themes->isAwaiting(requestId))
        return;
    logVariantMap(QStringLiteral("KText2TextController::onResponseThemeResult"), result.resultMap);
    if (resultErrorCode(result) != 0) {
        // The failure is passed on with an empty text and the flag set, so that m_themes hears of
        // it instead of waiting on.
        m_themes->takeReply(requestId, QString(), true);
        return;
    }
    KAIResponseCompletionsCompose reply(result);
    reply.parse();
    // A theme is taken from the full text of the reply, whereas the answer is built up from the
    // deltas.
    m_themes->takeReply(requestId, reply.messageContent.full, false);
}

void KText2TextController::onResponseThemeResultV2(const QString &requestId, const knavimo::KNavimoIpcResult &result)
{
    if (m_generationStopped || !m_themes->isAwaiting(requestId))
        return;
    logVariantMap(QStringLiteral("KText2TextController::onResponseThemeResultV2"), result.resultMap);
    KNavimoReplyMsg reply(result, false);
    const int status = reply.replyStatus();
    // Only the end statuses reach m_themes: 3 with the text, 0 as a failure. Replies with any
    // other status are passed over.
    if (status == 3)
        m_themes->takeReply(
            requestId,
            reply.msgBody().value(QStringLiteral("message")).toMap().value(QStringLiteral("content")).toString(), false);
    else if (status == 0)
        m_themes->takeReply(requestId, QString(), true);
}

// ---- failures

void KText2TextController::onGenerateFailed(int code)
{
    // The gate and startGeneration also come here, before any reply exists. Stopping the timer
    // keeps an earlier wait from reporting a second failure.
    m_replyTimer.stop();
    // The failure is recorded before it is handled, because some codes lead to onDlgStopGenerate,
    // which reports this map.
    m_usageParams.insert(QStringLiteral("fail_reason"), code);
    m_usageParams.insert(QStringLiteral("result"), QStringLiteral("fail"));
    handleGenerateError(code);
}

void KText2TextController::handleGenerateError(int code)
{
    // The page is remembered as it was at the failure. The calls below can switch pages, and the
    // later branches must still decide by the old one.
    const int page = m_currentPage;
    const bool sent = m_instructionParams[QStringLiteral("send")].toBool();
    if (page != 1) {
        // Off the generating page, "send" decides where the user lands: when set, box and dialog
        // close and the document gets the focus; otherwise the input box comes back.
        if (sent) {
            if (m_aigcBox)
                m_aigcBox->close();
            if (m_generatingDlg)
                m_generatingDlg->close();
            restoreDocumentFocus();
        } else {
            backToInputBox();
            onFuncShow(InputPage);
        }
    }
    // These three codes end the run as a stop by the user would, and return without the toast
    // below.
    if (code == 403000002 || code == 403000005 || code == 500426321) {
        onDlgStopGenerate();
        return;
    }
    // The pieces of a failed answer are no result: none is kept, shown or
    // written to the history.
    m_resultText.clear();
    QString message;
    // These two codes concern the content itself, so the message asks for a change of the text. On
    // page 1 the user also leaves the generating page, while other errors keep the dialog and
    // reset it.
    if (code == servicecode::Unparsable || code == servicecode::ContentRefused) {
        if (KText2TextContentWidget *content = contentWidget())
            content->resetForGeneration(true);
        if (page == 1 && m_generatingDlg) {
            if (sent) {
                restoreDocumentFocus();
                closeBox();
            } else {
                backToInputBox();
                onFuncShow(InputPage);
            }
        }
        message = tr("Generation failed. Please adjust the content and try again later");
    } else {
        // The gate is asked again so that the refusal takes effect. applyGateAnswer marks such a
        // start as banned, closes the box if the answer is negative and starts nothing if it is
        // positive.
        if (code == 43002 || code == 403000003) {
            requestAccessCheck({KText2TextStart::Request::GateAfterRefusal, QString(), QString(), false});
        }
        // 401 also stands for an unanswered gate or a missing session, and 500 for a failed reply
        // without a code, so these cases share the network message.
        message = code == 401 || code == 500 ? tr("Network error.Please try again later")
                                             : tr("Service is abnormal, please try again later");
        if (page == 1 && m_generatingDlg)
            m_generatingDlg->resetAfterError();
    }
    showToast(message, 2);
}
