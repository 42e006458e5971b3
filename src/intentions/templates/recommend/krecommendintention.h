#pragma once
// The base of the assistant intentions that recommend resources of the
// template service for the open presentation (icons, pictures). It sends one
// recommendation request by business symbol through the assistant session
// service, shows a page of the returned resources in a graphic bubble with
// "adjust" (styles), "change" and "more", hands a picked resource to the
// host's template bridge (the command "FenroNavimoBridge" of the current main
// window) and reports its own usage events to the host's data collection.
// The subclasses answer the kind-specific hooks.
#include "core/intentions/iintention.h"
#include "intentions/templates/recommend/krecommendrecords.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

class KRecommendIntention : public IIntention
{
    Q_OBJECT
public:
    void handleRequest(const knavimo::KNavimoIpcResult &request) override;
    // A new request of the panel for this code (a message without "method"):
    // served here once the last one has ended; a stopped intention hands it
    // to a fresh one, since it posts nothing more.
    bool handleMethodMessage(const QVariantMap &message) override;
    // The panel's stop: takes the buttons off the bubbles, reports the stay
    // and asks for the intention's end.
    void requestDestroy(const QVariantMap &event) override;
    // The stop's finish event names the request source of the current bubble.
    void reportStopFinish() override;
    void dispatchEvent(const QString &eventName, const QVariantMap &event, const KNavimoCallback &callback) override;
    void onBubbleCreated(const QVariantMap &event) override;
    void onSwitchAction(const QVariantMap &event, const KNavimoCallback &callback) override;

    // ---- own operations
    virtual void onNonDecisionEvent(const QVariantMap &event);
    // "pc_kyexnavimo_app_<version>_<mc>_<hdid>", the "rmsp" of an apply request.
    virtual QString clientId();
    virtual QString resourceKindName();
    virtual KNavimoRequestMsg buildRequest(const QVariantMap &message);
    virtual QVariantMap requestParams();
    virtual QVariantMap encryptParams();
    // Takes one page from the pool (which turns like a ring); true for a full page.
    virtual bool takeResources(const QString &bubbleId, QVariantList &pool, QList<KRecommendResource> &out);
    // "adjust" (one child per style), "change", "more"; false and nothing for no styles.
    virtual bool buildCustomButtons(const QVariantMap &styles, QList<KCustomButtonNode> &out);
    virtual void onAdjustAction(const QVariantMap &event);
    virtual void onChangeAction(const QVariantMap &event);
    virtual void onMoreAction(const QVariantMap &event);
    virtual QPair<QString, QString> bubbleTitles();
    virtual int pageSize();
    virtual int columnCount();
    // Posts the reply unless the intention was stopped.
    virtual void sendReply(KNavimoReplyMsg &reply, const QString &text, int status, bool enableInput);
    virtual QString requestSourceName(const QString &styleLabel);
    virtual void reportFinish();
    virtual int graphicMode(const QString &styleAttrs);
    virtual QVariantMap libraryParams(const QVariantMap &event);
    virtual QString firstCatName(const QString &bubbleId);
    virtual void reportUsageEvent(int kind, const KRecommendEventInfo &info, const QHash<QString, QString> &fields);
    virtual QString klmText(const KRecommendEventInfo &info);
    virtual QHash<QString, QString> eventFields(const QString &bubbleId);

    // ---- state read by tests and the subclasses
    QObject *fenroBridge() const { return m_fenroBridge.data(); }
    const QVariantMap &styleOptions() const { return m_styleOptions; }
    const QVariantMap &styleLabels() const { return m_styleLabels; }
    const QVariantMap &resourcePools() const { return m_resourcePools; }
    const QVariantMap &requestSources() const { return m_requestSources; }
    QString currentStyleAttrs() const { return m_currentStyleAttrs; }
    QString entryId() const { return m_entryId; }
    QString trackId() const { return m_trackId; }
    bool isStopped() const { return m_stopped; }
    // 0 idle, 1 while a request is out, 2 once its reply was handled.
    int requestPhase() const { return m_requestPhase; }
    // Answers of an adjust request held until the panel reports their bubble.
    int answersAwaitingBubble() const { return m_answersAwaitingBubble.size(); }
    // MD5 (lower-case hex) of entryId followed by the bubble id.
    QString searchId(const QString &bubbleId) const;
    // MD5 (lower-case hex) of a resource key.
    static QString resourceUuid(const QString &key);

protected Q_SLOTS:
    void onHandleResponseResult(QString taskId, knavimo::KNavimoIpcResult result);
    void onTriggerBubbleCallback(QVariantMap callback);

protected:
    KRecommendIntention(const QString &intentionCode, KYexNavimo *navimo, QObject *parent);

    // The "generating <kind>..." reply of a request that is sent.
    void sendGeneratingReply(KNavimoReplyMsg &reply);
    // Hands the collector the request source and, for a request without
    // words, "request_import_way" "preset".
    void setRequestFields(const QString &requestSource);
    // The page of resources as a graphic bubble in the mode.
    KBubbleContent pageBubble(const QList<KRecommendResource> &page, int mode);
    void reportFuncResult(const QString &bubbleId, const QString &funcName, int result);
    void sendRequest(KNavimoRequestMsg &request);
    // The bridge's "getEncryptData" answer as the request members "kv",
    // "token" and dataName (null values for what it lacks); empty without a bridge.
    QVariantMap bridgeEncryptParams(const QString &dataName);
    // "recommend_id" (a new UUID), "rmsp" (clientId) and the encryption
    // members of every request.
    QVariantMap baseRequestParams();

    // The template bridge, held only while it lives: after its main window
    // has gone, "more" and picks do nothing.
    QPointer<QObject> m_fenroBridge;
    QVariantMap m_styleOptions;
    QVariantMap m_resourcePools;
    QString m_currentStyleLabel;
    QVariantMap m_styleLabels;
    QString m_currentStyleAttrs;
    bool m_stopped = false;
    bool m_adjusted = false;
    QString m_pendingRequestSource;
    QVariantMap m_requestSources;
    // An adjust request's answer belongs to the bubble made for its waiting
    // reply: until the panel reports that bubble (by this create-bubble key),
    // the answers that arrive are held here and handled once it exists.
    QString m_awaitedBubbleKey;
    QList<knavimo::KNavimoIpcResult> m_answersAwaitingBubble;
    QString m_entryId;
    QString m_trackId;
    qint64 m_createdMs = 0;
    qint64 m_requestStartMs = 0;
    int m_requestPhase = 0;
    KNavimoCallback m_bubbleEventCallback;
};
