#include "hoxel/kappmgr.h"
#include "hoxel/kappmgrcontrol.h"

#include "vrx/kstandinreset.h"

#include <memory>

struct KAppMgrStore
{
    bool available = true;
    bool loaded = true;
    QMap<QString, std::shared_ptr<KAppObj>> apps;
    bool handlerPresent = false;
    bool handlerAnswer = true;
    QStringList checks;
    QList<kappmgr::control::Run> runs;
    KAppMgr manager;
    KAppRunner runner;

    void addApp(const QString &name, const QString &folder, bool loaded)
    {
        auto app = std::make_shared<KAppObj>();
        app->m_name = name;
        app->m_folder = folder;
        app->m_loaded = loaded;
        apps.insert(name, app);
    }

    static KAppMgrStore &get()
    {
        static KAppMgrStore s;
        static const bool hooked = [] {
            vrx::standin::addResetHook([] { kappmgr::control::reset(); });
            return true;
        }();
        Q_UNUSED(hooked);
        return s;
    }
};

namespace {
class EntryHandler : public IKAppPersistEntryHandler
{
public:
    bool checkAppEntry(const QString &appName, QWidget *window) override
    {
        Q_UNUSED(window);
        KAppMgrStore::get().checks << appName;
        return KAppMgrStore::get().handlerAnswer;
    }
};
} // namespace

KAppMgr *KAppMgr::getInstance()
{
    KAppMgrStore &s = KAppMgrStore::get();
    return s.available ? &s.manager : nullptr;
}

bool KAppMgr::isLoaded() const
{
    return KAppMgrStore::get().loaded;
}

KAppObj *KAppMgr::getApp(const QString &name) const
{
    const auto &apps = KAppMgrStore::get().apps;
    auto it = apps.find(name);
    return it == apps.end() ? nullptr : it->get();
}

KAppRunner *KAppMgr::getAppRunner() const
{
    return &KAppMgrStore::get().runner;
}

bool KAppRunner::runApp(const QString &name, const QSharedPointer<KAppContext> &context, const QVariant &extra,
                        int flags)
{
    Q_UNUSED(extra);
    KAppMgrStore &s = KAppMgrStore::get();
    if (!s.apps.contains(name))
        return false;
    kappmgr::control::Run run;
    run.name = name;
    run.flags = flags;
    if (context) {
        run.number = context->number;
        run.entrance = context->entrance;
        run.window = context->window;
        for (auto it = context->params.cbegin(); it != context->params.cend(); ++it)
            run.params.insert(it.key(), it.value().toString());
    }
    s.runs << run;
    return true;
}

IKAppPersistEntryHandler *GetAppPersistEntryHandler()
{
    static EntryHandler handler;
    return KAppMgrStore::get().handlerPresent ? &handler : nullptr;
}

namespace kappmgr {
namespace control {
void reset()
{
    KAppMgrStore &s = KAppMgrStore::get();
    s.available = true;
    s.loaded = true;
    s.apps.clear();
    s.handlerPresent = false;
    s.handlerAnswer = true;
    s.checks.clear();
    s.runs.clear();
}
void setAvailable(bool available) { KAppMgrStore::get().available = available; }
void setManagerLoaded(bool loaded) { KAppMgrStore::get().loaded = loaded; }
void addApp(const QString &name, const QString &folder, bool loaded)
{
    KAppMgrStore::get().addApp(name, folder, loaded);
}
void removeApp(const QString &name) { KAppMgrStore::get().apps.remove(name); }
void setEntryHandler(bool present, bool answer)
{
    KAppMgrStore::get().handlerPresent = present;
    KAppMgrStore::get().handlerAnswer = answer;
}
QStringList entryChecks() { return KAppMgrStore::get().checks; }
QList<Run> runs() { return KAppMgrStore::get().runs; }
} // namespace control
} // namespace kappmgr
