// The generation box's custom templates, pictures and uploads, its design and
// paper inputs, and the developer harness that drives a run without the page.
#include "conversion/kcustomgeneratehandle.h"
#include "conversion/kyexaipaper2ppt.h"
#include "figma/kfigma2ppthandle.h"
#include "generation/kgeneratepptcontrollerv2.h"
#include "generation/kyextesttool.h"
#include "models/generation/kgenerationslidesinfo.h"
#include "slides/kdownloadinsertmanger.h"
#include "transport/shared/kyexidentifiers.h"
#include "transport/shared/kyexpageboundary.h"

#include "../panels/panelstestenv.h"
#include "filescenario.h"
#include "kyexaddons.h"
#include "kyextestutil.h"
#include "serviceemulator.h"

#include "kcloudfiledialog/kcloudfiledialogcontrol.h"
#include "kyexnavimoservice/kyexnavimoservicecontrol.h"
#include "mralite/kpluginmanagercontrol.h"
#include "support/config/kyexconfiggetters.h"
#include "vrx/kclientinfo.h"
#include "mralite/kaccountsdkcontrol.h"
#include "mralite/kdomainmgrcontrol.h"
#include "transport/bridges/kyexnavimodispatcher.h"
#include "mralite/kjscorecontrol.h"
#include "vrx/ksettings.h"
#include "yexcore/kyexhostcontrol.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "transport/shared/kyexpageboundary.h"

#include "../conversion/customtemplatetestenv.h"
#include "kaiyexservice/kaiyexservicecontrol.h"

#include <gtest/gtest.h>

namespace {
kyextest::ServiceEmulator &emulator()
{
    static kyextest::ServiceEmulator emu;
    return emu;
}

QByteArray pngBytes()
{
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QString writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

struct Event
{
    QString name;
    QVariantMap data;
};

class CustomTemplateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host = std::make_unique<PanelsHost>();
        doc = host->open(QStringLiteral("51"));
        host->activate(doc.get());
        kcloudfiledialog::control::setChosenFiles({});
        ASSERT_TRUE(kyexaddons::installCloudFileDialog(kcloudfiledialog::control::libraryFile(),
                                                       kyextest::tempFolder() + "/addons/kcloudfiledialog"));
        box = std::make_unique<KGeneratePptControllerV2>(doc.get(), nullptr, nullptr);
        QObject::connect(box.get(), &IYexAigcBoxController::sigJsApiEvent,
                         [this](const QString &name, const QVariantMap &data) { events.append({name, data}); });
        picture = writtenFile(QDir(generatePptTempDir()).filePath("bg.png"), pngBytes());
    }
    // A file of the generation folder that this run wrote (as the handle's
    // downloads are): the page may name it.
    static QString writtenFile(const QString &path, const QByteArray &bytes)
    {
        writeFile(path, bytes);
        KYexPageBoundary::notePath(path, KYexPageBoundary::PathOrigin::Written);
        return path;
    }
    void TearDown() override
    {
        box.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QDir(generatePptTempDir()).removeRecursively();
        host.reset();
    }
    HRESULT call(const QString &method, const QVariantMap &args, KJSVariant *ret = nullptr)
    {
        KJSVariant scratch;
        return box->callJsApi(method, args, ret ? *ret : scratch);
    }
    void setPages(int n)
    {
        auto model = std::make_shared<KGenerationSlidesInfo>(QString(), false, false);
        model->pages.resize(n);
        for (int i = 0; i < n; ++i)
            model->pages[i].title = QStringLiteral("Page %1").arg(i);
        box->run().state().outlineModel = model;
    }

    std::unique_ptr<PanelsHost> host;
    KComPtr<IKDocument> doc;
    std::unique_ptr<KGeneratePptControllerV2> box;
    QList<Event> events;
    QString picture;
};

TEST_F(CustomTemplateTest, EveryMethodChecksItsArgumentsInOrder)
{
    QTemporaryDir outside;
    const QString foreign = writeFile(outside.filePath("x.png"), pngBytes());
    // A file planted in the box's own folder is no file the page was given.
    const QString planted = writeFile(QDir(box->generationFolder()).filePath("planted.png"), pngBytes());
    struct Case
    {
        const char *method;
        QVariantMap args;
        HRESULT hr;
        const char *message;
    };
    const Case cases[] = {
        {"applyBackgroundFromCustom", {{"requestId", "r"}}, E_FAIL, "Need requestId or filePath Argument"},
        {"applyBackgroundFromCustom", {{"requestId", ""}, {"filePath", ""}}, E_FAIL, "Need requestId or filePath Argument"},
        {"applyBackgroundFromCustom", {{"requestId", "r"}, {"filePath", ""}}, S_OK, ""},
        {"applyCoverFromCustom", {{"requestId", "r"}, {"filePath", foreign}}, E_FAIL, "Need requestId or filePath Argument"},
        {"applyCoverFromCustom", {{"requestId", "r"}, {"filePath", planted}}, E_FAIL, "Need requestId or filePath Argument"},
        {"applyBackgroundFromCustom", {{"requestId", "r"}, {"filePath", planted}}, E_FAIL,
         "Need requestId or filePath Argument"},
        {"applyLogoFromCustom", {{"requestId", "r"}, {"filePath", picture}, {"position", 2}}, S_OK, ""},
        {"applySchemeColorForCover", {}, E_FAIL, "Need requestId Argument"},
        {"applySchemeColorFromCustom", {{"requestId", "r"}, {"theme_colors", QVariantList{"#fff"}}}, S_OK, ""},
        {"changePageType", {{"pageType", 1}}, E_FAIL, "Need requestId Argument"},
        {"changePageType", {{"requestId", "r"}, {"pageType", 3}}, E_FAIL, ""},
        {"choosePicture", {{"type", 5}, {"requestId", "r"}}, E_FAIL, "Picture Type Invalid"},
        {"choosePicture", {{"requestId", "r"}}, E_FAIL, "Picture Type Invalid"},
        {"choosePicture", {{"type", 4}}, E_FAIL, "Need RequestId Argument"},
        {"chooseTemplateFile", {{"requestId", "r"}}, E_FAIL, "No Selected File"},
        {"exportPreviewImg", {}, E_FAIL, "Need requestId Argument"},
        {"getDefaultTemplateSchemeColor", {}, E_FAIL, "RequestId is Empty"},
        {"getPictureInfo", {{"type", 0}}, E_FAIL, "Picture Type Invalid"},
        {"getPictureInfo", {{"type", 1}, {"filePath", foreign}}, E_FAIL, "FilePath Not Exist"},
        {"requestThumbnailData", {{"requestId", "r"}}, E_FAIL, "Need FilePath Argument"},
        {"requestThumbnailData", {{"filePath", picture}}, E_FAIL, "RequestId is Empty"},
        {"requestThumbnailData", {{"filePath", picture}, {"requestId", "r"}}, E_FAIL, "Nullptr Error"},
        {"requestThumbnailDataFromCustom", {{"requestId", "r"}}, E_FAIL, "Nullptr Error"},
        {"uploadFileToOx5", {}, E_FAIL, "Need FilePath Argument"},
        {"uploadFileToOx5", {{"filePath", "/no/such/file.png"}}, E_FAIL, "FilePath Not Exist"},
        {"uploadFileToOx5", {{"filePath", foreign}}, E_FAIL, "FilePath Not Exist"},
        {"uploadUserTemplateToOx5", {}, E_FAIL, "Need pageType Argument"},
        {"getCdnRequestUrl", {{"url", "https://cdn.example/slide_res/a"}}, E_FAIL, "No url Or fileName Or figmaHandler"},
        {"getCdnRequestUrl", {{"url", "https://evil.example/slide_res/a"}, {"fileName", "f"}}, E_FAIL,
         "No url Or fileName Or figmaHandler"},
        {"generateFigmaPPTFromOutline", {{"figmaid", "f"}}, E_FAIL, "No figmaid Or type Or figmaHandler"},
    };
    for (const Case &c : cases) {
        KJSVariant ret;
        EXPECT_EQ(call(QString::fromLatin1(c.method), c.args, &ret), c.hr) << c.method;
        EXPECT_EQ(kjscore::retMessage(ret), QString::fromLatin1(c.message)) << c.method;
    }
    // Answers of the handle are handed on as they are.
    KJSVariant ret;
    vrx::KPluginsSettings().setValue(QStringLiteral("kyexaigc/figmaResourceSigningKey"), QStringLiteral("cdn-key"));
    EXPECT_EQ(call("getCdnRequestUrl", {{"url", "https://cdn.example/slide_res/a"}, {"fileName", "f"}}, &ret), E_FAIL)
        << "not handed out by a service";
    KFigma2PPTHandle::noteHandedOutResource("https://cdn.example/slide_res/a/slide.pptx");
    ASSERT_EQ(call("getCdnRequestUrl", {{"url", "https://cdn.example/slide_res/a"}, {"fileName", "f"}}, &ret), S_OK);
    EXPECT_TRUE(kjscore::retData(ret).toObject().value("cdnUrl").toString().startsWith("https://cdn.example/slide_res/a/f?t="));
    vrx::KPluginsSettings().remove(QStringLiteral("kyexaigc/figmaResourceSigningKey"));
    ASSERT_EQ(call("getGenerateSlidesCount", {{"pageType", 0}}, &ret), S_OK);
    EXPECT_EQ(kjscore::retData(ret).toObject().value("slidesCount").toInt(), 0) << "no outline yet";
    setPages(3);
    call("getGenerateSlidesCount", {{"pageType", 0}}, &ret);
    EXPECT_EQ(kjscore::retData(ret).toObject().value("slidesCount").toInt(), 3);
    ASSERT_EQ(call("deleteUserTemplate", {}, &ret), S_OK);
    EXPECT_EQ(kjscore::retData(ret).toObject().value("code").toInt(), 15);
    kaccountsdk::control::reset();
    ASSERT_EQ(call("getUserLoginInfo", {}, &ret), S_OK);
    EXPECT_EQ(kjscore::retData(ret).toObject().value("isLoginOn").toBool(), false) << "unknown counts as signed out";
}

TEST_F(CustomTemplateTest, PicturesAreReadByTheirContentAndChosenThroughTheDialog)
{
    const QString text = writtenFile(QDir(generatePptTempDir()).filePath("fake.png"), "not a picture");
    const QString empty = writtenFile(QDir(generatePptTempDir()).filePath("empty.png"), QByteArray());
    const QString svg = writtenFile(QDir(generatePptTempDir()).filePath("s.svg"),
                                    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1\" height=\"1\"/>");
    // A picture that merely lies in the generation folder (planted there, or
    // left by another run) is nothing this run wrote: it is not read.
    const QString planted = writeFile(QDir(generatePptTempDir()).filePath("planted.png"), pngBytes());
    struct Case
    {
        QString path;
        int code;
        const char *prefix;
    };
    const Case cases[] = {
        {picture, 0, "data:image/png;base64,"}, {text, 13, ""}, {empty, -1, ""}, {svg, 0, "data:image/svg+xml;base64,"}};
    for (const Case &c : cases) {
        KJSVariant ret;
        ASSERT_EQ(call("getPictureInfo", {{"type", 1}, {"filePath", c.path}}, &ret), S_OK) << c.path.toStdString();
        const QJsonObject info = kjscore::retData(ret).toObject();
        EXPECT_EQ(info.value("code").toInt(), c.code) << c.path.toStdString();
        if (*c.prefix)
            EXPECT_TRUE(info.value("data").toString().startsWith(QString::fromLatin1(c.prefix))) << c.prefix;
        else
            EXPECT_FALSE(info.contains("data"));
    }
    {
        KJSVariant ret;
        EXPECT_EQ(call("getPictureInfo", {{"type", 1}, {"filePath", planted}}, &ret), E_FAIL);
        EXPECT_EQ(kjscore::retMessage(ret), QStringLiteral("FilePath Not Exist"));
        EXPECT_FALSE(kjscore::retData(ret).toObject().contains("data")) << "nothing read";
    }
    // A picture chosen in the dialog may be applied from anywhere.
    QTemporaryDir outside;
    const QString chosen = writeFile(outside.filePath("logo.png"), pngBytes());
    kcloudfiledialog::control::setChosenFiles({chosen});
    KJSVariant ret;
    ASSERT_EQ(call("choosePicture", {{"type", 3}, {"requestId", "r"}}, &ret), S_OK);
    EXPECT_EQ(kcloudfiledialog::control::lastOptions().value("Title"), QStringLiteral("Choose Picture"));
    EXPECT_EQ(kcloudfiledialog::control::lastOptions().value("AppName"), vrx::appName());
    EXPECT_FALSE(kcloudfiledialog::control::lastOptions().contains("SupportCfdMacFinder"));
    EXPECT_EQ(kjscore::retData(ret).toObject().value("code").toInt(), 0);
    EXPECT_FALSE(kjscore::retData(ret).toObject().value("isCloud").toBool());
    EXPECT_EQ(call("applyLogoFromCustom", {{"requestId", "r"}, {"filePath", chosen}}), S_OK);
    kcloudfiledialog::control::setChosenFiles({});
    call("choosePicture", {{"type", 1}, {"requestId", "r"}}, &ret);
    EXPECT_EQ(kjscore::retData(ret).toObject().value("code").toInt(), -1);
    kcloudfiledialog::control::setChosenFiles({chosen});
    ASSERT_EQ(call("chooseTemplateFile", {{"requestId", "r"}}, &ret), S_OK);
    EXPECT_EQ(kcloudfiledialog::control::lastOptions().value("Title"), QStringLiteral("Open File"));
    EXPECT_EQ(kjscore::retData(ret).toObject().value("filePath").toString(), chosen);
}

TEST_F(CustomTemplateTest, ThumbnailsOfTheDefaultTemplateCarryTheWholeOutline)
{
    setPages(5);
    box->run().state().generateRequestJson = QJsonObject{{"root_node", QJsonObject{{"children", QJsonArray{QJsonObject{{"n", 0}}}}}}};
    struct Case
    {
        int firstBatch;
        int children;
    };
    // Unchanged when the first batch holds every page, else grown by the
    // outline of the remaining pages.
    const int rest = box->run().state().outlineModel->buildPageDocument(3, 5, false, 0, false)
                         .value("root_node").toObject().value("children").toArray().size();
    ASSERT_GT(rest, 0);
    for (const Case &c : {Case{5, 1}, Case{3, 1 + rest}}) {
        events.clear();
        box->run().state().firstBatchPageCount = c.firstBatch;
        // No default template is served here: the handle takes the request
        // and reports to the page that the preview failed.
        call("requestThumbnailDataFromCustom", {{"requestId", "t"}, {"imageFrom", 1}});
        const KCustomGenerateHandle *handle = box->customTemplateHandle();
        const QJsonObject body = handle->lastOutline();
        EXPECT_EQ(body.value("root_node").toObject().value("children").toArray().size(), c.children);
        EXPECT_EQ(handle->lastPictureSource(), 1);
        EXPECT_EQ(handle->lastRequestId(), QStringLiteral("t"));
        ASSERT_TRUE(kyextest::waitFor([&] { return !events.isEmpty(); }));
        EXPECT_EQ(events[0].name, QStringLiteral("yex_ai_requestThumbnailData_callback") + box->docId());
        EXPECT_EQ(events[0].data.value("requestId").toString(), QStringLiteral("t"));
    }
}

TEST_F(CustomTemplateTest, UploadsAnswerThePageWhenTheyEnd)
{
    emulator().clearRoutes();
    kyextest::addObjectStorageRoutes(emulator());
    for (const char *key : {"aiapichatserver", "navimoapib", "ai", "root"})
        kdomainmgr::control::setDomainUrl(QLatin1String(key), emulator().baseUrl().toString());
    KJSVariant ret;
    ASSERT_EQ(call("uploadFileToOx5", {{"filePath", picture}}, &ret), S_OK);
    const QString id = kjscore::retData(ret).toObject().value("uploadId").toString();
    ASSERT_FALSE(id.isEmpty());
    ASSERT_TRUE(kyextest::waitFor([&] { return !events.isEmpty(); }));
    EXPECT_EQ(events[0].name, QStringLiteral("yex_ai_upload_file_callback") + box->docId());
    EXPECT_EQ(events[0].data.value("uploadId").toString(), id);
    EXPECT_EQ(events[0].data.value("code").toInt(), 0);
    EXPECT_FALSE(events[0].data.value("fileUrl").toString().isEmpty());

    // Two paths of one content join one upload: each gets its callback.
    events.clear();
    const QString copy = QFileInfo(picture).absolutePath() + QStringLiteral("/copy-of-picture.png");
    QFile::remove(copy);
    ASSERT_TRUE(QFile::copy(picture, copy));
    // Copied into the generation folder behind the program's back: refused.
    EXPECT_EQ(call("uploadFileToOx5", {{"filePath", copy}}, &ret), E_FAIL);
    EXPECT_EQ(kjscore::retMessage(ret), QStringLiteral("FilePath Not Exist"));
    EXPECT_TRUE(events.isEmpty());
    KYexPageBoundary::notePath(copy, KYexPageBoundary::PathOrigin::Written);
    ASSERT_EQ(call("uploadFileToOx5", {{"filePath", picture}}, &ret), S_OK);
    ASSERT_EQ(call("uploadFileToOx5", {{"filePath", copy}}, &ret), S_OK);
    EXPECT_EQ(kjscore::retData(ret).toObject().value("uploadId").toString(), id);
    ASSERT_TRUE(kyextest::waitFor([&] { return events.size() >= 2; }));
    QCoreApplication::processEvents();
    ASSERT_EQ(events.size(), 2);
    for (const auto &event : events)
        EXPECT_EQ(event.data.value("uploadId").toString(), id);
    QFile::remove(copy);

    EXPECT_EQ(call("uploadUserTemplateToOx5", {{"pageType", 1}}, &ret), S_OK);
    EXPECT_EQ(kjscore::retData(ret).toObject().value("code").toInt(), -1) << "no user template";
}

TEST_F(CustomTemplateTest, DesignRunsResetTheirPagesAndInsertThroughOneManager)
{
    // A design run needs the service plug-in's dispatcher.
    box = std::make_unique<KGeneratePptControllerV2>(doc.get(), std::make_shared<KYexNavimoDispatcher>(nullptr), nullptr);
    setPages(6);
    box->run().state().firstBatchPageCount = 3;
    KFigma2PPTHandle *figma = box->figmaHandle();
    ASSERT_EQ(call("generateFigmaPPTFromOutline", {{"figmaid", "F"}, {"type", 1}, {"imageFrom", 2}}), S_OK);
    EXPECT_EQ(box->run().state().firstBatchPageCount, 0);
    EXPECT_TRUE(box->run().slides()->isServiceRunning());
    EXPECT_EQ(figma->request().type, 1);
    EXPECT_EQ(figma->request().extra.value("aiType").toString(), QStringLiteral("generate_ppt"));
    EXPECT_EQ(figma->request().position, 1) << "after the slides of the presentation";
    EXPECT_EQ(figma->createRequestInfo().value("function_code").toString(), QStringLiteral("generate_picture"));

    box->run().state().firstBatchPageCount = 3;
    emit figma->sigGenerateFigmaPptByService(5, QStringLiteral("https://x/5.pptx"));
    KDownloadInsertManger *manager = box->downloadInsertManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(box->run().state().outlineModel->pages[4].fileUrlReady) << "index 5 is page 4 after a first batch";
    emit figma->sigGenerateFigmaPptByService(2, QStringLiteral("https://x/2.pptx"));
    emit figma->sigGenerateFigmaPptByService(99, QStringLiteral("https://x/99.pptx"));
    EXPECT_EQ(box->downloadInsertManager(), manager);
    EXPECT_TRUE(box->run().state().outlineModel->pages[1].fileUrlReady);
    box->run().state().firstBatchPageCount = 0;
    emit figma->sigGenerateFigmaPptByService(1, QStringLiteral("https://x/1.pptx"));
    EXPECT_TRUE(box->run().state().outlineModel->pages[0].fileUrlReady) << "without a first batch page 1 is the first page";
    emit figma->sigStopGenerateFigmaPptByService();
    EXPECT_FALSE(box->run().slides()->isServiceRunning());
}

// A design run's requests to the service plug-in carry the run's context and
// the page's choices as the fields of the design request: for the previews
// (type 0) and for the slides generated on this machine (type 1).
TEST_F(CustomTemplateTest, TheDesignRequestsCarryTheirContextAndExtraFields)
{
    kyexnavimoservice::reset();
    kyexhost::plugins::installPlugin(QStringLiteral("kyexnavimo"), QCoreApplication::applicationDirPath());
    box = std::make_unique<KGeneratePptControllerV2>(doc.get(), std::make_shared<KYexNavimoDispatcher>(nullptr), nullptr);
    setPages(3);
    box->infoCollect()->setUploadFileSuffix(QStringLiteral("docx"));
    box->infoCollect()->setFileWordCount(QStringLiteral("1200"));
    box->infoCollect()->setActionId(QStringLiteral("act-1"));
    struct Case
    {
        int type;
        bool aiTemplate;
        QStringList extraKeys; // besides the page's own
    };
    const Case cases[] = {{0, true, {}}, {1, false, {"followMaster"}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        ASSERT_EQ(call("generateFigmaPPTFromOutline", {{"figmaid", "F"}, {"type", c.type}, {"imageFrom", 2},
                                                       {"intentionCode", "design-intent"}, {"aiTemplate", c.aiTemplate},
                                                       {"templateStyle", "calm"}, {"intention_code", "ic-7"},
                                                       {"product_name", "zep-yex-pc"}}),
                  S_OK);
        const QList<QByteArray> sent = kyexnavimoservice::requestParams(QStringLiteral("GenerateFigmaPPTFromOutline"));
        ASSERT_EQ(sent.size(), c.type + 1);
        const QJsonObject params = QJsonDocument::fromJson(sent.last()).object();

        const QJsonObject context = params.value("figmaCreateRequestInfo").toObject();
        QStringList keys = context.keys();
        keys.sort();
        QStringList expectedKeys{"comp", "ai_type", "open_position", "track_id", "action_id", "request_source",
                                 "upload_file_suffix", "file_wordcount", "integritycheckvalue", "file_size",
                                 "cloud_file_id", "upload_file_id", "rp", "request_id", "session_id",
                                 "request_import_way", "function_code", "generate_type", "prompt_generate",
                                 "intention_code"};
        expectedKeys.sort();
        EXPECT_EQ(keys.join(',').toStdString(), expectedKeys.join(',').toStdString());
        const QPair<const char *, QString> values[] = {
            {"comp", "yex"},
            {"ai_type", "generate_ppt"},
            {"open_position", box->infoCollect()->openPosition()},
            {"track_id", box->infoCollect()->trackId()},
            {"action_id", "act-1"},
            {"request_source", "request"},
            {"upload_file_suffix", "docx"},
            {"file_wordcount", "1200"},
            {"cloud_file_id", ""},
            {"upload_file_id", ""},
            {"rp", "1"},
            {"session_id", box->sessionId()},
            {"request_import_way", "command_click"},
            {"function_code", "generate_picture"},
            {"prompt_generate", ""},
            {"intention_code", "design-intent"},
        };
        for (const auto &v : values)
            EXPECT_EQ(context.value(v.first).toString().toStdString(), v.second.toStdString()) << v.first;
        EXPECT_TRUE(context.value("file_size").toString().endsWith(" MB"));

        const QJsonObject extra = params.value("extraObj").toObject();
        keys = extra.keys();
        keys.sort();
        QStringList extraKeys = QStringList{"aiTemplate", "aiType", "generate_picture_keyword", "img_sources",
                                            "intention_code", "product_name", "templateStyle"}
                                + c.extraKeys;
        extraKeys.sort();
        EXPECT_EQ(keys.join(',').toStdString(), extraKeys.join(',').toStdString());
        EXPECT_EQ(extra.value("aiType").toString(), "generate_ppt");
        EXPECT_EQ(extra.value("img_sources").toArray(), imageSourcesFor(2));
        EXPECT_EQ(extra.value("aiTemplate"), QJsonValue(c.aiTemplate));
        EXPECT_EQ(extra.value("templateStyle").toString(), "calm");
        EXPECT_EQ(extra.value("intention_code").toString(), "ic-7");
        EXPECT_EQ(extra.value("product_name").toString(), "zep-yex-pc");
        EXPECT_TRUE(extra.value("generate_picture_keyword").isString());
    }
    box.reset();
}

TEST(DesignRequestContext, FileSizesInMegabytes)
{
    struct Case
    {
        qint64 bytes;
        const char *text;
    };
    const Case cases[] = {{1048575, "1.00 MB"}, {1572864, "1.50 MB"}, {0, "0.00 MB"},
                          {5ll * 1024 * 1024 * 1024, "5120.00 MB"}};
    for (const Case &c : cases)
        EXPECT_EQ(KGeneratePptController::fileSizeText(c.bytes), QString::fromLatin1(c.text)) << c.bytes;

    PanelsHost host;
    KComPtr<IKPresentation> p = KYexHostControl::openPresentation(
        QJsonObject{{"name", "big.pptx"}, {"file_size", 3.0 * 1024 * 1024 * 1024}, {"slides", QJsonArray{QJsonObject{}}}});
    KComPtr<IKDocument> doc = KYexHostControl::documentOf(p.get());
    host.window->getMdiArea()->addDocument(doc.get());
    host.presentations << p;
    host.activate(doc.get());
    EXPECT_EQ(KGeneratePptController::activeDocumentFileSize(), 3ll * 1024 * 1024 * 1024);
    KGeneratePptControllerV2 box(doc.get(), nullptr, nullptr);
    EXPECT_EQ(box.buildFigmaExtraParams("i").value("file_size").toString(), QStringLiteral("3072.00 MB"));
}

TEST_F(CustomTemplateTest, APaperMatchWithoutAPendingToastChangesNothing)
{
    box->startPaper2Ppt(QJsonObject{{"data", QJsonObject{{"paper2ppt", QJsonObject{{"k", 1}}}}}}, {});
    ASSERT_TRUE(box->isPaper2Ppt());
    box->onPaper2pptMatchPictureFinished();
    QCoreApplication::processEvents();
    EXPECT_FALSE(box->isClosed());
    box->startPaper2Ppt(QJsonObject{{"data", QJsonObject{}}}, {});
    EXPECT_TRUE(box->isPaper2Ppt()) << "a reply without a paper keeps the matcher as it is";
}

// --- the harness

class HarnessTest : public CustomTemplateTest
{
protected:
    void SetUp() override
    {
        CustomTemplateTest::SetUp();
        harness = KYexTestTool::KGeneratePptAutoTest::instance();
        harness->setController(box.get());
        harness->setRunTimeout(15000);
        // The driver ends a run when the template is filled.
        QObject::connect(box.get(), &IYexAigcBoxController::sigJsApiEvent, harness,
                         [this](const QString &name, const QVariantMap &data) {
                             if (name.startsWith("yex_ai_insert_progress_callback") && data.value("isFinish").toBool())
                                 QMetaObject::invokeMethod(harness, "exportPreviewImg", Qt::QueuedConnection);
                         });
        outline = writeFile(save.filePath("outline.json"),
                            R"({"data_version":"1.0","root_node":{"node_type":"nt_multi_page","children":[
                                {"node_type":"nt_page","page_type":"pt_title","children":[]}]}})");
    }
    void TearDown() override
    {
        harness->setController(nullptr);
        CustomTemplateTest::TearDown();
    }
    KYexTestTool::KGeneratePptAutoTest *harness = nullptr;
    QTemporaryDir save;
    QString outline;
};

TEST_F(HarnessTest, ARunWithBackgroundAndLogoEndsWithPicturesAndASavedPresentation)
{
    kcloudfiledialog::control::setChosenFiles({picture});
    QSignalSpy finished(harness, &KYexTestTool::KGeneratePptAutoTest::pptGenerationFinished);
    const QString out = save.filePath("out");
    ASSERT_TRUE(harness->generatePptWithBgLogo(QJsonObject{
        {"outlinePath", outline}, {"bgImgPath", picture}, {"logoPath", picture}, {"logoPosition", 2}, {"savePath", out}}));
    EXPECT_EQ(finished.size(), 1);
    EXPECT_TRUE(QFile::exists(QDir(out).filePath("service/slide_1.png")));
    EXPECT_TRUE(QFile::exists(QDir(out).filePath("generate.pptx")));
    const QDir dated(QDir(generatePptTempDir()).filePath(QDate::currentDate().toString("yyyy_MM_dd")));
    EXPECT_TRUE(dated.exists("service/slide_1.png"));
}

// The harness on the default template as the service gives it: the service
// library add-on installed, the template and the fonts on the emulator, and
// the library's own answers for the template it opens. The library is loaded
// once per process, by the first box: this fixture's box must be that one, so
// its test runs in a process of its own.
class HarnessTemplateTest : public HarnessTest
{
protected:
    static kyextest::ServiceEmulator &tls()
    {
        static kyextest::ServiceEmulator emu(kyextest::ServiceEmulator::Https);
        static const bool trusted = (emu.trustCertificateInProcess(), true);
        Q_UNUSED(trusted)
        return emu;
    }
    void SetUp() override
    {
        customtemplatetest::serveDefaultTemplate(tls());
        HarnessTest::SetUp();
    }
    void TearDown() override
    {
        HarnessTest::TearDown();
        kaiyexservice::reset();
    }
};

// A run on the default template: the slides it generates, as saved, carry
// the background and the logo the run was given.
TEST(HarnessTemplate, TheGeneratedSlidesCarryTheBackgroundAndTheLogoOfTheRun)
{
    kyextest::expectChildTestPasses(QStringLiteral("HarnessTemplateTest.DISABLED_ChildGeneratesWithTheBackgroundAndTheLogo"));
}

TEST_F(HarnessTemplateTest, DISABLED_ChildGeneratesWithTheBackgroundAndTheLogo)
{
    ASSERT_TRUE(kyextest::waitFor([&] {
        const KCustomGenerateHandle *handle = box->customTemplateHandle();
        return handle && handle->defaultTemplate() && handle->runningOperation() == 0;
    })) << "template error " << box->customTemplateHandle()->defaultTemplateError();
    const auto pictureFile = [](const char *name, const QColor &colour, QSize size) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return writtenFile(QDir(generatePptTempDir()).filePath(QLatin1String(name)), bytes);
    };
    const QString background = pictureFile("run-background.png", QColor("#2A6F97"), {96, 54});
    const QString logo = pictureFile("run-logo.png", QColor("#F5A623"), {40, 10});
    kcloudfiledialog::control::setChosenFiles({background});
    const QString out = save.filePath("out");
    ASSERT_TRUE(harness->generatePptWithBgLogo(QJsonObject{{"outlinePath", outline}, {"bgImgPath", background},
                                                           {"logoPath", logo}, {"logoPosition", 2}, {"savePath", out}}));

    const KComPtr<IKPresentation> saved = KYexHostControl::openFreeSlideFile(QDir(out).filePath("generate.pptx"));
    ASSERT_TRUE(saved);
    const QJsonObject deck = KYexHostControl::presentationJson(saved.get());
    const QMap<QString, QByteArray> media = KYexHostControl::presentationMedia(saved.get());
    const auto bytesOf = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QJsonArray masters = deck.value("masters").toArray();
    const QJsonArray slides = deck.value("slides").toArray();
    ASSERT_FALSE(slides.isEmpty());
    for (int i = 0; i < slides.size(); ++i) {
        const QJsonObject slide = slides.at(i).toObject();
        const QJsonObject master = masters.at(slide.value("design").toInt(0)).toObject();
        const QString backgroundMedia = master.value("background").toObject().value("picture").toString();
        EXPECT_EQ(media.value(backgroundMedia), bytesOf(background)) << "slide " << i << " master " << backgroundMedia.toStdString();
        int logos = 0;
        for (const QJsonValue &v : slide.value("shapes").toArray()) {
            const QJsonObject shape = v.toObject();
            if (!shape.value("tags").toArray().contains(QJsonArray{"yex_custom_logo", "1"}))
                continue;
            ++logos;
            EXPECT_EQ(media.value(shape.value("picture").toString()), bytesOf(logo)) << "slide " << i;
            EXPECT_EQ(QRect(shape.value("left").toInt(), shape.value("top").toInt(), shape.value("width").toInt(),
                            shape.value("height").toInt()),
                      QRect(9, 6, 170, 43))
                << "slide " << i;
        }
        EXPECT_EQ(logos, 1) << "slide " << i;
    }
}

TEST_F(HarnessTest, AFailureEndsTheWait)
{
    QSignalSpy finished(harness, &KYexTestTool::KGeneratePptAutoTest::pptGenerationFinished);
    EXPECT_FALSE(harness->generatePptWithUploadTemplate(QJsonObject{{"outlinePath", save.filePath("missing.json")}}));
    EXPECT_EQ(finished.size(), 1);
    writeFile(save.filePath("bad.json"), "{not json");
    EXPECT_FALSE(harness->generatePptWithBgLogo(QJsonObject{{"outlinePath", save.filePath("bad.json")}}));
    EXPECT_EQ(finished.size(), 2);
    // No place to save the pictures: the export ends the run too.
    harness->generatePptWithBgLogo(QJsonObject{{"outlinePath", outline}, {"savePath", ""}});
    EXPECT_EQ(finished.size(), 3);
}

TEST(HarnessReplies, OutlineEventsAndServiceRepliesReachTheDriver)
{
    auto *harness = KYexTestTool::KGeneratePptAutoTest::instance();
    QVector<KYexTestTool::LevelTextItem> outline;
    QStringList errors;
    harness->resetOutline();
    harness->setCallbacks([&](const QVector<KYexTestTool::LevelTextItem> &items) { outline = items; },
                          [&](const QString &e) { errors << e; });
    harness->handleDoc2OutlineStreamData("r", R"({"topic":"T","outline":[{"level":1,"content":"A"},{"level":3,"content":"a1","pageIndex":0}]})");
    harness->handleDoc2OutlineStreamData("r", R"({"outline":[{"level":2,"content":"B"},{"level":5,"content":"x","pageIndex":9}]})");
    harness->handleDoc2OutlineStreamData("r", R"({"finish":true})");
    EXPECT_EQ(outline, (QVector<KYexTestTool::LevelTextItem>{{0, "T"}, {1, "A"}, {3, "a1"}, {2, "B"}}));
    harness->resetOutline();
    harness->handleTheme2Outline("r", R"({"topic":"T"})");
    harness->handleTheme2Outline("r", R"({"finish":false,"code":7})");
    harness->handleTheme2Outline("r", R"({"finish":false,"code":0,"topic":"T","outline":[{"level":1,"content":"A"}]})");
    harness->handleTheme2Outline("r", R"({"finish":false,"code":0,"topic":"U"})");
    EXPECT_EQ(errors, (QStringList{"theme2Outline: error, do not find key: finish, code", "theme2Outline error: 7",
                                   "KGeneratePptAutoTest::handleTheme2Outline: error, different topic: T and U"}));
    harness->setCallbacks(nullptr, nullptr);

    QStringList got;
    QVector<KYexTestTool::ThemeRecord> themes;
    KYexTestTool::Outline2Pptx reader({[&] { got << "finished"; }, [&](const QString &e) { got << e; },
                                       [&](const QVector<KYexTestTool::ThemeRecord> &t) { themes = t; },
                                       [&](const QString &e) { got << e; }});
    reader.onRequestThemeFinish("r", R"({"error_code":1000000,"data":{"records":[{"cat":"edu","tdx":1,"id":2},{}]}})");
    ASSERT_EQ(themes.size(), 2);
    EXPECT_EQ(themes[0].cat, QStringLiteral("edu"));
    EXPECT_EQ(themes[1].id, 3310791);
    reader.onRequestThemeFinish("r", R"({"error_code":0})");
    reader.onRequestThemeFinish("r", R"({"error_code":1000000,"data":{"records":[]}})");
    reader.onRequestPptxFinish("r", "");
    reader.onRequestPptxFinish("r", "data: {\"type\":\"generate_pptx_start\",\"data\":{}}\n\ndata: {\"type\":\"generate_pptx_finish\",\"data\":{\"n\":1}}");
    EXPECT_EQ(got, (QStringList{"request theme faild, error code", "request theme faild, records is empty",
                                "onGeneratePptFinished::error 0", "finished"}));
}
} // namespace
