/*
 * Decides once per process whether browser views run in the engine, and loads the engine library
 * when the first view needs it. The loaded library is expected to call setBackendMaker, after
 * which makeBackend uses that maker; if none is installed, views get a null backend.
 */
#include "mralite/kcefviewbackend.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <dlfcn.h>

namespace {
kcefview::BackendMaker &maker()
{
    static kcefview::BackendMaker m;
    return m;
}

QString &tempPath()
{
    static QString path;
    return path;
}

// The engine library lies beside this one.
QString engineLibraryPath()
{
    Dl_info info{};
    // Looks up the file that contains engineSelected, which gives this library's own path wherever
    // it is installed.
    if (!dladdr(reinterpret_cast<void *>(&kcefview::engineSelected), &info) || !info.dli_fname)
        return QString();
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath()
           + QStringLiteral("/libkyexhost_mraliteweb.so");
}

void loadEngine()
{
    static bool tried = false;
    // One attempt per process: after a failure later views get null without another load or
    // warning. A maker that is already set makes loading unnecessary.
    if (tried || maker())
        return;
    tried = true;
    QLibrary library(engineLibraryPath());
    library.setLoadHints(QLibrary::ExportExternalSymbolsHint);
    if (!library.load()) {
        qWarning("browser engine: cannot load %s: %s", qPrintable(library.fileName()),
                 qPrintable(library.errorString()));
        return;
    }
    using Install = void (*)();
    if (auto install = reinterpret_cast<Install>(library.resolve("kyexInstallBrowserEngine")))
        install();
    else
        qWarning("browser engine: %s installs nothing", qPrintable(library.fileName()));
}
} // namespace

namespace kcefview {
bool engineSelected()
{
    static const bool selected = qgetenv("KYEX_BROWSER_ENGINE") == engineName();
    return selected;
}

// Returns the same argc reference, so the call can stand inside the application's constructor
// arguments and run before it.
int &prepareProcess(int &argc)
{
    // The first call fixes the path; later changes to the temporary folder do not affect
    // processTempPath.
    if (tempPath().isEmpty())
        tempPath() = QDir::tempPath();
    // The engine shares its GL contexts with the application's; that must be
    // said before the application exists.
    if (engineSelected())
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    return argc;
}

QString processTempPath()
{
    return tempPath().isEmpty() ? QDir::tempPath() : tempPath();
}

void setBackendMaker(const BackendMaker &m)
{
    maker() = m;
}

KCefViewBackend *makeBackend(KCefViewWidget *view)
{
    if (!engineSelected())
        return nullptr;
    loadEngine();
    return maker() ? maker()(view) : nullptr;
}
} // namespace kcefview
