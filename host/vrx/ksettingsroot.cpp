#include "vrx/ksettingsroot.h"

#include <QMutex>
#include <QStandardPaths>

namespace vrx {
namespace {
QMutex &rootMutex()
{
    static QMutex m;
    return m;
}
QString &rootValue()
{
    static QString value;
    return value;
}
} // namespace

QString settingsRoot()
{
    QMutexLocker lock(&rootMutex());
    if (!rootValue().isEmpty())
        return rootValue();
    const QString env = qEnvironmentVariable("KYEX_HOST_SETTINGS_DIR");
    if (!env.isEmpty())
        return env;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/kyexhost");
}

void setSettingsRoot(const QString &folder)
{
    QMutexLocker lock(&rootMutex());
    rootValue() = folder;
}
} // namespace vrx
