#pragma once
// The host runtime's process helpers: the URL safety check that every
// address passes before the host opens it, the detached start of a program
// and the folder and name the application was launched from.
#include <QString>
#include <QStringList>
#include <QVariantMap>

class KProcess
{
public:
    // True when the host may open the address.
    static bool checkUrl(const QString &url);
    // Starts the program on its own, without waiting for it and without a
    // command interpreter; false when it could not be started.
    static bool StartDetach(const QString &program, const QStringList &arguments, const QString &workingFolder);
    // The folder of the running application (no trailing separator) and the
    // name it was started as ("zep").
    static QString launchFolder();
    static QString launchName();
    // Whether the application runs inside the host shell.
    static bool runsInHostShell();
};

// --- Control API of the stand-in (tests and the demo host only): addresses
// that begin with a refused prefix fail the check; every other one passes.
namespace kprocess {
namespace control {
void refuseUrlPrefix(const QString &prefix);
void clearRefused();
QStringList checkedUrls();
// Detached starts: every call is recorded (program, arguments); a refused
// start returns false without starting anything. The launch folder defaults
// to the application's own folder. Values set with setChildValue reach the
// started program as environment variables "KZEP_<NAME>" (how the child
// program stand-in is scripted: see host/zep/main.cpp).
struct DetachedStart
{
    QString program;
    QStringList arguments;
    QString workingFolder;
    qint64 pid = 0; // the started program's process id (0 when none started)
};
QList<DetachedStart> detachedStarts();
void refuseStart(bool refuse);
void setLaunchFolder(const QString &folder);
void setRunsInHostShell(bool shell);
void setChildValue(const QString &name, const QString &value);
} // namespace control
} // namespace kprocess
