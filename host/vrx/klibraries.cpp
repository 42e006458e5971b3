#include "vrx/klibraries.h"
#include "vrx/klibrariescontrol.h"
#include "vrx/kstandinreset.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>

namespace {
struct Registry
{
    QMutex mutex;
    QHash<QString, QSharedPointer<QLibrary>> items;
    QList<vrx::libraries::LoadCall> calls;
    QSet<QString> failing;
};

Registry &registry()
{
    static Registry r;
    return r;
}

bool loadInto(const QString &entry, const QString &key, const QString &path)
{
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    vrx::libraries::LoadCall call;
    call.entry = entry;
    call.key = key;
    call.path = path;
    if (r.failing.contains(key)) {
        r.calls.append(call);
        return false;
    }
    if (path.isEmpty()) {
        r.calls.append(call);
        return false;
    }
    if (r.items.contains(key)) {
        call.ok = true;
        r.calls.append(call);
        return true;
    }
    QSharedPointer<QLibrary> library(new QLibrary(path));
    call.ok = library->load();
    r.calls.append(call);
    if (!call.ok)
        return false;
    r.items.insert(key, library);
    return true;
}

const bool g_resetRegistered = [] {
    vrx::standin::addResetHook([] { vrx::libraries::reset(); });
    return true;
}();
} // namespace

namespace vrx {
QString getLibFileName(const QString &baseName)
{
    if (baseName.isEmpty())
        return QString();
#if defined(Q_OS_WIN)
    return baseName + QStringLiteral(".dll");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("lib") + baseName + QStringLiteral(".dylib");
#else
    return QStringLiteral("lib") + baseName + QStringLiteral(".so");
#endif
}
} // namespace vrx

KLibraries::KLibraries() = default;
KLibraries::~KLibraries() = default;

KLibraries *KLibraries::instance()
{
    static KLibraries *libraries = new KLibraries;
    return libraries;
}

bool KLibraries::load(const QString &fileName, const QString &folder)
{
    if (fileName.isEmpty())
        return false;
    QString path = fileName;
    if (!folder.isEmpty())
        path = folder.endsWith(QLatin1Char('/')) ? folder + fileName : folder + QLatin1Char('/') + fileName;
    return loadInto(QStringLiteral("load"), fileName, path);
}

bool KLibraries::loadPluginByDllName(const QString &dllName, const QString &key, const QString &path)
{
    if (key.isEmpty() || path.isEmpty())
        return false;
    // Like the host, a relative path is taken from the application's own
    // folder (never from the current directory), and a folder holds the
    // library under its platform file name.
    QString file = path;
    if (QFileInfo(file).isRelative()) {
        const QString appDir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
        if (appDir.isEmpty())
            return loadInto(QStringLiteral("loadPluginByDllName"), key, QString());
        file = QDir::cleanPath(QDir(appDir).filePath(file));
    }
    if (QFileInfo(file).isDir() && !dllName.isEmpty())
        file = QDir(file).filePath(vrx::getLibFileName(dllName));
    return loadInto(QStringLiteral("loadPluginByDllName"), key, file);
}

QSharedPointer<QLibrary> KLibraries::item(const QString &key) const
{
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    return r.items.value(key);
}

namespace vrx {
namespace libraries {

QList<LoadCall> loadCalls()
{
    QMutexLocker lock(&registry().mutex);
    return registry().calls;
}

void failLoad(const QString &key)
{
    QMutexLocker lock(&registry().mutex);
    registry().failing.insert(key);
}

void reset()
{
    QMutexLocker lock(&registry().mutex);
    registry().calls.clear();
    registry().failing.clear();
}

} // namespace libraries
} // namespace vrx
