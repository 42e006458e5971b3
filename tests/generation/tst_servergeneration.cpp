// Server-side slide generation of the generation box: the page's first
// slides, the streamed remaining pages in page order with progress, stream
// errors and stops; and the template fonts handed to the beautify service.
#include "conversion/kyexaipaper2ppt.h"
#include "figma/kfigma2ppthandle.h"
#include "generation/kgeneratepptcontrollerv2.h"
#include "conversion/kcustomgeneratehandle.h"
#include "models/generation/kgenerationslidesinfo.h"
#include "slides/kdownloadinsertmanger.h"
#include "support/slides/kyexslidehelpers.h"

#include "../panels/panelstestenv.h"
#include "defaultscenario.h"
#include "generationboxdeck.h"
#include "emulatorcredentials.h"
#include "filescenario.h"
#include "kyextestutil.h"
#include "serviceemulator.h"

#include "mralite/kaccountsdkcontrol.h"
#include "mralite/kdatacollection.h"
#include "mralite/kjscorecontrol.h"
#include "mralite/klitewidgets.h"
#include "mralite/mralitefeatures.h"
#include "mralite/kvivarorcontrol.h"
#include "mralite/kxloggerlitecontrol.h"
#include "vrx/ksettings.h"
#include "kyexnavimoservice/kyexnavimoservicecontrol.h"
#include "mralite/kpluginmanagercontrol.h"
#include "support/edits/ktransactioncontroller.h"
#include "transport/shared/kyexidentifiers.h"
#include "mralite/kdomainmgrcontrol.h"
#include "vrx/khostconfigcontrol.h"
#include "yexcore/kyexbeautifyapi.h"
#include "yexcore/kyexbeautifycontrol.h"
#include "yexcore/kyexslidefile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

namespace {

using kyextest::EmulatorReply;
using kyextest::EmulatorRequest;

// One server is shared by the tests in this process. Routes and recorded requests therefore
// outlive a test, and `SetUp` clears them.
kyextest::ServiceEmulator &emulator()
{
    // Slide and font files are fetched over https only.
    static kyextest::ServiceEmulator emu(kyextest::ServiceEmulator::Https);
    // A static initialiser runs once, so the certificate is registered a single time, on the first
    // call. The comma expression only gives it a value to store.
    static const bool trusted = (emu.trustCertificateInProcess(), true);
    Q_UNUSED(trusted)
    return emu;
}

// Builds one block of an event stream. The compact form matters because the JSON must stay on a
// single line behind "data: ".
QByteArray event(const QJsonObject &o)
{
    return "data: " + QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// Gives each test an open presentation, a box with a four-page outline and an emulator that serves
// both the generation stream and the slide files. Progress reports are collected in `progress`,
// which most waits look at.
class ServerGenerationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host = std::make_unique<PanelsHost>();
        doc = host->open(QStringLiteral("81"));
        host->activate(doc.get());
        emulator().clearRoutes();
        emulator().clearRequests();
        store = kyextest::addFileRoutes(emulator());
        // The service address is pointed at the emulator before the box is created, so the
        // requests that the box makes on its own go there too.
        kdomainmgr::control::setDomainUrl(QStringLiteral("fenroapizep"), emulator().baseUrl().toString());
        kdatacollection::control::clear();
        box = std::make_unique<KGeneratePptControllerV2>(doc.get(), nullptr, nullptr);
        // The box's custom-template handle asks for the default template first;
        // the tests see the requests and events of the generation itself.
        ASSERT_TRUE(kyextest::waitFor([&] { return box->customHandle()->runningOperation() == 0; }));
        emulator().clearRequests();
        kdatacollection::control::clear();
        // The outline is put in place directly, without a request for one. Its four pages are
        // where the totals of 4 in the tests come from.
        box->run().state().outlineModel = boxdeck::fourPageOutline();
        // Stores each report as total, done and code. A successful run ends with 4, 4, 0; a failed
        // one carries a code other than 0.
        QObject::connect(box.get(), &KGeneratePptController::updateWebProgress,
                         [this](const QString &, int total, int done, int code) { progress << QList<int>{total, done, code}; });
    }
    void TearDown() override
    {
        // The order matters: the box goes first, then the objects it scheduled with `deleteLater`
        // are destroyed, and the host, whose window and document they may use, goes last. The
        // explicit call is needed because no event loop runs here to process those deletions.
        box.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        host.reset();
    }
    // Stores a file with one slide showing `text` and gives its address, so the text found in the
    // presentation later tells which file was inserted.
    QString put(const QString &name, const QString &text)
    {
        store->put(name, kyextest::oneSlideFile(text));
        return kyextest::emulatorFileUrl(emulator(), name);
    }
    // The slides the page already has: here just the cover. Indexes in this batch count from 0,
    // unlike those in the stream that follows.
    QVariantMap firstBatch()
    {
        return {{"datas", QVariantList{QVariantMap{{"slide_index", 0}, {"slide_type", "title"}, {"file_url", put("p0.pptx", "cover")}}}}};
    }
    IKPresentation *presentation() const { return host->presentations.last().get(); }
    QStringList texts() const { return boxdeck::firstTexts(presentation()); }
    // Holds for the four-page outline only. A test with another page count needs its own
    // condition.
    bool finished() const { return !progress.isEmpty() && progress.last() == QList<int>{4, 4, 0}; }

    std::unique_ptr<PanelsHost> host;
    KComPtr<IKDocument> doc;
    std::shared_ptr<kyextest::EmulatorFileStore> store;
    std::unique_ptr<KGeneratePptControllerV2> box;
    QList<QList<int>> progress;
};

// The stream delivers page 4 before page 2, so a correct result shows that insertion follows the
// page order and not the order of arrival. With the cover from the first batch, streamed index 2
// is the second slide.
TEST_F(ServerGenerationTest, StreamedPagesGoInInPageOrderAndTheRunEnds)
{
    // Streamed slide indexes count from 1 after a first batch; an ftp
    // location is not downloaded (a page is made from the outline).
    emulator().onStream("POST", "/v1/ppt_generator/generate_pptx",
                        {event({{"code", 0}, {"type", "generate_pptx_start"}}),
                         event({{"code", 0}, {"data", QJsonObject{{"slide_index", 4}, {"file_url", put("p3.pptx", "end")}}}}),
                         event({{"code", 0}, {"data", QJsonObject{{"slide_index", 2}, {"file_url", put("p1.pptx", "one")}}}}),
                         "{\"code\":0,\"data\":{\"slide_index\":3,\"file_url\":\"http://x/never.pptx\"}}",
                         event({{"code", 0}, {"data", QJsonObject{{"slide_index", 3}, {"file_url", "ftp://x/p2.pptx"}}}})},
                        5);
    // The arguments are the page's result code, the first batch, the theme and the picture mode.
    // The last is sent on as `generate_picture_mode`.
    box->generateSlides(0, firstBatch(), {{"id", 7}}, 0);
    ASSERT_TRUE(box->run().state().downloadInsertStarted);
    ASSERT_TRUE(kyextest::waitFor([&] { return finished(); }));
    // "Page 2" is the text of the outline page itself: neither of the two blocks for index 3
    // supplied a slide, and the run still reaches its full count.
    EXPECT_EQ(texts(), (QStringList{"cover", "one", "Page 2", "end"})) << "the blank slide was removed";
    const auto requests = emulator().requests("/v1/ppt_generator/generate_pptx");
    ASSERT_EQ(requests.size(), 1);
    const QJsonObject body = QJsonDocument::fromJson(requests[0].body).object();
    EXPECT_EQ(body.value("theme_mb_id").toInt(), 7);
    EXPECT_FALSE(body.contains("theme_mb_cattdx"));
    EXPECT_EQ(body.value("generate_picture_mode").toInt(), 0);
    // Only the first 17 characters are compared, the length of the expected prefix; what follows
    // them is not checked.
    EXPECT_EQ(body.value("rmsp").toString().left(17), "pc_newslide_app_1");
    EXPECT_FALSE(kdatacollection::control::eventsNamed("ai_funcshow").isEmpty());
    ASSERT_TRUE(kyextest::waitFor([&] { return box->isClosed(); })) << "the box closes after the run";
}

// Uses the emulator's ready-made routes instead of a stream written by the test. The first batch
// brings pages 0, 1 and 3, so just page 2 is left for the service, and it has to go in ahead of
// the end page that is already there.
TEST_F(ServerGenerationTest, TheDefaultScenarioGeneratesThePagesAfterTheFirstBatchWithTheTemplateFonts)
{
    // The emulator opens the encrypted outline, so the slide it serves holds
    // the page's own text; its fonts reach the beautify service.
    kyextest::useEmulatorCredentials();
    kyextest::addPptGenerationRoutes(emulator());
    vrx::hostconfig::setValue("VOVARIvaredavOdi", "FontDownloadUrl", kyextest::emulatorFontListPath());
    const QVariantMap firstBatch{
        {"generate_state", "emu-first-3"},
        {"datas", QVariantList{QVariantMap{{"slide_index", 0}, {"slide_type", "title"}, {"file_url", put("p0.pptx", "cover")}},
                               QVariantMap{{"slide_index", 1}, {"slide_type", "text"}, {"file_url", put("p1.pptx", "one")}},
                               QVariantMap{{"slide_index", 3}, {"slide_type", "endPage"}, {"file_url", put("p3.pptx", "end")}}}}};
    box->generateSlides(0, firstBatch, {{"id", 7}}, 0);
    ASSERT_TRUE(kyextest::waitFor([&] { return finished(); }));
    EXPECT_EQ(texts(), (QStringList{"cover", "one", "Page 2", "end"}));
    // The hand-over of the fonts is waited for separately, as a finished run does not prove that
    // the font list has been answered.
    ASSERT_TRUE(kyextest::waitFor([&] { return !kyexbeautify::control::calls().isEmpty(); }));
    const QVariantList fonts = kyexbeautify::control::calls().last().params.value("lists").toList();
    ASSERT_EQ(fonts.size(), 2) << "the font without a file is left out";
    EXPECT_TRUE(fonts[0].toMap().value("file_url").toString().endsWith("/fonts/emu-7-1.ttf"));
}

TEST_F(ServerGenerationTest, APaperRunEndsWithItsOwnToastAndItsMatcherGoes)
{
    emulator().onStream("POST", "/v1/ppt_generator/generate_pptx",
                        {event({{"code", 0}, {"data", QJsonObject{{"slide_index", 2}, {"file_url", put("p1.pptx", "one")}}}}),
                         event({{"code", 0}, {"data", QJsonObject{{"slide_index", 3}, {"file_url", put("p2.pptx", "two")}}}}),
                         event({{"code", 0}, {"data", QJsonObject{{"slide_index", 4}, {"file_url", put("p3.pptx", "end")}}}})});
    // `QFile::open` does not create folders, so the folder is made first. The temporary `QFile`
    // then leaves an empty file behind when it is destroyed at the end of its statement.
    QDir(QDir::tempPath()).mkpath("paperppt");
    const QString shape = paperTempFolder() + "shape.png";
    QFile(shape).open(QIODevice::WriteOnly);
    // Starts the matcher before the slides are generated, as the run below has to find it in order
    // to hand it the outline pages.
    box->startPaper2Ppt(QJsonObject{{"data", QJsonObject{{"paper2ppt", QJsonObject{{"shapeFileNameList", QJsonArray{"shape.png"}},
                                                                                  {"isMatchPicture", false}}}}}},
                        {});
    ASSERT_NE(box->paper2Ppt(), nullptr);
    box->generateSlides(0, firstBatch(), {{"id", 7}}, 0);
    // Three slides are the four outline pages less the cover, which came with the first batch.
    ASSERT_EQ(box->paper2Ppt()->outlineSlides().size(), 3) << "the matcher read the pages asked of the service";
    ASSERT_TRUE(kyextest::waitFor([&] { return finished(); }));
    EXPECT_EQ(box->paper2Ppt(), nullptr) << "the run's end ends the matcher";
    // The listed shape file is removed together with the matcher, so a run leaves nothing of its
    // own in the folder.
    EXPECT_FALSE(QFile::exists(shape));
    ASSERT_NE(box->toast(), nullptr);
    EXPECT_TRUE(box->toast()->text().contains("Generated slide 4 page")) << box->toast()->text().toStdString();
    ASSERT_TRUE(kyextest::waitFor([&] { return box->isClosed(); }));
}

TEST_F(ServerGenerationTest, TheFinishedToastNamesOnlyTheSlidesThatWentIn)
{
    emulator().onStream("POST", "/v1/ppt_generator/generate_pptx",
                        {event({{"code", 0}, {"data", QJsonObject{{"slide_index", 2}, {"file_url", put("p1.pptx", "one")}}}}),
                         event({{"code", 0}, {"data", QJsonObject{{"slide_index", 3}, {"file_url", put("p2.pptx", "two")}}}}),
                         event({{"code", 0}, {"data", QJsonObject{{"slide_index", 4}, {"file_url", put("p3.pptx", "end")}}}})});
    // Makes the insertion fail once. The cover is the first slide to go in, so it is the one that
    // is missing from the result.
    KYexHostControl::failCall("IKSlideInsertService::insertSlidesFromStream", E_FAIL, 1); // the cover
    box->generateSlides(0, firstBatch(), {{"id", 7}}, 0);
    // The progress still reaches 4 of 4 with code 0: it counts the pages dealt with, while the
    // toast counts the slides inserted, here 3.
    ASSERT_TRUE(kyextest::waitFor([&] { return finished(); }));
    EXPECT_EQ(texts(), (QStringList{"one", "two", "end"}));
    ASSERT_NE(box->toast(), nullptr);
    EXPECT_TRUE(box->toast()->text().contains("Generated slide 3 page")) << box->toast()->text().toStdString();
    // The two-part toast rises in 500 ms and stays the finished toast's 2000 ms.
    EXPECT_EQ(box->toast()->showUpTime(), 500);
    EXPECT_EQ(box->toast()->stayTime(), 2000);
    EXPECT_EQ(box->toast()->fadeOutTime(), 500);
    EXPECT_EQ(box->toast()->messageType(), 4);
    EXPECT_EQ(box->toast()->iconType(), 5);
}

TEST_F(ServerGenerationTest, AThemeWithCategoryAndIndexIsSentAsSuch)
{
    emulator().onStream("POST", "/v1/ppt_generator/generate_pptx", {event({{"code", 0}})});
    // The theme holds an id as well as a category and an index. The pair wins: it is sent as one
    // object and the id is left out.
    box->generateSlides(0, firstBatch(), {{"id", 7}, {"cat", "biz"}, {"tdx", 12}}, 2);
    ASSERT_TRUE(emulator().waitForRequests("/v1/ppt_generator/generate_pptx", 1));
    const QJsonObject body =
        QJsonDocument::fromJson(emulator().requests("/v1/ppt_generator/generate_pptx")[0].body).object();
    EXPECT_EQ(body.value("theme_mb_cattdx").toObject(), (QJsonObject{{"cat", "biz"}, {"tdx", 12}}));
    EXPECT_FALSE(body.contains("theme_mb_id"));
    EXPECT_EQ(body.value("generate_picture_mode").toInt(), 2);
}

TEST_F(ServerGenerationTest, StreamErrorsAndEmptyBlocksEndTheRunWithTheirCode)
{
    // The first stream reports an error code in a block without the "data: " prefix. The second is
    // cut off during an event, so the connection ends without a proper close. Both have to end the
    // run with a code other than 0.
    const QList<EmulatorReply> cases{
        EmulatorReply::stream({event({{"code", 0}, {"type", "generate_pptx_start"}}), "{\"code\":12345}"}, 5),
        EmulatorReply::stream({event({{"code", 0}, {"type", "generate_pptx_start"}}), event({{"code", 0}})}, 5)
            .droppedInEvent(1),
    };
    for (const EmulatorReply &reply : cases) {
        // The failure of the first round would otherwise satisfy the wait of the second before its
        // stream has been read.
        progress.clear();
        emulator().onReply("POST", "/v1/ppt_generator/generate_pptx", reply);
        box->generateSlides(0, firstBatch(), {{"id", 7}}, 0);
        // Waits for any code but 0, since the two streams fail with different ones. `value(2)`
        // gives 0 if the entry is missing, which keeps the wait going.
        ASSERT_TRUE(kyextest::waitFor([&] { return !progress.isEmpty() && progress.last().value(2) != 0; }));
        // A failure of the stream puts -1 in the place where the number of finished pages usually
        // stands.
        EXPECT_EQ(progress.last().value(1), -1);
        EXPECT_NE(progress.last().value(2), 0);
        EXPECT_FALSE(box->run().slides()->isServiceRunning());
    }
}

TEST_F(ServerGenerationTest, AStreamThatEndsCleanlyShortOfItsPagesEndsTheRun)
{
    // Some events, then a clean end: pages 2 and 3 never come.
    emulator().onStream("POST", "/v1/ppt_generator/generate_pptx",
                        {event({{"code", 0}, {"type", "generate_pptx_start"}}),
                         event({{"code", 0}, {"data", QJsonObject{{"slide_index", 2}, {"file_url", put("p1.pptx", "one")}}}})},
                        5);
    box->generateSlides(0, firstBatch(), {{"id", 7}}, 0);
    // The stream ends without an error, so the missing pages are what makes the run fail. Without
    // this check the insertion would wait for pages that cannot come.
    ASSERT_TRUE(kyextest::waitFor([&] { return !progress.isEmpty() && progress.last().value(2) != 0; }));
    // Total 4, no page number and code 401; the page that did arrive does not change the report.
    EXPECT_EQ(progress.last(), (QList<int>{4, -1, 401}));
    EXPECT_FALSE(box->run().slides()->isServiceRunning());
    ASSERT_TRUE(box->downloadInsertManager());
    EXPECT_TRUE(box->downloadInsertManager()->isStopped());
}

TEST_F(ServerGenerationTest, AFailedStepStopsTheInsertionAndTellsThePageItsPageCount)
{
    emulator().onStream("POST", "/v1/ppt_generator/generate_pptx",
                        {event({{"code", 0}, {"type", "generate_pptx_start"}})}, 5);
    box->generateSlides(0, firstBatch(), {{"id", 7}}, 0);
    ASSERT_TRUE(box->run().state().downloadInsertStarted);
    ASSERT_TRUE(box->downloadInsertManager());
    // Removes the reports of the start, so the single entry expected below can come only from
    // `handleException`.
    progress.clear();
    // The first argument takes the place of the done count and the second is the code. The total
    // of 4 is added from the outline, which gives 4, 2, 7.
    box->handleException(2, 7);
    ASSERT_EQ(progress.size(), 1);
    EXPECT_EQ(progress.last(), (QList<int>{4, 2, 7}));
    EXPECT_TRUE(box->downloadInsertManager()->isStopped());
    EXPECT_FALSE(box->run().slides()->isServiceRunning());
}

TEST_F(ServerGenerationTest, PageCodesAndMissingDataSendNothing)
{
    // A code that means "not signed in" asks the user to sign in; others toast.
    for (const auto &c : {qMakePair(401001003, 1), qMakePair(40001, 0)}) {
        kaccountsdk::control::recorder().reset();
        box->generateSlides(c.first, firstBatch(), {{"id", 7}}, 0);
        EXPECT_EQ(kaccountsdk::control::recorder().count("login"), c.second) << c.first;
    }
    // With code 0 both a first batch and a theme are needed; leaving out either one stops the run
    // before a request is made.
    box->generateSlides(0, {}, {{"id", 7}}, 0);
    box->generateSlides(0, firstBatch(), {}, 0);
    // Requests are sent asynchronously, so an empty list proves something only after pending work
    // has run.
    EXPECT_TRUE(kyextest::waitUntilIdle());
    EXPECT_TRUE(emulator().requests("/v1/ppt_generator/generate_pptx").isEmpty());
    EXPECT_FALSE(box->run().slides()->isServiceRunning());
}

TEST_F(ServerGenerationTest, AStopEndsTheStreamAndLaterBlocksAreDropped)
{
    emulator().onStream("POST", "/v1/ppt_generator/generate_pptx",
                        {event({{"code", 0}, {"type", "generate_pptx_start"}}),
                         event({{"code", 0}, {"data", QJsonObject{{"slide_index", 2}, {"file_url", put("p1.pptx", "one")}}}})},
                        400);
    box->generateSlides(0, firstBatch(), {{"id", 7}}, 0);
    // Waits until the request has reached the service, so that the stop meets a running stream and
    // not one that has yet to start.
    ASSERT_TRUE(emulator().waitForRequests("/v1/ppt_generator/generate_pptx", 1));
    box->endSlideInsertion();
    EXPECT_TRUE(kyextest::waitUntilIdle());
    // Index 1 is the page that the second block belongs to. Its flag stays false because the block
    // was not taken over after the stop.
    EXPECT_FALSE(box->run().state().outlineModel->pages[1].fileUrlReady);
    EXPECT_TRUE(box->downloadInsertManager()->isStopped());
}

TEST_F(ServerGenerationTest, ClosingTheBoxInAReveal)
{
    // A slide of many shapes is revealed one by one; closing the box then
    // shows them all at once and keeps nothing open, on both routes.
    KYexSlideFile file;
    // Twelve shapes make the reveal last long enough for the test to close the box in the middle
    // of it.
    QJsonArray shapes;
    for (int i = 0; i < 12; ++i)
        shapes.append(QJsonObject{{"id", 2 + i}, {"text", QStringLiteral("s%1").arg(i)}});
    file.setPresentation(QJsonObject{{"slides", QJsonArray{QJsonObject{{"id", 256}, {"shapes", shapes}}}}});
    QByteArray bytes;
    ASSERT_TRUE(file.writeBytes(&bytes, nullptr));
    store->put("many.pptx", bytes);
    const QString url = kyextest::emulatorFileUrl(emulator(), "many.pptx");
    // Counts the shapes that are not visible, over the slides of the presentation. A shape without
    // the member counts as visible, so 0 means that the reveal has been completed.
    auto hidden = [this] {
        int count = 0;
        for (const QJsonValue &slide : KYexHostControl::presentationJson(presentation()).value("slides").toArray())
            for (const QJsonValue &shape : slide.toObject().value("shapes").toArray())
                count += shape.toObject().value("visible").toBool(true) ? 0 : 1;
        return count;
    };
    // False takes the streamed generation and true the page's own `downloadInsertSlide` call; both
    // have to clean up in the same way.
    for (bool pageByPage : {false, true}) {
        SCOPED_TRACE(pageByPage);
        box = std::make_unique<KGeneratePptControllerV2>(doc.get(), nullptr, nullptr);
        auto model = std::make_shared<KGenerationSlidesInfo>(QString(), false, false);
        // Two pages with one slide delivered keep the run unfinished, so the box does not close by
        // itself before the test does it.
        model->pages.resize(2);
        box->run().state().outlineModel = model;
        if (pageByPage) {
            KJSVariant ret;
            box->callJsApi("downloadInsertSlide", {{"slideIndex", 1}, {"url", url}, {"slideCount", 1}}, ret);
        } else {
            // The stream stays open: page 2 is still to come while page 1 is revealed
            // (a stream that ended here would end the run short of its pages).
            emulator().onReply("POST", "/v1/ppt_generator/generate_pptx",
                               EmulatorReply::stream({event({{"code", 0}})}, 0).heldOpen(5000));
            box->generateSlides(0, {{"datas", QVariantList{QVariantMap{{"slide_index", 0}, {"file_url", url}}}}},
                                {{"id", 7}}, 0);
        }
        // Hidden shapes show that the reveal has begun. Closing earlier would not test anything.
        ASSERT_TRUE(kyextest::waitFor([&] { return hidden() > 0; }));
        box->closeBox();
        EXPECT_EQ(hidden(), 0);
        // An open transaction would outlast the box and take in later edits of the document, so
        // closing has to end it.
        EXPECT_FALSE(box->transaction()->hasTransaction());
    }
}

TEST_F(ServerGenerationTest, TemplateSlidesNeedTheirDownloaderToStop)
{
    HRESULT hr = S_OK;
    KJSVariant ret;
    // Nothing has been downloaded through the page call yet, so there is no downloader to stop and
    // the call fails with a message. After `downloadInsertSlide` the same call succeeds.
    hr = box->callJsApi("stopGenerateSlide", {}, ret);
    EXPECT_EQ(hr, E_FAIL);
    EXPECT_EQ(kjscore::retMessage(ret), "No downloadInsertSlides");
    EXPECT_EQ(box->callJsApi("downloadInsertSlide", {{"slideIndex", 1}, {"url", put("t.pptx", "t")}, {"slideCount", 1}}, ret), S_OK);
    EXPECT_EQ(box->callJsApi("stopGenerateSlide", {}, ret), S_OK);
}

TEST_F(ServerGenerationTest, SamplePagesAreTheFirstOfEachKind)
{
    auto model = std::make_shared<KGenerationSlidesInfo>(QString(), false, false);
    QStringList types{"title", "contents"};
    // Builds 15 pages: the cover at 0, the contents at 1, sections at 2 and 8 with five content
    // pages after each, and the end page at 14.
    for (int s = 0; s < 2; ++s) {
        types << "sectionTitle";
        for (int i = 0; i < 5; ++i)
            types << "text_diagram";
    }
    types << "endPage";
    model->pages.resize(types.size());
    for (int i = 0; i < types.size(); ++i)
        model->pages[i].pageType = types[i];
    box->run().state().outlineModel = model;
    // The second section at 8 is not repeated, and the content pages from index 3 on give no
    // sample in this list, so the result is 0, 1, 2 and 14.
    EXPECT_EQ(box->samplePageIndexes(), (QList<int>{0, 1, 2, types.size() - 1}));
}

// ------------------------------------------------------------------ fonts

QByteArray fontReply(const QJsonArray &fonts, bool withMsg = true)
{
    // The font list sits deep in the reply, under `data`, the first entry of `lists` and `extra`;
    // a test passes just the innermost array.
    QJsonObject o{{"code", 1000000},
                  {"data", QJsonObject{{"lists", QJsonArray{QJsonObject{{"extra", QJsonObject{{"font_list", fonts}}}}}}}}};
    if (withMsg)
        o.insert("msg", "ok");
    return QJsonDocument(o).toJson();
}

TEST_F(ServerGenerationTest, FontsAreHandedOverOnceInsertionHasStarted)
{
    vrx::hostconfig::setValue("VOVARIvaredavOdi", "FontDownloadUrl", "/fonts/list");
    kdomainmgr::control::setDomainUrl(QStringLiteral("tervalo"), QStringLiteral("https://fonts.service.test"));
    emulator().onReply("POST", "/fonts/list",
                       EmulatorReply::raw(fontReply({QJsonObject{{"name", "A"}, {"storage_url", "https://fonts.service.test/a.ttf"}},
                                                     QJsonObject{{"name", "B"}, {"storage_url", "file:///etc/passwd"}}}),
                                          "application/json"));
    emulator().onStream("POST", "/v1/ppt_generator/generate_pptx", {event({{"code", 0}})}, 0);
    box->requestTemplateFonts(9);
    // Two fonts were served and one is kept: "B" has a `file:` address and is dropped when the
    // reply is read, before the hand-over.
    ASSERT_TRUE(kyextest::waitFor([&] { return box->run().fonts()->templateFonts().size() == 1; }));
    EXPECT_TRUE(kyexbeautify::control::calls().isEmpty()) << "waits for the insertion";
    const QJsonObject sent = QJsonDocument::fromJson(emulator().requests("/fonts/list")[0].body).object();
    // The template id is sent as an object in an array, so the request has the form of a list even
    // for one template.
    EXPECT_EQ(sent.value("ids").toArray()[0].toObject().value("id").toInt(), 9);
    EXPECT_EQ(sent.value("client_type").toString(), "generatePpt_mb");
    auto monitor = kdatacollection::control::eventsNamed("ai_monitor");
    // Asserted, not just expected, because the next lines read the first entry.
    ASSERT_FALSE(monitor.isEmpty());
    EXPECT_EQ(monitor[0].fields.value("request_type"), "template_fontlist");
    EXPECT_EQ(monitor[0].fields.value("request_result"), "success");

    // The fonts have been waiting for this moment. The call hands them over directly, so the
    // result can be read without a wait.
    box->tryStartDownloadInsert();
    ASSERT_EQ(kyexbeautify::control::calls().size(), 1);
    const QVariantMap params = kyexbeautify::control::calls()[0].params;
    const QVariantList lists = params.value("lists").toList();
    ASSERT_EQ(lists.size(), 1) << "only http(s) font files are handed over";
    EXPECT_EQ(lists[0].toMap().value("file_url").toString(), "https://fonts.service.test/a.ttf");
    EXPECT_EQ(lists[0].toMap().value("font_type").toInt(), 1);
    // The code travels in the map as its enum type, so it is taken out as that type first and then
    // compared as a number.
    EXPECT_EQ(int(params.value("function_code").value<AiBeatifyIntentionCode>()), 64);
}

TEST_F(ServerGenerationTest, StreamBlocksAndFontRepliesAreLoggedOnlyWithTheLogSwitch)
{
    vrx::hostconfig::setValue("VOVARIvaredavOdi", "FontDownloadUrl", "/fonts/list");
    emulator().onReply("POST", "/fonts/list",
                       EmulatorReply::raw(fontReply({QJsonObject{{"name", "SecretFont"}, {"storage_url", "https://f/a.ttf"}}}),
                                          "application/json"));
    // The block carries a text that occurs nowhere else, and so does the font name. Finding either
    // in the log shows that the raw reply was written there.
    emulator().onStream("POST", "/v1/ppt_generator/generate_pptx",
                        {event({{"code", 0},
                                {"data", QJsonObject{{"slide_index", 2},
                                                     {"file_url", put("p1.pptx", "one")},
                                                     {"rec_picture_strategy", "secret-strategy"}}}})},
                        0);
    // The switch is off in the first round and on in the second. The log is cleared in both, so a
    // match belongs to its own round.
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on);
        vrx::KApplicationSettingsSettings().setValue("kYexNavimoBaseOpenWriteLog", on);
        kxloggerlite::clear();
        emulator().clearRequests();
        // The first round's download events must not satisfy the second's wait.
        kdatacollection::control::clear();
        box->generateSlides(0, firstBatch(), {{"id", 7}}, 0);
        ASSERT_TRUE(emulator().waitForRequests("/fonts/list", 1));
        // Waits for the font reply and for the stream block itself (its
        // monitor event is sent before the block is logged, in the same slot).
        const auto streamBlockHandled = [] {
            for (const auto &e : kdatacollection::control::eventsNamed("ai_monitor"))
                if (e.fields.value("request_type") == "template_slideurl")
                    return true;
            return false;
        };
        // Both replies must have been handled before the log is read; otherwise the round with the
        // switch off could pass simply because nothing had arrived yet.
        ASSERT_TRUE(kyextest::waitFor([&] { return !box->run().fonts()->templateFonts().isEmpty() && streamBlockHandled(); }));
        EXPECT_EQ(kxloggerlite::containsFragment(QStringLiteral("kyexnavimobase"), "secret-strategy"), on);
        EXPECT_EQ(kxloggerlite::containsFragment(QStringLiteral("kyexnavimobase"), "SecretFont"), on);
        // Ends the run of this round, so the next one does not start while a stream or an
        // insertion is still active.
        box->endSlideInsertion();
    }
    // The setting lives outside the fixture and would stay switched on for the tests that follow.
    vrx::KApplicationSettingsSettings().setValue("kYexNavimoBaseOpenWriteLog", false);
}

// Without a design flow the hand-over opens one transaction on the document. While such a flow is
// running it must open none, so that it does not interfere with the flow's own editing.
TEST_F(ServerGenerationTest, ARunningDesignFlowKeepsTheFontHandOverOutOfTheBoxTransaction)
{
    const QVariantMap fonts{{"fontLists", QVariantList{QVariantMap{{"resource_name", "A"}, {"storage_url", emulator().url("/fonts/a.ttf").toString()}}}}};
    for (bool running : {false, true}) {
        box->figmaHandle()->setRunning(running);
        // Drops the calls of the previous round, so the count covers one hand-over.
        KYexHostControl::clearCalls();
        KJSVariant ret;
        box->callJsApi("downloadAiTemplateFont", fonts, ret);
        EXPECT_EQ(KYexHostControl::callCount("IKUndoTransaction::begin"), running ? 0 : 1) << running;
    }
}

TEST_F(ServerGenerationTest, TheIntranetDeploymentAsksNoFontsAndNamesTheTheme)
{
    // A process-wide feature switch, so it has to be set back whatever the outcome of the test.
    mralite::control::setSupported(0x40000, true);
    // Here the base address comes from this setting, and the request path gains a "/fenro" prefix,
    // which is why the route is registered under that path.
    vrx::hostconfig::setValue("DomainCfgs", "CfgV7Url", emulator().baseUrl().toString() + "/");
    vrx::hostconfig::setValue("VOVARIvaredavOdi", "FontDownloadUrl", "/fonts/list");
    emulator().onStream("POST", "/fenro/v1/ppt_generator/generate_pptx", {event({{"code", 0}})});
    box->generateSlides(0, firstBatch(), {{"id", 7}, {"cat", "biz"}, {"tdx", 12}}, 0);
    // The result is stored and not asserted at once: a failing `ASSERT_TRUE` leaves the function,
    // and the feature would then stay on for later tests.
    const bool sent = emulator().waitForRequests("/fenro/v1/ppt_generator/generate_pptx", 1);
    mralite::control::setSupported(0x40000, false);
    ASSERT_TRUE(sent);
    const QJsonObject body =
        QJsonDocument::fromJson(emulator().requests("/fenro/v1/ppt_generator/generate_pptx")[0].body).object();
    // The theme has a category and an index too, but in this deployment the id is sent and the
    // pair is left out, the reverse of the ordinary case.
    EXPECT_EQ(body.value("theme_mb_id").toInt(), 7);
    EXPECT_FALSE(body.contains("theme_mb_cattdx"));
    EXPECT_TRUE(emulator().requests("/fonts/list").isEmpty()) << "no font request";
}

// "master" pages take the default route while the remote switch is on
// (read once per process: the switched-on case runs in a child process).
TEST_F(ServerGenerationTest, DISABLED_ChildMasterPagesTakeTheDefaultRoute)
{
    // Set before the first generation in the process, because the value is read once and kept from
    // then on.
    kvivaror::control::setListItem(60798, QStringLiteral("defaultppt"), kvivaror::control::valueFromJson(true));
    kyexnavimoservice::reset();
    // The default route needs the library behind this plugin, so the plugin is registered and its
    // answer prepared before the run starts.
    kyexhost::plugins::installPlugin(QStringLiteral("kyexnavimo"), QCoreApplication::applicationDirPath());
    kyexnavimoservice::setDefaultPptAnswer(0, generatePptTempDir());
    emulator().onStream("POST", "/v1/ppt_generator/generate_pptx",
                        {event({{"code", 0}, {"type", "generate_pptx_start"}}),
                         event({{"code", 0}, {"data", QJsonObject{{"slide_index", 2}, {"file_url", put("p1.pptx", "one")}}}}),
                         event({{"code", 0}, {"data", QJsonObject{{"slide_index", 3}, {"apply_type", "master"},
                                                                  {"file_url", "https://x/master.pptx"}}}}),
                         event({{"code", 0}, {"data", QJsonObject{{"slide_index", 4}, {"file_url", put("p3.pptx", "end")}}}})});
    // Page 3 of the stream is marked "master". Its location is not downloaded; the library is
    // asked to build the page, and the other pages take the usual way.
    box->generateSlides(0, firstBatch(), {{"id", 7}}, 0);
    ASSERT_TRUE(kyextest::waitFor([&] { return finished(); }));
    EXPECT_EQ(texts(), (QStringList{"cover", "one", "Page 2", "end"})) << "the library built page 2 from its outline";
    // `value(0)` gives an empty string if no request was made, so the checks below fail with a
    // message instead of reading past the end of the list.
    const QString request = kyexnavimoservice::asyncRequests().value(0);
    EXPECT_TRUE(request.contains("GenerateDefaultPPTFromOutline")) << request.toStdString();
    EXPECT_TRUE(request.contains("https://x/master.pptx")) << "the streamed location goes with the request";
}

TEST(ServerGeneration, MasterPagesTakeTheDefaultRoute)
{
    // Starts this same test program again for the one disabled test, so that the switch is read
    // afresh there and the parent's cached value does not matter.
    QProcess child;
    child.start(kyextest::testBinary(),
                {QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral("--gtest_filter=ServerGenerationTest.DISABLED_ChildMasterPagesTakeTheDefaultRoute")});
    // The limit of two minutes keeps a child that hangs from blocking the whole run.
    ASSERT_TRUE(child.waitForFinished(120000));
    const QByteArray out = child.readAllStandardOutput() + child.readAllStandardError();
    EXPECT_EQ(child.exitCode(), 0) << out.constData();
    // The exit code is 0 also when the filter matches no test, for instance after a rename. The
    // text proves that exactly one test ran and passed.
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.constData();
}

TEST_F(ServerGenerationTest, PageFontListsAreHandedOverAtOnceAndFailuresToast)
{
    // Lets the installation fail, so that the monitor event and the toast for a failure can be
    // checked. The page call itself still returns `S_OK`.
    kyexbeautify::control::setResult("fontDownload", false);
    kdomainmgr::control::setDomainUrl(QStringLiteral("tervalo"), QStringLiteral("https://fonts.service.test"));
    KJSVariant ret;
    // A page may name any address: only https files of the service hosts are installed.
    EXPECT_EQ(box->callJsApi("downloadAiTemplateFont",
                             {{"fontLists", QVariantList{QVariantMap{{"resource_name", "A"}, {"rid", 5}, {"storage_url", "https://fonts.service.test/a.ttf"}},
                                                         QVariantMap{{"storage_url", "http://fonts.service.test/p.ttf"}},
                                                         QVariantMap{{"storage_url", "https://elsewhere.test/e.ttf"}},
                                                         QVariantMap{{"storage_url", "https://fonts.service.test/b.ttf"}},
                                                         QVariantMap{{"storage_url", "/tmp/x.ttf"}}}}},
                             ret),
              S_OK);
    ASSERT_EQ(kyexbeautify::control::calls().size(), 1);
    const QVariantList lists = kyexbeautify::control::calls()[0].params.value("lists").toList();
    // Two of five remain: the plain http address, the foreign host and the local path are left
    // out. The order of the rest is kept, so "b.ttf" is second.
    ASSERT_EQ(lists.size(), 2);
    EXPECT_EQ(lists[1].toMap().value("file_url").toString(), "https://fonts.service.test/b.ttf");
    // The page names its fields differently from the service reply: `resource_name` becomes `name`
    // and `rid` becomes `id`. Members that the page left out stay null.
    EXPECT_EQ(lists[0].toMap().value("name").toString(), "A");
    EXPECT_EQ(lists[0].toMap().value("id").toInt(), 5);
    EXPECT_TRUE(lists[1].toMap().value("name").isNull());
    // The result of the installation arrives later, so the test waits for its event before it
    // looks for the toast.
    ASSERT_TRUE(kyextest::waitFor([&] {
        const auto events = kdatacollection::control::eventsNamed("ai_monitor");
        return !events.isEmpty() && events.last().fields.value("request_type") == "template_font";
    }));
    EXPECT_EQ(kdatacollection::control::eventsNamed("ai_monitor").last().fields.value("request_result"), "fail");
    bool toasted = false;
    // Toasts are children of the host window, and others may be there as well, so one with the
    // right beginning is enough.
    for (KLiteToastWidget *t : host->window->findChildren<KLiteToastWidget *>())
        toasted = toasted || t->text().startsWith("Cloud font download failed");
    EXPECT_TRUE(toasted) << "the failure is told over the view";
    // A call without a list succeeds, empties the stored fonts and does not reach the beautify
    // service, whose call count stays at 1.
    EXPECT_EQ(box->callJsApi("downloadAiTemplateFont", {}, ret), S_OK);
    EXPECT_TRUE(box->run().fonts()->templateFonts().isEmpty());
    EXPECT_EQ(kyexbeautify::control::calls().size(), 1);
    EXPECT_EQ(kyexbeautify::control::servicesCreated(), 1) << "the service object is kept";

    // A new run starts without the earlier template's fonts.
    box->callJsApi("downloadAiTemplateFont", {{"fontLists", QVariantList{QVariantMap{{"storage_url", "https://fonts.service.test/c.ttf"}}}}}, ret);
    ASSERT_EQ(kyexbeautify::control::calls().size(), 2);
    emulator().onStream("POST", "/v1/ppt_generator/generate_pptx", {event({{"code", 0}})}, 0);
    box->generateSlides(0, firstBatch(), {{"id", 7}}, 0);
    ASSERT_TRUE(box->run().state().downloadInsertStarted);
    // The insertion has started, which is the moment stored fonts would be handed over. The count
    // still being 2 shows that "c.ttf" was forgotten and not installed a second time.
    EXPECT_EQ(kyexbeautify::control::calls().size(), 2);
}

} // namespace
