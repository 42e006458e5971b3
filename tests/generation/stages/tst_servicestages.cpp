// The service steps of a generation run alone, without a box: the slide
// stream on its request body and the outline it fills, and the template fonts
// on a template id, each against the emulated (https) services, each ending
// once with its result. What a box does with the named pages (marking them)
// is the test's part here.
#include "generation/stages/kslidestreamstage.h"
#include "generation/stages/ktemplatefontstage.h"
#include "models/generation/kgenerationslidesinfo.h"
#include "usage/kyexgeneratepptinfocollect.h"

#include "kyextestutil.h"
#include "serviceemulator.h"

#include "mralite/kdomainmgrcontrol.h"
#include "vrx/khostconfigcontrol.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>

#include <memory>

namespace {
using kyextest::EmulatorReply;

kyextest::ServiceEmulator &emulator()
{
    static kyextest::ServiceEmulator emu(kyextest::ServiceEmulator::Https);
    static const bool trusted = (emu.trustCertificateInProcess(), true);
    Q_UNUSED(trusted)
    return emu;
}

QByteArray event(const QJsonObject &o)
{
    return "data: " + QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QJsonObject page(int index, const QString &url)
{
    return {{"code", 0}, {"data", QJsonObject{{"slide_index", index}, {"file_url", url}}}};
}

std::shared_ptr<KGenerationSlidesInfo> threePages()
{
    auto model = std::make_shared<KGenerationSlidesInfo>(QString(), false, false);
    model->pages.resize(3);
    for (int i = 0; i < 3; ++i)
        model->pages[i].pageType = QStringLiteral("text_diagram");
    return model;
}

class ServiceStageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        emulator().clearRoutes();
        emulator().clearRequests();
        kdomainmgr::control::setDomainUrl(QStringLiteral("fenroapizep"), emulator().baseUrl().toString());
        services.collect = &collect;
    }
    // Plays the run's part: a named page has its slide file.
    void markNamedPages(KSlideStreamStage &stage, const std::shared_ptr<KGenerationSlidesInfo> &model)
    {
        QObject::connect(&stage, &KSlideStreamStage::slideNamed, [this, model](int index, const QString &url) {
            named << index;
            if (index >= 0 && index < model->pages.size())
                model->pages[index].fileUrl = url;
        });
    }

    KYexGeneratePptInfoCollect collect;
    KStageServices services;
    QList<int> named;
};
} // namespace

TEST_F(ServiceStageTest, TheSlideStreamNamesEachPageAndEndsOnceAllAreNamed)
{
    emulator().onStream("POST", "/v1/ppt_generator/generate_pptx",
                        {event({{"code", 0}, {"type", "generate_pptx_start"}}), event(page(2, "https://s/p2.pptx")),
                         event(page(0, "https://s/p0.pptx")), event(page(1, "https://s/p1.pptx"))},
                        5);
    KSlideStreamStage stage(services);
    QSignalSpy due(&stage, &KSlideStreamStage::insertionDue);
    QSignalSpy finished(&stage, &KYexJob::finished);
    const auto model = threePages();
    markNamedPages(stage, model);
    stage.start(KSlideStreamInput{QJsonObject{{"theme_mb_id", 7}}, model});
    EXPECT_TRUE(stage.isServiceRunning());
    ASSERT_TRUE(kyextest::waitFor([&] { return finished.count() == 1; }));
    ASSERT_TRUE(kyextest::waitUntilIdle());
    EXPECT_EQ(finished.count(), 1);
    EXPECT_TRUE(finished.at(0).at(0).toBool());
    EXPECT_EQ(named, (QList<int>{2, 0, 1}));
    EXPECT_EQ(due.count(), 1);
    const auto requests = emulator().requests("/v1/ppt_generator/generate_pptx");
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(QJsonDocument::fromJson(requests[0].body).object().value("theme_mb_id").toInt(), 7);
}

TEST_F(ServiceStageTest, AFailedSlideStreamEndsWithItsCode)
{
    const struct
    {
        const char *name;
        QList<QByteArray> events;
        bool failedEvent;
    } cases[] = {
        // A stream that ends cleanly with a page still unnamed failed too.
        {"pages missing", {event(page(0, "https://s/p0.pptx"))}, false},
        {"error event", {event(QJsonObject{{"code", 50014}})}, true},
    };
    for (const auto &c : cases) {
        named.clear();
        emulator().onStream("POST", "/v1/ppt_generator/generate_pptx", c.events, 5);
        KSlideStreamStage stage(services);
        QSignalSpy finished(&stage, &KYexJob::finished);
        QSignalSpy failed(&stage, &KSlideStreamStage::streamFailed);
        const auto model = threePages();
        markNamedPages(stage, model);
        stage.start(KSlideStreamInput{QJsonObject(), model});
        ASSERT_TRUE(kyextest::waitFor([&] { return finished.count() == 1; })) << c.name;
        ASSERT_TRUE(kyextest::waitUntilIdle());
        EXPECT_EQ(finished.count(), 1) << c.name;
        EXPECT_FALSE(finished.at(0).at(0).toBool()) << c.name;
        ASSERT_EQ(failed.count(), 1) << c.name;
        EXPECT_EQ(failed.at(0).at(0).toInt(), finished.at(0).at(2).toInt()) << c.name;
        if (!c.failedEvent)
            EXPECT_EQ(failed.at(0).at(0).toInt(), 401) << c.name;
        EXPECT_FALSE(stage.isServiceRunning()) << c.name;
    }
}

TEST_F(ServiceStageTest, AStoppedStreamEndsNothing)
{
    emulator().onStream("POST", "/v1/ppt_generator/generate_pptx", {event(page(0, "https://s/p0.pptx"))}, 200);
    KSlideStreamStage stage(services);
    QSignalSpy finished(&stage, &KYexJob::finished);
    stage.start(KSlideStreamInput{QJsonObject(), threePages()});
    stage.stopServiceGeneration();
    ASSERT_TRUE(kyextest::waitUntilIdle());
    EXPECT_EQ(finished.count(), 0);
    EXPECT_FALSE(stage.isRunning());
    EXPECT_FALSE(stage.isServiceRunning());
}

TEST_F(ServiceStageTest, TheTemplateFontStageEndsWithTheTemplatesFonts)
{
    vrx::hostconfig::setValue("VOVARIvaredavOdi", "FontDownloadUrl", "/fonts/list");
    const struct
    {
        const char *name;
        int code;
        bool success;
    } cases[] = {{"success", 1000000, true}, {"refused", 4001, false}};
    for (const auto &c : cases) {
        emulator().clearRequests();
        const QJsonObject reply{
            {"code", c.code},
            {"msg", "ok"},
            {"data", QJsonObject{{"lists", QJsonArray{QJsonObject{
                                               {"extra", QJsonObject{{"font_list", QJsonArray{QJsonObject{
                                                                          {"name", "A"},
                                                                          {"storage_url", "https://f/a.ttf"}}}}}}}}}}}};
        emulator().onReply("POST", "/fonts/list", EmulatorReply::raw(QJsonDocument(reply).toJson(), "application/json"));
        KTemplateFontStage stage(services);
        QSignalSpy finished(&stage, &KYexJob::finished);
        stage.start(9);
        ASSERT_TRUE(kyextest::waitFor([&] { return finished.count() == 1; })) << c.name;
        EXPECT_EQ(finished.at(0).at(0).toBool(), c.success) << c.name;
        EXPECT_EQ(finished.at(0).at(2).toList().size(), 1) << c.name;
        EXPECT_EQ(stage.templateFonts(), finished.at(0).at(2).toList()) << c.name;
        const auto sent = emulator().requests("/fonts/list");
        ASSERT_EQ(sent.size(), 1) << c.name;
        EXPECT_EQ(QJsonDocument::fromJson(sent[0].body).object().value("ids").toArray()[0].toObject().value("id").toInt(), 9);
    }
}
