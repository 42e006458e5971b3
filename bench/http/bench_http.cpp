// Stream framing of the shared HTTP client against a plain scan of the same
// bytes for blank lines (many small events, one large event, three sizes),
// and the cost per request of the shared client against a bare
// QNetworkAccessManager on the same emulator route. At the end, the speed of
// the framing is set against that of the scan at each size (scan time /
// framing time; targets: 0.5 for small events, 0.8 for one large event).
#include "transport/http/kxstreamframer.h"
#include "transport/http/kxyexaigcnetwork.h"

#include "benchfigure.h"
#include "serviceemulator.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <chrono>
#include <map>
#include <memory>
#include <string>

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

// Nanoseconds per iteration of each case and size, by the last run of it.
std::map<std::string, double> &nsPerIteration()
{
    static std::map<std::string, double> ns;
    return ns;
}

class LoopClock
{
public:
    LoopClock(benchmark::State &state, std::string name)
        : m_state(state)
        , m_name(std::move(name) + "/" + std::to_string(state.range(0)))
        , m_start(std::chrono::steady_clock::now())
    {
    }
    ~LoopClock()
    {
        const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - m_start).count();
        nsPerIteration()[m_name] = ns / double(std::max<int64_t>(1, m_state.iterations()));
    }

private:
    benchmark::State &m_state;
    std::string m_name;
    std::chrono::steady_clock::time_point m_start;
};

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

// One case: the bytes made before the clock starts, then frame or scan.
void timed(benchmark::State &state, const char *name, QByteArray (*make)(int),
           void (*pass)(benchmark::State &, const QByteArray &))
{
    const QByteArray bytes = make(int(state.range(0)));
    LoopClock clock(state, name);
    pass(state, bytes);
}

void BM_FrameSmallEvents(benchmark::State &state) { timed(state, "frame-small", manySmallEvents, frame); }
void BM_ScanSmallEvents(benchmark::State &state) { timed(state, "scan-small", manySmallEvents, scan); }
void BM_FrameLargeEvent(benchmark::State &state) { timed(state, "frame-large", oneLargeEvent, frame); }
void BM_ScanLargeEvent(benchmark::State &state) { timed(state, "scan-large", oneLargeEvent, scan); }

void printFramingFigures()
{
    const std::map<std::string, double> &ns = nsPerIteration();
    for (const char *kind : {"small", "large"}) {
        for (int mb : {1, 4, 10}) {
            const std::string size = std::to_string(mb << 20);
            const auto f = ns.find(std::string("frame-") + kind + "/" + size);
            const auto s = ns.find(std::string("scan-") + kind + "/" + size);
            if (f == ns.end() || s == ns.end() || f->second <= 0)
                continue;
            const bool small = std::string(kind) == "small";
            const std::string name = std::string("stream framing / bare scan, ") + (small ? "small events, " : "one large event, ")
                + std::to_string(mb) + " MB";
            benchFigure(name.c_str(), s->second / f->second, BenchTarget::AtLeast, small ? 0.5 : 0.8);
        }
    }
}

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
    printFramingFigures();
    return 0;
}

#include "bench_http.moc"
