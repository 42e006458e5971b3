// The generation controller's own state: the presentation's source tag, the
// streamed slide index, the page's setters, the box's own folder, and its
// usage events and AI report.
#include "generation/kgeneratepptcontrollerv2.h"
#include "generation/kyexaigcgeneratepptclient.h"
#include "conversion/kmultiformat2pptcontroller.h"
#include "figma/kfigma2ppthandle.h"
#include "generation/krequestpromptpool.h"
#include "transport/shared/kyexidentifiers.h"
#include "support/slides/kyextaghelpers.h"
#include "usage/kfigmainfocollect.h"
#include "usage/kyexgeneratepptinfocollect.h"

#include "../panels/panelstestenv.h"

#include "kyextestutil.h"
#include "mralite/kdatacollection.h"
#include "mralite/kjscorecontrol.h"
#include "mralite/kpluginmanagercontrol.h"
#include "mralite/kvivarorcontrol.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QTabWidget>

namespace {
class GenerateControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host = std::make_unique<PanelsHost>();
        doc = host->open(QStringLiteral("81"));
        host->activate(doc.get());
    }
    void TearDown() override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        host.reset();
    }
    IKPresentation *presentation() const { return host->presentations.last().get(); }
    QString tag() const { return readPresentationTag(presentation(), kyextags::presentationSource()); }

    std::unique_ptr<PanelsHost> host;
    KComPtr<IKDocument> doc;
};

KJSVariant call(KGeneratePptController &c, const char *method, const QVariantMap &args, HRESULT *hr)
{
    KJSVariant ret;
    *hr = c.callJsApi(QString::fromLatin1(method), args, ret);
    return ret;
}
} // namespace

TEST_F(GenerateControllerTest, OnlyAnUntaggedPresentationIsTaggedAndUntagged)
{
    struct Case
    {
        const char *before;
        const char *afterMark;
        const char *afterDiscard;
    };
    for (const Case &c : {Case{"", "VOVARIvaredavODI", ""}, Case{"user", "user", "user"}}) {
        setPresentationTag(presentation(), kyextags::presentationSource(), QString::fromLatin1(c.before));
        KGeneratePptControllerV2 box(doc.get(), nullptr, nullptr);
        box.markPresentationGenerated();
        EXPECT_TRUE(box.isSourceTagSet());
        EXPECT_EQ(tag(), QString::fromLatin1(c.afterMark));
        box.onDiscard();
        EXPECT_FALSE(box.isSourceTagSet());
        EXPECT_EQ(tag(), QString::fromLatin1(c.afterDiscard));
    }
}

TEST_F(GenerateControllerTest, StreamedIndexAndPageSetters)
{
    KGeneratePptControllerV2 box(doc.get(), nullptr, nullptr);
    struct Index
    {
        int firstBatch, index;
        bool absolute;
        int expected;
    };
    for (const Index &c : {Index{3, 5, false, 4}, Index{0, 5, false, 5}, Index{3, 5, true, 5}}) {
        box.run().state().firstBatchPageCount = c.firstBatch;
        EXPECT_EQ(box.adjustStreamedSlideIndex(c.index, c.absolute), c.expected);
    }

    struct Js
    {
        const char *method;
        QVariantMap args;
        HRESULT hr;
        const char *message;
    };
    const Js cases[] = {
        {"setGenOutlineState", {{"genOutlineState", 2}}, S_OK, ""},
        {"setGenOutlineState", {}, E_FAIL, "No genOutlineState param"},
        {"setGenOutlineLanguage", {}, E_FAIL, "No language param"},
        {"notAPageMethod", {}, E_FAIL, ""},
    };
    for (const Js &c : cases) {
        HRESULT hr = S_OK;
        const KJSVariant ret = call(box, c.method, c.args, &hr);
        EXPECT_EQ(hr, c.hr) << c.method;
        if (*c.message)
            EXPECT_EQ(kjscore::retMessage(ret), QString::fromLatin1(c.message));
    }
    HRESULT hr = S_OK;
    EXPECT_FALSE(box.run().state().stopped) << "state 2 runs";
    call(box, "setGenOutlineState", {{"genOutlineState", 0}}, &hr);
    EXPECT_TRUE(box.run().state().stopped);

    // Language words of the page and of the service, in any case.
    for (const char *word : {"English", "english", "ENGLISH"}) {
        box.run().state().setPasteLanguage(QStringLiteral("chinese"));
        box.run().state().setPasteLanguage(QString::fromLatin1(word));
        EXPECT_TRUE(box.run().state().outlineEnglish) << word;
        call(box, "setGenOutlineLanguage", {{"language", "Chinese"}}, &hr);
        EXPECT_FALSE(box.run().state().outlineEnglish);
        call(box, "setGenOutlineLanguage", {{"language", word}}, &hr);
        EXPECT_TRUE(box.run().state().outlineEnglish) << word;
    }
}

TEST_F(GenerateControllerTest, DestructionRemovesOnlyTheBoxOwnFolder)
{
    const QString shared = generatePptTempDir();
    QFile other(QDir(shared).filePath(QStringLiteral("other-box.txt")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    QString own;
    {
        KGeneratePptControllerV2 box(doc.get(), nullptr, nullptr);
        own = box.generationFolder();
        ASSERT_TRUE(own.startsWith(shared));
        QFile inside(QDir(own).filePath(QStringLiteral("upload.docx")));
        ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
    }
    EXPECT_FALSE(QDir(own).exists());
    EXPECT_TRUE(QFile::exists(other.fileName())) << "other boxes keep their files";
    QFile::remove(other.fileName());
}

TEST_F(GenerateControllerTest, UsageEventsCarryTheirFields)
{
    KGeneratePptControllerV2 box(doc.get(), nullptr, nullptr);
    EXPECT_EQ(box.getCurThemeSceneInfo(), QString());
    box.run().state().scene = QStringLiteral("work,report,plan");
    EXPECT_EQ(box.getCurThemeSceneInfo(), QStringLiteral(",scene: work,report,plan"));
    box.run().state().styleTag = QStringLiteral("calm");
    EXPECT_EQ(box.getCurThemeSceneInfo(), QStringLiteral(",theme: calm,scene: work,report,plan"));

    box.infoCollect()->setUploadFileSuffix(QStringLiteral("theme"));
    kdatacollection::control::clear();
    box.sendMonitorInfo(1200, 0);
    box.sendMonitorInfo(1300, 7);
    const auto monitor = kdatacollection::control::eventsNamed(QStringLiteral("ai_monitor"));
    ASSERT_EQ(monitor.size(), 2);
    EXPECT_FALSE(monitor[0].fields.contains("fail_code"));
    EXPECT_EQ(monitor[0].fields.value("request_result"), QStringLiteral("success"));
    EXPECT_EQ(monitor[0].fields.value("content_source"), QStringLiteral("input_content"));
    EXPECT_EQ(monitor[1].fields.value("fail_code"), QStringLiteral("7"));
    EXPECT_EQ(monitor[1].fields.value("request_result"), QStringLiteral("fail"));

    box.multiFormat()->setFinishReportPending(true);
    box.sendRequestResultInfo(900, 0);
    const auto results = kdatacollection::control::eventsNamed(QStringLiteral("ai_requestresult"));
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results[0].fields.value("fail_reason"), QStringLiteral("0"));
    EXPECT_EQ(results[0].fields.value("result"), QStringLiteral("success"));
    EXPECT_EQ(results[0].fields.value("content_detail"), QStringLiteral(",theme: calm,scene: work,report,plan"));
    EXPECT_EQ(kdatacollection::control::eventsNamed(QStringLiteral("ai_finishrequest")).size(), 1);
    EXPECT_FALSE(box.multiFormat()->isFinishReportPending());

    // Design events go to the design flow's collector, the others to the box's.
    struct Route
    {
        QVariantMap fields;
        bool design;
    };
    const Route routes[] = {
        {{{"theme_resource_source", "coordinated"}}, true},
        {{{"request_type", "coordinated_preview"}}, true},
        {{{"theme_resource_source", "aitemplate"}, {"isAItemplateLocally", true}}, true},
        {{{"theme_resource_source", "aitemplate"}, {"isAItemplateLocally", false}}, false},
    };
    box.infoCollect()->setTrackId(QStringLiteral("track-9"));
    for (const Route &r : routes) {
        box.figmaHandle()->infoCollect()->setTrackId(QString());
        kdatacollection::control::clear();
        box.sendGeneratePptInfo(8, r.fields);
        ASSERT_EQ(kdatacollection::control::events().size(), 1);
        EXPECT_EQ(box.figmaHandle()->infoCollect()->trackId() == QLatin1String("track-9"), r.design);
    }
}

TEST_F(GenerateControllerTest, AiReportOfATopicRunAndOfADocumentRun)
{
    kyexhost::plugins::installPlugin(QStringLiteral("dazirezozeza"), QDir::tempPath());
    KGeneratePptControllerV2 box(doc.get(), nullptr, nullptr);
    box.run().state().inputTopic = QStringLiteral("Quarterly \"results\"");
    box.multiFormat()->setDocText(QStringLiteral("the document"));
    for (bool docRun : {false, true}) {
        box.promptPool()->setDocRequest(docRun);
        const int before = kyexhost::plugins::runCalls().size();
        box.generateAiReport(QStringLiteral("the slides"));
        const auto calls = kyexhost::plugins::runCalls();
        ASSERT_EQ(calls.size(), before + 1);
        EXPECT_EQ(calls.last().first, QStringLiteral("dazirezozeza"));
        const QVariantMap running = calls.last().second.value("RunningParams").toMap();
        EXPECT_EQ(running.value("scene").toString(), QStringLiteral("zeppc_yex"));
        EXPECT_EQ(running.value("ai_type").toString(), QStringLiteral("generate_ppt"));
        EXPECT_TRUE(running.contains("open_positon"));
        const QString report = running.value("report_content").toString();
        EXPECT_TRUE(report.startsWith(QStringLiteral("{\"content\":{\"input\":"))) << qPrintable(report);
        const QJsonObject parsed = QJsonDocument::fromJson(report.toUtf8()).object();
        EXPECT_EQ(parsed.value("content").toObject().value("input").toString(),
                  docRun ? QStringLiteral("the document") : QStringLiteral("Quarterly \"results\""));
        EXPECT_EQ(parsed.value("content").toObject().value("output").toString(), QStringLiteral("the slides"));
        EXPECT_EQ(parsed.value("id").toString().size(), 32);
        EXPECT_EQ(parsed.value("type").toString(), QStringLiteral("text"));
    }
}

namespace {
// The slide area of a sub-window, which offers the outline switch by name.
class SlideArea : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
    int offers = 0;
public slots:
    void tryShowOutlineSwitch() { ++offers; }
};
} // namespace

TEST_F(GenerateControllerTest, DestructionOffersTheOutlineEditorAfterSlides)
{
    struct Case
    {
        bool remoteOn;
        bool slides;
        const char *outlineState;
        int offers;
        bool switchedOn;
    };
    const Case cases[] = {
        {false, true, "", 0, false},
        {true, false, "", 1, false},
        {true, true, "", 1, true},
        {true, true, "used", 1, false},
    };
    for (const Case &c : cases) {
        kvivaror::control::setListItem(59491, QStringLiteral("isYexAIOutlineEditVisible"),
                                       kvivaror::control::valueFromJson(c.remoteOn));
        setPresentationTag(presentation(), QStringLiteral("MRA_WM_PRESENTATION_AI_OUTLINE_STATE"),
                           QString::fromLatin1(c.outlineState));
        KxSubWindow *sub = host->window->getMdiArea()->activeSubWindow();
        auto *area = new SlideArea(sub);
        area->setObjectName(QStringLiteral("KYexVpSlideNormalArea"));
        auto *button = new QPushButton(sub);
        button->setObjectName(QStringLiteral("YexAiOutlineEditor_Home_Outline_Switch"));
        button->setCheckable(true);
        auto *splitter = new QSplitter(sub);
        splitter->setObjectName(QStringLiteral("Yex_Hori_Splitter"));
        auto *tabs = new QTabWidget;
        tabs->addTab(new QWidget, QStringLiteral("outline"));
        tabs->addTab(new QWidget, QStringLiteral("slides"));
        tabs->setCurrentIndex(1);
        splitter->addWidget(tabs);
        {
            KGeneratePptControllerV2 box(doc.get(), nullptr, nullptr);
            if (c.slides)
                box.markPresentationGenerated();
        }
        EXPECT_EQ(area->offers, c.offers);
        EXPECT_EQ(button->isChecked(), c.switchedOn);
        EXPECT_EQ(tabs->currentIndex(), c.switchedOn ? 0 : 1);
        delete area;
        delete button;
        delete splitter;
    }
}

#include "tst_generatecontroller.moc"

// A field of the wrong kind is refused with the box's error answer before the
// method does anything: the run's settings, the deck and the usage events
// stay as they were.
TEST_F(GenerateControllerTest, FieldsOfTheWrongKindAreRefusedAndChangeNothing)
{
    KGeneratePptControllerV2 box(doc.get(), nullptr, nullptr);
    kdatacollection::control::clear();
    struct Case
    {
        const char *method;
        QVariantMap args;
        const char *message;
    };
    const Case cases[] = {
        {"setGenOutlineLanguage", {{"language", QVariantList{"English"}}}, R"("language" must be a text)"},
        {"setGenOutlineState", {{"genOutlineState", "0"}}, R"("genOutlineState" must be a whole number)"},
        {"applyLogoFromCustom", {{"requestId", "r"}, {"filePath", "/a.png"}, {"position", "top"}},
         R"("position" must be a whole number)"},
        {"applyBackgroundFromCustom", {{"requestId", 1}, {"filePath", "/a.png"}}, R"("requestId" must be a text)"},
        {"applySchemeColorFromCustom", {{"requestId", "r"}, {"theme_colors", "#fff"}}, R"("theme_colors" must be an array)"},
        {"changePageType", {{"requestId", "r"}, {"pageType", "2"}}, R"("pageType" must be a whole number)"},
        {"choosePicture", {{"requestId", "r"}, {"type", 1}, {"defaultPath", QVariantMap{}}}, R"("defaultPath" must be a text)"},
        {"getCdnRequestUrl", {{"url", 7}, {"fileName", "x.png"}}, R"("url" must be a text)"},
        {"getPictureInfo", {{"type", 1}, {"filePath", true}}, R"("filePath" must be a text)"},
        {"generateFigmaPPTFromOutline", {{"figmaid", "f"}, {"type", 1}, {"figmaList", "a,b"}},
         R"("figmaList" must be an array)"},
        {"generateFigmaPPTFromOutline", {{"figmaid", "f"}, {"type", 1}, {"aiTemplate", "yes"}},
         R"("aiTemplate" must be true or false)"},
        {"downloadAiTemplateFont", {{"fontLists", QVariantMap{{"name", "Sans"}}}}, R"("fontLists" must be an array)"},
    };
    auto slides = [&] { return KYexHostControl::presentationJson(presentation()).value("slides").toArray().size(); };
    const int deck = slides();
    const bool english = box.run().state().outlineEnglish;
    const bool stopped = box.run().state().stopped;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.method);
        HRESULT hr = S_OK;
        const KJSVariant ret = call(box, c.method, c.args, &hr);
        EXPECT_EQ(hr, E_FAIL);
        EXPECT_EQ(kjscore::retMessage(ret), QString::fromLatin1(c.message));
    }
    EXPECT_TRUE(kyextest::waitUntilIdle());
    EXPECT_EQ(slides(), deck);
    EXPECT_EQ(box.run().state().outlineEnglish, english);
    EXPECT_EQ(box.run().state().stopped, stopped);
    EXPECT_TRUE(kdatacollection::control::events().isEmpty());
}
