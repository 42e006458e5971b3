// The generation box under faults of its own requests: a slide stream that
// fails after the first slides went in tells the page once and keeps the
// slides that went in whole, and the next run starts from the deck as it was
// and is served; a failed template font list leaves the box without fonts to
// hand over, and the next list is served.
#include "generation/kgeneratepptcontrollerv2.h"
#include "conversion/kcustomgeneratehandle.h"
#include "models/generation/kgenerationslidesinfo.h"
#include "transport/http/kxyexaigcnetwork.h"

#include "../panels/panelstestenv.h"
#include "../generation/generationboxdeck.h"
#include "defaultscenario.h"
#include "emulatorcredentials.h"
#include "faulttable.h"
#include "filescenario.h"
#include "kyextestutil.h"

#include "gorrin/kdownloadmgrcontrol.h"
#include "mralite/kdomainmgrcontrol.h"
#include "vrx/khostconfigcontrol.h"
#include "yexcore/kyexbeautifycontrol.h"

#include <QJsonArray>

using namespace kyextest::faults;

namespace {
constexpr int kTimeoutMs = 1000;
const char kSlideStream[] = "/v1/ppt_generator/generate_pptx";

class GenerationBoxFaults : public ::testing::TestWithParam<FaultCase>
{
protected:
    void SetUp() override
    {
        kyextest::useEmulatorCredentials();
        host = std::make_unique<PanelsHost>();
        doc = host->open(QStringLiteral("81"));
        host->activate(doc.get());
        emu.clearRoutes();
        emu.clearRequests();
        redirectsBefore = elsewhere.requestCount();
        store = kyextest::addFileRoutes(emu);
        kyextest::addPptGenerationRoutes(emu);
        kdomainmgr::control::setDomainUrl(QStringLiteral("fenroapizep"), emu.baseUrl().toString());
        vrx::hostconfig::setValue("VOVARIvaredavOdi", "FontDownloadUrl", kyextest::emulatorFontListPath());
        KxYexAigcNetwork::instance()->setTransferTimeout(kTimeoutMs);
        kdownloadmgr::control::setTransferTimeout(kTimeoutMs);
        kyexbeautify::control::clearCalls();
        box = std::make_unique<KGeneratePptControllerV2>(doc.get(), nullptr, nullptr);
        ASSERT_TRUE(kyextest::waitFor([&] { return box->customHandle()->runningOperation() == 0; }));
        box->run().state().outlineModel = boxdeck::fourPageOutline();
        QObject::connect(box.get(), &KGeneratePptController::updateWebProgress,
                         [this](const QString &, int total, int done, int code) { progress << QList<int>{total, done, code}; });
    }
    void TearDown() override
    {
        emu.setReplyFilter({});
        box.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        host.reset();
        KxYexAigcNetwork::instance()->setTransferTimeout(60000);
        kdownloadmgr::control::setTransferTimeout(0);
        EXPECT_EQ(elsewhere.requestCount(), redirectsBefore) << "a redirect is never followed";
    }
    void arm(const QString &path) { faulty = injectFault(emu, toPath(path), GetParam().fault, elsewhere, kTimeoutMs); }
    // Until nothing runs any more and what was queued has been delivered.
    static void settle()
    {
        EXPECT_TRUE(kyextest::waitFor([] {
            return KxYexAigcNetwork::instance()->runningCount() == 0 && kdownloadmgr::control::runningCount() == 0;
        }));
        EXPECT_TRUE(kyextest::waitUntilIdle());
    }
    QString put(const QString &name, const QString &text)
    {
        store->put(name, kyextest::oneSlideFile(text));
        return kyextest::emulatorFileUrl(emu, name);
    }
    // A run as the page starts it: the outline model is built anew first.
    void generate(std::shared_ptr<KGenerationSlidesInfo> model = boxdeck::fourPageOutline())
    {
        box->run().state().outlineModel = std::move(model);
        const QVariantMap firstBatch{
            {"generate_state", "emu-first-3"},
            {"datas", QVariantList{QVariantMap{{"slide_index", 0}, {"slide_type", "title"}, {"file_url", put("p0.pptx", "cover")}},
                                   QVariantMap{{"slide_index", 1}, {"slide_type", "text"}, {"file_url", put("p1.pptx", "one")}},
                                   QVariantMap{{"slide_index", 3}, {"slide_type", "endPage"}, {"file_url", put("p3.pptx", "end")}}}}};
        box->generateSlides(0, firstBatch, {{"id", 7}}, 0);
    }
    QStringList texts() const { return boxdeck::firstTexts(host->presentations.last().get()); }
    int failures() const
    {
        return int(std::count_if(progress.begin(), progress.end(), [](const QList<int> &p) { return p.value(1) == -1; }));
    }
    bool finished() const { return !progress.isEmpty() && progress.last() == QList<int>{4, 4, 0}; }

    Elsewhere &elsewhere = processService().elsewhere;
    kyextest::ServiceEmulator &emu = processService().emu;
    int redirectsBefore = 0;
    std::unique_ptr<PanelsHost> host;
    KComPtr<IKDocument> doc;
    std::shared_ptr<kyextest::EmulatorFileStore> store;
    std::unique_ptr<KGeneratePptControllerV2> box;
    QList<QList<int>> progress;
    std::shared_ptr<std::atomic<bool>> faulty;
};

TEST_P(GenerationBoxFaults, AFailedSlideStreamTellsThePageOnceAndTheNextRunIsServed)
{
    arm(kSlideStream);
    generate();
    ASSERT_TRUE(kyextest::waitFor([&] { return failures() == 1; }, 15000)) << texts().join('|').toStdString();
    settle();
    EXPECT_EQ(failures(), 1);
    EXPECT_EQ(progress.last().value(1), -1) << "nothing is reported after the failure";
    EXPECT_NE(progress.last().value(2), 0);
    // The slides that went in before the failure stay whole and in page
    // order; the pages after the gap never go in.
    const QStringList deck = texts();
    if (deck != QStringList{QString()})
        EXPECT_EQ(deck, QStringList({"cover", "one"}).mid(0, deck.size())) << deck.join('|').toStdString();

    *faulty = false;
    progress.clear();
    generate();
    ASSERT_TRUE(kyextest::waitFor([&] { return finished(); }, 15000));
    EXPECT_EQ(texts(), (QStringList{"cover", "one", "Page 2", "end"})) << "the failed run left nothing behind";
}

TEST_P(GenerationBoxFaults, AFailedFontListLeavesNoFontsAndTheNextListIsServed)
{
    arm(kyextest::emulatorFontListPath());
    box->requestTemplateFonts(7);
    ASSERT_TRUE(kyextest::waitFor([&] { return emu.requests(kyextest::emulatorFontListPath()).size() == 1; }));
    settle();
    EXPECT_TRUE(box->run().fonts()->templateFonts().isEmpty());
    box->tryStartDownloadInsert();
    EXPECT_TRUE(kyexbeautify::control::calls().isEmpty()) << "no fonts to hand over";

    *faulty = false;
    box->requestTemplateFonts(7);
    ASSERT_TRUE(kyextest::waitFor([&] { return !kyexbeautify::control::calls().isEmpty(); }, 15000));
    EXPECT_EQ(kyexbeautify::control::calls().last().params.value("lists").toList().size(), 2);
}

INSTANTIATE_TEST_SUITE_P(Box, GenerationBoxFaults, ::testing::ValuesIn(transportFaults()), caseName);

// A run stopped while its stream's reply is held back: the next run is
// served and the late reply changes nothing of it, nor does the stopped
// run's reveal of its last slide.
using GenerationBoxLateReply = GenerationBoxFaults;

TEST_P(GenerationBoxLateReply, TheNextRunIsServedAndTheLateReplyIsDropped)
{
    faulty = injectFault(emu, firstOnly(emu, toPath(kSlideStream)), GetParam().fault, elsewhere, kTimeoutMs);
    generate();
    ASSERT_TRUE(emu.waitForRequests(kSlideStream, 1));
    box->endSlideInsertion();
    progress.clear();
    generate();
    ASSERT_TRUE(kyextest::waitFor([&] { return finished(); }, 15000));
    // Past the time the first reply is held back.
    EXPECT_TRUE(kyextest::waitUntilIdle());
    settle();
    EXPECT_EQ(failures(), 0);
    EXPECT_EQ(progress.last(), (QList<int>{4, 4, 0}));
    EXPECT_EQ(texts(), (QStringList{"cover", "one", "Page 2", "end"}));
}

INSTANTIATE_TEST_SUITE_P(Box, GenerationBoxLateReply,
                         ::testing::Values(FaultCase{"foreignRequest", Fault::ForeignRequest}), caseName);

// Traced from a document of 150 paragraphs of 100 emoji: its outline was made,
// then the second slide's download failed (the downloader's HTTP status
// error) and the page said "generation failed (code 500)". The service's
// stand-in put each page's text and points in its slide file's address; a
// page of emoji made the address longer than its server takes in a request
// line (414). The service that can make the slides gets them made: every
// page's slide arrives, whatever the page holds. The pages are served with
// no fault at all.
using GenerationBoxPages = GenerationBoxFaults;

TEST_P(GenerationBoxPages, APageOfEmojiIsMadeLikeAnyOther)
{
    const QString emoji = QString::fromUtf8("\U0001F600").repeated(100);
    auto model = boxdeck::fourPageOutline();
    model->pages[2].title = emoji;
    for (const uint point : {0x1F680u, 0x1F30Du, 0x1F4A1u, 0x1F389u, 0x1F308u, 0x1F34Eu}) {
        auto item = std::make_shared<SlideStringItem>();
        item->text = QString::fromUcs4(&point, 1).repeated(100);
        model->pages[2].items << item;
    }
    generate(model);
    const auto failed = [&] {
        return std::any_of(progress.begin(), progress.end(), [](const QList<int> &p) { return p.value(1) == -1 || p.value(2) != 0; });
    };
    ASSERT_TRUE(kyextest::waitFor([&] { return finished() || failed(); }, 15000));
    settle();
    EXPECT_FALSE(failed()) << "a slide failed: " << QString::number(progress.last().value(2)).toStdString();
    EXPECT_EQ(progress.last(), (QList<int>{4, 4, 0}));
    EXPECT_EQ(texts(), (QStringList{"cover", "one", emoji, "end"}));
}

INSTANTIATE_TEST_SUITE_P(Box, GenerationBoxPages, ::testing::Values(FaultCase{"none", Fault::ForeignRequest}), caseName);
} // namespace
