/*
 * A static object builds the helper while the library loads and deletes it at unload, so
 * resources, translation and the published instance object last as long as the library. The
 * constructor and destructor mirror each other through the stored resource directory and package
 * flag. Between the two, the slots pass box requests to KxYexAigcBoxManager::instance(), while a
 * deep link is turned into a request map and goes through a KAIFuncCaller instead.
 */
#include "panels/box/kxyexaigcboxmanagerhelper.h"

#include "panels/box/kxyexaigcboxmanager.h"
#include "panels/hostui/kyexaishortcutsetting.h"
#include "support/hostui/kyexpanelhost.h"
#include "transport/shared/kyexidentifiers.h"

#include "hoxel/kxmainwindow.h"
#include "mralite/kaifunccaller.h"
#include "mralite/kcoreapplication.h"
#include "mralite/kpluginmanager.h"
#include "vrx/kapptranslators.h"
#include "vrx/khostconfig.h"

#include <QCoreApplication>
#include <QResource>

namespace {
const char kInstanceName[] = "KxYexAigcBoxManagerHelper";

vrx::KAppTranslators *translator()
{
    // Gives null both without an application object and when the application is not a
    // KCoreApplication; callers then skip the translation.
    auto *app = qobject_cast<KCoreApplication *>(QCoreApplication::instance());
    return app ? app->translator() : nullptr;
}

// Built at load, gone at unload; the shortcut setting goes after it.
struct LoadTimeObjects
{
    LoadTimeObjects() { helper = new KxYexAigcBoxManagerHelper; }
    ~LoadTimeObjects()
    {
        delete helper;
        KYexAIShortcutSetting::releaseInstance();
    }
    KxYexAigcBoxManagerHelper *helper = nullptr;
};
// As a static object it can be built before the application object exists and destroyed after it
// is gone, which is why the helper checks QCoreApplication::instance() at both ends.
LoadTimeObjects g_loadTimeObjects;
} // namespace

KxYexAigcBoxManagerHelper::KxYexAigcBoxManagerHelper()
{
    m_resourceDir = pluginResourceDir();
    QResource::registerResource(m_resourceDir + QStringLiteral("/res/kyexnavimocfg.data"));
    if (QCoreApplication::instance()) {
        if (vrx::KAppTranslators *t = translator())
            t->installTranslation(m_resourceDir + QStringLiteral("/mui/"), {QStringLiteral("kyexnavimo.qm")});
    }
    QResource::registerResource(m_resourceDir + QStringLiteral("/res/icons.data"));
    if (KPluginManager *plugins = KPluginManager::getInstance())
        plugins->registerPluginInstanceObject(QLatin1String(kInstanceName), this);
    KYexAIShortcutSetting::ensureInstance();
    // The answer is kept so that the destructor unregisters this package only if the constructor
    // went on to register it.
    m_vuPackage = vrx::KHostConfig::supports(QStringLiteral("YexAINpsDlg"));
    if (m_vuPackage)
        QResource::registerResource(m_resourceDir + QStringLiteral("/resvu/kyexnavimo_vu.data"));
}

KxYexAigcBoxManagerHelper::~KxYexAigcBoxManagerHelper()
{
    QResource::unregisterResource(m_resourceDir + QStringLiteral("/res/kyexnavimocfg.data"));
    if (QCoreApplication::instance()) {
        if (vrx::KAppTranslators *t = translator())
            t->uninstallTranslation(m_resourceDir + QStringLiteral("/mui/"));
    }
    if (KPluginManager *plugins = KPluginManager::getInstance()) {
        // Another object may have taken the name since; its entry must survive this destructor.
        if (plugins->getPluginInstanceObject(QLatin1String(kInstanceName)) == this)
            plugins->unregisterPluginInstanceObject(QLatin1String(kInstanceName));
    }
    QResource::unregisterResource(m_resourceDir + QStringLiteral("/res/icons.data"));
    if (m_vuPackage)
        QResource::unregisterResource(m_resourceDir + QStringLiteral("/resvu/kyexnavimo_vu.data"));
}

bool KxYexAigcBoxManagerHelper::isSupportCmdline()
{
    return true;
}

void KxYexAigcBoxManagerHelper::showYexAigcBox(QVariantMap params)
{
    KxYexAigcBoxManager::instance()->showYexAigcBox(params);
}

void KxYexAigcBoxManagerHelper::startExpandImg()
{
    KxYexAigcBoxManager::instance()->startExpandImg();
}

void KxYexAigcBoxManagerHelper::deeplinkCallNavimo(QVariantMap params)
{
    static const QMap<QString, QString> table = {
        {QStringLiteral("yex_ai_generate_note"), QStringLiteral("kyexnavimo")},
    };
    const QString funcKey = params.value(QStringLiteral("ai_func_key")).toString();
    QVariantMap request;
    KPluginManager *plugins = KPluginManager::getInstance();
    const bool entryPlugin = plugins && plugins->getPluginInstanceObject(QStringLiteral("deruduvoriruzovo"));
    // The plug-in is named only when the entry object is absent and the key is in the table:
    // "yex_ai_generate_note" then gives plugin_name "kyexnavimo", while another key leaves
    // plugin_name out.
    if (!entryPlugin && table.contains(funcKey))
        request.insert(QStringLiteral("plugin_name"), table.value(funcKey));
    KxMainWindow *window = kyexpanels::currentMainWindow();
    if (!window)
        return;
    // Made on the first call that finds a main window, then reused; as a child of the helper it is
    // deleted with it.
    if (!m_funcCaller)
        m_funcCaller = new KAIFuncCaller(this);
    const QString openPosition = params.value(QStringLiteral("open_position")).toString();
    request.insert(QStringLiteral("entry"), openPosition);
    // The open position travels three times: as the top-level entry, inside RunningParams and
    // inside custom_params.
    request.insert(QStringLiteral("RunningParams"), QVariantMap{{QStringLiteral("entry"), openPosition}});
    request.insert(QStringLiteral("ai_func_key"), funcKey);
    request.insert(QStringLiteral("exec_action"), QStringLiteral("open_taskpanel"));
    request.insert(QStringLiteral("custom_params"), QVariantMap{{QStringLiteral("open_position"), openPosition}});
    request.insert(QStringLiteral("entry_id"), QStringLiteral("yex_tabbarAIEntry_visible"));
    m_funcCaller->deeplinkCallAIFunc(window, request);
}
