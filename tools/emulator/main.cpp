// kyex-emulator: serves the default service scenario on 127.0.0.1 until it is
// stopped (SIGINT / SIGTERM, or end of standard input with --stdin).
//
//   kyex-emulator [--port N] [--https] [--cert-out FILE] [--latency MS] [--deck-slides N] [--stdin]
//
// Prints the base URL ("http://127.0.0.1:<port>") as its first line on
// standard output, then one line per request it answers.
#include "defaultscenario.h"
#include "serviceemulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {
// Written by the signal handler and read by the timer callback in main. volatile sig_atomic_t is
// the type the language lets a handler store to, and volatile makes each tick read it afresh.
volatile std::sig_atomic_t g_stop = 0;
void onSignal(int)
{
    // Only the flag is set here, because Qt calls such as quit() must not run inside a signal
    // handler. The next timer tick turns the flag into an orderly exit.
    g_stop = 1;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kyex-emulator"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Service emulator serving the default scenario on 127.0.0.1."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port to listen on (default: a free one)."),
                                        QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption httpsOption(QStringLiteral("https"),
                                         QStringLiteral("Serve https with a throw-away certificate."));
    const QCommandLineOption certOption(QStringLiteral("cert-out"),
                                        QStringLiteral("Write the https certificate (PEM) to FILE."),
                                        QStringLiteral("FILE"));
    const QCommandLineOption stdinOption(QStringLiteral("stdin"),
                                         QStringLiteral("Stop when standard input closes."));
    const QCommandLineOption latencyOption(QStringLiteral("latency"),
                                           QStringLiteral("Delay every model reply and the style template lookup by MS milliseconds."),
                                           QStringLiteral("MS"), QStringLiteral("0"));
    const QCommandLineOption bodiesOption(QStringLiteral("bodies"),
                                          QStringLiteral("Print each JSON request body on a line of its own (\"  body <json>\") "
                                                         "after the request's line."));
    const QCommandLineOption deckOption(QStringLiteral("deck-slides"),
                                        QStringLiteral("The number of slides of the deck the host has open (slides named from "
                                                       "its end or middle are counted in it)."),
                                        QStringLiteral("N"), QStringLiteral("0"));
    parser.addOptions({portOption, httpsOption, certOption, latencyOption, deckOption, stdinOption, bodiesOption});
    // Prints the help text or an error for an unknown option and ends the process itself, so the
    // code below sees only options that parsed.
    parser.process(app);

    bool portOk = false;
    // toUInt fails on text such as "-1" or "80x". 65536 parses but is refused by the range check,
    // as the cast to quint16 below would turn it into 0.
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (!portOk || port > 65535) {
        std::fprintf(stderr, "kyex-emulator: bad port '%s'\n", qPrintable(parser.value(portOption)));
        return 2;
    }

    // A whole number of zero or more, or -1 after saying which option is bad.
    const auto count = [&parser](const QCommandLineOption &option, const char *what) {
        bool ok = false;
        // toInt also fails on overflow: "3000000000" gives ok == false and so -1, just like "-5"
        // or "abc".
        const int value = parser.value(option).toInt(&ok);
        if (ok && value >= 0)
            return value;
        std::fprintf(stderr, "kyex-emulator: bad %s '%s'\n", what, qPrintable(parser.value(option)));
        return -1;
    };
    const int latency = count(latencyOption, "latency");
    // Exit status 2 means a bad option value; 1 means the emulator could not listen or could not
    // write the certificate.
    if (latency < 0)
        return 2;
    kyextest::setModelLatency(latency);
    const int deckSlides = count(deckOption, "number of slides");
    if (deckSlides < 0)
        return 2;
    kyextest::setDeckInHand(deckSlides);

    using kyextest::ServiceEmulator;
    ServiceEmulator emu(parser.isSet(httpsOption) ? ServiceEmulator::Https : ServiceEmulator::Http, quint16(port));
    if (!emu.isListening()) {
        std::fprintf(stderr, "kyex-emulator: cannot listen on 127.0.0.1:%u\n", port);
        return 1;
    }
    kyextest::installDefaultScenario(emu);

    // Written before the URL is printed, so a caller that waits for that line can then open the
    // file. The QFile closes at the end of this block.
    if (parser.isSet(certOption)) {
        QFile out(parser.value(certOption));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(emu.certificate().toPem()) < 0) {
            std::fprintf(stderr, "kyex-emulator: cannot write %s\n", qPrintable(out.fileName()));
            return 1;
        }
    }

    std::printf("%s\n", emu.baseUrl().toString().toUtf8().constData());
    // Standard output is block buffered when it is a pipe, so without this flush a parent process
    // reading the URL could wait for ever.
    std::fflush(stdout);

    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);

    // Echo the request log and watch for a stop request.
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        for (const auto &r : emu.takeRequests()) {
            std::printf("%s %s\n", qPrintable(r.method), qPrintable(r.path));
            const QJsonObject body = r.json();
            if (parser.isSet(bodiesOption) && !body.isEmpty())
                std::printf("  body %s\n", QJsonDocument(body).toJson(QJsonDocument::Compact).constData());
        }
        std::fflush(stdout);
        // Tested after the log is printed and flushed, so requests taken in this tick still appear
        // before the exit.
        if (g_stop)
            app.quit();
    });
    // The interval bounds how late a log line or a reaction to a signal can be: about 50 ms while
    // the event loop is free.
    tick.start(50);

    // Declared outside the if so that the notifier lives while exec() runs; it stays null without
    // --stdin.
    std::unique_ptr<QSocketNotifier> stdinWatch;
    if (parser.isSet(stdinOption)) {
        stdinWatch = std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read);
        QObject::connect(stdinWatch.get(), &QSocketNotifier::activated, [&] {
            char buf[256];
            // The notifier also fires at end of input, where read returns 0; an error gives -1,
            // and both stop the program. Real input is read and dropped, since unread bytes would
            // keep the notifier firing: 600 waiting bytes can go as 256, 256 and 88.
            if (::read(STDIN_FILENO, buf, sizeof buf) <= 0)
                app.quit();
        });
    }
    return app.exec();
}
