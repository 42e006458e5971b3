// Stream framing of the shared HTTP client against the machine's limit for
// the same scan, and the cost per request of the shared client against a bare
// QNetworkAccessManager on the same emulator route.
//
// The framing is given the bytes in the pieces a network read hands over
// (made before the clock starts, as the network makes them) and gives each
// event as a byte array of its own. Its reference is the bare scan of the
// same bytes for blank lines with glibc: memmem for "\n\n", and memchr for
// each line feed with a look at the byte after it; the faster of the two at
// each size is the limit (memmem is faster where lines are short, memchr
// where they are long). Cases: many small events and one large event, three
// sizes each. At the end the framing is set against the limit (scan time /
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
#include <cstring>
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
    QList<QByteArray> pieces;
    for (int at = 0; at < bytes.size(); at += kPiece)
        pieces.append(bytes.mid(at, kPiece));
    for (auto _ : state) {
        // As the shared client takes them: one event at a time, each handed
        // on before the next is taken.
        KxStreamFramer framer;
        int events = 0;
        QByteArray event;
        for (const QByteArray &piece : qAsConst(pieces)) {
            framer.push(piece);
            while (framer.takeEvent(&event))
                ++events;
        }
        benchmark::DoNotOptimize(events);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}

// The blank lines of the bytes with memmem.
int blankLinesByMemmem(const QByteArray &bytes)
{
    int events = 0;
    const char *s = bytes.constData();
    const char *end = s + bytes.size();
    while (const void *at = memmem(s, size_t(end - s), "\n\n", 2)) {
        ++events;
        s = static_cast<const char *>(at) + 2;
    }
    return events;
}

// The blank lines of the bytes with memchr: each line feed, then the byte after it.
int blankLinesByMemchr(const QByteArray &bytes)
{
    int events = 0;
    const char *s = bytes.constData();
    const char *last = s + bytes.size() - 1; // a blank line starts before it
    while (s < last) {
        const auto *nl = static_cast<const char *>(std::memchr(s, '\n', size_t(last - s)));
        if (!nl)
            break;
        if (nl[1] == '\n') {
            ++events;
            s = nl + 2;
        } else {
            s = nl + 1;
        }
    }
    return events;
}

void scan(benchmark::State &state, const QByteArray &bytes, int (*count)(const QByteArray &))
{
    for (auto _ : state) {
        int events = count(bytes);
        benchmark::DoNotOptimize(events);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}

// What one large event needs at the least beside the scan: the event handed
// out is one array, so its pieces are copied into one buffer of its size
// (the pieces as the network hands them over, each scanned with memchr).
void scanAndGather(benchmark::State &state, const QByteArray &bytes)
{
    QList<QByteArray> pieces;
    for (int at = 0; at < bytes.size(); at += kPiece)
        pieces.append(bytes.mid(at, kPiece));
    for (auto _ : state) {
        QByteArray event(bytes.size(), Qt::Uninitialized);
        char *out = event.data();
        int blankLines = 0;
        for (const QByteArray &piece : qAsConst(pieces)) {
            blankLines += blankLinesByMemchr(piece);
            std::memcpy(out, piece.constData(), size_t(piece.size()));
            out += piece.size();
        }
        benchmark::DoNotOptimize(blankLines);
        benchmark::DoNotOptimize(event.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}

void scanByMemmem(benchmark::State &state, const QByteArray &bytes) { scan(state, bytes, blankLinesByMemmem); }
void scanByMemchr(benchmark::State &state, const QByteArray &bytes) { scan(state, bytes, blankLinesByMemchr); }

// One case: the bytes made before the clock starts, then frame or scan.
void timed(benchmark::State &state, const char *name, QByteArray (*make)(int),
           void (*pass)(benchmark::State &, const QByteArray &))
{
    const QByteArray bytes = make(int(state.range(0)));
    LoopClock clock(state, name);
    pass(state, bytes);
}

void BM_FrameSmallEvents(benchmark::State &state) { timed(state, "frame-small", manySmallEvents, frame); }
void BM_MemmemSmallEvents(benchmark::State &state) { timed(state, "memmem-small", manySmallEvents, scanByMemmem); }
void BM_MemchrSmallEvents(benchmark::State &state) { timed(state, "memchr-small", manySmallEvents, scanByMemchr); }
void BM_FrameLargeEvent(benchmark::State &state) { timed(state, "frame-large", oneLargeEvent, frame); }
void BM_MemmemLargeEvent(benchmark::State &state) { timed(state, "memmem-large", oneLargeEvent, scanByMemmem); }
void BM_MemchrLargeEvent(benchmark::State &state) { timed(state, "memchr-large", oneLargeEvent, scanByMemchr); }
void BM_MemchrAndCopyLargeEvent(benchmark::State &state) { timed(state, "gather-large", oneLargeEvent, scanAndGather); }

void printFramingFigures()
{
    const std::map<std::string, double> &ns = nsPerIteration();
    const auto timeOf = [&](const std::string &name) {
        const auto it = ns.find(name);
        return it == ns.end() ? std::nan("") : it->second;
    };
    for (const char *kind : {"small", "large"}) {
        for (int mb : {1, 4, 10}) {
            const std::string size = std::string(kind) + "/" + std::to_string(mb << 20);
            if (!ns.count("frame-" + size) || (!ns.count("memmem-" + size) && !ns.count("memchr-" + size)))
                continue; // not run (a filter)
            // The faster of the two scans; a missing one does not count.
            const double memmemNs = timeOf("memmem-" + size);
            const double memchrNs = timeOf("memchr-" + size);
            const double limitNs = std::isnan(memmemNs) ? memchrNs : std::isnan(memchrNs) ? memmemNs : std::min(memmemNs, memchrNs);
            const bool small = std::string(kind) == "small";
            const std::string name = std::string("stream framing / glibc scan of the same bytes, ")
                + (small ? "small events, " : "one large event, ") + std::to_string(mb) + " MB";
            benchFigure(name.c_str(), benchRatio(limitNs, timeOf("frame-" + size)), BenchTarget::AtLeast, small ? 0.5 : 0.8);
            if (!small && ns.count("gather-" + size)) {
                // Information: against the scan plus the one copy the event needs.
                const std::string gathered = "stream framing / glibc scan plus one copy into the event, one large event, "
                    + std::to_string(mb) + " MB";
                benchFigure(gathered.c_str(), benchRatio(timeOf("gather-" + size), timeOf("frame-" + size)), BenchTarget::None);
            }
        }
    }
}

#define KX_SIZES ->Arg(1 << 20)->Arg(4 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_FrameSmallEvents) KX_SIZES;
BENCHMARK(BM_MemmemSmallEvents) KX_SIZES;
BENCHMARK(BM_MemchrSmallEvents) KX_SIZES;
BENCHMARK(BM_FrameLargeEvent) KX_SIZES;
BENCHMARK(BM_MemmemLargeEvent) KX_SIZES;
BENCHMARK(BM_MemchrLargeEvent) KX_SIZES;
BENCHMARK(BM_MemchrAndCopyLargeEvent) KX_SIZES;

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
    benchRun();
    printFramingFigures();
    return benchExitStatus();
}

#include "bench_http.moc"
