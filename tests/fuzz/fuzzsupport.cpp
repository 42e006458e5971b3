#include "fuzzsupport.h"

#include "mralite/kxapplication.h"
#include "vrx/ksettingsroot.h"

#include <QCoreApplication>
#include <QApplication>

#include "mralite/kxapplication.h"
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
void quietHandler(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "fatal: %s\n", qPrintable(message));
        std::abort();
    }
}

QTemporaryDir *g_folder = nullptr;
} // namespace

namespace kyexfuzz {

template <typename App>
void makeApp()
{
    if (QCoreApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Without TZ the C library looks at /etc/localtime again on every local
    // time it makes (dozens per input in some targets).
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", "UTC");
    if (qEnvironmentVariableIsEmpty("KYEX_FUZZ_VERBOSE"))
        qInstallMessageHandler(quietHandler);
    static int argc = 1;
    static char name[] = "kyexfuzz";
    static char *argv[] = {name, nullptr};
    new App(argc, argv); // kept for the life of the process (widget parsers too)
    // In memory where the system has such a folder: targets that write files
    // for every input then wait on no disk. Removed when the process ends.
    const QFileInfo memory(QStringLiteral("/dev/shm"));
    const QString root = memory.isDir() && memory.isWritable() ? memory.filePath() : QDir::tempPath();
    g_folder = new QTemporaryDir(root + QStringLiteral("/kyexfuzz-XXXXXX"));
    std::atexit(removeProcessFolder);
    vrx::setSettingsRoot(g_folder->path() + QStringLiteral("/settings"));
}

void ensureApp()
{
    // The host's application object, as the program finds it in the host.
    makeApp<KxApplication>();
}

void ensureHostApp()
{
    makeApp<KxApplication>();
}

QString processFolder()
{
    ensureApp();
    return g_folder->path();
}

void removeProcessFolder()
{
    delete g_folder;
    g_folder = nullptr;
}

namespace {
int g_silent = -1;
int g_silentPort = 0;
std::vector<int> g_taken;

void takeSilentConnections()
{
    for (;;) {
        const int fd = ::accept(g_silent, nullptr, nullptr);
        if (fd < 0)
            return;
        g_taken.push_back(fd);
    }
}
} // namespace

QString silentBaseUrl()
{
    if (g_silent < 0) {
        g_silent = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (g_silent < 0 || ::bind(g_silent, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
            || ::listen(g_silent, SOMAXCONN) != 0
            || ::getsockname(g_silent, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            fail("the silent listener cannot start");
        g_silentPort = ntohs(address.sin_port);
    }
    return QStringLiteral("http://127.0.0.1:%1").arg(g_silentPort);
}

void closeSilentConnections()
{
    if (g_silent < 0)
        return;
    takeSilentConnections();
    for (int fd : g_taken)
        ::close(fd);
    g_taken.clear();
}

bool runEventsUntil(const std::function<bool()> &done, int timeoutMs)
{
    if (done())
        return true;
    QDeadlineTimer deadline(timeoutMs);
    // Wakes the loop now and then, so that the deadline is seen.
    QTimer tick;
    tick.start(20);
    while (!done()) {
        if (deadline.hasExpired())
            return done();
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

void fail(const char *what)
{
    std::fprintf(stderr, "property failed: %s\n", what);
    std::abort();
}

} // namespace kyexfuzz
