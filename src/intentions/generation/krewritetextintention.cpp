/*
 * Sends a piece of slide text to the model and writes the reply back in its place, or below the
 * title when the text came from a title. handleRequest reads the target, keeps the sent text in
 * m_requestText and sends the request; the reply comes back to onHandleResponseResult, which
 * compares, writes and shows the decision bubble. m_target changes meaning on the way: its ids
 * name the place, while its text is first the expected content and later the answer. A retry goes
 * through resendRequest, which reads the target again but sends the first text. The subclasses
 * supply only the reading, the wording and, for the title case, the writing.
 */
#include "intentions/generation/krewritetextintention.h"

#include "core/entry/kyexnavimo.h"
#include "core/intentions/kintentionregistry.h"
#include "core/records/knavimoreplymsg.h"
#include "core/records/knavimorequestmsg.h"
#include "support/edits/ktransactioncontroller.h"
#include "support/selection/kyexselection.h"
#include "support/selection/kyexselectiontext.h"
#include "support/selection/kyexselectionwrite.h"
#include "support/selection/kyexshapetext.h"
#include "support/slides/kyexslidehelpers.h"
#include "transport/shared/kyexbaselog.h"
#include "usage/kyexnavimoinfocollect.h"

#include "mra/kcomptr.h"
#include "yexcore/kyexselectionapi.h"

#include <QCoreApplication>

namespace {
// These namespace-scope objects are built during static initialisation, so nothing in this file
// calls them. The intention codes appear again below as narrow strings for defaultFunctionCode;
// change both spellings together.
const KIntentionFactoryItem<KRewriteTextIntention> s_rewriteItem(u"KRewriteTextIntention",
                                                                 u"ppt_intention_change_page_nl_onetitle");
const KIntentionFactoryItem<KExtendTextIntention> s_extendItem(u"KExtendTextIntention",
                                                               u"ppt_intention_generate_text_nl_title");

const char *const kRewriteCode = "ppt_intention_change_page_nl_onetitle";
// The request codes go to the model service in setFunctionCode and differ from the intention codes
// the panel uses; the two kinds must not be swapped.
const char *const kRewriteRequestCode = "ppt_change_page_nl_onetitleone";
const char *const kExtendCode = "ppt_intention_generate_text_nl_title";
const char *const kExtendRequestCode = "ppt_generate_text_nl_title";
// Handed to sendCompletionMsg as a plain string, so the compiler does not notice when
// KTextIntention::onHandleResponseResult is renamed without it.
const char *const kReplySlot = "onHandleResponseResult";

// What the active window's selection holds, for the text intentions.
enum class SelectionKind {
    Nothing, // no selection object, a failed type query, or no shape selected
    TextBox, // shapes or text, not a group
    Group,   // a selected group: no single text box
};

// Works in two steps: the selection type sorts out everything that is neither shapes nor text,
// then the shape range tells a group from the rest.
SelectionKind readSelectionKind()
{
    const KComPtr<IKSelection> selection = kyexselection::activeWindowSelection();
    int type = -1;
    if (!selection || FAILED(selection->getType(&type)))
        return SelectionKind::Nothing;
    if (type != kSelectionShapes && type != kSelectionText)
        return SelectionKind::Nothing;
    // Preset because the range query may fail. The selection is then still judged by a defined
    // value instead of being reported as Nothing.
    int kind = 1;
    KComPtr<IKShapeRangeEx> range;
    if (SUCCEEDED(selection->getShapeRange(range.put())) && range)
        range->getType(&kind);
    return kind == kShapeGroup ? SelectionKind::Group : SelectionKind::TextBox;
}

// The selected text and the id of the shape that holds it.
bool readSelectedTextBox(TextTarget &target)
{
    // The text is read first, since without any there is no point in looking for its shape. The
    // target is filled only after every step has succeeded, so a failed read leaves its fields as
    // the caller passed them.
    QString text;
    if (FAILED(selectedContentText(text)) || text.isEmpty())
        return false;
    const KComPtr<IKSelection> selection = kyexselection::activeWindowSelection();
    KComPtr<IKShapeRangeEx> range;
    KComPtr<IKShape> first;
    if (!selection || FAILED(selection->getShapeRange(range.put())) || !range ||
        FAILED(range->getItem(VARIANT::fromI4(1), first.put())) || !first)
        return false;
    // The record goes in with the selected text and comes back with the id of the matching shape,
    // starting from the first shape of the range (items count from 1).
    ShapeTextRecord record;
    record.text = text;
    if (FAILED(matchShapeText(first.get(), &record)))
        return false;
    target.shapeId = uint32_t(record.shapeId);
    target.text = text;
    return true;
}

// Fills in only the slide id. The shape id and the text come from the other readers, so a complete
// target needs both calls.
bool readCurrentSlide(IKPresentation *presentation, TextTarget &target)
{
    KComPtr<IKSlide> slide;
    uint32_t id = 0;
    if (!windowCurrentSlide(presentation, slide.put()) || !slide || FAILED(slide->getSlideId(&id)))
        return false;
    target.slideId = int32_t(id);
    return true;
}

// The title placeholder of the current slide: its text and id.
bool readTitleTarget(IKPresentation *presentation, TextTarget &target)
{
    // Succeeds for a title without text, so that the caller can tell an empty title from a missing
    // one. The slide id is not set here.
    KComPtr<IKSlide> slide;
    KComPtr<IKShapes> shapes;
    KComPtr<IKShape> title;
    int hasTitle = 0;
    uint32_t id = 0;
    if (!windowCurrentSlide(presentation, slide.put()) || !slide || FAILED(slide->getShapes(shapes.put())) ||
        !shapes || FAILED(shapes->getHasTitle(&hasTitle)) || hasTitle != KTRUE ||
        FAILED(shapes->getTitle(title.put())) || !title || FAILED(title->getId(&id)))
        return false;
    // An empty title reads as an empty text.
    QString text;
    appendShapeText(title.get(), text);
    target.shapeId = id;
    target.text = text;
    return true;
}

// Walks the slides from 1 to the count and compares ids, because a slide's position can change
// while the model is answering. The result is null when no slide has the id any more, for instance
// after it was deleted.
KComPtr<IKSlide> slideById(IKPresentation *presentation, int32_t slideId)
{
    const int count = slideCount(presentation);
    for (int i = 1; i <= count; ++i) {
        KComPtr<IKSlide> slide;
        uint32_t id = 0;
        getSlideAt(presentation, i, slide.put());
        if (slide && SUCCEEDED(slide->getSlideId(&id)) && int32_t(id) == slideId)
            return slide;
    }
    return KComPtr<IKSlide>();
}

// Looks the key up in a shared translation context, not in the class context that tr() uses. Qt
// returns the key itself when there is no translation.
QString translated(const char *key)
{
    return QCoreApplication::translate("kyexnavimo_translate", key);
}

// Sends the request; a request that cannot be sent is answered at once
// with the retry bubble instead of leaving the panel waiting.
void sendTextRequest(IIntention *intention, const QVariantMap &map, const char *requestCode, const QString &title,
                     const knavimo::KNavimoIpcResult &panelRequest)
{
    // The map seeds the request, then the code and parameters are set on top of it. "input"
    // carries the user's instruction from msg_content, and "title" carries the text to work on,
    // even when that text is from an ordinary text box.
    KNavimoRequestMsg request(map);
    request.setFunctionCode(QLatin1String(requestCode));
    request.setFunctionParameters({{QStringLiteral("input"), map.value(QStringLiteral("msg_content")).toString()},
                                   {QStringLiteral("title"), title}});
    request.setStream(false);
    // An empty id means that nothing was sent and the reply slot will not be called for this
    // request, so the error bubble has to come from here.
    if (intention->sendCompletionMsg(request, intention, kReplySlot, 1, false).isEmpty()) {
        KNavimoReplyMsg reply(panelRequest, false);
        intention->sendErrorBubble(reply, QString());
    }
}

// The presentation is reached only through the transaction; without a transaction it is null and
// the readers and writers receive that null.
IKPresentation *presentationOf(const std::shared_ptr<KTransactionController> &transaction)
{
    return transaction ? transaction->host() : nullptr;
}
} // namespace

// ---- KTextIntention

KTextIntention::KTextIntention(const QString &intentionCode, KYexNavimo *navimo, QObject *parent,
                               const char *className, const char *requestCode)
    : IIntention(intentionCode, navimo, parent)
    , m_className(className)
    , m_requestCode(requestCode)
{
}

IKPresentation *KTextIntention::presentation() const
{
    return presentationOf(m_transaction);
}

void KTextIntention::writeAnswer()
{
    writeTextTarget(presentation(), m_target);
}

// When the target cannot be read, the user sees the reason in a final bubble, the intercept is
// reported and no request goes out.
void KTextIntention::handleRequest(const knavimo::KNavimoIpcResult &request)
{
    logVariantMap(QLatin1String(m_className) + QLatin1String("::exec"), request.resultMap);
    if (m_infoCollect)
        m_infoCollect->functionCode = QLatin1String(m_requestCode);
    // Kept because a later retry has only its event at hand and answers a failed read or a failed
    // send with this request.
    m_request = request;
    const QVariantMap map = completeIpcResultMap(request);
    QString error;
    if (!readTextTarget(error)) {
        KNavimoReplyMsg reply(m_request, false);
        reply.setEnableFeedback(false);
        sendReplyBubble(reply, error, BubbleStateFinal, false);
        reportIntercept();
        return;
    }
    sendProgressBubble(request, words().progress);
    sendTextRequest(this, map, m_requestCode, m_target.text, m_request);
    // The sent text moves to m_requestText, for the check on the reply and for retries. The ids
    // stay in m_target, so the answer finds its place even if the user selects something else
    // meanwhile.
    m_requestText = m_target.text;
    m_target.text.clear();
}

// A false getResponseData ends the call with nothing checked or written, so everything below may
// rely on a usable answer.
void KTextIntention::onHandleResponseResult(QString taskId, knavimo::KNavimoIpcResult result)
{
    reportRequestResult(result);
    QString answer;
    if (!getResponseData(taskId, result, answer))
        return;
    logVariantMap(QLatin1String(m_className) + QLatin1String("::onHandleResponseResult"), result.resultMap);
    // Chooses the text the slide should hold now. First attempt: "A" was sent, so "A" is expected.
    // Retry after "B" was written: resendRequest has just read "B" from the still selected box
    // into m_target.text, and that must be kept, although "A" was sent again.
    if (!m_transactionOpen)
        m_target.text = m_requestText;
    const Words texts = words();
    if (FAILED(verifyTextTarget(presentation(), m_target))) {
        KNavimoReplyMsg reply(result, false);
        sendReplyBubble(reply, texts.changed, BubbleStateFailure, texts.changedQueued);
        return;
    }
    // Must follow the check, which compares against the slide as it stands with the previous
    // attempt still in it. From the next line on m_target.text is the answer and could no longer
    // serve for that comparison.
    discardIfEnded();
    m_target.text = answer;
    // The write has to stay between begin and end so that it belongs to the transaction on which
    // the user decides.
    if (m_transaction)
        m_transaction->begin(0);
    writeAnswer();
    if (m_transaction)
        m_transaction->end(true);
    m_upperScreenPending = true;
    m_upperScreenInfo.bizData.append(answer);
    KNavimoReplyMsg reply(result, false);
    reply.setEnableFeedback(true);
    sendReplyBubble(reply, texts.finished, BubbleStateDecision, texts.finishedQueued);
}

// Only a "positive" decision gets the extra bubble, posted under the id of the bubble the event
// came from. Every decision, positive or not, is then passed on to the base class.
void KTextIntention::onDecisionEvent(const QVariantMap &event)
{
    if (event.value(QStringLiteral("decision_code")).toString() == QLatin1String("positive")) {
        KNavimoReplyMsg reply(knavimo::KNavimoIpcResult(0, event), false);
        reply.setBubbleId(event.value(QStringLiteral("bubble_id")).toString());
        reply.setTextBubble(words().applied);
        postToHostCallback(reply.toVariantMap());
    }
    IIntention::onDecisionEvent(event);
}

// For "retry" the flag has to be set before resendRequest, because it makes the reply handler
// expect the text read at that moment instead of the text first sent.
void KTextIntention::onActionEvent(const QVariantMap &event)
{
    if (bubbleEventActionKey(event) == QLatin1String("retry")) {
        if (m_infoCollect)
            m_infoCollect->reportResultUse(QStringLiteral("retry"), QString());
        m_transactionOpen = true; // the new answer replaces the previous attempt's edits
    }
    IIntention::onActionEvent(event);
    resendRequest(event);
}

// Leaves m_transactionOpen untouched: if no attempt has written anything yet, the slide should
// still hold m_requestText and the reply is checked against that.
void KTextIntention::setFailRetry(const QVariantMap &event)
{
    IIntention::setFailRetry(event);
    resendRequest(event);
}

// Reads the target anew to learn its present place and content, yet sends m_requestText, so the
// model works from the user's text and not from its own last answer.
void KTextIntention::resendRequest(const QVariantMap &event)
{
    QString error;
    if (!readTextTarget(error)) {
        KNavimoReplyMsg reply(m_request, false);
        reply.setEnableFeedback(false);
        sendReplyBubble(reply, error, BubbleStateFinal, false);
        return;
    }
    // The event describes a click, not a question. Without these two entries sendTextRequest would
    // not find the user's instruction under msg_content.
    QVariantMap map = event;
    map.insert(QStringLiteral("function_code"), m_intentionCode);
    map.insert(QStringLiteral("msg_content"), m_questionText);
    sendRetryingBubble(map, true);
    sendTextRequest(this, map, m_requestCode, m_requestText, m_request);
}

// An empty event does nothing at all: no bubble, and the base class is not told. Otherwise the
// stopped bubble goes out before the base class takes over.
void KTextIntention::requestDestroy(const QVariantMap &stopEvent)
{
    if (stopEvent.isEmpty())
        return;
    KNavimoReplyMsg reply(stopEvent, false);
    reply.setEnableFeedback(false);
    sendReplyBubble(reply, words().stopped, BubbleStateFinal, true);
    IIntention::requestDestroy(stopEvent);
}

// ---- KRewriteTextIntention

KRewriteTextIntention::KRewriteTextIntention(const QString &intentionCode, KYexNavimo *navimo, QObject *parent)
    : KTextIntention(intentionCode, navimo, parent, "KRewriteTextIntention", kRewriteRequestCode)
{
    m_billingKey = QStringLiteral("zep_yex_change_page");
    if (m_transaction)
        m_transaction->setName(translated("rewriteText"));
}

// The two queue flags are the reverse of those in KExtendTextIntention: here the "changed" bubble
// is queued and the "finished" one is not.
KTextIntention::Words KRewriteTextIntention::words() const
{
    Words texts;
    texts.progress = tr("Please wait while you rewrite the text");
    texts.changed = tr("Sorry, you may have changed the text you need to rewrite, unable to rewrite");
    texts.finished = tr("rewrite have been finished, please review");
    texts.applied = tr("RewriteText have been apply, please review");
    texts.stopped = tr("stopped rewriteText");
    texts.changedQueued = true;
    texts.finishedQueued = false;
    return texts;
}

// The old text is dropped first, so a failed read cannot leave the text of an earlier run behind.
// On false, error always holds the sentence for the bubble.
bool KRewriteTextIntention::readTextTarget(QString &error)
{
    m_target.text.clear();
    switch (readSelectionKind()) {
    case SelectionKind::Nothing: error = tr("Sorry, no text selected, unable to rewrite"); return false;
    case SelectionKind::Group: error = tr("Please select a text box to rewrite"); return false;
    case SelectionKind::TextBox: break;
    }
    if (!readSelectedTextBox(m_target)) {
        error = tr("Sorry, get selected text error, unable to rewrite");
        return false;
    }
    if (!readCurrentSlide(presentation(), m_target)) {
        error = tr("Sorry, get selected slide error, unable to rewrite");
        return false;
    }
    return true;
}

QString KRewriteTextIntention::completionText()
{
    return tr("Rewrite Text is complete, the content generated by AI is for reference only, please pay attention "
              "to the accuracy of information");
}

const char *KRewriteTextIntention::defaultFunctionCode()
{
    return kRewriteCode;
}

// ---- KExtendTextIntention

KExtendTextIntention::KExtendTextIntention(const QString &intentionCode, KYexNavimo *navimo, QObject *parent)
    : KTextIntention(intentionCode, navimo, parent, "KExtendTextIntention", kExtendRequestCode)
{
    m_billingKey = QStringLiteral("zep_yex_generate_text");
    if (m_transaction)
        m_transaction->setName(translated("extendText"));
}

KTextIntention::Words KExtendTextIntention::words() const
{
    Words texts;
    texts.progress = tr("expanding the text for you, please wait");
    texts.changed = tr("Sorry, you may have changed the text you need to rewrite, unable to rewrite");
    texts.finished = tr("rewrite have been finished, please review");
    texts.applied = tr("ExtendText have been apply, please review");
    texts.stopped = tr("stopped extendText");
    texts.changedQueued = false;
    texts.finishedQueued = true;
    return texts;
}

// With a title as source, m_target.shapeId names the title itself, so writing there would replace
// the title; the answer goes to the body instead. The flag comes from the latest readTextTarget.
void KExtendTextIntention::writeAnswer()
{
    if (m_fromTitle)
        writeTitleBody(presentation(), m_target);
    else
        writeTextTarget(presentation(), m_target);
}

// Unlike the rewrite, an empty selection is not an error here: the title of the current slide
// steps in as the source.
bool KExtendTextIntention::readTextTarget(QString &error)
{
    m_target.text.clear();
    switch (readSelectionKind()) {
    case SelectionKind::Nothing: {
        TextTarget title;
        // Read into a local first, so that m_target takes over the title only when it exists and
        // has text.
        m_fromTitle = readTitleTarget(presentation(), title);
        if (!m_fromTitle) {
            error = tr("Sorry, no title placeholder, unable to rewrite");
            return false;
        }
        if (title.text.isEmpty()) {
            error = tr("Sorry, the title is empty, unable to rewrite");
            return false;
        }
        m_target.shapeId = title.shapeId;
        m_target.text = title.text;
        break;
    }
    case SelectionKind::Group: error = tr("Please select a text box to rewrite"); return false;
    case SelectionKind::TextBox:
        // Reset because an earlier read of the same intention may have used the title.
        m_fromTitle = false;
        if (!readSelectedTextBox(m_target)) {
            error = tr("Sorry, get selected text error, unable to rewrite");
            return false;
        }
        break;
    }
    // Needed on both paths, since neither the title nor the text box reader sets the slide id.
    if (!readCurrentSlide(presentation(), m_target)) {
        error = tr("Sorry, get selected slide error, unable to rewrite");
        return false;
    }
    return true;
}

void KExtendTextIntention::writeTitleBody(IKPresentation *presentation, const TextTarget &target)
{
    // Looked up by id because the user may have moved to another slide before the answer arrived.
    // If the slide is gone, nothing is written.
    const KComPtr<IKSlide> slide = slideById(presentation, target.slideId);
    KComPtr<IKShapes> shapes;
    if (!slide || FAILED(slide->getShapes(shapes.put())) || !shapes)
        return;
    // True means that a placeholder took the text; the text box below is only for slides without
    // one.
    if (setBodyPlaceholderText(shapes.get(), target.text, QStringList()))
        return;
    // Where the body of a title-and-content slide goes. The layouts of the
    // host's presentation model carry no placeholders of their own, so the
    // rectangle is the default one.
    KComPtr<IKShape> box;
    if (SUCCEEDED(shapes->addTextBox(1, 52, 75, 854, 424, box.put())) && box)
        setShapeText(box.get(), target.text);
}

QString KExtendTextIntention::completionText()
{
    return tr("Extend Text is complete, the content generated by AI is for reference only, please pay attention "
              "to the accuracy of information");
}

const char *KExtendTextIntention::defaultFunctionCode()
{
    return kExtendCode;
}
