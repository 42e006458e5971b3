#pragma once
// The controller of one text-to-text run (box type 3): the selected text of
// a document is rewritten by an instruction. Every request passes the entry
// plug-in's access gate, goes out over the edition's channel (the AI session
// outside the special edition, the chat proxy in it) and streams its answer
// into the result dialog; stop, retry, regenerate, adjust and follow-up
// questions continue the run, which is reported as usage events, written to
// the chat history and rated. The controller keeps the entry points and
// wires its parts: the access gate, the theme requests and each rating run
// as jobs with one result (KText2TextAccessCheckJob, KText2TextThemeJob,
// KText2TextRatingJob); the chat history (KText2TextHistoryWriter), the
// toasts and the error codes (KText2TextToasts, KText2TextErrorCodes) are
// objects of their own.
#include "panels/box/iyexaigcwebboxcontroller.h"
#include "text2text/controller/ktext2textreplyrecord.h"
#include "text2text/controller/ktext2texttoasts.h"
#include "text2text/jobs/ktext2textstartjob.h"

#include "knavimosdk/knavimoipc.h"
#include "mra/kcomptr.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMap>
#include <QPointer>
#include <QTimer>
#include <QVariantMap>

#include <memory>

class KAIRequestCompletionsCompose;
class KNavimoRequestMsg;
class KLiteToastWidget;
class KMainWindow;
class KSubWindow;
class KText2TextContentWidget;
class KText2TextAIGCBox;
class KText2TextGeneratingDlg;
class KxYexFreeDragWidget;
class KText2TextInfoCollect;
class KText2TextHistoryWriter;
class KText2TextThemeJob;
class IKText2TextPageMethods;
class KYexAiSession;
class QNetworkAccessManager;
class QWidget;
struct IKHostView;
struct IKPresentation;
struct IKTextRange;
struct InstructionData;

class KText2TextController : public IYexAigcWebBoxController
{
    Q_OBJECT
public:
    enum ErrorCode : int {};

    explicit KText2TextController(IKDocument *document);
    ~KText2TextController() override;

    void showBox(const QVariantMap &params) override;
    void closeBox() override;
    void detachHost() override;
    void onBoxShown() override;
    void onBoxHidden() override;
    // The controller's own JS method of that name; when it is missing or
    // fails, the page method of that name of the text web box's handle.
    HRESULT callJsApi(const QString &method, const QVariantMap &args, KJSVariant &result) override;
    // The script interface of the text web box, once a text web box is made
    // for the run; none by default.
    void setWebHandle(IKText2TextPageMethods *handle);
    IKText2TextPageMethods *webHandle() const;
    void prepareInfoParams() override;
    void restartSession(const QString &sessionId) override;
    QString aiType() const override;
    QString intentionCode() const override;
    QString openPosition() const override;

    // The intention code of requests and reports.
    QString requestIntentionCode() const;
    QString currentSessionId() const;
    QString documentSessionKey() const;
    QVariantMap &instructionParamsRef() { return m_instructionParams; }
    const QVariantMap &usageParams() const { return m_usageParams; }
    const QMap<int, ReplyRecord> &replyHistory() const { return m_replyHistory; }
    KText2TextGeneratingDlg *generatingDlg() const;
    KText2TextAIGCBox *aigcBox() const;
    KText2TextContentWidget *contentWidget() const;
    KYexAiSession *session() const { return m_session; }
    KText2TextInfoCollect *infoCollect() const { return m_infoCollect.get(); }
    bool isFromSelectEntry() const { return m_fromSelectEntry; }
    bool isClosing() const { return m_closing; }
    bool isUseBanned() const { return m_useBanned; }
    bool isPrivacySigned() const { return m_privacySigned; }
    bool isBoxShown() const { return m_boxShown; }
    bool isGenerationStopped() const { return m_generationStopped; }
    bool isReplyTimerActive() const { return m_replyTimer.isActive(); }
    // How long a request waits for its next reply (two minutes by default).
    void setReplyTimeout(int ms) { m_replyTimer.setInterval(ms); }
    // The request of the last start the gate was asked for (numbered as the
    // start's requests are).
    int pendingKind() const { return int(m_gateStart.request); }
    int currentPage() const { return m_currentPage; }
    QString currentRequestId() const { return m_currentRequestId; }
    QString bubbleId() const { return m_bubbleId; }
    QString resultText() const { return m_resultText; }
    KLiteToastWidget *plainToast() const { return m_toasts.plainToast(); }
    KLiteToastWidget *themedToast() const { return m_toasts.themedToast(); }

    int currentVersionIndex() const;
    QString currentVersionText() const;
    QString currentSelectionText() const;
    // The active view of the controller's document (its host window).
    KComPtr<IKHostView> hostView() const;
    void selectWholeSelectionText();

    // Toasts and error messages.
    void showStyledToast(const QString &text, int type);
    void showServiceErrorToast(int code);
    void showErrorToastWithType(int code, int type);
    uint errorDisplayCode(uint code) const;
    QString errorMessageText(uint displayCode) const;
    static void appendCodeToMessage(QString &message, int code);

    // The page switch: 0 the instruction box, 1 the result dialog.
    void switchPage(int page);
    void backToInputBox();
    void createGeneratingDlg();
    KText2TextAIGCBox *createAigcBox();
    void placeNearSelection(KxYexFreeDragWidget *widget);
    // The point lies on the main window, off the widget's painted area
    // (20 scaled inside its edges), and the widget belongs to that window.
    static bool isOutsideWidget(QWidget *mainWindow, QWidget *widget, const QPoint &global);
    void onMainWindowChanged();
    // The panels belong to window: its operable state shows or hides them.
    void followMainWindow(KMainWindow *window);
    // A close of the document asks before a changed input or a result is
    // discarded; 0 keeps the document open.
    int OnFilterNotify(mraNotify *notify) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

public:

public slots:
    void onCheckAIAccess(bool allowed, const QVariantMap &result);
    void showErrorToastByCode(KText2TextController::ErrorCode code);
    QString getContentPresetText();
    void onSessionCreated();
    void onSessionFailed();
    void sendAiPrivacyPolicyEvent(const QString &action, const QString &type, const QHash<QString, QString> &extra);
    void showToast(const QString &text, int type = 2);
    void onStartGenerate(const QString &require, const QString &functionCode, bool isRetry = false);
    void onContinueGenerate(const QString &question, bool flag = false);
    void onContinueWrite();
    void onRetry(const QString &require);
    void onStopGenerate();
    void onAigcBoxExit();
    void onDlgExit();
    void onShowHistory();
    void onDlgStopGenerate();
    void onResponseThemeResultV2(const QString &requestId, const knavimo::KNavimoIpcResult &result);
    void onResponseThemeResult(const QString &requestId, const knavimo::KNavimoIpcResult &result);
    void onResponseContentResultV2(const QString &requestId, const knavimo::KNavimoIpcResult &result);
    void onResponseContentResult(const QString &requestId, const knavimo::KNavimoIpcResult &result);
    void onCollectDecision(const QString &answerUse, bool report = true);
    void onRegenerate();
    void onAdjustContent(const QVariantMap &adjust, bool flag = false);
    void onBackToEditing();
    void onUpdateParams(const InstructionData &instruction);
    void onGenerateTextReport();
    void onComment(bool liked);
    void onFuncShow(PageName page);
    void onCreateAIReplyHistory(bool interrupted = false);
    void onFuncClick();
    void onShowToast();
    void onShowMultiShapeToast();
    void onInstructionRequestSuccess();
    void onOperableStateChanged(bool operable);
    void onMainWindowActive();

private:
    // Ends the box and the controller without the box's exit question (the
    // question was asked already, or the user may not keep the box).
    void closeBoxUnasked();
    // Requests.
    void startFreeRequest(const QString &require);
    void startPresetRequest(const QString &require, const QString &functionCode, bool isRetry);
    void startFirstReply();
    void requestContent();
    void refreshTypeAndTheme();
    // Asks the gate for a start; its answer goes on with the start's data.
    void requestAccessCheck(const KText2TextStart &start);
    void applyGateAnswer(bool allowed, const QVariantMap &result, const KText2TextStart &start);
    // The generation the gate let through: its request, once the session is there.
    void startGeneration(const KText2TextStart &generation);
    void reportHostUsageEvent(const QString &eventName, QHash<QString, QString> fields);
    void sendPrepared(const QString &functionCode, const QVariantMap &params, bool stream, const QString &slotBase,
                      const QString &themeContent = QString());
    QString sendCompletionMsg(KAIRequestCompletionsCompose &record, QObject *receiver, const QString &slot);
    QString sendCompletionMsg(KNavimoRequestMsg &message, QObject *receiver, const QString &slot);
    void recordSentUsage(const QString &functionCode, const QString &requestId, const QString &sessionId);
    static QString makeBubbleId();
    void failWithoutChannel();
    int paragraphCount() const;
    // Follow-ups.
    void recordReplyRequest(bool reuseCurrent);
    void requestAdjust();
    void requestFollowUp();
    void requestRegenerate();
    // Replies.
    void onGenerateFailed(int code);
    void handleGenerateError(int code);
    void takeContentPiece(QString text);
    void finishAnswer(const QString &text);
    void storeTheme(const QString &key, const QString &text, bool failed);
    void writeDurations();
    // History.
    void recordQuestionHistory();
    // Open, report and privacy.
    void openInstruction(const QVariantMap &params);
    // The preset instruction table, filled from the instruction data file
    // while it is empty; null when there is none.
    const QMap<QString, InstructionData> *instructionTable();
    bool loadCommandInstruction();
    void runInstruction();
    static void applyInstructionData(QVariantMap &map, const InstructionData &data);
    void scheduleVisibilityUpdate();
    void applyPendingVisibility();
    void reportPrivacyPolicyReturn();
    bool hasPrivacyConfig() const;
    void restoreDocumentFocus();

    // The sub-window that shows the document in the document view.
    KSubWindow *documentSubWindow() const;
    KComPtr<IKPresentation> presentation() const;

    std::unique_ptr<KText2TextInfoCollect> m_infoCollect;
    QPointer<QWidget> m_documentView;
    QPointer<KText2TextAIGCBox> m_aigcBox;
    QPointer<KText2TextGeneratingDlg> m_generatingDlg;
    // Counts the result dialogs made; the exit of a dialog that is no longer
    // the current one (closed and going) must not end a newer run.
    int m_dialogSerial = 0;
    bool m_streamReplies = true;
    QVariantMap m_instructionParams;
    bool m_generationStopped = false;
    bool m_closing = false;
    bool m_firstChunkPending = true;
    KText2TextThemeJob *m_themes = nullptr;
    QString m_currentRequestId;
    QElapsedTimer m_requestClock;
    QString m_resultText;
    QTimer m_replyTimer;
    int m_currentPage = 0;
    QString m_bubbleId;
    // The channel of the answers' ratings.
    QNetworkAccessManager *m_feedbackNetwork = nullptr;
    KText2TextHistoryWriter *m_history = nullptr;
    bool m_adjustSent = false;
    QMap<int, ReplyRecord> m_replyHistory;
    KText2TextToasts m_toasts;
    QPointer<QWidget> m_dialogParent;
    bool m_boxShown = true;
    bool m_openEventReported = false;
    bool m_fromSelectEntry = false;
    // The last start the gate was asked for, and the generation it let through
    // (its request waits for the session).
    KText2TextStart m_gateStart;
    KText2TextStart m_generation;
    QVariantMap m_adjustParams;
    bool m_followUpFlag = false;
    bool m_useBanned = false;
    KText2TextErrorCodes m_errorCodes;
    bool m_selectionCaptured = false;
    QString m_capturedSelectionText;
    // The selected characters at the capture; selected again whenever the
    // box shows again, so that a result replaces what the user had selected.
    KComPtr<IKTextRange> m_capturedTextRange;
    KYexAiSession *m_session = nullptr;
    bool m_privacySigned = true;
    QVariantMap m_usageParams;
    bool m_mainWindowOperable = true;
    QTimer *m_visibilityTimer = nullptr;
    IKText2TextPageMethods *m_webHandle = nullptr;
    QPointer<QObject> m_webHandleObject;
};

Q_DECLARE_METATYPE(KText2TextController::ErrorCode)
