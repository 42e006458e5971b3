#pragma once
// The base of every assistant feature. An intention is made by the intention
// registry for one assistant (KYexNavimo), takes the panel messages, clicks,
// function calls and bubble events of its function code, sends its requests
// through the assistant's session proxy, answers the panel with reply
// bubbles through a copy of the host callback pair, and asks its assistant
// for its end with sigRequestDestroy; the assistant deletes it.
#include "core/records/knavimodecisionpanel.h"
#include "core/records/knavimoreplymsg.h"
#include "core/records/knavimorequestmsg.h"
#include "knavimosdk/knavimoipc.h"
#include "mralite/knavimomanager.h"

#include <QMap>
#include <QMetaMethod>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>

class KYexNavimo;
class KNavimoClientSessionProxy;
class KTransactionController;
struct KNavimoChannelHandle;
struct IKDocument;
namespace navimo_info_collect {
class INavimoInfoCollect;
}

// Bubble states of IIntention::sendReplyBubble.
enum KIntentionBubbleState {
    BubbleStateWorking = 0,
    BubbleStateDecision = 1,
    BubbleStateFinalNewBubble = 2,
    BubbleStateFinalNewBubble2 = 3,
    BubbleStateRetrying = 4,
    BubbleStateFinal = 5,
    BubbleStateFailure = 6,
};

class IIntention : public QObject
{
    Q_OBJECT
public:
    IIntention(const QString &intentionCode, KYexNavimo *navimo, QObject *parent = nullptr);
    ~IIntention() override;

    // ---- virtual operations (the base behaviour; features override)
    virtual bool handleMethodMessage(const QVariantMap &message);
    virtual bool handleEntryPanelClick(const QString &clickName, const QVariantMap &params);
    virtual QVariant callFunction(const QString &name, const QVariantMap &args);
    virtual void handleRequest(const knavimo::KNavimoIpcResult &request);
    // Emits sigRequestDestroy with the intention id.
    virtual void requestDestroy(const QVariantMap &stopEvent);
    virtual void dispatchEvent(const QString &eventName, const QVariantMap &event, const KNavimoCallback &callback);
    virtual void onBubbleCreated(const QVariantMap &event);
    virtual void onUndoStepAdded();
    virtual void onUndoStepsRemoved(int count);
    virtual void onUndoStepRemoved(int kind);
    virtual void onUndoStepRestored();
    virtual void onUndoNotice();
    virtual void onDecisionEvent(const QVariantMap &event);
    virtual void onActionEvent(const QVariantMap &event);
    virtual void onProcessDecisionEvent(const QVariantMap &event);
    virtual void onSwitchAction(const QVariantMap &event, const KNavimoCallback &callback);
    virtual void onLinkTextEvent(const QVariantMap &event);
    virtual void setFailRetry(const QVariantMap &event);
    virtual void onFeedbackEvent(const QVariantMap &event);
    virtual bool isAvailable();
    virtual QString completionText();
    virtual void sendQuestion(const QVariantMap &message, QObject *receiver, const char *slot);
    virtual const char *defaultFunctionCode();

    // ---- identity and bubbles
    const QString &intentionCode() const { return m_intentionCode; }
    const QString &intentionId() const { return m_intentionId; }
    const QString &bubbleId() const { return m_bubbleId; }
    bool hasBubble(const QString &bubbleId) const;
    void setIntentionBubbleId(const QString &bubbleId);
    void setIntentionChatSessionId(const QString &chatSessionId);
    QString chatSessionId() const { return m_chatSessionId; }
    QString questionText() const { return m_questionText; }
    QString requestState() const { return m_requestState; }
    QString requestId() const { return m_requestId; }
    QString traceId() const { return m_traceId; }
    QString billingKey() const { return m_billingKey; }
    KYexNavimo *navimo() const;
    IKDocument *document() const { return m_document; }
    std::shared_ptr<KTransactionController> transactionScope() const { return m_transaction; }
    navimo_info_collect::INavimoInfoCollect *infoCollect() const { return m_infoCollect.get(); }

    // Invokes the callback method on the callback receiver, directly, with
    // one "const QVariantMap&" argument; nothing when the receiver is gone.
    void postToHostCallback(const QVariantMap &map);

    // ---- document
    void lock(int mode);
    void switchToNormalView();
    void takeUpperScreenInfo(KNavimoReplyMsg &reply);
    void discardIfEnded();

    // ---- usage reports
    void reportRequestResult(const knavimo::KNavimoIpcResult &result);
    // The same, for a result already read into reply (not read again).
    void reportRequestResult(const KNavimoReplyMsg &reply, const knavimo::KNavimoIpcResult &result);
    void reportFinishRequest();
    // The finish event of the panel's stop; an intention whose event carries
    // fields of its own sends it with them.
    virtual void reportStopFinish();
    void reportIntercept();

    // ---- requests and replies
    // Sends the request through the session proxy; the receiver's slot is
    // called by name with (QString task id, knavimo::KNavimoIpcResult). The
    // task id is empty when nothing was sent; the document is locked (a
    // non-zero mode) only when something was sent.
    QString sendCompletionMsg(KNavimoRequestMsg &request, QObject *receiver, const char *slot, int lockMode,
                              bool stream);
    // False for intermediate parts and failures (a failure is shown in an
    // error bubble); true with the answer text for a finished reply.
    bool getResponseData(const QString &taskId, const knavimo::KNavimoIpcResult &result, QString &content);
    QString errorTextForCode(int code, KNavimoReplyMsg &reply);
    QVariantMap completeIpcResultMap(const knavimo::KNavimoIpcResult &result);

    // ---- reply bubbles
    void sendReplyBubble(KNavimoReplyMsg &reply, const QString &text, int state, bool queued);
    void sendTextReply(KNavimoReplyMsg &reply, const QString &text, int replyStatus, bool enableInput);
    void sendErrorBubble(KNavimoReplyMsg &reply, const QString &message);
    void sendRetryingBubble(const QVariantMap &resultMap, bool needStop);
    void sendProgressBubble(const knavimo::KNavimoIpcResult &result, const QString &text);
    void sendRecommendingBubble(const QVariantMap &data, const QString &what);

    // The panel of a result waiting for the user's decision (apply, discard, retry).
    static KDecisionPanel decisionPanel();

Q_SIGNALS:
    void sigRequestDestroy(QString intentionId);
    void sigEventDispatch(QString name, QVariant data);
    void sigIntentionRecognized(QVariantMap result);
    void sigSendMsg(QVariantMap message);

public Q_SLOTS:
    void unlock();

protected:
    void postReply(KNavimoReplyMsg &reply, Qt::ConnectionType type);
    void setBubblesInteractive(bool interactive);
    // The assistant's example answer for a question it cannot parse (the
    // intention's own function code first).
    void buildExampleAnswer(KNavimoReplyMsg &reply);

    QPointer<KNavimoClientSessionProxy> m_session;
    QPointer<KYexNavimo> m_navimo;
    KNavimoChannelHandle *m_channelHandle = nullptr;
    QPointer<QObject> m_callbackReceiver;
    QString m_callbackMethod;
    int m_recognitionState = 0;
    QString m_intentionCode;
    QString m_bubbleId;
    QString m_intentionId;
    QString m_billingKey;
    QString m_questionText;
    QString m_chatSessionId;
    QString m_traceId;
    QString m_requestId;
    QString m_requestState;
    int m_requestPhase = 0; // 1 while a request is out, 2 once its answer is handled
    bool m_retry = false;
    QString m_retryActionKey;
    QMap<QString, KNavimoReplyMsg> m_pendingBubbles;
    QMap<QString, KNavimoReplyMsg> m_createdBubbles;
    bool m_transactionOpen = false;
    IKDocument *m_document = nullptr;
    bool m_upperScreenPending = false;
    KUpperScreenInfo m_upperScreenInfo;
    std::unique_ptr<navimo_info_collect::INavimoInfoCollect> m_infoCollect;
    std::shared_ptr<KTransactionController> m_transaction;

private:
    // Hands map to the callback's method (by its name, taking a QVariantMap).
    void callBack(const QVariantMap &map, Qt::ConnectionType type);

    // The callback's method as last looked up: the receiver's class and the
    // name it was looked up for, so that it is looked up once, not by name
    // on every reply.
    QMetaMethod m_callbackSlot;
    const QMetaObject *m_callbackSlotClass = nullptr;
    QString m_callbackSlotName;
};
