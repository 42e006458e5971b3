/*
 * Drives KCustomGenerateHandle against a local HTTPS emulator and scripted service controls,
 * checking how it obtains the default template, queues requests behind a running operation and
 * reports failures. The emulator is one object shared by the tests of this process, so the fixture
 * resets its routes and recorded requests before each test. A test sets up the record, the file
 * answer and the cache first, because the template fetch is already running when makeHandle()
 * returns. It then waits for the handle to become idle and reads its state, the emulator's
 * requests and the captured events. The last two tests call static functions and need no handle.
 */
#include "conversion/kcustomgeneratehandle.h"
#include "transport/files/kyexopenedfile.h"

#include "defaultscenario.h"
#include "kyextestutil.h"
#include "serviceemulator.h"

#include "gorrin/kdownloadmgrcontrol.h"
#include "kaiyexservice/kaiyexservicecontrol.h"
#include "mralite/kdomainmgrcontrol.h"
#include "mralite/kpluginmanagercontrol.h"
#include "mralite/kvivarorcontrol.h"
#include "vrx/khostconfigcontrol.h"
#include "yexcore/kyexslidefile.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QSignalSpy>

namespace {

// A template import as the controller makes it: the file opened by its
// path (null when it does not open), then handed over with the path.
HRESULT importTemplate(KCustomGenerateHandle &handle, const QString &path, const QString &requestId)
{
    // An empty path skips the open and hands over a null file; the path argument is passed on in
    // either case.
    return handle.requestThumbnailData(path.isEmpty() ? nullptr : KYexOpenedFile::openShared(path), path, {}, requestId);
}


using kyextest::EmulatorReply;
using kyextest::EmulatorRequest;

kyextest::ServiceEmulator &emulator()
{
    // TLS on loopback: template files are fetched over https only.
    static kyextest::ServiceEmulator emu(kyextest::ServiceEmulator::Https);
    // A static initializer runs once, so the certificate is registered on the first call of
    // emulator() and not again. The comma expression merely supplies the bool that the static
    // needs.
    static const bool trusted = (emu.trustCertificateInProcess(), true);
    Q_UNUSED(trusted)
    return emu;
}

// Shared by the record's file URL, the cache path and the download count. Requests for the record
// go to another path and so do not disturb templateDownloads().
const QString kTemplatePath = QStringLiteral("/templates/emu-default-template.pptx");

// Asked of the class under test instead of being spelled out, so the tests follow its naming. The
// result depends on the file URL and on TMPDIR, which is why SetUp() sets that variable before the
// first call.
QString cachePath()
{
    return KCustomGenerateHandle::templateCachePath(emulator().url(kTemplatePath).toString(),
                                                    QStringLiteral("defaulttemplate"));
}

// Gives lower-case hex digits; the upper-case round of the cache test relies on that to differ
// from this form.
QString md5Of(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

// Scripts a usable record: code 1000000 and a list with one entry. Call it before makeHandle(), as
// the handle asks for the record right after it is made. Other codes and an empty list are
// refused, as a later test shows.
void answerRecord(const QString &md5, const QString &fileUrl)
{
    emulator().onJson("POST", kyextest::emulatorFontListPath(),
                      QJsonObject{{"code", 1000000},
                                  {"data", QJsonObject{{"lists", QJsonArray{QJsonObject{{"md5", md5},
                                                                                         {"storage_url", fileUrl}}}}}}});
}

class CustomGenerateHandleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The cache lives under the temporary folder: one of this test's own.
        qputenv("TMPDIR", kyextest::tempFolder().toUtf8());
        // The emulator outlives the test, so a failing answer scripted by an earlier one would
        // still be in force without this. The standard routes are added after the clearing, and a
        // test may then replace single answers.
        emulator().clearRoutes();
        emulator().clearRequests();
        kyextest::addPptGenerationRoutes(emulator());
        kyextest::addCustomTemplateRoutes(emulator());
        // The address for the record is put together from configuration: this domain and the path
        // set on the next line. Both point at the emulator.
        kdomainmgr::control::setDomainUrl(QStringLiteral("fenroapizep"), emulator().baseUrl().toString());
        vrx::hostconfig::setValue("VOVARIvaredavOdi", "FontDownloadUrl", kyextest::emulatorFontListPath());
        kaiyexservice::reset();
        kyexhost::plugins::installPlugin(QStringLiteral("kyexnavimo"), QCoreApplication::applicationDirPath(),
                                         {{"version", "1.0"}});
        // Removes the folder around the cache file and not just the file, so links, folders and
        // stale neighbours go too. A test therefore starts without a cache and expects one
        // download unless it plants a matching file itself.
        QDir(QFileInfo(cachePath()).absolutePath()).removeRecursively();
    }

    // The spy is connected after the constructor has returned, so an event sent from inside the
    // constructor would not be recorded. A further call replaces the spy, and lastEvent() then
    // sees the newest handle's events alone.
    std::unique_ptr<KCustomGenerateHandle> makeHandle()
    {
        auto handle = std::make_unique<KCustomGenerateHandle>(nullptr, nullptr, nullptr, nullptr);
        events = std::make_unique<QSignalSpy>(handle.get(), &KCustomGenerateHandle::sigJsApiEvent);
        return handle;
    }
    // Zero means that no operation runs, but the queue may still hold entries. Tests that depend
    // on queued work therefore also wait for pendingOperations() to be empty.
    static bool idle(const KCustomGenerateHandle &handle) { return handle.runningOperation() == 0; }
    // Counts since the last clearRequests(), so a test that loops over cases has to clear the
    // requests in each round to compare exact numbers.
    int templateDownloads() const { return emulator().requests(kTemplatePath).size(); }
    // Searches from the newest event backwards. Without a match it returns an empty map, whose
    // values read as an empty string or 0, so the comparisons with real ids and codes fail when
    // the event is missing.
    QVariantMap lastEvent(const QString &name) const
    {
        for (int i = events->size() - 1; i >= 0; --i)
            if (events->at(i).at(0).toString() == name)
                return events->at(i).at(1).toMap();
        return {};
    }

    // Null until makeHandle() has run; lastEvent() and the direct events->clear() calls need it
    // set.
    std::unique_ptr<QSignalSpy> events;
};

TEST_F(CustomGenerateHandleTest, TheDefaultTemplateIsDownloadedOpenedAndRequestsMadeMeanwhileRunAfterIt)
{
    auto handle = makeHandle();
    EXPECT_EQ(handle->runningOperation(), KCustomGenerateHandle::OpDefaultTemplate);
    // S_OK means here that the request was accepted into the queue, not that the page was
    // switched. The switch is proved further down, when the current template equals the default
    // one.
    EXPECT_EQ(handle->changePageType("r1", 2), S_OK) << "queued while the template is fetched";
    // The return value carries no colours. They arrive later in an event that bears the request
    // id, here "r2".
    EXPECT_EQ(handle->getDefaultTemplateSchemeColor("r2"), 0);
    EXPECT_EQ(handle->pendingOperations().size(), 2u);
    ASSERT_TRUE(kyextest::waitFor([&] { return idle(*handle) && handle->pendingOperations().empty(); }));

    ASSERT_NE(handle->defaultTemplate(), 0u);
    EXPECT_EQ(handle->currentTemplate(), handle->defaultTemplate()) << "the queued page switch ran";
    EXPECT_EQ(handle->defaultTemplateError(), 0);
    EXPECT_EQ(templateDownloads(), 1);
    // The size of a missing file is 0, so this also proves that the download was stored at the
    // cache path.
    EXPECT_EQ(QFile(cachePath()).size(), kyextest::emulatorDefaultTemplateFile().size());
    const QVariantMap colors = lastEvent("yex_ai_get_template_scheme_color");
    EXPECT_EQ(colors.value("requestId").toString(), "r2");
    EXPECT_EQ(colors.value("backgroundType").toInt(), 1);
    EXPECT_EQ(colors.value("schemeColor").toStringList(), (QStringList{"#4A90D9", "#F5A623", "#1F3A5F", "#FFFFFF"}))
        << "the template's own theme colours";
    // The opened presentation is a private copy, never the cache file.
    const auto copies = kaiyexservice::callsOf("CopyYexFile");
    // The size is asserted first because the next line indexes the list, and it shows that one
    // fetch leads to exactly one copy.
    ASSERT_EQ(copies.size(), 1);
    EXPECT_NE(QFileInfo(copies[0].request).absoluteFilePath(), QFileInfo(cachePath()).absoluteFilePath());

    // With nothing running the answer comes at once instead of being queued. Type 2 selects the
    // default template and type 1 the user's; type 3 is refused as well, and a refusal leaves no
    // operation running.
    EXPECT_EQ(handle->changePageType("r3", 2), E_FAIL) << "already current";
    EXPECT_EQ(handle->changePageType("r4", 1), E_FAIL) << "no user template";
    EXPECT_EQ(handle->changePageType("r5", 3), E_FAIL);
    EXPECT_TRUE(idle(*handle));

    // The default template stays open after the fetch. The service's list of open handles shows
    // whether cleanup() closed everything the handle had opened.
    handle->cleanup();
    EXPECT_TRUE(kaiyexservice::openHandles().isEmpty());
}

TEST_F(CustomGenerateHandleTest, TheCacheIsUsedOnlyWhenItsMd5MatchesInAnyLetterCase)
{
    const QByteArray bytes = kyextest::emulatorDefaultTemplateFile();
    // The last column is the verdict. The first two rounds cache the served bytes, so the digests
    // agree apart from letter case and 0 downloads follow; the third caches "an older template",
    // whose digest differs from the record, so 1 follows.
    struct Case
    {
        const char *name;
        QString md5;
        QByteArray cached;
        int downloads;
    } cases[] = {{"lower", md5Of(bytes), bytes, 0},
                 {"upper", md5Of(bytes).toUpper(), bytes, 0},
                 {"other", md5Of(bytes), "an older template", 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir().mkpath(QFileInfo(cachePath()).absolutePath());
        // A neighbour in the cache folder. Its fate tells an emptied folder from one in which just
        // the cache file was replaced: it survives a cache hit and is gone after a download.
        QFile stale(QFileInfo(cachePath()).absolutePath() + "/older.pptx");
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.close();
        QFile cache(cachePath());
        // WriteOnly truncates, so nothing of the previous round's cache remains.
        ASSERT_TRUE(cache.open(QIODevice::WriteOnly));
        cache.write(c.cached);
        cache.close();
        // The URL has to be the one cachePath() is computed from, or the handle would look for its
        // cache under another name.
        answerRecord(c.md5, emulator().url(kTemplatePath).toString());
        emulator().clearRequests();
        auto handle = makeHandle();
        ASSERT_TRUE(kyextest::waitFor([&] { return idle(*handle); }));
        EXPECT_NE(handle->defaultTemplate(), 0u);
        EXPECT_EQ(templateDownloads(), c.downloads);
        EXPECT_EQ(QFileInfo::exists(stale.fileName()), c.downloads == 0) << "a stale cache is emptied";
        // No page switch is requested in this test, so the claim that the template becomes current
        // by itself is made for the cached rounds alone.
        if (c.downloads == 0)
            EXPECT_EQ(handle->currentTemplate(), handle->defaultTemplate()) << "the cached template becomes current";
        handle->cleanup();
    }
}

TEST_F(CustomGenerateHandleTest, AnUnusableRecordLeavesTheTemplateMissingWithItsCode)
{
    // Code 19 goes with an empty body, the same code a dropped connection gives in the next test.
    // A body that arrived but yields no usable record gives 5. In the last case the URL ends in
    // "..", which would name a parent folder instead of a file.
    struct Case
    {
        const char *name;
        EmulatorReply reply;
        int code;
    } cases[] = {
        {"empty body", EmulatorReply::raw(QByteArray(), "application/json"), 19},
        {"not JSON", EmulatorReply::text("<html>"), 5},
        {"not an object", EmulatorReply::json(QJsonArray{1}), 5},
        {"other code", EmulatorReply::json(QJsonObject{{"code", 1000001}}), 5},
        {"empty list", EmulatorReply::json(QJsonObject{{"code", 1000000}, {"data", QJsonObject{{"lists", QJsonArray{}}}}}), 5},
        {"unsafe file name",
         EmulatorReply::json(QJsonObject{
             {"code", 1000000},
             {"data", QJsonObject{{"lists", QJsonArray{QJsonObject{{"md5", "x"}, {"storage_url", "http://127.0.0.1/a/.."}}}}}}}),
         5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        emulator().onReply("POST", kyextest::emulatorFontListPath(), c.reply);
        emulator().clearRequests();
        auto handle = makeHandle();
        // Queued while the record is being fetched. The wait below includes the queue, so it also
        // proves that a failed fetch does not block the requests behind it.
        handle->changePageType("r", 2);
        ASSERT_TRUE(kyextest::waitFor([&] { return idle(*handle) && handle->pendingOperations().empty(); }));
        EXPECT_EQ(handle->defaultTemplateError(), c.code);
        EXPECT_EQ(handle->defaultTemplate(), 0u);
        EXPECT_EQ(templateDownloads(), 0);
    }
}

// A network failure is reported as 19 and other failures as 5. For an injected error the second
// code decides: (ErrorNetwork, 0) gives 19, while (ErrorNetwork, 5) gives 5 although the first
// code is the same.
TEST_F(CustomGenerateHandleTest, AFailedDownloadTellsANetworkFailureFromOthers)
{
    struct Case
    {
        const char *name;
        EmulatorReply file;
        int injected[2]; // error code and second code of the download service, {0, 0} none
        int code;
    } cases[] = {{"404", EmulatorReply::code(404), {0, 0}, 5},
                 {"dropped", EmulatorReply::raw(QByteArray(4096, 'x'), "application/octet-stream").droppedAfter(0),
                  {0, 0}, 19},
                 {"(-6, 0)", EmulatorReply::code(200), {kdownload::ErrorNetwork, 0}, 19},
                 {"(-6, 5)", EmulatorReply::code(200), {kdownload::ErrorNetwork, 5}, 5}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        emulator().onReply("GET", kTemplatePath, c.file);
        // A zero first code means no injection, and the file answer set above decides the outcome.
        // In the injected rounds the server would answer 200, so the failure can come from the
        // download service alone.
        if (c.injected[0])
            kdownloadmgr::control::setUrlFailure(emulator().url(kTemplatePath).toString(), c.injected[0],
                                                 c.injected[1]);
        auto handle = makeHandle();
        ASSERT_TRUE(kyextest::waitFor([&] { return idle(*handle); }));
        EXPECT_EQ(handle->defaultTemplateError(), c.code);
        EXPECT_EQ(handle->defaultTemplate(), 0u);
        // An injected failure is bound to the URL, which the next rounds and tests use again, so
        // it has to be lifted here.
        kdownloadmgr::control::reset();
    }
}

TEST_F(CustomGenerateHandleTest, ACacheEntryThatCannotBeRemovedIsDownloadedBeside)
{
    // A folder stands at the cache path: it cannot be removed as a file.
    QDir().mkpath(cachePath() + "/inner");
    auto handle = makeHandle();
    ASSERT_TRUE(kyextest::waitFor([&] { return idle(*handle); }));
    EXPECT_EQ(templateDownloads(), 1);
    EXPECT_NE(handle->defaultTemplate(), 0u);
    EXPECT_EQ(handle->defaultTemplateError(), 0);
    // The template may thus live somewhere other than cachePath(); code that needs the file has to
    // ask defaultTemplatePath().
    EXPECT_NE(QFileInfo(handle->defaultTemplatePath()).absoluteFilePath(), QFileInfo(cachePath()).absoluteFilePath());
    EXPECT_TRUE(QFileInfo(cachePath()).isDir()) << "left where it was";
    handle->cleanup();
}

TEST_F(CustomGenerateHandleTest, ALinkAtTheCachePathIsNeitherOpenedNorFollowed)
{
    const QByteArray bytes = kyextest::emulatorDefaultTemplateFile();
    const QString outside = kyextest::tempFolder() + "/elsewhere.pptx";
    QFile target(outside);
    ASSERT_TRUE(target.open(QIODevice::WriteOnly));
    // The target holds exactly the bytes whose download is expected, so its content would pass the
    // digest check. The download below can then be explained only by the link itself being
    // refused.
    target.write(bytes);
    target.close();
    QDir().mkpath(QFileInfo(cachePath()).absolutePath());
    ASSERT_TRUE(QFile::link(outside, cachePath()));

    auto handle = makeHandle();
    ASSERT_TRUE(kyextest::waitFor([&] { return idle(*handle); }));
    EXPECT_EQ(templateDownloads(), 1) << "the link does not count as the cache";
    EXPECT_NE(handle->defaultTemplate(), 0u);
    EXPECT_FALSE(QFileInfo(cachePath()).isSymLink());
    // The target is read again under its own path. Had it been emptied or deleted through the
    // link, no bytes would come back and the comparison would fail.
    target.open(QIODevice::ReadOnly);
    EXPECT_EQ(target.readAll(), bytes) << "what the link pointed to is left alone";
}

TEST_F(CustomGenerateHandleTest, ADownloadThatDoesNotMatchItsMd5IsNotUsed)
{
    // The URL stays valid and the digest belongs to other content, so the mismatch can show up
    // only after the file has been fetched.
    answerRecord(md5Of("another file"), emulator().url(kTemplatePath).toString());
    auto handle = makeHandle();
    ASSERT_TRUE(kyextest::waitFor([&] { return idle(*handle); }));
    // One request means that the file was fetched and that the mismatch did not lead to a second
    // try.
    EXPECT_EQ(templateDownloads(), 1);
    EXPECT_EQ(handle->defaultTemplate(), 0u);
    EXPECT_EQ(handle->defaultTemplateError(), 5);
    EXPECT_TRUE(kaiyexservice::callsOf("CopyYexFile").isEmpty()) << "nothing of it is opened";
    EXPECT_FALSE(QFileInfo::exists(handle->defaultTemplatePath())) << "and it is not kept as the cache";
}

TEST_F(CustomGenerateHandleTest, LinksPlantedForTheCacheFolderAreNeitherFollowedNorEmptied)
{
    // Another local user's folder, and links to it where a cache folder could be
    // looked for: in the shared temporary folder and in the user's own folder.
    const QString victim = kyextest::tempFolder() + "/victim";
    QDir(victim).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(victim));
    // The two files catch different mistakes: keep.txt would vanish if the folder were emptied,
    // and the one named like the cache file would be opened or overwritten if the folder were
    // taken for the cache.
    for (const char *name : {"keep.txt", "emu-default-template.pptx"}) {
        QFile file(victim + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("must survive");
    }
    const QString shared = QDir::tempPath() + "/customtemplate";
    QDir(shared).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(shared));
    ASSERT_TRUE(QFile::link(victim, shared + "/defaulttemplate"));
    // Two levels above the cache file, so one level above the folder that SetUp() removes.
    const QString own = QFileInfo(QFileInfo(cachePath()).absolutePath()).absolutePath();
    QDir().mkpath(QFileInfo(own).absolutePath());
    // The name must be free or the link cannot be made. A link is dropped by this call and a real
    // folder by the next; in this order the recursive removal does not run through a link that
    // still stands there.
    QFile::remove(own);
    QDir(own).removeRecursively();
    ASSERT_TRUE(QFile::link(victim, own)) << "customtemplate itself is a link";
    answerRecord(md5Of(kyextest::emulatorDefaultTemplateFile()), emulator().url(kTemplatePath).toString());

    auto handle = makeHandle();
    ASSERT_TRUE(kyextest::waitFor([&] { return idle(*handle); }));
    EXPECT_EQ(templateDownloads(), 1);
    EXPECT_NE(handle->defaultTemplate(), 0u) << "the template is downloaded beside and used";
    EXPECT_FALSE(handle->defaultTemplatePath().startsWith(victim));
    // The line above compares the path as text. The canonical form resolves links, so it also
    // catches a path that looks unrelated but leads into the folder.
    EXPECT_FALSE(QFileInfo(handle->defaultTemplatePath()).canonicalFilePath().startsWith(QFileInfo(victim).canonicalFilePath()));
    for (const char *name : {"keep.txt", "emu-default-template.pptx"}) {
        QFile file(victim + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        EXPECT_EQ(file.readAll(), "must survive") << name;
    }
    EXPECT_EQ(QDir(victim).entryList(QDir::Files).size(), 2) << "nothing was written there";
    handle->cleanup();
    // SetUp() clears just the folder below this one and would leave the link standing, so both
    // links are removed here, after cleanup() has let go of the template.
    QFile::remove(own);
    QFile::remove(shared + "/defaulttemplate");
}

TEST_F(CustomGenerateHandleTest, QueuedRequestsMergeByKindAndCancelAndStopRemoveTheirs)
{
    auto handle = makeHandle();
    // The rest of the test builds up a queue, which works only while the template fetch is still
    // running. No event loop runs until the final wait, so the fetch cannot finish in between.
    ASSERT_NE(handle->runningOperation(), 0);
    using H = KCustomGenerateHandle;
    // The three requests of this kind merge into one entry. The id goes "a", then "c", as the
    // empty one replaces nothing; the value 3 survives the later 0; options merge by key, so
    // "b2.png" replaces "b1.png" and the logo stays.
    handle->enqueueOperation(H::OpApplyCustom, {}, {}, "a", {{"background", "b1.png"}}, 0);
    importTemplate(*handle, "/tmp/one.pptx", "i1");
    handle->enqueueOperation(H::OpApplyCustom, {}, {}, "", {{"logo", "logo.png"}}, 3);
    handle->enqueueOperation(H::OpApplyCustom, {}, {}, "c", {{"background", "b2.png"}}, 0);
    importTemplate(*handle, "/tmp/two.pptx", "");
    handle->enqueueOperation(H::OpGenerateFromTemplate, {}, {}, "g", {}, 0);
    ASSERT_EQ(handle->pendingOperations().size(), 3u);
    const H::PendingOperation apply = handle->pendingOperations().front();
    EXPECT_EQ(apply.requestId, "c");
    EXPECT_EQ(apply.value, 3);
    EXPECT_EQ(apply.options, (QVariantMap{{"background", "b2.png"}, {"logo", "logo.png"}}));
    // The import stands second, where its first request was queued, so merging does not move an
    // entry back. The newer path wins, while the empty id leaves "i1" in place.
    const H::PendingOperation import = *std::next(handle->pendingOperations().begin());
    EXPECT_EQ(import.path, "/tmp/two.pptx");
    EXPECT_EQ(import.requestId, "i1");

    // Of the three entries, stopping removes the generation and cancelling removes the import. The
    // merged custom settings belong to neither and still run.
    EXPECT_EQ(handle->stopGeneratePpt(), S_OK);
    EXPECT_TRUE(handle->filler()->isStopped());
    EXPECT_EQ(handle->cancelUploadTemplate(), S_OK);
    ASSERT_EQ(handle->pendingOperations().size(), 1u);
    EXPECT_EQ(handle->pendingOperations().front().kind, H::OpApplyCustom);
    EXPECT_EQ(handle->importStage(), H::StageIdle) << "cancelling while no import runs";
    ASSERT_TRUE(kyextest::waitFor([&] { return idle(*handle) && handle->pendingOperations().empty(); }));
}

TEST_F(CustomGenerateHandleTest, AnImportCancelledBeforeItStartsEndsAtOnceAndTheQueueGoesOn)
{
    auto handle = makeHandle();
    ASSERT_TRUE(kyextest::waitFor([&] { return idle(*handle); }));
    // Drops what the template fetch reported, so the missing callback checked at the end concerns
    // the import alone.
    events->clear();
    EXPECT_EQ(importTemplate(*handle, "/tmp/user.pptx", "i1"), S_OK);
    EXPECT_EQ(handle->importStage(), KCustomGenerateHandle::StageLoading);
    // Queued behind the import. Its answer at the end proves that the cancelled import gave way to
    // the next request.
    handle->getDefaultTemplateSchemeColor("s1");
    // Cancelling does not end the import inside this call: the stage reads cancelled first and
    // returns to idle once the event loop has run.
    EXPECT_EQ(handle->cancelUploadTemplate(), S_OK);
    EXPECT_EQ(handle->importStage(), KCustomGenerateHandle::StageCancelled);
    ASSERT_TRUE(kyextest::waitFor([&] { return idle(*handle) && handle->pendingOperations().empty(); }));
    EXPECT_EQ(handle->importStage(), KCustomGenerateHandle::StageIdle);
    EXPECT_TRUE(lastEvent("yex_ai_requestThumbnailData_callback").isEmpty()) << "nothing to report";
    EXPECT_EQ(lastEvent("yex_ai_get_template_scheme_color").value("requestId").toString(), "s1");
}

TEST_F(CustomGenerateHandleTest, APreviewWithoutTheDefaultTemplateReportsItsReasonAndAsksAgain)
{
    struct Case
    {
        const char *name;
        bool unreadableCache; // a cache of the right MD5 that does not open: no reason recorded
        int code;
    } cases[] = {{"network", false, 19}, {"no recorded reason", true, 5}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.unreadableCache) {
            QDir().mkpath(QFileInfo(cachePath()).absolutePath());
            QFile cache(cachePath());
            ASSERT_TRUE(cache.open(QIODevice::WriteOnly));
            // The record gets the digest of these very bytes, so the cache passes its check and
            // fails only when it is opened. No reason is kept for that, and the preview falls back
            // to code 5.
            cache.write("not a slide file");
            cache.close();
            answerRecord(md5Of("not a slide file"), emulator().url(kTemplatePath).toString());
        } else {
            emulator().onReply("POST", kyextest::emulatorFontListPath(), EmulatorReply::raw({}, "application/json"));
        }
        auto handle = makeHandle();
        ASSERT_TRUE(kyextest::waitFor([&] { return idle(*handle); }));
        ASSERT_EQ(handle->defaultTemplate(), 0u);
        // The failure event is sent within this call, so it can be read without waiting. The same
        // call starts a new fetch, as the running operation shows.
        EXPECT_EQ(handle->generatePptFromDefaultTemplate({{"topic", "t"}}, "g1", 1), E_FAIL);
        const QVariantMap error = lastEvent("yex_ai_requestThumbnailData_callback");
        EXPECT_EQ(error.value("requestId").toString(), "g1");
        EXPECT_EQ(error.value("code").toInt(), c.code);
        EXPECT_EQ(handle->runningOperation(), KCustomGenerateHandle::OpDefaultTemplate) << "asked for again";
        // Lets the repeated fetch finish before the handle is destroyed and the next round changes
        // the cache and the record.
        ASSERT_TRUE(kyextest::waitFor([&] { return idle(*handle); }));
    }
}

// Attack: after the default template's MD5 was checked, its file is swapped
// for a link to another presentation, or rewritten in place with one. A
// preview opens a copy of the file as it was checked, or fails with its
// reason; never a copy of other bytes.
TEST_F(CustomGenerateHandleTest, ADefaultTemplateChangedAfterItsCheckIsNotCopied)
{
    const QByteArray checked = kyextest::emulatorDefaultTemplateFile();
    KYexSlideFile slides;
    // A well-formed presentation with one slide, so a refusal cannot be put down to an unreadable
    // file. The assertion below makes sure its bytes really differ from the checked ones.
    slides.setPresentation({{"name", "other"}, {"slides", QJsonArray{QJsonObject{{"id", 256}}}}});
    QByteArray otherBytes;
    slides.writeBytes(&otherBytes, nullptr);
    ASSERT_NE(otherBytes, checked);
    const QString other = kyextest::tempFolder() + "/other-template.pptx";
    for (const bool link : {true, false}) {
        SCOPED_TRACE(link ? "a link put at its name" : "rewritten in place");
        auto handle = makeHandle();
        ASSERT_TRUE(kyextest::waitFor([&] { return idle(*handle) && handle->pendingOperations().empty(); }));
        ASSERT_NE(handle->defaultTemplate(), 0u);
        const QString path = handle->defaultTemplatePath();
        if (link) {
            QFile file(other);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(otherBytes);
            file.close();
            ASSERT_TRUE(QFile::remove(path));
            ASSERT_TRUE(QFile::link(other, path));
        } else {
            // Keeps the same file under the same name and changes just its bytes, unlike the
            // branch above. The destructor closes and flushes it at the end of this block, before
            // the preview is requested.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite | QIODevice::Truncate));
            file.write(otherBytes);
        }
        // Opening the template has already made a copy, so the test compares the count before and
        // after instead of expecting 0.
        const int copiesBefore = kaiyexservice::callsOf("CopyYexFile").size();
        events->clear();
        const HRESULT hr = handle->generatePptFromDefaultTemplate({{"topic", "t"}}, "g1", 0);
        const auto copies = kaiyexservice::callsOf("CopyYexFile");
        // Either way the checked file itself changed (its bytes, or its
        // links when its name was taken away): no copy is taken of it.
        EXPECT_EQ(hr, E_FAIL);
        EXPECT_EQ(copies.size(), copiesBefore) << "nothing other than what was checked is opened";
        EXPECT_EQ(lastEvent("yex_ai_requestThumbnailData_callback").value("code").toInt(), 5);
        ASSERT_TRUE(kyextest::waitFor([&] { return idle(*handle) && handle->pendingOperations().empty(); }));
        handle->cleanup();
        // In the link round this removes the link and not its target, which the next line deletes.
        // The next round then finds no cache and downloads the template again.
        QFile::remove(path);
        QFile::remove(other);
    }
}

TEST_F(CustomGenerateHandleTest, AQueuedPreviewKeepsItsPictureSource)
{
    auto handle = makeHandle();
    // The fetch is still running, so the outline, the id and the picture source 2 have to pass
    // through the queue before they reach the run.
    handle->generatePptFromDefaultTemplate({{"topic", "one"}}, "g1", 2);
    // Waits for the queue alone: the run's values can be read as soon as its entry has been taken
    // out, while the run itself may still be going on.
    ASSERT_TRUE(kyextest::waitFor([&] { return handle->pendingOperations().empty(); }));
    EXPECT_EQ(handle->requestId(), "g1");
    EXPECT_EQ(handle->imageFrom(), 2);
    EXPECT_EQ(handle->generateParams().value("topic").toString(), "one");
    EXPECT_EQ(handle->currentTemplate(), handle->defaultTemplate());
    ASSERT_TRUE(kyextest::waitFor([&] { return idle(*handle); })) << "the id request ends the run";
}

TEST_F(CustomGenerateHandleTest, AStoppedInsertionRunLetsTheRequestsMadeDuringItRun)
{
    auto handle = makeHandle();
    ASSERT_TRUE(kyextest::waitFor([&] { return idle(*handle); }));
    // A previewed one-page outline; without an edit scope its copy never happens, so the run stays.
    const QJsonObject outline{{"root_node", QJsonObject{{"children", QJsonArray{QJsonObject{
                                  {"page_type", "pt_title"},
                                  {"children", QJsonArray{QJsonObject{{"node_type", "nt_title"}, {"text", "T"}}}}}}}}}};
    ASSERT_EQ(handle->generatePptFromDefaultTemplate(outline, "p1", 0), S_OK);
    ASSERT_TRUE(kyextest::waitFor([&] { return idle(*handle) && handle->pendingOperations().empty(); }));
    // Starts at once because the preview has finished. The two requests that follow find it
    // running and are queued.
    ASSERT_EQ(handle->generatePptFromTemplate(), S_OK);
    EXPECT_EQ(handle->runningOperation(), KCustomGenerateHandle::OpGenerateFromTemplate);
    handle->getDefaultTemplateSchemeColor("s1");
    handle->generatePptFromTemplate();
    EXPECT_EQ(handle->pendingOperations().size(), 2u);
    events->clear();
    // Ending the run, dropping the queued generation and answering the colour request all happen
    // inside this call; the checks below follow without a wait.
    EXPECT_EQ(handle->stopGeneratePpt(), S_OK);
    EXPECT_TRUE(idle(*handle));
    EXPECT_TRUE(handle->pendingOperations().empty()) << "the queued generation is dropped, the rest runs";
    EXPECT_EQ(lastEvent("yex_ai_get_template_scheme_color").value("requestId").toString(), "s1");
}

TEST(CustomGenerateHandleRecords, RemoteNumbersCountOnlyWhenWhole)
{
    // 12.5 is not whole, so the built-in id 3332429 is used instead of a rounded value. 4000000.0
    // is whole and is taken over as 4000000.
    struct Case
    {
        double value;
        qint64 id;
    } cases[] = {{12.5, 3332429}, {4000000.0, 4000000}};
    for (const Case &c : cases) {
        kvivaror::control::setListItem(55320, "defaultTemplateID", kvivaror::control::number(c.value, 1e-6));
        EXPECT_EQ(KCustomGenerateHandle::defaultTemplateId(), c.id) << c.value;
    }
    // Without the project the limits fall back to their built-in values, 50 slides and 100 shapes.
    // The removal also keeps the last id from reaching later tests.
    kvivaror::control::removeProject(55320);
    EXPECT_EQ(KCustomGenerateHandle::slideCountLimit(), 50);
    EXPECT_EQ(KCustomGenerateHandle::pageShapeLimit(), 100);
}

TEST(CustomGenerateHandleRecords, TemplateIdsAndFailureFields)
{
    // The fields arrive as an integer, a numeric string and a double, and all three are converted.
    // A value that is not a map gives a slide id of 0 instead of an error.
    const TemplateSlideId id = KCustomGenerateHandle::parseTemplateSlideId(
        QVariantMap{{"slide_index", 3}, {"slide_id", "17"}, {"diagram_id", 4.0}});
    EXPECT_EQ(id.slide_index, 3);
    EXPECT_EQ(id.slide_id, 17);
    EXPECT_EQ(id.diagram_id, 4);
    EXPECT_EQ(KCustomGenerateHandle::parseTemplateSlideId(QVariant("x")).slide_id, 0);
    KDownloadErrorInfo error;
    // Both codes are set to show which one is reported: the HTTP status 404 takes precedence over
    // the error code -7.
    error.errorCode = -7;
    error.httpStatus = 404;
    const QVariantMap fields = KCustomGenerateHandle::downloadFailureFields(&error, "template_clip", 12);
    EXPECT_EQ(fields, (QVariantMap{{"request_type", "template_clip"}, {"request_result", "fail"},
                                   {"fail_code", 404}, {"total_duration", 12}}));
    EXPECT_EQ(KCustomGenerateHandle::clipFailureFields(403).value("request_type").toString(), "template_clipurl");
}

} // namespace
