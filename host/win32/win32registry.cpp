#include "win32/win32registry.h"
#include "win32/win32state_p.h"
#include "win32/win32system.h"

#include "vrx/ksettingsroot.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <cstring>

using namespace win32standin;

namespace {
thread_local QString t_impersonatedUser;

struct KeyObject : Object
{
    QString hive;  // "HKLM", "HKCR" or "HKU_<sid>"
    int view = 64;
    QString path;  // below the hive, without leading or trailing "\"
};

QMutex &registryMutex()
{
    static QMutex m;
    return m;
}

QString hiveFile(const QString &hive, int view)
{
    return vrx::settingsRoot() + QStringLiteral("/win32/registry/") + hive + QLatin1Char('.')
           + QString::number(view) + QStringLiteral(".json");
}

QJsonObject loadHive(const QString &hive, int view)
{
    QFile file(hiveFile(hive, view));
    if (!file.open(QIODevice::ReadOnly))
        return QJsonObject();
    return QJsonDocument::fromJson(file.readAll()).object();
}

bool saveHive(const QString &hive, int view, const QJsonObject &data)
{
    const QString path = hiveFile(hive, view);
    QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(data).toJson());
    return file.commit();
}

QString cleanKeyPath(QString path)
{
    path.replace(QLatin1Char('/'), QLatin1Char('\\'));
    QStringList parts = path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    return parts.join(QLatin1Char('\\'));
}

QString joinKeyPath(const QString &base, const QString &sub)
{
    const QString clean = cleanKeyPath(sub);
    if (base.isEmpty())
        return clean;
    return clean.isEmpty() ? base : base + QLatin1Char('\\') + clean;
}

bool keyExists(const QJsonObject &data, const QString &path)
{
    if (path.isEmpty())
        return true;
    const QString lower = path.toLower();
    if (data.contains(lower))
        return true;
    const QString prefix = lower + QLatin1Char('\\');
    for (auto it = data.begin(); it != data.end(); ++it) {
        if (it.key().startsWith(prefix))
            return true;
    }
    return false;
}

// The hive and view of a key handle; false for an unknown handle.
bool keyPlace(HKEY key, REGSAM access, KeyObject *out)
{
    const int view = (access & KEY_WOW64_32KEY) ? 32 : 64;
    if (key == HKEY_LOCAL_MACHINE || key == HKEY_CLASSES_ROOT || key == HKEY_CURRENT_USER) {
        out->hive = key == HKEY_LOCAL_MACHINE ? QStringLiteral("HKLM")
                    : key == HKEY_CLASSES_ROOT ? QStringLiteral("HKCR")
                                               : QStringLiteral("HKU_") + processUser();
        out->view = view;
        out->path.clear();
        return true;
    }
    auto object = handleAs<KeyObject>(reinterpret_cast<HANDLE>(key));
    if (!object)
        return false;
    *out = *object;
    if (access & (KEY_WOW64_32KEY | KEY_WOW64_64KEY))
        out->view = view;
    return true;
}

QString hiveName(const QString &hive)
{
    if (hive == QLatin1String("HKCU"))
        return QStringLiteral("HKU_") + processUser();
    if (hive.startsWith(QLatin1String("HKU\\")))
        return QStringLiteral("HKU_") + hive.mid(4);
    return hive;
}

void storeValue(const QString &hive, int view, const QString &path, const QString &name, const QJsonObject &value)
{
    QMutexLocker lock(&registryMutex());
    QJsonObject data = loadHive(hive, view);
    const QString lower = path.toLower();
    QJsonObject key = data.value(lower).toObject();
    key.insert(QStringLiteral("path"), path);
    QJsonObject values = key.value(QStringLiteral("values")).toObject();
    if (value.isEmpty())
        values.remove(name.toLower());
    else
        values.insert(name.toLower(), value);
    key.insert(QStringLiteral("values"), values);
    data.insert(lower, key);
    saveHive(hive, view, data);
}

QJsonObject findValue(const QString &hive, int view, const QString &path, const QString &name)
{
    QMutexLocker lock(&registryMutex());
    const QJsonObject data = loadHive(hive, view);
    return data.value(path.toLower()).toObject().value(QStringLiteral("values")).toObject().value(name.toLower()).toObject();
}
} // namespace

namespace win32standin {
QString &impersonatedUserSlot()
{
    return t_impersonatedUser;
}
} // namespace win32standin

LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD, REGSAM access, HKEY *result)
{
    KeyObject place;
    if (!result || !keyPlace(key, access, &place))
        return ERROR_INVALID_HANDLE;
    place.path = joinKeyPath(place.path, fromWide(subKey));
    {
        QMutexLocker lock(&registryMutex());
        if (!keyExists(loadHive(place.hive, place.view), place.path))
            return ERROR_FILE_NOT_FOUND;
    }
    *result = static_cast<HKEY>(addHandle(std::make_shared<KeyObject>(place)));
    return ERROR_SUCCESS;
}

LSTATUS RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD, LPWSTR, DWORD, REGSAM access, SECURITY_ATTRIBUTES *,
                        HKEY *result, LPDWORD disposition)
{
    KeyObject place;
    if (!result || !keyPlace(key, access, &place))
        return ERROR_INVALID_HANDLE;
    place.path = joinKeyPath(place.path, fromWide(subKey));
    {
        QMutexLocker lock(&registryMutex());
        QJsonObject data = loadHive(place.hive, place.view);
        const bool existed = keyExists(data, place.path);
        if (!existed && !place.path.isEmpty()) {
            QJsonObject entry;
            entry.insert(QStringLiteral("path"), place.path);
            entry.insert(QStringLiteral("values"), QJsonObject());
            data.insert(place.path.toLower(), entry);
            if (!saveHive(place.hive, place.view, data))
                return ERROR_ACCESS_DENIED;
        }
        if (disposition)
            *disposition = existed ? 2 : 1;
    }
    *result = static_cast<HKEY>(addHandle(std::make_shared<KeyObject>(place)));
    return ERROR_SUCCESS;
}

LSTATUS RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD dataSize)
{
    KeyObject place;
    if (!keyPlace(key, 0, &place))
        return ERROR_INVALID_HANDLE;
    const QJsonObject value = findValue(place.hive, place.view, place.path, fromWide(valueName));
    if (value.isEmpty())
        return ERROR_FILE_NOT_FOUND;
    const DWORD kind = DWORD(value.value(QStringLiteral("type")).toInt());
    QByteArray bytes;
    if (kind == REG_DWORD) {
        const DWORD number = DWORD(value.value(QStringLiteral("dword")).toDouble());
        bytes = QByteArray(reinterpret_cast<const char *>(&number), sizeof number);
    } else {
        std::wstring text = value.value(QStringLiteral("text")).toString().toStdWString();
        text.push_back(L'\0');
        bytes = QByteArray(reinterpret_cast<const char *>(text.data()), int(text.size() * sizeof(WCHAR)));
    }
    if (type)
        *type = kind;
    if (!dataSize)
        return data ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
    if (data && *dataSize < DWORD(bytes.size())) {
        *dataSize = DWORD(bytes.size());
        return ERROR_MORE_DATA;
    }
    if (data)
        std::memcpy(data, bytes.constData(), size_t(bytes.size()));
    *dataSize = DWORD(bytes.size());
    return ERROR_SUCCESS;
}

LSTATUS RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD, DWORD type, const BYTE *data, DWORD dataSize)
{
    KeyObject place;
    if (!keyPlace(key, 0, &place))
        return ERROR_INVALID_HANDLE;
    QJsonObject value{{QStringLiteral("name"), fromWide(valueName)}, {QStringLiteral("type"), int(type)}};
    if (type == REG_DWORD) {
        if (dataSize != sizeof(DWORD) || !data)
            return ERROR_INVALID_PARAMETER;
        DWORD number;
        std::memcpy(&number, data, sizeof number);
        value.insert(QStringLiteral("dword"), double(number));
    } else if (type == REG_SZ || type == REG_EXPAND_SZ) {
        std::wstring text(reinterpret_cast<const WCHAR *>(data), data ? dataSize / sizeof(WCHAR) : 0);
        while (!text.empty() && text.back() == L'\0')
            text.pop_back();
        value.insert(QStringLiteral("text"), QString::fromStdWString(text));
    } else {
        return ERROR_INVALID_PARAMETER;
    }
    storeValue(place.hive, place.view, place.path, fromWide(valueName), value);
    return ERROR_SUCCESS;
}

LSTATUS RegCloseKey(HKEY key)
{
    if (key == HKEY_LOCAL_MACHINE || key == HKEY_CLASSES_ROOT || key == HKEY_CURRENT_USER)
        return ERROR_SUCCESS;
    return removeHandle(static_cast<HANDLE>(key)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LSTATUS RegOpenCurrentUser(REGSAM, HKEY *result)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    if (win32control::recorder().shouldFail(QStringLiteral("RegOpenCurrentUser")))
        return ERROR_ACCESS_DENIED;
    auto place = std::make_shared<KeyObject>();
    const QString user = t_impersonatedUser.isEmpty() ? processUser() : t_impersonatedUser;
    place->hive = QStringLiteral("HKU_") + user;
    *result = static_cast<HKEY>(addHandle(place));
    return ERROR_SUCCESS;
}

namespace win32control {
void setRegistryString(const QString &hive, int view, const QString &key, const QString &name,
                       const QString &value, DWORD type)
{
    storeValue(hiveName(hive), view, cleanKeyPath(key), name,
               QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("type"), int(type)},
                           {QStringLiteral("text"), value}});
}

void setRegistryDword(const QString &hive, int view, const QString &key, const QString &name, DWORD value)
{
    storeValue(hiveName(hive), view, cleanKeyPath(key), name,
               QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("type"), int(REG_DWORD)},
                           {QStringLiteral("dword"), double(value)}});
}

void removeRegistryValue(const QString &hive, int view, const QString &key, const QString &name)
{
    storeValue(hiveName(hive), view, cleanKeyPath(key), name, QJsonObject());
}

QString registryString(const QString &hive, int view, const QString &key, const QString &name)
{
    const QJsonObject value = findValue(hiveName(hive), view, cleanKeyPath(key), name);
    const int type = value.value(QStringLiteral("type")).toInt();
    return (type == REG_SZ || type == REG_EXPAND_SZ) ? value.value(QStringLiteral("text")).toString() : QString();
}

void setShellHandler(const QString &extensionOrScheme, const QString &verb, const QString &program)
{
    setRegistryString(QStringLiteral("HKCR"), 64,
                      extensionOrScheme + QStringLiteral("\\shell\\") + verb + QStringLiteral("\\command"),
                      QString(), program);
}

QString impersonatedUser()
{
    return t_impersonatedUser;
}
} // namespace win32control
