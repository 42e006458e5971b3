#include "fuzzsupport.h"

#include "mralite/kxapplication.h"
#include "vrx/ksettingsroot.h"

#include <QCoreApplication>
#include <QApplication>

#include "mralite/kxapplication.h"
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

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
    if (qEnvironmentVariableIsEmpty("KYEX_FUZZ_VERBOSE"))
        qInstallMessageHandler(quietHandler);
    static int argc = 1;
    static char name[] = "kyexfuzz";
    static char *argv[] = {name, nullptr};
    new App(argc, argv); // kept for the life of the process (widget parsers too)
    g_folder = new QTemporaryDir();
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

void fail(const char *what)
{
    std::fprintf(stderr, "property failed: %s\n", what);
    std::abort();
}

} // namespace kyexfuzz
