#pragma once
// The one object through which every entry point opens the floating AI box.
// It decides the box type, keeps at most one generation box (types 1 and 2)
// in the process and at most one box of each other type per document,
// creates the feature controller through the factory the feature registered
// for the box type (panels/kyexaigcboxregistry.h), shows and hides the boxes
// as the user switches documents and frees a box when its controller ends it
// (the generation boxes' dispatchers go with the last box). It also
// counts the uses of the presentation generation and shows the satisfaction
// survey after a save.
#include "core/entry/kyexaigcboxentry.h"
#include "panels/box/kyexaigcboxtypes.h"
#include "panels/widgets/kyexaigcresloader.h"

#include "mra/kcorenotifyfilterbase.h"

#include <QMap>
#include <QObject>
#include <QSet>
#include <QVariantMap>

#include <memory>

struct IKDocument;
class IYexAigcBoxController;
class KYexDocOperationInfo;
class KYexNavimoDispatcher;
struct InstructionData;
namespace kaiyexdispatcher {
class KaiYexDispatcher;
}


class KxYexAigcBoxManager : public KYexAigcBoxEntry, public KCoreNotifyFilterBase
{
    Q_OBJECT
public:
    static KxYexAigcBoxManager *instance();

    void showPubAigcBox(const QVariantMap &params);
    void showTextAigcBox(const InstructionData &instruction);
    bool isGeneratePptBoxOpen() const override;
    KYexDocOperationInfo *docOperationInfo() const { return m_docOperationInfo; }

    int OnFilterNotify(mraNotify *notify) override;

    // Observation for the owners of the boxes and for tests.
    IYexAigcBoxController *box(IKDocument *doc, int type) const;
    int boxCount() const;
    bool hasDispatchers() const { return m_navimoDispatcher && m_aiDispatcher; }
    std::shared_ptr<KYexNavimoDispatcher> navimoDispatcher() const { return m_navimoDispatcher; }
    int usedCount() const { return m_usedCount; }
    QVariantMap lastParams() const { return m_lastParams; }
    // The full path of the outline file of a refused command inside the
    // "zepaigc" temporary folder; empty when the name leaves that folder.
    static QString commandOutlinePath(const QString &outlinePath);

public slots:
    void showYexAigcBox(QVariantMap params) override;
    void startExpandImg();
    void destroy(IKDocument *doc, YexAigcBoxType type);

private slots:
    void onYexAiUsed();
    void onAppAboutToQuit();

private:
    KxYexAigcBoxManager();
    ~KxYexAigcBoxManager() override;

    bool openRevisionWebPage(const QVariantMap &params, bool cmd, int type);
    void refuseGenerationBox(const QVariantMap &params, bool cmd, int type);
    void ensureDispatchers();
    // Drops the shared dispatchers once no box is left.
    void dropDispatchersWhenIdle();
    void wireUsageCounter(IYexAigcBoxController *controller, IKDocument *doc);
    void onDocumentSaved(mraNotify *notify);
    void onDocumentClosing(mraNotify *notify);
    void onActivated(mraNotify *notify);
    void endBoxesOf(IKDocument *doc);
    void registerWithApplication();

    QMap<IKDocument *, QMap<int, IYexAigcBoxController *>> m_boxMap;
    QSet<IKDocument *> m_surveyedDocs;
    int m_usedCount = 0;
    KYexAIGCResLoader m_resLoader;
    IYexAigcBoxController *m_currentController = nullptr;
    QVariantMap m_lastParams;
    std::shared_ptr<KYexNavimoDispatcher> m_navimoDispatcher;
    std::shared_ptr<kaiyexdispatcher::KaiYexDispatcher> m_aiDispatcher;
    KYexDocOperationInfo *m_docOperationInfo = nullptr;
    QSet<IKDocument *> m_wiredDocs;
};
