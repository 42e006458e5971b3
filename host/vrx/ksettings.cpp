#include "vrx/ksettings.h"
#include "vrx/ksettingsroot.h"
#include "vrx/kstandinreset.h"
#include "mra/mrauserdircontrol.h"

#include <QDir>
#include <QMutex>

namespace {
// In tests the user folder lies inside the test's own settings folder.
const bool g_userDirReset = [] {
    vrx::standin::addResetHook(
        [] { mra::userdir::setUserDir(vrx::settingsRoot() + QStringLiteral("/user")); });
    return true;
}();
} // namespace

namespace vrx {
QString settingsFilePath(const QString &baseName, QSettings::Scope scope)
{
    const QString root = settingsRoot();
    {
        // The folder is made once for each settings root, not at every call
        // (stores are opened at a high rate).
        static QMutex madeMutex;
        static QString made;
        QMutexLocker lock(&madeMutex);
        if (root != made && QDir().mkpath(root))
            made = root;
    }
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
