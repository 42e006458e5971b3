// The image generation client against the emulator's image service (session,
// create body, polling to the end), and the preview navigator's walk.
#include "picturetestkit.h"

#include "intentions/pictures/kgenerateimgclient.h"
#include "intentions/pictures/kxgenerateimgnevigator.h"
#include "kyextestutil.h"

#include <QBuffer>
#include <QImage>
#include <QSignalSpy>

using namespace pictest;

namespace {
// Adds a client to the picture fixture, whose emulator and presentation it uses. The client starts
// without a session, so tests that generate pictures call openSession first.
class GenerateImgClientTest : public PictureFixture
{
protected:
    void SetUp() override
    {
        PictureFixture::SetUp();
        // The presentation has to be open before the client is made, because the client is
        // constructed with its document.
        openDeck(simpleDeck());
        client = std::make_unique<KGenerateImgClient>(KYexHostControl::documentOf(presentation.get()).get());
    }
    void TearDown() override
    {
        // The client was built on the presentation's document, so it goes before the base fixture
        // cleans up.
        client.reset();
        PictureFixture::TearDown();
    }
    // Returns true once the ready signal has come exactly once. That tells that the attempt is
    // over, not that it worked: a refused session gets here as well.
    bool openSession()
    {
        QSignalSpy ready(client.get(), &KGenerateImgClient::sigBeReady);
        client->createChatSession();
        // The session's completion comes in a later turn of the event loop.
        EXPECT_EQ(ready.size(), 0);
        EXPECT_FALSE(client->isReady());
        return kyextest::waitFor([&] { return ready.size() == 1; });
    }
    QList<QJsonObject> bodies(const char *path) const
    {
        QList<QJsonObject> out;
        // All API calls arrive at one emulator path. The API meant is named in ext.api_path and
        // its body is under "data", so requests are filtered by that name and kept in order of
        // arrival.
        for (const auto &r : emu->requests("/sdk/__request__")) {
            if (r.json().value("ext").toObject().value("api_path").toString() == QLatin1String(path))
                out.append(r.json().value("data").toObject());
        }
        return out;
    }
    std::unique_ptr<KGenerateImgClient> client;
};

TEST_F(GenerateImgClientTest, theCreateBodyFillsDefaultsOnlyForZeroOrEmptyValues)
{
    ASSERT_TRUE(openSession());
    EXPECT_TRUE(client->isReady());
    EXPECT_FALSE(client->sessionExpireTime().isEmpty());
    // Missing values, 0, an empty scene and the text "tall", which converts to 0, all take the
    // default. A width of -5 is not 0 and is passed on as it is.
    const struct {
        QVariantMap params;
        int width, height, num, offset;
        bool sensitive;
        QString scene;
    } cases[] = {
        {{{"content", "a"}}, 1280, 720, 4, 0, false, "text_image"},
        {{{"content", "b"}, {"width", 0}, {"height", "tall"}, {"scene", ""}}, 1280, 720, 4, 0, false, "text_image"},
        {{{"content", "c"}, {"width", -5}, {"height", 300}, {"num", 2}, {"openReplaceSensitive", true},
          {"scene", "background"}, {"search_res_offset", 8}},
         -5, 300, 2, 8, true, "background"},
    };
    // Create requests add up over the cases. Waiting for exactly this many makes last() the body
    // of the current case.
    int sent = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.params.value("content").toString().toStdString());
        EXPECT_FALSE(client->generateImage(c.params).isEmpty());
        ++sent;
        ASSERT_TRUE(kyextest::waitFor([&] { return bodies("/api/v2/images/generate/create").size() == sent; }));
        const QJsonObject body = bodies("/api/v2/images/generate/create").last();
        const QJsonObject biz = body.value("biz_body").toObject();
        const QJsonObject p = biz.value("biz_params").toObject();
        EXPECT_EQ(p.value("width").toInt(), c.width);
        EXPECT_EQ(p.value("height").toInt(), c.height);
        EXPECT_EQ(p.value("num").toInt(), c.num);
        EXPECT_EQ(p.value("search_res_offset").toInt(), c.offset);
        EXPECT_EQ(p.value("replace_sensitive_words").toBool(), c.sensitive);
        EXPECT_EQ(p.value("provider").toString(), "bremolta");
        EXPECT_EQ(p.value("model_name").toString(), "text2img-v2");
        EXPECT_EQ(p.value("format").toString(), "jpg");
        EXPECT_EQ(biz.value("sec_text").toObject(), (QJsonObject{{"from", "AI_ZEP_PPT"}, {"scene", c.scene}}));
        EXPECT_EQ(biz.value("billing_data").toObject().value("intention_code").toString(), "zep_yex_generate_picture");
        // The fallback is true, so a body without the field fails the check instead of passing as
        // false.
        EXPECT_EQ(body.value("synchronous").toBool(true), false);
        EXPECT_FALSE(body.value("chat_sess_id").toString().isEmpty());
        EXPECT_EQ(body.value("msg_body").toObject().value("message").toObject(),
                  (QJsonObject{{"role", "user"}, {"content", c.params.value("content").toString()}, {"content_type", "text"}}));
    }
}

TEST_F(GenerateImgClientTest, aTaskIsPolledUntilFinishedAndEndsOnce)
{
    ASSERT_TRUE(openSession());
    QSignalSpy finished(client.get(), &KGenerateImgClient::sigQueryImgFinish);
    const QString task = client->generateImage({{"content", "a lighthouse"}, {"num", 2}});
    ASSERT_FALSE(task.isEmpty());
    ASSERT_TRUE(kyextest::waitFor([&] { return finished.size() == 1; }));
    EXPECT_EQ(finished[0][0].toString(), task);
    // The signal's second argument is a variant holding the raw result; KNavimoIpcReply turns it
    // into the JSON checked below.
    const auto result = finished[0][1].value<knavimo::KNavimoIpcResult>();
    const QJsonObject data = KNavimoIpcReply(result).data;
    EXPECT_EQ(data.value("biz_body").toObject().value("task_status").toString(), "FINISH");
    const QList<QJsonObject> queries = bodies("/api/v2/images/generate/query");
    ASSERT_GE(queries.size(), 2); // "RUNNING" once, then "FINISH"
    const QString seq = queries.first().value("msg_seq").toString();
    EXPECT_FALSE(seq.isEmpty());
    for (const QJsonObject &q : queries) {
        // Every poll of a task repeats the same msg_seq, which ties the queries to the one create
        // request.
        EXPECT_EQ(q.value("msg_seq").toString(), seq);
        EXPECT_EQ(q.value("biz_body").toObject(),
                  (QJsonObject{{"billing_data", QJsonObject{{"intention_code", "zep_yex_generate_picture"}}},
                               {"sec_text", QJsonObject{{"from", "AI_ZEP_PPT"}}}}));
    }
    // One more turn of the event loop gives a second finish signal the chance to show up before
    // the count is repeated.
    QCoreApplication::processEvents();
    EXPECT_EQ(finished.size(), 1);
}

TEST_F(GenerateImgClientTest, aFailedCreateEndsTheTaskWithItsReply)
{
    ASSERT_TRUE(openSession());
    QSignalSpy finished(client.get(), &KGenerateImgClient::sigQueryImgFinish);
    // The prompt itself makes the emulator refuse the create request. A task id is returned all
    // the same, and the failure comes later through the finish signal with that id.
    const QString task = client->generateImage({{"content", "fail50014"}});
    ASSERT_TRUE(kyextest::waitFor([&] { return finished.size() == 1; }));
    EXPECT_EQ(finished[0][0].toString(), task);
    EXPECT_NE(KNavimoIpcReply(finished[0][1].value<knavimo::KNavimoIpcResult>()).status, KNavimoIpcReply::Finished);
    // A refused create must not start the polling.
    EXPECT_TRUE(bodies("/api/v2/images/generate/query").isEmpty());
}

TEST_F(GenerateImgClientTest, withoutASessionOrPromptNothingIsSent)
{
    EXPECT_TRUE(client->generateImage({{"content", "no session yet"}}).isEmpty());
    ASSERT_TRUE(openSession());
    // The session is ready here, so it is the empty prompt alone that stops the request.
    EXPECT_TRUE(client->generateImage({{"content", ""}, {"num", 2}}).isEmpty());
    client->resetChatSession();
    EXPECT_FALSE(client->isReady());
    // A reset takes away the readiness but keeps the last expiry time, so a non-empty time does
    // not prove a usable session.
    EXPECT_FALSE(client->sessionExpireTime().isEmpty());
    EXPECT_TRUE(client->generateImage({{"content", "after reset"}}).isEmpty());
    // Lets anything already queued go out, so that the empty list below means that nothing was
    // sent.
    QCoreApplication::processEvents();
    EXPECT_TRUE(bodies("/api/v2/images/generate/create").isEmpty());
}

TEST_F(GenerateImgClientTest, aFailedSessionIsStillReadyButWithoutProxyOrExpiry)
{
    // Replaces the session route from the default scenario, so it has to come before openSession.
    emu->onJson("POST", "/sdk/get_chat_session", QJsonObject{{"error_code", 50001}, {"msg_failed", true}, {"msg_finished", true}});
    ASSERT_TRUE(openSession());
    EXPECT_TRUE(client->isReady());
    EXPECT_TRUE(client->sessionExpireTime().isEmpty());
    // Being ready is not enough to generate: after a failed session the empty task id is the sign
    // that nothing was started.
    EXPECT_TRUE(client->generateImage({{"content", "a boat"}}).isEmpty());
    EXPECT_TRUE(bodies("/api/v2/images/generate/create").isEmpty());
}

// Makes a red PNG of the given width. The width survives encoding and decoding, so tests can tell
// pictures apart by it.
QByteArray png(int width)
{
    QImage image(width, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return out;
}

TEST(GenerateImgNevigatorTest, stepsStayInsideTheListAndReportTheirNeighbours)
{
    // Widths 1, 2 and 3 stand for the indexes 0, 1 and 2.
    const QList<QByteArray> three{png(1), png(2), png(3)};
    // Direction 0 stays, 1 steps back and 2 steps forward, held at the ends of the list. From 5, a
    // step forward lands on index 2 (width 3), but a step back gives 4, which is still outside,
    // and fails. Mode 0 delivers a decoded image and mode 1 the encoded bytes; mode 7 succeeds
    // with the neighbours but no picture.
    const struct {
        int start, direction, mode;
        bool ok, previous, next;
        int width; // of the decoded or delivered picture; 0 none
    } cases[] = {
        {0, 1, 0, true, false, true, 1},  {2, 2, 0, true, true, false, 3}, {1, 0, 1, true, true, true, 2},
        {0, 2, 0, true, true, true, 2},   {5, 0, 0, false, false, false, 0}, {5, 2, 0, true, true, false, 3},
        {5, 1, 0, false, false, false, 0}, {1, 0, 7, true, true, true, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << "/" << c.direction << "/" << c.mode);
        KxGenerateImgNevigator navigator(three, "png", c.start);
        KxImageRequest request;
        request.requestMode = c.mode;
        // Both flags start as true, so the cases that expect false prove that navigateImage clears
        // them, also when the index is out of range.
        request.hasPrevious = request.hasNext = true;
        EXPECT_EQ(navigator.navigateImage(c.direction, &request), c.ok);
        EXPECT_EQ(request.hasPrevious, c.previous);
        EXPECT_EQ(request.hasNext, c.next);
        const int width = c.mode == 1 ? QImage::fromData(request.data).width() : request.image.width();
        EXPECT_EQ(qMax(width, 0), c.width);
        if (c.mode == 1)
            EXPECT_EQ(request.format, "png");
    }
}

TEST(GenerateImgNevigatorTest, anEmptyListFailsAndAnEmptyPictureDecodesToNothing)
{
    KxGenerateImgNevigator empty({}, "jpg", 0);
    KxImageRequest request;
    request.hasNext = true;
    EXPECT_FALSE(empty.navigateImage(0, &request));
    // An empty list leaves the request untouched, whereas an index outside a filled list clears
    // the flags.
    EXPECT_TRUE(request.hasNext);
    // With an empty list a null request is accepted too, and the answer is still false.
    EXPECT_FALSE(empty.navigateImage(2, nullptr));

    KxGenerateImgNevigator broken({QByteArray(), png(2)}, "jpg", 0);
    // The step counts as done although the picture has no bytes, so callers have to check the
    // image for null as well as the return value.
    EXPECT_TRUE(broken.navigateImage(0, &request));
    EXPECT_TRUE(request.image.isNull());
    EXPECT_TRUE(request.hasNext);
}
} // namespace
