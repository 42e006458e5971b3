// Slide recognition: the library's parameters and exports (scripted on the
// library stand-in), the uploads to the emulator's object storage and the
// emulator's merge classifier.
#include "intentions/pictures/kyexairecognize.h"
#include "recognizetestkit.h"

#include "defaultscenario.h"
#include "kaiyexservice/kaiyexservicecontrol.h"
#include "kyextestutil.h"
#include "mralite/kdomainmgrcontrol.h"
#include "mralite/kpluginmanagercontrol.h"
#include "mralite/kxloggerlitecontrol.h"
#include "vrx/ksettings.h"
#include "serviceemulator.h"
#include "transport/files/kyexox5uploader.h"
#include "transport/http/kxyexaigcnetwork.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>

#include <gtest/gtest.h>

using kaiyexdispatcher::KaiYexDispatcher;
using namespace recognizetest;

namespace {
// The address of the AI server is kept per process: one emulator for all.
kyextest::ServiceEmulator &emulator()
{
    // Built on the first call and kept until the process ends, so routes and recorded requests
    // carry over from one test to the next unless SetUp clears them.
    static kyextest::ServiceEmulator emu;
    return emu;
}

// Gives each test a new dispatcher, uploader and recognizer over two process-wide doubles: the
// scripted library, whose calls are recorded, and the emulator, whose requests are recorded. Tests
// script both, call runToEnd and then read the two records.
class AiRecognizeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        kaiyexservice::reset();
        kyexhost::plugins::installPlugin(QStringLiteral("kyexnavimo"), QCoreApplication::applicationDirPath(),
                                         {{"version", "1.0"}});
        kyextest::ServiceEmulator &emu = emulator();
        // Clearing comes before the default scenario is installed; the other way round would
        // remove the default routes. It also drops a route that an earlier test replaced, such as
        // the 503 for uploads.
        emu.clearRoutes();
        emu.clearRequests();
        kyextest::installDefaultScenario(emu);
        for (const char *key : {"aiapichatserver", "navimoapib", "ai", "root"})
            kdomainmgr::control::setDomainUrl(QLatin1String(key), emu.baseUrl().toString());
        dispatcher = std::make_shared<KaiYexDispatcher>(nullptr);
        uploader = std::make_shared<KYexOx5Uploader>();
        recognizer = std::make_unique<KYexAiRecognize>(dispatcher, uploader);
        previews = QStringList{writePng("p1.png", Qt::red), writePng("p2.png", Qt::blue)};
        // the second background has the content of the first preview
        backgrounds = QStringList{writePng("b1.png", Qt::green), writePng("b2.png", Qt::red)};
        // Needs the picture paths written just above. Tests that want other parameters or files
        // call scriptLibrary again before their run.
        scriptLibrary({}, previews, backgrounds);
    }
    void TearDown() override
    {
        // The recognizer goes first, then the test waits until no request is running or pending. A
        // late request would otherwise be recorded by the shared emulator during the next test and
        // upset its counts.
        recognizer.reset();
        EXPECT_TRUE(kyextest::waitFor([] {
            return KxYexAigcNetwork::instance()->runningCount() == 0 && KxYexAigcNetwork::instance()->pendingCount() == 0;
        }));
    }
    // Covers every run since SetUp cleared the emulator's record, not just the last one, so a test
    // with several runs has to pick by position.
    QList<QJsonObject> classifierBodies() const
    {
        QList<QJsonObject> out;
        for (const auto &r : emulator().requests("/proxy/tervalogateway/v1/beautify/merge_classifier"))
            out.append(r.json());
        return out;
    }
    // The library's inner requests, by method name, in call order.
    static QList<QPair<QString, QJsonObject>> libraryRequests()
    {
        QList<QPair<QString, QJsonObject>> out;
        for (const auto &call : kaiyexservice::callsOf("Dispatch")) {
            // The request text is a JSON object whose "methods" array is read at its first entry.
            // The "params" of that entry are JSON held in a string, hence the second parse below.
            const QJsonObject item = QJsonDocument::fromJson(call.request.toUtf8()).object().value("methods").toArray().at(0).toObject();
            const QJsonObject params = QJsonDocument::fromJson(item.value("params").toString().toUtf8()).object();
            // Some calls wrap the real method in an "apis" list. For those the inner method name
            // and its "data" are reported; for the others, the outer name and the params
            // themselves. Tests can thus compare both kinds alike.
            const QJsonArray apis = params.value("apis").toArray();
            if (!apis.isEmpty())
                out.append({apis.at(0).toObject().value("method").toString(), apis.at(0).toObject().value("data").toObject()});
            else
                out.append({item.value("method").toString(), params});
        }
        return out;
    }
    // Runs the recognizer to its first end signal and returns true just for a success. A false
    // return can also mean that no signal came in time, so tests of failures check lastFailure as
    // well.
    bool runToEnd(quint64 handle, int first, int last, bool skip)
    {
        // The spies must exist before exec, because local failures are signalled while exec is
        // still running and a later spy would miss them.
        QSignalSpy success(recognizer.get(), &KYexAiRecognize::sigSuccess);
        QSignalSpy failed(recognizer.get(), &KYexAiRecognize::sigFailed);
        recognizer->reset();
        recognizer->exec(handle, first, last, skip);
        const bool ended = kyextest::waitFor([&] { return success.size() + failed.size() > 0; });
        // -100 means that no failure was signalled, after a success or a timeout alike. It is none
        // of the codes the tests expect (-1, 0, 1, 5, 9, 404), so a timeout cannot pass for an
        // expected failure.
        lastFailure = failed.isEmpty() ? -100 : failed.first().first().toInt();
        return ended && !success.isEmpty();
    }

    // The dispatcher and uploader are shared with the recognizer, which lets a test build a second
    // recognizer on them or watch the uploader after a run has ended.
    std::shared_ptr<KaiYexDispatcher> dispatcher;
    std::shared_ptr<KYexOx5Uploader> uploader;
    std::unique_ptr<KYexAiRecognize> recognizer;
    QStringList previews, backgrounds;
    int lastFailure = 0;
};

// Follows one complete run: preparation, parameters, two exports, uploads and the classifier
// request. A second run then covers all slides without preparation.
TEST_F(AiRecognizeTest, aRunUploadsEachPictureOnceAndKeepsTheClassifierResult)
{
    scriptLibrary({{"version2", true}, {"lang", "en"}}, previews, backgrounds);
    QSignalSpy progress(recognizer.get(), &KYexAiRecognize::sigProgress);
    ASSERT_TRUE(runToEnd(9, 2, 4, false));
    // Three reports for four library calls: the preparation step runs without a progress report of
    // its own.
    EXPECT_EQ(progress.size(), 3);
    EXPECT_EQ(progress[0][0].toString(), "recognizeParams");
    EXPECT_EQ(progress[1][0].toString(), "exportPreviewImg");
    EXPECT_EQ(progress[2][0].toString(), "exportBackgroundImg");

    const auto calls = libraryRequests();
    ASSERT_EQ(calls.size(), 4);
    EXPECT_EQ(calls[0].first, "preprocessDocBeforeRecognize");
    EXPECT_EQ(calls[1].first, "getAiRecRequestParams");
    // Both ends of the range count: 2 to 4 becomes the indexes 2, 3 and 4 here, while the exports
    // get the same two numbers as start and end.
    EXPECT_EQ(calls[1].second.value("slide_indexes").toArray(), (QJsonArray{2, 3, 4}));
    EXPECT_EQ(calls[2].first, "GeneratePreviewImg");
    EXPECT_EQ(calls[2].second.value("slideRange").toObject(), (QJsonObject{{"start", 2}, {"end", 4}}));
    EXPECT_EQ(calls[2].second.value("width").toInt(), 480);
    EXPECT_EQ(calls[3].first, "GenerateBackgroundImage");
    EXPECT_EQ(calls[3].second.value("slideRange").toObject(), (QJsonObject{{"start", 2}, {"end", 4}}));

    // Four pictures, three contents: the shared content is uploaded once.
    EXPECT_EQ(emulator().requests("/office/v5/ai/ext/file/uploads").size(), 3);
    const QList<QJsonObject> bodies = classifierBodies();
    ASSERT_EQ(bodies.size(), 1);
    EXPECT_EQ(bodies[0].value("lang").toString(), "en");
    const QJsonArray images = bodies[0].value("images").toArray();
    const QJsonArray backs = bodies[0].value("background_images").toArray();
    // The scripted library answers with its two files per export whatever range is asked for, so
    // there are two images although three slides were requested.
    ASSERT_EQ(images.size(), 2);
    ASSERT_EQ(backs.size(), 2);
    EXPECT_FALSE(images[0].toString().isEmpty());
    // b2.png has the red content of p1.png, so its place in the background list holds the address
    // p1.png received. Sharing an upload must not shorten or reorder the lists.
    EXPECT_EQ(backs[1].toString(), images[0].toString());
    const QJsonArray result = recognizer->recognizeResult().value("ai_Rec_Result").toArray();
    ASSERT_EQ(result.size(), 2);
    EXPECT_EQ(result[0].toObject().value("type").toString(), "title");

    // The result outlives reset; all slides send no range and skip the preparation.
    recognizer->reset();
    EXPECT_EQ(recognizer->recognizeResult().value("ai_Rec_Result").toArray().size(), 2);
    // Drops the recorded calls, so that the count below covers the second run alone. The scripted
    // answers go too, which is why scriptLibrary has to follow.
    kaiyexservice::reset();
    scriptLibrary({}, previews, backgrounds);
    // -1 for both ends asks for all slides, and true skips the preparation, which leaves three
    // library calls instead of four.
    ASSERT_TRUE(runToEnd(9, -1, -1, true));
    const auto all = libraryRequests();
    ASSERT_EQ(all.size(), 3);
    EXPECT_FALSE(all[0].second.contains("slide_indexes"));
    EXPECT_FALSE(all[1].second.contains("slideRange"));
    EXPECT_FALSE(all[2].second.contains("slideRange"));
}

TEST_F(AiRecognizeTest, aRefusedFileHasAnEmptyAddress)
{
    const QString empty = kyextest::tempFolder() + "/empty.png";
    // Opening for writing creates a file of zero bytes, and the temporary QFile closes it at the
    // end of the statement. missing.png, used below, is not created at all.
    QFile(empty).open(QIODevice::WriteOnly);
    scriptLibrary({}, {previews[0], empty}, {kyextest::tempFolder() + "/missing.png"});
    // The run still succeeds because previews[0] can be uploaded. With no usable file at all it
    // fails with 9, as localFailuresGiveNine shows.
    ASSERT_TRUE(runToEnd(9, -1, -1, true));
    const QJsonObject body = classifierBodies().value(0);
    EXPECT_FALSE(body.value("images").toArray().at(0).toString().isEmpty());
    EXPECT_EQ(body.value("images").toArray().at(1).toString(), "");
    // Comparing the whole array proves that the entry is there and empty; toString() would give an
    // empty string for an absent entry too. The entry has to stay so that positions still match
    // the slides.
    EXPECT_EQ(body.value("background_images").toArray(), QJsonArray{""});
}

TEST_F(AiRecognizeTest, localFailuresGiveNine)
{
    KYexAiRecognize noDispatcher(nullptr, uploader);
    QSignalSpy failed(&noDispatcher, &KYexAiRecognize::sigFailed);
    // The signal is counted straight after exec, with no event loop in between, so this failure
    // has to be reported before exec returns.
    noDispatcher.exec(9, -1, -1, true);
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed[0][0].toInt(), 9);

    KYexAiRecognize noUploader(dispatcher, nullptr);
    QSignalSpy failedToo(&noUploader, &KYexAiRecognize::sigFailed);
    noUploader.exec(9, -1, -1, true);
    ASSERT_EQ(failedToo.size(), 1);
    EXPECT_EQ(failedToo[0][0].toInt(), 9);

    // Each case spoils just the preview export: files listed but the export marked as refused, a
    // good export without files, and a library answer that is itself a failure. All three end in
    // the same code.
    const struct {
        const char *name;
        QString previewAnswer;
    } cases[] = {
        {"export refused", methodAnswer("GeneratePreviewImg", exportResult(previews, false))},
        {"no slides", methodAnswer("GeneratePreviewImg", exportResult({}))},
        {"library failed", R"({"result":false})"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Scripted afresh for each case, with the preview answer replaced afterwards, so the
        // parameters and backgrounds stay good and the failure can be put down to the previews.
        scriptLibrary({}, previews, backgrounds);
        kaiyexservice::setDispatchAnswer("GeneratePreviewImg", c.previewAnswer);
        EXPECT_FALSE(runToEnd(9, -1, -1, true));
        EXPECT_EQ(lastFailure, 9);
    }
    scriptLibrary({}, {kyextest::tempFolder() + "/missing.png"}, {});
    // The background export names one path, "x", instead of none. An export without files could
    // fail by itself, as "no slides" does for previews, and the run would not get as far as the
    // uploads.
    kaiyexservice::setDispatchAnswer("GenerateBackgroundImage", methodAnswer("GenerateBackgroundImage", exportResult({"x"})));
    EXPECT_FALSE(runToEnd(9, -1, -1, true));
    EXPECT_EQ(lastFailure, 9) << "nothing to upload";
    EXPECT_FALSE(runToEnd(0, -1, -1, true));
    EXPECT_EQ(lastFailure, 9) << "no library handle";
}

TEST_F(AiRecognizeTest, aFailedUploadEndsTheRunAndLaterReportsAreIgnored)
{
    emulator().onReply("POST", "/office/v5/ai/ext/file/uploads", kyextest::EmulatorReply::code(503));
    EXPECT_FALSE(runToEnd(9, -1, -1, true));
    EXPECT_EQ(lastFailure, 9);
    // Created after the run has failed, so it counts just the reports that come later.
    QSignalSpy failed(recognizer.get(), &KYexAiRecognize::sigFailed);
    // Other pictures may still be waiting in the uploader when the first failure ends the run.
    // Once none waits, processEvents delivers what is queued, and a second sigFailed would show
    // here.
    ASSERT_TRUE(kyextest::waitFor([this] { return uploader->waitingPaths().isEmpty(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(failed.size(), 0);
    EXPECT_TRUE(classifierBodies().isEmpty());
}

TEST_F(AiRecognizeTest, classifierFailuresGiveTheirCodes)
{
    // The scenario name travels as the parameter "emu_case" and picks the emulator's reply. The
    // code 1, expected for "empty" and "cut", occurs in no case of PageShapeClassifierAnswer
    // below, so a run's code need not come from the parser.
    const struct {
        const char *scenario;
        int code;
    } cases[] = {{"code5", 5}, {"nocode", -1}, {"empty", 1}, {"text404", 404}, {"status500", 0}, {"cut", 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.scenario);
        scriptLibrary({{"emu_case", c.scenario}}, previews, backgrounds);
        EXPECT_FALSE(runToEnd(9, -1, -1, true));
        EXPECT_EQ(lastFailure, c.code);
    }
}
TEST_F(AiRecognizeTest, parametersAndAnswerAreLoggedOnlyWithTheLogSwitch)
{
    const QString tag = QStringLiteral("kyexnavimobase");
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on);
        vrx::KApplicationSettingsSettings().setValue("kYexNavimoBaseOpenWriteLog", on);
        // Emptied before each pass, so that lines from one pass cannot satisfy or spoil the checks
        // of the other.
        kxloggerlite::clear();
        ASSERT_TRUE(runToEnd(9, -1, -1, true));
        EXPECT_EQ(kxloggerlite::containsFragment(tag, "KYexAiRecognize::requestPageShapeClassifier PageShapeClassifier params: {"), on);
        EXPECT_EQ(kxloggerlite::containsFragment(tag, "KYexAiRecognize::onPageShapeClassifier PageShapeClassifier resp: {"), on);
        // Expected in both passes: the parameters line from exec does not depend on the switch,
        // unlike the two classifier lines above.
        EXPECT_TRUE(kxloggerlite::containsFragment(tag, "KYexAiRecognize::exec getAiRecognizeParams: "));
    }
    // The setting outlives the fixture, so it is switched off again for the tests that follow.
    vrx::KApplicationSettingsSettings().setValue("kYexNavimoBaseOpenWriteLog", false);
}
} // namespace

#include "yexcore/kyexhostcontrol.h"

namespace {
TEST_F(AiRecognizeTest, theLibraryExportsTheRangeOfAnOpenPresentation)
{
    // Unscripted, the library answers for the open presentation itself.
    kaiyexservice::reset();
    kaiyexservice::setRecognitionFromDocuments(true);
    kaiyexservice::setExportFolder(kyextest::tempFolder() + "/exports");
    // Four slides with different texts, so their previews differ in content while their
    // backgrounds are all alike.
    QJsonArray slides;
    for (const char *title : {"One", "Two", "Three", "Four"})
        slides.append(QJsonObject{{"shapes", QJsonArray{QJsonObject{{"kind", 17}, {"text", title}}}}});
    KComPtr<IKPresentation> deck = KYexHostControl::openPresentation({{"name", "deck.pptx"}, {"slides", slides}});
    ASSERT_TRUE(deck);
    // The library handle is the presentation's address widened to 64 bits, so it is good just
    // while deck is open.
    const quint64 handle = quint64(reinterpret_cast<quintptr>(deck.get()));
    QSignalSpy progress(recognizer.get(), &KYexAiRecognize::sigProgress);
    ASSERT_TRUE(runToEnd(handle, 2, 4, true));
    EXPECT_EQ(progress.size(), 3);

    const QJsonObject body = classifierBodies().value(0);
    EXPECT_EQ(body.value("slides").toArray().size(), 3);
    // Slides are counted from 1: of four slides, the range 2 to 4 gives three entries, the first
    // with index 2.
    EXPECT_EQ(body.value("slides").toArray().at(0).toObject().value("index").toInt(), 2);
    const QJsonArray images = body.value("images").toArray();
    const QJsonArray backs = body.value("background_images").toArray();
    ASSERT_EQ(images.size(), 3);
    ASSERT_EQ(backs.size(), 3);
    // Three different slides, three plain backgrounds of one content.
    EXPECT_EQ(emulator().requests("/office/v5/ai/ext/file/uploads").size(), 4);
    EXPECT_EQ(backs[0], backs[2]);
    EXPECT_NE(images[0], images[1]);
    for (const QJsonValue &address : images)
        EXPECT_FALSE(address.toString().isEmpty());
    const QStringList written = QDir(kyextest::tempFolder() + "/exports").entryList({"*.png"});
    // Three previews and three backgrounds are written, yet four uploads were counted above: equal
    // pictures are merged at the upload, not at the export.
    EXPECT_EQ(written.size(), 6);
    EXPECT_EQ(QImage(kyextest::tempFolder() + "/exports/" + written.first()).size(), QSize(480, 288));

    // A handle that names no open presentation fails the run.
    EXPECT_FALSE(runToEnd(handle + 8, -1, -1, true));
    EXPECT_EQ(lastFailure, 9);
    // Closed last, since the first run needs the presentation open to resolve its handle.
    KYexHostControl::closePresentation(deck.get());
}
} // namespace

namespace {
// Calls the parser directly with answer texts, so it needs neither the fixture nor the emulator.
TEST(PageShapeClassifierAnswer, codesFollowTheAnswer)
{
    // A success needs code 0 and a non-empty "data" list, so code 0 alone does not mean success.
    // In a failed answer the text "404" outranks the answer's own code: 7 with "not found 404"
    // gives 404.
    const struct {
        const char *answer;
        bool success;
        int code;
    } cases[] = {
        {R"({"code":0,"data":[{"image":"a/404.png"}]})", true, 0}, // "404" in a success counts for nothing
        {R"({"code":0,"data":[]})", false, 0},
        {R"({"code":5,"msg":"busy"})", false, 5},
        {R"({"msg":"no code"})", false, -1},
        {R"({"code":7,"msg":"not found 404"})", false, 404},
        {"not json", false, 0},
        {"[1,2]", false, 0},
        {"", false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        QJsonObject result;
        // Starts at a value no case expects, which proves that the parser sets the code for every
        // answer, unreadable ones included.
        int code = -100;
        QString reason;
        EXPECT_EQ(parsePageShapeClassifierAnswer(c.answer, result, code, reason), c.success);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(result.isEmpty(), !c.success);
    }
}
} // namespace
