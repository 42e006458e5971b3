/*
 * Turns the selected text boxes into input for the beautify service, which proposes the SmartArt.
 * checkSelection must run first: it fills the text boxes, slide id and view that the later steps
 * read. One box goes straight to the type request, otherwise a merge request first joins the
 * texts, and its answer feeds the type request. The type answer plus the selection then goes to
 * the service, whose reports return through _callback. Failures of the selection or merge checks
 * take that same path with CallStateFailed and end in sendFailureReply.
 */
#include "intentions/templates/design/ktexttosmartartintention.h"

#include "core/entry/kyexnavimo.h"
#include "core/intentions/kintentionregistry.h"
#include "mra/kcomptr.h"
#include "mralite/kxapplication.h"
#include "support/slides/kyexslidehelpers.h"
#include "transport/shared/kyexbaselog.h"
#include "usage/kyexnavimoinfocollect.h"
#include "yexcore/abstractshape.h"
#include "yexcore/drawingtext.h"
#include "yexcore/kyexpaneapi.h"
#include "yexcore/kyexselectionapi.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
const KIntentionFactoryItem<KTextToSmartArtIntention> s_textToSmartArtItem(u"KTextToSmartArtIntention",
                                                                           u"ppt_text_to_smartart");
constexpr const char *kMergeRequest = "yex_smartart_mergetext_prompt";
constexpr const char *kTypeStandardRequest = "yex_smartart_type_standard_prompt";
constexpr int kPropertyMergeEnabled = 42281;
constexpr int kPropertyModelEnabled = 42282;

// False also stands for no application, an unset property or one of another type: an integer 1
// does not count as true.
bool boolProperty(int id)
{
    KxApplication *app = KxApplication::instance();
    const QVariant value = app ? app->getProperty(id) : QVariant();
    return value.userType() == QMetaType::Bool && value.toBool();
}

// EMU to centimetres, as text.
QString centimetres(double emu)
{
    // 12700 EMU make a point and 72 points an inch: 914400 EMU give 72 points, 1 inch, and so the
    // text "2.54".
    return QString::number(emu / 12700.0 / 72.0 * 2.54, 'g', 6);
}

// Names the class as translation context, so texts used from free functions and from the class are
// looked up in one place.
QString tr2(const char *text)
{
    return QCoreApplication::translate("KTextToSmartArtIntention", text);
}

// Null when any step of the way fails. The result is a plain pointer that carries no reference of
// its own, so it must not be deleted or kept beyond the shape.
drawing::AbstractShape *drawingShapeOf(IKShape *shape)
{
    const KComPtr<IKInternalShape> internal = KComPtr<IKShape>(shape).query<IKInternalShape>();
    KComPtr<IKDrawingShape> drawingShape;
    if (!internal || FAILED(internal->queryDrawingShape(mra_iidof<IKDrawingShape>(), drawingShape.putVoid()))
        || !drawingShape)
        return nullptr;
    return drawingShape->drawingShape();
}
} // namespace

KTextToSmartArtIntention::KTextToSmartArtIntention(const QString &intentionCode, KYexNavimo *navimo, QObject *parent)
    : KFenroIntention(intentionCode, navimo, parent)
{
    m_billingKey = QStringLiteral("zep_yex_text_tosmartart");
    // The shape ids travel in a QVariant as this list type, see fillSelectionParams; the
    // registration makes the type known under its name as well.
    qRegisterMetaType<QList<qlonglong>>("QList<qlonglong>");
}

void KTextToSmartArtIntention::handleRequest(const knavimo::KNavimoIpcResult &request)
{
    m_requestPhase = 1;
    m_request = request;
    if (m_infoCollect)
        m_infoCollect->functionCode = QLatin1String(kMergeRequest);
    // The first run and setFailRetry both enter through execFunc, so each of them reads the
    // selection afresh.
    execFunc(completeIpcResultMap(request));
}

// Checks the selection and picks the first model request. A refusal keeps the incoming parameters
// and adds status 0 and a text; an empty error means the host gave no usable data, and the general
// text is shown instead.
void KTextToSmartArtIntention::execFunc(const QVariantMap &params)
{
    QString error;
    if (!checkSelection(error)) {
        reportIntercept();
        QVariantMap failure = params;
        failure.insert(QStringLiteral("replyStatus"), 0);
        failure.insert(QStringLiteral("text"), error.isEmpty() ? tr2("Failed to get text data") : error);
        _callback(failure, CallStateFailed);
        return;
    }
    logInfo(QStringLiteral("KTextToSmartArtIntention::execFunc"),
            QStringLiteral("text boxes: %1").arg(m_textBoxes.size()));
    logVariantMap(QStringLiteral("KTextToSmartArtIntention::execFunc"), params);
    // A single text needs no joining and becomes the title of the type request as it is. With two
    // boxes, the merge request runs first and its answer takes that place.
    if (m_textBoxes.size() == 1)
        sendTypeStandardRequest(params, m_textBoxes.first().text);
    else
        sendMergeTextRequest(params);
}

// Fills the text boxes, slide id and view from the current selection. False with a filled error is
// something the user can correct; false with an empty one is a failed host call. After false the
// fields may be partly filled, for example with the boxes read before the shape that was refused.
bool KTextToSmartArtIntention::checkSelection(QString &error)
{
    const KComPtr<IKPresentation> presentation = KComPtr<IKDocument>(m_document).query<IKPresentation>();
    if (!presentation)
        return false;
    KComPtr<IKDocumentWindow> window;
    if (FAILED(presentationWindow(presentation.get(), window.put())) || !window)
        return false;
    m_selectionView = window.get();
    const KComPtr<IKDocumentWindowEx> windowEx = window.query<IKDocumentWindowEx>();
    KComPtr<IKSelection> selection;
    if (!windowEx || FAILED(windowEx->getSelection(selection.put())) || !selection)
        return false;
    const QString noRange = tr2("Please select the text box that needs to be converted");
    KComPtr<IKShapeRangeEx> range;
    if (FAILED(selection->getShapeRange(range.put())) || !range) {
        error = noRange;
        return false;
    }
    // A window that offers no pane interface skips this test; one that does must report type 1.
    if (const KComPtr<IKViewPane> pane = window.query<IKViewPane>()) {
        int type = 0;
        if (FAILED(pane->getPaneType(&type)) || type != 1) {
            error = tr2("Currently not in the support area, please switch to the slide area of the normal view to "
                        "operate.");
            return false;
        }
    }
    // Without this, a retry would append the same boxes again and turn one text into two, which
    // would also change the route execFunc takes.
    m_textBoxes.clear();
    int count = 0;
    if (FAILED(range->getCount(&count)))
        return false;
    // An empty range is nothing to convert.
    if (count <= 0) {
        error = noRange;
        return false;
    }
    // Every check reads the slide again: a retry may run on another slide.
    m_slideId = -1;
    const QString unrecognised =
        tr2("Unable to recognize the selected content, currently only supports conversion of text boxes");
    IKPresentationService *service = activePresentationObject();
    // The range counts from 1, so the last index is count itself.
    for (int i = 1; i <= count; ++i) {
        KComPtr<IKShape> shape;
        if (FAILED(range->getItem(VARIANT::fromI4(i), shape.put())) || !shape)
            return false;
        // Only the first shape is asked for its slide, and the id then stands for the whole
        // selection. The value -1 means "not read yet"; fillSelectionParams tests for it too.
        if (m_slideId == -1) {
            const KComPtr<IKShapeParent> parent = shape.query<IKShapeParent>();
            KComPtr<IKSlide> slide;
            uint32_t id = 0;
            if (!parent || FAILED(parent->getParentSlide(slide.put())) || !slide || FAILED(slide->getSlideId(&id)))
                return false;
            m_slideId = long(id);
        }
        drawing::AbstractShape *drawingShape = drawingShapeOf(shape.get());
        if (!drawingShape)
            return false;
        // Without the presentation service the diagram test is left out and the shape goes on to
        // the checks below.
        if (service && service->isDiagramShape(drawingShape)) {
            error = tr2("There are diagram items in your selections, please select again.");
            return false;
        }
        // A group is taken apart into its members, and one unsuitable member refuses the whole
        // selection. Direct members fail at once; nested groups report through the flag, which is
        // read after the loop.
        if (drawingShape->isGroup()) {
            bool failed = false;
            for (drawing::AbstractShape *child : drawingShape->memberShapes()) {
                if (!child) {
                    error = unrecognised;
                    return false;
                }
                if (child->isGroup()) {
                    collectGroupTextBoxes(child, failed);
                } else if (!isConvertibleTextBox(child) || !collectTextBox(child)) {
                    error = unrecognised;
                    return false;
                }
            }
            if (failed) {
                error = unrecognised;
                return false;
            }
            continue;
        }
        // For a shape outside a group, the wrong kind and unreadable text get different messages;
        // members of a group share one.
        if (!isConvertibleTextBox(drawingShape)) {
            error = unrecognised;
            return false;
        }
        if (!collectTextBox(drawingShape)) {
            error = tr2("The current object data abnormal, can't identify to the text.");
            return false;
        }
    }
    return true;
}

// Walks nested groups to any depth and adds their text boxes in member order. The flag is only
// ever set, never cleared, so the caller must start it at false; after a failure deeper down the
// siblings are still visited, but the result stays failed.
void KTextToSmartArtIntention::collectGroupTextBoxes(drawing::AbstractShape *group, bool &failed)
{
    if (!group) {
        failed = true;
        return;
    }
    for (drawing::AbstractShape *child : group->memberShapes()) {
        if (!child) {
            failed = true;
            return;
        }
        if (child->isGroup()) {
            collectGroupTextBoxes(child, failed);
            continue;
        }
        if (!isConvertibleTextBox(child) || !collectTextBox(child)) {
            failed = true;
            return;
        }
    }
}

// The kinds are ruled out before the text is looked at, because having a text frame is not enough:
// a connector or WordArt is refused whether or not it has one.
bool KTextToSmartArtIntention::isConvertibleTextBox(drawing::AbstractShape *shape)
{
    if (!shape)
        return false;
    if (shape->isInk() || shape->isInkMarks() || shape->isGroup() || shape->IsCommentShape() || shape->hasSmartArt()
        || shape->hasSvg() || shape->hasTable() || shape->hasChart() || shape->media())
        return false;
    if (shape->isPicture() || shape->isOleObject() || shape->isControl() || shape->isConnector()
        || shape->isEquation() || shape->isWordArt() || shape->isVideo())
        return false;
    const drawing::AbstractTextFrame frame = shape->textFrame();
    return !frame.isNull() && frame.queryText();
}

// Needs a non-null shape, which isConvertibleTextBox has established at each call. The offsets are
// stored unconverted, and centimetres changes them only for the merge request. An empty text is
// not refused here.
bool KTextToSmartArtIntention::collectTextBox(drawing::AbstractShape *shape)
{
    const drawing::AbstractTextFrame frame = shape->textFrame();
    if (frame.isNull())
        return false;
    const drawing::AbstractTextStream stream = frame.textStream();
    if (stream.isNull())
        return false;
    TextBoxItem item;
    item.text = stream.text();
    const QPointF offset = shape->offsetValue();
    item.x = offset.x();
    item.y = offset.y();
    item.shapeId = qint32(shape->id());
    m_textBoxes.append(item);
    return true;
}

bool KTextToSmartArtIntention::isLLMEnabled()
{
    return boolProperty(kPropertyModelEnabled);
}

// Either property is enough to allow merging. With both off, a selection that needs merging ends
// in a failure reply and no request is sent.
void KTextToSmartArtIntention::sendMergeTextRequest(const QVariantMap &params)
{
    if (!isLLMEnabled() && !boolProperty(kPropertyMergeEnabled)) {
        QVariantMap failure = params;
        failure.insert(QStringLiteral("text"),
                       tr2("Unable to identify the selected content, the current can only be for a single text box."));
        failure.insert(QStringLiteral("replyStatus"), 0);
        _callback(failure, CallStateFailed);
        return;
    }
    KNavimoRequestMsg request(params);
    request.setFunctionCode(QLatin1String(kMergeRequest));
    QJsonArray datas;
    // The boxes keep the order they were collected in, and the positions are sent as text. A box
    // "A" at x 914400, y 0 becomes {"content":"A","x":"2.54","y":"0"}.
    for (const TextBoxItem &box : m_textBoxes)
        datas.append(QJsonObject{{QStringLiteral("content"), box.text},
                                 {QStringLiteral("x"), centimetres(box.x)},
                                 {QStringLiteral("y"), centimetres(box.y)}});
    const QString input = QString::fromUtf8(
        QJsonDocument(QJsonObject{{QStringLiteral("datas"), datas}}).toJson(QJsonDocument::Compact));
    request.setFunctionParameters({{QStringLiteral("input"), input}});
    // The handler is given by name, so renaming the slot means changing this string too.
    sendCompletionMsg(request, this, "onHandle_yex_smartart_mergetext_prompt", 1, false);
}

void KTextToSmartArtIntention::onHandle_yex_smartart_mergetext_prompt(QString requestId,
                                                                      knavimo::KNavimoIpcResult result)
{
    reportRequestResult(result);
    QString text;
    if (!getResponseData(requestId, result, text))
        return;
    logVariantMap(QStringLiteral("KTextToSmartArtIntention::onHandle_yex_smartart_mergetext_prompt"),
                  result.resultMap);
    // Takes the line breaks, every "#" and every "markdown" out of the answer, so "# A\nB" becomes
    // " AB": lines are joined without a space.
    text.remove(QLatin1Char('\n'));
    text.remove(QLatin1Char('#'));
    text.remove(QStringLiteral("markdown"));
    sendTypeStandardRequest(completeIpcResultMap(result), text);
}

void KTextToSmartArtIntention::sendTypeStandardRequest(const QVariantMap &params, const QString &text)
{
    KNavimoRequestMsg request(params);
    request.setFunctionCode(QLatin1String(kTypeStandardRequest));
    QString question;
    // Requests that name a bubble reuse the question kept first; nothing
    // kept yet, the intention's question is taken (not an empty one).
    if (params.contains(QStringLiteral("bubble_id")) && !m_requestQuestion.isEmpty()) {
        question = m_requestQuestion;
    } else {
        question = m_questionText.isEmpty() ? tr2("Text to smartart") : m_questionText;
        m_requestQuestion = question;
    }
    // The text to convert goes in as the title, while the input is the user's question or its
    // default wording.
    request.setFunctionParameters({{QStringLiteral("title"), text}, {QStringLiteral("input"), question}});
    sendCompletionMsg(request, this, "onHandle_yex_smartart_type_standard_prompt", 1, false);
}

void KTextToSmartArtIntention::onHandle_yex_smartart_type_standard_prompt(QString requestId,
                                                                          knavimo::KNavimoIpcResult result)
{
    reportRequestResult(result);
    QString text;
    if (!getResponseData(requestId, result, text))
        return;
    m_requestPhase = 2;
    const QString writer = QStringLiteral("KTextToSmartArtIntention::onHandle_yex_smartart_type_standard_prompt");
    logVariantMap(writer, result.resultMap);
    // The service receives the reply's message body rather than the raw result, extended by the
    // selection that checkSelection kept.
    KNavimoReplyMsg reply(result, false);
    QVariantMap params = reply.msgBody();
    fillSelectionParams(params);
    // Locked before the service starts; on the failure path sendFailureReply unlocks again.
    lock(1);
    logVariantMap(writer, params);
    execBeautifyAction(this, QStringLiteral("callback"), params);
}

// The model flag is written even when the result is false; the selection entries are added
// together or not at all. Boxes with ids 4 and 7 give a count of 2 and the id list 4, 7.
bool KTextToSmartArtIntention::fillSelectionParams(QVariantMap &map)
{
    map.insert(QStringLiteral("isLLM"), isLLMEnabled());
    if (m_textBoxes.isEmpty() || m_slideId == -1 || !m_selectionView)
        return false;
    map.insert(QStringLiteral("SelectionTextCount"), m_textBoxes.size());
    map.insert(QStringLiteral("SelectSlideID"), qlonglong(m_slideId));
    // Stored as an untyped pointer, so a reader has to ask for void * and cast back to the type of
    // m_selectionView.
    map.insert(QStringLiteral("SelectionView"), QVariant::fromValue<void *>(m_selectionView));
    QList<qlonglong> ids;
    for (const TextBoxItem &box : m_textBoxes)
        ids.append(box.shapeId);
    map.insert(QStringLiteral("SelectShapeIDs"), QVariant::fromValue(ids));
    return true;
}

// Only the failed state is handled here; the other states go to the base class.
void KTextToSmartArtIntention::_callback(const QVariantMap &params, CallState state)
{
    logVariantMap(QStringLiteral("KTextToSmartArtIntention::_callback"), params);
    if (state == CallStateFailed)
        sendFailureReply(params);
    else
        KFenroIntention::_callback(params, state);
}

KFenroProposal KTextToSmartArtIntention::readProposal(const QVariantMap &params)
{
    return pictureProposal(params, params.value(QStringLiteral("TextToSmartArtTitle")).toString(),
                           params.value(QStringLiteral("TextToSmartArtContent")).toString());
}

// An interruption is answered first, whatever else the reply holds, and a reply without a bubble
// is dropped. A bubble without an id gets the current one, so that it can be matched to the bubble
// of this request.
void KTextToSmartArtIntention::onBeautifyCallback(const QVariantMap &params)
{
    if (params.value(QStringLiteral("interrupted")).toBool()) {
        sendInterruptedReply();
        return;
    }
    QVariantMap bubble = params.value(QStringLiteral("reply_bubble")).toMap();
    if (bubble.isEmpty())
        return;
    QVariantMap out = params;
    if (bubble.value(QStringLiteral("bubble_id")).toString().isEmpty() && !m_bubbleId.isEmpty()) {
        bubble.insert(QStringLiteral("bubble_id"), m_bubbleId);
        // The nested map is a copy, so the new id reaches the base class only by putting the map
        // back.
        out.insert(QStringLiteral("reply_bubble"), bubble);
    }
    KFenroIntention::onBeautifyCallback(out);
}

// Shows a retry bubble only when the map asks for it with "enableRetry"; otherwise a plain text
// bubble takes its status from "replyStatus". The refusal from execFunc, without a retry flag,
// thus gives a text bubble with status 0. An empty map gives "Operation interrupted," with the
// finished status.
void KTextToSmartArtIntention::sendFailureReply(const QVariantMap &map)
{
    if (m_infoCollect)
        m_infoCollect->reportFuncResult(map, 2);
    m_retry = map.value(QStringLiteral("enableRetry"), false).toBool();
    QString text = map.contains(QStringLiteral("text")) ? map.value(QStringLiteral("text")).toString()
                                                        : tr("Operation interrupted,");
    KNavimoReplyMsg reply(knavimo::KNavimoIpcResult(9, QVariantMap()), false);
    if (m_retry) {
        static const QString again = tr("Please try again");
        text += again;
        m_retryActionKey = QStringLiteral("fenro_retry");
        reply.setRetryBubble(text);
        reply.setNeedRetryButton(true);
        reply.setBubbleTemplate(BubbleTemplateRetry);
        reply.setReplyStatus(ReplyStatusError);
    } else {
        reply.setBubbleTemplate(BubbleTemplateText);
        reply.setTextBubble(text);
        reply.setReplyStatus(map.value(QStringLiteral("replyStatus"), int(ReplyStatusFinished)).toInt());
    }
    reply.setBubbleId(m_bubbleId);
    reply.setFunctionCode(m_intentionCode);
    reply.setNeedDecision(false);
    setBubblesInteractive(true);
    reply.setEnableInput(true);
    unlock();
    // Calls the base version directly: the bubble id is already set above, so the override's
    // completion of it is not needed.
    KFenroIntention::onBeautifyCallback(reply.toVariantMap());
}

void KTextToSmartArtIntention::onDecisionEvent(const QVariantMap &event)
{
    if (event.value(QStringLiteral("decision_code")).toString() == QLatin1String("negative"))
        discardBeautifyAction();
    applyBeautifyAction(event);
}

void KTextToSmartArtIntention::onActionEvent(const QVariantMap &event)
{
    QVariantMap params = event;
    // Adds the selection kept by the last checkSelection, not what is selected at the moment of
    // the click.
    fillSelectionParams(params);
    KFenroIntention::onActionEvent(params);
}

void KTextToSmartArtIntention::onSwitchAction(const QVariantMap &event, const KNavimoCallback &callback)
{
    KFenroIntention::onSwitchAction(event, callback);
}

// The event takes the place of the panel message. If it names a bubble, sendTypeStandardRequest
// reuses the question kept from the earlier run.
void KTextToSmartArtIntention::setFailRetry(const QVariantMap &event)
{
    m_requestState = QStringLiteral("fail_retry");
    execFunc(event);
}

QString KTextToSmartArtIntention::completionText()
{
    return tr("Text to SmartArt is complete");
}

const char *KTextToSmartArtIntention::defaultFunctionCode()
{
    return "ppt_text_to_smartart";
}
