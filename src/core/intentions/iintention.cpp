/*
 * Carries the common life of a request: it sends the question through the session, turns the
 * answer into a reply bubble and posts that to the host's callback method. A request may lock the
 * document, and the final, failure and error bubbles unlock it again and give the input back. Undo
 * notifications go to the transaction controller, so that a negative decision can take the edits
 * back. Concrete intentions override the virtual steps, whose versions here mostly do nothing or
 * give a neutral answer.
 */
#include "core/intentions/iintention.h"

#include "core/records/knavimobubblecontent.h"
#include "core/sdk/knavimoclientsessionproxy.h"
#include "hoxel/kxmainwindow.h"
#include "hoxel/kxpanelist.h"
#include "mralite/jsonhelper.h"
#include "mralite/kxapplication.h"
#include "support/edits/ktransactioncontroller.h"
#include "transport/shared/kyexidentifiers.h"
#include "support/slides/kyexslidehelpers.h"
#include "transport/shared/kyexbaselog.h"
#include "core/intentions/inavimoinfocollect.h"
#include "transport/shared/kserviceerrorcode.h"
#include "yexcore/kyexcoreapi.h"

#include "mra/kcomptr.h"

#include <QJsonDocument>
#include <QMetaObject>

// The order matters: unlock() still passes m_document to the application, and the transaction
// controller was made from it, so both come before Release(). That call balances the AddRef() of
// the constructor.
IIntention::~IIntention()
{
    releaseChannelHandle(&m_channelHandle);
    unlock();
    m_transaction.reset();
    m_infoCollect.reset();
    m_upperScreenInfo = KUpperScreenInfo();
    if (m_document) {
        m_document->Release();
        m_document = nullptr;
    }
}

// ---- base behaviour of the virtual operations

bool IIntention::handleMethodMessage(const QVariantMap &)
{
    return false;
}

bool IIntention::handleEntryPanelClick(const QString &, const QVariantMap &)
{
    return false;
}

QVariant IIntention::callFunction(const QString &, const QVariantMap &)
{
    return QVariant();
}

void IIntention::handleRequest(const knavimo::KNavimoIpcResult &) {}

void IIntention::requestDestroy(const QVariantMap &)
{
    // Only asks for the end by naming its id; the intention does not delete itself.
    emit sigRequestDestroy(m_intentionId);
}

void IIntention::dispatchEvent(const QString &eventName, const QVariantMap &event, const KNavimoCallback &callback)
{
    // The name is first turned into a number. Types 6 and 7 and any other number without a case
    // are ignored, and only the switch action is given the callback pair.
    switch (bubbleEventTypeFromName(eventName)) {
    case 0: onDecisionEvent(event); break;
    case 1: onActionEvent(event); break;
    case 2: onProcessDecisionEvent(event); break;
    case 3: onSwitchAction(event, callback); break;
    case 4: onLinkTextEvent(event); break;
    case 5: onFeedbackEvent(event); break;
    case 8: setFailRetry(event); break;
    default: break;
    }
}

void IIntention::onBubbleCreated(const QVariantMap &event)
{
    const QString key = event.value(QStringLiteral("create_bubble_key")).toString();
    const QString bubbleId = event.value(QStringLiteral("bubble_id")).toString();
    // A bubble asked for under a key now has its real id, so its entry moves from the pending map
    // to the created one. For key "k" and id "b7", the entry of "k" is afterwards found under
    // "b7".
    if (m_pendingBubbles.contains(key)) {
        m_createdBubbles.insert(bubbleId, m_pendingBubbles.value(key));
        m_pendingBubbles.remove(key);
    }
    // Done for an unknown key as well: later replies go to the newest bubble, while hasBubble()
    // still accepts the earlier ones recorded as created. An empty id leaves the current one in
    // place.
    if (!bubbleId.isEmpty())
        m_bubbleId = bubbleId;
}

void IIntention::onUndoStepAdded()
{
    if (m_transaction)
        m_transaction->onStepAdded();
}

void IIntention::onUndoStepsRemoved(int count)
{
    if (m_transaction)
        m_transaction->onStepsRemoved(count);
}

void IIntention::onUndoStepRemoved(int kind)
{
    if (m_transaction)
        m_transaction->onStepRemoved(kind);
}

void IIntention::onUndoStepRestored()
{
    // A restored step counts like a newly added one, which keeps the controller's record in line
    // with the undo stack after a redo.
    if (m_transaction)
        m_transaction->onStepAdded();
}

void IIntention::onUndoNotice() {}

void IIntention::onDecisionEvent(const QVariantMap &event)
{
    const QString decision = event.value(QStringLiteral("decision_code")).toString();
    // Reported before the decision is acted on, and for every decision code, including those that
    // match neither branch below.
    if (m_infoCollect)
        m_infoCollect->reportResultUse(decision,
                                       event.value(QStringLiteral("infocollect_contend_detail")).toString());
    if (decision == QLatin1String("positive")) {
        KNavimoReplyMsg reply(knavimo::KNavimoIpcResult(0, event), false);
        sendReplyBubble(reply, completionText(), BubbleStateFinalNewBubble2, false);
    } else if (decision == QLatin1String("negative")) {
        // The edits are undone before the reply, because the final bubble unlocks the document.
        if (m_transaction)
            m_transaction->undoAll();
        KNavimoReplyMsg reply(knavimo::KNavimoIpcResult(0, event), false);
        sendReplyBubble(reply, tr("discarded"), BubbleStateFinalNewBubble, false);
        if (KxApplication *app = KxApplication::instance())
            app->refreshUI();
    }
    // Keep this last: a receiver may end the intention in response. It is sent for any decision
    // code, also an unknown one that posted no bubble.
    emit sigRequestDestroy(m_intentionId);
}

void IIntention::onActionEvent(const QVariantMap &event)
{
    // Only notes that the next request is a repetition. Unlike a decision, an action does not ask
    // for the end of the intention.
    if (bubbleEventActionKey(event) == QLatin1String("retry"))
        m_requestState = QStringLiteral("retry");
}

void IIntention::onProcessDecisionEvent(const QVariantMap &) {}
void IIntention::onSwitchAction(const QVariantMap &, const KNavimoCallback &) {}
void IIntention::onLinkTextEvent(const QVariantMap &) {}

void IIntention::setFailRetry(const QVariantMap &)
{
    m_requestState = QStringLiteral("fail_retry");
}

void IIntention::onFeedbackEvent(const QVariantMap &) {}

bool IIntention::isAvailable()
{
    return true;
}

QString IIntention::completionText()
{
    return QString();
}

const char *IIntention::defaultFunctionCode()
{
    return nullptr;
}

// ---- identity and bubbles

bool IIntention::hasBubble(const QString &bubbleId) const
{
    return bubbleId == m_bubbleId || m_createdBubbles.contains(bubbleId);
}

void IIntention::setIntentionBubbleId(const QString &bubbleId)
{
    m_bubbleId = bubbleId;
}

void IIntention::setIntentionChatSessionId(const QString &chatSessionId)
{
    m_chatSessionId = chatSessionId;
    // An empty id clears the intention's own field but leaves the last known id in the usage
    // record.
    if (!chatSessionId.isEmpty() && m_infoCollect)
        m_infoCollect->sessionId = chatSessionId;
}

void IIntention::callBack(const QVariantMap &map, Qt::ConnectionType type)
{
    // The receiver may be gone by the time an answer arrives; the map is then dropped without a
    // sign to the caller.
    QObject *receiver = m_callbackReceiver.data();
    if (!receiver || m_callbackMethod.isEmpty())
        return;
    const QMetaObject *meta = receiver->metaObject();
    // The method lookup is kept for as long as the receiver's class and the method name stay the
    // same, so a stream of replies does not search the meta object each time. A method name
    // "onReply" is looked up as "onReply(QVariantMap)".
    if (meta != m_callbackSlotClass || m_callbackMethod != m_callbackSlotName) {
        m_callbackSlotClass = meta;
        m_callbackSlotName = m_callbackMethod;
        const QByteArray signature = QMetaObject::normalizedSignature(
            (m_callbackMethod.toLatin1() + QByteArrayLiteral("(QVariantMap)")).constData());
        const int index = meta->indexOfMethod(signature.constData());
        // A failed lookup is kept too, as an invalid method, and leads to the call by name below.
        m_callbackSlot = index >= 0 ? meta->method(index) : QMetaMethod();
    }
    if (m_callbackSlot.isValid()) {
        // With a direct connection the host's slot has finished when this returns; with a queued
        // one Qt copies the map and the slot runs later from the receiver's event loop.
        m_callbackSlot.invoke(receiver, type, Q_ARG(QVariantMap, map));
        return;
    }
    // No such method: the call by name says so.
    QMetaObject::invokeMethod(receiver, m_callbackMethod.toLatin1().constData(), type, Q_ARG(QVariantMap, map));
}

void IIntention::postToHostCallback(const QVariantMap &map)
{
    callBack(map, Qt::DirectConnection);
}

void IIntention::postReply(KNavimoReplyMsg &reply, Qt::ConnectionType type)
{
    // Tested before the map is built, so a reply that nobody can receive costs nothing.
    if (!m_callbackReceiver || m_callbackMethod.isEmpty())
        return;
    callBack(reply.toVariantMap(), type);
}

// ---- document

void IIntention::lock(int mode)
{
    KxApplication *app = KxApplication::instance();
    // End the in-place editing of the document pane's view first.
    KxPaneList *panes = app ? KxPaneList::of(app->currentMainWindow()) : nullptr;
    // Without a pane host, a pane of kind 1 or an accepted view, this part is skipped and the
    // document is still locked below.
    if (panes && panes->queryHost()) {
        const KxPane *pane = panes->firstPaneOfKind(1);
        KxView *view = pane ? pane->view.data() : nullptr;
        if (view && kxviews::isAcceptedView(view)) {
            kxviews::sendViewEvent(view, 812, 0, 2048);
            kxviews::sendViewEvent(view, 813, 0, 0);
            kxviews::clearEditing(view);
        }
    }
    if (app)
        app->lockDocument(m_document, mode, false);
}

void IIntention::unlock()
{
    // Also called by final and error bubbles and by the destructor, so it can run when this
    // intention has taken no lock, for example after a request with lock mode 0.
    if (KxApplication *app = KxApplication::instance())
        app->lockDocument(m_document, 0, true);
}

void IIntention::switchToNormalView()
{
    if (!m_document)
        return;
    const KComPtr<IKPresentation> presentation = KComPtr<IKDocument>(m_document).query<IKPresentation>();
    KComPtr<IKDocumentWindow> window;
    if (!presentation || FAILED(presentationWindow(presentation.get(), window.put())) || !window)
        return;
    int kind = 0;
    // Nothing is switched when the view type cannot be read or the window already shows the normal
    // view.
    if (FAILED(window->getViewType(&kind)) || kind == kViewNormal)
        return;
    const KComPtr<IKViewState> viewState = window.query<IKViewState>();
    if (!viewState)
        return;
    finishNormalViewSwitch(presentation.get(), window.get(), kind, viewState.get());
}

void IIntention::takeUpperScreenInfo(KNavimoReplyMsg &reply)
{
    // The information is handed over once: the first decision bubble after it was set takes it,
    // and the flag and the stored copy are cleared so that later bubbles do not repeat it.
    if (!m_upperScreenPending)
        return;
    reply.setEnableUpperscreenShow(true);
    reply.setUpperscreenInfo(m_upperScreenInfo);
    m_upperScreenPending = false;
    m_upperScreenInfo = KUpperScreenInfo();
}

void IIntention::discardIfEnded()
{
    if (!m_transactionOpen)
        return;
    if (m_transaction)
        m_transaction->undoAllIfEnded();
    // Cleared even without a controller, so a second call returns at once until a transaction is
    // opened again.
    m_transactionOpen = false;
}

// ---- usage reports

void IIntention::reportRequestResult(const knavimo::KNavimoIpcResult &result)
{
    if (m_infoCollect)
        m_infoCollect->reportRequestResult(result);
}

void IIntention::reportRequestResult(const KNavimoReplyMsg &reply, const knavimo::KNavimoIpcResult &result)
{
    if (m_infoCollect)
        m_infoCollect->reportRequestResult(reply, result);
}

void IIntention::reportFinishRequest()
{
    if (m_infoCollect)
        m_infoCollect->reportFinishRequest();
}

void IIntention::reportStopFinish()
{
    reportFinishRequest();
}

void IIntention::reportIntercept()
{
    if (m_infoCollect)
        m_infoCollect->reportIntercept();
}

// ---- requests and replies

QString IIntention::sendCompletionMsg(KNavimoRequestMsg &request, QObject *receiver, const char *slot, int lockMode,
                                      bool stream)
{
    // This id is the intention's own. The return value and the id in the usage record are the task
    // id that the session gives.
    m_requestId = newUuidString();
    request.setStream(stream);
    request.setBubbleId(m_bubbleId);
    request.setIntention(false);
    if (!m_billingKey.isEmpty())
        request.setBillingData({{QStringLiteral("intention_code"), m_billingKey}});
    const QJsonObject json = request.toJson();
    if (isVariantMapLogOn())
        logVariantMap(QStringLiteral("IIntention::sendCompletionMsg"), json.toVariantMap());

    // Stays empty without a session. Callers can tell from an empty return value that no request
    // is running.
    QString taskId;
    if (m_session) {
        // Built on the first request and then shared by all intentions, as its content does not
        // vary.
        static const QJsonObject overHttp = [] {
            KNavimoApiDescriptor descriptor;
            descriptor.useHttp = 1;
            return descriptor.toJson();
        }();
        taskId = m_session->sendCompletionMsg(json, receiver, QLatin1String(slot), QString(), overHttp);
    }
    // The document is locked only for a request that is on its way: a lock
    // without a request would never be answered by a final bubble.
    if (lockMode != 0 && !taskId.isEmpty())
        lock(lockMode);
    // The task id is recorded for every request, but picture generation under this billing key is
    // left out of the creation report.
    if (m_infoCollect) {
        m_infoCollect->requestId = taskId;
        if (m_billingKey != QLatin1String("zep_yex_generate_picture"))
            m_infoCollect->reportCreateRequest(request);
    }
    return taskId;
}

void IIntention::sendQuestion(const QVariantMap &message, QObject *receiver, const char *slot)
{
    KNavimoRequestMsg request(message);
    request.setFunctionParameters(
        {{QStringLiteral("question"), message.value(QStringLiteral("msg_content")).toString()}});
    // Sent unstreamed and with lock mode 1, so the document is locked once the session has
    // returned a task id.
    sendCompletionMsg(request, receiver, slot, 1, false);
}

bool IIntention::getResponseData(const QString &taskId, const knavimo::KNavimoIpcResult &result, QString &content)
{
    // True comes back only with a finished answer, and only then is content written. False can
    // mean an answer still under way, with no bubble posted, or a failure whose error bubble has
    // already been posted; callers should not post another.
    if (taskId.isEmpty())
        return false;
    KNavimoReplyMsg reply(result, false);
    const int status = reply.replyStatus();
    // Either sign is enough: a reply flagged with msg_failed is a failure even if its status says
    // finished.
    const bool failed = status == ReplyStatusError || result.resultMap.value(QStringLiteral("msg_failed")).toBool();
    if (!failed) {
        if (status != ReplyStatusFinished)
            return false;
        // A missing level in message/content yields an empty text, and the method still returns
        // true.
        content = reply.msgBody()
                      .value(QStringLiteral("message"))
                      .toMap()
                      .value(QStringLiteral("content"))
                      .toString();
        return true;
    }
    const int code = reply.errorCode();
    const QString text = errorTextForCode(code, reply);
    sendErrorBubble(reply, text);
    // The whole reply is written only while the base write log is on; otherwise the log gets just
    // the error code.
    if (isBaseWriteLogOn())
        logInfo(QStringLiteral("IIntention::getResponseData"),
                QStringLiteral("reply status error msg: ") +
                    QString::fromUtf8(QJsonDocument::fromVariant(result.resultMap).toJson(QJsonDocument::Compact)));
    else
        logInfo(QStringLiteral("IIntention::getResponseData"),
                QStringLiteral("reply status error, error_code: %1").arg(code));
    return false;
}

// Code 40302 gives the permission text followed by " (40302)". A code without a case gives an
// empty text, which sendErrorBubble() turns into the network message with a retry button.
QString IIntention::errorTextForCode(int code, KNavimoReplyMsg &reply)
{
    QString text;
    switch (code) {
    case 40302:
    case 50008:
    case 50019:
        text = tr("ai permission denied, The feature is temporarily unavailable. please try again later.");
        break;
    case servicecode::Unparsable:
        text = tr("unable to analyze the issue. Please try again with a different one");
        // This case changes the reply as well as choosing a text. If the reply has the link-text
        // template afterwards, sendErrorBubble() keeps its content and finished status; otherwise
        // it becomes a plain error text.
        reply.setReplyStatus(ReplyStatusFinished);
        buildExampleAnswer(reply);
        reply.setEnableFeedback(false);
        setBubblesInteractive(true);
        break;
    default:
        return QString();
    }
    return text + QStringLiteral(" (") + QString::number(code) + QStringLiteral(")");
}

QVariantMap IIntention::completeIpcResultMap(const knavimo::KNavimoIpcResult &result)
{
    QVariantMap map = result.resultMap;
    const QVariant existing = map.value(QStringLiteral("chat_sess_id"));
    // A map that already has a chat session id is returned untouched, including its msg_content.
    // Only a missing or null id brings in the question and the id read from the reply.
    if (existing.isValid() && !existing.isNull())
        return map;
    KNavimoReplyMsg reply(result, false);
    map.insert(QStringLiteral("msg_content"), m_questionText);
    map.insert(QStringLiteral("chat_sess_id"), reply.value(QStringLiteral("chat_sess_id")));
    return map;
}

// ---- reply bubbles

KDecisionPanel IIntention::decisionPanel()
{
    KDecisionPanel panel;
    panel.positiveAction.text = tr("apply");
    panel.negativeAction.text = tr("discard");
    KCustomButtonNode retry;
    retry.keepPanel = false;
    retry.text = tr("retry");
    // onActionEvent() compares with this key; change both together, or the button no longer sets
    // the retry state.
    retry.actionKey = QStringLiteral("retry");
    retry.side = QStringLiteral("left");
    retry.styleType = QStringLiteral("button");
    panel.customButtons.append(retry);
    return panel;
}

void IIntention::sendReplyBubble(KNavimoReplyMsg &reply, const QString &text, int state, bool queued)
{
    // These apply to every state. A state without a case below gets only them and the text; input,
    // status and lock stay as they were.
    reply.setBubbleTemplate(BubbleTemplateText);
    reply.setBubbleId(m_bubbleId);
    reply.setFunctionCode(m_intentionCode);
    switch (state) {
    case BubbleStateWorking:
    case BubbleStateRetrying:
        // The document is not unlocked here: work goes on, and a later final or failure bubble
        // does that.
        reply.setEnableInput(false);
        reply.setReplyStatus(ReplyStatusProcess);
        break;
    case BubbleStateDecision:
        // The other bubbles stop reacting while this one stays interactive, so that the user can
        // only decide here. The input stays off and no lock is released until the decision brings
        // a final bubble.
        takeUpperScreenInfo(reply);
        reply.setDecisionPanel(decisionPanel());
        reply.setNeedDecision(true);
        setBubblesInteractive(false);
        reply.setReplyStatus(ReplyStatusFinished);
        reply.setEnableInput(false);
        reply.setEnableInteractive(true);
        break;
    case BubbleStateFinalNewBubble:
    case BubbleStateFinalNewBubble2:
        // Differs from the plain final state only in asking the host for a further bubble; the
        // rest is shared by falling through.
        reply.setNeedCreateBubble(true, newBubbleKey());
        Q_FALLTHROUGH();
    case BubbleStateFinal:
        reply.setNeedDecision(false);
        setBubblesInteractive(true);
        reply.setEnableInput(true);
        // Comes before the reply is posted, so a host slot called directly already finds the
        // document unlocked.
        unlock();
        reply.setReplyStatus(ReplyStatusFinished);
        break;
    case BubbleStateFailure:
        reply.setEnableInput(true);
        unlock();
        reply.setReplyStatus(ReplyStatusError);
        break;
    default:
        break;
    }
    reply.setTextBubble(text);
    // postReply() builds the map at once even when delivery is queued, so the caller's reply may
    // go out of scope right after this.
    postReply(reply, queued ? Qt::QueuedConnection : Qt::DirectConnection);
}

void IIntention::sendTextReply(KNavimoReplyMsg &reply, const QString &text, int replyStatus, bool enableInput)
{
    reply.setReplyStatus(replyStatus);
    reply.setBubbleId(m_bubbleId);
    // An empty text leaves whatever text bubble the reply already has.
    if (!text.isEmpty())
        reply.setTextBubble(text);
    reply.setEnableInput(enableInput);
    postReply(reply, Qt::DirectConnection);
}

void IIntention::sendErrorBubble(KNavimoReplyMsg &reply, const QString &message)
{
    // An empty message stands for an error without a text of its own: the user gets the network
    // message and a retry button in place of a plain text.
    if (message.isEmpty()) {
        reply.setRetryBubble(tr("network anomaly, please check the network connection or try again."));
        reply.setNeedRetryButton(true);
        reply.setBubbleTemplate(BubbleTemplateRetry);
        reply.setReplyStatus(ReplyStatusError);
    } else if (reply.bubbleTemplate() != BubbleTemplateLinkText) {
        // Skipped for a reply with the link-text template, whose prepared answer would be replaced
        // by the error text.
        reply.setBubbleTemplate(BubbleTemplateText);
        reply.setTextBubble(message);
        reply.setReplyStatus(ReplyStatusError);
    }
    // Common to all three cases, so no error path leaves the input off or the document locked.
    reply.setEnableInput(true);
    unlock();
    reply.setBubbleId(m_bubbleId);
    postReply(reply, Qt::DirectConnection);
}

void IIntention::sendRetryingBubble(const QVariantMap &resultMap, bool needStop)
{
    KNavimoReplyMsg reply(knavimo::KNavimoIpcResult(0, resultMap), false);
    reply.setNeedStopButton(needStop);
    reply.setEnableFeedback(false);
    // The retrying state turns the input off and marks the reply as in process; it leaves the lock
    // alone.
    sendReplyBubble(reply, tr("retrying"), BubbleStateRetrying, false);
}

void IIntention::sendProgressBubble(const knavimo::KNavimoIpcResult &result, const QString &text)
{
    KNavimoReplyMsg reply(result, false);
    reply.setTextBubble(text);
    reply.setNeedStopButton(true);
    // The bubble is the one named in the result, not m_bubbleId, so progress appears where the
    // running answer belongs. No reply status is set here.
    reply.setBubbleId(result.resultMap.value(QStringLiteral("bubble_id")).toString());
    postToHostCallback(reply.toVariantMap());
}

void IIntention::sendRecommendingBubble(const QVariantMap &data, const QString &what)
{
    KNavimoReplyMsg reply(data, false);
    reply.setBubbleId(m_bubbleId);
    // With "layouts" as the argument the untranslated text reads "recommending suitable layouts
    // for you, please wait...".
    reply.setTextBubble(tr("recommending suitable %1 for you, please wait...").arg(what));
    // The bubbles stay inactive after this message; a final bubble from sendReplyBubble() makes
    // them interactive again.
    setBubblesInteractive(false);
    postToHostCallback(reply.toVariantMap());
}
