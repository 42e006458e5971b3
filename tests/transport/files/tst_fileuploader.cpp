// Server-driven part uploads to the emulator's chat-server file API.
#include "filetestsupport.h"

#include "transport/files/kfileuploader.h"
#include "transport/http/kxrequestsign.h"

#include "defaultscenario.h"
#include "kyextestutil.h"

#include "mralite/kthreadpoolcontrol.h"
#include "vrx/ksettings.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QTest>

using kyextest::EmulatorReply;
using kyextest::EmulatorRequest;

namespace {
// Drives KFileUploader against an emulated chat server and checks both the signal it ends with and
// the requests it sent. An upload is a POST that opens it and names the file id and first part
// size, one POST per part whose reply asks for the next part, and a PUT that finishes it. Tests
// create a file, call make(), then startUpload(), and wait in answered() before looking at the
// spies. The fixture's routes answer normally, and a test replaces a single step to script a
// reply. The emulator and the stored credentials outlive each test, so SetUp sets both up again.
void setCredentials(const QString &id, const QString &secret)
{
    vrx::KPluginsSettings settings;
    settings.beginGroup(QStringLiteral("kyexaigc"));
    settings.setValue(QLatin1String(kxsignkeys::accessId()), id);
    settings.setValue(QLatin1String(kxsignkeys::signingSecret()), secret);
}

class FileUploaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        filetest::resetEmulator();
        parts = kyextest::addPartUploadRoutes(emu());
        // Small parts keep the sums easy to follow: a 2500-byte file goes out as 1000, 1000 and
        // 500 bytes.
        parts->setPartSize(1000);
        // The same pair goes to the emulator and to the settings, so the signatures made by the
        // uploader match those the server side expects.
        parts->setCredentials(kyextest::emulatorAccessId(), kyextest::emulatorSigningSecret());
        setCredentials(kyextest::emulatorAccessId(), kyextest::emulatorSigningSecret());
    }
    static kyextest::ServiceEmulator &emu() { return filetest::emulator(); }
    // The spies are attached before the caller can start the upload, so even a signal emitted
    // inside startUpload() is counted. A second call in the same test replaces both spies, which
    // sets their counts back to zero.
    std::unique_ptr<KFileUploader> make(const QString &path)
    {
        auto up = std::make_unique<KFileUploader>(path);
        ok = std::make_unique<QSignalSpy>(up.get(), &KFileUploader::sigUploadSucceed);
        failed = std::make_unique<QSignalSpy>(up.get(), &KFileUploader::sigUploadFaild);
        return up;
    }
    // Returns at the first signal of either kind. A test that must rule out a second signal also
    // waits until the emulator is idle.
    bool answered() { return kyextest::waitFor([&] { return ok->size() + failed->size() > 0; }); }
    QList<EmulatorRequest> partRequests() const
    {
        QList<EmulatorRequest> out;
        for (const EmulatorRequest &r : emu().requests()) {
            // The trailing slash leaves out the opening POST, whose path ends at "upload", and the
            // method leaves out the finishing PUT.
            if (r.method == "POST" && r.path.startsWith("/api/v1/upload/"))
                out << r;
        }
        return out;
    }

    std::shared_ptr<kyextest::EmulatorPartUpload> parts;
    std::unique_ptr<QSignalSpy> ok;
    std::unique_ptr<QSignalSpy> failed;
};
} // namespace

TEST_F(FileUploaderTest, SendsThePartsTheServerAsksForAndFinishes)
{
    const QString path = filetest::writeFile("doc.docx", 2500, 4);
    auto up = make(path);
    up->startUpload();
    ASSERT_TRUE(answered());
    // This has to stop the test, because the next line takes the first entry of the success spy,
    // which would be empty after a failure.
    ASSERT_EQ(failed->size(), 0);
    const CloudFile file = ok->first().first().value<CloudFile>();
    EXPECT_FALSE(file.fileId.isEmpty());
    EXPECT_EQ(file.expires, 3600);
    EXPECT_EQ(file.fileUrl, kyextest::emulatorFileUrl(emu(), file.fileId));
    EXPECT_EQ(parts->files()->content(file.fileId), filetest::fileBytes(path));

    const QList<EmulatorRequest> sent = partRequests();
    ASSERT_EQ(sent.size(), 3);
    QList<int> sizes;
    for (int i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(sent[i].header("Upload-Part"), QByteArray::number(i + 1));
        sizes << sent[i].body.size();
    }
    EXPECT_EQ(sizes, (QList<int>{1000, 1000, 500}));
    const EmulatorRequest last = emu().requests().last();
    EXPECT_EQ(last.method, "PUT");
    EXPECT_EQ(last.header("Content-MD5"), "");
    // Covers the opening and finishing requests as well as the parts: each one needs a valid
    // signature and the account header.
    for (const EmulatorRequest &r : emu().requests()) {
        EXPECT_TRUE(kyextest::isPartUploadSignatureValid(r, kyextest::emulatorAccessId(), kyextest::emulatorSigningSecret()));
        EXPECT_TRUE(r.hasHeader("X-Account-Auth"));
        EXPECT_EQ(r.header("Content-Type"), "application/json");
    }
    for (const auto &run : kthreadpool::control::recorder().callsOf("run"))
        EXPECT_FALSE(run.args.value(1).toBool()) << "parts are read on pool threads";
    EXPECT_EQ(up->pendingCount(), 0);
}

struct UploadFault
{
    // Becomes part of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char *name;
    QString method;
    bool partRoute;    // the route with the file id, else the opening route
    QByteArray reply;
    int status;
    // Across these tests, 1 goes with a missing or changed file or a zero part size, 2 with an
    // HTTP error, missing credentials or an oversized reply, 3 with a missing msg and 4 with a
    // missing data key. Any other value is the server's own code, passed on as it came.
    int code;
};

// FileUploaderTest is already a gtest Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class FileUploaderFaults : public FileUploaderTest, public ::testing::WithParamInterface<UploadFault>
{
};

TEST_P(FileUploaderFaults, EndWithTheirCode)
{
    const UploadFault c = GetParam();
    // Just one step is replaced, and the steps before it still succeed. In the ServerCode case the
    // opening and the parts go through, and only the PUT is answered with 1234.
    if (c.partRoute)
        emu().onReply(c.method, "/api/v1/upload/emu-part-file-1", EmulatorReply::raw(c.reply, "application/json", c.status));
    else
        emu().onReply(c.method, "/api/v1/upload", EmulatorReply::raw(c.reply, "application/json", c.status));
    auto up = make(filetest::writeFile("f.bin", 2500));
    up->startUpload();
    ASSERT_TRUE(answered());
    // Lets late replies arrive first, so that a second failure or a late success would show in the
    // counts below.
    EXPECT_TRUE(kyextest::waitUntilIdle());
    ASSERT_EQ(failed->size(), 1);
    EXPECT_EQ(failed->first().first().toInt(), c.code);
    EXPECT_EQ(ok->size(), 0);
}

// ReplyWithoutMsg also has empty data yet ends with 3, so msg is checked before the data keys.
// MissingKey lacks only nextsleep. A zero nextsize is an error while nextpart is 2, whereas zero
// in both means there are no more parts.
INSTANTIATE_TEST_SUITE_P(
    Replies, FileUploaderFaults,
    ::testing::Values(
        UploadFault{"ZeroSizeOfANextPart", "POST", true,
                    R"({"code":0,"msg":"","data":{"size":1,"nextpart":2,"nextsize":0,"nextsleep":0}})", 200, 1},
        UploadFault{"NetworkError", "POST", true, "{}", 500, 2},
        UploadFault{"ReplyWithoutMsg", "POST", false, R"({"code":0,"data":{}})", 200, 3},
        UploadFault{"MissingKey", "POST", false,
                    R"({"code":0,"msg":"","data":{"file_id":"x","size":1,"nextpart":1,"nextsize":5}})", 200, 4},
        UploadFault{"ServerCode", "PUT", true, R"({"code":1234,"msg":"no","data":{}})", 200, 1234}),
    [](const ::testing::TestParamInfo<UploadFault> &info) { return std::string(info.param.name); });

TEST_F(FileUploaderTest, LastPartRepliedWithZerosFinishes)
{
    // The first part's reply already says the file is whole.
    emu().onReply("POST", "/api/v1/upload/emu-part-file-1",
                  EmulatorReply::json(QJsonObject{{"code", 0}, {"msg", ""},
                                                  {"data", QJsonObject{{"size", 1}, {"nextpart", 0}, {"nextsize", 0}, {"nextsleep", 0}}}}));
    // This reply has no expires key, which is accepted and read as 0.
    emu().onReply("PUT", "/api/v1/upload/emu-part-file-1",
                  EmulatorReply::json(QJsonObject{{"code", 0}, {"msg", ""},
                                                  {"data", QJsonObject{{"file_id", "F"}, {"file_url", "U"}}}}));
    auto up = make(filetest::writeFile("g.bin", 2500));
    up->startUpload();
    ASSERT_TRUE(answered());
    ASSERT_EQ(ok->size(), 1);
    EXPECT_EQ(ok->first().first().value<CloudFile>().expires, 0);
    // The server decides when the parts end: 1500 of the 2500 bytes are still unsent, yet the
    // uploader goes straight on to the PUT.
    EXPECT_EQ(partRequests().size(), 1);
}

TEST_F(FileUploaderTest, MissingFileOrCredentialsFailWithoutARequest)
{
    auto up = make(kyextest::tempFolder() + "/none.bin");
    up->startUpload();
    ASSERT_TRUE(answered());
    EXPECT_EQ(failed->first().first().toInt(), 1);

    setCredentials(QString(), QString());
    // make() replaces the spies here, so the failure of the first upload cannot satisfy the next
    // answered().
    auto unsigned_ = make(filetest::writeFile("h.bin", 10));
    unsigned_->startUpload();
    ASSERT_TRUE(answered());
    EXPECT_EQ(failed->first().first().toInt(), 2);
    // Counts over both uploads: neither the missing file nor the missing credentials got as far as
    // the opening request.
    EXPECT_EQ(emu().requestCount(), 0);
}

// A reply may ask for any part size: the uploader reads no more than the file
// has left, so that 2 GB asked for a 5-byte file sends the 5 bytes.
TEST_F(FileUploaderTest, APartSizePastTheFileIsClampedToTheBytesLeft)
{
    auto reply = [](const QJsonObject &data) {
        return EmulatorReply::json(QJsonObject{{"code", 0}, {"msg", ""}, {"data", data}});
    };
    // The id returned here forms the path of the later requests, so the next two routes must use
    // "big" too. The size asked for is still below the 32-bit signed maximum of 2147483647, so it
    // stays positive even as an int.
    emu().onReply("POST", "/api/v1/upload",
                  reply({{"file_id", "big"}, {"size", 5}, {"nextpart", 1}, {"nextsize", 2000000000.0}, {"nextsleep", 0}}));
    emu().onReply("POST", "/api/v1/upload/big", reply({{"size", 5}, {"nextpart", 0}, {"nextsize", 0}, {"nextsleep", 0}}));
    emu().onReply("PUT", "/api/v1/upload/big", reply({{"file_id", "big"}, {"file_url", "U"}}));
    const QString path = filetest::writeFile("five.bin", 5);
    auto up = make(path);
    up->startUpload();
    ASSERT_TRUE(answered());
    ASSERT_EQ(failed->size(), 0);
    ASSERT_EQ(ok->size(), 1);
    const QList<EmulatorRequest> sent = partRequests();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().body, filetest::fileBytes(path));
}

TEST_F(FileUploaderTest, AReplyPastTheLimitFailsTheUpload)
{
    // Leading spaces are legal JSON, so this body would parse as an empty object and fail with 3
    // for its missing msg. Code 2 shows that its size ended the upload.
    emu().onReply("POST", "/api/v1/upload",
                  EmulatorReply::raw(QByteArray(KFileUploader::kMaxReplySize + 1024, ' ') + "{}", "application/json"));
    auto up = make(filetest::writeFile("limit.bin", 5));
    up->startUpload();
    ASSERT_TRUE(answered());
    ASSERT_EQ(failed->size(), 1);
    EXPECT_EQ(failed->first().first().toInt(), 2);
}

// Attack: right after the upload has started (its size and checksum sent),
// the file is swapped for a link to another file. Every part still comes
// from the file as it was opened: the server gets the chosen bytes, or the
// upload fails, never a byte of the other file.
TEST_F(FileUploaderTest, AFileSwappedAfterTheStartIsSentAsItWasOpened)
{
    const QString path = filetest::writeFile("chosen.docx", 2500, 7);
    // Read before the swap, because afterwards the path leads to the other file.
    const QByteArray chosen = filetest::fileBytes(path);
    const QString other = filetest::writeFile("other.docx", 4000, 8);
    auto up = make(path);
    up->startUpload();
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::link(other, path));
    ASSERT_TRUE(answered());
    EXPECT_TRUE(kyextest::waitUntilIdle());
    // The chosen file lost its name: where its status-change time shows it,
    // the upload fails; else the chosen file is sent whole.
    QByteArray sent;
    for (const EmulatorRequest &r : partRequests())
        sent += r.body;
    // Holds for a partial upload too: if it failed after one part, the first 1000 bytes are
    // compared. Sending more than the chosen file holds would fail here.
    EXPECT_EQ(sent, chosen.left(sent.size()));
    EXPECT_FALSE(sent.contains(filetest::fileBytes(other).left(64)));
    if (failed->isEmpty()) {
        const CloudFile file = ok->first().first().value<CloudFile>();
        EXPECT_EQ(parts->files()->content(file.fileId), chosen);
        EXPECT_EQ(sent, chosen);
    } else {
        EXPECT_EQ(failed->first().first().toInt(), 1);
        EXPECT_TRUE(parts->finishedFiles().isEmpty());
    }
    QFile::remove(path);
    QFile::remove(other);
}

// Attack: the file changes in place after its first part was sent (while
// the server takes it): cut to a third, grown by half, or rewritten at the
// same size. Its size and checksum were sent at the start: the upload fails
// with code 1 and is never finished.
class FileUploaderChange : public FileUploaderTest, public ::testing::WithParamInterface<kyextest::FileChange>
{
};

TEST_P(FileUploaderChange, AFileChangedAfterTheFirstPartFailsTheUpload)
{
    const kyextest::FileChange change = GetParam();
    const QString path = filetest::writeFile("changing.docx", 2500, 9);
    const QByteArray original = filetest::fileBytes(path);
    // The handler changes the file before it answers, then lets the emulator take the part as
    // usual, so the change is the only cause of failure. Path and change are captured by value
    // because the emulator outlives this test's locals.
    emu().on("POST", "/api/v1/upload/emu-part-file-1", [this, path, change](const EmulatorRequest &r) {
        if (r.header("Upload-Part") == "1")
            kyextest::changeFile(path, change);
        return EmulatorReply::raw(parts->part(r, QStringLiteral("emu-part-file-1")), "application/json");
    });
    auto up = make(path);
    up->startUpload();
    ASSERT_TRUE(answered());
    EXPECT_TRUE(kyextest::waitUntilIdle());
    EXPECT_EQ(ok->size(), 0);
    ASSERT_EQ(failed->size(), 1);
    EXPECT_EQ(failed->first().first().toInt(), 1);
    for (const EmulatorRequest &r : emu().requests())
        EXPECT_NE(r.method, "PUT") << "the upload was finished";
    const QList<EmulatorRequest> sent = partRequests();
    ASSERT_FALSE(sent.isEmpty());
    // The first part was read before the change, so it must hold the original bytes.
    EXPECT_EQ(sent.first().body, original.left(1000));
    qint64 total = 0;
    for (const EmulatorRequest &r : sent)
        total += r.body.size();
    // A file grown by half has 3750 bytes, but no more than the 2500 declared at the start may be
    // sent.
    EXPECT_LE(total, original.size());
    EXPECT_TRUE(parts->finishedFiles().isEmpty());
}

// A cut leaves about 833 bytes, so nothing remains at offset 1000 for the second part. The other
// two changes leave that range readable, so a short read alone would not reveal them.
INSTANTIATE_TEST_SUITE_P(Changes, FileUploaderChange,
                         ::testing::Values(kyextest::FileChange::CutToAThird, kyextest::FileChange::GrownByHalf,
                                           kyextest::FileChange::RewrittenInPlace),
                         [](const ::testing::TestParamInfo<kyextest::FileChange> &info) {
                             return std::string(kyextest::fileChangeName(info.param));
                         });
