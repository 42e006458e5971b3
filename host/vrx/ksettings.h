#pragma once
// The host's settings stores. Each persists as an INI file under
// vrx::settingsRoot(), fixed when the store is constructed:
//   plug-in settings       plugins.ini     (system scope: plugins_system.ini)
//   application settings   application.ini (system scope: application_system.ini)
//   version settings       version.ini     (scope 1: version_system.ini)
// Tests and the demo host write values with the same classes.
#include <QSettings>
#include <QString>

namespace vrx {
// The INI file that a store of this base name and scope uses now.
QString settingsFilePath(const QString &baseName, QSettings::Scope scope = QSettings::UserScope);

// Settings of the add-ons (plug-ins), grouped by add-on ("kyexaigc", "knps", ...).
class KPluginsSettings : public QSettings
{
    Q_OBJECT
public:
    explicit KPluginsSettings(QSettings::Scope scope = QSettings::UserScope, QObject *parent = nullptr);
    ~KPluginsSettings() override;
};

// The application's own settings (switches such as the log switch, counters).
class KApplicationSettingsSettings : public QSettings
{
    Q_OBJECT
public:
    explicit KApplicationSettingsSettings(QSettings::Scope scope = QSettings::UserScope,
                                          QObject *parent = nullptr);
    ~KApplicationSettingsSettings() override;
};
} // namespace vrx

// Settings kept per product version; scope 0 is the user's.
class KVersionSettings : public QSettings
{
    Q_OBJECT
public:
    explicit KVersionSettings(int scope = 0, QObject *parent = nullptr);
    ~KVersionSettings() override;
};
