// kyex-demo: the demo host of the assistant add-on.
//
//   kyex-demo [--service URL] [--fixture FILE] [--log] [flow] [arguments...]
//
// Without arguments it runs the first-run flow (a deck generated from a
// topic, then speaker notes on it); arguments that do not name a flow are
// the message of the flow "ask".
#include "demoflows.h"
#include "demohost.h"

#include "mralite/kxapplication.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QTemporaryDir>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform wants a runtime folder of the user's own.
    QTemporaryDir runtimeDir;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtimeDir.isValid())
        qputenv("XDG_RUNTIME_DIR", runtimeDir.path().toLocal8Bit());
    KxApplication app(argc, argv);

    QCommandLineParser parser;
    QString flowsHelp;
    for (const DemoFlow &flow : demoFlows())
        flowsHelp += QStringLiteral("\n  %1 %2\n      %3").arg(flow.name, flow.usage, flow.summary);
    parser.setApplicationDescription(QStringLiteral("Demo host of the assistant add-on. Flows:") + flowsHelp);
    parser.addHelpOption();
    const QCommandLineOption serviceOption(QStringLiteral("service"),
                                           QStringLiteral("Use the assistant service at URL instead of starting the emulator."),
                                           QStringLiteral("URL"));
    const QCommandLineOption fixtureOption(QStringLiteral("fixture"), QStringLiteral("The presentation to open (JSON fixture)."),
                                           QStringLiteral("FILE"), QStringLiteral(KYEX_DEMO_FIXTURE));
    const QCommandLineOption logOption(QStringLiteral("log"), QStringLiteral("Echo the host log and the service requests to stderr."));
    parser.addOptions({serviceOption, fixtureOption, logOption});
    parser.addPositionalArgument(QStringLiteral("flow"), QStringLiteral("The flow to run (default: firstrun; a question that names no flow: ask)."));
    parser.addPositionalArgument(QStringLiteral("arguments"), QStringLiteral("The flow's arguments."));
    parser.process(app);

    QStringList args = parser.positionalArguments();
    const DemoFlow *flow = args.isEmpty() ? findDemoFlow(QStringLiteral("firstrun")) : findDemoFlow(args.first());
    if (flow && !args.isEmpty())
        args.removeFirst();
    else if (!flow)
        flow = findDemoFlow(QStringLiteral("ask"));

    DemoHost host;
    DemoHost::Options options;
    options.serviceUrl = parser.value(serviceOption);
    options.fixture = parser.value(fixtureOption);
    if (!parser.isSet(fixtureOption) && !flow->fixture.isEmpty())
        options.fixture = QFileInfo(QStringLiteral(KYEX_DEMO_FIXTURE)).absolutePath() + QLatin1Char('/') + flow->fixture;
    options.log = parser.isSet(logOption);
    QString error;
    if (!host.start(options, &error)) {
        DemoHost::print(QStringLiteral("host: %1").arg(error));
        return 1;
    }
    const int rc = flow->run(host, args);
    host.stop();
    return rc;
}
