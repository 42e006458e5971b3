#include "vrx/kdirs.h"
#include "vrx/kstandinreset.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

namespace vrx {
namespace dirs {
namespace {
struct Store
{
    QMutex mutex;
    QHash<QString, QString> folders;
    int calls = 0;
    QStringList blackDownloadDirs;
    QString frameworks;
    QString installRoot;
};
Store &store()
{
    static Store s;
    return s;
}
const bool g_reset = [] {
    vrx::standin::addResetHook([] {
        Store &s = store();
        QMutexLocker lock(&s.mutex);
        s.folders.clear();
        s.calls = 0;
        s.blackDownloadDirs.clear();
        s.frameworks.clear();
        s.installRoot.clear();
    });
    return true;
}();
} // namespace

QString resources(const QString &plugin, const void *moduleAddress)
{
    Q_UNUSED(moduleAddress);
    Store &s = store();
    QMutexLocker lock(&s.mutex);
    ++s.calls;
    auto it = s.folders.constFind(plugin);
    if (it != s.folders.constEnd())
        return it.value();
    const QString env = qEnvironmentVariable("KYEX_HOST_RESOURCES_DIR");
    return env.isEmpty() ? QString() : env + QLatin1Char('/') + plugin;
}

bool inBlackDownloadDir(const QString &path)
{
    const QString target = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    Store &s = store();
    QMutexLocker lock(&s.mutex);
    for (const QString &folder : qAsConst(s.blackDownloadDirs)) {
        const QString root = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
        if (target == root || target.startsWith(root + QLatin1Char('/')))
            return true;
    }
    return false;
}

QString frameworks()
{
    Store &s = store();
    QMutexLocker lock(&s.mutex);
    return s.frameworks;
}

QString officeInstallRoot()
{
    Store &s = store();
    QMutexLocker lock(&s.mutex);
    return s.installRoot;
}

namespace control {
void setFrameworks(const QString &folder)
{
    Store &s = store();
    QMutexLocker lock(&s.mutex);
    s.frameworks = folder;
}

void setOfficeInstallRoot(const QString &folder)
{
    Store &s = store();
    QMutexLocker lock(&s.mutex);
    s.installRoot = folder;
}

void setBlackDownloadDirs(const QStringList &folders)
{
    Store &s = store();
    QMutexLocker lock(&s.mutex);
    s.blackDownloadDirs = folders;
}

void setResources(const QString &plugin, const QString &folder)
{
    Store &s = store();
    QMutexLocker lock(&s.mutex);
    s.folders.insert(plugin, folder);
}

int resourcesCallCount()
{
    Store &s = store();
    QMutexLocker lock(&s.mutex);
    return s.calls;
}
} // namespace control
} // namespace dirs
} // namespace vrx
