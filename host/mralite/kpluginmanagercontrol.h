#pragma once
// Control API of the plug-in framework stand-in, for tests and the demo host.
// Not part of the host-facing interface.
#include "mralite/kpluginmanager.h"

#include <QList>
#include <QPair>

namespace kyexhost {
namespace plugins {

// Back to no installed plug-ins, no attributes, no instance objects, no
// recorded runs, no configured folders, and a present manager.
void reset();
// Whether KPluginManager::getInstance answers a manager (true by default).
void setManagerAvailable(bool available);
// Installs (or replaces) a plug-in with its local folder and properties.
void installPlugin(const QString &name, const QString &localPath, const QVariantMap &props = {});
void uninstallPlugin(const QString &name);
// The folder the plug-in configuration names for the plug-in (KPluginConfig); empty removes it.
void setConfiguredPluginPath(const QString &name, const QString &folder);
// The attributes that getPluginAttrByHost answers for (plug-in, host).
void setPluginAttr(const QString &pluginName, const QString &host,
                   const KPluginManager::Attribute &attr);
void clearPluginAttr(const QString &pluginName, const QString &host);
// Which plug-ins runPlugin accepted, in call order (name, parameters).
QList<QPair<QString, QVariantMap>> runCalls();
// A load of the installed plug-in that fails (KPluginLoader::pluginLoadFailed).
void setLoadFails(const QString &name, bool fails);
bool loadFails(const QString &name);

} // namespace plugins
} // namespace kyexhost
