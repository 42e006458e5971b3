// A 64 MB file uploaded in parts to the emulator's object storage and
// downloaded again through the host's download service, against a single
// plain PUT and GET of the same bytes with QNetworkAccessManager on the
// emulator's file route. Counters: the peak memory the case added
// ("peak_MB", from VmHWM after resetting it, minus VmRSS before; the
// emulator runs in the same process and is counted too), and on the plain
// cases the time of the part-wise case divided by theirs ("ratio").
#include "transport/files/kyexfiledownloader.h"
#include "transport/files/kyexox5uploader.h"
#include "transport/http/kxyexaigcnetwork.h"
#include "transport/http/kxyexserveraigcnetwork.h"

#include "filescenario.h"
#include "serviceemulator.h"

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
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>

#include <cstdio>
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

void waitUntil(const std::function<bool()> &done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 60000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        // As the application's event loop would: free what was let go.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

double g_chunkedUploadSeconds = 0;
double g_chunkedDownloadSeconds = 0;
double g_plainUploadSeconds = 0;
double g_plainDownloadSeconds = 0;

void finish(benchmark::State &state, const PeakMemory &memory, double seconds, double *keep, double chunked)
{
    state.counters["peak_MB"] = memory.peakMb();
    state.SetBytesProcessed(int64_t(state.iterations()) * kFileSize);
    const double perIteration = seconds / double(qMax<int64_t>(1, state.iterations()));
    if (keep)
        *keep = perIteration;
    if (chunked > 0)
        state.counters["ratio"] = chunked / perIteration;
}

void BM_UploadInParts(benchmark::State &state)
{
    Service &s = service();
    s.storage->setChunkSize(int(state.range(0)));
    const QString path = sourcePath();
    PeakMemory memory;
    memory.start();
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state) {
        KYexOx5Uploader uploader;
        bool done = false;
        bool ok = false;
        QObject::connect(&uploader, &KYexOx5Uploader::sigUploadSuccess, [&] { done = ok = true; });
        QObject::connect(&uploader, &KYexOx5Uploader::sigUploadFailed, [&] { done = true; });
        uploader.uploadFile(path);
        waitUntil([&] { return done; });
        if (!ok)
            state.SkipWithError("upload failed");
        for (const QString &name : s.storage->storedFiles())
            s.files->remove(name);
    }
    finish(state, memory, timer.elapsed() / 1000.0, &g_chunkedUploadSeconds, 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_UploadPlainPut(benchmark::State &state)
{
    Service &s = service();
    QNetworkAccessManager manager;
    const QUrl url = s.emu.url(QStringLiteral("/files/plain.bin"));
    PeakMemory memory;
    memory.start();
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state) {
        QFile f(sourcePath());
        f.open(QIODevice::ReadOnly);
        QNetworkReply *reply = manager.put(QNetworkRequest(url), f.readAll());
        waitUntil([&] { return reply->isFinished(); });
        if (reply->error() != QNetworkReply::NoError)
            state.SkipWithError("put failed");
        reply->deleteLater();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    finish(state, memory, timer.elapsed() / 1000.0, &g_plainUploadSeconds, g_chunkedUploadSeconds);
    s.files->remove(QStringLiteral("plain.bin"));
}

void BM_DownloadWithService(benchmark::State &state)
{
    Service &s = service();
    auto network = std::make_shared<KxYexServerAigcNetwork>();
    KYexFileDownloader downloader(network);
    const QString url = kyextest::emulatorFileUrl(s.emu, QStringLiteral("download.bin"));
    const QString target = workDir().path() + QStringLiteral("/downloaded.bin");
    PeakMemory memory;
    memory.start();
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state) {
        QFile::remove(target);
        bool done = false;
        bool ok = false;
        auto c1 = QObject::connect(&downloader, &IKYexFileDownloader::sigDownloadSuccess, [&] { done = ok = true; });
        auto c2 = QObject::connect(&downloader, &IKYexFileDownloader::sigDownloadFailed, [&] { done = true; });
        downloader.download(url, target, 3, {}, false);
        waitUntil([&] { return done; });
        QObject::disconnect(c1);
        QObject::disconnect(c2);
        if (!ok || QFileInfo(target).size() != kFileSize)
            state.SkipWithError("download failed");
    }
    finish(state, memory, timer.elapsed() / 1000.0, &g_chunkedDownloadSeconds, 0);
    QFile::remove(target);
}

void BM_DownloadPlainGet(benchmark::State &state)
{
    Service &s = service();
    QNetworkAccessManager manager;
    const QUrl url = s.emu.url(QStringLiteral("/files/download.bin"));
    PeakMemory memory;
    memory.start();
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state) {
        QNetworkReply *reply = manager.get(QNetworkRequest(url));
        waitUntil([&] { return reply->isFinished(); });
        const QByteArray bytes = reply->readAll();
        if (bytes.size() != kFileSize)
            state.SkipWithError("get failed");
        reply->deleteLater();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    finish(state, memory, timer.elapsed() / 1000.0, &g_plainDownloadSeconds, g_chunkedDownloadSeconds);
}

// One iteration each: a case moves 64 MB.
BENCHMARK(BM_UploadInParts)->Arg(1 << 20)->Arg(4 << 20)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UploadPlainPut)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DownloadWithService)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DownloadPlainGet)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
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
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (g_plainUploadSeconds > 0 && g_plainDownloadSeconds > 0)
        std::printf("time of the part-wise transfer / plain request: upload %.2f, download %.2f\n",
                    g_chunkedUploadSeconds / g_plainUploadSeconds, g_chunkedDownloadSeconds / g_plainDownloadSeconds);
    return 0;
}
