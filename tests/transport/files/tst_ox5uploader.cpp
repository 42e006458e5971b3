// Chunked uploads to the object storage of the service emulator.
#include "filetestsupport.h"

#include "transport/files/kyexopenedfile.h"
#include "transport/files/kyexox5uploader.h"
#include "transport/http/kxyexaigcnetwork.h"

#include "kyextestutil.h"

#include "mralite/kasynctask.h"
#include "mralite/kthreadpool.h"
#include "mralite/kthreadpoolcontrol.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPointer>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <sys/stat.h>
#include <thread>

using kyextest::EmulatorReply;
using kyextest::EmulatorRequest;

namespace {
const QString kPrefix = QStringLiteral("/office/v5/ai/ext/file");

class Ox5UploaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        filetest::resetEmulator();
        storage = kyextest::addObjectStorageRoutes(emu());
        storage->setChunkSize(1000);
    }
    void TearDown() override
    {
        EXPECT_TRUE(kyextest::waitFor([] {
            return KxYexAigcNetwork::instance()->runningCount() == 0 && KxYexAigcNetwork::instance()->pendingCount() == 0;
        }));
    }
    static kyextest::ServiceEmulator &emu() { return filetest::emulator(); }
    QList<EmulatorRequest> apiRequests() const
    {
        QList<EmulatorRequest> out;
        for (const EmulatorRequest &r : emu().requests()) {
            if (r.path.startsWith(kPrefix))
                out << r;
        }
        return out;
    }
    QStringList apiPaths() const
    {
        QStringList out;
        for (const EmulatorRequest &r : apiRequests())
            out << r.path.mid(kPrefix.size());
        return out;
    }

    std::shared_ptr<kyextest::EmulatorObjectStorage> storage;
    KYexOx5Uploader uploader;
    QSignalSpy succeeded{&uploader, &KYexOx5Uploader::sigUploadSuccess};
    QSignalSpy failed{&uploader, &KYexOx5Uploader::sigUploadFailed};
};

struct ChunkCase
{
    qint64 size;
    QList<int> partSizes;
};

class Ox5UploaderChunks : public Ox5UploaderTest, public ::testing::WithParamInterface<ChunkCase>
{
};
} // namespace

TEST_P(Ox5UploaderChunks, SendsThePartsInOrderAndReportsTheUrl)
{
    const ChunkCase c = GetParam();
    const QString path = filetest::writeFile(QStringLiteral("deck.final.pptx"), c.size);
    const QByteArray content = filetest::fileBytes(path);
    const QString key = uploader.uploadFile(path);
    EXPECT_EQ(key, filetest::md5Hex(content));
    ASSERT_TRUE(kyextest::waitFor([&] { return succeeded.size() + failed.size() > 0; }));
    ASSERT_EQ(failed.size(), 0);
    ASSERT_EQ(succeeded.size(), 1);
    EXPECT_EQ(succeeded[0][0].toString(), key);
    EXPECT_EQ(succeeded[0][1].toString(), path);

    QStringList expected{QStringLiteral("/uploads")};
    for (int i = 0; i < c.partSizes.size(); ++i)
        expected << QStringLiteral("/uploads/parts");
    expected << QStringLiteral("/uploads/complete") << QStringLiteral("/info");
    EXPECT_EQ(apiPaths(), expected);

    const QList<EmulatorRequest> reqs = apiRequests();
    const QJsonObject create = reqs[0].json();
    EXPECT_EQ(create.value("file_name").toString(), "deck");
    EXPECT_EQ(create.value("ext").toString(), "pptx");
    EXPECT_EQ(qint64(create.value("size").toDouble()), c.size);
    EXPECT_EQ(create.value("md5").toString(), key);
    for (int i = 0; i < c.partSizes.size(); ++i) {
        const QJsonObject part = reqs[1 + i].json();
        EXPECT_EQ(part.value("chunk_number").toInt(), i + 1);
        EXPECT_EQ(QByteArray::fromBase64(part.value("data").toString().toLatin1()).size(), c.partSizes[i]);
    }
    for (const EmulatorRequest &r : reqs) {
        EXPECT_EQ(r.header("Content-Type"), "application/json") << r.path.toStdString();
        EXPECT_EQ(r.header("X-Client-Type"), "zep-pc");
        EXPECT_EQ(r.header("X-Product"), "zep-yex-pc");
        EXPECT_FALSE(r.header("X-Client-Request-ID").isEmpty());
        EXPECT_TRUE(r.hasHeader("X-Account-Auth")) << "signed by the host account";
    }
    EXPECT_FALSE(reqs.last().queryValue("upload_file_id").isEmpty());

    // The service holds the same bytes under the reported URL.
    ASSERT_EQ(storage->storedFiles().size(), 1);
    const QString storeName = storage->storedFiles().first();
    EXPECT_EQ(storage->files()->content(storeName), content);
    EXPECT_EQ(succeeded[0][2].toString(), kyextest::emulatorFileUrl(emu(), storeName));

    // Every part was read on a pool thread.
    const auto runs = kthreadpool::control::recorder().callsOf("run");
    EXPECT_EQ(runs.size(), c.partSizes.size());
    for (const auto &run : runs)
        EXPECT_FALSE(run.args.value(1).toBool());
    EXPECT_TRUE(uploader.waitingPaths().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Sizes, Ox5UploaderChunks,
                         ::testing::Values(ChunkCase{2500, {1000, 1000, 500}}, ChunkCase{1000, {1000}},
                                           ChunkCase{1, {1}}, ChunkCase{3000, {1000, 1000, 1000}}));

TEST_F(Ox5UploaderTest, SameContentFromTwoPathsSharesOneUpload)
{
    const QString a = filetest::writeFile(QStringLiteral("a.png"), 1500, 7);
    const QString b = filetest::writeFile(QStringLiteral("b.png"), 1500, 7);
    const QString k1 = uploader.uploadFile(a);
    const QString k2 = uploader.uploadFile(b);
    const QString k3 = uploader.uploadFile(a);
    EXPECT_EQ(k1, k2);
    EXPECT_EQ(k1, k3);
    EXPECT_EQ(uploader.waitingPaths().value(k1), (QStringList{a, b, a}));
    ASSERT_TRUE(kyextest::waitFor([&] { return succeeded.size() == 3; }));
    EXPECT_EQ(succeeded[0][1].toString(), a);
    EXPECT_EQ(succeeded[1][1].toString(), b);
    EXPECT_EQ(succeeded[2][1].toString(), a);
    EXPECT_EQ(apiPaths().count("/uploads"), 1);
    EXPECT_EQ(apiPaths().count("/uploads/parts"), 2);
    EXPECT_EQ(failed.size(), 0);
}

TEST_F(Ox5UploaderTest, StoredContentSkipsTheParts)
{
    const QString path = filetest::writeFile(QStringLiteral("pic.jpg"), 2000, 3);
    uploader.uploadFile(path);
    ASSERT_TRUE(kyextest::waitFor([&] { return succeeded.size() == 1; }));
    emu().clearRequests();
    // A later upload of the same content starts anew; the service already has it.
    uploader.uploadFile(path);
    ASSERT_TRUE(kyextest::waitFor([&] { return succeeded.size() == 2; }));
    EXPECT_EQ(apiPaths(), (QStringList{"/uploads", "/info"}));
    EXPECT_EQ(succeeded[1][2], succeeded[0][2]);
}

TEST_F(Ox5UploaderTest, MissingOrEmptyFileStartsNothing)
{
    EXPECT_TRUE(uploader.uploadFile(kyextest::tempFolder() + "/missing.png").isEmpty());
    EXPECT_TRUE(uploader.uploadFile(filetest::writeFile(QStringLiteral("empty.png"), 0)).isEmpty());
    EXPECT_TRUE(uploader.uploadFile(kyextest::tempFolder()).isEmpty()) << "a folder";
    EXPECT_TRUE(kyextest::waitUntilIdle());
    EXPECT_EQ(emu().requestCount(), 0);
    EXPECT_EQ(succeeded.size() + failed.size(), 0);
}

struct FaultCase
{
    const char *name;
    QString path;       // route to replace
    EmulatorReply reply;
    QStringList sent;   // requests that reach the service
};

class Ox5UploaderFaults : public Ox5UploaderTest, public ::testing::WithParamInterface<FaultCase>
{
};

TEST_P(Ox5UploaderFaults, FailOnceWithTheKeyAndFreeTheWaiters)
{
    const FaultCase c = GetParam();
    emu().onReply(c.path.startsWith("/info") ? "GET" : "POST", kPrefix + c.path, c.reply);
    const QString path = filetest::writeFile(QStringLiteral("f.bin"), 2500);
    const QString key = uploader.uploadFile(path);
    uploader.uploadFile(path);
    ASSERT_TRUE(kyextest::waitFor([&] { return failed.size() > 0; }));
    EXPECT_TRUE(kyextest::waitUntilIdle());
    EXPECT_EQ(failed.size(), 1);
    EXPECT_EQ(failed[0][0].toString(), key);
    EXPECT_EQ(succeeded.size(), 0);
    EXPECT_EQ(apiPaths(), c.sent);
    EXPECT_TRUE(uploader.waitingPaths().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Replies, Ox5UploaderFaults,
    ::testing::Values(
        FaultCase{"PartWithoutId", "/uploads/parts", EmulatorReply::json(QJsonObject{{"data", QJsonObject{}}}),
                  {"/uploads", "/uploads/parts"}},
        FaultCase{"CreateWithoutChunkSize", "/uploads",
                  EmulatorReply::json(QJsonObject{{"data", QJsonObject{{"upload_id", "u1"}}}}), {"/uploads"}},
        FaultCase{"ZeroChunkSize", "/uploads",
                  EmulatorReply::json(QJsonObject{{"data", QJsonObject{{"upload_id", "u1"}, {"chunk_size", 0}}}}),
                  {"/uploads"}},
        FaultCase{"NegativeChunkSize", "/uploads",
                  EmulatorReply::json(QJsonObject{{"data", QJsonObject{{"upload_id", "u1"}, {"chunk_size", -5}}}}),
                  {"/uploads"}},
        FaultCase{"ServerError", "/uploads/complete", EmulatorReply::code(500),
                  {"/uploads", "/uploads/parts", "/uploads/parts", "/uploads/parts", "/uploads/complete"}},
        FaultCase{"CompleteWithoutFileId", "/uploads/complete", EmulatorReply::json(QJsonObject{{"data", QJsonObject{}}}),
                  {"/uploads", "/uploads/parts", "/uploads/parts", "/uploads/parts", "/uploads/complete"}},
        FaultCase{"EmptyUrl", "/info", EmulatorReply::json(QJsonObject{{"data", QJsonObject{{"url", ""}}}}),
                  {"/uploads", "/uploads/parts", "/uploads/parts", "/uploads/parts", "/uploads/complete", "/info"}},
        // The service's error code fails the step whatever else the reply holds.
        FaultCase{"CreateWithErrorCode", "/uploads",
                  EmulatorReply::json(QJsonObject{{"error_code", "E1"}, {"data", QJsonObject{{"upload_id", "u1"}, {"chunk_size", 1000}}}}),
                  {"/uploads"}},
        FaultCase{"PartWithErrorCode", "/uploads/parts",
                  EmulatorReply::json(QJsonObject{{"error_code", 40003}, {"data", QJsonObject{{"upload_id", "x"}}}}),
                  {"/uploads", "/uploads/parts"}},
        FaultCase{"InfoWithErrorCode", "/info",
                  EmulatorReply::json(QJsonObject{{"error_code", 1}, {"data", QJsonObject{{"url", "https://files.example/f"}}}}),
                  {"/uploads", "/uploads/parts", "/uploads/parts", "/uploads/parts", "/uploads/complete", "/info"}},
        // A part's reply that names another part answers none of those on their way.
        FaultCase{"PartReplyOfAnotherPart", "/uploads/parts",
                  EmulatorReply::json(QJsonObject{{"data", QJsonObject{{"upload_id", "x"}, {"chunk_number", 2}}}}),
                  {"/uploads", "/uploads/parts"}},
        FaultCase{"CutReply", "/uploads/parts", EmulatorReply::json(QJsonObject{{"data", QJsonObject{{"upload_id", "x"}}}}).droppedAfter(3),
                  {"/uploads", "/uploads/parts"}}),
    [](const ::testing::TestParamInfo<FaultCase> &info) { return std::string(info.param.name); });

TEST_F(Ox5UploaderTest, ReadWithoutProgressFailsInsteadOfLooping)
{
    const QString path = filetest::writeFile(QStringLiteral("shrinks.bin"), 2500);
    // The file loses its bytes while the service creates the upload.
    emu().on("POST", kPrefix + "/uploads", [this, path](const EmulatorRequest &r) {
        QFile(path).resize(0);
        int status = 200;
        const QByteArray body = storage->create(r, &status);
        return EmulatorReply::raw(body, "application/json", status);
    });
    const QString key = uploader.uploadFile(path);
    ASSERT_FALSE(key.isEmpty());
    ASSERT_TRUE(kyextest::waitFor([&] { return failed.size() == 1; }));
    EXPECT_EQ(failed[0][0].toString(), key);
    EXPECT_EQ(apiPaths(), QStringList{"/uploads"});
}

TEST_F(Ox5UploaderTest, FailedUploadCanStartAgain)
{
    emu().onReply("POST", kPrefix + "/uploads", EmulatorReply::code(503));
    const QString path = filetest::writeFile(QStringLiteral("retry.bin"), 500);
    uploader.uploadFile(path);
    ASSERT_TRUE(kyextest::waitFor([&] { return failed.size() == 1; }));
    emu().clearRoutes();
    storage = kyextest::addObjectStorageRoutes(emu());
    uploader.uploadFile(path);
    ASSERT_TRUE(kyextest::waitFor([&] { return succeeded.size() == 1; }));
}

TEST(Ox5UploadTaskMd5, OfTheWholeFileAndEmptyWhenUnreadable)
{
    const QString path = filetest::writeFile(QStringLiteral("m.bin"), 300000, 5);
    EXPECT_EQ(Ox5UploadTask::calculateMD5(path), filetest::md5Hex(filetest::fileBytes(path)));
    EXPECT_TRUE(Ox5UploadTask::calculateMD5(kyextest::tempFolder() + "/none").isEmpty());
}

// Attack: the file changes in place after its first part was sent (the
// part goes alone; the change is made while the service takes it): cut to a
// third, grown by half, or rewritten at the same size. The size and key were
// taken at the start: the upload fails on its error path, is never
// completed, and no part goes past the size it declared.
class Ox5UploaderChange : public Ox5UploaderTest, public ::testing::WithParamInterface<kyextest::FileChange>
{
};

TEST_P(Ox5UploaderChange, AFileChangedAfterTheFirstPartFailsTheUpload)
{
    const kyextest::FileChange change = GetParam();
    const QString path = filetest::writeFile(QStringLiteral("changing.bin"), 2500);
    const QByteArray original = filetest::fileBytes(path);
    emu().on("POST", kPrefix + "/uploads/parts", [this, path, change](const EmulatorRequest &r) {
        if (r.json().value("chunk_number").toInt() == 1)
            kyextest::changeFile(path, change);
        int status = 200;
        const QByteArray body = storage->part(r, &status);
        return EmulatorReply::raw(body, "application/json", status);
    });
    const QString key = uploader.uploadFile(path);
    ASSERT_EQ(key, filetest::md5Hex(original));
    ASSERT_TRUE(kyextest::waitFor([&] { return failed.size() + succeeded.size() > 0; }));
    EXPECT_TRUE(kyextest::waitUntilIdle());
    EXPECT_EQ(succeeded.size(), 0);
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed[0][0].toString(), key);
    EXPECT_FALSE(apiPaths().contains(QStringLiteral("/uploads/complete")));
    EXPECT_FALSE(apiPaths().contains(QStringLiteral("/info")));
    qint64 sent = 0;
    QByteArray first;
    for (const EmulatorRequest &r : apiRequests()) {
        if (r.path.endsWith("/parts")) {
            const QByteArray bytes = QByteArray::fromBase64(r.json().value("data").toString().toLatin1());
            sent += bytes.size();
            if (first.isNull())
                first = bytes;
        }
    }
    EXPECT_EQ(first, original.left(1000));
    EXPECT_LE(sent, original.size());
    EXPECT_TRUE(storage->storedFiles().isEmpty());
    EXPECT_TRUE(uploader.waitingPaths().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Changes, Ox5UploaderChange,
                         ::testing::Values(kyextest::FileChange::CutToAThird, kyextest::FileChange::GrownByHalf,
                                           kyextest::FileChange::RewrittenInPlace),
                         [](const ::testing::TestParamInfo<kyextest::FileChange> &info) {
                             return std::string(kyextest::fileChangeName(info.param));
                         });

// Parts larger than the blocks the file is read in: each part's text joins
// its blocks without a gap, the last part shorter and padded.
TEST_F(Ox5UploaderTest, LargePartsAreReadInBlocks)
{
    storage->setChunkSize(500000);
    const QString path = filetest::writeFile(QStringLiteral("large.bin"), 1200001, 3);
    const QByteArray content = filetest::fileBytes(path);
    uploader.uploadFile(path);
    ASSERT_TRUE(kyextest::waitFor([&] { return succeeded.size() + failed.size() > 0; }));
    ASSERT_EQ(succeeded.size(), 1);
    QList<int> sizes;
    for (const EmulatorRequest &r : apiRequests()) {
        if (r.path.endsWith("/parts"))
            sizes << QByteArray::fromBase64(r.json().value("data").toString().toLatin1()).size();
    }
    EXPECT_EQ(sizes, (QList<int>{500000, 500000, 200001}));
    ASSERT_EQ(storage->storedFiles().size(), 1);
    EXPECT_TRUE(storage->files()->content(storage->storedFiles().first()) == content);
}

// Each part's reply is read as the reply of its own part: the second part's
// reply, held back until the third one has been answered, names an upload id
// of its own; the later part's id stands, and the upload completes with it.
TEST_F(Ox5UploaderTest, ALateReplyOfAnEarlierPartDoesNotTakeBackTheUploadId)
{
    constexpr int kHeldMs = 800;
    emu().on("POST", kPrefix + "/uploads/parts", [this](const EmulatorRequest &r) {
        int status = 200;
        QByteArray body = storage->part(r, &status);
        const int number = r.json().value("chunk_number").toInt();
        if (number == 2 && status == 200) {
            body = QJsonDocument(QJsonObject{{"data", QJsonObject{{"upload_id", "stale"}, {"chunk_number", 2}}}})
                       .toJson(QJsonDocument::Compact);
            return EmulatorReply::raw(body, "application/json", status).withDelay(kHeldMs);
        }
        return EmulatorReply::raw(body, "application/json", status);
    });
    const QString path = filetest::writeFile(QStringLiteral("late.bin"), 3000);
    const QByteArray content = filetest::fileBytes(path);
    uploader.uploadFile(path);
    ASSERT_TRUE(kyextest::waitFor([&] { return succeeded.size() + failed.size() > 0; }));
    EXPECT_EQ(failed.size(), 0);
    ASSERT_EQ(succeeded.size(), 1);
    QList<int> answeredBefore; // the parts' numbers in the order their requests arrived
    for (const EmulatorRequest &r : apiRequests()) {
        if (r.path.endsWith("/parts"))
            answeredBefore << r.json().value("chunk_number").toInt();
    }
    EXPECT_EQ(answeredBefore, (QList<int>{1, 2, 3}));
    const EmulatorRequest complete = apiRequests().value(apiRequests().size() - 2);
    EXPECT_EQ(complete.path, kPrefix + "/uploads/complete");
    EXPECT_NE(complete.json().value("upload_id").toString(), QStringLiteral("stale"));
    ASSERT_EQ(storage->storedFiles().size(), 1);
    EXPECT_TRUE(storage->files()->content(storage->storedFiles().first()) == content);
}

// The first part goes alone; after its reply two parts are on their way at
// once: with the replies to the first two parts held back, the second part
// comes after the first one's reply and the third before the second one's
// reply. The service takes them in their order and holds the whole file.
TEST_F(Ox5UploaderTest, AfterTheFirstPartTwoPartsAreOnTheirWayAtOnce)
{
    constexpr int kHeldMs = 800;
    emu().on("POST", kPrefix + "/uploads/parts", [this](const EmulatorRequest &r) {
        int status = 200;
        const QByteArray body = storage->part(r, &status);
        EmulatorReply reply = EmulatorReply::raw(body, "application/json", status);
        if (r.json().value("chunk_number").toInt() <= 2)
            reply.withDelay(kHeldMs);
        return reply;
    });
    const QString path = filetest::writeFile(QStringLiteral("three.bin"), 3000);
    const QByteArray content = filetest::fileBytes(path);
    uploader.uploadFile(path);
    ASSERT_TRUE(kyextest::waitFor([&] { return succeeded.size() + failed.size() > 0; }));
    ASSERT_EQ(succeeded.size(), 1);
    QList<EmulatorRequest> parts;
    for (const EmulatorRequest &r : apiRequests()) {
        if (r.path.endsWith("/parts"))
            parts << r;
    }
    ASSERT_EQ(parts.size(), 3);
    for (int i = 0; i < parts.size(); ++i)
        EXPECT_EQ(parts[i].json().value("chunk_number").toInt(), i + 1);
    EXPECT_GE(parts[1].receivedMs - parts[0].receivedMs, kHeldMs) << "the second part waits for the first one's reply";
    EXPECT_LT(parts[2].receivedMs - parts[1].receivedMs, kHeldMs) << "the third part goes while the second is answered";
    ASSERT_EQ(storage->storedFiles().size(), 1);
    EXPECT_TRUE(storage->files()->content(storage->storedFiles().first()) == content);
}

namespace {
// Holds a pool thread until the gate opens.
class PoolBlocker : public KAsyncTask
{
public:
    PoolBlocker(QSemaphore *gate, QAtomicInt *started) : m_gate(gate), m_started(started) {}
    void run() override
    {
        m_started->ref();
        m_gate->acquire();
    }

private:
    QSemaphore *m_gate;
    QAtomicInt *m_started;
};
} // namespace

// A task destroyed (as at shutdown) while its part is still to be read waits
// for that read before it goes: the read uses the task's file and buffers.
// Every pool thread is held, so the read is still waiting when the task is
// deleted; the threads go on only once someone waits for the pool (or the
// deletion has returned without waiting).
TEST_F(Ox5UploaderTest, ATaskDestroyedDuringAReadWaitsForIt)
{
    const QString path = filetest::writeFile(QStringLiteral("closing.bin"), 2500);
    KThreadPool *pool = KThreadPool::globalInstance();
    ASSERT_TRUE(pool->waitForDone(10000));
    vrx::standin::Recorder &calls = kthreadpool::control::recorder();
    const int threads = pool->maxThreadCount();
    QSemaphore gate;
    QAtomicInt started;
    for (int i = 0; i < threads; ++i)
        pool->start(new PoolBlocker(&gate, &started));
    ASSERT_TRUE(kyextest::waitWithoutEvents([&] { return started.loadAcquire() == threads; }));
    const int startsBefore = calls.count(QStringLiteral("start"));
    const int runsBefore = calls.count(QStringLiteral("run"));
    const int waitsBefore = calls.count(QStringLiteral("waitForDone"));

    const QString key = filetest::md5Hex(filetest::fileBytes(path));
    auto *task = new Ox5UploadTask(key, path, &uploader);
    task->setContent(KYexCheckedContent::take(KYexOpenedFile::openShared(path), nullptr));
    Ox5UploadFileInfo info;
    info.fileName = QStringLiteral("closing");
    info.ext = QStringLiteral("bin");
    info.size = 2500;
    info.md5 = key;
    task->doStartUpload(info);
    // The create reply starts the read of the first part, queued behind the held threads.
    const bool queued = kyextest::waitFor([&] { return calls.count(QStringLiteral("start")) == startsBefore + 1; });

    std::atomic<bool> deleted{false};
    std::thread opener([&] {
        kyextest::waitWithoutEvents(
            [&] { return deleted.load() || calls.count(QStringLiteral("waitForDone")) > waitsBefore; });
        gate.release(threads);
    });
    delete task;
    const int activeAfterDelete = pool->activeThreadCount();
    const int runsAfterDelete = calls.count(QStringLiteral("run")) - runsBefore;
    deleted = true;
    opener.join();
    ASSERT_TRUE(queued);
    EXPECT_EQ(activeAfterDelete, 0) << "the task went while its read was still to run";
    EXPECT_EQ(runsAfterDelete, 1) << "the read had run before the task went";
    EXPECT_TRUE(pool->waitForDone(10000));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(succeeded.size() + failed.size(), 0) << "a task that is gone reports nothing";
}

// A task is only ever given the checked content of a file its caller opened:
// one started without it reads nothing and sends nothing, and fails once,
// after the start has returned, so that the caller already has its key.
TEST_F(Ox5UploaderTest, ATaskWithoutCheckedContentFailsOnceAndSendsNothing)
{
    const QString path = filetest::writeFile(QStringLiteral("unchecked.bin"), 1500);
    const QString key = filetest::md5Hex(filetest::fileBytes(path));
    const int requestsBefore = apiRequests().size();
    QPointer<Ox5UploadTask> task = new Ox5UploadTask(key, path, &uploader);
    QSignalSpy taskFailed(task.data(), &Ox5UploadTask::sigUploadFailed);
    QSignalSpy taskSucceeded(task.data(), &Ox5UploadTask::sigUploadSuccess);
    Ox5UploadFileInfo info;
    info.fileName = QStringLiteral("unchecked");
    info.ext = QStringLiteral("bin");
    info.size = 1500;
    info.md5 = key;
    task->doStartUpload(info);
    EXPECT_EQ(taskFailed.size(), 0) << "failed before its caller had the key";
    ASSERT_TRUE(kyextest::waitFor([&] { return task.isNull(); })) << "the task lets itself go after its one signal";
    ASSERT_EQ(taskFailed.size(), 1);
    EXPECT_EQ(taskFailed[0][0].toString(), key);
    EXPECT_EQ(taskSucceeded.size(), 0);
    EXPECT_EQ(apiRequests().size(), requestsBefore);
}

// Attack: right after the upload of a file has started (its key and size
// taken), the file is swapped for a link to another file, or another file
// is moved over it, larger or smaller. What reaches the service is the file
// as it was opened (whole, or the upload fails), and never a byte of the
// other one.
TEST_F(Ox5UploaderTest, AFileSwappedAfterTheStartIsSentAsItWasOpened)
{
    enum class Swap { Link, Move };
    const struct
    {
        const char *what;
        Swap swap;
        qint64 otherSize;
    } cases[] = {
        {"a link to a larger file", Swap::Link, 4500},
        {"a link to a smaller file", Swap::Link, 700},
        {"a larger file moved over it", Swap::Move, 4500},
        {"a smaller file moved over it", Swap::Move, 700},
    };
    int round = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ++round;
        filetest::resetEmulator();
        storage = kyextest::addObjectStorageRoutes(emu());
        storage->setChunkSize(1000);
        succeeded.clear();
        failed.clear();
        const QString path = filetest::writeFile(QStringLiteral("chosen%1.pptx").arg(round), 2500, round);
        const QByteArray chosen = filetest::fileBytes(path);
        const QString other = filetest::writeFile(QStringLiteral("other%1.pptx").arg(round), c.otherSize, 100 + round);
        const QByteArray otherBytes = filetest::fileBytes(other);
        const QString key = uploader.uploadFile(path);
        ASSERT_EQ(key, filetest::md5Hex(chosen));
        ASSERT_TRUE(QFile::remove(path));
        if (c.swap == Swap::Link)
            ASSERT_TRUE(QFile::link(other, path));
        else
            ASSERT_TRUE(QFile::rename(other, path));
        ASSERT_TRUE(kyextest::waitFor([&] { return succeeded.size() + failed.size() > 0; }));
        EXPECT_TRUE(kyextest::waitUntilIdle());
        // The chosen file lost its name: where its status-change time shows
        // it, the upload fails; else the chosen file is sent whole.
        QByteArray sent;
        for (const EmulatorRequest &r : apiRequests()) {
            if (r.path.endsWith(QLatin1String("/uploads/parts")))
                sent += QByteArray::fromBase64(r.json().value("data").toString().toLatin1());
        }
        EXPECT_EQ(sent, chosen.left(sent.size()));
        EXPECT_FALSE(sent.contains(otherBytes.left(64)));
        if (failed.isEmpty()) {
            ASSERT_EQ(storage->storedFiles().size(), 1);
            EXPECT_EQ(storage->files()->content(storage->storedFiles().first()), chosen);
            EXPECT_EQ(sent, chosen);
        } else {
            EXPECT_TRUE(storage->storedFiles().isEmpty());
            EXPECT_FALSE(apiPaths().contains(QStringLiteral("/uploads/complete")));
        }
        QFile::remove(path);
        QFile::remove(other);
    }
}

// A path that names no regular file is not uploaded, whatever it names.
TEST_F(Ox5UploaderTest, OnlyARegularFileIsUploaded)
{
    const QString fifo = kyextest::tempFolder() + QStringLiteral("/pipe.png");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString dangling = kyextest::tempFolder() + QStringLiteral("/dangling.png");
    ASSERT_TRUE(QFile::link(kyextest::tempFolder() + QStringLiteral("/gone.png"), dangling));
    for (const QString &path : {fifo, dangling, QStringLiteral("relative.png"), QStringLiteral("/dev/zero")})
        EXPECT_TRUE(uploader.uploadFile(path).isEmpty()) << path.toStdString();
    EXPECT_TRUE(Ox5UploadTask::calculateMD5(dangling).isEmpty());
    EXPECT_TRUE(apiRequests().isEmpty());
    QFile::remove(fifo);
    QFile::remove(dangling);
}
