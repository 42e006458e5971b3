#pragma once
// The assistant of one session of the host's assistant panel on one
// document. It keeps the living intentions of the session, gives each panel
// message to the intention of its function code (or to recognition when no
// intention matches), routes stops, function calls, bubble events and the
// document's undo notifications to the current intention, answers its own
// welcome messages, links and list entries, and posts replies to the host
// callback pair.
#include "mralite/knavimomanager.h"
#include "knavimosdk/knavimoipc.h"
#include "mra/kfakeunknown.h"
#include "mra/mradocument.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <vector>

class IIntention;
class KNavimoClientSessionProxy;
class KNavimoReplyMsg;
struct KLinkTextBubble;
class KYexNavimoAction;

class KYexNavimo : public KNavimo, public KFakeUnknown<ITransactionEvent>
{
    Q_OBJECT
public:
    using LinkHandler = std::function<void(const QVariantMap &)>;

    KYexNavimo(const QString &navimoId, const QVariantMap &properties, const KNavimoCallback &callback,
               IKDocument *document, QObject *parent = nullptr);
    ~KYexNavimo() override;

    // ---- host interface
    void setSession(const QPointer<KNavimoClientSessionProxy> &session) override;
    void handleMessage(const QVariantMap &message, const KNavimoCallback &callback) override;
    void stopIntention(const QVariantMap &event) override;
    void handleBubbleEvent(const QString &eventName, const QVariantMap &event,
                           const KNavimoCallback &callback) override;
    void handleEntryPanelClick(const QString &clickName, const QVariantMap &params) override;
    void createBubble(const QVariantMap &event) override;
    void registerSceneNotify(const KNavimoCallback &callback) override;
    QVariantMap businessKey() override;
    QVariantMap queryHook() override;
    void sessionHook1(const QVariant &arg) override;
    void sessionHook2(const QVariant &arg) override;
    QVariantMap presetData(const QString &kind) override;
    void sessionHook3(const QVariant &arg) override;
    QVariantMap callFunction(const QString &name, const QVariantMap &args) override;
    // Scenes and message history (core/context/kyexnavimoscenes.cpp).
    int documentKind() override;
    QList<KNavimoSceneEntry> sceneList() override;
    // Each history request keeps its own callback pair by its task id, so an
    // answer goes to the receiver of the request it answers.
    void messageHistory(const QVariantMap &request, const KNavimoCallback &callback) override;

    // ---- ITransactionEvent: forwarded to the current intention, answered 0
    HRESULT OnTransactionAdded(IUnknown *document, const BSTR &name, int id) override;
    HRESULT OnTransactionRemoved(IUnknown *document, const BSTR &name, int kind) override;
    HRESULT OnTransactionRestored(IUnknown *document, const BSTR &name, int id) override;
    HRESULT OnTransactionsRemoved(IUnknown *document, int count) override;
    HRESULT OnTransactionNotice(IUnknown *document, int code) override;

    // ---- state read by intentions and the manager
    IKDocument *document() const { return m_document; }
    QPointer<KNavimoClientSessionProxy> session() const { return m_session; }
    QString messageText() const { return m_messageText; }
    IIntention *currentIntention() const { return m_currentIntention; }
    QList<IIntention *> intentions() const { return m_intentions.values(); }
    QStringList trackedBubbles() const { return m_trackedBubbles; }
    QString businessKeyText() const { return m_businessKey; }
    QString entryFunctionCode() const { return m_entryFunctionCode; }
    bool useDefaultData() const { return m_useDefaultData; }
    QMap<QString, QString> defaultTexts() const { return m_defaultTexts; }
    QStringList pendingMessageKeys() const { return m_pendingMessages.keys(); }
    // Picture bytes by picture URL, read and filled by all intentions of the session.
    QHash<QString, QByteArray> &pictureCache() { return m_pictureCache; }

    // ---- bubbles, links and the example answer
    QString registerListViewAction(KYexNavimoAction *action);
    void buildExampleAnswer(KNavimoReplyMsg &reply, const QString &intentionCode);
    void appendLink(KLinkTextBubble &record, const LinkHandler &handler, const QString &text, const QVariantMap &data);
    void onLinkTextEvent(const QVariantMap &event);
    void onHomepageGuideEvent(const QVariantMap &event);

    // ---- welcome messages, generation entry and input state
    void showHomepageGuide();
    void showReadingWelcome();
    void openHistoryPanel();
    void openGeneratePptBox(const QVariantMap &params);
    void onEntryGeneratePptClick(const QString &functionCode);
    void resetBusinessKey();
    void postInputState(const QVariantMap &params, bool enable);
    void setBubblesInteractive(bool interactive);

    // Posts a reply record's panel map to the host callback pair (direct);
    // nothing when the receiver is gone.
    void postReply(KNavimoReplyMsg &reply);
    void postMap(const QVariantMap &map);

Q_SIGNALS:
    void sigEventDispatch(QString name, QVariant data);

public Q_SLOTS:
    void onIntentionRecognized(QVariantMap result);
    void onDestroyIntention(QString intentionId);
    void onAITaskPaneVisibleChange(bool visible);
    void onSendMessage(QVariantMap message);
    void onGetSessMsgHistoryCallback(QString taskId, knavimo::KNavimoIpcResult result);

private:
    bool dispatchToIntention(const QVariantMap &message);
    bool routeEntryPanelClick(const QString &clickName, const QVariantMap &params);
    IIntention *findIntentionByCode(const QString &code) const;
    void wireIntention(IIntention *intention);
    QString applyPicturePageRule(const QString &code) const;
    void onExampleLink(const QString &intentionCode, const QString &example, const QVariantMap &event);
    void onPresetMenuChange(const QVariantMap &params);

    IKDocument *m_document = nullptr;
    QPointer<KNavimoClientSessionProxy> m_session;
    bool m_welcomeShown = false;
    bool m_readingWelcomeShown = false;
    IIntention *m_currentIntention = nullptr;
    QString m_messageText;
    QString m_entryFunctionCode;
    bool m_useDefaultData = false;
    QMap<QString, IIntention *> m_intentions;
    QMap<QString, QString> m_defaultTexts;
    QMap<QString, LinkHandler> m_linkHandlers;
    QMap<QString, QVariantMap> m_pendingMessages;
    QStringList m_trackedBubbles;
    QString m_businessKey;
    int m_actionCounter = 0;
    std::vector<std::unique_ptr<KYexNavimoAction>> m_actions;
    // The box manager's change signal, connected once; it turns the input
    // back on with the parameters of the latest box opened from here.
    QMetaObject::Connection m_boxChangeConnection;
    QVariantMap m_boxParams;
    // The callback pair of each history request still waiting, by task id.
    QMap<QString, KNavimoCallback> m_historyCallbacks;
    QHash<QString, QByteArray> m_pictureCache;

    void reportHistoryError(const QString &code);
};
