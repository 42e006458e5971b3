#include "vrx/ksettings.h"
#include "vrx/ksettingsroot.h"

#include <QDir>

namespace vrx {
QString settingsFilePath(const QString &baseName, QSettings::Scope scope)
{
    const QString root = settingsRoot();
    QDir().mkpath(root);
    const QString suffix = scope == QSettings::SystemScope ? QStringLiteral("_system") : QString();
    return root + QLatin1Char('/') + baseName + suffix + QStringLiteral(".ini");
}

KPluginsSettings::KPluginsSettings(QSettings::Scope scope, QObject *parent)
    : QSettings(settingsFilePath(QStringLiteral("plugins"), scope), QSettings::IniFormat, parent)
{
}

KPluginsSettings::~KPluginsSettings() = default;

KApplicationSettingsSettings::KApplicationSettingsSettings(QSettings::Scope scope, QObject *parent)
    : QSettings(settingsFilePath(QStringLiteral("application"), scope), QSettings::IniFormat, parent)
{
}

KApplicationSettingsSettings::~KApplicationSettingsSettings() = default;
} // namespace vrx

KVersionSettings::KVersionSettings(int scope, QObject *parent)
    : QSettings(vrx::settingsFilePath(QStringLiteral("version"),
                                      scope == 0 ? QSettings::UserScope : QSettings::SystemScope),
                QSettings::IniFormat, parent)
{
}

KVersionSettings::~KVersionSettings() = default;
