// Stream framing of the shared HTTP client against the least any framer fed
// by a device must do, and the cost per request of the shared client against
// a bare QNetworkAccessManager on the same emulator route.
//
// The framing is fed as the shared client feeds it: the bytes come in the
// pieces a network read hands over (made before the clock starts, as the
// network makes them), each read copies its piece out of the device into the
// framer (that copy is inside the clock), and each event is taken as a byte
// array of its own. Its reference takes the same pieces out of the same kind
// of device with the same reads, into one buffer of its own as the plainest
// reader does (the buffer grows as a QByteArray grows; the open tail is kept
// at its front), and finds the blank lines with glibc from where the last
// look stopped: memmem for "\n\n", and memchr for each line feed with a look
// at the byte after it; the faster of the two at each size is the reference.
// Each blank line found is counted as an event; no array is made for it.
// The framing and the two scans take turns, one stream each, each pass timed
// on its own. Cases: many small events and one large event, three sizes
// each. At the end the framing is set against that reference (reference time
// / framing time; targets: 0.5 for small events, 0.8 for one large event).
//
// Printed beside them, for information:
//  - the framing against the bare glibc scan of the bytes already in one
//    array (no reads, no buffer);
//  - the framer given the whole stream as one array (one push, then every
//    event taken) against the bare scan of that array: scan against scan;
//  - for one large event, the machine's facts the figures rest on: one large
//    event handed out as one array needs one copy of its bytes, so the bare
//    scan against a bare memcpy of the same bytes is the most any framing of
//    a device can reach against the bare scan.
#include "transport/http/kxstreamframer.h"
#include "transport/http/kxyexaigcnetwork.h"

#include "benchfigure.h"
#include "serviceemulator.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QIODevice>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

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

// A network reply as the framer sees it: one piece ready at a time, read out
// of the device by a copy (as QIODevice::read copies out of a reply's buffer).
class PieceDevice : public QIODevice
{
public:
    PieceDevice() { open(QIODevice::ReadOnly | QIODevice::Unbuffered); }
    void setPiece(const QByteArray *piece)
    {
        m_piece = piece;
        m_at = 0;
    }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return (m_piece ? m_piece->size() - m_at : 0) + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (!m_piece)
            return 0;
        const qint64 n = qMin<qint64>(maxSize, m_piece->size() - m_at);
        std::memcpy(data, m_piece->constData() + m_at, size_t(n));
        m_at += int(n);
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    const QByteArray *m_piece = nullptr;
    int m_at = 0;
};

QList<QByteArray> piecesOf(const QByteArray &bytes)
{
    QList<QByteArray> pieces;
    for (int at = 0; at < bytes.size(); at += kPiece)
        pieces.append(bytes.mid(at, kPiece));
    return pieces;
}

// One stream framed as the shared client takes it: each read into the
// framer, then one event at a time, each handed on before the next is taken.
// The events, or -1 when a read fell short.
int framePass(const QList<QByteArray> &pieces, PieceDevice &device)
{
    KxStreamFramer framer;
    int events = 0;
    QByteArray event;
    for (const QByteArray &piece : pieces) {
        device.setPiece(&piece);
        if (framer.readFrom(&device) != piece.size())
            return -1;
        while (framer.takeEvent(&event))
            ++events;
    }
    benchmark::DoNotOptimize(event.constData());
    return events;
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
    const QList<QByteArray> pieces = piecesOf(bytes);
    for (auto _ : state) {
        QByteArray event(bytes.size(), Qt::Uninitialized);
        char *out = event.data();
        int blankLines = 0;
        for (const QByteArray &piece : pieces) {
            blankLines += blankLinesByMemchr(piece);
            std::memcpy(out, piece.constData(), size_t(piece.size()));
            out += piece.size();
        }
        benchmark::DoNotOptimize(blankLines);
        benchmark::DoNotOptimize(event.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}

// The one copy alone, at its cheapest: the pieces copied into one array of
// the event's size that was made (and its pages touched) before the clock.
void copyOnce(benchmark::State &state, const QByteArray &bytes)
{
    const QList<QByteArray> pieces = piecesOf(bytes);
    QByteArray event(bytes.size(), '\0');
    for (auto _ : state) {
        char *out = event.data();
        for (const QByteArray &piece : pieces) {
            std::memcpy(out, piece.constData(), size_t(piece.size()));
            out += piece.size();
        }
        benchmark::DoNotOptimize(event.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}

void scanByMemmem(benchmark::State &state, const QByteArray &bytes) { scan(state, bytes, blankLinesByMemmem); }
void scanByMemchr(benchmark::State &state, const QByteArray &bytes) { scan(state, bytes, blankLinesByMemchr); }

// The offset of the first "\n\n" starting in [from, size - 1) of data, or -1.
int nextBlankLineByMemmem(const char *data, int from, int size)
{
    const void *at = memmem(data + from, size_t(size - from), "\n\n", 2);
    return at ? int(static_cast<const char *>(at) - data) : -1;
}

int nextBlankLineByMemchr(const char *data, int from, int size)
{
    while (from < size - 1) {
        const auto *nl = static_cast<const char *>(std::memchr(data + from, '\n', size_t(size - 1 - from)));
        if (!nl)
            return -1;
        if (nl[1] == '\n')
            return int(nl - data);
        from = int(nl - data) + 1;
    }
    return -1;
}

// The least a framer fed by a device does: the same reads out of the same
// kind of device, into one buffer of its own that grows as a QByteArray
// grows, the open tail kept at its front; the blank lines found with glibc
// from where the last look stopped, each one counted as an event.
int readAndScanPass(const QList<QByteArray> &pieces, PieceDevice &device, int (*next)(const char *, int, int))
{
    QByteArray buffer;
    int from = 0; // no blank line starts in [0, from)
    int events = 0;
    for (const QByteArray &piece : pieces) {
        device.setPiece(&piece);
        const qint64 n = device.bytesAvailable();
        const int held = buffer.size();
        buffer.resize(held + int(n));
        if (device.read(buffer.data() + held, n) != n)
            return -1;
        const char *data = buffer.constData();
        int begin = 0;
        for (int at; (at = next(data, from, buffer.size())) >= 0;) {
            ++events;
            begin = from = at + 2;
        }
        // The last byte may be the first line feed of a blank line.
        from = std::max(begin, buffer.size() - 1) - begin;
        buffer.remove(0, begin);
    }
    benchmark::DoNotOptimize(buffer.constData());
    return events;
}


// The framing and its two references taking turns, one stream each per
// iteration, each pass timed on its own: the three meet the same state of the
// machine (its other work, the memory traffic of its other cores) instead of
// one case meeting a busy spell that another missed. Each keeps the median of
// its passes.
void frameAndReadScanInTurns(benchmark::State &state, const char *kind, QByteArray (*make)(int))
{
    const QByteArray bytes = make(int(state.range(0)));
    const QList<QByteArray> pieces = piecesOf(bytes);
    PieceDevice device;
    using Clock = std::chrono::steady_clock;
    std::vector<double> frameNs, memmemNs, memchrNs;
    int turn = 0;
    for (auto _ : state) {
        for (int i = 0; i < 3; ++i) {
            const int which = (turn + i) % 3; // the order moves on each iteration
            const Clock::time_point start = Clock::now();
            const int events = which == 0 ? framePass(pieces, device)
                : readAndScanPass(pieces, device, which == 1 ? nextBlankLineByMemmem : nextBlankLineByMemchr);
            const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
            if (events < 0) {
                benchFail(state, "a pass did not read the whole piece");
                return;
            }
            benchmark::DoNotOptimize(events);
            (which == 0 ? frameNs : which == 1 ? memmemNs : memchrNs).push_back(ns);
        }
        ++turn;
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size() * 3);
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? std::nan("") : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    };
    const std::string size = std::string(kind) + "/" + std::to_string(state.range(0));
    state.counters["frame_us"] = median(frameNs) / 1e3;
    state.counters["read_memmem_us"] = median(memmemNs) / 1e3;
    state.counters["read_memchr_us"] = median(memchrNs) / 1e3;
    nsPerIteration()["frame-" + size] = median(frameNs);
    nsPerIteration()["read-memmem-" + size] = median(memmemNs);
    nsPerIteration()["read-memchr-" + size] = median(memchrNs);
}


// The framer given the whole stream as one array: one push, then every event
// taken, each handed on before the next is taken.
void frameWhole(benchmark::State &state, const QByteArray &bytes)
{
    for (auto _ : state) {
        KxStreamFramer framer;
        int events = 0;
        QByteArray event;
        framer.push(bytes);
        while (framer.takeEvent(&event))
            ++events;
        benchmark::DoNotOptimize(events);
        benchmark::DoNotOptimize(event.constData());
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

void BM_MemmemSmallEvents(benchmark::State &state) { timed(state, "memmem-small", manySmallEvents, scanByMemmem); }
void BM_MemchrSmallEvents(benchmark::State &state) { timed(state, "memchr-small", manySmallEvents, scanByMemchr); }
void BM_MemmemLargeEvent(benchmark::State &state) { timed(state, "memmem-large", oneLargeEvent, scanByMemmem); }
void BM_MemchrLargeEvent(benchmark::State &state) { timed(state, "memchr-large", oneLargeEvent, scanByMemchr); }
void BM_FrameAndReadScanSmallEventsInTurns(benchmark::State &state) { frameAndReadScanInTurns(state, "small", manySmallEvents); }
void BM_FrameAndReadScanLargeEventInTurns(benchmark::State &state) { frameAndReadScanInTurns(state, "large", oneLargeEvent); }
void BM_FrameWholeSmallEvents(benchmark::State &state) { timed(state, "whole-small", manySmallEvents, frameWhole); }
void BM_FrameWholeLargeEvent(benchmark::State &state) { timed(state, "whole-large", oneLargeEvent, frameWhole); }
void BM_MemchrAndCopyLargeEvent(benchmark::State &state) { timed(state, "gather-large", oneLargeEvent, scanAndGather); }
void BM_CopyLargeEvent(benchmark::State &state) { timed(state, "copy-large", oneLargeEvent, copyOnce); }

void printFramingFigures()
{
    const std::map<std::string, double> &ns = nsPerIteration();
    const auto timeOf = [&](const std::string &name) {
        const auto it = ns.find(name);
        return it == ns.end() ? std::nan("") : it->second;
    };
    // The faster of the memmem and memchr cases of a prefix; a missing one
    // does not count.
    const auto fasterOf = [&](const std::string &prefix, const std::string &size) {
        const double memmemNs = timeOf(prefix + "memmem-" + size);
        const double memchrNs = timeOf(prefix + "memchr-" + size);
        return std::isnan(memmemNs) ? memchrNs : std::isnan(memchrNs) ? memmemNs : std::min(memmemNs, memchrNs);
    };
    const auto ran = [&](const std::string &prefix, const std::string &size) {
        return ns.count(prefix + "memmem-" + size) || ns.count(prefix + "memchr-" + size);
    };
    for (const char *kind : {"small", "large"}) {
        const bool small = std::string(kind) == "small";
        for (int mb : {1, 4, 10}) {
            const std::string size = std::string(kind) + "/" + std::to_string(mb << 20);
            const std::string what = std::string(small ? "small events, " : "one large event, ") + std::to_string(mb) + " MB";
            const bool framed = ns.count("frame-" + size);
            if (framed && ran("read-", size)) {
                benchFigure(("stream framing / the same reads scanned with glibc, " + what).c_str(),
                            benchRatio(fasterOf("read-", size), timeOf("frame-" + size)), BenchTarget::AtLeast, small ? 0.5 : 0.8);
            }
            if (!ran("", size))
                continue; // not run (a filter)
            const double scanNs = fasterOf("", size);
            if (framed) {
                // Information: against a scan that reads nothing.
                benchFigure(("stream framing / bare glibc scan of the bytes in one array, " + what).c_str(),
                            benchRatio(scanNs, timeOf("frame-" + size)), BenchTarget::None);
            }
            if (ns.count("whole-" + size)) {
                // Information: scan against scan, both given the bytes in one array.
                benchFigure(("stream framing of the whole stream as one array / bare glibc scan of the same array, " + what).c_str(),
                            benchRatio(scanNs, timeOf("whole-" + size)), BenchTarget::None);
            }
            if (!small && framed && ns.count("gather-" + size)) {
                // Information: against the scan plus the one copy the event needs.
                benchFigure(("stream framing / glibc scan plus one copy into the event, " + what).c_str(),
                            benchRatio(timeOf("gather-" + size), timeOf("frame-" + size)), BenchTarget::None);
            }
            if (!small && ns.count("copy-" + size)) {
                // Information: the machine's own bound for a device's framing
                // against the bare scan. One array handed out needs one copy
                // of the bytes; a bare memcpy of them into memory made
                // beforehand already costs this much more than the bare scan.
                const std::string mbText = std::to_string(mb) + " MB";
                benchFigure(("one large event: glibc scan / one memcpy of the same bytes, the most framing can reach, " + mbText).c_str(),
                            benchRatio(scanNs, timeOf("copy-" + size)), BenchTarget::None);
                benchFigure(("one large event: one memcpy of the bytes, microseconds, " + mbText).c_str(), timeOf("copy-" + size) / 1e3,
                            BenchTarget::None);
                benchFigure(("one large event: glibc scan of the bytes, microseconds, " + mbText).c_str(), scanNs / 1e3, BenchTarget::None);
            }
        }
    }
}

#define KX_SIZES ->Arg(1 << 20)->Arg(4 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_MemmemSmallEvents) KX_SIZES;
BENCHMARK(BM_MemchrSmallEvents) KX_SIZES;
BENCHMARK(BM_MemmemLargeEvent) KX_SIZES;
BENCHMARK(BM_MemchrLargeEvent) KX_SIZES;
BENCHMARK(BM_FrameAndReadScanSmallEventsInTurns) KX_SIZES;
BENCHMARK(BM_FrameAndReadScanLargeEventInTurns) KX_SIZES;
BENCHMARK(BM_FrameWholeSmallEvents) KX_SIZES;
BENCHMARK(BM_FrameWholeLargeEvent) KX_SIZES;
BENCHMARK(BM_MemchrAndCopyLargeEvent) KX_SIZES;
BENCHMARK(BM_CopyLargeEvent) KX_SIZES;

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
