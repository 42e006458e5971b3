#pragma once
// Shared inner parts of the Windows API stand-in: the handle table, wide
// texts, the path mapping to Linux and the scripted machine state.
#include "win32/win32control.h"
#include "win32/win32types.h"

#include <QHash>
#include <QMutex>
#include <QString>

#include <memory>
#include <string>

namespace win32standin {
struct Object
{
    virtual ~Object() = default;
};
HANDLE addHandle(const std::shared_ptr<Object> &object);
std::shared_ptr<Object> handleObject(HANDLE handle);
template <class T>
std::shared_ptr<T> handleAs(HANDLE handle)
{
    return std::dynamic_pointer_cast<T>(handleObject(handle));
}
template <class T>
std::shared_ptr<T> handleAs(uintptr_t handle)
{
    return handleAs<T>(reinterpret_cast<HANDLE>(handle));
}
bool removeHandle(HANDLE handle);

inline QString fromWide(LPCWSTR text)
{
    return text ? QString::fromWCharArray(text) : QString();
}
// Copies text with its null into buffer the way the API calls do: the length
// without the null when it fits, else the size needed with the null.
DWORD copyOut(const QString &text, LPWSTR buffer, DWORD size);

// The Linux path of an existing Windows path (empty when it names nothing),
// and its long form "C:\..." (relative paths keep their text).
QString resolvePath(const QString &windowsPath, QString *longForm = nullptr);

// Scripted machine state, guarded by mutex.
struct MachineState
{
    QMutex mutex;
    QString processPath;
    QString systemDirectory;
    QString appDataFolder;
    DWORD osMajor = 10, osMinor = 0;
    WORD osServicePack = 0;
    QHash<QString, QList<WORD>> fileVersions;  // by lower-case long form
    win32control::Packaging packaging = win32control::Packaging::NotPackaged;
    QString processUser;
    DWORD session = 1;
    QList<win32control::ProcessInfo> processes;
    bool pondrelLoaded = false;
    QHash<QString, bool> configCenterAnswers;
    bool configCenterHasSupport = true;
    QString appDataPathAnswer;
    void reset();
};
MachineState &machine();
// Runs f on the machine state under its mutex and returns what f returns.
template <class F>
auto withMachine(F &&f) -> decltype(f(machine()))
{
    MachineState &m = machine();
    QMutexLocker lock(&m.mutex);
    return f(m);
}
QString processUser();
// The user the calling thread impersonates (empty: none).
QString &impersonatedUserSlot();

// Functions handed out by the stand-in's modules.
LONG winVerifyTrust(HWND window, GUID *action, LPVOID data);
} // namespace win32standin
