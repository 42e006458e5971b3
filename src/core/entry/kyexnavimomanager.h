#pragma once
// The navimo manager: the one object of the application through which the
// host's assistant framework drives the add-on. It makes one assistant
// (KYexNavimo) per session key, forwards the per-session operations to it,
// ends the assistants of a document that closes (as the document's notify
// filter) and re-emits its assistants' events.
#include "mralite/knavimomanager.h"
#include "mra/kcorenotifyfilterbase.h"
#include "core/context/kxyexosmarihandler.h"
#include "core/context/kcurrentfileinfo.h"

#include <QHash>
#include <QVariantMap>

class KYexNavimo;
struct IKDocument;

class KYexNavimoManager : public KNavimoManager, public KCoreNotifyFilterBase
{
    Q_OBJECT
public:
    explicit KYexNavimoManager(QObject *parent = nullptr);
    // Removes the manager's notify filter from every document it is still
    // registered with, then the host base deletes the assistants.
    ~KYexNavimoManager() override;

    void createNavimo(const QString &key, const QVariantMap &properties, const KNavimoCallback &callback) override;
    void destroyNavimo(const QString &key, const QVariantMap &properties) override;
    void setSession(const QString &key, const QPointer<KNavimoClientSessionProxy> &session) override;
    void handleMessage(const QString &key, const QVariantMap &message, const KNavimoCallback &callback) override;
    void stopIntention(const QString &key, const QVariantMap &event) override;
    void handleBubbleEvent(const QString &key, const QString &eventName, const QVariantMap &event,
                           const KNavimoCallback &callback) override;
    void handleEntryPanelClick(const QString &key, const QString &clickName, const QVariantMap &params) override;
    void createBubble(const QString &key, const QVariantMap &event) override;
    QVariantMap sessionQueryHook() override;
    void sessionHook1(const QString &key, const QVariant &arg) override;
    void sessionHook2(const QString &key, const QVariant &arg) override;
    QVariantMap getPresetData(const QString &key, const QString &kind) override;
    void sessionHook3(const QString &key, const QVariant &arg) override;

    // ---- scenes, configuration, document data and the dock panel
    // (core/context/kyexnavimomanagercontext.cpp)
    int documentKind(const QString &key) override;
    QList<KNavimoSceneEntry> getSessionScene(const QString &key) override;
    QList<int> platformClientTypes() override;
    void getMessageHistory(const QString &key, const QVariantMap &request, const KNavimoCallback &callback) override;
    QVariantMap functionCodeList(const QVariantMap &request) override;
    QVariantMap entryConfig(int kind) override;
    bool aiFunctionSettings(const QVariantMap &request) override;
    void sendDockPanelMessage(const QJsonObject &message, const QString &component, KxMainWindow *window) override;
    void documentData(const QString &taskId, const QJsonObject &request, const QString &caller,
                      const KNavimoCallback &callback) override;
    QString version() override;
    // The host's "Navimo" page object answers only the add-on's own pages,
    // judged by the page boundary on the calling frame's current address.
    bool isOwnPage(const JSContextEnv &page) override;
    QString checkPageArguments(const QList<KJSParam> &params, const KJSArgs &args) override;
    // Dock-panel messages: the current file's information and the document-data
    // exchange here; every other message goes to the dock bridge. Document
    // data is exported only while the dock panel is shown to a signed-in user.
    void handleDockPanelEvent(const QJsonObject &message, const QString &component) override;
    bool supportsMxqData() override;
    bool isAllowModify(quintptr view) override;
    QJsonObject currentFileInfoJson(IKHostView *view) override;
    // The shell's task events; "get_mxq_data" for a sub-window number that no
    // open document has is answered at once with an error.
    void handleTaskEvent(const QJsonObject &task) override;
    void documentDataReply(const QJsonObject &reply, KxMainWindow *window) override;
    void notifyShellDocumentModified(const QJsonObject &notice, KxMainWindow *window) override;
    KxMainWindow *findMainWindow(const KCurrentFileInfo &info);
    KxYexOsmariHandler &dockBridge() { return m_osmari; }

    // Type 17 (closing): ends every assistant of the document and removes the
    // filter from it. Always answers 1.
    int OnFilterNotify(mraNotify *notify) override;

    // The assistant of a key; null when there is none.
    KYexNavimo *findNavimo(const QString &key) const;
    QStringList sessionKeys() const { return navimoKeys(); }

    // The open document that a "doc_id" property names (its address as
    // decimal text); null for a missing, malformed or zero id, and for an
    // address that is not one of the host's open documents.
    static IKDocument *documentFromId(const QVariant &docId);

Q_SIGNALS:
    void sigEventDispatch(QString name, QVariant data);

private:
    // Removes the filter from the document when no assistant works on it any more.
    void releaseDocumentIfUnused(IKDocument *document);
    // A followed document changed: its current-file information goes to the
    // document-modified requesters.
    void onOsmariDocumentModified(IKDocument *document);

    QVariantMap m_sceneConfig;
    QVariantMap m_entryConfig;
    KxYexOsmariHandler m_osmari;
};
