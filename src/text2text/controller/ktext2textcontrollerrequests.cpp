// The requests of the text-to-text controller: the start of a run (free
// instruction or preset command with its theme requests), the content
// request, the follow-ups (adjust, follow-up question, regenerate) and the
// sending over the edition's channel.
#include "text2text/controller/ktext2textcontroller.h"

#include "core/records/knavimorequestmsg.h"
#include "core/sdk/kaiserverprotocol.h"
#include "core/sdk/kyexaisession.h"
#include "core/sdk/yexaigcproxy.h"
#include "panels/instructions/kyexaigcinstructionmanager.h"
#include "support/hostui/kyexpanelhost.h"
#include "support/config/kyexconfiggetters.h"
#include "transport/shared/kyexidentifiers.h"
#include "transport/shared/kyexjsonutils.h"
#include "support/selection/kyexselection.h"
#include "support/selection/kyexselectiontext.h"
#include "support/selection/kyexselectionwrite.h"
#include "support/selection/kyexshapetext.h"
#include "support/slides/kyexslidehelpers.h"
#include "text2text/box/ktext2textcontentwidget.h"
#include "text2text/widgets/ktextcontentwidget.h"
#include "text2text/controller/ktext2textfunctions.h"
#include "text2text/box/ktext2textgeneratingdlg.h"
#include "text2text/controller/ktext2textinfocollect.h"
#include "text2text/jobs/ktext2textthemejob.h"
#include "transport/shared/kyexbaselog.h"

#include "mra/mradocument.h"
#include "yexcore/kyexcoreapi.h"

#include <QJsonArray>
#include <QJsonDocument>

// The common way out for theme, content and follow-up requests. The edition decides the channel,
// and m_currentRequestId receives the id of the request, or an empty string if no channel took it.
// themeContent matters only on the session channel; the special edition sends the parameters
// alone.
void KText2TextController::sendPrepared(const QString &functionCode, const QVariantMap &params, bool stream,
                                        const QString &slotBase, const QString &themeContent)
{
    // A failure reason belongs to the request that failed.
    m_usageParams.remove(QStringLiteral("fail_reason"));
    if (isSpecialEdition()) {
        KNavimoRequestMsg message(params);
        message.setStream(stream);
        message.setFunctionCode(functionCode);
        message.setFunctionParameters(params);
        // Reply slots are passed by name, and this channel uses a second set of them:
        // "onResponseContentResult" becomes "onResponseContentResultV2". Renaming a slot therefore
        // means changing the strings as well, as the build does not check them.
        m_currentRequestId = sendCompletionMsg(message, this, slotBase + QStringLiteral("V2"));
        return;
    }
    KAIRequestCompletionsCompose record;
    record.stream = stream;
    record.systemPrompt.id = functionCode;
    record.systemPrompt.promptReplace = QJsonObject::fromVariantMap(params);
    record.sessionInfo.message.content = themeContent;
    m_currentRequestId = sendCompletionMsg(record, this, slotBase);
}

// A request that no channel takes fails now, not at the reply time-out.
void KText2TextController::failWithoutChannel()
{
    // The check is queued because the sending methods call this before they return: sendPrepared
    // stores their empty id in m_currentRequestId only afterwards. The guarded pointer turns null
    // if the controller is destroyed in between.
    QPointer<KText2TextController> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            // The failure is reported only if the id is still empty when the event loop gets here.
            // If the first of two theme requests was refused but the second got an id, nothing is
            // reported.
            if (self && self->m_currentRequestId.isEmpty())
                self->onGenerateFailed(401);
        },
        Qt::QueuedConnection);
}

QString KText2TextController::makeBubbleId()
{
    return QStringLiteral("bubbleid_%1").arg(newUuidString());
}

// Completes a record whose prompt id, replacements and message content sendPrepared has set, then
// sends it over the session. Returns the request id, or an empty string after arranging the
// failure.
QString KText2TextController::sendCompletionMsg(KAIRequestCompletionsCompose &record, QObject *receiver,
                                                const QString &slot)
{
    if (!m_session) {
        failWithoutChannel();
        return QString();
    }
    m_bubbleId = makeBubbleId();
    // One flag selects both scene and origin, so the two values change together. The other
    // overload passes the same pairs through setSecText.
    const bool selection = m_fromSelectEntry;
    record.businessInfo.productName = QStringLiteral("zep-yex-pc");
    record.businessInfo.intentionCode = requestIntentionCode();
    record.businessInfo.scene = selection ? QStringLiteral("pc_ppt_win") : QStringLiteral("text_generation");
    record.businessInfo.from = selection ? QStringLiteral("AI_ZEP_AISELECTCONTENT") : QStringLiteral("AI_ZEP_PPT");
    record.sessionInfo.sessionId = m_session->sessionId();
    record.sessionInfo.message.role = QStringLiteral("user");
    record.sessionInfo.message.contentType = QStringLiteral("text");
    record.systemPrompt.promptType = QStringLiteral("kpp");
    const QString id = m_session->requestCompletionsCompose(&record, receiver, slot);
    // An empty id means that the session did not take the request. Leaving here keeps it out of
    // the usage report, which therefore covers only requests that have an id.
    if (id.isEmpty()) {
        failWithoutChannel();
        return id;
    }
    recordSentUsage(record.systemPrompt.id, id, m_session->sessionId());
    return id;
}

// The counterpart for the proxy channel. It adds billing, product, bubble id and origin to the
// message, then sends its JSON form; the result follows the same rule as in the session overload.
QString KText2TextController::sendCompletionMsg(KNavimoRequestMsg &message, QObject *receiver, const QString &slot)
{
    if (!m_aigcProxy) {
        failWithoutChannel();
        return QString();
    }
    const QString intention = requestIntentionCode();
    message.setBillingData({{QStringLiteral("intention_code"), intention},
                            {QStringLiteral("product_name"), QStringLiteral("zep-yex-pc")}});
    message.setProductName(QStringLiteral("zep-yex-pc"));
    m_bubbleId = makeBubbleId();
    message.setBubbleId(m_bubbleId);
    if (m_fromSelectEntry)
        message.setSecText(QStringLiteral("AI_ZEP_AISELECTCONTENT"), QStringLiteral("pc_ppt_win"));
    else
        message.setSecText(QStringLiteral("AI_ZEP_PPT"), QStringLiteral("text_generation"));
    const QJsonObject extra{{QStringLiteral("action_id"), m_infoCollect->actionId()}};
    // The JSON is a copy made at this moment, so every setter on the message has to run before it;
    // later changes to the message would not be sent.
    QJsonObject data = message.toJson();
    // A chat session already named in the message is kept. Only an empty one is replaced by the
    // session of the proxy.
    if (data.value(QStringLiteral("chat_sess_id")).toString().isEmpty())
        data.insert(QStringLiteral("chat_sess_id"), m_aigcProxy->chatSessionId());
    // The proxy fills this id in, while its return value tells whether the request was taken.
    QString id;
    // The completion channel of the proxy carries the action id as the
    // "X-Action-ID" header and the chat session of the proxy.
    if (!m_aigcProxy->sendCompletionMsg(id, data, receiver, slot, extra)) {
        failWithoutChannel();
        return QString();
    }
    recordSentUsage(message.functionCode(), id, m_aigcProxy->chatSessionId());
    return id;
}

// Called once for each request that was taken, theme requests included: a preset start on slide 3
// reports CreateRequest twice, once for each theme. The ids stay in m_usageParams, so later
// reports can be matched to the latest request.
void KText2TextController::recordSentUsage(const QString &functionCode, const QString &requestId,
                                           const QString &sessionId)
{
    m_usageParams.insert(QStringLiteral("function_code"), functionCode);
    m_usageParams.insert(QStringLiteral("request_id"), requestId);
    m_usageParams.insert(QStringLiteral("session_id"), sessionId);
    m_usageParams.insert(QStringLiteral("intention_code"), requestIntentionCode());
    // The selection is read afresh and replaces the text that requestContent may have stored under
    // this key.
    m_usageParams.insert(QStringLiteral("ai_request_content"), windowSelectionText(hostView().get()));
    m_usageParams.insert(QStringLiteral("product_name"), QStringLiteral("zep-yex-pc"));
    refreshTypeAndTheme();
    logVariantMap(QStringLiteral("KText2TextController::sendCompletionMsg"), m_usageParams);
    m_infoCollect->reportInfoCollectEvent(KText2TextInfoCollect::CreateRequest, m_usageParams);
}

// The theme depends on the type, so the two are set together from a single reading of aiType. Call
// it before a report that uses m_usageParams, as the instruction may have changed since.
void KText2TextController::refreshTypeAndTheme()
{
    const QString type = aiType();
    m_usageParams.insert(QStringLiteral("ai_type"), type);
    m_usageParams.insert(QStringLiteral("ai_theme"), type == QLatin1String("ZEP_AI")
                                                         ? QStringLiteral("yex_textGenerateText")
                                                         : m_instructionParams.value(QStringLiteral("ai_theme")).toString());
}

// The fields are taken by value, so the additions do not reach the hash of the caller, and the
// fixed entries replace equal keys. This event goes through the host and not through
// m_infoCollect.
void KText2TextController::reportHostUsageEvent(const QString &eventName, QHash<QString, QString> fields)
{
    fields.insert(QStringLiteral("comp"), QStringLiteral("yex"));
    fields.insert(QStringLiteral("ai_type"), QStringLiteral("ai-selectcontent"));
    QString integrity, cloudId;
    if (kyexpanels::activeDocumentInfo(&integrity, &cloudId)) {
        fields.insert(QStringLiteral("integritycheckvalue"), integrity);
        fields.insert(QStringLiteral("cloud_file_id"), cloudId);
    }
    kyexpanels::postUsageEvent(eventName, fields);
}

// ---- the start

void KText2TextController::startFreeRequest(const QString &require)
{
    // Each edition needs its own channel: the proxy in the special edition, the session otherwise.
    // Testing before anything is changed keeps the earlier result and the current page when the
    // run cannot start.
    if (isSpecialEdition() ? !m_aigcProxy : !m_session) {
        failWithoutChannel();
        return;
    }
    m_resultText.clear();
    // requestContent returns at once while this flag is set, so a stop of the previous run has to
    // be cleared first.
    m_generationStopped = false;
    m_instructionParams.insert(QStringLiteral("require"), require);
    const KComPtr<IKHostView> view = hostView();
    QString selection = windowSelectionText(view.get());
    // The second way of reading is used only if the first found nothing. Placeholder text is
    // prompt text of the layout and not input, so it is treated as an empty selection.
    if (selection.isEmpty())
        selectionPlainText(view.get(), selection);
    else if (isPresetPlaceholderText(selection))
        selection.clear();
    m_instructionParams.insert(QStringLiteral("context_selection"), selection);
    switchPage(1);
    m_usageParams.insert(QStringLiteral("request_source"), QStringLiteral("request"));
    onFuncShow(GeneratePageNone);
    m_requestClock.start();
    // A free instruction sends no theme requests of its own, so the content request goes out
    // directly, unless themes of an earlier run are still pending.
    requestContent();
}

// Starts a preset command by asking for the themes first. The content request is not sent here:
// requestContent refuses to run until m_themes has nothing pending. A retry repeats the requests
// but neither switches the page nor reports the opening again.
void KText2TextController::startPresetRequest(const QString &require, const QString &functionCode, bool isRetry)
{
    if (isSpecialEdition() ? !m_aigcProxy : !m_session) {
        failWithoutChannel();
        return;
    }
    m_resultText.clear();
    if (!isRetry) {
        if (!m_openEventReported) {
            // The two entry points report their opening differently: the selection entry posts a
            // host event with fields of its own, the other one uses the shared usage map.
            if (!m_fromSelectEntry) {
                refreshTypeAndTheme();
                m_infoCollect->reportInfoCollectEvent(KText2TextInfoCollect::Open, m_usageParams);
            } else {
                reportHostUsageEvent(
                    QStringLiteral("ai_open"),
                    {{QStringLiteral("ai_theme"), m_instructionParams.value(QStringLiteral("ai_theme")).toString()},
                     {QStringLiteral("open_position"),
                      m_instructionParams.value(QStringLiteral("selectcontentposition")).toString()},
                     {QStringLiteral("track_id"), m_usageParams.value(QStringLiteral("track_id")).toString()},
                     {QStringLiteral("rp"), QStringLiteral("1")},
                     {QStringLiteral("function_name"), m_instructionParams[QStringLiteral("function_name")].toString()}});
            }
        }
        switchPage(1);
        onFuncShow(GeneratePageNone);
    }
    // Cleared for a retry as well, since requestContent would otherwise drop the run once the
    // themes have arrived.
    m_generationStopped = false;
    m_instructionParams.insert(QStringLiteral("require"), require);
    m_usageParams.insert(QStringLiteral("request_source"), isRetry ? QStringLiteral("fail_retry") : QStringLiteral("request"));
    // requestContent and startFirstReply read the code from here later, when the argument of this
    // call is gone.
    m_instructionParams.insert(QStringLiteral("function_code"), functionCode);
    m_infoCollect->reportInfoCollectEvent(KText2TextInfoCollect::ClickRequest, m_usageParams);

    const KComPtr<IKPresentation> deck = presentation();
    const QString themeCode = promptConfigText(QStringLiteral("refineCurrentTheme"));
    // The text of slide 1 stands for the whole deck, so its theme is awaited as "ppt_theme".
    QVariantMap params{{QStringLiteral("paragraphy"), slideTextAt(deck.get(), 1)}};
    m_requestClock.start();
    sendPrepared(themeCode, params, false, QStringLiteral("onResponseThemeResult"),
                 params.value(QStringLiteral("paragraphy")).toString());
    // The id has to be registered before the next sendPrepared, which overwrites
    // m_currentRequestId. The name says which theme the reply belongs to.
    m_themes->await(m_currentRequestId, QStringLiteral("ppt_theme"));
    m_replyTimer.start();
    const int slide = currentSlideIndex(deck.get());
    // On slide 1 the page theme would be asked from the same text, so one request is enough and
    // requestContent copies the deck theme. On slide 4 a second request goes out with the text of
    // that slide.
    if (slide != 1) {
        params.insert(QStringLiteral("paragraphy"), slideTextAt(deck.get(), slide));
        sendPrepared(themeCode, params, false, QStringLiteral("onResponseThemeResult"),
                     params.value(QStringLiteral("paragraphy")).toString());
        m_themes->await(m_currentRequestId, QStringLiteral("page_theme"));
    }
}

// Counts the selected paragraphs that hold more than white space. Where no text range can be had
// the result is 0.
int KText2TextController::paragraphCount() const
{
    KComPtr<IKTextRange> range;
    if (activeSelectionTextRange(range.put()) != 0 || !range)
        range.reset();
    int length = 0;
    // A range of length zero is only a caret, so it is dropped like a missing one and the range
    // behind the selection is tried instead.
    if (!range || (SUCCEEDED(range->getLength(&length)) && length == 0)) {
        range.reset();
        if (FAILED(selectionTextRange(range.put())) || !range)
            return 0;
    }
    int n = 0;
    if (FAILED(range->getParagraphCount(&n)) || n <= 0)
        return 0;
    KSelectionRangeInfo info;
    selectionRangeInfo(hostView().get(), info);
    // The range tells how many paragraphs it covers but not which ones, so its start offset is
    // needed to find the first. The offset stays 0 if the extended interface is not available.
    int start = 0;
    KComPtr<IKTextRangeEx> edit;
    if (SUCCEEDED(range->QueryInterface(mra_iidof<IKTextRangeEx>(), edit.putVoid())) && edit)
        edit->getStart(&start);
    // The paragraphs counted are the shape's, from the one holding the start.
    QString text;
    BSTR shapeText;
    KComPtr<IKTextFrame> frame;
    KComPtr<IKTextRange> whole;
    if (info.shape && SUCCEEDED(info.shape->getTextFrame(frame.put())) && frame
        && SUCCEEDED(frame->getTextRange(whole.put())) && whole && SUCCEEDED(whole->getText(&shapeText)))
        text = shapeText;
    // Empty parts are kept by the split, so the list positions match the paragraph numbers. If the
    // shape text could not be read, the list holds one empty entry and the result becomes 0.
    const QStringList paragraphs = text.split(QChar(0x000D));
    // A negative index, as for a paragraph that was not found, is raised to 0 so that the list
    // access below stays in range.
    const int first = qMax(0, paragraphIndexAt(info.shape.get(), start));
    int empty = 0;
    // With the paragraphs "A", "" and "B", n = 3 and first = 0, the blank one is counted as empty
    // and the result is 3 - 1 = 2. Positions past the end of the list count as empty too.
    for (int i = first; i < first + n; ++i) {
        if (i >= paragraphs.size() || paragraphs.at(i).simplified().isEmpty())
            ++empty;
    }
    return n - empty;
}

// The gate of a run: nothing is sent after a stop or while a theme is awaited, so it can be called
// again whenever a theme arrives. Otherwise it fills in the parameters, sends the request and then
// prepares the first answer.
void KText2TextController::requestContent()
{
    if (m_generationStopped || m_themes->hasPending())
        return;
    m_usageParams.insert(QStringLiteral("event_id"), newUuidString());
    // A selection captured earlier takes precedence over the live one, so the request keeps its
    // text even if the selection in the document has changed.
    const QString text = m_selectionCaptured ? m_capturedSelectionText : currentSelectionText();
    // Nothing selected: no text of an earlier request goes again, nor its count.
    m_instructionParams.insert(QStringLiteral("text"), text);
    m_instructionParams.remove(QStringLiteral("count"));
    m_instructionParams.insert(QStringLiteral("paragraph_count"), QString::number(paragraphCount()));
    // startPresetRequest asks for no separate page theme on slide 1; there the deck theme serves
    // as both.
    if (currentSlideIndex(presentation().get()) == 1)
        m_instructionParams.insert(QStringLiteral("page_theme"), m_instructionParams[QStringLiteral("ppt_theme")]);
    m_replyTimer.start();
    m_usageParams.insert(QStringLiteral("ai_request_content"), text);
    // The old count was removed above, so a count found after this call belongs to the present
    // text.
    ktext2text::fillCountParam(m_instructionParams, QString());
    QString code = m_instructionParams.value(QStringLiteral("function_code")).toString();
    // The fallback is only local. m_instructionParams keeps its empty code, so the record made by
    // startFirstReply has no function code, and requestRegenerate sends nothing for such a record.
    if (code.isEmpty())
        code = QStringLiteral("yex_generate_text_commandcenter");
    sendPrepared(code, m_instructionParams, m_streamReplies, QStringLiteral("onResponseContentResult"));
    startFirstReply();
}

// Files what was asked as the record of version 1 and puts the dialog into its generating state.
// It runs at the end of requestContent, so a regeneration that takes that way writes record 1
// again.
void KText2TextController::startFirstReply()
{
    QVariantMap content{{QStringLiteral("scenariosText"), m_instructionParams.value(QStringLiteral("scenariosText"))}};
    const QVariantList textData = m_instructionParams.value(QStringLiteral("TextData")).toList();
    // Only the first entry is used. Its item_content is JSON kept as a string, which is why it is
    // parsed once more before it goes to the dialog.
    if (!textData.isEmpty()) {
        const QString item = QJsonObject::fromVariantMap(textData.first().toMap()).value(QStringLiteral("item_content")).toString();
        content.insert(QStringLiteral("textData"),
                       KYexAigcInstructionManager::instance()->instructionToJson(item).toVariantList());
    }
    const QString code = m_instructionParams.value(QStringLiteral("function_code")).toString();
    ReplyRecord record;
    record.title = ktext2text::textFunctionLabels().value(code);
    record.question = m_instructionParams.value(QStringLiteral("require")).toString();
    record.sourceText = activeSelectionText();
    record.functionCode = code;
    // Source index 0 means that the text came from the document and not from an earlier answer.
    // requestAdjust relies on it when it continues a text.
    record.sourceIndex = 0;
    m_replyHistory[1] = record;
    if (m_generatingDlg)
        m_generatingDlg->startGenerating(content);
}

// ---- follow-ups

void KText2TextController::recordReplyRequest(bool reuseCurrent)
{
    ReplyRecord record;
    // A repeated request copies the record of the version shown, so question, source text and
    // function code stay those of the original request.
    if (reuseCurrent) {
        record = m_replyHistory[currentVersionIndex()];
    } else {
        const QString code = m_instructionParams.value(QStringLiteral("function_code")).toString();
        record.title = ktext2text::textFunctionLabels().value(code);
        // A new request works on the answer now shown, so its text and version number become the
        // source.
        record.sourceText = currentVersionText();
        record.sourceIndex = currentVersionIndex();
        record.functionCode = code;
        // For a further question the text typed by the user is the question, and the title is
        // dropped because no preset command stands behind it.
        if (code == promptConfigText(QStringLiteral("secondSession"))) {
            record.question = contentWidget() ? contentWidget()->followUpText() : QString();
            record.title.clear();
        }
    }
    // The coming answer will be one version past those shown: with two versions its record goes
    // under key 3. requestAdjust and requestFollowUp read it back from there. Without a widget no
    // record is made.
    if (KText2TextContentWidget *content = contentWidget())
        m_replyHistory[content->historyCount() + 1] = record;
}

// Applies a preset command to an answer already shown. While m_followUpFlag is set the call
// repeats an earlier request: the old record is reused and no new use of the result is reported.
// m_adjustSent later tells requestRegenerate that such a command has run.
void KText2TextController::requestAdjust()
{
    m_adjustSent = true;
    const QString code = m_adjustParams.value(QStringLiteral("function_code")).toString();
    // Has to come before recordReplyRequest, which takes the code for a new record from these
    // parameters.
    m_instructionParams.insert(QStringLiteral("function_code"), code);
    recordReplyRequest(m_followUpFlag);
    const int at = code.lastIndexOf(QLatin1String("text"));
    if (at >= 0) {
        // The short name is cut out of the code: "yex_generate_text_continue_prompt" leaves
        // "_continue_prompt" after "text", then "continueprompt" without underscores, and finally
        // "continue".
        QString answerUse = code.mid(at + 4);
        answerUse.remove(QLatin1Char('_')).remove(QLatin1String("prompt"));
        m_usageParams.insert(QStringLiteral("answer_use"), answerUse);
        m_usageParams.insert(QStringLiteral("preset_menu"), ktext2text::textFunctionLabels().value(code));
        if (!m_followUpFlag)
            m_infoCollect->reportInfoCollectEvent(KText2TextInfoCollect::ResultUse, m_usageParams);
    }
    m_infoCollect->reportInfoCollectEvent(KText2TextInfoCollect::ClickRequest, m_usageParams);
    m_generationStopped = false;
    KText2TextContentWidget *content = contentWidget();
    if (!content)
        return;
    const int v = content->historyCount();
    // The themes found by the first run are sent again as they are; only the text is new, taken
    // from the record that was just filed under the next version.
    QVariantMap params{{QStringLiteral("ppt_theme"), m_instructionParams.value(QStringLiteral("ppt_theme"))},
                       {QStringLiteral("page_theme"), m_instructionParams.value(QStringLiteral("page_theme"))},
                       {QStringLiteral("text"), m_replyHistory[v + 1].sourceText}};
    ktext2text::fillCountParam(params, code);
    const bool continuation = code == QLatin1String("yex_generate_text_continue_prompt");
    // A continuation adds to existing text, so an earlier answer is retained in the view. With
    // source index 0 the source lies in the document, and nothing is retained.
    if (continuation) {
        const ReplyRecord &record = m_replyHistory[v + 1];
        content->textView()->setRetainedText(record.sourceIndex == 0 ? QString() : record.sourceText);
    }
    content->resetForGeneration(!continuation);
    content->setTitleOverride(ktext2text::textFunctionLabels().value(code));
    m_replyTimer.start();
    sendPrepared(code, params, m_streamReplies, QStringLiteral("onResponseContentResult"));
    m_generatingDlg->prepareAnswer();
    m_resultText.clear();
}

// Sends a further question about the answer now shown. As in requestAdjust, m_followUpFlag marks a
// repeat, which reuses the old record and is not reported as a new use of the result.
void KText2TextController::requestFollowUp()
{
    m_generationStopped = false;
    const QString code = promptConfigText(QStringLiteral("secondSession"));
    m_instructionParams.insert(QStringLiteral("function_code"), code);
    if (KText2TextContentWidget *content = contentWidget()) {
        content->setTitleOverride(QString::fromUtf8("继续问"));
        content->resetForGeneration(true);
    }
    recordReplyRequest(m_followUpFlag);
    m_usageParams.insert(QStringLiteral("preset_menu"), QString::fromUtf8("继续问"));
    m_usageParams.insert(QStringLiteral("answer_use"), QString::fromUtf8("继续问"));
    m_infoCollect->reportInfoCollectEvent(KText2TextInfoCollect::ClickRequest, m_usageParams);
    if (!m_followUpFlag)
        m_infoCollect->reportInfoCollectEvent(KText2TextInfoCollect::ResultUse, m_usageParams);
    // recordReplyRequest has stored the new record under historyCount() + 1, so the same sum finds
    // it again.
    const int v = contentWidget() ? contentWidget()->historyCount() : 0;
    const ReplyRecord record = m_replyHistory[v + 1];
    // The source text travels separately as the context, while the question is made of the stored
    // plain text followed by what the user typed.
    const QVariantMap params{
        {QStringLiteral("question"), m_instructionParams.value(QStringLiteral("plainText")).toString() + record.question},
        {QStringLiteral("context_selection"), record.sourceText}};
    m_replyTimer.start();
    sendPrepared(code, params, m_streamReplies, QStringLiteral("onResponseContentResult"));
    if (m_generatingDlg)
        m_generatingDlg->prepareAnswer();
    m_resultText.clear();
}

// Repeats the request behind the version now shown. The function code in its record selects the
// way: further question, content request from the start, or preset command on an answer.
void KText2TextController::requestRegenerate()
{
    m_generationStopped = false;
    m_resultText.clear();
    KText2TextContentWidget *content = contentWidget();
    if (!content)
        return;
    const QString code = m_replyHistory[currentVersionIndex()].functionCode;
    // A record without a code names no command to repeat, so the text view is only brought to its
    // finished state and nothing is sent.
    if (code.isEmpty()) {
        content->finishTextView();
        return;
    }
    if (code == promptConfigText(QStringLiteral("secondSession"))) {
        // The question is read before the widget is reset, so it does not depend on what the reset
        // leaves in the input.
        const QString question = content->followUpText();
        content->resetForGeneration(true);
        onContinueGenerate(question, true);
        return;
    }
    // These codes, or a run in which no command was applied yet, started from the document, so the
    // whole content request is made again instead of working on an answer.
    if (code == QLatin1String("yex_generate_text_create_content_prompt") || code == QLatin1String("yex_normal")
        || !m_adjustSent) {
        // A continuation in the first run extends the selected text itself, so that text is what
        // the view has to retain.
        if (code == QLatin1String("yex_generate_text_continue_prompt"))
            content->textView()->setRetainedText(activeSelectionText());
        content->resetForGeneration(true);
        m_instructionParams.insert(QStringLiteral("function_code"), code);
        m_infoCollect->reportInfoCollectEvent(KText2TextInfoCollect::ClickRequest, m_usageParams);
        // Copies the current record to the next version number before requestContent runs.
        recordReplyRequest(true);
        requestContent();
        return;
    }
    // What remains is a command that was applied to an answer. The flag is set before the call so
    // that requestAdjust takes question and source from the old record.
    m_adjustParams = {{QStringLiteral("function_code"), code}};
    m_followUpFlag = true;
    m_usageParams.insert(QStringLiteral("function_code"), code);
    requestAdjust();
}
