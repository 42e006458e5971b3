#include "transport/bridges/kservicelibraryloader.h"

#include "transport/shared/kyexbaselog.h"

#include "mralite/kpluginmanager.h"
#include "vrx/klibraries.h"

#include <QLibrary>
#include <QMutexLocker>

KServiceLibraryLoader::KServiceLibraryLoader(const QString &baseName, const char *who,
                                             std::initializer_list<const char *> cachedEntries)
{
    for (const char *name : cachedEntries)
        m_entries.append({QByteArray(name), nullptr});

    KPluginManager *plugins = KPluginManager::getInstance();
    KPlugin *plugin = plugins ? plugins->getPlugin(QStringLiteral("kyexnavimo")) : nullptr;
    if (!plugin) {
        logInfo(QLatin1String(who), QStringLiteral(" info: %1").arg(QStringLiteral("plugin is null")));
        return;
    }
    QString folder = plugin->localPath();
    if (folder.isEmpty()) {
        logInfo(QLatin1String(who), QStringLiteral(" info: %1").arg(QStringLiteral("pluginPath empty")));
        return;
    }
    folder += QLatin1Char('/');
    const QString fileName = vrx::getLibFileName(baseName);
    if (!KLibraries::instance()->load(fileName, folder)) {
        logInfo(QLatin1String(who), QStringLiteral("function: %1, info: %2").arg(QStringLiteral("load fail"), folder));
        return;
    }
    m_library = KLibraries::instance()->item(fileName);
}

KServiceLibraryLoader::~KServiceLibraryLoader() = default;

bool KServiceLibraryLoader::isLoaded() const
{
    return m_library && m_library->isLoaded();
}

QFunctionPointer KServiceLibraryLoader::entry(const char *name)
{
    QMutexLocker lock(&m_mutex);
    for (QPair<QByteArray, QFunctionPointer> &slot : m_entries) {
        if (qstrcmp(name, slot.first.constData()) != 0)
            continue;
        if (!slot.second && isLoaded())
            slot.second = m_library->resolve(name);
        return slot.second;
    }
    return nullptr;
}

QFunctionPointer KServiceLibraryLoader::resolveUncached(const char *name)
{
    QMutexLocker lock(&m_mutex);
    return isLoaded() ? m_library->resolve(name) : nullptr;
}

void KServiceLibraryLoader::addUser()
{
    QMutexLocker lock(&m_mutex);
    ++m_users;
}

bool KServiceLibraryLoader::removeUser()
{
    QMutexLocker lock(&m_mutex);
    if (m_users == 0)
        return false;
    --m_users;
    return m_users == 0;
}
