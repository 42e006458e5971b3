// The generation-service road of a design against the emulator: the session,
// the streamed gen_slide, its failures and the stop.
#include "figma/kfigma2pptservhandle.h"
#include "support/text/kyextextutils.h"

#include "defaultscenario.h"
#include "kyextestutil.h"
#include "serviceemulator.h"

#include "mralite/kdomainmgrcontrol.h"
#include "mralite/kxloggerlitecontrol.h"
#include "transport/http/kxyexaigcnetwork.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QSignalSpy>

namespace {
using kyextest::EmulatorReply;

// One emulator serves every test in this file. It is built on the first call and lives until the
// process ends, so routes and logged requests carry over from test to test unless they are
// cleared.
kyextest::ServiceEmulator &emulator()
{
    static kyextest::ServiceEmulator emu;
    return emu;
}

// Replies arrive through the event loop, so a test calls start(), waits until the lists filled by
// the client's signals hold what it expects, and only then reads them.
class FigmaService : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Clearing comes before adding: a route replaced by an earlier test, such as a gen_slide
        // reply of its own, must not answer here, and the request counts must start from zero.
        emulator().clearRoutes();
        emulator().clearRequests();
        kyextest::addChatHistoryRoutes(emulator());
        kyextest::addFigmaRoutes(emulator());
        kdomainmgr::control::setDomainUrl(QStringLiteral("api"), emulator().baseUrl().toString());
        QObject::connect(&client, &KFigma2PPTServHandle::sigJsApiEvent,
                         [this](const QString &, const QVariantMap &payload) { payloads.append(payload); });
        QObject::connect(&client, &KFigma2PPTServHandle::sigGenerateFigmaPptByService,
                         [this](int page, const QString &url) { files.append({page, url}); });
    }
    // The outline decides how many slides the run asks for; the other arguments stay the same in
    // every test.
    void start(const QString &design, int pages = 3)
    {
        client.startGenerate(design, 0, {}, kyextest::figmaServiceOutline(pages), {}, false, {}, 0);
    }
    KFigma2PPTServHandle client{nullptr};
    // One map for each sigJsApiEvent, in order of arrival; the event's name is dropped.
    QVariantList payloads;
    // Page number and file address as signalled. Pages count from 1, while the stream's
    // slide_index counts from 0.
    QList<QPair<int, QString>> files;
};

TEST(FigmaGenSlideEvent, LinesAreReadFromTheirFirstBraceToTheirLast)
{
    struct Case
    {
        const char *event;
        // Kept apart from the code, since an event can fail and still carry code 0, as the "busy"
        // case does.
        bool failed;
        int code;
        QList<int> pages;
    };
    // A page is slide_index + 1, so index 4 gives page 5. A missing code or the string "0" is a
    // success, while the string "busy" fails with code 0. A failing line reports no file even when
    // it names one. Arrays, plain text and an entry without file_url are neither file nor failure.
    // The word before the brace does not matter: the "id:" line still fails with code 5.
    const Case cases[] = {
        {"data: {\"code\":0,\"data\":{\"pptx_data\":{\"file_url\":\"u\",\"slide_index\":0}}}\n\n", false, 0, {1}},
        {"data: {\"code\":0}\ndata: {\"code\":401,\"data\":{\"pptx_data\":{\"file_url\":\"u\",\"slide_index\":0}}}", true, 401, {}},
        {"data: {\"data\":{\"pptx_data\":{\"file_url\":\"u\",\"slide_index\":4}}} ]]junk\n\n", false, 0, {5}},
        {"data: {\"code\":\"busy\"}\n\n", true, 0, {}},
        {"data: {\"code\":\"0\",\"data\":{\"pptx_data\":{\"file_url\":\"a\",\"slide_index\":1}}}\n"
         "data: {\"data\":{\"pptx_data\":{\"file_url\":\"b\",\"slide_index\":2}}}\n\n", false, 0, {2, 3}},
        {"event: x\ndata: [1]\ndata: not json\ndata: {\"data\":{\"pptx_data\":{\"slide_index\":1}}}\n\n", false, 0, {}},
        {"id: {\"code\":5}\n\n", true, 5, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.event);
        const KFigmaGenSlideEvent parsed = parseFigmaGenSlideEvent(c.event);
        EXPECT_EQ(parsed.failed, c.failed);
        EXPECT_EQ(parsed.code, c.code);
        QList<int> pages;
        // Comparing whole lists checks the number of files and their order together.
        for (const auto &f : parsed.files)
            pages.append(f.pageIndex);
        EXPECT_EQ(pages, c.pages);
    }
}

TEST_F(FigmaService, TheStreamNamesEverySlideFileInOrder)
{
    // Both designs must give the same three files through the same client, so the list is emptied
    // before each run; otherwise the second wait would end at once on the old files.
    for (const char *design : {"F1", "junk-1"}) {
        SCOPED_TRACE(design);
        files.clear();
        start(design);
        ASSERT_TRUE(kyextest::waitFor([&] { return files.size() == 3; }));
        EXPECT_EQ(files[0].first, 1);
        EXPECT_EQ(files[2].first, 3);
        // Page 2 is slide index 1, hence 1.pptx, while its text counts from one: "Point 2", with
        // the space written as %20.
        EXPECT_TRUE(files[1].second.contains("/figma/slides/1.pptx?text=Point%202")) << files[1].second.toStdString();
    }
    const auto session = emulator().requests("/office/v5/ai/sessions/create");
    ASSERT_FALSE(session.isEmpty());
    EXPECT_EQ(session[0].header("X-Client-Type"), QByteArray("zep-pc"));
    EXPECT_EQ(session[0].header("X-Product"), QByteArray("zep-yex-pc"));
    EXPECT_EQ(session[0].json().value("scene").toObject().value("type").toInt(), 2);
    const auto gen = emulator().requests("/office/v5/ai/generator/slides/gen_slide");
    // One gen_slide request for each of the two designs; the first belongs to F1, which the theme
    // key below relies on.
    ASSERT_EQ(gen.size(), 2);
    const QJsonObject body = gen[0].json();
    // The id handed out by the session reply has to come back in the generation body; this ties
    // the two requests together.
    EXPECT_EQ(body.value("session_info").toObject().value("session_id").toString(), QStringLiteral("emu-history-1"));
    EXPECT_EQ(body.value("theme_params").toObject().value("designated_theme").toObject().value("theme_key").toString(),
              QStringLiteral("emulate_F1"));
    EXPECT_EQ(body.value("pptx_params").toObject().value("slides_count").toInt(), -1);
    EXPECT_EQ(body.value("billing_data").toObject().value("product_name").toString(), QStringLiteral("tabbix-zep-web"));
    EXPECT_EQ(gen[0].header("X-Fenro-Version"), QByteArray("3.0"));
    EXPECT_EQ(gen[0].header("X-Client-Guid"), QByteArray("otl"));
    // Both bodies are JSON and say so (not a form, the network layer's default).
    EXPECT_EQ(session[0].header("Content-Type"), QByteArray("application/json"));
    EXPECT_EQ(gen[0].header("Content-Type"), QByteArray("application/json"));
    // Each request gets an id of its own, even within one run.
    EXPECT_NE(gen[0].header("X-Client-Request-ID"), session[0].header("X-Client-Request-ID"));
    EXPECT_FALSE(kxloggerlite::containsFragment("kyexnavimobase", "/figma/slides/")) << "events need the log switch";
}

TEST_F(FigmaService, FailuresReachThePageOnceWithTheMappedCode)
{
    struct Case
    {
        const char *design;
        int code;
    };
    // The digits in a design's name are the service code the reply is to carry: 500000004 reaches
    // the page as 500, and 401001003 as 40005. The "cut" design has no such code and ends as 401.
    const Case cases[] = {{"code500000004", 500}, {"code123", 403000004}, {"code401001003", 40005},
                          {"code403020104", 40302}, {"cut", 401}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.design);
        // Emptied before the start, or the wait would be met by the previous case's payload.
        payloads.clear();
        start(c.design);
        ASSERT_TRUE(kyextest::waitFor([&] { return !payloads.isEmpty(); }));
        const QVariantMap p = payloads[0].toMap();
        EXPECT_EQ(p.value("code").toInt(), c.code);
        EXPECT_EQ(p.value("index").toInt(), -1);
        EXPECT_TRUE(p.value("isFinish").toBool());
        // The same mapping called directly, so the expected value for code123 above does not
        // depend on the stream.
        EXPECT_EQ(mapAiErrorCode(123), 403000004);
    }
}

TEST_F(FigmaService, AFailedEventIsToldOnceAndTheStreamGoesOn)
{
    // Builds one good event. The JSON must be compact because the parser works line by line, and
    // an indented object would spread over several lines.
    const auto page = [](int index) {
        const QJsonObject pptx{{"file_url", QStringLiteral("https://files.example/%1.pptx").arg(index)}, {"slide_index", index}};
        return "event: message\ndata: "
            + QJsonDocument(QJsonObject{{"code", 0}, {"data", QJsonObject{{"pptx_data", pptx}}}}).toJson(QJsonDocument::Compact);
    };
    // Replaces the route added in SetUp for this test: a file, a failure, another file, then a
    // closing event that names no file.
    emulator().onReply("POST", "/office/v5/ai/generator/slides/gen_slide",
                       EmulatorReply::stream({page(0), "event: message\ndata: {\"code\": 500000004, \"msg\": \"busy\"}",
                                              page(2), "event: message\ndata: {\"code\": 0, \"data\": {\"stage\": \"finish\"}}"},
                                             20));
    start("F1");
    ASSERT_TRUE(kyextest::waitFor([&] { return files.size() == 2; })) << files.size();
    // The second file alone does not prove the end. Waiting for the network and the event loop to
    // fall idle gives a repeated failure payload the time to show up before the count.
    ASSERT_TRUE(kyextest::waitFor([] { return KxYexAigcNetwork::instance()->runningCount() == 0; }));
    ASSERT_TRUE(kyextest::waitUntilIdle());
    EXPECT_EQ(files[0].first, 1);
    EXPECT_EQ(files[1].first, 3);
    ASSERT_EQ(payloads.size(), 1);
    // The whole map is compared. Although it says isFinish, page 3 was still delivered after the
    // failure.
    EXPECT_EQ(payloads[0].toMap(), (QVariantMap{{"code", 500}, {"index", -1}, {"count", 0}, {"isFinish", true}}));
}

TEST_F(FigmaService, ASessionWithoutAnIdFailsTheRunAndAsksNoSlides)
{
    // Valid JSON without the id, a body that is no JSON, and an HTTP 500 whose body does hold an
    // id: the status outweighs the body.
    const EmulatorReply replies[] = {EmulatorReply::json(QJsonObject{{"data", QJsonObject{}}}),
                                     EmulatorReply::text("<html>"), EmulatorReply::code(500, "{\"data\":{\"session_id\":\"s\"}}")};
    for (const EmulatorReply &reply : replies) {
        payloads.clear();
        emulator().onReply("POST", "/office/v5/ai/sessions/create", reply);
        start("F1");
        ASSERT_TRUE(kyextest::waitFor([&] { return !payloads.isEmpty(); }));
        EXPECT_EQ(payloads[0].toMap(), (QVariantMap{{"code", 500}, {"index", -1}, {"count", 0}, {"isFinish", true}}));
    }
    // Checked after the loop, so it covers all three runs.
    EXPECT_TRUE(emulator().requests("/office/v5/ai/generator/slides/gen_slide").isEmpty());
}

TEST_F(FigmaService, AStopEndsTheStreamOnceAndANewStartRunsAgain)
{
    QSignalSpy stops(&client, &KFigma2PPTServHandle::sigStopGenerateFigmaPptByService);
    // The user stops as the first file comes in, before the stream goes on.
    QMetaObject::Connection once = QObject::connect(&client, &KFigma2PPTServHandle::sigGenerateFigmaPptByService, [&] {
        // The connection removes itself, so only the first file triggers a stop and the later run
        // is left alone. The fixture's slot was connected earlier and runs first, so that file is
        // already in the list.
        QObject::disconnect(once);
        EXPECT_EQ(client.stopGenerate(), S_OK);
        // A repeated stop also returns S_OK, yet the stop signal must be counted once.
        EXPECT_EQ(client.stopGenerate(), S_OK);
    });
    // Six pages, so that more files would follow if the stop did not hold.
    start("F1", 6);
    ASSERT_TRUE(kyextest::waitFor([&] { return stops.count() > 0; }));
    // The counts below are final only when no request is running any more.
    ASSERT_TRUE(kyextest::waitFor([] { return KxYexAigcNetwork::instance()->runningCount() == 0; }));
    EXPECT_EQ(stops.count(), 1);
    EXPECT_EQ(files.size(), 1) << "the stopped stream delivers no more files";
    EXPECT_TRUE(payloads.isEmpty()) << "the cancel is no failure";
    files.clear();
    // The same client must start afresh: nothing left from the stop may hold back the new files.
    start("F1", 2);
    ASSERT_TRUE(kyextest::waitFor([&] { return files.size() == 2; }));
}

TEST_F(FigmaService, InsertionProgressFinishesAtTheLastPage)
{
    QSignalSpy toasts(&client, &KFigma2PPTServHandle::sigShowGeneratePptFinishedToast);
    // No server is involved here; the payloads are there as soon as the calls return. Page 2 of 3
    // is progress, 3 of 3 sets isFinish and shows the toast with the page count.
    client.onFigmaProgress(2, 3);
    client.onFigmaProgress(3, 3);
    ASSERT_EQ(payloads.size(), 2);
    EXPECT_FALSE(payloads[0].toMap().value("isFinish").toBool());
    EXPECT_TRUE(payloads[1].toMap().value("isFinish").toBool());
    ASSERT_EQ(toasts.count(), 1);
    EXPECT_EQ(toasts.first().at(0).toInt(), 3);
    // A failure while inserting names its page, here 4, unlike the -1 of a failed generation run.
    client.handleException(4, KDownloadInsertManger::ServerError);
    EXPECT_EQ(payloads[2].toMap(), (QVariantMap{{"code", 500}, {"index", 4}, {"count", 0}, {"isFinish", true}}));
}
} // namespace
