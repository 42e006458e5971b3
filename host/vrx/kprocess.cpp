#include "vrx/kprocess.h"
#include "vrx/kstandinreset.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QProcess>
#include <QProcessEnvironment>

namespace {
struct ProcessState
{
    QStringList refused;
    QStringList checked;
    QList<kprocess::control::DetachedStart> starts;
    bool refuseStart = false;
    bool hostShell = false;
    QString launchFolder;
    QVariantMap childValues;
};
// Detached starts come from worker threads.
QMutex &startLock()
{
    static QMutex m;
    return m;
}
ProcessState &pstate()
{
    static ProcessState s;
    static const bool hooked = [] {
        vrx::standin::addResetHook([] { pstate() = ProcessState(); });
        return true;
    }();
    Q_UNUSED(hooked);
    return s;
}
} // namespace

bool KProcess::checkUrl(const QString &url)
{
    pstate().checked << url;
    if (url.isEmpty())
        return false;
    for (const QString &p : pstate().refused) {
        if (url.startsWith(p))
            return false;
    }
    return true;
}

bool KProcess::StartDetach(const QString &program, const QStringList &arguments, const QString &workingFolder)
{
    QMutexLocker lock(&startLock());
    pstate().starts.append({program, arguments, workingFolder});
    if (pstate().refuseStart)
        return false;
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(workingFolder);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (auto it = pstate().childValues.cbegin(); it != pstate().childValues.cend(); ++it)
        env.insert(QStringLiteral("KZEP_") + it.key().toUpper(), it.value().toString());
    process.setProcessEnvironment(env);
    qint64 pid = 0;
    const bool started = process.startDetached(&pid);
    pstate().starts.last().pid = started ? pid : 0;
    return started;
}

QString KProcess::launchFolder()
{
    QMutexLocker lock(&startLock());
    if (!pstate().launchFolder.isEmpty())
        return pstate().launchFolder;
    return QCoreApplication::applicationDirPath();
}

QString KProcess::launchName()
{
    return QStringLiteral("zep");
}

bool KProcess::runsInHostShell()
{
    QMutexLocker lock(&startLock());
    return pstate().hostShell;
}

namespace kprocess {
namespace control {
QList<DetachedStart> detachedStarts()
{
    QMutexLocker lock(&startLock());
    return pstate().starts;
}
void refuseStart(bool refuse)
{
    QMutexLocker lock(&startLock());
    pstate().refuseStart = refuse;
}
void setLaunchFolder(const QString &folder)
{
    QMutexLocker lock(&startLock());
    pstate().launchFolder = folder;
}
void setRunsInHostShell(bool shell)
{
    QMutexLocker lock(&startLock());
    pstate().hostShell = shell;
}
void setChildValue(const QString &name, const QString &value)
{
    QMutexLocker lock(&startLock());
    pstate().childValues.insert(name, value);
}
void refuseUrlPrefix(const QString &prefix)
{
    pstate().refused << prefix;
}
void clearRefused()
{
    pstate().refused.clear();
    pstate().checked.clear();
}
QStringList checkedUrls()
{
    return pstate().checked;
}
} // namespace control
} // namespace kprocess
