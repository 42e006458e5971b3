// The second-version generation controller: the sample stage, the remaining
// stage, its slide-index mapping and the custom-template thumbnails.
#include "generation/kgeneratepptcontrollerv2.h"

#include "conversion/kcustomgeneratehandle.h"
#include "conversion/kmultiformat2pptcontroller.h"
#include "models/generation/kgenerationslidesinfov2.h"
#include "transport/shared/kyexidentifiers.h"

#include "../panels/panelstestenv.h"
#include "defaultscenario.h"
#include "emulatorcredentials.h"
#include "kyextestutil.h"
#include "serviceemulator.h"

#include "mralite/kdomainmgrcontrol.h"
#include "mralite/kjscorecontrol.h"
#include "mralite/kmxqinfocdetail.h"
#include "mralite/kpluginmanagercontrol.h"
#include "mralite/kvivarorcontrol.h"

#include "vrx/khostconfigcontrol.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

namespace {
const QString kGeneratePath = QStringLiteral("/v1/ppt_generator/generate_pptx");

kyextest::ServiceEmulator &emulator()
{
    // TLS on loopback: template files are fetched over https only.
    static kyextest::ServiceEmulator emu(kyextest::ServiceEmulator::Https);
    static const bool trusted = (emu.trustCertificateInProcess(), true);
    Q_UNUSED(trusted)
    return emu;
}

// An outline document with a page of each given type, titled "P<index>".
QVariantMap outlineOf(const QStringList &types)
{
    QJsonArray pages;
    for (int i = 0; i < types.size(); ++i) {
        pages.append(QJsonObject{{"node_type", "nt_page"},
                                 {"page_type", types[i]},
                                 {"children", QJsonArray{QJsonObject{{"node_type", "nt_title"},
                                                                     {"text", QStringLiteral("P%1").arg(i)},
                                                                     {"children", QJsonArray()}}}}});
    }
    return QJsonObject{{"data_version", "1.0"},
                       {"data_describe_type", "dt_multi_page"},
                       {"doc_name", "AI"},
                       {"root_node", QJsonObject{{"node_type", "nt_multi_page"}, {"children", pages}}}}
        .toVariantMap();
}

// Twelve pages: title, contents, three sections of two text pages, the end.
QStringList twelvePages()
{
    return {"pt_title", "pt_contents", "pt_section_title", "pt_text", "pt_text", "pt_section_title",
            "pt_text",  "pt_text",     "pt_section_title", "pt_text", "pt_text", "pt_end"};
}

// The page titles of the outline in a request's options, as the service opens them.
QStringList titlesIn(const QJsonObject &options)
{
    const QJsonObject outline = kyextest::emulatorOpenJson(options.value("encrypted_aes_key").toString(),
                                                           options.value("encrypted_pptx").toString());
    QStringList titles;
    for (const QJsonValue &page : outline.value("root_node").toObject().value("children").toArray())
        titles << page.toObject().value("children").toArray().first().toObject().value("text").toString();
    return titles;
}

QVariantList delivered(const QList<int> &slideIndexes)
{
    QVariantList datas;
    for (int index : slideIndexes)
        datas << QVariantMap{{"slide_index", index}, {"slide_type", "text"}, {"file_url", QString()}};
    return datas;
}

class GenerateControllerV2Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        kyextest::useEmulatorCredentials();
        host = std::make_unique<PanelsHost>();
        doc = host->open(QStringLiteral("81"));
        host->activate(doc.get());
        emulator().clearRoutes();
        emulator().clearRequests();
        emulator().onStream("POST", kGeneratePath, {"data: {\"code\":0,\"type\":\"generate_pptx_start\"}"}, 0, true);
        kdomainmgr::control::setDomainUrl(QStringLiteral("fenroapizep"), emulator().baseUrl().toString());
        // The default template of the box's custom-template handle.
        kyextest::addCustomTemplateRoutes(emulator());
        emulator().on("POST", kyextest::emulatorFontListPath(),
                      [](const kyextest::EmulatorRequest &) { return kyextest::defaultTemplateRecordReply(emulator()); });
        vrx::hostconfig::setValue("VOVARIvaredavOdi", "FontDownloadUrl", kyextest::emulatorFontListPath());
        qputenv("TMPDIR", kyextest::tempFolder().toUtf8());
        kyexhost::plugins::installPlugin(QStringLiteral("kyexnavimo"), QCoreApplication::applicationDirPath(),
                                         {{"version", "1.0"}});
        box = std::make_unique<KGeneratePptControllerV2>(doc.get(), nullptr, nullptr);
        // The box's custom-template handle asks for the default template first;
        // the tests count the requests of the generation itself.
        ASSERT_TRUE(kyextest::waitFor([&] { return box->customHandle()->runningOperation() == 0; }));
        emulator().clearRequests();
    }
    void TearDown() override
    {
        box.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        host.reset();
    }
    QJsonObject sentBody(int n = 1)
    {
        EXPECT_TRUE(emulator().waitForRequests(kGeneratePath, n));
        return QJsonDocument::fromJson(emulator().requests(kGeneratePath).value(n - 1).body).object();
    }

    std::unique_ptr<PanelsHost> host;
    KComPtr<IKDocument> doc;
    std::unique_ptr<KGeneratePptControllerV2> box;
};

QJsonObject withoutCipher(QJsonObject body)
{
    QJsonObject pptx = body.value("pptx").toObject();
    pptx.remove("encrypted_pptx");
    pptx.remove("encrypted_aes_key");
    body.insert("pptx", pptx);
    return body;
}
} // namespace

TEST_F(GenerateControllerV2Test, WithoutTheMultiPageModeTheFirstVersionAnswers)
{
    for (const QVariant &mode : {QVariant(), QVariant(false), QVariant(0)}) {
        QVariantMap args{{"outline", outlineOf(twelvePages())}, {"intention_code", "code-a"}};
        if (mode.isValid())
            args.insert("multiPage", mode);
        const QJsonObject v2 = box->requestGeneratePptx(args);
        const QJsonObject v1 = box->KGeneratePptController::requestGeneratePptx(args);
        ASSERT_FALSE(v2.isEmpty());
        EXPECT_EQ(withoutCipher(v2), withoutCipher(v1));
        EXPECT_EQ(titlesIn(v2.value("pptx").toObject()), titlesIn(v1.value("pptx").toObject()));
        EXPECT_FALSE(box->isMultiPage());
        EXPECT_EQ(box->adjustStreamedSlideIndex(5, false), 4);
    }
}

TEST_F(GenerateControllerV2Test, TheSampleStageBuildsTheBodyOfTheSamplePages)
{
    box->run().state().styleTag = QStringLiteral("商务");
    const struct
    {
        const char *intention;
        const char *expected;
    } cases[] = {{"code-b", "code-b"}, {"", "code-b"}};
    for (const auto &c : cases) {
        const QJsonObject body = box->requestGeneratePptx({{"multiPage", true},
                                                           {"outline", outlineOf(twelvePages())},
                                                           {"intention_code", c.intention},
                                                           {"fileSuffix", "docx"},
                                                           {"generate_type", "rewrite"}});
        const QJsonObject pptx = body.value("pptx").toObject();
        EXPECT_EQ(box->sampleIndexes(), (QList<int>{0, 1, 2, 11}));
        EXPECT_EQ(titlesIn(pptx), (QStringList{"P0", "P1", "P2", "P11"}));
        EXPECT_EQ(pptx.value("page_num").toInt(), 12);
        EXPECT_EQ(pptx.value("intention_code").toString(), QString::fromLatin1(c.expected));
        EXPECT_EQ(pptx.value("product_name").toString(), QStringLiteral("zep-yex-pc"));
        EXPECT_EQ(pptx.value("rmsp").toString(),
                  QStringLiteral("pc_newslide_app_%1_%2_%3")
                      .arg(KMXqInfoCDetail::getVersion(), KMXqInfoCDetail::getMC(), KMXqInfoCDetail::getHdid()));
        const QJsonObject theme = body.value("theme").toObject();
        EXPECT_EQ(theme.value("quality_level").toArray(), QJsonArray{QStringLiteral("3")});
        EXPECT_EQ(theme.value("filter").toObject().value("style_tags").toArray(), QJsonArray{QStringLiteral("商务")});
        EXPECT_EQ(theme.value("hdid").toString(), KMXqInfoCDetail::getHdid());
        EXPECT_EQ(box->run().state().firstBatchPageCount, 3);
        EXPECT_EQ(box->multiFormat()->fileType(), fileTypeOfSuffix(QStringLiteral("docx")));
        EXPECT_EQ(box->multiFormat()->docHandlingMode(), QStringLiteral("rewrite"));
        EXPECT_EQ(box->run().state().generateRequestJson, QJsonObject::fromVariantMap(outlineOf(twelvePages())));
    }
}

TEST_F(GenerateControllerV2Test, TheRemainingStageAsksForEveryMissingPage)
{
    box->requestGeneratePptx({{"multiPage", true}, {"outline", outlineOf(twelvePages())}});
    box->generateSlides(0, {{"multiPage", true}, {"datas", delivered({0, 1, 2, 3})}}, {{"id", 7}}, 2);
    EXPECT_TRUE(box->isMultiPage());
    EXPECT_TRUE(box->run().state().outlineModel->pages[11].fileUrlReady) << "sample entry 3 is the end page";
    EXPECT_EQ(box->remainingIndexes(), (QList<int>{3, 4, 5, 6, 7, 8, 9, 10}));
    const QJsonObject body = sentBody();
    EXPECT_EQ(titlesIn(body), (QStringList{"P3", "P4", "P5", "P6", "P7", "P8", "P9", "P10"}));
    EXPECT_EQ(body.value("generate_picture_mode").toInt(), 2);
    EXPECT_FALSE(body.contains("generate_state"));
    EXPECT_EQ(body.value("theme_mb_id").toInt(), 7);
    const struct
    {
        int index;
        bool absolute;
        int page;
    } indexes[] = {{0, false, 3}, {7, false, 10}, {8, false, -1}, {-1, false, -1}, {3, true, 11}, {4, true, -1}};
    for (const auto &i : indexes)
        EXPECT_EQ(box->adjustStreamedSlideIndex(i.index, i.absolute), i.page) << i.index << " " << i.absolute;

    // A later run works from its own outline and flags.
    box->requestGeneratePptx({{"multiPage", true}, {"outline", outlineOf({"pt_title", "pt_text", "pt_text", "pt_text", "pt_end"})}});
    EXPECT_EQ(box->sampleIndexes(), (QList<int>{0, 1, 2, 4}));
    box->generateSlides(0, {{"multiPage", true}, {"datas", delivered({0, 1, 2, 3})}}, {{"id", 7}}, 0);
    EXPECT_EQ(box->remainingIndexes(), QList<int>{3});
    EXPECT_EQ(titlesIn(sentBody(2)), QStringList{"P3"});
}

TEST_F(GenerateControllerV2Test, NothingIsSentWhenNothingRemainsOrThePageFailed)
{
    box->requestGeneratePptx({{"multiPage", true}, {"outline", outlineOf({"pt_title", "pt_text", "pt_end"})}});
    EXPECT_EQ(box->sampleIndexes(), (QList<int>{0, 1, 2}));
    box->generateSlides(0, {{"multiPage", true}, {"datas", delivered({0, 1, 2})}}, {{"id", 7}}, 0);
    box->generateSlides(40001, {{"multiPage", true}, {"datas", delivered({0})}}, {{"id", 7}}, 0);
    box->generateSlides(0, {{"multiPage", true}, {"datas", delivered({0})}}, {}, 0);
    EXPECT_TRUE(box->isMultiPage()) << "a failing page keeps the mode";
    ASSERT_TRUE(kyextest::waitUntilIdle());
    EXPECT_EQ(emulator().requestCount(), 0);
}

// The thumbnails of a custom template, with the switch off (the first version
// adds the pages after the first batch to the stored outline) and on (in a
// child: the switch is read once per process).
TEST_F(GenerateControllerV2Test, ThumbnailsFollowTheSwitch)
{
    const bool on = qEnvironmentVariableIsSet("KYEX_OUTLINE_PLUGIN_ON");
    if (on)
        kvivaror::control::setListItem(60337, QStringLiteral("useAiOutlinePlugin"), kvivaror::control::valueFromJson(true));
    KJSVariant ret;
    box->run().state().outlineModel = nullptr;
    EXPECT_EQ(box->callJsApi(QStringLiteral("requestThumbnailDataFromCustom"), {{"requestId", "r1"}}, ret), E_FAIL);
    EXPECT_EQ(kjscore::retMessage(ret), QStringLiteral("Nullptr Error"));
    box->requestGeneratePptx({{"multiPage", true}, {"outline", outlineOf(twelvePages())}});
    EXPECT_EQ(box->callJsApi(QStringLiteral("requestThumbnailDataFromCustom"), {{"requestId", ""}}, ret), E_FAIL);
    EXPECT_EQ(kjscore::retMessage(ret), QStringLiteral("RequestId is Empty"));
    EXPECT_EQ(box->callJsApi(QStringLiteral("requestThumbnailDataFromCustom"), {{"requestId", "r2"}, {"imageFrom", 3}}, ret),
              S_OK);
    const KCustomGenerateHandle *handle = box->customHandle();
    // The generation runs now or waits for the default template's request.
    QString requestId = handle->requestId();
    QJsonObject outline = handle->generateParams();
    for (const auto &entry : handle->pendingOperations())
        if (entry.kind == KCustomGenerateHandle::OpGenerateFromDefault) {
            requestId = entry.requestId;
            outline = entry.params;
        }
    EXPECT_EQ(requestId, QStringLiteral("r2"));
    EXPECT_EQ(handle->imageFrom(), 3);
    const int pages = outline.value("root_node").toObject().value("children").toArray().size();
    // The stored outline holds all twelve pages; the first version appends the nine after its first batch.
    EXPECT_EQ(pages, on ? 12 : 21);
}

TEST(GenerateControllerV2, ThumbnailsWithTheSwitchOn)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KYEX_OUTLINE_PLUGIN_ON"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.start(kyextest::testBinary(), {QStringLiteral("--gtest_filter=GenerateControllerV2Test.ThumbnailsFollowTheSwitch")});
    ASSERT_TRUE(child.waitForFinished(120000));
    const QByteArray out = child.readAllStandardOutput() + child.readAllStandardError();
    EXPECT_EQ(child.exitCode(), 0) << out.constData();
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.constData();
}
