/*
 * Connects an AI conversation with the host's beautify service. A subclass prepares a request and
 * calls execBeautifyAction(); the service then reports through callback(), where the call state
 * selects a handler that builds a progress, proposal, finished or error bubble for the host. The
 * user's answer returns as a panel event, which applies, discards, switches or extends the
 * proposed change. m_bubbleId ties the replies to one bubble, and m_transaction, when there is
 * one, takes back the edits. Posting to the host may destroy the intention, so code that goes on
 * afterwards checks a QPointer first.
 */
#include "intentions/templates/design/kfenrointention.h"

#include "core/entry/kyexnavimo.h"
#include "mralite/kxapplication.h"
#include "support/edits/ktransactioncontroller.h"
#include "transport/shared/kyexidentifiers.h"
#include "support/slides/kyexslidehelpers.h"
#include "transport/shared/kyexbaselog.h"
#include "usage/kyexnavimoinfocollect.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QMetaObject>

namespace {

// Missing keys give empty fields; an entry is not rejected for them.
KGraphicImage imageFromMap(const QVariantMap &map)
{
    KGraphicImage image;
    image.id = map.value(QStringLiteral("id")).toString();
    image.src = map.value(QStringLiteral("src")).toString();
    image.originMetaData = map.value(QStringLiteral("origin_meta_data")).toMap();
    return image;
}

// Items may be finished images or plain maps, even mixed in one list. Anything else is skipped, so
// the result can be shorter than the input.
QList<KGraphicImage> imagesFromList(const QVariantList &list)
{
    QList<KGraphicImage> images;
    for (const QVariant &item : list) {
        if (item.userType() == qMetaTypeId<KGraphicImage>())
            images.append(item.value<KGraphicImage>());
        else if (item.canConvert<QVariantMap>())
            images.append(imageFromMap(item.toMap()));
    }
    return images;
}

void refreshHostInterface()
{
    // Without an application object there is nothing to refresh.
    if (KxApplication *app = KxApplication::instance())
        app->refreshUI();
}

} // namespace

// The static initializer makes repeated calls cheap and registers the converter a single time; Qt
// refuses a second converter for the same pair of types. The registered names are those under
// which the types are looked up in string-based calls and queued connections.
void registerFenroMetaTypes()
{
    static const bool registered = [] {
        qRegisterMetaType<AiBeatifyIntentionCode>("AiBeatifyIntentionCode");
        qRegisterMetaType<CallState>("CallState");
        qRegisterMetaType<KGraphicImage>("navimoprotocol::reply::GraphicImg");
        qRegisterMetaType<QList<KGraphicImage>>("QList<navimoprotocol::reply::GraphicImg>");
        QMetaType::registerConverter<QVariantList, QList<KGraphicImage>>(imagesFromList);
        return true;
    }();
    Q_UNUSED(registered)
}

// Reads the images whether the sender stored a typed list or a generic one; a value of another
// type gives an empty list. Registration comes first so that the function also works before an
// intention exists.
QList<KGraphicImage> graphicImagesFromVariant(const QVariant &value)
{
    registerFenroMetaTypes();
    if (value.userType() == qMetaTypeId<QList<KGraphicImage>>())
        return value.value<QList<KGraphicImage>>();
    if (value.userType() == QMetaType::QVariantList || value.userType() == QMetaType::QStringList)
        return imagesFromList(value.toList());
    return {};
}

KFenroIntention::KFenroIntention(const QString &intentionCode, KYexNavimo *navimo, QObject *parent)
    : IIntention(intentionCode, navimo, parent)
{
    registerFenroMetaTypes();
    // The transaction is optional throughout this class, hence the test before each use.
    if (m_transaction)
        m_transaction->setName(QCoreApplication::translate("kyexnavimo_translate", "ai fenro beautify"));
}

KFenroIntention::~KFenroIntention()
{
    m_service.reset();
    m_createBubbleObject.clear();
    m_createBubbleMethod.clear();
}

// ---- the service

IKBeautifyService *KFenroIntention::beautifyService()
{
    // Created on first use and then kept. A failed attempt is not remembered, so a later call
    // tries again once a presentation is active.
    if (!m_service) {
        if (IKPresentationService *presentation = activePresentationObject())
            m_service.reset(presentation->createBeautifyService());
    }
    return m_service.get();
}

// The value for an intention without an action of its own; subclasses return the code by which the
// service and the document's mask know them.
AiBeatifyIntentionCode KFenroIntention::beautifyIntentionCode() const
{
    return AiBeatifyNone;
}

// Overwrites a "function_code" string left in the map by a reply or an event with the enum value.
// The document travels as void*, so the reader must take it out as void* as well.
QVariantMap KFenroIntention::withCommonParams(const QVariantMap &params) const
{
    QVariantMap out = params;
    out.insert(QStringLiteral("function_code"), QVariant::fromValue(beautifyIntentionCode()));
    out.insert(QStringLiteral("presentation"), QVariant::fromValue<void *>(m_document));
    return out;
}

void KFenroIntention::logAction(const char *writer, const QString &action, const QVariantMap &params) const
{
    // The maps carry the user's words and the service's answers: only the
    // action is always logged, the map only under the log switch.
    logInfo(QLatin1String(writer), QStringLiteral("action: %1").arg(action));
    logVariantMap(QLatin1String(writer), params);
}

// Returns false without a service, before the transaction is touched. The ids of the running
// request go along so that the action can be matched to it; without a collector they are empty
// strings.
bool KFenroIntention::execBeautifyAction(QObject *receiver, const QString &method, const QVariantMap &params)
{
    IKBeautifyService *service = beautifyService();
    if (!service)
        return false;
    QVariantMap out = withCommonParams(params);
    out.insert(QStringLiteral("chat_sess_id"), m_chatSessionId);
    out.insert(QStringLiteral("task_id"), m_infoCollect ? m_infoCollect->requestId : QString());
    out.insert(QStringLiteral("funcCode"), m_infoCollect ? m_infoCollect->functionCode : QString());
    logAction("KFenroIntention::execBeautifyAction", QStringLiteral("execute beautify action"), out);
    // The transaction is switched before the service starts, because a later CallStateRollBack
    // takes back the secondary steps and must find those of this action.
    if (m_transaction) {
        m_transaction->setCounting(true);
        m_transaction->setSecondary(true);
    }
    return service->execAction(receiver, method, out);
}

// Unlike execBeautifyAction(), this adds no session or task ids; the function code and the
// document are enough here.
bool KFenroIntention::stopBeautifyAction(QObject *receiver, const QString &method, const QVariantMap &params)
{
    IKBeautifyService *service = beautifyService();
    if (!service)
        return false;
    const QVariantMap out = withCommonParams(params);
    logAction("KFenroIntention::stopBeautifyAction", QStringLiteral("stop beautify action"), out);
    return service->stopAction(receiver, method, out);
}

// The receiver and method given by the caller are not used: the service reports to this object's
// callback(), so the answer passes through the same state handling as the first action.
bool KFenroIntention::switchBeautifyAction(QObject *, const QString &, const QVariantMap &params)
{
    IKBeautifyService *service = beautifyService();
    if (!service)
        return false;
    const QString imageId = params.value(QStringLiteral("image_id")).toString();
    QVariantMap out = withCommonParams(params);
    out.insert(QStringLiteral("flag"), 0);
    // No image id means that no picture is selected any more, so the action is discarded instead
    // of switched.
    if (imageId.isEmpty()) {
        refreshHostInterface();
        return service->discardAction(beautifyIntentionCode());
    }
    out.insert(QStringLiteral("action_key"), QStringLiteral("switch"));
    return service->switchAction(this, QStringLiteral("callback"), out);
}

bool KFenroIntention::triggerBeautifyAction(QObject *, const QString &, const QVariantMap &params)
{
    IKBeautifyService *service = beautifyService();
    if (!service)
        return false;
    QVariantMap out = withCommonParams(params);
    out.insert(QStringLiteral("task_id"), m_infoCollect ? m_infoCollect->requestId : QString());
    out.insert(QStringLiteral("chat_sess_id"), m_chatSessionId);
    // Here the intention's own code is sent, whereas execBeautifyAction() sends the code of the
    // model request held by the collector.
    out.insert(QStringLiteral("funcCode"), m_intentionCode);
    const QString actionKey = params.value(QStringLiteral("action_key")).toString();
    // Changing the pictures keeps the current proposal open, so this path leaves before the bubble
    // is finished and before the question is replaced.
    if (actionKey == QLatin1String("changeImages"))
        return service->changeImagesAction(this, QStringLiteral("callback"), out);
    // Finishing the bubble posts to the host, which may delete this object; members are used again
    // only after the check. The map for the service was completed before that call.
    QPointer<KFenroIntention> self(this);
    callback(params, CallStateBubbleDone);
    if (!self)
        return false;
    // The key of an "adjust" entry is its visible text, so it becomes the question that a later
    // retry sends to the model.
    m_questionText = actionKey;
    return service->triggerAction(this, QStringLiteral("callback"), out);
}

bool KFenroIntention::discardBeautifyAction()
{
    IKBeautifyService *service = beautifyService();
    if (!service)
        return false;
    logInfo(QStringLiteral("KFenroIntention::discardBeautifyAction"), QString());
    return service->discardAction(beautifyIntentionCode());
}

void KFenroIntention::notifyBeautifyDecision(const QString &decision)
{
    if (IKBeautifyService *service = beautifyService())
        service->notifyDecision(beautifyIntentionCode(), decision);
}

// ---- the service's reports

void KFenroIntention::callback(const QVariantMap &params, CallState state)
{
    // Entry point for the service, which is given this object and the name "callback". The state
    // is logged in every case, the map through logVariantMap().
    logInfo(QStringLiteral("KFenroIntention::callback"), QStringLiteral("callstate : %1").arg(int(state)));
    logVariantMap(QStringLiteral("KFenroIntention::callback"), params);
    _callback(params, state);
}

void KFenroIntention::_callback(const QVariantMap &params, CallState state)
{
    // Each state leads to one handler and unknown states are ignored. The handlers are virtual
    // where subclasses need another text or filter, as with the theme's page progress.
    switch (state) {
    case CallStateStart: onPrepareCallback(params); break;
    case CallStateApplying: onApplyingCallback(params); break;
    case CallStateProposal: onProposalCallback(params); break;
    case CallStateSwitched: onSwitchBeautifyCallback(params); break;
    case CallStateDirectProposal: onDirectProposalCallback(params); break;
    case CallStateBubbleDone: sendFinishedReply(); break;
    case CallStateRollBack:
        // Takes back only the secondary steps, while a refusal by the user goes through undoAll().
        if (m_transaction)
            m_transaction->undoSecondarySteps();
        refreshHostInterface();
        break;
    case CallStateErrorText: sendErrorTextReply(params); break;
    // The service's map is not used: the bubble is built from an empty result and without a text
    // of its own.
    case CallStateNetworkError: {
        KNavimoReplyMsg reply(knavimo::KNavimoIpcResult(0, QVariantMap()), false);
        sendErrorBubble(reply, QString());
        break;
    }
    default: break;
    }
}

// Announces the action in the current bubble. For a batch started from an existing proposal a new
// bubble is requested first, and m_bubbleId changes with it, so the progress and proposal that
// follow land in the new one.
void KFenroIntention::onPrepareCallback(const QVariantMap &params)
{
    KNavimoReplyMsg reply(knavimo::KNavimoIpcResult(0, params), false);
    reply.setBubbleTemplate(BubbleTemplateText);
    reply.setTextBubble(tr("Prepare to") + actionName());
    reply.setReplyStatus(ReplyStatusProcess);
    reply.setNeedStopButton(true);
    reply.setEnableInput(false);
    if (params.value(QStringLiteral("isTriggerBeautifyChangeBatch")).toBool()) {
        m_bubbleId = newBubbleKey();
        reply.setNeedCreateBubble(true, m_bubbleId);
        const QString objectKey = QStringLiteral("createBubble_callback_object");
        const QString functionKey = QStringLiteral("createBubble_callback_function");
        if (params.contains(objectKey) && params.contains(functionKey)) {
            // The pointer must have been stored from a QObject*, since void* keeps no type for an
            // adjustment. The pair waits until onBubbleCreated() reports the new bubble.
            m_createBubbleObject = static_cast<QObject *>(params.value(objectKey).value<void *>());
            m_createBubbleMethod = params.value(functionKey).toString();
        } else {
            // Without both keys the old pair is dropped; otherwise the new bubble would trigger
            // the callback of an earlier batch.
            m_createBubbleObject.clear();
            m_createBubbleMethod.clear();
        }
    }
    reply.setBubbleId(m_bubbleId);
    // A direct connection runs the slot before this call returns, and the subclass's override
    // decides whether the reply goes on to the host.
    QMetaObject::invokeMethod(this, "onBeautifyCallback", Qt::DirectConnection,
                              Q_ARG(QVariantMap, reply.toVariantMap()));
}

void KFenroIntention::onApplyingCallback(const QVariantMap &params)
{
    postToHostCallback(params);
}

// Sends the proposal through onBeautifyCallback(), where a subclass may filter it;
// onDirectProposalCallback() builds the same bubble but posts it straight to the host.
void KFenroIntention::onProposalCallback(const QVariantMap &params)
{
    KNavimoReplyMsg reply;
    fillProposalBubble(params, reply);
    onBeautifyCallback(reply.toVariantMap());
}

void KFenroIntention::onDirectProposalCallback(const QVariantMap &params)
{
    KNavimoReplyMsg reply;
    fillProposalBubble(params, reply);
    postToHostCallback(reply.toVariantMap());
}

void KFenroIntention::onSwitchBeautifyCallback(const QVariantMap &params)
{
    // A switch report goes to a separate method of the receiver and not through
    // postToHostCallback(), so it needs a living receiver and is dropped without one.
    if (m_callbackReceiver)
        QMetaObject::invokeMethod(m_callbackReceiver.data(), "onTriggerBubbleCallback", Qt::DirectConnection,
                                  Q_ARG(QVariantMap, params));
}

void KFenroIntention::onBeautifyCallback(const QVariantMap &params)
{
    postToHostCallback(params);
}

// An empty proposal for intentions that show no pictures; the others override this, usually by way
// of pictureProposal().
KFenroProposal KFenroIntention::readProposal(const QVariantMap &)
{
    return KFenroProposal();
}

// Shared by the picture-based intentions, which differ only in the two texts. "defaultIdx" is kept
// as a string because it is matched as an image id, not used as a list position.
KFenroProposal KFenroIntention::pictureProposal(const QVariantMap &params, const QString &title,
                                                const QString &content)
{
    KFenroProposal proposal;
    proposal.title = title;
    proposal.content = content;
    proposal.defaultSelectedId = params.value(QStringLiteral("defaultIdx")).toString();
    proposal.images = graphicImagesFromVariant(params.value(QStringLiteral("images")));
    return proposal;
}

QString KFenroIntention::actionName()
{
    return QString();
}

// The action key must stay equal to the one tested in triggerBeautifyAction(), and keepPanel fits
// that path, which leaves the proposal open.
KCustomButtonNode KFenroIntention::changeImagesButton()
{
    KCustomButtonNode node;
    node.keepPanel = true;
    node.text = tr("change");
    node.actionKey = QStringLiteral("changeImages");
    node.side = QStringLiteral("left");
    node.styleType = QStringLiteral("button");
    return node;
}

// Adds "change" and then "adjust", whose children come from "subTexts". A list of two texts gives
// two children, each with its text as action key; a single string converts to a list of one.
// Without the key "adjust" is still added, with no children.
void KFenroIntention::fillCustomButtons(KDecisionPanel &panel, const QVariantMap &params)
{
    panel.customButtons.append(changeImagesButton());
    KCustomButtonNode adjust;
    adjust.keepPanel = false;
    adjust.text = tr("adjust");
    adjust.side = QStringLiteral("left");
    adjust.styleType = QStringLiteral("button");
    const QVariant subTexts = params.value(QStringLiteral("subTexts"));
    if (subTexts.canConvert<QStringList>()) {
        for (const QString &text : subTexts.toStringList()) {
            KCustomButtonNode child;
            child.text = text;
            child.actionKey = text;
            child.side = QStringLiteral("left");
            child.styleType = QStringLiteral("button");
            adjust.childNodes.append(child);
        }
    }
    panel.customButtons.append(adjust);
}

// Replaces whatever the reply held and fills it with the subclass's proposal, the apply and
// deprecate buttons and the custom buttons. The status is finished although a decision is pending,
// because the service has no more progress to show for this bubble.
void KFenroIntention::fillProposalBubble(const QVariantMap &params, KNavimoReplyMsg &reply)
{
    reply = KNavimoReplyMsg(knavimo::KNavimoIpcResult(0, QVariantMap()), false);
    const KFenroProposal proposal = readProposal(params);
    KBubbleContent content;
    content.kind = BubbleTemplateGraphic;
    content.graphic.title = proposal.title;
    content.graphic.content = proposal.content;
    content.graphic.images = proposal.images;
    content.graphic.defaultSelectedId = proposal.defaultSelectedId;
    content.graphic.column = proposal.column;
    content.graphic.mode = proposal.mode;
    reply.setBubbleContent(content);
    KDecisionPanel panel;
    panel.positiveAction.text = tr("apply");
    panel.negativeAction.text = tr("deprecate");
    fillCustomButtons(panel, params);
    reply.setNeedDecision(true);
    // Other bubbles are turned off while the decision is open; sendFinishedReply() and
    // sendErrorTextReply() turn them on again, so a new way out of a proposal has to do the same.
    setBubblesInteractive(false);
    reply.setDecisionPanel(panel);
    reply.setEnableFeedback(false);
    reply.setEnableInput(false);
    reply.setEnableInteractive(true);
    reply.setReplyStatus(ReplyStatusFinished);
    reply.setBubbleId(m_bubbleId);
}

// Closes the proposal without adding text: the decision request and the interaction are removed
// from the bubble with the current id.
void KFenroIntention::sendFinishedReply()
{
    KNavimoReplyMsg reply(knavimo::KNavimoIpcResult(0, QVariantMap()), false);
    reply.setEnableInteractive(false);
    reply.setReplyStatus(ReplyStatusFinished);
    reply.setBubbleId(m_bubbleId);
    reply.setNeedDecision(false);
    setBubblesInteractive(true);
    postToHostCallback(reply.toVariantMap());
}

void KFenroIntention::sendErrorTextReply(const QVariantMap &params)
{
    KNavimoReplyMsg reply(knavimo::KNavimoIpcResult(0, QVariantMap()), false);
    reply.setReplyStatus(ReplyStatusFinished);
    reply.setBubbleId(m_bubbleId);
    const QVariant text = params.value(QStringLiteral("errorText"));
    reply.setBubbleTemplate(BubbleTemplateText);
    // A missing text or one that cannot be converted gives an empty bubble text, and the reply is
    // still sent so that input is enabled again.
    reply.setTextBubble(text.canConvert<QString>() ? text.toString() : QString());
    reply.setNeedDecision(false);
    setBubblesInteractive(true);
    reply.setEnableInput(true);
    postToHostCallback(reply.toVariantMap());
}

void KFenroIntention::sendInterruptedReply()
{
    m_retry = true;
    const QString first = tr("Operation interrupted,");
    const QString link = tr("Please try again");
    // A fresh key for each bubble separates its retry link from those of earlier interruptions;
    // the same key goes into the link area below.
    m_retryActionKey = QStringLiteral("retry_net_%1").arg(newUuidKey().toUpper());
    KLinkTextBubble bubble;
    bubble.content = first + link;
    KLinkArea area;
    area.key = m_retryActionKey;
    // The link covers the second part of the joined text. With the English texts "Operation
    // interrupted," has 22 characters, so the link starts at 22 and is 16 long. Both values come
    // from the translated strings, so other languages need no change here.
    area.idx = first.length();
    area.length = link.length();
    bubble.linkAreas.append(area);
    KNavimoReplyMsg reply(knavimo::KNavimoIpcResult(9, QVariantMap()), false);
    reply.setBubbleTemplate(BubbleTemplateLinkText);
    reply.setLinkTextBubble(bubble);
    reply.setReplyStatus(ReplyStatusFinished);
    reply.setEnableInput(true);
    reply.setBubbleId(m_bubbleId);
    // The lock is released before posting, so the host finds the intention free when it receives
    // the retry link.
    unlock();
    postToHostCallback(reply.toVariantMap());
}

// Returns true when the request was stopped, the reverse of beginRequest(), which returns true
// when the caller may go on.
bool KFenroIntention::checkHasSlides(KNavimoReplyMsg &reply, const QString &text)
{
    // A count that cannot be read (-1) is not taken for an empty deck.
    if (slideCount(m_document) != 0)
        return false;
    sendReplyBubble(reply, text, BubbleStateFailure, false);
    reportIntercept();
    return true;
}

// Common start of the subclasses' requests: it sets phase 1, keeps the request and tells the
// collector the model request's code, which execBeautifyAction() later passes on as "funcCode". On
// false the refusal has already been sent.
bool KFenroIntention::beginRequest(const knavimo::KNavimoIpcResult &request, const char *className,
                                   const QString &collectorCode, const QString &noSlideText)
{
    m_requestPhase = 1;
    logVariantMap(QStringLiteral("%1::exec").arg(QLatin1String(className)), request.resultMap);
    m_request = request;
    KNavimoReplyMsg reply(request, false);
    if (m_infoCollect)
        m_infoCollect->functionCode = collectorCode;
    return !checkHasSlides(reply, noSlideText);
}

// The queued call runs after control is back in the receiver's event loop. The pair is cleared at
// once, so a further bubble does not repeat the call.
void KFenroIntention::fireCreateBubbleCallback()
{
    if (m_createBubbleObject && !m_createBubbleMethod.isEmpty())
        QMetaObject::invokeMethod(m_createBubbleObject.data(), m_createBubbleMethod.toLatin1().constData(),
                                  Qt::QueuedConnection);
    m_createBubbleObject.clear();
    m_createBubbleMethod.clear();
}

// ---- events of the panel

void KFenroIntention::requestDestroy(const QVariantMap &stopEvent)
{
    // A filled event is a stop by the user: the service is told first, then the bubble gets its
    // final text. An empty map, as sent by applyBeautifyAction(), only ends the intention.
    if (!stopEvent.isEmpty()) {
        stopBeautifyAction(m_callbackReceiver.data(), m_callbackMethod, stopEvent);
        KNavimoReplyMsg reply(knavimo::KNavimoIpcResult(0, stopEvent), false);
        reply.setEnableFeedback(false);
        sendReplyBubble(reply, tr("stoped"), BubbleStateFinal, true);
    }
    IIntention::requestDestroy(stopEvent);
}

void KFenroIntention::onBubbleCreated(const QVariantMap &event)
{
    // The base class handles the new bubble first, so its state is up to date before the waiting
    // callback is scheduled.
    IIntention::onBubbleCreated(event);
    fireCreateBubbleCallback();
}

void KFenroIntention::onDecisionEvent(const QVariantMap &event)
{
    applyBeautifyAction(event);
}

// Carries out the user's decision and ends the intention. "positive" keeps the edits and adds a
// completion bubble, "negative" undoes the whole transaction and adds a discard bubble. Another
// code changes nothing in the document but still leads to requestDestroy().
void KFenroIntention::applyBeautifyAction(const QVariantMap &event)
{
    QPointer<KFenroIntention> self(this);
    const QString decision = event.value(QStringLiteral("decision_code")).toString();
    if (decision == QLatin1String("positive")) {
        // The service hears of the decision before its action is applied, and the proposal is
        // closed only after that.
        notifyBeautifyDecision(decision);
        if (IKBeautifyService *service = beautifyService()) {
            logInfo(QStringLiteral("KFenroIntention::applyBeautifyAction"), QString());
            service->applyAction(beautifyIntentionCode());
        }
        callback(event, CallStateBubbleDone);
        if (!self)
            return;
        KNavimoReplyMsg reply(knavimo::KNavimoIpcResult(0, event), false);
        sendReplyBubble(reply, completionText(), BubbleStateFinalNewBubble2, false);
    } else if (decision == QLatin1String("negative")) {
        notifyBeautifyDecision(decision);
        // Undoing comes before the bubble is closed, because posting to the host may end this
        // object and with it the access to the transaction.
        if (m_transaction)
            m_transaction->undoAll();
        callback(event, CallStateBubbleDone);
        if (!self)
            return;
        KNavimoReplyMsg reply(knavimo::KNavimoIpcResult(0, event), false);
        sendReplyBubble(reply, tr("discarded"), BubbleStateFinalNewBubble, false);
        refreshHostInterface();
    }
    if (self)
        IIntention::requestDestroy(QVariantMap());
}

void KFenroIntention::onActionEvent(const QVariantMap &event)
{
    // The use is reported before the action runs, since triggerBeautifyAction() may end with this
    // object destroyed.
    IIntention::onActionEvent(event);
    if (m_infoCollect)
        m_infoCollect->reportResultUse(event.value(QStringLiteral("action_key")).toString(), QString());
    triggerBeautifyAction(m_callbackReceiver.data(), m_callbackMethod, event);
}

// The callback's receiver and method are handed on to match the signature, but
// switchBeautifyAction() reports to this object instead.
void KFenroIntention::onSwitchAction(const QVariantMap &event, const KNavimoCallback &callback)
{
    switchBeautifyAction(callback.receiver.data(), callback.method, event);
}

bool KFenroIntention::isAvailable()
{
    // With a mask of 6 an intention whose code is 4 is offered and one whose code is 1 is not.
    // Without an active presentation there is no mask to ask, so the answer is false.
    IKPresentationService *presentation = activePresentationObject();
    if (!presentation)
        return false;
    // The intention's own bit of the document's mask. (Comparing the AND
    // with 1 would never admit the slide beautification, whose bit is 1.)
    return (presentation->beautifyMask() & int(beautifyIntentionCode())) != 0;
}
