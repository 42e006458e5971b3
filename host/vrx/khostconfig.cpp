#include "vrx/khostconfig.h"
#include "vrx/khostconfigcontrol.h"
#include "vrx/ksettings.h"

#include <QHash>
#include <QMutex>
#include <QSettings>

namespace vrx {
namespace {
QString joinKey(const QString &group, const QString &key)
{
    return group.isEmpty() ? key : group + QLatin1Char('/') + key;
}

// A key as the INI store keeps it: no leading, trailing or doubled "/".
QString storeKey(const QString &key)
{
    if (!key.startsWith(QLatin1Char('/')) && !key.endsWith(QLatin1Char('/'))
        && !key.contains(QLatin1String("//")))
        return key;
    QString out;
    out.reserve(key.size());
    for (const QChar c : key) {
        if (c == QLatin1Char('/') && (out.isEmpty() || out.endsWith(QLatin1Char('/'))))
            continue;
        out.append(c);
    }
    if (out.endsWith(QLatin1Char('/')))
        out.chop(1);
    return out;
}

// The store as the host keeps it: in memory, read from its INI file the
// first time the file is used and written through to it on every change, so
// that the file always holds what the store holds (other processes read it).
// A change of the settings folder makes it read the new folder's file.
class Store
{
public:
    QVariant value(const QString &key, const QVariant &defaultValue)
    {
        QMutexLocker lock(&m_mutex);
        load(hostconfig::filePath());
        return m_values.value(storeKey(key), defaultValue);
    }

    QVariant reread(const QString &key, const QVariant &defaultValue)
    {
        QMutexLocker lock(&m_mutex);
        m_path.clear();
        load(hostconfig::filePath());
        return m_values.value(storeKey(key), defaultValue);
    }

    void set(const QString &key, const QVariant &value)
    {
        QMutexLocker lock(&m_mutex);
        const QString path = hostconfig::filePath();
        load(path);
        const QString k = storeKey(key);
        QSettings settings(path, QSettings::IniFormat);
        if (value.isValid()) {
            settings.setValue(k, value);
            m_values.insert(k, value);
        } else {
            // As the INI store does: the key goes with every key below it.
            settings.remove(k);
            m_values.remove(k);
            const QString below = k + QLatin1Char('/');
            for (auto it = m_values.begin(); it != m_values.end();) {
                if (k.isEmpty() || it.key().startsWith(below))
                    it = m_values.erase(it);
                else
                    ++it;
            }
        }
        settings.sync();
    }

private:
    void load(const QString &path)
    {
        if (path == m_path)
            return;
        m_path = path;
        m_values.clear();
        QSettings settings(path, QSettings::IniFormat);
        const QStringList keys = settings.allKeys();
        for (const QString &k : keys)
            m_values.insert(k, settings.value(k));
    }

    QMutex m_mutex;
    QString m_path;
    QHash<QString, QVariant> m_values;
};

Store &store()
{
    static Store s;
    return s;
}
} // namespace

QString KHostConfig::value(const QString &group, const QString &key)
{
    return store().value(joinKey(group, key), QVariant()).toString();
}

QVariant KHostConfig::value(const QString &path, const QVariant &defaultValue)
{
    return store().value(path, defaultValue);
}

bool KHostConfig::supports(const QString &feature)
{
    return store().value(joinKey(QStringLiteral("Supports"), feature), false).toBool();
}

namespace kcc {
QString pluginPerfix()
{
    return QStringLiteral("zepoffice/plugins/");
}

QVariant flushRead(const QString &key, const QVariant &defaultValue)
{
    return store().reread(key, defaultValue);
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
    store().set(path, value);
}

void setSupported(const QString &feature, bool supported)
{
    setValue(QStringLiteral("Supports"), feature, supported);
}
} // namespace hostconfig
} // namespace vrx
