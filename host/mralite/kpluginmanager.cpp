/*
 * Keeps an in-memory registry of plug-ins, per-host attributes, instance objects, configured paths
 * and run requests. KPluginManager and KPluginConfig read it and the kyexhost::plugins functions
 * set it up, all through the one PluginState that state() returns. A mutex guards the registry
 * except for the availability flag, which is atomic and read without the lock. That flag affects
 * only what getInstance returns; a manager pointer obtained earlier keeps working.
 */
#include "mralite/kpluginmanager.h"
#include "mralite/kpluginmanagercontrol.h"
#include "vrx/kstandinreset.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>

#include <atomic>
#include <memory>

KPlugin::KPlugin(const QString &name, const QString &localPath, const QVariantMap &props,
                 QObject *parent)
    : QObject(parent), m_name(name), m_localPath(localPath), m_props(props)
{
    setObjectName(name);
    // Each entry also becomes a Qt property, readable through property(). getProp reads the stored
    // map instead, so a later setProperty does not change its result.
    for (auto it = props.cbegin(); it != props.cend(); ++it)
        setProperty(it.key().toUtf8().constData(), it.value());
}

KPlugin::~KPlugin() = default;

QString KPlugin::name() const
{
    return m_name;
}

QString KPlugin::localPath() const
{
    return m_localPath;
}

QVariant KPlugin::getProp(const QString &key) const
{
    return m_props.value(key);
}

namespace {
struct PluginState
{
    // Recursive, so a thread that already holds it can call another function here that locks it.
    QMutex mutex{QMutex::Recursive};
    std::atomic<bool> available{true};
    // Plug-ins are never deleted while the process runs: callers may hold
    // the pointer getPlugin gave them. A replaced plug-in is parked here.
    QHash<QString, KPlugin *> plugins;
    QList<KPlugin *> retired;
    QHash<QString, KPluginManager::Attribute> attrs; // key: plug-in + '\n' + host
    // Not owned: an instance object that is destroyed reads as null here, even if nobody
    // unregistered it.
    QHash<QString, QPointer<QObject>> instances;
    QList<QPair<QString, QVariantMap>> runs;
    QStringList failingLoads;
    QHash<QString, QString> configuredPaths;
};

PluginState &state()
{
    // Built on first use, so code that runs during static initialisation can call this too.
    static PluginState s;
    return s;
}

QString attrKey(const QString &plugin, const QString &host)
{
    // The newline keeps the two parts apart: "ab" with "c" and "a" with "bc" would otherwise both
    // give "abc".
    return plugin + QLatin1Char('\n') + host;
}

// Every test starts without plug-ins.
const bool g_resetRegistered = [] {
    vrx::standin::addResetHook([] { kyexhost::plugins::reset(); });
    return true;
}();
} // namespace

class KPluginManagerPrivateAccess
{
public:
    static KPluginManager *manager()
    {
        static KPluginManager *m = new KPluginManager;
        return m;
    }
};

KPluginManager::KPluginManager() : QObject(nullptr)
{
    setObjectName(QStringLiteral("KPluginManager"));
}

KPluginManager::~KPluginManager() = default;

KPluginManager *KPluginManager::getInstance()
{
    // Callers must expect null here, which is what they get after setManagerAvailable(false).
    if (!state().available.load())
        return nullptr;
    return KPluginManagerPrivateAccess::manager();
}

KPlugin *KPluginManager::getPlugin(const QString &name) const
{
    QMutexLocker lock(&state().mutex);
    return state().plugins.value(name, nullptr);
}

bool KPluginManager::getPluginAttrByHost(const QString &pluginName, const QString &host,
                                         Attribute &attr, void *) const
{
    QMutexLocker lock(&state().mutex);
    auto it = state().attrs.constFind(attrKey(pluginName, host));
    // On false, attr keeps whatever the caller had put in it.
    if (it == state().attrs.constEnd())
        return false;
    attr = it.value();
    return true;
}

QObject *KPluginManager::getPluginInstanceObject(const QString &name) const
{
    QMutexLocker lock(&state().mutex);
    // Null means either that the name is unknown or that its object has been destroyed.
    return state().instances.value(name).data();
}

void KPluginManager::registerPluginInstanceObject(const QString &name, QObject *object)
{
    QMutexLocker lock(&state().mutex);
    // Registering null is the same as unregistering the name.
    if (object)
        state().instances.insert(name, object);
    else
        state().instances.remove(name);
}

void KPluginManager::unregisterPluginInstanceObject(const QString &name)
{
    QMutexLocker lock(&state().mutex);
    state().instances.remove(name);
}

bool KPluginManager::runPlugin(const QString &name, const QVariantMap &params)
{
    QMutexLocker lock(&state().mutex);
    // Nothing is started: a run of an installed plug-in is noted for runCalls, and one of an
    // unknown plug-in is refused without a trace.
    if (!state().plugins.contains(name))
        return false;
    state().runs.append(qMakePair(name, params));
    return true;
}

QString KPluginManager::getPluginResourcePath(const QString &name, bool) const
{
    QMutexLocker lock(&state().mutex);
    KPlugin *plugin = state().plugins.value(name, nullptr);
    return plugin ? plugin->localPath() : QString();
}

QString KPluginManager::getPluginPath(const QString &name) const
{
    return getPluginResourcePath(name);
}

KPluginConfig *KPluginConfig::instance()
{
    static KPluginConfig *config = new KPluginConfig;
    return config;
}

QString KPluginConfig::getPluginPath(const QString &name) const
{
    QMutexLocker lock(&state().mutex);
    // Independent of installation: a path can be configured for a plug-in that getPlugin does not
    // find, and the other way round.
    return state().configuredPaths.value(name);
}

namespace kyexhost {
namespace plugins {

void reset()
{
    QMutexLocker lock(&state().mutex);
    state().available = true;
    // Must come before the clear below, which would otherwise drop the last pointers the registry
    // has to these objects.
    for (KPlugin *plugin : qAsConst(state().plugins))
        state().retired.append(plugin);
    state().plugins.clear();
    state().attrs.clear();
    state().instances.clear();
    state().runs.clear();
    state().failingLoads.clear();
    state().configuredPaths.clear();
}

void setConfiguredPluginPath(const QString &name, const QString &folder)
{
    QMutexLocker lock(&state().mutex);
    if (folder.isEmpty())
        state().configuredPaths.remove(name);
    else
        state().configuredPaths.insert(name, folder);
}

void setManagerAvailable(bool available)
{
    state().available = available;
}

void installPlugin(const QString &name, const QString &localPath, const QVariantMap &props)
{
    QMutexLocker lock(&state().mutex);
    // take returns null for a name not yet in use, so only a real predecessor is parked. A pointer
    // to it stays valid but keeps showing the old path and properties.
    if (KPlugin *old = state().plugins.take(name))
        state().retired.append(old);
    state().plugins.insert(name, new KPlugin(name, localPath, props));
}

void uninstallPlugin(const QString &name)
{
    QMutexLocker lock(&state().mutex);
    if (KPlugin *old = state().plugins.take(name))
        state().retired.append(old);
}

void setPluginAttr(const QString &pluginName, const QString &host,
                   const KPluginManager::Attribute &attr)
{
    QMutexLocker lock(&state().mutex);
    state().attrs.insert(attrKey(pluginName, host), attr);
}

void clearPluginAttr(const QString &pluginName, const QString &host)
{
    QMutexLocker lock(&state().mutex);
    state().attrs.remove(attrKey(pluginName, host));
}

QList<QPair<QString, QVariantMap>> runCalls()
{
    QMutexLocker lock(&state().mutex);
    return state().runs;
}

void setLoadFails(const QString &name, bool fails)
{
    QMutexLocker lock(&state().mutex);
    // Removing first keeps a name in the list at most once, however often it is set.
    state().failingLoads.removeAll(name);
    if (fails)
        state().failingLoads.append(name);
}

bool loadFails(const QString &name)
{
    QMutexLocker lock(&state().mutex);
    return state().failingLoads.contains(name);
}

} // namespace plugins
} // namespace kyexhost
