// Stream framing of the shared HTTP client against a plain scan of the same
// bytes for blank lines (many small events, one large event, three sizes),
// and the cost per request of the shared client against a bare
// QNetworkAccessManager on the same emulator route.
#include "transport/http/kxstreamframer.h"
#include "transport/http/kxyexaigcnetwork.h"

#include "serviceemulator.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <memory>

namespace {
constexpr int kPiece = 16 * 1024; // bytes per network read

QByteArray manySmallEvents(int size)
{
    QByteArray out;
    out.reserve(size + 128);
    int n = 0;
    while (out.size() < size)
        out += "data: {\"sequence_num\":" + QByteArray::number(n++) + ",\"delta\":\"a few words of text\"}\n\n";
    return out;
}

QByteArray oneLargeEvent(int size)
{
    QByteArray out(size - 2, 'x');
    out.replace(0, 6, "data: ");
    out += "\n\n";
    return out;
}

void frame(benchmark::State &state, const QByteArray &bytes)
{
    for (auto _ : state) {
        KxStreamFramer framer;
        int events = 0;
        for (int at = 0; at < bytes.size(); at += kPiece)
            events += framer.append(bytes.mid(at, kPiece)).size();
        benchmark::DoNotOptimize(events);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}

void scan(benchmark::State &state, const QByteArray &bytes)
{
    for (auto _ : state) {
        int events = 0;
        for (int at = bytes.indexOf("\n\n"); at >= 0; at = bytes.indexOf("\n\n", at + 2))
            ++events;
        benchmark::DoNotOptimize(events);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}

void BM_FrameSmallEvents(benchmark::State &state) { frame(state, manySmallEvents(int(state.range(0)))); }
void BM_ScanSmallEvents(benchmark::State &state) { scan(state, manySmallEvents(int(state.range(0)))); }
void BM_FrameLargeEvent(benchmark::State &state) { frame(state, oneLargeEvent(int(state.range(0)))); }
void BM_ScanLargeEvent(benchmark::State &state) { scan(state, oneLargeEvent(int(state.range(0)))); }

#define KX_SIZES ->Arg(1 << 20)->Arg(4 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_FrameSmallEvents) KX_SIZES;
BENCHMARK(BM_ScanSmallEvents) KX_SIZES;
BENCHMARK(BM_FrameLargeEvent) KX_SIZES;
BENCHMARK(BM_ScanLargeEvent) KX_SIZES;

kyextest::ServiceEmulator &emulator()
{
    static kyextest::ServiceEmulator emu;
    static const bool routed = [] {
        emu.onJson(QStringLiteral("POST"), QStringLiteral("/bench"), QJsonObject{{QStringLiteral("ok"), true}});
        return true;
    }();
    (void)routed;
    return emu;
}

class Receiver : public QObject
{
    Q_OBJECT
public:
    int calls = 0;
public slots:
    void onBytes(const QString &, const QByteArray &) { ++calls; }
};

// The loop sleeps until an event comes (the overload with a time limit drops
// WaitForMoreEvents and would spin).
void waitUntil(const std::function<bool()> &done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void BM_SharedClientRequest(benchmark::State &state)
{
    const QString url = emulator().url(QStringLiteral("/bench")).toString();
    Receiver receiver;
    for (auto _ : state) {
        const int before = receiver.calls;
        KxYexAigcNetwork::instance()->request(QStringLiteral("POST"), url,
                                              {{QStringLiteral("Content-Type"), QStringLiteral("application/json")}}, "{}", &receiver,
                                              QStringLiteral("onBytes"));
        waitUntil([&] { return receiver.calls > before; });
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_BareManagerRequest(benchmark::State &state)
{
    const QUrl url = emulator().url(QStringLiteral("/bench"));
    QNetworkAccessManager manager;
    for (auto _ : state) {
        QNetworkRequest request(url);
        request.setRawHeader("Content-Type", "application/json");
        QNetworkReply *reply = manager.post(request, QByteArray("{}"));
        waitUntil([&] { return reply->isFinished(); });
        benchmark::DoNotOptimize(reply->readAll());
        reply->deleteLater();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

BENCHMARK(BM_SharedClientRequest)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareManagerRequest)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}

#include "bench_http.moc"
