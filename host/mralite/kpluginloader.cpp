/*
 * Loads nothing itself: load waits for the event loop, checks whether the plug-in is installed and
 * reports the outcome through signals.
 */
#include "mralite/kpluginloader.h"

#include "mralite/kpluginmanager.h"
#include "mralite/kpluginmanagercontrol.h"

#include <QTimer>

KPluginLoader::KPluginLoader(QObject *parent, const QString &pluginName, const QString &secondName)
    : QObject(parent), m_name(pluginName), m_second(secondName)
{
}

void KPluginLoader::load(int)
{
    m_started = true;
    // The outcome is judged when this runs, so a plug-in installed just after load still counts.
    // Destroying the loader first cancels it.
    QTimer::singleShot(0, this, [this] {
        const bool ok = isLoaded() && !kyexhost::plugins::loadFails(m_name);
        emit loaded(ok);
        if (ok)
            emit pluginLoadSuccess();
        else
            emit pluginLoadFailed();
    });
}

bool KPluginLoader::isPluginConfiged() const
{
    KPluginManager *manager = KPluginManager::getInstance();
    return manager && manager->getPlugin(m_name);
}

bool KPluginLoader::isLoaded() const
{
    KPluginManager *manager = KPluginManager::getInstance();
    return m_started && manager && manager->getPlugin(m_name);
}
