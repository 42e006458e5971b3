#pragma once
// The host's assistant framework: the base classes of the add-on's navimo
// manager (one per application) and of its assistants (one per session key).
//
// The manager base keeps the assistants by session key and owns them; it
// implements the operations of its virtual interface that the add-on does not
// override (event and scene registration, direct and queued function calls)
// and runs the document-data exchange for the host's shell and dock panel.
// The assistant base keeps the host callback pairs of its session and passes
// panel events to the host's panel (responseEventNotify).
//
// The control API of the stand-in (records of panel events and of the
// exchange, for tests and the demo host) is in mralite/knavimomanagercontrol.h.
#include "mralite/kjscore.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

class KNavimoClientSessionProxy;
class KxMainWindow;
struct IKDocument;
struct IKHostView;

// What a session is about, as the framework lists it: type 2 a cloud
// document (symbol its cloud file id), type 3 a local document (symbol its
// document key).
struct KNavimoSceneEntry
{
    int type = 0;
    QString symbol;
    bool operator==(const KNavimoSceneEntry &o) const { return type == o.type && symbol == o.symbol; }
};

// A host callback pair: a receiver and the name of its method. The host
// answers through it by invoking the method by name with one argument.
struct KNavimoCallback
{
    QPointer<QObject> receiver;
    QString method;

    KNavimoCallback() = default;
    KNavimoCallback(QObject *r, const QString &m) : receiver(r), method(m) {}
    bool isAlive() const { return !receiver.isNull() && !method.isEmpty(); }
};

class KNavimo : public QObject
{
    Q_OBJECT
public:
    KNavimo(const QString &navimoId, const QVariantMap &properties, const KNavimoCallback &callback,
            QObject *parent = nullptr);
    ~KNavimo() override;

    QString navimoId() const { return m_navimoId; }
    QVariantMap properties() const { return m_properties; }

    // Virtual interface, in the host's order. The base implementations are
    // the host's own; the add-on overrides the ones it serves.
    virtual void setSession(const QPointer<KNavimoClientSessionProxy> &session);
    // Keeps the receiver of panel events (responseEventNotify).
    virtual void registerEventNotify(const KNavimoCallback &callback);
    virtual void handleMessage(const QVariantMap &message, const KNavimoCallback &callback);
    virtual void stopIntention(const QVariantMap &event);
    virtual void handleBubbleEvent(const QString &eventName, const QVariantMap &event, const KNavimoCallback &callback);
    virtual void handleEntryPanelClick(const QString &clickName, const QVariantMap &params);
    virtual void createBubble(const QVariantMap &event);
    // Keeps the scene receiver pair.
    virtual void registerSceneNotify(const KNavimoCallback &callback);
    virtual QVariantMap businessKey();
    virtual QVariantMap queryHook();
    virtual int documentKind();
    // The host's client types: the single value 0.
    virtual QList<int> getPlatformInfoClientTypes();
    virtual void sessionHook1(const QVariant &arg);
    virtual void sessionHook2(const QVariant &arg);
    virtual QVariantMap presetData(const QString &kind);
    virtual void sessionHook3(const QVariant &arg);
    virtual QVariantMap callFunction(const QString &name, const QVariantMap &args);
    // callFunction from the event loop; the answer goes to the callback pair
    // (method invoked with the answer map) when it is alive.
    virtual void navimoQueueCallFunc(const QString &name, const QVariantMap &args, const KNavimoCallback &callback);

    // The scenes of the session (empty in the base).
    virtual QList<KNavimoSceneEntry> sceneList();
    // Asks for the message history of the session's chat; the answer goes to
    // the callback pair (nothing in the base).
    virtual void messageHistory(const QVariantMap &request, const KNavimoCallback &callback);

    // The message-history state: the history proxy (owned; a proxy set
    // before is deleted) and the callback pair of the latest history request.
    QObject *historyProxy() const { return m_historyProxy; }
    void setHistoryProxy(QObject *proxy);
    KNavimoCallback historyCallback() const { return m_historyCallback; }
    void setHistoryCallback(const KNavimoCallback &callback) { m_historyCallback = callback; }

    // Passes an event to the host's panel: the event receiver's method is
    // invoked with (const QString& name, const QVariantMap& data).
    void responseEventNotify(const QString &eventName, const QVariantMap &data);

    // State the assistant reads and replaces.
    KNavimoCallback callback() const { return m_callback; }
    void setCallback(const KNavimoCallback &callback) { m_callback = callback; }
    KNavimoCallback sceneCallback() const { return m_sceneCallback; }
    KNavimoCallback eventCallback() const { return m_eventCallback; }

private:
    QString m_navimoId;
    QVariantMap m_properties;
    KNavimoCallback m_callback;
    KNavimoCallback m_sceneCallback;
    KNavimoCallback m_eventCallback;
    QObject *m_historyProxy = nullptr;
    KNavimoCallback m_historyCallback;
};

class KNavimoManager : public QObject
{
    Q_OBJECT
public:
    explicit KNavimoManager(QObject *parent = nullptr);
    // Deletes the assistants the map still holds.
    ~KNavimoManager() override;

    // Virtual interface, in the host's order (the operations of later
    // documents and dock features are declared by the parts that use them).
    virtual void createNavimo(const QString &key, const QVariantMap &properties, const KNavimoCallback &callback);
    virtual void destroyNavimo(const QString &key, const QVariantMap &properties);
    virtual void setSession(const QString &key, const QPointer<KNavimoClientSessionProxy> &session);
    virtual void registerEventNotify(const QString &key, const KNavimoCallback &callback);
    virtual void handleMessage(const QString &key, const QVariantMap &message, const KNavimoCallback &callback);
    virtual void stopIntention(const QString &key, const QVariantMap &event);
    virtual void handleBubbleEvent(const QString &key, const QString &eventName, const QVariantMap &event,
                                   const KNavimoCallback &callback);
    virtual void handleEntryPanelClick(const QString &key, const QString &clickName, const QVariantMap &params);
    virtual void createBubble(const QString &key, const QVariantMap &event);
    virtual bool isHandlingResponse(const QString &key);
    virtual void registerSceneNotify(const QString &key, const KNavimoCallback &callback);
    virtual QVariantMap getSceneSign(const QString &key);
    virtual QVariantMap sessionQueryHook();
    virtual void sessionHook1(const QString &key, const QVariant &arg);
    virtual void sessionHook2(const QString &key, const QVariant &arg);
    virtual QVariantMap getPresetData(const QString &key, const QString &kind);
    virtual void sessionHook3(const QString &key, const QVariant &arg);
    // The assistant's callFunction, now or from the event loop.
    virtual QVariantMap navimoDirectCallFunc(const QString &key, const QString &name, const QVariantMap &args);
    virtual void navimoQueueCallFunc(const QString &key, const QString &name, const QVariantMap &args,
                                     const KNavimoCallback &callback);
    virtual bool needDownloadRemotePluginFirst();

    // The add-on's judgement of the pages that call the host's page object
    // "Navimo" (mralite/knavimopageobj.h): whether the page calling from
    // `page` (its frame's current address, as the browser reports it) is one
    // of the add-on's own pages, and whether a member call's arguments fit
    // the member's declaration (empty when they do, else the page's error
    // message). The host asks before every member call and before it hands
    // a page an answer or an event. The base trusts no page and takes no
    // arguments.
    virtual bool isOwnPage(const JSContextEnv &page);
    virtual QString checkPageArguments(const QList<KJSParam> &params, const KJSArgs &args);

    // Sessions' scenes, document kinds and message history (the base asks
    // the assistant of the key; 0, empty or nothing without one).
    virtual int documentKind(const QString &key);
    virtual QList<KNavimoSceneEntry> getSessionScene(const QString &key);
    virtual QList<int> platformClientTypes();
    virtual void getMessageHistory(const QString &key, const QVariantMap &request, const KNavimoCallback &callback);
    // Configuration queries (empty answers in the base).
    virtual QVariantMap functionCodeList(const QVariantMap &request);
    virtual QVariantMap entryConfig(int kind);
    virtual bool aiFunctionSettings(const QVariantMap &request);
    // The document-data exchange's version and support, the dock panel's
    // and the shell's events (ignored by the base).
    virtual QString version();
    virtual void handleDockPanelEvent(const QJsonObject &message, const QString &component);
    virtual bool supportsMxqData();
    virtual void handleTaskEvent(const QJsonObject &task);
    virtual void notifyShellDocumentModified(const QJsonObject &notice, KxMainWindow *window);
    // Whether the view (an address-sized number) may be modified; whether a
    // document is encrypted (the host's own answer: false, unless a test
    // marks the document); the current-file information of a view.
    virtual bool isAllowModify(quintptr view);
    virtual bool isDocumentEncrypted(IKDocument *document);
    virtual QJsonObject currentFileInfoJson(IKHostView *view);

    // The add-on's side of the document-data exchange (empty in the base).
    // documentData exports the content of a task and answers through the
    // callback with (bool ok, double progress, const QString& content,
    // const QJsonObject& reply, const QString& caller).
    virtual void documentData(const QString &taskId, const QJsonObject &request, const QString &caller,
                              const KNavimoCallback &callback);
    // Hands a finished export to the shell ("vintrahub").
    virtual void documentDataReply(const QJsonObject &reply, KxMainWindow *window);
    // Hands a message to the dock panel ("dockpanel_osmari").
    virtual void sendDockPanelMessage(const QJsonObject &message, const QString &component, KxMainWindow *window);

    // Document-data exchange of the host base. asyncGetMxqData asks the
    // add-on for the content of the request's task ("task_id") from the
    // event loop; the content is kept as the task's shared data, and each
    // requester waiting for the task gets the reply with data.business_info
    // "biz_data" {"is_shared_memory": true, "data_type": "text",
    // "shared_memory_data": {"key", "size"}}.
    void asyncGetMxqData(const QJsonObject &request, const QString &component, bool force);
    void asyncStopGetMxqData(const QJsonObject &request, const QString &component);
    void detachSharedMemory(const QString &taskId);
    void destoryAllSharedMemory();
    void registerDocumentModifiedNotification(const QString &requester, const KNavimoCallback &callback);
    void unregisterDocumentModifiedNotification(const QString &requester);
    void addWaitingGetMxqDataObject(const QString &taskId, const QString &requester);
    // Passes a document-modified notice to every registered requester whose
    // receiver is alive (method invoked with (const QJsonObject& notice,
    // const QString& notice id, const QString& component)).
    void notifyDocumentModified(const QJsonObject &notice, const QString &noticeId, const QString &component);

    // The receiver of documentData's answer.
    Q_INVOKABLE void onGetMxqDataFinished(bool ok, double progress, const QString &content, const QJsonObject &reply,
                                          const QString &caller);

protected:
    // The map of assistants by session key, in key order. insertNavimo keeps
    // an existing entry and answers false; removeNavimo deletes the assistant.
    bool insertNavimo(const QString &key, KNavimo *navimo);
    KNavimo *navimo(const QString &key) const;
    void removeNavimo(const QString &key);
    QStringList navimoKeys() const { return m_navimos.keys(); }
    const QMap<QString, KNavimo *> &navimos() const { return m_navimos; }

private:
    struct PendingTask
    {
        QJsonObject request;
        QString component;
        bool stopped = false;
    };

    QMap<QString, KNavimo *> m_navimos;
    QMap<QString, PendingTask> m_tasks;
    QMap<QString, QStringList> m_waiting; // task id -> requesters
    QMap<QString, KNavimoCallback> m_modifiedRequesters;
};
