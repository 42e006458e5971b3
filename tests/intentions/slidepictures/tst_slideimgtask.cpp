// Pictures for the placeholders of generated slides, against the emulator's
// picture adapter: candidate ids tried in turn, a direct picture stopping the
// scan, the download kept inside the temporary folder and filled into the
// shape (a picture that cannot be fetched ends its key), and the manager's
// readiness after both loading pictures.
#include "defaultscenario.h"
#include "kyextestutil.h"
#include "serviceemulator.h"

#include "intentions/pictures/krequestimgmgr.h"
#include "intentions/pictures/kslideimgtask.h"
#include "transport/shared/kyexidentifiers.h"
#include "support/slides/kyexslidehelpers.h"
#include "transport/files/kyexnavimofiledownloader.h"
#include "transport/http/kxyexaigcnetwork.h"

#include "mralite/kdomainmgrcontrol.h"
#include "yexcore/kyexhostcontrol.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

namespace {
QByteArray idReply(const QJsonObject &data)
{
    return QJsonDocument(QJsonObject{{"code", 0}, {"data", data}}).toJson();
}
QJsonObject candidate(const QString &id)
{
    return QJsonObject{{"type", 0}, {"third_id2", id}};
}

class SlideImgTaskTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KYexHostControl::reset();
        qputenv("TMPDIR", kyextest::tempFolder().toUtf8());
        // The adapter's address is looked up once per process: one emulator serves the suite.
        if (!emu) {
            // TLS on loopback: the pictures are fetched over https only.
            emu = std::make_unique<kyextest::ServiceEmulator>(kyextest::ServiceEmulator::Https);
            ASSERT_TRUE(emu->isListening());
            emu->trustCertificateInProcess();
            kyextest::installDefaultScenario(*emu);
        }
        emu->clearRequests();
        kdomainmgr::control::setDomainUrl("fenroapizep", emu->baseUrl().toString());
        const QJsonObject shape{{"id", 5}, {"kind", 1}, {"left", 10}, {"top", 10}, {"width", 100}, {"height", 80}};
        presentation = KYexHostControl::openPresentation(
            QJsonObject{{"slides", QJsonArray{QJsonObject{{"shapes", QJsonArray{shape}}}}}});
        getSlideAt(presentation.get(), 1, slide.put());
        ASSERT_TRUE(slide);
        task = std::make_unique<KSlideImgTask>(slide.get());
        downloader = std::make_unique<KYexNavimoFileDownloader>(KxYexAigcNetwork::instance());
        task->setDownloader(downloader.get());
    }
    void TearDown() override { qunsetenv("TMPDIR"); }
    static void TearDownTestSuite() { emu.reset(); }
    QStringList askedIds() const
    {
        QStringList ids;
        for (const auto &r : emu->requests("/download/v2/adapter/picture/1"))
            ids << r.json().value("ids").toArray().at(0).toObject().value("third_id").toString();
        return ids;
    }
    KSlideImgRecord shapeRecord()
    {
        KSlideImgRecord record;
        KComPtr<IKShapes> shapes;
        slide->getShapes(shapes.put());
        shapes->getItem(VARIANT::fromI4(1), record.targetShape.put());
        record.shapes << record.targetShape;
        return record;
    }
    static std::unique_ptr<kyextest::ServiceEmulator> emu;
    KComPtr<IKPresentation> presentation;
    KComPtr<IKSlide> slide;
    std::unique_ptr<KSlideImgTask> task;
    std::unique_ptr<KYexNavimoFileDownloader> downloader;
};
std::unique_ptr<kyextest::ServiceEmulator> SlideImgTaskTest::emu;
} // namespace

TEST_F(SlideImgTaskTest, EveryMissingPictureTriesTheNextCandidateUntilNoneIsLeft)
{
    task->setRecord("k1", KSlideImgRecord());
    QSignalSpy notices(task.get(), &KSlideImgTask::sigJsApiEvent);
    task->onRequestImgIdFinish("r", idReply({{"k1", QJsonArray{candidate("miss-1"), candidate("miss-2"),
                                                             candidate("miss-1"), candidate("miss-3")}}}));
    ASSERT_TRUE(kyextest::waitFor([&] { return askedIds().size() == 3 && task->pendingRequestIds().isEmpty(); }));
    EXPECT_EQ(askedIds(), (QStringList{"miss-1", "miss-2", "miss-3"})); // duplicates merge
    const auto body = emu->requests("/download/v2/adapter/picture/1").first();
    EXPECT_EQ(body.json().value("channel").toString(), "newest_0_aibtn_figma");
    EXPECT_EQ(body.json().value("download_key").toString().size(), 32);
    EXPECT_EQ(body.header("zep-fenro-request-id").size(), 32);
    EXPECT_FALSE(body.header("rmsp").isEmpty());
    EXPECT_EQ(notices.count(), 0);
}

TEST_F(SlideImgTaskTest, ADirectPictureStopsTheScanAndOtherTypesFinishTheKey)
{
    task->setRecord("direct", KSlideImgRecord());
    task->setRecord("other", KSlideImgRecord());
    task->setRecord("empty", KSlideImgRecord());
    QSignalSpy notices(task.get(), &KSlideImgTask::sigJsApiEvent);
    task->onRequestImgIdFinish(
        "r", idReply({{"direct", QJsonArray{QJsonObject{{"type", 1}, {"img_id", "http://pics-internal.example/p.png"}},
                                            candidate("later")}},
                      {"empty", QJsonArray()},
                      {"other", QJsonArray{QJsonObject{{"type", 7}}}}}));
    EXPECT_TRUE(task->pendingRequestIds().isEmpty()); // no candidate: no picture request
    ASSERT_TRUE(task->hasRecord("direct"));
    EXPECT_EQ(task->record("direct").pictureUrl, "http://pics.example/p.png");
    EXPECT_EQ(task->record("direct").directPicture, 1);
    EXPECT_TRUE(task->record("direct").candidateIds.isEmpty());
    EXPECT_FALSE(task->hasRecord("empty"));
    EXPECT_FALSE(task->hasRecord("other"));
    ASSERT_EQ(notices.count(), 2);
    uint32_t id = 0;
    slide->getSlideId(&id);
    EXPECT_EQ(notices.at(0).at(1).toMap().value("picId").toString(), QString("slide-%1-empty").arg(id));
    // Bodies that are not a good reply do nothing.
    for (const QByteArray &bad : {QByteArray(), QByteArray("[1]"), QByteArray("{"), QByteArray("{\"code\":1,\"data\":{}}")})
        task->onRequestImgIdFinish("r", bad);
    EXPECT_EQ(notices.count(), 2);
}

TEST_F(SlideImgTaskTest, TheStoredPictureIsDownloadedInsideTheTemporaryFolderAndFillsTheShape)
{
    for (const QString id : {"pic-7", "hostile"}) {
        task->setRecord(id, shapeRecord());
        QSignalSpy notices(task.get(), &KSlideImgTask::sigJsApiEvent);
        task->onRequestImgIdFinish("r", idReply({{id, QJsonArray{candidate(id)}}}));
        ASSERT_TRUE(kyextest::waitFor([&] { return notices.count() == 1; })) << id.toStdString();
        const QString target = KSlideImgTask::pictureTargetPath(
            emu->baseUrl().toString() + (id == "hostile" ? "/files/slidepics/..\\..\\x.png" : "/files/slidepics/pic-7.png"));
        EXPECT_EQ(QFileInfo(target).absolutePath(), QDir(generatePptTempDir()).absolutePath());
        EXPECT_TRUE(QFile::exists(target)) << target.toStdString();
        EXPECT_FALSE(task->hasRecord(id));
    }
    EXPECT_GE(KYexHostControl::callCount("IKFillFormat::userPicture"), 2);
}

TEST_F(SlideImgTaskTest, APictureThatCannotBeDownloadedEndsTheKey)
{
    task->setDownloader(nullptr);
    task->setRecord("pic-7", shapeRecord());
    QSignalSpy notices(task.get(), &KSlideImgTask::sigJsApiEvent);
    task->onRequestImgIdFinish("r", idReply({{"pic-7", QJsonArray{candidate("pic-7")}}}));
    ASSERT_TRUE(kyextest::waitFor([&] { return notices.count() == 1; }));
    EXPECT_FALSE(task->hasRecord("pic-7"));
    EXPECT_EQ(KYexHostControl::callCount("IKFillFormat::userPicture"), 0);
}

TEST_F(SlideImgTaskTest, APictureOverPlainHttpIsNeverFetched)
{
    // The adapter hands out the picture by the address of a plain-http server
    // that holds the same pictures.
    kyextest::ServiceEmulator plain;
    kyextest::addSlidePictureRoutes(plain);
    const QByteArray https = emu->baseUrl().toString().toUtf8();
    const QByteArray http = plain.baseUrl().toString().toUtf8();
    emu->setReplyFilter([=](const kyextest::EmulatorRequest &r, const kyextest::EmulatorReply &reply) {
        kyextest::EmulatorReply out = reply;
        if (r.path == QLatin1String("/download/v2/adapter/picture/1"))
            out.body.replace(https, http);
        return out;
    });
    task->setRecord("pic-7", shapeRecord());
    QSignalSpy notices(task.get(), &KSlideImgTask::sigJsApiEvent);
    task->onRequestImgIdFinish("r", idReply({{"pic-7", QJsonArray{candidate("pic-7")}}}));
    ASSERT_TRUE(kyextest::waitFor([&] { return notices.count() == 1; }));
    emu->setReplyFilter({});
    EXPECT_FALSE(task->hasRecord("pic-7"));
    EXPECT_EQ(emu->requests("/download/v2/adapter/picture/1").size(), 1);
    EXPECT_EQ(plain.requestCount(), 0) << "nothing goes out in plain text";
    EXPECT_FALSE(QFile::exists(KSlideImgTask::pictureTargetPath(QString::fromUtf8(http) + "/files/slidepics/pic-7.png")));
    EXPECT_EQ(KYexHostControl::callCount("IKFillFormat::userPicture"), 0);
}

TEST_F(SlideImgTaskTest, TheManagerIsReadyOnceBothLoadingPicturesEndedInAnyOrderAndOutcome)
{
    const struct
    {
        bool firstLoading;
        bool firstOk;
        bool secondOk;
    } cases[] = {{true, true, true}, {false, false, true}, {true, false, false}};
    for (const auto &c : cases) {
        KRequestImgMgr mgr;
        QSignalSpy ready(&mgr, &KRequestImgMgr::sigRequstImgReady);
        mgr.addLoadingDownload("d1", c.firstLoading ? "img_loading.svg" : "loading_bg.png");
        mgr.addLoadingDownload("d2", c.firstLoading ? "loading_bg.png" : "img_loading.svg");
        auto end = [&](const QString &id, bool ok) {
            if (ok)
                mgr.onDownloadPicSuccess(id, QString(), QString(), QVariantMap());
            else
                mgr.onDownloadPicFailed(id, 3, QVariantMap());
        };
        end("unknown", true);
        end("d1", c.firstOk);
        EXPECT_EQ(ready.count(), 0);
        end("d1", c.firstOk); // taken out once
        EXPECT_EQ(ready.count(), 0);
        end("d2", c.secondOk);
        EXPECT_EQ(ready.count(), 1);
    }
}
