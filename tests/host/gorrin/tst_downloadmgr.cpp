// The stand-in download service against the emulator's file routes.
#include "filescenario.h"
#include "serviceemulator.h"

#include "kyextestutil.h"

#include "gorrin/kdownloadmgr.h"
#include "gorrin/kdownloadmgrcontrol.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include <sys/stat.h>

namespace {
class DownloadMgrTest : public ::testing::Test
{
protected:
    TASKID task(const QString &url, const QString &savePath = QString(), bool ssl = true)
    {
        KDownloadParams p;
        p.setUrl(url);
        p.setOperation(kdownload::OperationHttpGet);
        p.setEnableSSL(ssl);
        p.setTag(L"test");
        p.setSavePath(savePath);
        return KDownloadMgr::defaultInstance()->createTask(p);
    }
    QString url(const QString &name) const { return kyextest::emulatorFileUrl(emu, name); }
    int errorOf(TASKID id) const
    {
        for (const auto &e : errors) {
            if (e[0].value<TASKID>() == id)
                return e[1].value<KDownloadErrorInfo>().errorCode;
        }
        return 1;
    }

    kyextest::ServiceEmulator emu;
    std::shared_ptr<kyextest::EmulatorFileStore> store = kyextest::addFileRoutes(emu);
    KMultiDownloadTasks tasks{L"test"};
    QSignalSpy ok{&tasks, &KMultiDownloadTasks::onSuccess};
    QSignalSpy errors{&tasks, &KMultiDownloadTasks::onError};
};
} // namespace

TEST_F(DownloadMgrTest, DownloadsToMemoryOrToTheSavePath)
{
    store->put("a.bin", "AAAA");
    const QString path = kyextest::tempFolder() + "/sub/a.bin";
    const TASKID toMemory = task(url("a.bin"));
    const TASKID toFile = task(url("a.bin"), path);
    tasks.append(toMemory);
    tasks.append(toFile);
    tasks.run();
    ASSERT_TRUE(kyextest::waitFor([&] { return ok.size() == 2; }));
    QMap<TASKID, QPair<QString, QByteArray>> got;
    for (const auto &s : ok)
        got.insert(s[0].value<TASKID>(), {s[1].toString(), s[2].toByteArray()});
    EXPECT_EQ(got[toMemory], qMakePair(QString(), QByteArray("AAAA")));
    EXPECT_EQ(got[toFile], qMakePair(path, QByteArray()));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "AAAA");
    EXPECT_EQ(kdownloadmgr::control::recorder().count("createTask"), 2);
}

namespace {
// The bytes of the files this process has open in folder (a save file is
// written to a temporary file there that may have no name yet).
qint64 bytesOpenIn(const QString &folder)
{
    qint64 bytes = 0;
    const QString prefix = QDir(folder).absolutePath() + QLatin1Char('/');
    const QFileInfoList fds =
        QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &fd : fds) {
        struct stat info {};
        if (fd.symLinkTarget().startsWith(prefix) && ::stat(QFile::encodeName(fd.absoluteFilePath()).constData(), &info) == 0)
            bytes += info.st_size;
    }
    return bytes;
}
} // namespace

// The transfers run on a thread of their own: the body is read and written
// while the manager's thread runs no event loop; the file takes its name,
// and the task reports, only on the manager's thread.
TEST_F(DownloadMgrTest, TheBodyIsWrittenWhileTheManagersThreadIsBusy)
{
    const QByteArray body(1024 * 1024, 'x');
    store->put("big.bin", body);
    const QString folder = kyextest::tempFolder() + "/busy";
    const QString path = folder + "/big.bin";
    tasks.append(task(url("big.bin"), path));
    tasks.run();
    // All but what the file's own write buffer may still hold.
    EXPECT_TRUE(kyextest::waitWithoutEvents([&] { return bytesOpenIn(folder) >= body.size() / 2; }, 10000))
        << bytesOpenIn(folder);
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(ok.isEmpty());
    ASSERT_TRUE(kyextest::waitFor([&] { return ok.size() == 1; }));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), body);
}

TEST_F(DownloadMgrTest, EveryTaskEndsOnceWithItsErrorCode)
{
    store->put("b.bin", QByteArray(100000, 'b'));
    kyextest::EmulatorFileStore::Options cut;
    cut.dropAfterBytes = 10;
    store->setOptions("b.bin", cut);
    kdownloadmgr::control::setUrlFailure(url("x.bin"), -42);
    const TASKID missing = task(url("none.bin"));
    const TASKID cutTask = task(url("b.bin"), kyextest::tempFolder() + "/b.bin");
    const TASKID injected = task(url("x.bin"));
    const TASKID noSsl = task("https://127.0.0.1:1/x", QString(), false);
    for (TASKID t : {missing, cutTask, injected, noSsl})
        tasks.append(t);
    tasks.run();
    ASSERT_TRUE(kyextest::waitFor([&] { return errors.size() == 4; }));
    EXPECT_EQ(errorOf(missing), kdownload::ErrorHttpStatus);
    EXPECT_EQ(errorOf(cutTask), kdownload::ErrorNetwork);
    EXPECT_EQ(errorOf(injected), -42);
    EXPECT_EQ(errorOf(noSsl), kdownload::ErrorBadParams);
    EXPECT_FALSE(QFileInfo::exists(kyextest::tempFolder() + "/b.bin")) << "no partial file";
    EXPECT_EQ(ok.size(), 0);
}

// A download replaces a file at its save path only once it is whole: a cut
// or cancelled one leaves the old file as it was, a whole one replaces it,
// and neither leaves a temporary file beside it; a save path that cannot
// take a file fails the download.
TEST_F(DownloadMgrTest, TheSavePathHoldsTheOldFileOrTheWholeNewOne)
{
    const QString folder = kyextest::tempFolder() + "/replace";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + "/doc.bin";
    const auto write = [](const QString &file, const QByteArray &bytes) {
        QFile f(file);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    const auto content = [](const QString &file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    };
    ASSERT_TRUE(write(path, "old content"));
    const QByteArray body(300000, 'n');
    store->put("cut.bin", body);
    store->put("whole.bin", body);
    store->put("slow.bin", body);
    kyextest::EmulatorFileStore::Options cut;
    cut.dropAfterBytes = 100000;
    store->setOptions("cut.bin", cut);
    kyextest::EmulatorFileStore::Options slow;
    slow.delayMs = 2000;
    store->setOptions("slow.bin", slow);
    const QStringList onlyTheFile{QStringLiteral("doc.bin")};

    const TASKID cutTask = task(url("cut.bin"), path);
    tasks.append(cutTask);
    tasks.run();
    ASSERT_TRUE(kyextest::waitFor([&] { return errors.size() == 1; }));
    EXPECT_EQ(errorOf(cutTask), kdownload::ErrorNetwork);
    EXPECT_EQ(content(path), "old content");
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), onlyTheFile);

    const TASKID slowTask = task(url("slow.bin"), path);
    tasks.append(slowTask);
    tasks.run();
    ASSERT_TRUE(tasks.cancel(slowTask));
    ASSERT_TRUE(kyextest::waitFor([&] { return errors.size() == 2; }));
    EXPECT_EQ(errorOf(slowTask), kdownload::ErrorCancelled);
    EXPECT_EQ(content(path), "old content");
    EXPECT_TRUE(kyextest::waitFor([&] { return QDir(folder).entryList(QDir::Files | QDir::Hidden) == onlyTheFile; }))
        << QDir(folder).entryList(QDir::Files | QDir::Hidden).join(' ').toStdString();

    // The new file has the mode of an ordinary new file under the process's
    // mask, not the private one of a temporary file.
    const mode_t mask = ::umask(027);
    tasks.append(task(url("whole.bin"), path));
    tasks.run();
    const bool whole = kyextest::waitFor([&] { return ok.size() == 1; });
    ::umask(mask);
    ASSERT_TRUE(whole);
    EXPECT_EQ(content(path), body);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), onlyTheFile);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, mode_t(0640));

    // A folder stands at the save path: nothing replaces it.
    const QString taken = folder + "/taken";
    ASSERT_TRUE(QDir().mkpath(taken + "/inside"));
    const TASKID blocked = task(url("whole.bin"), taken);
    tasks.append(blocked);
    tasks.run();
    ASSERT_TRUE(kyextest::waitFor([&] { return errors.size() == 3; }));
    EXPECT_EQ(errorOf(blocked), kdownload::ErrorWriteFile);
    EXPECT_TRUE(QFileInfo(taken + "/inside").isDir());
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), onlyTheFile);
}

TEST_F(DownloadMgrTest, CancelOneOrAll)
{
    store->put("s.bin", "slow");
    kyextest::EmulatorFileStore::Options slow;
    slow.delayMs = 2000;
    store->setOptions("s.bin", slow);
    store->put("f.bin", "fast");
    const TASKID a = task(url("s.bin"));
    const TASKID b = task(url("s.bin"));
    const TASKID c = task(url("f.bin"));
    for (TASKID t : {a, b, c})
        tasks.append(t);
    tasks.run();
    EXPECT_TRUE(tasks.cancel(a));
    EXPECT_FALSE(tasks.cancel(TASKID(999999)));
    ASSERT_TRUE(kyextest::waitFor([&] { return errors.size() == 1 && ok.size() == 1; }));
    EXPECT_EQ(errorOf(a), kdownload::ErrorCancelled);
    EXPECT_TRUE(tasks.cancel());
    ASSERT_TRUE(kyextest::waitFor([&] { return errors.size() == 2; }));
    EXPECT_EQ(errorOf(b), kdownload::ErrorCancelled);
    EXPECT_EQ(kdownloadmgr::control::runningCount(), 0);
}

TEST_F(DownloadMgrTest, UploadsDataWithHeadersToARoutedHost)
{
    emu.on("PUT", "/bucket/key.pptx", [](const kyextest::EmulatorRequest &r) {
        return kyextest::EmulatorReply::json(QJsonObject{{"size", r.body.size()}, {"host", QString::fromUtf8(r.header("Host"))},
                                                         {"auth", QString::fromUtf8(r.header("Authorization"))}});
    });
    kdownloadmgr::control::routeHost("glossen-service.ox5.example", emu.baseUrl());
    kdownloadmgr::control::setLoopbackOnly(true);
    KDownloadParams p;
    p.setUrl("http://glossen-service.ox5.example/bucket/key.pptx");
    p.setOperation(kdownload::OperationUploadData);
    p.setUploadData("12345");
    p.addHeader("Authorization", "token");
    p.setEnableRetry(false);
    const TASKID upload = KDownloadMgr::defaultInstance()->createTask(p);
    // Another outside host stays refused.
    const TASKID outside = task("http://elsewhere.example/x");
    tasks.append(upload);
    tasks.append(outside);
    tasks.run();
    ASSERT_TRUE(kyextest::waitFor([&] { return ok.size() + errors.size() == 2; }));
    ASSERT_EQ(ok.size(), 1);
    const QJsonObject reply = QJsonDocument::fromJson(ok.first()[2].toByteArray()).object();
    EXPECT_EQ(reply.value("size").toInt(), 5);
    EXPECT_EQ(reply.value("host").toString(), "glossen-service.ox5.example");
    EXPECT_EQ(reply.value("auth").toString(), "token");
    EXPECT_EQ(errorOf(outside), kdownload::ErrorNetwork);
}

TEST_F(DownloadMgrTest, FileDownloadsAndErrorsCarryTheSecondCodeAndTheAddress)
{
    store->put("t.bin", "TTTT");
    kdownloadmgr::control::setUrlFailure(url("cut.bin"), kdownload::ErrorNetwork, 5);
    const QString path = kyextest::tempFolder() + "/t.bin";
    KDownloadParams p;
    p.setUrl(url("t.bin"));
    p.setOperation(kdownload::OperationDownloadFile);
    p.setSavePath(path);
    const TASKID file = KDownloadMgr::defaultInstance()->createTask(p);
    const TASKID injected = task(url("cut.bin"));
    const TASKID missing = task(url("gone.bin"));
    for (TASKID t : {file, injected, missing})
        tasks.append(t);
    tasks.run();
    ASSERT_TRUE(kyextest::waitFor([&] { return ok.size() == 1 && errors.size() == 2; }));
    EXPECT_EQ(ok[0][0].value<TASKID>(), file);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "TTTT");
    for (const auto &e : errors) {
        const auto info = e[1].value<KDownloadErrorInfo>();
        const bool isInjected = e[0].value<TASKID>() == injected;
        EXPECT_EQ(info.errorCode, isInjected ? kdownload::ErrorNetwork : kdownload::ErrorHttpStatus);
        EXPECT_EQ(info.httpStatus, isInjected ? 5 : 404);
        EXPECT_EQ(info.url, url(isInjected ? "cut.bin" : "gone.bin"));
    }
}

// As a download manager does, the stand-in runs more transfers to one host at
// once than one access manager's six connections; the route answers only
// once all of them have arrived (or after its deadline), so every one of them
// was on the wire at the same time.
TEST_F(DownloadMgrTest, TransfersToOneHostRunInParallelAndTheRestWait)
{
    struct Gate
    {
        std::mutex mutex;
        std::condition_variable arrived;
        int count = 0;
        int inFlight = 0;
        int mostInFlight = 0;
    };
    auto gate = std::make_shared<Gate>();
    const int parallel = kDefaultParallelPerHost;
    emu.on("GET", "/gate", [gate, parallel](const kyextest::EmulatorRequest &) {
        std::unique_lock<std::mutex> lock(gate->mutex);
        ++gate->count;
        gate->mostInFlight = std::max(gate->mostInFlight, ++gate->inFlight);
        gate->arrived.notify_all();
        gate->arrived.wait_for(lock, std::chrono::seconds(5), [&] { return gate->count >= parallel; });
        --gate->inFlight;
        return kyextest::EmulatorReply::text("ok");
    });
    const int total = parallel + 2;
    for (int i = 0; i < total; ++i)
        tasks.append(task(emu.url("/gate").toString() + "?n=" + QString::number(i)));
    tasks.run();
    EXPECT_EQ(kdownloadmgr::control::transferCount(), parallel);
    EXPECT_EQ(kdownloadmgr::control::queuedCount(), 2);
    ASSERT_TRUE(kyextest::waitFor([&] { return ok.size() + errors.size() == total; }, 20000));
    EXPECT_EQ(ok.size(), total);
    std::lock_guard<std::mutex> lock(gate->mutex);
    EXPECT_EQ(gate->mostInFlight, parallel);
    EXPECT_EQ(kdownloadmgr::control::transferCount(), 0);
}

// A waiting task of a higher priority goes before those that waited longer.
TEST_F(DownloadMgrTest, WaitingTasksStartByPriorityThenInOrder)
{
    kdownloadmgr::control::setParallelTransfersPerHost(1);
    emu.onReply("GET", "/one", kyextest::EmulatorReply::text("x"));
    const QList<int> priorities{3, 3, 1, 5, 3};
    for (int i = 0; i < priorities.size(); ++i) {
        KDownloadParams p;
        p.setUrl(emu.url("/one").toString() + "?n=" + QString::number(i));
        p.setOperation(kdownload::OperationHttpGet);
        p.setPriority(priorities.at(i));
        tasks.append(KDownloadMgr::defaultInstance()->createTask(p));
    }
    tasks.run();
    ASSERT_TRUE(kyextest::waitFor([&] { return ok.size() == priorities.size(); }));
    QStringList order;
    for (const kyextest::EmulatorRequest &r : emu.requests("/one"))
        order << r.queryValue("n");
    EXPECT_EQ(order, (QStringList{"0", "3", "1", "4", "2"}));
}

namespace {
// The threads of this process that Qt's access managers run their transfers in.
int networkThreads()
{
    int count = 0;
    const QStringList threads = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &thread : threads) {
        QFile name(QStringLiteral("/proc/self/task/%1/comm").arg(thread));
        if (name.open(QIODevice::ReadOnly) && name.readAll().startsWith("QNetworkAccessM"))
            ++count;
    }
    return count;
}
} // namespace

TEST_F(DownloadMgrTest, DISABLED_NoTransferThreadOutlivesTheApplication)
{
    store->put("a.bin", "AAAA");
    tasks.append(task(url("a.bin")));
    tasks.run();
    ASSERT_TRUE(kyextest::waitFor([&] { return ok.size() == 1; }));
    ASSERT_GT(networkThreads(), 0);
    // Checked once the application object has gone, as the program ends.
    std::atexit([] {
        // A thread that has finished its work may still be listed for a
        // moment while the system takes it down; one that runs on stays.
        for (int i = 0; i < 200 && networkThreads() > 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (networkThreads() > 0) {
            std::fprintf(stderr, "a transfer thread runs after the application\n");
            std::_Exit(3);
        }
    });
}

TEST(DownloadMgrEnd, NoTransferThreadOutlivesTheApplication)
{
    // Servers of the same program (and the program's end) never meet a
    // network thread that runs on after the application.
    kyextest::expectChildTestPasses(QStringLiteral("DownloadMgrTest.DISABLED_NoTransferThreadOutlivesTheApplication"));
}
