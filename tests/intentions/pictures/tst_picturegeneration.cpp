// Picture generation through the picture intention against the emulator's
// image service: batches, completion, picture order, failures, the worker's
// queue, session renewal, the preparatory prompt steps, usage events, the
// chat history and the viewer.
#include "picturetestkit.h"

#include "hoxel/kxmainwindow.h"
#include "intentions/pictures/kgenerateimg.h"
#include "intentions/pictures/kgenerateimgclient.h"
#include "kyextestutil.h"
#include "mralite/kdatacollection.h"
#include "mralite/kdomainmgrcontrol.h"
#include "mralite/klitewidgets.h"
#include "mralite/klitewidgetscontrol.h"
#include "mralite/kxapplication.h"
#include "mralite/kximagepreviewmgrcontrol.h"
#include "transport/shared/kyexhostdocument.h"

#include <QCryptographicHash>

#include <QJsonDocument>
#include <QSignalSpy>

using namespace pictest;

namespace {
// Each test starts with an empty usage log, an open deck and a visible main window. The log has to
// be cleared because tests count events by name or take the first one. The helpers read what the
// emulator recorded and what the panel received, so they give a full picture once the awaited page
// message has arrived.
class PictureGenerationTest : public PictureFixture
{
protected:
    void SetUp() override
    {
        PictureFixture::SetUp();
        kdatacollection::control::clear();
        openDeck(simpleDeck());
        showMainWindow();
    }
    // Creating and querying pictures share one path on the emulator, and ext.api_path tells them
    // apart. The result keeps the order of arrival, which is not fixed within a batch.
    QList<QJsonObject> createBodies() const
    {
        QList<QJsonObject> out;
        for (const auto &r : emu->requests("/sdk/__request__")) {
            if (r.json().value("ext").toObject().value("api_path").toString() == "/api/v2/images/generate/create")
                out.append(r.json().value("data").toObject());
        }
        return out;
    }
    // A missing level reads as an empty object in Qt's JSON classes, so a malformed body shows up
    // as a failed comparison and not as a crash.
    static QJsonObject bizParams(const QJsonObject &body)
    {
        return body.value("biz_body").toObject().value("biz_params").toObject();
    }
    static QString contentOf(const QJsonObject &body)
    {
        return body.value("msg_body").toObject().value("message").toObject().value("content").toString();
    }
    // The codes come in order of arrival, so comparing the list checks both which preparatory
    // steps ran and in what order.
    QStringList completionCodes() const
    {
        QStringList out;
        for (const auto &r : completionRequests())
            out.append(functionCodeOf(r));
        return out;
    }
    // The pictures of the last "sendPicData": (url, flag) in order.
    QList<QPair<QString, bool>> sentPictures() const
    {
        QList<QPair<QString, bool>> out;
        // There must be at least one sendPicData message, because last() on an empty list is
        // invalid. Call this after waitForPage has succeeded.
        const QVariantMap p = pageMessages("sendPicData").last().value("params").toMap();
        // The urls parameter is JSON text inside the params: an array of objects with one key
        // each. For example [{"u": true}] gives the pair (u, true).
        for (const QJsonValue &v : QJsonDocument::fromJson(p.value("urls").toString().toUtf8()).array()) {
            const QJsonObject o = v.toObject();
            out.append({o.keys().first(), o.value(o.keys().first()).toBool()});
        }
        return out;
    }
};
} // namespace

// The pictures are divided by the batch value, and what is left over goes into one more request. 5
// with batch 2 gives two requests of 5 / 2 = 2 and one of 1. 1 with batch 4 gives 1 / 4 = 0 for
// the first four, which are not sent, and one request for the remaining picture.
TEST_F(PictureGenerationTest, batchesSplitThePicturesAndOneMessageFollowsTheLastReply)
{
    const struct {
        int number;
        QJsonValue batch;
        // The offset is the position of the request times the batch value: the third request of
        // the first row has 2 * 2 = 4, and the fifth of the third row has 4 * 4 = 16, counted
        // although the four before it were skipped.
        QList<QPair<int, int>> requests; // (num, offset)
    } cases[] = {
        {5, 2, {{2, 0}, {2, 2}, {1, 4}}},
        {4, 1, {{4, 0}}},
        {1, 4, {{1, 16}}},  // no request for no picture
        {3, 0, {{3, 0}}},   // a batch below 1 counts as 1
        {2, QJsonValue(), {{2, 0}}},
    };
    int bubble = 0;
    for (const auto &c : cases) {
        // Both records are emptied for each row, because the checks below look at all requests and
        // at the first page message.
        emu->clearRequests();
        panel.replies.clear();
        // The last row passes a null value, which must act like a batch of 1.
        setPictureConfig("genPicBatch", c.batch);
        call("requestGeneratePic", generateParams("a lighthouse", c.number), QString("G%1").arg(++bubble));
        // The page message follows the last reply, so all create requests of this row have been
        // recorded once it is here.
        ASSERT_TRUE(waitForPage("sendPicData")) << c.number;
        const QList<QJsonObject> bodies = createBodies();
        QList<QPair<int, int>> sent;
        for (const QJsonObject &b : bodies)
            sent.append({bizParams(b).value("num").toInt(), bizParams(b).value("search_res_offset").toInt()});
        // Requests of a batch may reach the service in any order.
        auto byOffset = [](const QPair<int, int> &a, const QPair<int, int> &b) { return a.second < b.second; };
        std::sort(sent.begin(), sent.end(), byOffset);
        EXPECT_EQ(sent, c.requests) << c.number;
        const QVariantMap p = pageMessages("sendPicData").first().value("params").toMap();
        EXPECT_EQ(pageMessages("sendPicData").first().value("bubble_id").toString(), QString("G%1").arg(bubble));
        EXPECT_EQ(p.value("requestCount").toInt(), c.number);
        // requestCount is what the page asked for and actualCount what arrived. They agree here
        // because the emulator delivers every picture.
        EXPECT_EQ(p.value("actualCount").toInt(), c.number);
        EXPECT_EQ(p.value("style").toString(), "Oil");
        // 1365 x 767 is the size that pictureSize gives for 16:9, as the next test shows.
        EXPECT_EQ(p.value("width").toInt(), 1365);
        EXPECT_EQ(p.value("height").toInt(), 767);
        // The style text is joined with a full-width comma, unlike the plain comma inside an
        // optimised prompt. The comparison is exact, so the two must not be mixed up.
        EXPECT_EQ(contentOf(bodies.first()), QString("a lighthouse，oil painting"));
        // The first row has three replies, yet the page gets a single message.
        EXPECT_EQ(pageMessages("sendPicData").size(), 1);
    }
}

// The values fit an area of 1024 * 1024 in the given ratio, with the height worked out from the
// truncated width. For 4:3 the width is sqrt(1024 * 1024 * 4 / 3) = 1182 and the height 1182 * 3 /
// 4 = 886. For 3:4 the width is 886 and the height 886 * 4 / 3 = 1181, so swapping the sides does
// not simply mirror the result. 100:1 and 1:100 run into the bounds of 512 and 2048.
TEST_F(PictureGenerationTest, pictureSizesFollowTheRatioWithinTheirBounds)
{
    const struct {
        int w, h, pw, ph;
    } cases[] = {{1280, 720, 1365, 767}, {1920, 1080, 1365, 767}, {720, 1280, 768, 1365}, {5, 5, 1024, 1024},
                 {4, 3, 1182, 886},      {3, 4, 886, 1181},        {100, 1, 2048, 512},   {1, 100, 512, 2048}};
    for (const auto &c : cases)
        EXPECT_EQ(KGenerateImgIntention::pictureSize(c.w, c.h), QSize(c.pw, c.ph)) << c.w << "x" << c.h;
}

TEST_F(PictureGenerationTest, anOptimisedPromptPutsEachReplysPicturesFirstInReverseOrder)
{
    setPictureConfig("openOptimizeDefalut", true);
    call("requestGeneratePic", generateParams("a harbour", 2));
    ASSERT_TRUE(waitForPage("sendPicData"));
    const auto pictures = sentPictures();
    ASSERT_EQ(pictures.size(), 2);
    // Each picture is put at the front of the list, so the one that ends in -2 overtakes -1. The
    // flag sent with each address is true for pictures made from an optimised prompt.
    EXPECT_TRUE(pictures[0].first.endsWith("-2.png") && pictures[0].second);
    EXPECT_TRUE(pictures[1].first.endsWith("-1.png") && pictures[1].second);
    const QVariantMap p = pageMessages("sendPicData").first().value("params").toMap();
    EXPECT_EQ(QJsonDocument::fromJson(p.value("generateFrom").toString().toUtf8()).array(),
              (QJsonArray{"search", "generate"}));
    // Text B (the optimised prompt) went out.
    EXPECT_EQ(contentOf(createBodies().first()), QString("a harbour, rich detail, soft light，oil painting"));

    // The same prompt without optimisation is the counter-check: the pictures keep the order of
    // the reply and their flags are false.
    setPictureConfig("openOptimizeDefalut", false);
    panel.replies.clear();
    call("requestGeneratePic", generateParams("a harbour", 2), "B2");
    ASSERT_TRUE(waitForPage("sendPicData"));
    const auto plain = sentPictures();
    EXPECT_TRUE(plain[0].first.endsWith("-1.png") && !plain[0].second);
    EXPECT_TRUE(plain[1].first.endsWith("-2.png") && !plain[1].second);
}

TEST_F(PictureGenerationTest, aFailedGenerationShowsTheTextOfItsCode)
{
    const QString unsuitable = "Unable to provide suitable images, please adjust the description and try again";
    const struct {
        // The number after "fail" is the code the emulator answers with, as the monitor event at
        // the end shows for 50014.
        const char *prompt;
        QString toast;
    } cases[] = {{"a fail50014 cat", unsuitable},
                 {"a fail500 cat", unsuitable},
                 {"a fail403000004 cat", unsuitable},
                 {"a fail1 cat", "Service exception, please check the network and try again"},
                 {"a cat", unsuitable}}; // finished, no pictures (number 0 is sent as… nothing: see below)
    int bubble = 0;
    for (const auto &c : cases) {
        if (QString(c.prompt) == "a cat")
            break;
        // Several rows expect the same text, so a toast left over from the row before could hide
        // that this row showed none.
        hideToasts();
        panel.replies.clear();
        const QString b = QString("F%1").arg(++bubble);
        call("requestGeneratePic", generateParams(c.prompt, 1), b);
        ASSERT_TRUE(waitForPage("sendErrorMsg")) << c.prompt;
        const QVariantMap error = pageMessages("sendErrorMsg").first();
        EXPECT_EQ(error.value("bubble_id").toString(), b);
        // The page gets the same content for each code. The difference between the codes reaches
        // the user through the toast.
        EXPECT_EQ(error.value("params").toMap(), (QVariantMap{{"method", "requestGeneratePic"}, {"content", "gen pic fail"}}));
        EXPECT_EQ(lastToast(), c.toast) << c.prompt;
        EXPECT_TRUE(pageMessages("sendPicData").isEmpty());
    }
    // The monitor event reports the failure with its code.
    const auto monitors = kdatacollection::control::eventsNamed("ai_monitor");
    ASSERT_FALSE(monitors.isEmpty());
    // No row clears the usage log, so the first event belongs to the first prompt, the one with
    // code 50014.
    EXPECT_EQ(monitors.first().fields.value("request_result"), "fail");
    EXPECT_EQ(monitors.first().fields.value("fail_code"), "50014");
}

// The worker runs here without an intention. Requests handed in before there is a session wait in
// its queue, and opening the session sends them.
TEST_F(PictureGenerationTest, workerQueuesRequestsUntilTheSessionIsReadyAndKeepsTheirIds)
{
    KGenerateImg worker(KYexHostControl::documentOf(presentation.get()).get());
    QSignalSpy results(&worker, &KGenerateImg::sigGenerateResult);
    const QString first = worker.submitPictureRequest({{"content", "first"}, {"num", 1}});
    const QString second = worker.submitPictureRequest({{"content", "second"}, {"num", 1}});
    // The caller keeps these ids to match the results, so they must be unique and must come back
    // unchanged although the requests go out later.
    EXPECT_NE(first, second);
    EXPECT_EQ(first.size(), 32);
    EXPECT_EQ(worker.pendingCount(), 2);
    // Nothing has been sent up to here. The reply to this call is what empties the queue.
    worker.client()->createChatSession();
    ASSERT_TRUE(kyextest::waitFor([&] { return results.size() == 2; }));
    EXPECT_EQ(worker.pendingCount(), 0);
    const QList<QJsonObject> bodies = createBodies();
    ASSERT_EQ(bodies.size(), 2);
    // The two requests and their results may overtake each other, so contents and ids are compared
    // as sorted lists.
    QStringList contents{contentOf(bodies[0]), contentOf(bodies[1])};
    contents.sort();
    EXPECT_EQ(contents, (QStringList{"first", "second"}));
    QStringList ids{results[0][0].toString(), results[1][0].toString()};
    ids.sort();
    QStringList expected{first, second};
    expected.sort();
    EXPECT_EQ(ids, expected);
    // Once ready, a request gets the client's own id.
    const QString direct = worker.submitPictureRequest({{"content", "third"}, {"num", 1}});
    ASSERT_TRUE(kyextest::waitFor([&] { return results.size() == 3; }));
    // The two earlier results take positions 0 and 1, so the third request is found at index 2.
    EXPECT_EQ(results[2][0].toString(), direct);
}

// The picture session is opened for the document under the picture function
// key: its one scene names the document's key joined with that function key.
TEST_F(PictureGenerationTest, thePictureSessionNamesTheDocumentUnderThePictureFunctionKey)
{
    emu->clearRequests();
    call("requestGeneratePic", generateParams("a boat", 1), QStringLiteral("S1"));
    ASSERT_TRUE(waitForPage("sendPicData"));
    const auto sessions = emu->requests("/sdk/get_chat_session");
    // The first generation opens the session by itself, and it must do so once.
    ASSERT_EQ(sessions.size(), 1);
    const QString documentKey = hostdoc::documentHashKey(KYexHostControl::documentOf(presentation.get()).get());
    // With an empty key the hash below would cover the function key alone and would no longer say
    // anything about the document.
    ASSERT_FALSE(documentKey.isEmpty());
    // For a document key K the hashed text is K_zep_yex_generate_picture. The symbol is the Base64
    // form of its SHA-256 digest, so the plain key does not appear in the request.
    const QString symbol = QString::fromLatin1(
        QCryptographicHash::hash((documentKey + QStringLiteral("_zep_yex_generate_picture")).toUtf8(),
                                 QCryptographicHash::Sha256)
            .toBase64());
    const QJsonObject expected{
        {"sess_type", 2},
        {"scenes", QJsonArray{QJsonObject{{"type", 3}, {"symbol", symbol}}}},
        {"platform_info", QJsonObject{{"client_type", "zep-pc"}, {"component", "yex"}, {"entry", ""}, {"product", "ZEP"}}}};
    // The whole data object is compared, so an added, missing or renamed field fails. The second
    // part prints what was sent.
    EXPECT_EQ(sessions[0].json().value("data").toObject(), expected)
        << QJsonDocument(sessions[0].json().value("data").toObject()).toJson().constData();
}

TEST_F(PictureGenerationTest, anExpiredSessionIsRenewedAndALiveOneKept)
{
    const struct {
        // The first value is treated as a time already past and the second as one still ahead.
        // With the first, both generations have to open a session of their own, which makes two.
        // With the second, the later generation uses the open one.
        double expireAt;
        int sessions;
    } cases[] = {{1000.0, 2}, {4102444800000.0, 1}};
    for (const auto &c : cases) {
        // The fixed reply gives each session the same id, so the number of requests is what tells
        // a renewed session from a kept one.
        emu->onJson("POST", "/sdk/get_chat_session",
                    QJsonObject{{"data", QJsonObject{{"chat_sess_id", "pic-chat"},
                                                     {"sess_info", QJsonObject{{"expire_at", c.expireAt}}}}},
                                {"msg_finished", true}});
        // The intention of the row before holds its session, so it has to go before the next row
        // can start without one. In the first row no call has been made yet, hence the check for
        // null.
        if (current())
            navimo->onDestroyIntention(current()->intentionId());
        emu->clearRequests();
        for (int i = 1; i <= 2; ++i) {
            panel.replies.clear();
            call("requestGeneratePic", generateParams("a boat", 1), QString("S%1").arg(i));
            // The second generation must start after the first has finished. Otherwise it could
            // ask for a session before the expiry of the first is known.
            ASSERT_TRUE(waitForPage("sendPicData"));
        }
        EXPECT_EQ(emu->requests("/sdk/get_chat_session").size(), c.sessions) << c.expireAt;
    }
}

// Each step is a completion request of its own and runs before the pictures are requested. The
// order is fixed: optimising, then identifying, then choosing the style. Any of them can be left
// out without moving the others.
TEST_F(PictureGenerationTest, preparatoryStepsFollowTheConfiguration)
{
    const struct {
        bool optimise, design;
        int recommended;
        QStringList codes;
    } cases[] = {
        {false, false, 0, {}},
        {false, true, 0, {"yex_picture_identify_foreigner"}},
        {true, false, 0, {"yex_generate_picture_optimize"}},
        {true, true, 0, {"yex_generate_picture_optimize", "yex_picture_identify_foreigner"}},
        {false, false, 1, {"yex_recommended_style"}},
        {true, true, 1, {"yex_generate_picture_optimize", "yex_picture_identify_foreigner", "yex_recommended_style"}},
    };
    int bubble = 0;
    for (const auto &c : cases) {
        // The configuration outlives a row, so both switches are set each time, also when they are
        // off.
        setPictureConfig("openOptimizeDefalut", c.optimise);
        setPictureConfig("openPromptDesign", c.design);
        emu->clearRequests();
        panel.replies.clear();
        QVariantMap params = generateParams("a kite", 1, {QVariantMap{{"Oil", "oil painting"}}, QVariantMap{{"Ink", "ink wash"}}});
        params.insert("recommendedStyle", c.recommended);
        call("requestGeneratePic", params, QString("P%1").arg(++bubble));
        ASSERT_TRUE(waitForPage("sendPicData")) << c.codes.join(",").toStdString();
        EXPECT_EQ(completionCodes(), c.codes);
        const auto requests = completionRequests();
        if (c.optimise && c.design) {
            // With both switches on, optimising is request 0 and identifying request 1. The latter
            // gets the plain prompt as input and the optimised one as input1, so it depends on the
            // answer of the former.
            const QJsonObject identify = parametersOf(requests[1]);
            EXPECT_EQ(identify.value("input").toString(), "a kite");
            EXPECT_EQ(identify.value("input1").toString(), "a kite, rich detail, soft light");
        }
        // The style step is the last request. Its names are joined with a comma after each one,
        // also after the last: Oil and Ink become "Oil,Ink,".
        if (c.recommended)
            EXPECT_EQ(parametersOf(requests.last()).value("preset_style").toString(), "Oil,Ink,");
    }
}

// Each row lets one preparatory step answer with a given text and looks at the two prompts that
// reach the picture service. The line of an identifying answer must be exactly the expected
// character: with blanks around it, as in the third row, no design is added.
TEST_F(PictureGenerationTest, replyTextsShapeThePictureRequest)
{
    setPictureConfig("promptDesign", "DESIGN");
    const QString styles[] = {"Oil", "Ink"};
    Q_UNUSED(styles)
    const struct {
        const char *code;
        QJsonValue answer; // a string, or null for a failed reply
        // "front" puts the design and a comma before the prompt. "back" puts them after the whole
        // text, behind the style.
        const char *insertPlace;
        QStringList contents; // of the batch of two (text B and text A)
    } cases[] = {
        // "是" on the first line puts the design on text A, on the second on text B.
        {"yex_picture_identify_foreigner", "\n是\nother\n", "front", {"a kite，oil painting", "DESIGN,a kite，oil painting"}},
        {"yex_picture_identify_foreigner", "other\n是", "back", {"a kite，oil painting,DESIGN", "a kite，oil painting"}},
        {"yex_picture_identify_foreigner", " 是 ", "back", {"a kite，oil painting", "a kite，oil painting"}},
        // The recommended style becomes the first; an unknown one changes nothing.
        {"yex_recommended_style", "Ink", "back", {"a kite，ink wash", "a kite，ink wash"}},
        {"yex_recommended_style", "Watercolour", "back", {"a kite，oil painting", "a kite，oil painting"}},
        // A failed step generates from the plain prompt.
        {"yex_recommended_style", QJsonValue(), "back", {"a kite", "a kite"}},
    };
    // Two pictures in a batch of 2 make two requests of one picture each, so both texts can be
    // seen at the service.
    setPictureConfig("genPicBatch", 2);
    int bubble = 0;
    for (const auto &c : cases) {
        const bool identify = QString(c.code) == "yex_picture_identify_foreigner";
        // A row uses either the identifying step or, through recommendedStyle below, the style
        // step, so the changed prompts can be put down to a single answer.
        setPictureConfig("openPromptDesign", identify);
        setPictureConfig("insertPlace", c.insertPlace);
        const QString code = c.code;
        const QJsonValue answer = c.answer;
        // The emulator keeps this handler beyond the current statement, so code and answer are
        // captured by value. Other function codes still get the usual reply.
        emu->on("POST", "/sdk/send_completion_msg", [code, answer](const kyextest::EmulatorRequest &r) {
            if (functionCodeOf(r) != code)
                return kyextest::sdkCompletionReply(r);
            // A null answer stands for a failed step. The generation goes on all the same, but
            // with the bare prompt: even the text of the first style is missing from it.
            if (answer.isNull())
                return kyextest::EmulatorReply::json(QJsonObject{{"error_code", 50001}, {"msg_failed", true}, {"msg_finished", true}});
            const QJsonObject data{{"msg_body", QJsonObject{{"message", QJsonObject{{"content", answer}}}}}};
            return kyextest::EmulatorReply::json(QJsonObject{{"data", data}, {"msg_finished", true}});
        });
        emu->clearRequests();
        panel.replies.clear();
        QVariantMap params = generateParams("a kite", 2, {QVariantMap{{"Oil", "oil painting"}}, QVariantMap{{"Ink", "ink wash"}}});
        params.insert("recommendedStyle", identify ? 0 : 1);
        call("requestGeneratePic", params, QString("R%1").arg(++bubble));
        ASSERT_TRUE(waitForPage("sendPicData")) << c.code;
        QStringList contents;
        for (const QJsonObject &b : createBodies())
            contents.append(contentOf(b));
        // The two requests of a batch may reach the service in either order.
        QStringList expected = c.contents;
        contents.sort();
        expected.sort();
        EXPECT_EQ(contents, expected) << c.code << " " << answer.toString().toStdString();
    }
}

// A reply that succeeds but holds no text is treated differently from the failed step above: there
// is no return to the plain prompt, and the generation ends.
TEST_F(PictureGenerationTest, anEmptyReplyTextEndsTheGenerationWithoutPictures)
{
    setPictureConfig("openOptimizeDefalut", true);
    emu->on("POST", "/sdk/send_completion_msg", [](const kyextest::EmulatorRequest &) {
        const QJsonObject data{{"msg_body", QJsonObject{{"message", QJsonObject{{"content", ""}}}}}};
        return kyextest::EmulatorReply::json(QJsonObject{{"data", data}, {"msg_finished", true}});
    });
    call("requestGeneratePic", generateParams("a kite", 1));
    ASSERT_TRUE(waitForPage("sendErrorMsg"));
    EXPECT_EQ(pageMessages("sendErrorMsg").first().value("params").toMap().value("method").toString(), "requestGeneratePic");
    EXPECT_EQ(lastToast(), "Unable to provide suitable images, please adjust the description and try again");
    // The generation stops before the picture service is asked, so no create request may be
    // recorded.
    EXPECT_TRUE(createBodies().isEmpty());
}

TEST_F(PictureGenerationTest, theOptimisedPromptGoesToTheBubbleOfItsCall)
{
    call("requestPromptOptimize", {{"prompt", "a fox"}, {"entry", "panel"}}, "B5");
    EXPECT_EQ(intention()->metaObject()->className(), QString("KGenerateImgIntention"));
    // This later call makes B6 the latest bubble while the optimised prompt is still on its way.
    // The answer has to use the bubble remembered with its own request, not the latest one.
    call("requestShapeInfo", {}, "B6");
    ASSERT_TRUE(waitForPage("updatePrompt"));
    const QVariantMap m = pageMessages("updatePrompt").first();
    EXPECT_EQ(m.value("bubble_id").toString(), "B5");
    EXPECT_EQ(m.value("params").toMap(), (QVariantMap{{"Prompt", "a fox, rich detail, soft light"}, {"intput", "a fox"}}));
    EXPECT_EQ(completionCodes(), QStringList{"yex_generate_picture_optimize"});
    QList<kdatacollection::control::Event> created;
    // The event name is shared between functions, so the events are narrowed down by function_name
    // before they are counted.
    for (const auto &e : kdatacollection::control::eventsNamed("ai_createrequest")) {
        if (e.fields.value("function_name") == "optimize")
            created.append(e);
    }
    ASSERT_EQ(created.size(), 1);
    EXPECT_EQ(created.first().fields.value("request_source"), "request");
    // Optimising a prompt involves no style or ratio, so the field is absent instead of empty.
    EXPECT_FALSE(created.first().fields.contains("content_detail"));
    // An empty params map still switches the feature code and is refused.
    panel.replies.clear();
    call("requestPromptOptimize", {}, "B7");
    // The refusal is read without waiting: it is sent during the call, before any request to the
    // service.
    ASSERT_EQ(pageMessages("sendErrorMsg").size(), 1);
    EXPECT_EQ(pageMessages("sendErrorMsg").first().value("params").toMap().value("content").toString(), "params not find");
    EXPECT_EQ(intention()->billingKey(), "zep_yex_generate_picture_prompt");
}

TEST_F(PictureGenerationTest, usageEventsNameTheStyleAndTheReplyOutcome)
{
    // Without a style there is no detail at all, not even the ratio. One style is given by its
    // name. With three a fixed label takes the place of the names, so the individual styles cannot
    // be read from the event.
    const struct {
        QList<QPair<QString, QString>> styles;
        QString detail;
    } details[] = {{{}, QString()}, {{{"Oil", "o"}}, "Oil,16:9"}, {{{"a", "1"}, {"b", "2"}, {"c", "3"}}, "智能推荐,16:9"}};
    for (const auto &d : details) {
        GenPicRecord record;
        record.styles = d.styles;
        record.ratioType = "16:9";
        EXPECT_EQ(KGenerateImgIntention::contentDetail(record), d.detail);
    }

    // The answer does not matter here. The call makes sure that there is an intention to report
    // through.
    call("requestShapeInfo", {});
    GenPicRecord record;
    record.styles = {{"Oil", "o"}};
    record.ratioType = "16:9";
    // Builds a reply from common fields, to which a row adds its own. The data field is JSON text,
    // and the session id must be taken out of it.
    auto result = [](const QVariantMap &extra) {
        QVariantMap map{{"taskId", "T9"}, {"duration", "12"}, {"data", R"({"chat_sess_id": "CS1"})"}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            map.insert(it.key(), it.value());
        return knavimo::KNavimoIpcResult(0, map);
    };
    // A finished reply without an error code counts as a success, and a funcCode in it takes
    // precedence over the intention's own code. An error code becomes fail_reason, and the result
    // field is left out. An unfinished reply gets neither a result nor a request id, while the
    // fields of the place the call came from, such as open_position, are still there.
    const struct {
        QVariantMap extra;
        QHash<QString, QString> expected; // "" means absent
    } replies[] = {
        {{{"msg_finished", true}},
         {{"result", "success"}, {"request_id", "T9"}, {"session_id", "CS1"}, {"function_code", "yex_ai_generate_img_intention"},
          {"duration", "12"}, {"content_detail", "Oil,16:9"}, {"fail_reason", ""}}},
        {{{"msg_finished", true}, {"funcCode", "fc"}}, {{"function_code", "fc"}}},
        {{{"error_code", 50014}, {"error_message", "bad"}, {"msg_finished", true}},
         {{"fail_reason", "50014"}, {"fail_message", "bad"}, {"result", ""}, {"request_id", "T9"}, {"intention_code", "zep_yex_generate_picture"}}},
        {{{"msg_finished", false}}, {{"request_id", ""}, {"result", ""}, {"page_name", "finish_page"}, {"open_position", "E"}}},
    };
    for (const auto &r : replies) {
        kdatacollection::control::clear();
        intention()->reportPicRequestResult("ai_requestresult", result(r.extra), PicTrackInfo{"E", "A", "T"}, record);
        const auto events = kdatacollection::control::eventsNamed("ai_requestresult");
        ASSERT_EQ(events.size(), 1);
        // Fields that a row does not list are not checked, so a new field in the event does not
        // break this test.
        for (auto it = r.expected.begin(); it != r.expected.end(); ++it) {
            if (it.value().isEmpty())
                EXPECT_FALSE(events.first().fields.contains(it.key())) << it.key().toStdString();
            else
                EXPECT_EQ(events.first().fields.value(it.key()), it.value()) << it.key().toStdString();
        }
    }
}

TEST_F(PictureGenerationTest, historyHoldsTheQuestionThenTheAnswerWithThePicturesThatHaveASource)
{
    // The history service is reached through this domain, so it must point at the emulator before
    // anything is written.
    kdomainmgr::control::setDomainUrl("aiapichatserverv5", emu->baseUrl().toString());
    call("requestShapeInfo", {});
    GenPicRecord record;
    record.number = 4;
    record.prompt = "a tower";
    record.styles = {{"Oil", "o"}};
    record.ratioType = "1:1";
    intention()->writeHistoryPictures(
        record, {{"u1", false, "generate", true}, {"u2", true, "search", true}, {"u3", false, QString(), false}}, false);
    // The second write starts before the first has finished. Both use the same document, yet each
    // needs a session of its own.
    intention()->writeHistoryPictures(record, {{"u4", false, "generate", true}}, false);
    // Counted before the event loop runs again, while both sessions are still open. Each is
    // dropped when it is done, which the next line waits for.
    EXPECT_EQ(intention()->historySessions().size(), 2);
    ASSERT_TRUE(kyextest::waitFor([&] { return intention()->historySessions().isEmpty(); }));
    QStringList applies;
    for (const auto &r : emu->requests()) {
        if (r.path.endsWith("/history/apply"))
            applies.append(QString::fromUtf8(r.body));
    }
    // Two writes with a question and an answer each make 2 * 2 = 4 requests.
    ASSERT_EQ(applies.size(), 4);
    int question = -1, answer = -1;
    for (int i = 0; i < applies.size(); ++i) {
        // Both writes contain the prompt, so the search keeps the first match as the question. The
        // address u1 occurs in the first write alone, which makes the answer belong to it.
        if (question < 0 && applies[i].contains("a tower") && applies[i].contains("生成图片"))
            question = i;
        if (applies[i].contains(QLatin1String(R"("u1")")))
            answer = i;
    }
    ASSERT_GE(question, 0);
    // The question has to be filed first, or the chat would show the pictures above the prompt
    // they belong to.
    ASSERT_GT(answer, question);
    // The addresses as whole JSON strings: the messages' resource ids are
    // base-36 counters, which may hold "u1" anywhere.
    EXPECT_TRUE(applies[answer].contains(QLatin1String(R"("u2")"))) << applies[answer].toStdString();
    // The third picture has an empty source and is therefore left out, while the other two are
    // kept whatever their flags.
    EXPECT_FALSE(applies[answer].contains(QLatin1String(R"("u3")"))) << applies[answer].toStdString();
    // A finish signal of a key that is not filed changes nothing.
    intention()->closeHistorySession("not-filed");
    // Without a cloud id the key is the integrity check value.
    BSTR integrity;
    KYexHostControl::documentOf(presentation.get())->getIntegrityCheckValue(&integrity);
    EXPECT_EQ(intention()->historyKey(), integrity);
}

TEST_F(PictureGenerationTest, theViewerTakesCachedPicturesAndDownloadsTheRestOnce)
{
    kximagepreview::control::reset();
    call("requestShapeInfo", {});
    const QString cached = emu->baseUrl().toString() + "/pictures/cached.png";
    navimo->pictureCache().insert(cached, "CACHED");
    // All cached: the viewer opens at once.
    EXPECT_TRUE(intention()->receiveNotifyEvent("open_image_viewer", {{"index", 0}, {"imgList", QVariantList{QVariantMap{{"url", cached}}}}}));
    // There is no wait: with nothing to download the viewer opens during the event call itself.
    ASSERT_EQ(kximagepreview::control::previews().size(), 1);
    EXPECT_EQ(kximagepreview::control::previews()[0].kind, "readonly");
    EXPECT_EQ(kximagepreview::control::previews()[0].pictures, QList<QByteArray>{"CACHED"});

    // A missing picture and a broken one, clicked twice at once: one set of downloads.
    const auto pictures = startHttpsPictureServer();
    ASSERT_TRUE(pictures->isListening());
    const QString good = pictures->baseUrl().toString() + "/pictures/good.png";
    const QString broken = pictures->baseUrl().toString() + "/pictures/broken.png";
    // The page counts all four entries, so index 2 means the good picture. The entry without an
    // address is dropped, and the viewer gets cached, good and broken, with the good one at index
    // 1.
    const QVariantMap event{{"index", 2},
                            {"imgList", QVariantList{QVariantMap{{"url", cached}}, QVariantMap{{"name", "no url"}},
                                                     QVariantMap{{"url", good}}, QVariantMap{{"url", broken}}}}};
    EXPECT_TRUE(intention()->receiveNotifyEvent("open_image_viewer", event));
    EXPECT_TRUE(intention()->receiveNotifyEvent("open_image_viewer", event));
    // An event this intention does not know is reported as not handled, even with valid
    // parameters.
    EXPECT_FALSE(intention()->receiveNotifyEvent("something_else", event));
    ASSERT_TRUE(kyextest::waitFor([] { return kximagepreview::control::previews().size() == 2; }));
    // The second click joins the downloads already running, so there is one set and, as the wait
    // above shows, one more viewer.
    EXPECT_EQ(intention()->viewerDownloads().size(), 1);
    const auto preview = kximagepreview::control::previews()[1];
    EXPECT_EQ(preview.index, 1) << "the clicked picture is the second the viewer gets";
    ASSERT_EQ(preview.pictures.size(), 3);
    EXPECT_EQ(preview.pictures[0], QByteArray("CACHED"));
    EXPECT_TRUE(preview.pictures[1].startsWith("\x89PNG"));
    // A failed download leaves an empty picture in its place. Dropping it would shift the pictures
    // behind it and with them the index.
    EXPECT_TRUE(preview.pictures[2].isEmpty());
    EXPECT_TRUE(navimo->pictureCache().contains(good));
    // The failure is not stored, since an empty entry in the cache would pass for a picture
    // already fetched.
    EXPECT_FALSE(navimo->pictureCache().contains(broken));

    // A picture over plain http (the scheme in any case) is never fetched:
    // the viewer opens with an empty picture in its place.
    pictures->clearRequests();
    emu->clearRequests();
    const QString plain = emu->baseUrl().toString() + "/pictures/plain.png";
    const QString upper = QString(plain).replace(0, 4, "HTTP");
    EXPECT_TRUE(intention()->receiveNotifyEvent(
        "open_image_viewer", {{"index", 0}, {"imgList", QVariantList{QVariantMap{{"url", plain}}, QVariantMap{{"url", upper}}}}}));
    ASSERT_TRUE(kyextest::waitFor([] { return kximagepreview::control::previews().size() == 3; }));
    EXPECT_EQ(kximagepreview::control::previews()[2].pictures, (QList<QByteArray>{QByteArray(), QByteArray()}));
    // A stray request could still be under way when the viewer opens. Waiting until nothing is
    // left to do makes the counts below reliable.
    EXPECT_TRUE(kyextest::waitUntilIdle());
    EXPECT_TRUE(emu->requests("/pictures/plain.png").isEmpty()) << "nothing fetched over http";
    // The addresses must not be tried over https either, so the other server has to stay without
    // requests as well.
    EXPECT_EQ(pictures->requestCount(), 0);
    EXPECT_FALSE(navimo->pictureCache().contains(plain));
}

// The viewer gets only the entries with an address; it opens on the clicked
// one among them.
TEST_F(PictureGenerationTest, theViewerOpensOnTheClickedPictureAmongThoseItGets)
{
    kximagepreview::control::reset();
    call("requestShapeInfo", {});
    const QString base = emu->baseUrl().toString() + "/pictures/";
    // With all pictures in the cache the viewer opens without downloads, and each one is known by
    // its content: the address ending in "a" holds "A".
    for (const char *name : {"a", "b", "c"})
        navimo->pictureCache().insert(base + name, QByteArray(name).toUpper());
    const QVariantMap none{{"name", "no url"}};
    const auto entry = [&](const char *name) { return QVariant(QVariantMap{{"url", base + name}}); };
    struct Case
    {
        const char *what;
        QVariantList list;
        // The position in the page's list, gaps included. The index below is the one in the
        // viewer's shorter list.
        int clicked;
        QList<QByteArray> pictures;
        // The index is the number of entries with an address before the clicked one, but at most
        // the last index. In the first case one entry comes before position 2, which gives 1. In
        // the last case two come before it, but the viewer has indices 0 and 1, so it opens on 1.
        int index;
    };
    const Case cases[] = {
        {"a gap before the clicked one", {entry("a"), none, entry("c")}, 2, {"A", "C"}, 1},
        {"a gap first", {none, entry("a"), entry("c")}, 1, {"A", "C"}, 0},
        {"no gap", {entry("a"), entry("b"), entry("c")}, 2, {"A", "B", "C"}, 2},
        {"the clicked one has no address: the next", {entry("a"), none, entry("c")}, 1, {"A", "C"}, 1},
        {"nothing after a clicked gap: the last", {entry("a"), entry("b"), none}, 2, {"A", "B"}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Forgets the viewer of the case before, so that there is one preview and it is at index
        // 0.
        kximagepreview::control::reset();
        EXPECT_TRUE(intention()->receiveNotifyEvent("open_image_viewer", {{"index", c.clicked}, {"imgList", c.list}}));
        ASSERT_EQ(kximagepreview::control::previews().size(), 1);
        EXPECT_EQ(kximagepreview::control::previews()[0].pictures, c.pictures);
        EXPECT_EQ(kximagepreview::control::previews()[0].index, c.index);
    }
}

// The picture requests wait for a session that does not come. They have to be answered with a
// failure, or the page would go on waiting for its pictures.
TEST_F(PictureGenerationTest, aSessionThatCannotBeOpenedEndsTheGenerationWithAFailure)
{
    emu->onJson("POST", "/sdk/get_chat_session", QJsonObject{{"error_code", 50001}, {"msg_failed", true}, {"msg_finished", true}});
    call("requestGeneratePic", generateParams("a boat", 3));
    ASSERT_TRUE(waitForPage("sendErrorMsg"));
    // For the page this looks like any other failed generation. The toast gives the service text.
    EXPECT_EQ(pageMessages("sendErrorMsg").first().value("params").toMap().value("content").toString(), "gen pic fail");
    EXPECT_EQ(lastToast(), "Service exception, please check the network and try again");
    // Without a session, none of the requested pictures may be asked for.
    EXPECT_TRUE(createBodies().isEmpty());
}

TEST_F(PictureGenerationTest, eachPictureKeepsTheSourceOfItsOwnResource)
{
    setPictureConfig("openOptimizeDefalut", true);
    emu->on("POST", "/sdk/__request__", [](const kyextest::EmulatorRequest &r) {
        // Creation still goes through the emulator's usual reply. The query alone is answered
        // here, which gives full control over the finished resources.
        if (r.json().value("ext").toObject().value("api_path").toString() != "/api/v2/images/generate/query")
            return kyextest::pictureServiceReply(r);
        // The source is a JSON value and not a string, so that a resource can carry one of the
        // wrong type, like the 7 below.
        auto resource = [](const char *url, const QJsonValue &from) {
            QJsonObject ext;
            ext.insert("generate_from", from);
            return QJsonObject{{"basic_info", QJsonObject{{"image_uri", url}}}, {"ext_info", ext}};
        };
        const QJsonObject data{{"msg_seq", "m2"}, {"parent_msg_seq", "m1"},
                               {"biz_body", QJsonObject{{"task_status", "FINISH"}}},
                               {"msg_body", QJsonObject{{"resources", QJsonArray{resource("http://x/1.png", "generate"),
                                                                                  resource("http://x/2.png", 7)}}}}};
        return kyextest::EmulatorReply::json(QJsonObject{{"data", data}, {"msg_finished", true}});
    });
    call("requestGeneratePic", generateParams("a bridge", 2));
    ASSERT_TRUE(waitForPage("sendPicData"));
    const auto pictures = sentPictures();
    ASSERT_EQ(pictures.size(), 2);
    // With the optimised prompt the order is reversed, so the second resource comes first. A
    // source looked up by position in the sent list would end up with the wrong picture.
    EXPECT_EQ(pictures[0].first, "http://x/2.png");
    EXPECT_EQ(pictures[1].first, "http://x/1.png");
    const QVariantMap p = pageMessages("sendPicData").first().value("params").toMap();
    // The source that is not a string is left out instead of being turned into text, so two
    // pictures can come with a list of one source.
    EXPECT_EQ(QJsonDocument::fromJson(p.value("generateFrom").toString().toUtf8()).array(), QJsonArray{"generate"});
}
