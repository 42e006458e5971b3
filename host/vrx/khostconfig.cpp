#include "vrx/khostconfig.h"
#include "vrx/khostconfigcontrol.h"
#include "vrx/ksettings.h"

namespace vrx {
namespace {
QString joinKey(const QString &group, const QString &key)
{
    return group.isEmpty() ? key : group + QLatin1Char('/') + key;
}
} // namespace

QString KHostConfig::value(const QString &group, const QString &key)
{
    QSettings settings(hostconfig::filePath(), QSettings::IniFormat);
    return settings.value(joinKey(group, key)).toString();
}

QVariant KHostConfig::value(const QString &path, const QVariant &defaultValue)
{
    QSettings settings(hostconfig::filePath(), QSettings::IniFormat);
    return settings.value(path, defaultValue);
}

bool KHostConfig::supports(const QString &feature)
{
    QSettings settings(hostconfig::filePath(), QSettings::IniFormat);
    return settings.value(joinKey(QStringLiteral("Supports"), feature), false).toBool();
}

namespace kcc {
QString pluginPerfix()
{
    return QStringLiteral("zepoffice/plugins/");
}

QVariant flushRead(const QString &key, const QVariant &defaultValue)
{
    QSettings settings(hostconfig::filePath(), QSettings::IniFormat);
    settings.sync();
    return settings.value(key, defaultValue);
}
} // namespace kcc

namespace hostconfig {
QString filePath()
{
    return settingsFilePath(QStringLiteral("hostconfig"));
}

void setValue(const QString &group, const QString &key, const QVariant &value)
{
    setPathValue(joinKey(group, key), value);
}

void setPathValue(const QString &path, const QVariant &value)
{
    QSettings settings(filePath(), QSettings::IniFormat);
    if (value.isValid())
        settings.setValue(path, value);
    else
        settings.remove(path);
    settings.sync();
}

void setSupported(const QString &feature, bool supported)
{
    setValue(QStringLiteral("Supports"), feature, supported);
}
} // namespace hostconfig
} // namespace vrx
