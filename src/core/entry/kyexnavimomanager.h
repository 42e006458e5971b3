#pragma once
// The navimo manager: the one object of the application through which the
// host's assistant framework drives the add-on. It makes one assistant
// (KYexNavimo) per session key, forwards the per-session operations to it,
// ends the assistants of a document that closes (as the document's notify
// filter) and re-emits its assistants' events.
#include "mralite/knavimomanager.h"
#include "mra/kcorenotifyfilterbase.h"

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
};
