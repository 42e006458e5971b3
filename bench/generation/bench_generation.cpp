// The slide stream of the generation service client: 20, 200 and 2,000
// result events, enciphered as the service sends them and cut into 16 KiB
// pieces, handed to the client's framing and parser, against a plain
// reference in the same process (the whole text split at "\n", each line's
// "data" deciphered with decryptBody and read with QJsonDocument). The
// counter "ratio" is client / reference; target: below 3 and flat as the
// stream grows (nothing that grows with the square of the stream).
#include "generation/kyexaigcgeneratepptclient.h"
#include "transport/http/kxrequestencrypt.h"

#include "benchfigure.h"
#include "emulatorcredentials.h"
#include "vrx/ksettingsroot.h"
#include "generationservice.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <chrono>

namespace {
const int kPieceBytes = 16 * 1024;

QByteArray slideStream(int results)
{
    return kyextest::EmulatorGenerationService::streamBytes(
        kyextest::EmulatorGenerationService::slideEvents(QStringLiteral("http://127.0.0.1:1"), results));
}

double viaClient(const QByteArray &stream, int *slides)
{
    KYexAigcGeneratepptClient client;
    int seen = 0;
    QObject::connect(&client, &KYexAigcGeneratepptClient::sigGeneratePptResult,
                     [&seen](const GeneratePptxResultResponse &) { ++seen; });
    const auto t0 = std::chrono::steady_clock::now();
    for (int at = 0; at < stream.size(); at += kPieceBytes)
        client.handleStreamPiece(KYexAigcGeneratepptClient::GeneratePptFromOutlines, stream.mid(at, kPieceBytes));
    client.endStream(KYexAigcGeneratepptClient::GeneratePptFromOutlines);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    *slides = seen;
    return ms;
}

double reference(const QByteArray &stream, int *events)
{
    const auto t0 = std::chrono::steady_clock::now();
    int seen = 0;
    for (const QByteArray &line : stream.split('\n')) {
        const int open = line.indexOf('{');
        if (open < 0)
            continue;
        const QJsonObject outer = QJsonDocument::fromJson(line.mid(open)).object();
        const QJsonObject event = QJsonDocument::fromJson(decryptBody(outer.value("data").toString().toUtf8())).object();
        seen += event.isEmpty() ? 0 : 1;
    }
    *events = seen;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void BM_SlideStreamIn16KiBPieces(benchmark::State &state)
{
    const int results = int(state.range(0));
    const QByteArray stream = slideStream(results);
    double clientMs = 0, referenceMs = 0;
    for (auto _ : state) {
        int slides = 0, events = 0;
        clientMs += viaClient(stream, &slides);
        referenceMs += reference(stream, &events);
        if (slides != results || events != results + 3)
            benchFail(state, "the stream was not read whole");
    }
    const double n = double(state.iterations());
    state.counters["client_ms"] = clientMs / n;
    state.counters["reference_ms"] = referenceMs / n;
    state.counters["ratio"] = benchRatio(clientMs, referenceMs);
    state.counters["target_ratio_below"] = 3;
    benchKeepFigure("slide stream client / plain split and parse, " + std::to_string(results) + " results",
                    state.counters["ratio"], BenchTarget::AtMost, 3);
}
BENCHMARK(BM_SlideStreamIn16KiBPieces)->Arg(20)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir settings;
    vrx::setSettingsRoot(settings.path());
    kyextest::useEmulatorCredentials();
    benchmark::Initialize(&argc, argv);
    benchRun();
    benchmark::Shutdown();
    benchPrintKeptFigures();
    return benchExitStatus();
}
