#include "mralite/kpluginloader.h"

#include "mralite/kpluginmanager.h"

#include <QTimer>

KPluginLoader::KPluginLoader(QObject *parent, const QString &pluginName, const QString &secondName)
    : QObject(parent), m_name(pluginName), m_second(secondName)
{
}

void KPluginLoader::load(int)
{
    m_started = true;
    QTimer::singleShot(0, this, [this] { emit loaded(isLoaded()); });
}

bool KPluginLoader::isLoaded() const
{
    KPluginManager *manager = KPluginManager::getInstance();
    return m_started && manager && manager->getPlugin(m_name);
}
