// AI theme templates of designs against the emulator: the runs and their one
// outcome, reused cache files, the cache trim and its limit.
#include "figma/kfigma2pptaitemplatehandle.h"

#include "defaultscenario.h"
#include "kyextestutil.h"
#include "serviceemulator.h"

#include "mra/mrauserdircontrol.h"
#include "mralite/kdomainmgrcontrol.h"
#include "mralite/kvivarorcontrol.h"
#include "mralite/kxloggerlitecontrol.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

namespace {
using kyextest::EmulatorReply;

kyextest::ServiceEmulator &emulator()
{
    // TLS on loopback: template files are fetched over https only.
    static kyextest::ServiceEmulator emu(kyextest::ServiceEmulator::Https);
    // The static makes the certificate call happen once per process, after the emulator exists;
    // the comma expression only gives it a value to store.
    static const bool trusted = (emu.trustCertificateInProcess(), true);
    Q_UNUSED(trusted)
    return emu;
}

// Each run is watched through three signals: its outcome, the font request and the usage events.
// Tests wait on the recorded lists, since downloads end in the event loop.
class FigmaTemplate : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Moves the template cache to a temporary folder, so tests neither read nor trim the real
        // user's files.
        mra::userdir::setUserDir(kyextest::tempFolder());
        emulator().clearRoutes();
        emulator().clearRequests();
        kyextest::addFigmaRoutes(emulator());
        kdomainmgr::control::setDomainUrl(QStringLiteral("fenroapizep"), emulator().baseUrl().toString());
        QObject::connect(&handle, &KFigma2PPTAITemplateHandle::sigTemplateDownloaded,
                         [this](int code, const QVariantMap &params) { outcomes.append({code, params}); });
        // Stores how many outcomes were known when the font signal came; 0 means that it came
        // before the outcome.
        QObject::connect(&handle, &KFigma2PPTAITemplateHandle::sigDownloadTemplateFont,
                         [this](const QVariantMap &) { fontsBeforeOutcome.append(outcomes.size()); });
        QObject::connect(&handle, &KFigma2PPTAITemplateHandle::sigSendFigmaInfoCollect,
                         [this](int event, const QVariantMap &fields) {
                             // Checked inside the slot, so it holds for each usage event of every
                             // test on this fixture.
                             EXPECT_EQ(event, 10);
                             usage.append(fields);
                         });
    }
    // Only outcomes and usage are emptied. The font list and the emulator's request log go on
    // across runs, so file counts add up until a test clears them.
    void run(const QString &theme)
    {
        outcomes.clear();
        usage.clear();
        handle.downloadAITemplate(theme, 1, QJsonObject{{"doc_name", "D"}}, {}, false,
                                  QJsonObject{{"product_name", "p"}}, 2);
    }
    static int fileRequests()
    {
        int n = 0;
        // The comparison adds 1 or 0; requests for the list itself do not count.
        for (const kyextest::EmulatorRequest &r : emulator().requests())
            n += r.path.startsWith(QLatin1String("/figma/templates/"));
        return n;
    }
    // File names are appended directly to this path, so it has to end with a separator.
    static QString cache() { return KFigma2PPTAITemplateHandle::templateCacheDir(); }

    KFigma2PPTAITemplateHandle handle{nullptr};
    QList<QPair<int, QVariantMap>> outcomes;
    QList<int> fontsBeforeOutcome;
    QVariantList usage;
};

TEST_F(FigmaTemplate, EveryRunEndsOnceWithItsCode)
{
    struct Case
    {
        const char *theme;
        int code;
        // An empty string is still compared and demands a success without a template path, as for
        // 407; a null pointer skips the check.
        const char *templateFile; // of a good run; empty for none
        int usageEvents;          // the template request's and one per file
    };
    // Theme 21 gives 4 usage events: the list request and its three files. 400000101 fails at the
    // request, so 1 event, with code 500. "ab1" and "../1" are turned down before any request,
    // hence 0.
    const Case cases[] = {
        {"21", 0, "21.pptx", 4},        {"407", 0, "", 2},           {"404", 401, nullptr, 2},
        {"400000101", 500, nullptr, 1}, {"123456789", 401, nullptr, 1}, {"405", 401, nullptr, 4},
        {"406", 401, nullptr, 4},       {"ab1", 401, nullptr, 0},    {"../1", 401, nullptr, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.theme);
        run(c.theme);
        // The outcome alone is not enough to wait for: a failing file can settle the run while its
        // other files are still downloading.
        ASSERT_TRUE(kyextest::waitFor([&] { return !outcomes.isEmpty() && usage.size() >= c.usageEvents; }));
        // Every download has ended: a failing file did not stop the others,
        // and the run still had one outcome.
        EXPECT_EQ(usage.size(), c.usageEvents);
        EXPECT_EQ(outcomes.size(), 1);
        EXPECT_EQ(outcomes[0].first, c.code);
        EXPECT_EQ(outcomes[0].second.value("themeId").toString(), QString::fromLatin1(c.theme));
        if (c.templateFile)
            EXPECT_EQ(QFileInfo(outcomes[0].second.value("tempaltePath").toString()).fileName(), c.templateFile);
    }
    EXPECT_EQ(emulator().requests("/download/beautify/v2/ai_ppt/5").size(), 7) << "no request for ids that are no number";
    // The log was not cleared between runs, so this is the sum for themes 21, 407, 405 and 406:
    // ten files.
    EXPECT_EQ(fileRequests(), 3 + 1 + 3 + 3);
    EXPECT_FALSE(QFile::exists(cache() + "assets_406_1.zip")) << "a file with the wrong MD5 is not kept";
    const QStringList kept = QDir(cache()).entryList(QDir::Files, QDir::Name);
    // Only these names are demanded, because good files of the failed runs may be kept as well.
    for (const QString &name : {"21.pptx", "assets_21_1.zip", "assets_21_2.zip", "assets_407_1.zip"})
        EXPECT_TRUE(kept.contains(name)) << qPrintable(name);
    // Whatever is left must carry a final cache name; a partial download under another name would
    // fail here.
    for (const QString &name : kept)
        EXPECT_TRUE(QRegularExpression("^[0-9]+\\.pptx$|^assets_[0-9]+_[0-9]+\\.zip$").match(name).hasMatch()) << name.toStdString();
}

TEST_F(FigmaTemplate, CachedFilesAreReusedAndFontsComeFirst)
{
    run("22");
    ASSERT_TRUE(kyextest::waitFor([&] { return !outcomes.isEmpty(); }));
    ASSERT_EQ(outcomes[0].first, 0);
    EXPECT_EQ(fileRequests(), 3);
    // The template comes first and the archives follow; the last digit of an archive's name is its
    // place among them, so the third record is assets_22_2.zip.
    const QVariantList records = outcomes[0].second.value("downloadInfo").toList();
    ASSERT_EQ(records.size(), 3);
    EXPECT_TRUE(records[0].toMap().value("pptx").toBool());
    EXPECT_EQ(QFileInfo(records[2].toMap().value("localPath").toString()).fileName(), QStringLiteral("assets_22_2.zip"));
    EXPECT_EQ(usage.first().toMap().value("request_type").toString(), QStringLiteral("template_ai"));
    EXPECT_EQ(usage.last().toMap().value("request_type").toString(), QStringLiteral("template_download"));

    // run() does not empty this list, and the first run may have filled it.
    fontsBeforeOutcome.clear();
    run("22");
    ASSERT_TRUE(kyextest::waitFor([&] { return !outcomes.isEmpty(); }));
    EXPECT_EQ(outcomes[0].first, 0);
    // The count covers both runs: three files from the first and none from the second.
    EXPECT_EQ(fileRequests(), 3) << "every file came from the cache";
    // Exactly one font signal, sent while no outcome was known; a cached run still has to ask for
    // its fonts.
    EXPECT_EQ(fontsBeforeOutcome, QList<int>{0});
    EXPECT_EQ(usage.size(), 1) << "the template request alone";
}

TEST_F(FigmaTemplate, EmptyListsAndStopsAreNoSuccess)
{
    run("404");
    ASSERT_TRUE(kyextest::waitFor([&] { return !outcomes.isEmpty(); }));
    ASSERT_EQ(usage.size(), 2);
    // The request first counts as a success, then a second event reports the failure with code 0,
    // so a failure cannot be told from its code alone.
    EXPECT_EQ(usage[0].toMap().value("request_result").toString(), QStringLiteral("success"));
    EXPECT_EQ(usage[1].toMap().value("request_result").toString(), QStringLiteral("fail"));
    EXPECT_EQ(usage[1].toMap().value("fail_code").toInt(), 0);
    EXPECT_FALSE(kxloggerlite::containsFragment("kyexnavimobase", "\"lists\"")) << "reply bytes need the switch";

    // The rid would become part of a file name, and "../../x" would lead out of the cache folder.
    emulator().onJson("POST", "/download/beautify/v2/ai_ppt/5",
                      QJsonObject{{"code", 0}, {"data", QJsonObject{{"lists", QJsonArray{QJsonObject{
                                                             {"rid", "../../x"}, {"storage_url", "https://h/t.pptx"}}}}}}});
    run("5");
    ASSERT_TRUE(kyextest::waitFor([&] { return !outcomes.isEmpty(); }));
    EXPECT_EQ(outcomes[0].first, 401) << "a theme id that is no number names no file";

    // The delay keeps the reply of run 6 outstanding while stopDownload() is called.
    emulator().onReply("POST", "/download/beautify/v2/ai_ppt/5", EmulatorReply::json(QJsonObject{{"code", 0}}).withDelay(300));
    run("6");
    handle.stopDownload();
    // Removes the delayed reply, so that run 23 gets its normal file list.
    emulator().clearRoutes();
    kyextest::addFigmaRoutes(emulator());
    run("23");
    ASSERT_TRUE(kyextest::waitFor([&] { return !outcomes.isEmpty(); }));
    EXPECT_EQ(outcomes.size(), 1);
    EXPECT_EQ(outcomes[0].second.value("themeId").toString(), QStringLiteral("23")) << "the stopped run says nothing";
}

TEST_F(FigmaTemplate, AFileOverPlainHttpIsNeverFetched)
{
    // The file list names one file by the address of a plain-http server that
    // holds the same files; the run fails once and that server is never asked.
    kyextest::ServiceEmulator plain;
    // Holding the same files means that a wrong request would succeed and be counted, not fail
    // unnoticed.
    kyextest::addFigmaRoutes(plain);
    for (const QString &plainFile : {QStringLiteral("theme.pptx"), QStringLiteral("pictures.zip")}) {
        SCOPED_TRACE(plainFile.toStdString());
        const QByteArray file = "/figma/templates/24/" + plainFile.toUtf8();
        const QByteArray https = emulator().url(QString::fromUtf8(file)).toString().toUtf8();
        const QByteArray http = plain.url(QString::fromUtf8(file)).toString().toUtf8();
        // Changes one address in the file list and passes every other reply through. The byte
        // arrays are captured by value, and the reply is copied because it arrives const.
        emulator().setReplyFilter([=](const kyextest::EmulatorRequest &r, const EmulatorReply &reply) {
            EmulatorReply out = reply;
            if (r.path == QLatin1String("/download/beautify/v2/ai_ppt/5"))
                out.body.replace(https, http);
            return out;
        });
        // Files cached in the first pass would be reused in the second and never requested, which
        // would spoil the count of two below.
        QDir(cache()).removeRecursively();
        QDir().mkpath(cache());
        emulator().clearRequests();
        run("24");
        // Four events again: the list request and three files, the refused one included.
        ASSERT_TRUE(kyextest::waitFor([&] { return !outcomes.isEmpty() && usage.size() >= 4; }));
        // The emulator is shared by the tests of this file, so the filter must not stay on.
        emulator().setReplyFilter({});
        EXPECT_EQ(usage.size(), 4) << "the other files still end their downloads";
        EXPECT_EQ(outcomes.size(), 1);
        EXPECT_EQ(outcomes[0].first, 401);
        // Three files are listed and one is refused, which leaves two requests to the https
        // server.
        EXPECT_EQ(fileRequests(), 2);
        EXPECT_EQ(plain.requestCount(), 0) << "nothing goes out in plain text";
    }
}

TEST(FigmaTemplateCache, TheOldestFilesGoFirstButNeverTheKeptOnes)
{
    mra::userdir::setUserDir(kyextest::tempFolder());
    const QString dir = KFigma2PPTAITemplateHandle::templateCacheDir();
    const QStringList names{"1.pptx", "assets_1_1.zip", "2.PPTX", "notes.txt", "assets_2_1.zip", "3.pptx"};
    // Times one minute apart, starting a day ago, make the age order equal the list order; files
    // written in one go could otherwise share a time.
    QDateTime when = QDateTime::currentDateTime().addDays(-1);
    for (const QString &name : names) {
        QFile f(dir + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        // Buffered data written on close would set the modification time anew, so it goes out
        // before the time is set.
        f.flush();
        ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
        when = when.addSecs(60);
    }
    // Keeping is decided by file name without regard to folder or case, so "/elsewhere/2.pptx"
    // protects 2.PPTX. notes.txt is no cache file: it is neither counted nor removed.
    KFigma2PPTAITemplateHandle::clearTemplateCache({dir + "assets_1_1.zip", "/elsewhere/2.pptx"}, 3);
    // QDir::Time lists the newest first; reversed, the oldest come first, in the order of the
    // names above.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files, QDir::Time | QDir::Reversed),
              (QStringList{"assets_1_1.zip", "2.PPTX", "notes.txt", "3.pptx"}))
        << "five candidates: 1.pptx goes, the kept two stay (2.PPTX by its name), assets_2_1 goes, then 3 are left";
}

TEST(FigmaTemplateCache, TheLimitIsAWholeRemoteNumber)
{
    struct Case
    {
        QJsonValue value;
        int limit;
    };
    // 7.0000001 is close enough to count as 7. A fraction, a string, even "7", and a missing key
    // all fall back to 100.
    const Case cases[] = {{7, 7}, {7.0000001, 7}, {7.5, 100}, {"7", 100}, {QJsonValue(), 100}};
    for (const Case &c : cases) {
        QJsonObject items;
        // A null value stands for an item without the key at all, not for a key that holds null.
        if (!c.value.isNull())
            items.insert("maxTemplateCache", c.value);
        kvivaror::control::setListData(67323, QJsonArray{items});
        EXPECT_EQ(KFigma2PPTAITemplateHandle::readTemplateCacheLimit(), c.limit);
    }
}

// The limit stays fixed after its first read, so another test in the same process could have set
// it already. The DISABLED_ prefix keeps this one out of normal runs.
TEST(FigmaTemplateCache, DISABLED_TheLimitIsReadOncePerProcess)
{
    kvivaror::control::setListData(67323, QJsonArray{QJsonObject{{"maxTemplateCache", 2}}});
    EXPECT_EQ(KFigma2PPTAITemplateHandle::templateCacheLimit(), 2);
    kvivaror::control::setListData(67323, QJsonArray{QJsonObject{{"maxTemplateCache", 9}}});
    // The new value 9 is ignored, unlike readTemplateCacheLimit(), which follows the data on every
    // call.
    EXPECT_EQ(KFigma2PPTAITemplateHandle::templateCacheLimit(), 2);
}

TEST(FigmaTemplateCache, TheLimitIsReadOncePerProcessInAChild)
{
    // The child process starts with no limit read. The name is a plain string, so renaming the
    // test above means changing it here too.
    kyextest::expectChildTestPasses("FigmaTemplateCache.DISABLED_TheLimitIsReadOncePerProcess");
}
} // namespace
