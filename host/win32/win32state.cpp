#include "win32/win32state_p.h"
#include "win32/win32control.h"

#include "vrx/ksettingsroot.h"
#include "vrx/kstandinreset.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <map>

namespace win32standin {
namespace {
struct HandleTable
{
    QMutex mutex;
    std::map<uintptr_t, std::shared_ptr<Object>> objects;
    uintptr_t next = 0x1000;
};
HandleTable &handles()
{
    static HandleTable table;
    return table;
}
} // namespace

HANDLE addHandle(const std::shared_ptr<Object> &object)
{
    HandleTable &t = handles();
    QMutexLocker lock(&t.mutex);
    t.next += 4;
    t.objects[t.next] = object;
    return reinterpret_cast<HANDLE>(t.next);
}

std::shared_ptr<Object> handleObject(HANDLE handle)
{
    HandleTable &t = handles();
    QMutexLocker lock(&t.mutex);
    auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
    return it == t.objects.end() ? nullptr : it->second;
}

bool removeHandle(HANDLE handle)
{
    std::shared_ptr<Object> dropped;  // released outside the lock
    HandleTable &t = handles();
    QMutexLocker lock(&t.mutex);
    auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
    if (it == t.objects.end())
        return false;
    dropped = it->second;
    t.objects.erase(it);
    return true;
}

DWORD copyOut(const QString &text, LPWSTR buffer, DWORD size)
{
    const std::wstring wide = text.toStdWString();
    const DWORD length = DWORD(wide.size());
    if (!buffer || size <= length)
        return length + 1;
    wide.copy(buffer, length);
    buffer[length] = L'\0';
    return length;
}

void MachineState::reset()
{
    processPath.clear();
    systemDirectory.clear();
    appDataFolder.clear();
    osMajor = 10;
    osMinor = 0;
    osServicePack = 0;
    fileVersions.clear();
    packaging = win32control::Packaging::NotPackaged;
    processUser = QStringLiteral("S-1-5-21-100-1001");
    session = 1;
    processes.clear();
    pondrelLoaded = false;
    configCenterAnswers.clear();
    configCenterHasSupport = true;
    appDataPathAnswer.clear();
}

MachineState &machine()
{
    static MachineState *state = [] {
        auto *s = new MachineState;
        s->reset();
        vrx::standin::addResetHook([] {
            MachineState &m = machine();
            QMutexLocker lock(&m.mutex);
            m.reset();
            win32control::recorder().reset();
        });
        return s;
    }();
    return *state;
}

QString processUser()
{
    return withMachine([](MachineState &m) { return m.processUser; });
}
} // namespace win32standin

using namespace win32standin;

namespace win32control {
vrx::standin::Recorder &recorder()
{
    static vrx::standin::Recorder r;
    return r;
}

QString windowsPath(const QString &linuxPath)
{
    QString path = QDir::cleanPath(QFileInfo(linuxPath).absoluteFilePath());
    path.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return QStringLiteral("C:") + path;
}

QString linuxPath(const QString &windowsPath)
{
    return resolvePath(windowsPath);
}

void setProcessPath(const QString &path)
{
    withMachine([&](MachineState &m) { m.processPath = path; });
}

void setSystemDirectory(const QString &path)
{
    withMachine([&](MachineState &m) { m.systemDirectory = path; });
}

QString systemDirectory()
{
    MachineState &m = machine();
    QMutexLocker lock(&m.mutex);
    if (!m.systemDirectory.isEmpty())
        return m.systemDirectory;
    return windowsPath(vrx::settingsRoot() + QStringLiteral("/win32/System32"));
}

void installSystemModules(const QStringList &names)
{
    const QString folder = vrx::settingsRoot() + QStringLiteral("/win32/System32");
    QString target = linuxPath(systemDirectory());
    if (target.isEmpty()) {
        QDir().mkpath(folder);
        target = linuxPath(systemDirectory());
    }
    for (const QString &name : names) {
        QFile file(target + QLatin1Char('/') + name);
        if (file.open(QIODevice::WriteOnly))
            file.write("module");
    }
}

void setAppDataFolder(const QString &path)
{
    withMachine([&](MachineState &m) { m.appDataFolder = path; });
}

void setOsVersion(DWORD major, DWORD minor, WORD servicePackMajor)
{
    withMachine([&](MachineState &m) { m.osMajor = major; m.osMinor = minor; m.osServicePack = servicePackMajor; });
}

void setFileVersion(const QString &path, WORD a, WORD b, WORD c, WORD d)
{
    QString longForm;
    resolvePath(path, &longForm);
    MachineState &m = machine();
    QMutexLocker lock(&m.mutex);
    m.fileVersions.insert((longForm.isEmpty() ? path : longForm).toLower(), {a, b, c, d});
}

void setPackaging(Packaging packaging)
{
    withMachine([&](MachineState &m) { m.packaging = packaging; });
}

void setProcessUser(const QString &sid)
{
    withMachine([&](MachineState &m) { m.processUser = sid; });
}

void setSessionId(DWORD session)
{
    withMachine([&](MachineState &m) { m.session = session; });
}

void setProcesses(const QList<ProcessInfo> &processes)
{
    withMachine([&](MachineState &m) { m.processes = processes; });
}

void setPondrelLoaded(bool loaded)
{
    withMachine([&](MachineState &m) { m.pondrelLoaded = loaded; });
}

void setConfigCenterAnswer(const QString &feature, bool supported)
{
    withMachine([&](MachineState &m) { m.configCenterAnswers.insert(feature, supported); });
}

void setConfigCenterHasSupport(bool hasExport)
{
    withMachine([&](MachineState &m) { m.configCenterHasSupport = hasExport; });
}

void setAppDataPathAnswer(const QString &path)
{
    withMachine([&](MachineState &m) { m.appDataPathAnswer = path; });
}
} // namespace win32control
