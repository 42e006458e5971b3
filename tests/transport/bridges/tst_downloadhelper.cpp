// Cloud-document downloads over the host's inter-process channel, against the
// scriptable channel and intranet service stand-ins.
#include "transport/bridges/downloadhelper.h"

#include "kyextestutil.h"
#include "mralite/kclouddocchannelcontrol.h"
#include "mralite/kxloggerlitecontrol.h"
#include "mralite/mralitefeatures.h"
#include "transport/shared/kyexidentifiers.h"
#include "transport/shared/kyexpageboundary.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <functional>

using namespace kclouddoc::control;

namespace {
const QString kTag = QStringLiteral("kyexnavimobase");

// The start answer of a download that writes files (names into the run's
// folder, as the service does) before it answers.
Reply started(const std::string &taskId, const QMap<QString, QByteArray> &files = {})
{
    Reply r;
    r.taskIds = {taskId};
    r.files = files;
    return r;
}

Reply state(const QString &jsonConten, bool ok = true)
{
    Reply r;
    r.ok = ok;
    r.values.insert("jsonConten", jsonConten);
    return r;
}

Reply rpc(const QMap<QString, QString> &values, bool ok = true)
{
    Reply r;
    r.ok = ok;
    r.values = values;
    return r;
}

class DownloadHelperTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        helper.setPollInterval(10);
        helper.setAnswerTimeout(2000);
    }

    DownloadHelper helper;
    QSignalSpy spy{&helper, &DownloadHelper::downloaded};

    bool waitDownloaded(int count, int ms = 5000)
    {
        return kyextest::waitFor([&] { return spy.count() >= count; }, ms);
    }
};
} // namespace

TEST_F(DownloadHelperTest, CloudDownloadPollsUntilFinished)
{
    scriptReply("downloadCloudFiles", started("task-1", {{"a.pptx", "deck a"}}));
    scriptReply("getBatchDownloadCloudFilesState", state("downloading|{}"));
    scriptReply("getBatchDownloadCloudFilesState", state("waiting|"));
    scriptReply("getBatchDownloadCloudFilesState", state(R"(notask|{"success":[{"filename":"a.pptx"}]})"));
    ASSERT_EQ(helper.downloadFile("file-9", "/ignored/target.pptx"), DownloadHelper::StartResult::Started);
    EXPECT_FALSE(helper.isIdle());

    ASSERT_TRUE(waitDownloaded(1));
    EXPECT_TRUE(spy.at(0).at(0).toBool());
    EXPECT_EQ(spy.at(0).at(1).toString(), generatePptTempDir() + "a.pptx");
    EXPECT_TRUE(helper.isIdle());

    const auto starts = callsOf("downloadCloudFiles");
    ASSERT_EQ(starts.size(), 1);
    EXPECT_EQ(starts[0].typeName, "DownloadCloudFilesArg");
    EXPECT_EQ(starts[0].argument.toMap(),
              (QVariantMap{{"downloadPath", generatePptTempDir()},
                           {"fileIdList", QStringList{"file-9"}},
                           {"historyId", ""},
                           {"isDirPath", true},
                           {"extraParam", QVariantMap{{"source", "hyperDownload"}}}}));
    const auto polls = callsOf("getBatchDownloadCloudFilesState");
    ASSERT_EQ(polls.size(), 3);
    EXPECT_EQ(polls[0].typeName, "QStringList");
    EXPECT_EQ(polls[0].argument.toStringList(), QStringList{"task-1"});
    EXPECT_TRUE(kxloggerlite::contains(
        kTag, "DownloadHelper::downloadFile The cloud file whose fileId is file-9 starts to download.Download path:"
                  + generatePptTempDir()));
    EXPECT_TRUE(kxloggerlite::contains(kTag, "DownloadHelper::onCheckDownloaded The cloud document is downloaded "
                                             "successfully. Path:" + generatePptTempDir() + "a.pptx"));
    spy.wait(50);
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(DownloadHelperTest, SecondRequestIsQueuedAndStartsAfterTheFirst)
{
    scriptReply("downloadCloudFiles", started("t1", {{"one.pptx", "deck one"}}));
    scriptReply("downloadCloudFiles", started("t2", {{"two.docx", "document two"}}));
    scriptReply("getBatchDownloadCloudFilesState", state(R"(finished|{"success":[{"filename":"one.pptx"}]})"));
    scriptReply("getBatchDownloadCloudFilesState", state(R"(finished|{"success":[{"filename":"two.docx"}]})"));
    ASSERT_EQ(helper.downloadFile("f1", QString()), DownloadHelper::StartResult::Started);
    ASSERT_EQ(helper.downloadFile("f2", QString()), DownloadHelper::StartResult::Queued);
    EXPECT_EQ(helper.pendingCount(), 1);
    EXPECT_EQ(callsOf("downloadCloudFiles").size(), 1);
    ASSERT_TRUE(waitDownloaded(2));
    EXPECT_EQ(spy.at(0).at(1).toString(), generatePptTempDir() + "one.pptx");
    EXPECT_EQ(spy.at(1).at(1).toString(), generatePptTempDir() + "two.docx");
    const auto starts = callsOf("downloadCloudFiles");
    ASSERT_EQ(starts.size(), 2);
    EXPECT_EQ(starts[1].argument.toMap().value("fileIdList").toStringList(), QStringList{"f2"});
}

TEST_F(DownloadHelperTest, EveryFailureReportsOnceFreesTheHelperAndStartsTheNext)
{
    struct Case
    {
        const char *what;
        std::function<void()> script;
    };
    const std::vector<Case> cases = {
        {"start refused by the service", [] { Reply r; r.ok = false; scriptReply("downloadCloudFiles", r); }},
        {"start without task id", [] { scriptReply("downloadCloudFiles", Reply()); }},
        {"state without a second part",
         [] { scriptReply("downloadCloudFiles", started("t")); scriptReply("getBatchDownloadCloudFilesState", state("finished")); }},
        {"state answer not ok",
         [] { scriptReply("downloadCloudFiles", started("t")); scriptReply("getBatchDownloadCloudFilesState", state("", false)); }},
        {"finished with an empty success list",
         [] { scriptReply("downloadCloudFiles", started("t")); scriptReply("getBatchDownloadCloudFilesState", state(R"(finished|{"success":[]})")); }},
        {"finished with a name that is no file",
         [] { scriptReply("downloadCloudFiles", started("t")); scriptReply("getBatchDownloadCloudFilesState", state(R"(finished|{"success":[{"filename":"a/.."}]})")); }},
        {"state request refused",
         [] { scriptReply("downloadCloudFiles", started("t")); refuse("getBatchDownloadCloudFilesState"); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        kxloggerlite::clear();
        DownloadHelper h;
        h.setPollInterval(10);
        QSignalSpy s(&h, &DownloadHelper::downloaded);
        c.script();
        ASSERT_EQ(h.downloadFile("bad", QString()), DownloadHelper::StartResult::Started);
        ASSERT_EQ(h.downloadFile("next", QString()), DownloadHelper::StartResult::Queued);
        ASSERT_TRUE(kyextest::waitFor([&] { return s.count() >= 1; }));
        EXPECT_FALSE(s.at(0).at(0).toBool());
        EXPECT_TRUE(s.at(0).at(1).toString().isEmpty());
        EXPECT_TRUE(kxloggerlite::containsFragment(kTag, "The cloud document download failed."));
        // The queued download started: a second start request went out.
        ASSERT_TRUE(kyextest::waitFor([&] { return callsOf("downloadCloudFiles").size() == 2; }));
        EXPECT_EQ(callsOf("downloadCloudFiles")[1].argument.toMap().value("fileIdList").toStringList(),
                  QStringList{"next"});
        s.wait(30);
        EXPECT_EQ(s.count(), 1);
    }
}

// Attack: the cloud channel reports a name that is no whole file name, or
// the name of a file that lay in the run's folder before the download
// (written there by someone else, or by an earlier download). Cut to its
// last part or trimmed, each would name that older file, or the one this
// download wrote under another name: every one is refused, and only the file
// this download wrote under the name reported is taken. The other characters
// a document's name may hold are its own.
TEST_F(DownloadHelperTest, OnlyAPlainNameOfAFileThisDownloadWroteIsTaken)
{
    ASSERT_TRUE(QDir().mkpath(generatePptTempDir()));
    const QString older = generatePptTempDir() + "X";
    struct Case
    {
        std::string what;
        QString reported;
        QMap<QString, QByteArray> written; // by the download
        bool ok;
    };
    std::vector<Case> cases = {
        {"climbing and a bar", "..\\..\\evil|name.pptx", {}, false},
        {"the older file's own name", "X", {}, false},
        {"another name that was written", "X", {{"Y", "new bytes"}}, false},
        {"the file this download wrote", "Z", {{"Z", "new bytes"}}, true},
        {"the older file written again", "X", {{"X", "the download's bytes"}}, true},
    };
    const struct
    {
        const char *what, *reported;
    } cutNames[] = {
        {"a climbing name", "../X"},    {"a sub-folder", "sub/X"},  {"a back-slashed sub-folder", "sub\\X"},
        {"a trailing space", "X "},     {"a leading space", " X"}, {"a trailing line break", "X\n"},
    };
    for (const auto &n : cutNames) {
        cases.push_back({std::string(n.what) + ", the older file left", n.reported, {}, false});
        cases.push_back({std::string(n.what) + ", X written by the download", n.reported, {{"X", "the download's bytes"}}, false});
    }
    for (const char *own : {"50% growth.docx", "#1 plan.docx", "Q3: plan.docx", "why? & how.pptx"})
        cases.push_back({own, QString::fromUtf8(own), {{QString::fromUtf8(own), "the download's bytes"}}, true});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        {
            QFile file(older);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("an older file of the folder");
        }
        reset();
        DownloadHelper h;
        h.setPollInterval(10);
        QSignalSpy s(&h, &DownloadHelper::downloaded);
        scriptReply("downloadCloudFiles", started("t", c.written));
        const QJsonObject success{{"success", QJsonArray{QJsonObject{{"filename", c.reported}}}}};
        scriptReply("getBatchDownloadCloudFilesState",
                    state("finished|" + QString::fromUtf8(QJsonDocument(success).toJson(QJsonDocument::Compact))));
        ASSERT_EQ(h.downloadFile("f", QString()), DownloadHelper::StartResult::Started);
        ASSERT_TRUE(kyextest::waitFor([&] { return s.count() >= 1; }));
        EXPECT_EQ(s.at(0).at(0).toBool(), c.ok);
        const QString path = s.at(0).at(1).toString();
        if (c.ok) {
            EXPECT_EQ(path, generatePptTempDir() + c.reported);
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), c.written.value(c.reported));
        } else {
            EXPECT_TRUE(path.isEmpty());
        }
        EXPECT_TRUE(h.isIdle());
        for (const QString &name : c.written.keys())
            QFile::remove(generatePptTempDir() + name);
    }
    QFile::remove(older);
}

TEST_F(DownloadHelperTest, AnswersAreMatchedToTheirRequestAndUnansweredRequestsTimeOut)
{
    helper.setAnswerTimeout(150);
    ASSERT_EQ(helper.downloadFile("f", QString()), DownloadHelper::StartResult::Started);
    const QString startId = callsOf("downloadCloudFiles").first().requestId;
    // An answer under another request id is not this download's.
    Reply stray = started("stray");
    stray.requestId = "cloud-unknown";
    ASSERT_TRUE(reply(startId, stray));
    ASSERT_TRUE(waitDownloaded(1, 3000));
    EXPECT_FALSE(spy.at(0).at(0).toBool());
    EXPECT_TRUE(callsOf("getBatchDownloadCloudFilesState").isEmpty());
    EXPECT_TRUE(helper.isIdle());

    // A late answer to the old request changes nothing.
    ASSERT_TRUE(reply(startId, started("late")));
    spy.wait(50);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_TRUE(callsOf("getBatchDownloadCloudFilesState").isEmpty());
}

TEST_F(DownloadHelperTest, PollingHasALimit)
{
    helper.setPollLimit(3);
    scriptReply("downloadCloudFiles", started("t"));
    for (int i = 0; i < 10; ++i)
        scriptReply("getBatchDownloadCloudFilesState", state("downloading|{}"));
    ASSERT_EQ(helper.downloadFile("f", QString()), DownloadHelper::StartResult::Started);
    ASSERT_TRUE(waitDownloaded(1));
    EXPECT_FALSE(spy.at(0).at(0).toBool());
    EXPECT_EQ(callsOf("getBatchDownloadCloudFilesState").size(), 3);
}

TEST_F(DownloadHelperTest, NoChannelOrRefusedStartFailsAtOnce)
{
    setChannelAvailable(false);
    EXPECT_EQ(helper.downloadFile("f", QString()), DownloadHelper::StartResult::Failed);
    setChannelAvailable(true);
    refuse("downloadCloudFiles");
    EXPECT_EQ(helper.downloadFile("f", QString()), DownloadHelper::StartResult::Failed);
    EXPECT_TRUE(helper.isIdle());
    spy.wait(30);
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(DownloadHelperTest, IntranetDownload)
{
    mralite::control::setSupported(0x40000, true);
    const QString target = generatePptTempDir() + "x.pptx";
    QFile::remove(target);
    Reply startAnswer = rpc({{"taskid", "k7"}, {"fileCachePath", target}});
    startAnswer.files = {{target, "deck x"}};
    scriptReply("startFileDownTask", startAnswer);
    scriptReply("getAllDowningFileProgress", rpc({{"k7_error_code", "0"}, {"k7_status", "downloading"}}));
    scriptReply("getAllDowningFileProgress", rpc({{"k7_error_code", "0"}, {"k7_status", "finish"}}));
    ASSERT_EQ(helper.downloadFile("f1", target), DownloadHelper::StartResult::Started);
    ASSERT_TRUE(waitDownloaded(1));
    EXPECT_TRUE(spy.at(0).at(0).toBool());
    EXPECT_EQ(spy.at(0).at(1).toString(), target);

    const auto starts = callsOf("startFileDownTask");
    ASSERT_EQ(starts.size(), 1);
    EXPECT_EQ(starts[0].service, "intranet");
    EXPECT_EQ(starts[0].argument.toStringList(),
              (QStringList{"f1:" + target + ":", QString::number(QCoreApplication::applicationPid()), "", "", "",
                           "true", "false", "true", "false", "false", "false", "true"}));
    const auto polls = callsOf("getAllDowningFileProgress");
    ASSERT_EQ(polls.size(), 2);
    EXPECT_EQ(polls[0].argument.toStringList(), QStringList{"k7"});
    EXPECT_TRUE(callsOf("downloadCloudFiles").isEmpty());
}

// Attack: the download service answers with a file of its own choosing
// outside the run's folder (or a link in the folder that points out of it),
// hoping that it is recorded as a cloud file the page may then have read or
// uploaded.
TEST_F(DownloadHelperTest, AFileTheServiceNamesOutsideTheRunsFolderFailsTheDownload)
{
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    const QString secret = outside.filePath("secret.pptx");
    {
        QFile file(secret);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("secret");
    }
    ASSERT_TRUE(QDir().mkpath(generatePptTempDir()));
    const QString link = generatePptTempDir() + "linked-out.pptx";
    QFile::remove(link);
    ASSERT_TRUE(QFile::link(secret, link));
    const struct
    {
        const char *what;
        QString reported;
    } cases[] = {
        {"a path elsewhere", secret},
        {"a path climbing out", generatePptTempDir() + "../x.pptx"},
        {"a sub-folder", generatePptTempDir() + "sub/x.pptx"},
        {"a relative path", "x.pptx"},
        {"a link in the folder", link},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        mralite::control::setSupported(0x40000, true);
        DownloadHelper h;
        h.setPollInterval(10);
        QSignalSpy s(&h, &DownloadHelper::downloaded);
        scriptReply("startFileDownTask", rpc({{"taskid", "k"}, {"fileCachePath", c.reported}}));
        scriptReply("getAllDowningFileProgress", rpc({{"k_error_code", "0"}, {"k_status", "finish"}}));
        ASSERT_EQ(h.downloadFile("f1", QString()), DownloadHelper::StartResult::Started);
        ASSERT_TRUE(kyextest::waitFor([&] { return s.count() >= 1; }));
        EXPECT_FALSE(s.at(0).at(0).toBool());
        EXPECT_TRUE(s.at(0).at(1).toString().isEmpty());
        EXPECT_TRUE(h.isIdle());
        EXPECT_FALSE(KYexPageBoundary::isNotedPath(c.reported, KYexPageBoundary::PathOrigin::CloudFile));
        EXPECT_FALSE(KYexPageBoundary::isNotedPath(secret));
    }
    // The cloud road names only a file name: a link planted in the folder
    // under that name is no download of this run either.
    reset();
    mralite::control::setSupported(0x40000, false);
    scriptReply("downloadCloudFiles", started("t1"));
    scriptReply("getBatchDownloadCloudFilesState",
                state(R"(finished|{"success":[{"filename":"linked-out.pptx"}]})"));
    ASSERT_EQ(helper.downloadFile("f1", QString()), DownloadHelper::StartResult::Started);
    ASSERT_TRUE(waitDownloaded(1));
    EXPECT_FALSE(spy.at(0).at(0).toBool());
    EXPECT_FALSE(KYexPageBoundary::isNotedPath(secret));
    QFile::remove(link);
}

TEST_F(DownloadHelperTest, IdsWithSeparatorsAndForeignTargetsStartNothing)
{
    reset();
    const QString own = generatePptTempDir() + "x.pptx";
    const struct
    {
        const char *id;
        QString target;
        bool intranetOnly; // the cloud road writes to the generation folder whatever the target
    } cases[] = {
        // The id would choose the target path of the intranet task argument "id:target:".
        {"f-1:/home/user/.config/autostart/x.desktop", QString(), false},
        {"f-1:", own, false},
        {"f/1", own, false},
        {"..", QString(), false},
        {"", own, false},
        {"f-1", "/home/user/.config/autostart/x.desktop", true},
        {"f-1", generatePptTempDir() + "../x.desktop", true},
        {"f-1", generatePptTempDir() + "sub/x.pptx", true},
    };
    for (bool intranet : {true, false}) {
        mralite::control::setSupported(0x40000, intranet);
        for (const auto &c : cases) {
            if (c.intranetOnly && !intranet)
                continue;
            EXPECT_EQ(helper.downloadFile(c.id, c.target), DownloadHelper::StartResult::Failed)
                << c.id << " " << c.target.toStdString();
            EXPECT_TRUE(helper.isIdle());
        }
    }
    EXPECT_TRUE(callsOf("startFileDownTask").isEmpty());
    EXPECT_TRUE(callsOf("downloadCloudFiles").isEmpty());
    // While a download runs, a refused one is not queued either.
    mralite::control::setSupported(0x40000, true);
    scriptReply("startFileDownTask", rpc({{"taskid", "k"}}));
    ASSERT_EQ(helper.downloadFile("plain-1", own), DownloadHelper::StartResult::Started);
    EXPECT_EQ(helper.downloadFile("f-1:/etc/x", own), DownloadHelper::StartResult::Failed);
    EXPECT_EQ(helper.pendingCount(), 0);
    mralite::control::setSupported(0x40000, false);
    const auto starts = callsOf("startFileDownTask");
    ASSERT_EQ(starts.size(), 1);
    EXPECT_EQ(starts[0].argument.toStringList().value(0), "plain-1:" + own + ":");
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(DownloadHelperTest, IntranetFailuresFreeTheHelper)
{
    mralite::control::setSupported(0x40000, true);
    struct Case
    {
        const char *what;
        std::function<void()> script;
    };
    const std::vector<Case> cases = {
        {"start error", [] { scriptReply("startFileDownTask", rpc({{"error_description", "denied"}, {"taskid", "k"}})); }},
        {"start without task", [] { scriptReply("startFileDownTask", rpc({})); }},
        {"progress error code",
         [] { scriptReply("startFileDownTask", rpc({{"taskid", "k"}})); scriptReply("getAllDowningFileProgress", rpc({{"k_error_code", "12"}})); }},
        {"progress not ok",
         [] { scriptReply("startFileDownTask", rpc({{"taskid", "k"}})); scriptReply("getAllDowningFileProgress", rpc({}, false)); }},
        {"finished without a path",
         [] {
             scriptReply("startFileDownTask", rpc({{"taskid", "k"}}));
             scriptReply("getAllDowningFileProgress", rpc({{"k_error_code", "0"}, {"k_status", "finish"}}));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        mralite::control::setSupported(0x40000, true);
        DownloadHelper h;
        h.setPollInterval(10);
        QSignalSpy s(&h, &DownloadHelper::downloaded);
        c.script();
        ASSERT_EQ(h.downloadFile("bad", generatePptTempDir() + "a"), DownloadHelper::StartResult::Started);
        ASSERT_EQ(h.downloadFile("next", generatePptTempDir() + "b"), DownloadHelper::StartResult::Queued);
        ASSERT_TRUE(kyextest::waitFor([&] { return s.count() >= 1; }));
        EXPECT_FALSE(s.at(0).at(0).toBool());
        ASSERT_TRUE(kyextest::waitFor([&] { return callsOf("startFileDownTask").size() == 2; }));
        EXPECT_EQ(callsOf("startFileDownTask")[1].argument.toStringList().value(0), "next:" + generatePptTempDir() + "b:");
    }
}
