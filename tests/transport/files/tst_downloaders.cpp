// Downloads through the host's download service from the emulator's file routes.
#include "filetestsupport.h"

#include "transport/files/kxdocdownloadmanger.h"
#include "transport/files/kyexfiledownloader.h"
#include "transport/files/kyexnavimofiledownloader.h"
#include "transport/http/kxyexaigcnetwork.h"
#include "transport/http/kxyexserveraigcnetwork.h"

#include "kyextestutil.h"

#include "gorrin/kdownloadmgrcontrol.h"
#include "transport/shared/kyexidentifiers.h"
#include "vrx/kdirs.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

using kyextest::EmulatorFileStore;

namespace {
// The log of calls made to the download service. Counting its "createTask" entries tells a real
// download from an answer given without one.
vrx::standin::Recorder &downloads()
{
    return kdownloadmgr::control::recorder();
}

// Base of the download tests: files put into store are served under url(name), and each test ends
// only when no download task is running.
class DownloadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The reset clears the routes, so it has to come before the file routes are added.
        filetest::resetEmulator();
        store = kyextest::addFileRoutes(emu());
    }
    void TearDown() override
    {
        // A test may finish while a slow transfer is still under way. Since the emulator is
        // shared, the task would otherwise run on into the next test.
        EXPECT_TRUE(kyextest::waitFor([] { return kdownloadmgr::control::runningCount() == 0; }));
    }
    static kyextest::ServiceEmulator &emu() { return filetest::emulator(); }
    QString url(const QString &name) const { return kyextest::emulatorFileUrl(emu(), name); }
    // Delays the answers for one file. setOptions takes a whole Options, so the present ones are
    // read first and only the delay is changed.
    void slow(const QString &name, int ms)
    {
        EmulatorFileStore::Options o = store->options(name);
        o.delayMs = ms;
        store->setOptions(name, o);
    }
    std::shared_ptr<EmulatorFileStore> store;
};

// One call of a tag callback. For downloadFile data is the UTF-8 path of the saved file, for
// downloadTagged the downloaded bytes themselves.
struct Answer
{
    QVariant tag;
    QByteArray data;
    bool ok;
};
} // namespace

// ---------------------------------------------------------------- document download manager

TEST_F(DownloadTest, FileDownloadWaitersOfOneUrlShareOneTask)
{
    store->put("c.png", "picture bytes");
    // Holds the first task open while the second request comes in, so that one has to join it and
    // can't find a finished file.
    slow("c.png", 300);
    // Declared before mgr, so it outlives the callback that holds it by reference.
    QList<Answer> answers;
    KxDocDownloadManger mgr(nullptr, KxDocDownloadManger::TagCallback(
                                         [&](const QVariant &t, const QByteArray &d, bool ok) { answers << Answer{t, d, ok}; }));
    mgr.downloadFile("first", url("c.png") + "?x=1");
    mgr.downloadFile("second", url("c.png") + "?x=1");
    ASSERT_TRUE(kyextest::waitFor([&] { return answers.size() == 2; }));
    EXPECT_EQ(downloads().count("createTask"), 1);
    // Waiters are answered last come, first served.
    EXPECT_EQ(answers[0].tag.toString(), "second");
    EXPECT_EQ(answers[1].tag.toString(), "first");
    const QString path = QString::fromUtf8(answers[0].data);
    EXPECT_EQ(answers[1].data, answers[0].data);
    EXPECT_TRUE(answers[0].ok);
    // The query "?x=1" belongs to the address but not to the saved file's name.
    EXPECT_EQ(QFileInfo(path).fileName(), "c.png");
    EXPECT_TRUE(path.startsWith(QDir(generatePptTempDir()).absolutePath()));
    EXPECT_EQ(filetest::fileBytes(path), "picture bytes");

    // Known now: answered at once, without a task.
    mgr.downloadFile("third", url("c.png") + "?x=1");
    // Checked without waiting: the callback has to run inside the downloadFile call.
    ASSERT_EQ(answers.size(), 3);
    EXPECT_EQ(answers[2].data, answers[0].data);
    EXPECT_EQ(downloads().count("createTask"), 1);
}

// Two addresses end in a.png but serve different content. If downloads were remembered by file
// name alone, the second request would be answered with the first file.
TEST_F(DownloadTest, FileDownloadsAreKeptByUrlNotByName)
{
    store->put("a.png", "AAA");
    store->put("b.png", "BBB");
    // Serves each file's content under the other one's name, so /other/a.png gives "BBB".
    emu().on("GET", QRegularExpression("^/other/(.+)$"), [this](const kyextest::EmulatorRequest &r) {
        return kyextest::EmulatorReply::raw(store->content(r.captures.value(1) == "a.png" ? "b.png" : "a.png"),
                                            "image/png");
    });
    QList<Answer> answers;
    KxDocDownloadManger mgr(nullptr, KxDocDownloadManger::TagCallback(
                                         [&](const QVariant &t, const QByteArray &d, bool ok) { answers << Answer{t, d, ok}; }));
    mgr.downloadFile(1, url("a.png"));
    ASSERT_TRUE(kyextest::waitFor([&] { return answers.size() == 1; }));
    mgr.downloadFile(2, emu().url("/other/a.png").toString());
    ASSERT_TRUE(kyextest::waitFor([&] { return answers.size() == 2; }));
    // The paths differ as well, so the second download didn't overwrite the first.
    EXPECT_NE(answers[0].data, answers[1].data);
    EXPECT_EQ(filetest::fileBytes(QString::fromUtf8(answers[0].data)), "AAA");
    EXPECT_EQ(filetest::fileBytes(QString::fromUtf8(answers[1].data)), "BBB");
}

TEST(DocDownloadNames, SaveNamesOfUrlsAreSafe)
{
    // The name is the last path segment without the query. Separators and special characters
    // become underscores and leading dots go: "..\..\evil.png" turns into ".._.._evil.png" and
    // then "_.._evil.png". If nothing usable remains, the name is "download".
    const QList<QPair<QString, QString>> cases{
        {"http://h/a/c.png?x=1", "c.png"},
        {"http://h/a/b/deck.pptx", "deck.pptx"},
        {"http://h/a/..", "download"},
        {"http://h/a/", "download"},
        {"http://h/a/..\\..\\evil.png", "_.._evil.png"},
        {"http://h/a/.hidden", "hidden"},
        {"http://h/a/x:y*z.png", "x_y_z.png"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(KxDocDownloadManger::saveNameOfUrl(c.first), c.second) << c.first.toStdString();
    const QString root = QDir(generatePptTempDir()).absolutePath();
    for (const auto &c : cases) {
        // cleanPath resolves any ".." first, as a path such as root/../x would pass a plain prefix
        // test. The slash after root rules out the folder itself and neighbours whose names merely
        // begin alike.
        const QString path = QDir::cleanPath(KxDocDownloadManger::savePathOfUrl(c.first));
        EXPECT_TRUE(path.startsWith(root + "/")) << path.toStdString();
    }
}

// A download that can't start must still reach its callback, or the caller would wait for ever.
TEST_F(DownloadTest, ForbiddenFolderAndRefusedTaskStillAnswer)
{
    store->put("f.png", "x");
    QList<Answer> answers;
    KxDocDownloadManger mgr(nullptr, KxDocDownloadManger::TagCallback(
                                         [&](const QVariant &t, const QByteArray &d, bool ok) { answers << Answer{t, d, ok}; }));
    // downloadFile saves below this folder, so the request is turned down before a task is made.
    vrx::dirs::control::setBlackDownloadDirs({generatePptTempDir()});
    mgr.downloadFile("blocked", url("f.png"));
    ASSERT_TRUE(kyextest::waitFor([&] { return answers.size() == 1; }));
    EXPECT_FALSE(answers[0].ok);
    EXPECT_EQ(downloads().count("createTask"), 0);

    // The list is kept outside mgr and stays in force until it is emptied, which the next steps
    // need.
    vrx::dirs::control::setBlackDownloadDirs({});
    // Applies to one call only: "refused" uses it up and "tagged" gets its task, although both ask
    // for the same address.
    downloads().failNext("createTask");
    mgr.downloadFile("refused", url("f.png"));
    mgr.downloadTagged("tagged", url("f.png"));
    ASSERT_TRUE(kyextest::waitFor([&] { return answers.size() == 3; }));
    EXPECT_EQ(answers[1].tag.toString(), "refused");
    EXPECT_FALSE(answers[1].ok);
    EXPECT_EQ(answers[2].tag.toString(), "tagged");
    EXPECT_TRUE(answers[2].ok) << "the next task is made";
    EXPECT_EQ(answers[2].data, "x");
}

TEST_F(DownloadTest, SlideDownloadsReportBytesOrTheHostsErrorCode)
{
    store->put("s1.png", "slide one");
    kdownloadmgr::control::setUrlFailure(url("s2.png"), kdownload::ErrorNetwork);
    // Keyed by slide number, since the answers may arrive in another order than the requests.
    QMap<int, QPair<QByteArray, int>> got;
    KxDocDownloadManger mgr(nullptr, KxDocDownloadManger::SlideCallback([&](int i, const QByteArray &d, int e) {
                                got.insert(i, {d, e});
                            }));
    mgr.downloadSlide(1, url("s1.png"));
    mgr.downloadSlide(2, url("s2.png"));
    mgr.downloadSlide(3, url("missing.png"));
    // A slide file is fetched over https only: a plain address sends nothing.
    QUrl plain(url("s1.png"));
    plain.setScheme("http");
    mgr.downloadSlide(4, plain.toString());
    mgr.downloadSlide(5, "ftp://127.0.0.1/s1.png");
    ASSERT_TRUE(kyextest::waitFor([&] { return got.size() == 5; }));
    // Error answers carry no bytes, and success has code 0, so a slide's result can be read from
    // the code.
    EXPECT_EQ(got[4], qMakePair(QByteArray(), int(kdownload::ErrorBadParams)));
    EXPECT_EQ(got[5], qMakePair(QByteArray(), int(kdownload::ErrorBadParams)));
    EXPECT_EQ(got[1], qMakePair(QByteArray("slide one"), 0));
    EXPECT_EQ(got[2], qMakePair(QByteArray(), int(kdownload::ErrorNetwork)));
    // Nothing was stored under missing.png, so the failure comes from the server's answer and not
    // from the connection.
    EXPECT_EQ(got[3], qMakePair(QByteArray(), int(kdownload::ErrorHttpStatus)));
    const auto created = downloads().callsOf("createTask");
    // Slides 1 to 3 reached the service, including the two that failed there; 4 and 5 were turned
    // down before.
    ASSERT_EQ(created.size(), 3);
    // Arguments are checked by their position in the recorded createTask call, so a change in
    // their order shows up here.
    EXPECT_EQ(created[0].args.value(2).toInt(), 5);
    EXPECT_EQ(created[0].args.value(3).toInt(), 3);
    EXPECT_TRUE(created[0].args.value(4).toBool());
    EXPECT_EQ(created[0].args.value(5).toString(), "YexAi download.");
    EXPECT_TRUE(created[0].args.value(1).toString().isEmpty()) << "bytes, no save path";
}

TEST_F(DownloadTest, TaggedPictureDownloadsComeOverHttpsOnly)
{
    store->put("p.png", "picture");
    QList<Answer> got;
    KxDocDownloadManger mgr(nullptr, KxDocDownloadManger::TagCallback([&](const QVariant &t, const QByteArray &d, bool ok) {
                                got.append({t, d, ok});
                            }));
    QUrl plain(url("p.png"));
    plain.setScheme("http");
    // Only the four letters of the scheme change, to show that writing it in capitals doesn't get
    // past the check.
    const QString upper = QString(plain.toString()).replace(0, 4, "HTTP");
    // Besides other schemes this holds an https address with a user name, a bare path and an empty
    // string, which are refused too.
    const QStringList refused{plain.toString(), upper, "file:///etc/passwd", "ftp://127.0.0.1/p.png",
                              "https://user@127.0.0.1/p.png", "/etc/passwd", ""};
    // The tag is the index into refused, so a failure message can name the address.
    for (int i = 0; i < refused.size(); ++i)
        mgr.downloadTagged(i, refused[i]);
    mgr.downloadTagged("good", url("p.png"));
    // Seven refusals and one success: each request is answered exactly once, also when no task was
    // made.
    ASSERT_TRUE(kyextest::waitFor([&] { return got.size() == refused.size() + 1; }));
    for (const Answer &a : got) {
        if (a.tag == QVariant("good")) {
            EXPECT_TRUE(a.ok);
            EXPECT_EQ(a.data, QByteArray("picture"));
        } else {
            EXPECT_FALSE(a.ok) << refused.value(a.tag.toInt()).toStdString();
            EXPECT_TRUE(a.data.isEmpty());
        }
    }
    // Only the https address made a download task.
    const auto created = downloads().callsOf("createTask");
    // One task for eight requests.
    ASSERT_EQ(created.size(), 1);
}

TEST_F(DownloadTest, CancelAnswersTheRunningDownloadsAndFailedFilesAnswerEveryWaiter)
{
    store->put("slow.png", "s");
    // Much longer than the steps below take, so the transfer is still open when it is cancelled.
    slow("slow.png", 3000);
    QMap<int, int> slides;
    KxDocDownloadManger slideMgr(nullptr, KxDocDownloadManger::SlideCallback(
                                              [&](int i, const QByteArray &, int e) { slides.insert(i, e); }));
    EXPECT_TRUE(slideMgr.cancel()) << "nothing made yet";
    slideMgr.downloadSlide(7, url("slow.png"));
    // Waits until the request has reached the emulator, so cancel meets a running transfer and not
    // one still to be sent.
    ASSERT_TRUE(emu().waitForRequests(1));
    EXPECT_TRUE(slideMgr.cancel());
    ASSERT_TRUE(kyextest::waitFor([&] { return slides.size() == 1; }));
    // A cancelled slide is still answered, with a code of its own.
    EXPECT_EQ(slides.value(7), int(kdownload::ErrorCancelled));

    QList<Answer> answers;
    KxDocDownloadManger mgr(nullptr, KxDocDownloadManger::TagCallback(
                                         [&](const QVariant &t, const QByteArray &d, bool ok) { answers << Answer{t, d, ok}; }));
    // Nothing is stored as gone.png, so the shared download fails and both waiters must hear of
    // it, again the latest first.
    mgr.downloadFile(1, url("gone.png"));
    mgr.downloadFile(2, url("gone.png"));
    ASSERT_TRUE(kyextest::waitFor([&] { return answers.size() == 2; }));
    EXPECT_EQ(answers[0].tag.toInt(), 2);
    EXPECT_EQ(answers[1].tag.toInt(), 1);
    EXPECT_FALSE(answers[0].ok || answers[1].ok);
    // The path where a successful download would have been saved.
    EXPECT_FALSE(QFileInfo::exists(KxDocDownloadManger::savePathOfUrl(url("gone.png"))));
}

// ---------------------------------------------------------------- range-probing downloader

namespace {
// Adds a KYexFileDownloader and spies on its two signals. The members depend on each other in
// order: network is handed to downloader, and the spies attach to downloader.
class FileDownloaderTest : public DownloadTest
{
protected:
    QString local(const QString &name) const { return kyextest::tempFolder() + "/" + name; }
    void writeLocal(const QString &name, const QByteArray &bytes) const
    {
        QFile f(local(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }
    // Counts the requests with a Range header, which is how these tests tell a probe from the
    // transfer of the file.
    int probes() const
    {
        int n = 0;
        for (const auto &r : emu().requests())
            n += r.hasHeader("Range") ? 1 : 0;
        return n;
    }
    std::shared_ptr<KxYexServerAigcNetwork> network = std::make_shared<KxYexServerAigcNetwork>();
    KYexFileDownloader downloader{network};
    QSignalSpy ok{&downloader, &IKYexFileDownloader::sigDownloadSuccess};
    QSignalSpy failed{&downloader, &IKYexFileDownloader::sigDownloadFailed};
    // Counts both outcomes, so an unexpected failure ends the wait at once and shows in the checks
    // that follow, instead of running into the timeout.
    bool answered(int n = 1) { return kyextest::waitFor([&] { return ok.size() + failed.size() >= n; }); }
};
} // namespace

TEST_F(FileDownloaderTest, DownloadsToThePathAndJoinsOnlyTheSameUrl)
{
    store->put("t.pptx", "theme");
    store->put("u.pptx", "other");
    // Keeps the path busy while the next two calls are made.
    slow("t.pptx", 200);
    const QVariantMap extra{{"k", "v"}};
    const QString id = downloader.download(url("t.pptx"), local("t.pptx"), 5, extra, true);
    // The id is the MD5 of the local path in UTF-8, so it depends on the target file and not on
    // the address.
    EXPECT_EQ(id, filetest::md5Hex(local("t.pptx").toUtf8()));
    EXPECT_EQ(downloader.download(url("t.pptx"), local("t.pptx"), 5, {}, false), id);
    // Two addresses writing to one path would mix their content, so the second gets an empty id.
    EXPECT_TRUE(downloader.download(url("u.pptx"), local("t.pptx"), 5, {}, false).isEmpty())
        << "another URL to a path under way is refused";
    ASSERT_TRUE(answered());
    // Lets pending work finish first, so a second signal for the joined call would be seen by the
    // count below.
    EXPECT_TRUE(kyextest::waitUntilIdle());
    ASSERT_EQ(ok.size(), 1);
    EXPECT_EQ(ok[0][0].toString(), id);
    EXPECT_EQ(ok[0][1].toString(), url("t.pptx"));
    EXPECT_EQ(ok[0][2].toString(), local("t.pptx"));
    // The extra of the call that began the download is reported, not the empty one of the call
    // that joined it.
    EXPECT_EQ(ok[0][3].toMap(), extra);
    EXPECT_EQ(filetest::fileBytes(local("t.pptx")), "theme");
    EXPECT_EQ(probes(), 0) << "no local file, no probe";
    const auto created = downloads().callsOf("createTask");
    ASSERT_EQ(created.size(), 1);
    EXPECT_EQ(created[0].args.value(1).toString(), local("t.pptx"));
    EXPECT_EQ(created[0].args.value(3).toInt(), 5);
    EXPECT_EQ(created[0].args.value(5).toString(), "YEX_AI_DOWNLOADER");
    EXPECT_FALSE(downloader.isDownloading(id));
}

TEST_F(FileDownloaderTest, ProbeFindsTheLocalFileCurrent)
{
    store->put("cur.bin", "current content");
    EmulatorFileStore::Options o;
    // The ETag is the content's MD5 in quotes and in capitals, so the comparison has to drop the
    // quotes and ignore case.
    o.etag = "\"" + filetest::md5Hex("current content").toUpper().toLatin1() + "\"";
    store->setOptions("cur.bin", o);
    writeLocal("cur.bin", "current content");
    downloader.download(url("cur.bin"), local("cur.bin"), 3, {}, true);
    ASSERT_TRUE(answered());
    EXPECT_EQ(ok.size(), 1);
    EXPECT_EQ(probes(), 1);
    // Asks for the first byte only, enough to get the headers without transferring the file.
    EXPECT_EQ(emu().requests().first().header("Range"), "bytes=0-0");
    // Success is reported although nothing was downloaded.
    EXPECT_EQ(downloads().count("createTask"), 0);
}

// One way a probe can be answered: options shape the server's answer, local is the file's content
// before the call and after its content at the end.
struct ProbeCase
{
    // Becomes part of the test's name, so it has to be unique and made of letters and digits.
    const char *name;
    EmulatorFileStore::Options options;
    QByteArray local;
    int code; // 0: success
    QByteArray after;
};

class ProbeCases : public FileDownloaderTest, public ::testing::WithParamInterface<ProbeCase>
{
};

TEST_P(ProbeCases, DecideTheDownloadAndItsCheck)
{
    const ProbeCase c = GetParam();
    store->put("p.bin", "server bytes");
    store->setOptions("p.bin", c.options);
    // The local file has to exist, as this downloader sends no probe without one.
    writeLocal("p.bin", c.local);
    downloader.download(url("p.bin"), local("p.bin"), 3, {}, true);
    ASSERT_TRUE(answered());
    if (c.code == 0) {
        EXPECT_EQ(ok.size(), 1);
    } else {
        ASSERT_EQ(failed.size(), 1);
        // Argument 0 of the failure signal is the id, argument 1 the code.
        EXPECT_EQ(failed[0][1].toInt(), c.code);
    }
    // The probe isn't repeated after the download or after a failure.
    EXPECT_EQ(probes(), 1);
    EXPECT_EQ(filetest::fileBytes(local("p.bin")), c.after);
}

namespace {
// Lets a case state its changes to the default options inside the Values list, where statements
// can't stand.
EmulatorFileStore::Options opts(std::function<void(EmulatorFileStore::Options &)> f)
{
    EmulatorFileStore::Options o;
    f(o);
    return o;
}
} // namespace

// A stale file is replaced. With no ETag sent there is nothing to check against, so the download
// counts as good. An ETag that doesn't match the new content gives code 2, also when Content-Range
// lacks the total, and the downloaded bytes stay on disk. A probe answered with 404 gives code 8
// and leaves the old file alone.
INSTANTIATE_TEST_SUITE_P(
    Probes, ProbeCases,
    ::testing::Values(
        ProbeCase{"StaleFileIsReplaced", {}, "old", 0, "server bytes"},
        ProbeCase{"NoEtagDownloadsUnchecked", opts([](auto &o) { o.sendEtag = false; o.etag = "\"0\""; }), "old", 0,
                  "server bytes"},
        ProbeCase{"EtagWithoutTotalIsChecked",
                  opts([](auto &o) { o.contentRange = "bytes 0-0"; o.etag = "\"0123456789abcdef0123456789abcdef\""; }),
                  "old", 2, "server bytes"},
        ProbeCase{"EtagOfOtherContentFailsTheCheck",
                  opts([](auto &o) { o.etag = "\"0123456789abcdef0123456789abcdef\""; }), "old", 2, "server bytes"},
        ProbeCase{"ProbeErrorFails", opts([](auto &o) { o.status = 404; }), "old", 8, "old"}),
    [](const ::testing::TestParamInfo<ProbeCase> &info) { return std::string(info.param.name); });

TEST_F(FileDownloaderTest, DownloadServiceErrorsLeaveNoPartialFile)
{
    store->put("cut.bin", filetest::patternBytes(200000, 2));
    EmulatorFileStore::Options o;
    // The connection ends after 1000 of 200000 bytes, so the transfer has begun and data has
    // arrived when it breaks.
    o.dropAfterBytes = 1000;
    store->setOptions("cut.bin", o);
    const QString cut = downloader.download(url("cut.bin"), local("cut.bin"), 3, {}, false);
    const QString missing = downloader.download(url("none.bin"), local("none.bin"), 3, {}, false);
    ASSERT_TRUE(answered(2));
    ASSERT_EQ(failed.size(), 2);
    // Keyed by id, as the two failures may come in either order.
    QMap<QString, int> codes;
    for (const auto &f : failed)
        codes.insert(f[0].toString(), f[1].toInt());
    EXPECT_EQ(codes.value(cut), 8) << "a cut transfer is a network error";
    EXPECT_EQ(codes.value(missing), 3);
    EXPECT_FALSE(QFileInfo::exists(local("cut.bin")));
    EXPECT_FALSE(QFileInfo::exists(local("none.bin")));
}

TEST_F(FileDownloaderTest, CancelEndsOnlyThatDownloadWithItsCode)
{
    store->put("slow.bin", "slow");
    store->put("probe.bin", "probe");
    store->put("fast.bin", "fast");
    slow("slow.bin", 3000);
    slow("probe.bin", 3000);
    // With a local file and the last argument true, the first request for probe.bin is the probe,
    // and its delay keeps it open.
    writeLocal("probe.bin", "old");
    const QString downloading = downloader.download(url("slow.bin"), local("slow.bin"), 3, {}, false);
    const QString probing = downloader.download(url("probe.bin"), local("probe.bin"), 3, {}, true);
    const QString other = downloader.download(url("fast.bin"), local("fast.bin"), 3, {}, false);
    // One request for each download has arrived, so both cancels below meet work under way.
    ASSERT_TRUE(emu().waitForRequests(3));
    downloader.cancel(downloading);
    downloader.cancel(probing);
    // An id that belongs to no download must have no effect on the others.
    downloader.cancel("unknown");
    ASSERT_TRUE(answered(3));
    QMap<QString, int> codes;
    for (const auto &f : failed)
        codes.insert(f[0].toString(), f[1].toInt());
    EXPECT_EQ(codes.value(downloading), 3) << "the download service's cancel";
    // The code tells in which stage the cancel came: 4 during the probe, 3 during the transfer.
    EXPECT_EQ(codes.value(probing), 4) << "the probe was cancelled";
    ASSERT_EQ(ok.size(), 1);
    EXPECT_EQ(ok[0][0].toString(), other);
    // The file is left as it was, since the transfer hadn't started.
    EXPECT_EQ(filetest::fileBytes(local("probe.bin")), "old");
}

TEST(CheckFileMd5, MatchesTheWholeFileWhateverTheCase)
{
    const QString path = filetest::writeFile("m.bin", 5000, 9);
    const QString md5 = filetest::md5Hex(filetest::fileBytes(path));
    // The digest is made in lower case, so this and the next check cover both spellings.
    EXPECT_TRUE(checkFileMd5(path, md5));
    EXPECT_TRUE(checkFileMd5(path, md5.toUpper()));
    EXPECT_FALSE(checkFileMd5(path, QString()));
    // 31 of the 32 digits: a matching beginning isn't enough.
    EXPECT_FALSE(checkFileMd5(path, md5.left(31)));
    EXPECT_FALSE(checkFileMd5(path + ".none", md5));
}

// ---------------------------------------------------------------- navimo downloader

namespace {
// Puts the navimo downloader beside the inherited one. Its spies have names of their own, so
// answered(), which counts the base's signals, doesn't serve here.
class NavimoDownloaderTest : public FileDownloaderTest
{
protected:
    KYexNavimoFileDownloader navimo{KxYexAigcNetwork::instance()};
    QSignalSpy nok{&navimo, &KYexNavimoFileDownloader::sigDownloadSuccess};
    QSignalSpy nfailed{&navimo, &KYexNavimoFileDownloader::sigDownloadFailed};
};
} // namespace

// Unlike KYexFileDownloader, this one sends a probe for a file that isn't there yet.
TEST_F(NavimoDownloaderTest, ProbesEvenWithoutALocalFile)
{
    store->put("n.bin", "navimo");
    navimo.download(url("n.bin"), local("n.bin"), 3, {}, true);
    ASSERT_TRUE(kyextest::waitFor([&] { return nok.size() + nfailed.size() > 0; }));
    EXPECT_EQ(nok.size(), 1);
    EXPECT_EQ(probes(), 1);
    EXPECT_EQ(filetest::fileBytes(local("n.bin")), "navimo");

    // The same content is current by its MD5 alone.
    emu().clearRequests();
    // The first download left the file in place, so this call finds it current.
    navimo.download(url("n.bin"), local("n.bin"), 3, {}, true);
    ASSERT_TRUE(kyextest::waitFor([&] { return nok.size() == 2; }));
    // Still the task of the first download; the second success needed none.
    EXPECT_EQ(downloads().count("createTask"), 1);
}

TEST_F(NavimoDownloaderTest, CancelledProbeAndCheckFailure)
{
    store->put("c.bin", "c");
    // Holds the probe open until it is cancelled.
    slow("c.bin", 3000);
    store->put("e.bin", "e");
    EmulatorFileStore::Options o;
    // Not the MD5 of the stored content, so the file is fetched and then fails its check.
    o.etag = "\"ffffffffffffffffffffffffffffffff\"";
    store->setOptions("e.bin", o);
    const QString cancelled = navimo.download(url("c.bin"), local("c.bin"), 3, {}, true);
    const QString mismatch = navimo.download(url("e.bin"), local("e.bin"), 3, {}, true);
    ASSERT_TRUE(emu().waitForRequests(2));
    navimo.cancel(cancelled);
    ASSERT_TRUE(kyextest::waitFor([&] { return nfailed.size() == 2; }));
    QMap<QString, int> codes;
    for (const auto &f : nfailed)
        codes.insert(f[0].toString(), f[1].toInt());
    // The same codes as KYexFileDownloader gives: 4 for a cancelled probe, 2 for content that
    // doesn't match its ETag.
    EXPECT_EQ(codes.value(cancelled), 4);
    EXPECT_EQ(codes.value(mismatch), 2);
}
