// kyex-demo: the demo host of the assistant add-on.
//
//   kyex-demo [--service URL] [--fixture FILE] [--out DIR] [--log] [flow] [arguments...]
//
// Without arguments it runs the first-run flow (a deck generated from a
// topic, then speaker notes on it); a question (words that name no flow) is
// the message of the flow "ask"; a single word that names no flow is a
// mistyped flow name. The pictures go to demo-output/<flow> in the folder the
// demo is run from, or to the folder --out names.
#include "demoflows.h"
#include "demohost.h"
#include "demopage.h"
#include "demoslides.h"

#include "mralite/kxapplication.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <QSocketNotifier>

#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {
// How many arguments the flow's usage names (-1: any number).
int argumentCount(const DemoFlow &flow)
{
    if (flow.usage.contains(QLatin1String("...")))
        return -1;
    return flow.usage.count(QLatin1Char('['));
}

QStringList flowNames()
{
    QStringList names;
    for (const DemoFlow &flow : demoFlows())
        names << flow.name;
    return names;
}

// The arguments the flow cannot take, with a line saying why (false).
bool checkArguments(const DemoFlow &flow, const QStringList &args)
{
    const int count = argumentCount(flow);
    if (count >= 0 && args.size() > count) {
        DemoHost::printError(count == 0 ? QStringLiteral("demo: the flow \"%1\" takes no arguments (pictures go where --out DIR says)")
                                         .arg(flow.name)
                                   : QStringLiteral("demo: the flow \"%1\" takes %2 (pictures go where --out DIR says)")
                                         .arg(flow.name, flow.usage));
        return false;
    }
    for (const QString &arg : args) {
        if (arg.endsWith(QLatin1Char('/')) || (QFileInfo(arg).isDir() && !arg.contains(QLatin1Char(' ')))) {
            DemoHost::printError(QStringLiteral("demo: \"%1\" is a folder, not a %2; to put the pictures there, write --out %1")
                                .arg(arg, flow.usage.section(QLatin1Char(']'), 0, 0).mid(1).remove(QLatin1Char('"'))));
            return false;
        }
    }
    return true;
}

// Qt's offscreen platform warns on every window raised or resized; the demo shows no
// real windows, so that warning says nothing to its user.
bool s_logNotes = false;

void dropOffscreenNoise(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.startsWith(QLatin1String("This plugin does not support ")))
        return;
    // The browser engine runs without its sandbox where it cannot have one
    // (as root, under the demo's own X server), and the X server of the
    // pages refuses requests the engine tries before it falls back: both are
    // expected, and shown with --log only.
    if (!s_logNotes && (message == QLatin1String("Sandboxing disabled by user.")
                        || message.contains(QLatin1String("XCB error: "))))
        return;
    std::fprintf(stderr, "%s\n", qFormatLogMessage(type, context, message).toLocal8Bit().constData());
}

// Every temporary file of the run, this process's and its children's (the
// host's settings, the pages' browser profile, the add-on's own folders),
// goes into one folder of the run's own; the run that goes on under an X
// server of its own keeps the same folder. It goes when the run ends, also
// by exit() from deep inside (the X server gone) or by Ctrl-C.
QString s_runFolder;
// TMPDIR as the user gave it (null: not set).
QByteArray s_outerTemp;

void removeRunFolder()
{
    if (!s_runFolder.isEmpty())
        QDir(s_runFolder).removeRecursively();
}

void makeRunFolder()
{
    s_outerTemp = qgetenv("TMPDIR");
    s_runFolder = qEnvironmentVariable("KYEX_DEMO_RUN_FOLDER");
    if (s_runFolder.isEmpty()) {
        QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/kyex-demo-XXXXXX"));
        if (!folder.isValid())
            return;
        folder.setAutoRemove(false);
        s_runFolder = folder.path();
        qputenv("KYEX_DEMO_RUN_FOLDER", QFile::encodeName(s_runFolder));
    }
    qputenv("TMPDIR", QFile::encodeName(s_runFolder));
    std::atexit(removeRunFolder);
}

// Ctrl-C (or a termination) is taken from the event loop, between two steps
// of the flow, so that no picture is cut off mid-write: the run's folder
// goes, and the demo ends with the signal's usual exit code.
int s_signalPipe[2] = {-1, -1};

void onSignal(int signal)
{
    const char byte = char(signal);
    if (::write(s_signalPipe[1], &byte, 1) < 0) {
    }
}

void stopOnSignals()
{
    if (::pipe(s_signalPipe) != 0)
        return;
    ::fcntl(s_signalPipe[0], F_SETFD, FD_CLOEXEC);
    ::fcntl(s_signalPipe[1], F_SETFD, FD_CLOEXEC);
    auto *notifier = new QSocketNotifier(s_signalPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
        char signal = 0;
        if (::read(s_signalPipe[0], &signal, 1) != 1)
            signal = SIGINT;
        std::fflush(stdout);
        std::fprintf(stderr, "demo: interrupted\n");
        removeRunFolder();
        ::_exit(128 + signal);
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}
} // namespace

int main(int argc, char **argv)
{
    qInstallMessageHandler(dropOffscreenNoise);
    makeRunFolder();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform wants a runtime folder of the user's own.
    QTemporaryDir runtimeDir;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtimeDir.isValid())
        qputenv("XDG_RUNTIME_DIR", runtimeDir.path().toLocal8Bit());
    KxApplication app(argc, argv);
    stopOnSignals();

    QCommandLineParser parser;
    QString flowsHelp;
    for (const DemoFlow &flow : demoFlows())
        flowsHelp += QStringLiteral("\n  %1 %2\n      %3").arg(flow.name, flow.usage, flow.summary);
    parser.setApplicationDescription(QStringLiteral("Demo host of the assistant add-on. Flows:") + flowsHelp
                                     + QStringLiteral("\n\nPictures go to demo-output/<flow> in the current folder unless --out names one."));
    parser.addHelpOption();
    const QCommandLineOption serviceOption(QStringLiteral("service"),
                                           QStringLiteral("Use the assistant service at URL instead of starting the emulator."),
                                           QStringLiteral("URL"));
    const QCommandLineOption fixtureOption(QStringLiteral("fixture"), QStringLiteral("The presentation to open (JSON fixture)."),
                                           QStringLiteral("FILE"), QStringLiteral(KYEX_DEMO_FIXTURE));
    const QCommandLineOption logOption(QStringLiteral("log"),
                                       QStringLiteral("Echo the host log and the service requests to stderr, and print "
                                                      "the pages' and services' raw messages."));
    const QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("Write the flow's pictures into DIR."),
                                       QStringLiteral("DIR"));
    parser.addOptions({serviceOption, fixtureOption, outOption, logOption});
    parser.addPositionalArgument(QStringLiteral("flow"), QStringLiteral("The flow to run (default: firstrun; a question that names no flow: ask)."));
    parser.addPositionalArgument(QStringLiteral("arguments"), QStringLiteral("The flow's arguments."));
    parser.process(app);
    s_logNotes = parser.isSet(logOption);

    QStringList args = parser.positionalArguments();
    const DemoFlow *flow = args.isEmpty() ? findDemoFlow(QStringLiteral("firstrun")) : findDemoFlow(args.first());
    if (flow && !args.isEmpty()) {
        args.removeFirst();
    } else if (!flow && args.size() == 1 && QRegularExpression(QStringLiteral("^[A-Za-z0-9_-]+$")).match(args.first()).hasMatch()) {
        // One bare word is a flow name mistyped, not a question.
        DemoHost::printError(QStringLiteral("demo: there is no flow \"%1\". The flows: %2.")
                            .arg(args.first(), flowNames().join(QStringLiteral(", "))));
        DemoHost::printError(QStringLiteral("A question of your own goes in quotes, e.g. %1 \"write speaker notes\"; "
                                       "details with %1 --help.")
                            .arg(QCoreApplication::arguments().value(0)));
        return 2;
    } else if (!flow) {
        flow = findDemoFlow(QStringLiteral("ask"));
    }
    if (!checkArguments(*flow, args))
        return 2;
    // A picture folder that cannot be made or written is said at once, with
    // the reason, before anything runs (an X server, a service, the flow).
    if (parser.isSet(outOption)) {
        QString why;
        if (!demoMakeFolder(parser.value(outOption), &why)) {
            DemoHost::printError(QStringLiteral("demo: cannot make the picture folder %1: %2").arg(parser.value(outOption), why));
            return 2;
        }
    }
    if (flow->page && !demoPagesRun()) {
        runtimeDir.remove();
        // The X server's runner keeps its own temporary files where the user
        // said; the demo under it takes the run's folder again.
        if (s_outerTemp.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", s_outerTemp);
        const int rerun = demoRerunWithPages(QCoreApplication::arguments());
        demoRemoveEmptyMadeFolders();
        return rerun;
    }
    setDemoOutputRoot(parser.value(outOption));

    DemoHost host;
    DemoHost::Options options;
    options.serviceUrl = parser.value(serviceOption);
    options.fixture = parser.value(fixtureOption);
    if (!parser.isSet(fixtureOption) && !flow->fixture.isEmpty())
        options.fixture = QFileInfo(QStringLiteral(KYEX_DEMO_FIXTURE)).absolutePath() + QLatin1Char('/') + flow->fixture;
    options.log = parser.isSet(logOption);
    QString error;
    if (!host.start(options, &error)) {
        DemoHost::printError(QStringLiteral("host: %1").arg(error));
        return 1;
    }
    const int rc = flow->run(host, args);
    host.stop();
    demoRemoveEmptyMadeFolders();
    return rc;
}
