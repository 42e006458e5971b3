// A 64 MB file uploaded in parts to the emulator's object storage and
// downloaded again through the host's download service, against a single
// plain PUT and GET with QNetworkAccessManager on the emulator's file route.
// The upload puts each part on the wire as a JSON body with its Base64 text,
// so its reference is one plain PUT of those same wire bytes (all the part
// bodies one after another, made before the clock starts); the PUT of the
// raw file is shown beside it for information. Counters: the peak memory the
// case added ("peak_MB", from VmHWM after resetting it, minus VmRSS before),
// the CPU time of the whole process ("cpu_s") and that of the client alone
// ("client_cpu_s"): the emulator runs in the same process, but it stands for
// a service on a machine of its own, so the time of its threads (each holds
// a kyextest::EmulatorThreadScope) is left out of the client's. The CPU
// target is set on the client's time; the whole process's ratio is shown
// beside it. At the end the part-wise cases are set against the plain ones
// (the median of the repetitions of each), each ratio beside its target.
#include "transport/files/kyexfiledownloader.h"
#include "transport/files/kyexox5uploader.h"
#include "transport/http/kxyexaigcnetwork.h"
#include "transport/http/kxyexserveraigcnetwork.h"
#include "transport/shared/kyexbase64.h"

#include "benchfigure.h"
#include "filescenario.h"
#include "serviceemulator.h"
#include "emulatorthreads.h"

#include "mra/mrauserdircontrol.h"
#include "mralite/kdomainmgrcontrol.h"
#include "mralite/kxapplication.h"
#include "vrx/ksettingsroot.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QMap>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTimer>

#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <malloc.h>
#include <memory>

namespace {
constexpr qint64 kFileSize = 64ll << 20;

QTemporaryDir &workDir()
{
    static QTemporaryDir dir;
    return dir;
}

QString sourcePath()
{
    static const QString path = [] {
        const QString p = workDir().path() + QStringLiteral("/source.bin");
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        QByteArray block(1 << 20, Qt::Uninitialized);
        quint32 x = 12345;
        for (qint64 written = 0; written < kFileSize; written += block.size()) {
            for (int i = 0; i < block.size(); ++i) {
                x = x * 1664525u + 1013904223u;
                block[i] = char(x >> 24);
            }
            f.write(block);
        }
        return p;
    }();
    return path;
}

struct Service
{
    kyextest::ServiceEmulator emu;
    std::shared_ptr<kyextest::EmulatorFileStore> files;
    std::shared_ptr<kyextest::EmulatorObjectStorage> storage;
};

Service &service()
{
    static Service s;
    static const bool ready = [] {
        s.emu.setLoggedBodyLimit(256);
        // A service answers many requests on one connection: the parts are
        // not to pay a connection each that the service would not ask for.
        s.emu.keepConnectionsAlive(1000);
        s.files = kyextest::addFileRoutes(
            s.emu, std::make_shared<kyextest::EmulatorFileStore>(workDir().path() + QStringLiteral("/store")));
        s.storage = kyextest::addObjectStorageRoutes(s.emu, s.files);
        s.storage->setReuseStoredContent(false);
        QFile::copy(sourcePath(), s.files->pathOf(QStringLiteral("download.bin")));
        kdomainmgr::control::setDomainUrl(QStringLiteral("aiapichatserver"), s.emu.baseUrl().toString());
        return true;
    }();
    (void)ready;
    return s;
}

qint64 statusKb(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// Peak memory added from start() to peakMb(): VmHWM is reset to the current
// size first (where the kernel allows it).
struct PeakMemory
{
    qint64 before = 0;
    void start()
    {
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (clear.open(QIODevice::WriteOnly))
            clear.write("5");
        before = statusKb("VmRSS:");
    }
    double peakMb() const { return double(statusKb("VmHWM:") - before) / 1024.0; }
};

// Waits for finish() in the event loop, which sleeps until an event comes; a
// deadline ends a case that hangs.
class Completion
{
public:
    void finish()
    {
        m_done = true;
        m_loop.quit();
    }
    bool wait()
    {
        if (!m_done) {
            QTimer deadline;
            deadline.setSingleShot(true);
            QObject::connect(&deadline, &QTimer::timeout, &m_loop, &QEventLoop::quit);
            deadline.start(60000);
            m_loop.exec();
        }
        // As the application's event loop would: free what was let go.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return m_done;
    }

private:
    QEventLoop m_loop;
    bool m_done = false;
};

double processCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}


// Wall time and process CPU time per iteration, and the peak memory, of
// each repetition of a case.
struct Measure
{
    QList<double> wall;
    QList<double> cpu;
    QList<double> clientCpu; // cpu without the emulator's threads
    double peakMb = 0;
};

QMap<QString, Measure> &measures()
{
    static QMap<QString, Measure> m;
    return m;
}

// The middle of the repetitions: a run that met more of the machine's other
// work, or one that found it idle, weighs no more than another.
double median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const int n = values.size();
    return n % 2 ? values.at(n / 2) : (values.at(n / 2 - 1) + values.at(n / 2)) / 2;
}

class CaseClock
{
public:
    CaseClock()
    {
        m_memory.start();
        m_emulatorCpu = kyextest::emulatorCpuSeconds();
        m_cpu = processCpuSeconds();
        m_timer.start();
    }
    // A warm-up run (an empty name) is shown but not kept for the summary.
    void finish(benchmark::State &state, const QString &name)
    {
        const double iterations = double(qMax<int64_t>(1, state.iterations()));
        const double wall = double(m_timer.nsecsElapsed()) / 1e9 / iterations;
        const double processCpu = processCpuSeconds() - m_cpu;
        const double cpu = processCpu / iterations;
        const double clientCpu = (processCpu - (kyextest::emulatorCpuSeconds() - m_emulatorCpu)) / iterations;
        const double peakMb = m_memory.peakMb();
        if (!name.isEmpty()) {
            Measure &m = measures()[name];
            m.wall.append(wall);
            m.cpu.append(cpu);
            m.clientCpu.append(clientCpu);
            m.peakMb = qMax(m.peakMb, peakMb);
        }
        state.counters["peak_MB"] = peakMb;
        state.counters["cpu_s"] = cpu;
        state.counters["client_cpu_s"] = clientCpu;
        state.SetBytesProcessed(int64_t(state.iterations()) * kFileSize);
    }

private:
    PeakMemory m_memory;
    double m_emulatorCpu = 0;
    double m_cpu = 0;
    QElapsedTimer m_timer;
};

QString uploadCase(int partSize)
{
    return QStringLiteral("upload/%1").arg(partSize);
}

void BM_UploadInParts(benchmark::State &state, bool warmUp)
{
    Service &s = service();
    s.storage->setChunkSize(int(state.range(0)));
    const QString path = sourcePath();
    CaseClock clock;
    for (auto _ : state) {
        KYexOx5Uploader uploader;
        Completion completion;
        bool ok = false;
        QObject::connect(&uploader, &KYexOx5Uploader::sigUploadSuccess, [&] {
            ok = true;
            completion.finish();
        });
        QObject::connect(&uploader, &KYexOx5Uploader::sigUploadFailed, [&] { completion.finish(); });
        uploader.uploadFile(path);
        if (!completion.wait() || !ok)
            benchFail(state, "upload failed");
        for (const QString &name : s.storage->storedFiles())
            s.files->remove(name);
    }
    clock.finish(state, warmUp ? QString() : uploadCase(int(state.range(0))));
}

// The whole-file MD5 an upload needs before its first request (its key and
// the create request's "md5").
void hashForKey(benchmark::State &state)
{
    if (Ox5UploadTask::calculateMD5(sourcePath()).isEmpty())
        benchFail(state, "no MD5");
}

// That MD5 alone: the part of the upload's time that no transfer can overlap.
void BM_UploadKeyMd5(benchmark::State &state)
{
    sourcePath();
    CaseClock clock;
    for (auto _ : state)
        hashForKey(state);
    clock.finish(state, QStringLiteral("key-md5"));
}

double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The work the upload cannot leave out, alone: the file's MD5 for its key,
// each 1 MB part made Base64 (the client's), each part read back from its
// Base64 and the MD5 of the parts received (the service's). All of it runs
// on this thread; the service's share is timed apart and kept out of the
// client's time, as the emulator's threads are in the other cases.
void BM_UploadRequiredWork(benchmark::State &state)
{
    const QString path = sourcePath();
    double serviceSeconds = 0;
    CaseClock clock;
    for (auto _ : state) {
        hashForKey(state);
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> md(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
        EVP_DigestInit_ex(md.get(), EVP_md5(), nullptr);
        QByteArray part(1 << 20, Qt::Uninitialized);
        QByteArray text(((1 << 20) + 2) / 3 * 4 + 1, Qt::Uninitialized);
        QByteArray back(1 << 20, Qt::Uninitialized);
        for (qint64 n = 0; (n = f.read(part.data(), part.size())) > 0;) {
            const qint64 size = kyexbase64::encode(part.constData(), n, text.data());
            const double serviceStart = threadCpuSeconds();
            kyexbase64::decode(text.constData(), size, back.data());
            EVP_DigestUpdate(md.get(), back.constData(), size_t(n));
            serviceSeconds += threadCpuSeconds() - serviceStart;
        }
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int digestSize = 0;
        EVP_DigestFinal_ex(md.get(), digest, &digestSize);
        benchmark::DoNotOptimize(digest);
    }
    clock.finish(state, QStringLiteral("required"));
    QList<double> &client = measures()[QStringLiteral("required")].clientCpu;
    if (!client.isEmpty())
        client.last() -= serviceSeconds / double(qMax<int64_t>(1, state.iterations()));
}

// The Base64 text of 64 MB and its bytes back, by the upload's and the
// emulator's codec and, for comparison, by Qt's and OpenSSL's (case 0: this
// project's, 1: OpenSSL's EVP_EncodeBlock/EVP_DecodeBlock, 2: QByteArray).
void BM_Base64(benchmark::State &state)
{
    static const QByteArray bytes = [] {
        QFile f(sourcePath());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    QByteArray text(int(kyexbase64::encodedSize(bytes.size())) + 1, Qt::Uninitialized);
    QByteArray back(bytes.size(), Qt::Uninitialized);
    // Their pages are mapped before the clock starts.
    std::memset(text.data(), 0, size_t(text.size()));
    std::memset(back.data(), 0, size_t(back.size()));
    const auto *in = reinterpret_cast<const unsigned char *>(bytes.constData());
    for (auto _ : state) {
        switch (state.range(0)) {
        case 0:
            kyexbase64::decode(text.constData(), kyexbase64::encode(bytes.constData(), bytes.size(), text.data()),
                               back.data());
            break;
        case 1: {
            const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char *>(text.data()), in, bytes.size());
            EVP_DecodeBlock(reinterpret_cast<unsigned char *>(back.data()),
                            reinterpret_cast<const unsigned char *>(text.constData()), n);
            break;
        }
        default:
            back = QByteArray::fromBase64(bytes.toBase64());
            break;
        }
        benchmark::DoNotOptimize(back.data());
    }
    if (std::memcmp(back.constData(), bytes.constData(), size_t(bytes.size())) != 0)
        benchFail(state, "the bytes came back changed");
    state.SetBytesProcessed(int64_t(state.iterations()) * kFileSize);
}

void BM_UploadPlainPut(benchmark::State &state)
{
    Service &s = service();
    QNetworkAccessManager manager;
    const QUrl url = s.emu.url(QStringLiteral("/files/plain.bin"));
    CaseClock clock;
    for (auto _ : state) {
        QFile f(sourcePath());
        f.open(QIODevice::ReadOnly);
        QNetworkReply *reply = manager.put(QNetworkRequest(url), f.readAll());
        Completion completion;
        QObject::connect(reply, &QNetworkReply::finished, [&] { completion.finish(); });
        if (!completion.wait() || reply->error() != QNetworkReply::NoError)
            benchFail(state, "put failed");
        delete reply;
    }
    clock.finish(state, QStringLiteral("put"));
    s.files->remove(QStringLiteral("plain.bin"));
}

// The part bodies of the file in parts of partSize, as the uploader writes
// them: {"chunk_number":n,"upload_id":"…","data":"<Base64>"}.
QByteArray wireBytes(int partSize)
{
    QFile f(sourcePath());
    f.open(QIODevice::ReadOnly);
    const QByteArray raw = f.readAll();
    QByteArray out;
    out.reserve(int(kFileSize / 3 * 4 + kFileSize / partSize * 128 + 128));
    int number = 1;
    for (qint64 at = 0; at < raw.size(); at += partSize, ++number) {
        const int n = int(qMin<qint64>(partSize, raw.size() - at));
        out += "{\"chunk_number\":" + QByteArray::number(number) + ",\"upload_id\":\"emu-upload-1\",\"data\":\"";
        const int textAt = out.size();
        out.resize(textAt + (n + 2) / 3 * 4 + 1);
        EVP_EncodeBlock(reinterpret_cast<unsigned char *>(out.data() + textAt),
                        reinterpret_cast<const unsigned char *>(raw.constData() + at), n);
        out.chop(1);
        out += "\"}";
    }
    return out;
}

const QByteArray &wireBytesOfMbParts()
{
    static const QByteArray bytes = wireBytes(1 << 20);
    return bytes;
}

void BM_UploadPlainPutOfWireBytes(benchmark::State &state, bool warmUp)
{
    Service &s = service();
    QNetworkAccessManager manager;
    const QUrl url = s.emu.url(QStringLiteral("/files/wire.bin"));
    const QByteArray &bytes = wireBytesOfMbParts();
    CaseClock clock;
    for (auto _ : state) {
        QNetworkReply *reply = manager.put(QNetworkRequest(url), bytes);
        Completion completion;
        QObject::connect(reply, &QNetworkReply::finished, [&] { completion.finish(); });
        if (!completion.wait() || reply->error() != QNetworkReply::NoError)
            benchFail(state, "put failed");
        delete reply;
    }
    clock.finish(state, warmUp ? QString() : QStringLiteral("put-wire"));
    s.files->remove(QStringLiteral("wire.bin"));
}

void BM_DownloadWithService(benchmark::State &state, bool warmUp)
{
    Service &s = service();
    auto network = std::make_shared<KxYexServerAigcNetwork>();
    KYexFileDownloader downloader(network);
    const QString url = kyextest::emulatorFileUrl(s.emu, QStringLiteral("download.bin"));
    const QString target = workDir().path() + QStringLiteral("/downloaded.bin");
    CaseClock clock;
    for (auto _ : state) {
        QFile::remove(target);
        Completion completion;
        bool ok = false;
        auto c1 = QObject::connect(&downloader, &IKYexFileDownloader::sigDownloadSuccess, [&] {
            ok = true;
            completion.finish();
        });
        auto c2 = QObject::connect(&downloader, &IKYexFileDownloader::sigDownloadFailed, [&] { completion.finish(); });
        downloader.download(url, target, 3, {}, false);
        const bool ended = completion.wait();
        QObject::disconnect(c1);
        QObject::disconnect(c2);
        if (!ended || !ok || QFileInfo(target).size() != kFileSize)
            benchFail(state, "download failed");
    }
    clock.finish(state, warmUp ? QString() : QStringLiteral("service"));
    QFile::remove(target);
}

void BM_DownloadPlainGet(benchmark::State &state, bool warmUp)
{
    Service &s = service();
    QNetworkAccessManager manager;
    const QUrl url = s.emu.url(QStringLiteral("/files/download.bin"));
    CaseClock clock;
    for (auto _ : state) {
        QNetworkReply *reply = manager.get(QNetworkRequest(url));
        Completion completion;
        QObject::connect(reply, &QNetworkReply::finished, [&] { completion.finish(); });
        const bool ended = completion.wait();
        const QByteArray bytes = reply->readAll();
        if (!ended || bytes.size() != kFileSize)
            benchFail(state, "get failed");
        delete reply;
    }
    clock.finish(state, warmUp ? QString() : QStringLiteral("get"));
}

// One iteration each (a case moves 64 MB), repeated: the summary takes the
// median of each case. The upload in 1 MB parts and its reference take turns,
// after one untimed run of each, so that both meet the same state of the
// machine (its other work, the page cache the stored files fill) instead of
// one case meeting a busy spell that the other missed.
constexpr int kRepetitions = 3;
constexpr int kUploadTurns = 5;
constexpr int kDownloadTurns = 5;

void registerBenchmarks()
{
    const auto plain = [](benchmark::internal::Benchmark *b) {
        b->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
    };
    plain(benchmark::RegisterBenchmark("BM_UploadInParts/warm-up", BM_UploadInParts, true)->Arg(1 << 20));
    plain(benchmark::RegisterBenchmark("BM_UploadPlainPutOfWireBytes/warm-up", BM_UploadPlainPutOfWireBytes, true));
    for (int turn = 0; turn < kUploadTurns; ++turn) {
        plain(benchmark::RegisterBenchmark("BM_UploadInParts", BM_UploadInParts, false)->Arg(1 << 20));
        plain(benchmark::RegisterBenchmark("BM_UploadPlainPutOfWireBytes", BM_UploadPlainPutOfWireBytes, false));
    }
    const auto repeated = [&](benchmark::internal::Benchmark *b) {
        plain(b);
        b->Repetitions(kRepetitions);
    };
    // The larger parts get an untimed run first, as the 1 MB parts do: else
    // the growth of the service's and the client's reused buffers to the
    // new part size lands in one side of the memory figure only.
    plain(benchmark::RegisterBenchmark("BM_UploadInParts/warm-up", BM_UploadInParts, true)->Arg(4 << 20));
    repeated(benchmark::RegisterBenchmark("BM_UploadInParts", BM_UploadInParts, false)->Arg(4 << 20));
    repeated(benchmark::RegisterBenchmark("BM_UploadPlainPut", BM_UploadPlainPut));
    // What the upload cannot leave out, measured alone after the references.
    repeated(benchmark::RegisterBenchmark("BM_UploadRequiredWork", BM_UploadRequiredWork));
    repeated(benchmark::RegisterBenchmark("BM_UploadKeyMd5", BM_UploadKeyMd5));
    plain(benchmark::RegisterBenchmark("BM_Base64", BM_Base64)->DenseRange(0, 2));
    // The download and its reference take turns too, after an untimed run
    // of each: measured in blocks, one block could meet a busy spell of the
    // machine that the other missed.
    plain(benchmark::RegisterBenchmark("BM_DownloadWithService/warm-up", BM_DownloadWithService, true));
    plain(benchmark::RegisterBenchmark("BM_DownloadPlainGet/warm-up", BM_DownloadPlainGet, true));
    for (int turn = 0; turn < kDownloadTurns; ++turn) {
        plain(benchmark::RegisterBenchmark("BM_DownloadWithService", BM_DownloadWithService, false));
        plain(benchmark::RegisterBenchmark("BM_DownloadPlainGet", BM_DownloadPlainGet, false));
    }
}

// The part-wise cases against the plain ones, each beside its target.
void printSummary()
{
    const QMap<QString, Measure> &m = measures();
    const QString parts = uploadCase(1 << 20);
    const QString bigParts = uploadCase(4 << 20);
    auto ratio = [&](const QString &a, const QString &b, QList<double> Measure::*field) {
        return benchRatio(median(m.value(a).*field), median(m.value(b).*field));
    };
    if (m.contains(parts) && m.contains(QStringLiteral("put-wire"))) {
        benchFigure("upload in 1 MB parts / plain PUT of the wire bytes, wall", ratio(parts, QStringLiteral("put-wire"), &Measure::wall),
                    BenchTarget::AtMost, 1.25);
        benchFigure("upload in 1 MB parts / plain PUT of the wire bytes, CPU of the client",
                    ratio(parts, QStringLiteral("put-wire"), &Measure::clientCpu), BenchTarget::AtMost, 1.5);
        // Information: the same with the emulator's work counted, which
        // differs between the two services (the parts' Base64 read back and
        // their MD5 checked, against bytes stored as they come).
        benchFigure("upload in 1 MB parts / plain PUT of the wire bytes, CPU of the whole process",
                    ratio(parts, QStringLiteral("put-wire"), &Measure::cpu), BenchTarget::None);
    }
    if (m.contains(QStringLiteral("key-md5")) && m.contains(QStringLiteral("put-wire")))
        benchFigure("upload: the file's MD5 before the first request / plain PUT of the wire bytes, wall",
                    ratio(QStringLiteral("key-md5"), QStringLiteral("put-wire"), &Measure::wall), BenchTarget::None);
    if (m.contains(QStringLiteral("required")) && m.contains(QStringLiteral("put-wire"))) {
        // The CPU ratios the upload would have if it added nothing but that
        // work to the plain PUT: the least the wire format allows the client,
        // and with the service's share, the whole process.
        const Measure &put = m.value(QStringLiteral("put-wire"));
        const Measure &required = m.value(QStringLiteral("required"));
        benchFigure("upload: plain PUT of the wire bytes plus the MD5 and Base64 the client must do / the plain PUT, "
                    "CPU of the client",
                    benchRatio(median(put.clientCpu) + median(required.clientCpu), median(put.clientCpu)),
                    BenchTarget::None);
        benchFigure("upload: plain PUT of the wire bytes plus the MD5s and Base64 it requires / the plain PUT, "
                    "CPU of the whole process",
                    benchRatio(median(put.cpu) + median(required.cpu), median(put.cpu)), BenchTarget::None);
    }
    if (m.contains(parts) && m.contains(QStringLiteral("put"))) {
        benchFigure("upload in 1 MB parts / plain PUT of the raw file, wall", ratio(parts, QStringLiteral("put"), &Measure::wall),
                    BenchTarget::None);
        benchFigure("upload in 1 MB parts / plain PUT of the raw file, CPU of the client", ratio(parts, QStringLiteral("put"), &Measure::clientCpu),
                    BenchTarget::None);
    }
    if (m.contains(QStringLiteral("service")) && m.contains(QStringLiteral("get")))
        benchFigure("download service / plain GET, wall", ratio(QStringLiteral("service"), QStringLiteral("get"), &Measure::wall),
                    BenchTarget::AtMost, 1.25);
    if (m.contains(parts) && m.contains(bigParts)) {
        // The peak follows the part, not the file: from 1 to 4 MB parts it
        // grows by what the parts in flight hold, per MB of part size. The
        // target: two parts in flight as Base64 bodies (4/3 each) and the
        // read buffer on the client, one body and its bytes at the service.
        const double perPartMb = (m.value(bigParts).peakMb - m.value(parts).peakMb) / 3.0;
        benchFigure("upload peak memory growth, MB per MB of part size", perPartMb, BenchTarget::AtMost,
                    2 * 4.0 / 3 + 1 + 4.0 / 3 + 1);
    }
}
} // namespace

int main(int argc, char **argv)
{
    // Large buffers get pages of their own that go back to the system when
    // freed, so the peak counters show the memory in use, not what the
    // allocator kept (the emulator's many threads would keep many arenas).
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_ARENA_MAX, 2);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    KxApplication app(argc, argv);
    vrx::setSettingsRoot(workDir().path() + QStringLiteral("/settings"));
    mra::userdir::setUserDir(workDir().path() + QStringLiteral("/user"));
    sourcePath();
    service();
    registerBenchmarks();
    benchmark::Initialize(&argc, argv);
    benchRun();
    printSummary();
    return benchExitStatus();
}
