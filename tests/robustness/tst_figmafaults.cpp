// Design generation under faults. The generation-service road (its session,
// then the gen_slide stream) ends once with a failed, finished progress
// callback to the page; the AI theme template (its file list, then the file
// downloads) ends once with a failure code and leaves no file under a final
// name nor a temporary in the cache. The same run asked again is served.
#include "figma/kfigma2pptaitemplatehandle.h"
#include "figma/kfigma2pptservhandle.h"
#include "transport/http/kxyexaigcnetwork.h"

#include "defaultscenario.h"
#include "faulttable.h"
#include "kyextestutil.h"

#include "gorrin/kdownloadmgrcontrol.h"
#include "mra/mrauserdircontrol.h"
#include "mralite/kdomainmgrcontrol.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>

using namespace kyextest::faults;

namespace {
constexpr int kTimeoutMs = 400;

struct RequestCase
{
    const char *name;
    const char *path;
};
void PrintTo(const RequestCase &c, std::ostream *os)
{
    *os << c.name;
}
using Param = std::tuple<RequestCase, FaultCase>;
std::string paramName(const ::testing::TestParamInfo<Param> &info)
{
    return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

// The emulator with the design routes, the network's time-out shortened.
class FigmaFaultTest : public ::testing::TestWithParam<Param>
{
protected:
    Fault fault() const { return std::get<1>(GetParam()).fault; }
    QString faultyPath() const { return QString::fromLatin1(std::get<0>(GetParam()).path); }

    void SetUp() override
    {
        kyextest::addChatHistoryRoutes(emu);
        kyextest::addFigmaRoutes(emu);
        for (const char *domain : {"api", "fenroapizep"})
            kdomainmgr::control::setDomainUrl(QLatin1String(domain), emu.baseUrl().toString());
        savedTimeout = KxYexAigcNetwork::instance()->transferTimeout();
        KxYexAigcNetwork::instance()->setTransferTimeout(kTimeoutMs);
        kdownloadmgr::control::setTransferTimeout(kTimeoutMs);
        RequestTest which = toPath(faultyPath());
        faulty = injectFault(emu, which, fault(), elsewhere, kTimeoutMs);
    }
    void TearDown() override
    {
        KxYexAigcNetwork::instance()->setTransferTimeout(savedTimeout);
        kdownloadmgr::control::setTransferTimeout(60000);
        kdomainmgr::control::clear();
        EXPECT_EQ(elsewhere.requestCount(), 0) << "a redirect is never followed";
    }
    // Everything sent has ended (and what it said has arrived).
    static bool quiet() { return KxYexAigcNetwork::instance()->runningCount() == 0; }

    Elsewhere elsewhere;
    kyextest::ServiceEmulator emu;
    std::shared_ptr<std::atomic<bool>> faulty;
    int savedTimeout = 60000;
};

class FigmaServiceFaults : public FigmaFaultTest
{
protected:
    void SetUp() override
    {
        FigmaFaultTest::SetUp();
        QObject::connect(&client, &KFigma2PPTServHandle::sigJsApiEvent,
                         [this](const QString &, const QVariantMap &payload) { payloads.append(payload); });
        QObject::connect(&client, &KFigma2PPTServHandle::sigGenerateFigmaPptByService,
                         [this](int page, const QString &) { pages.append(page); });
    }
    void start() { client.startGenerate(QStringLiteral("F1"), 0, {}, kyextest::figmaServiceOutline(3), {}, false, {}, 0); }

    KFigma2PPTServHandle client{nullptr};
    QVariantList payloads;
    QList<int> pages;
};

TEST_P(FigmaServiceFaults, TheRunEndsOnceOnThePageAndTheNextIsServed)
{
    start();
    if (fault() == Fault::ForeignRequest) {
        // The run is stopped while its reply is held back, and started anew.
        ASSERT_TRUE(emu.waitForRequests(faultyPath(), 1));
        client.stopGenerate();
        start();
        ASSERT_TRUE(kyextest::waitFor([&] { return pages == QList<int>{1, 2, 3}; })) << pages.size();
        ASSERT_TRUE(kyextest::waitFor(quiet));
        EXPECT_TRUE(kyextest::waitUntilIdle()); // the held reply comes meanwhile
        EXPECT_EQ(pages, (QList<int>{1, 2, 3}));
        EXPECT_TRUE(payloads.isEmpty()) << "a stop is no failure";
        return;
    }
    ASSERT_TRUE(kyextest::waitFor([&] { return !payloads.isEmpty(); }));
    ASSERT_TRUE(kyextest::waitFor(quiet));
    QCoreApplication::processEvents();
    ASSERT_EQ(payloads.size(), 1) << "answered once";
    const QVariantMap failure = payloads[0].toMap();
    EXPECT_NE(failure.value("code").toInt(), 0);
    EXPECT_EQ(failure.value("index").toInt(), -1);
    EXPECT_TRUE(failure.value("isFinish").toBool());
    EXPECT_LT(pages.size(), 3);

    *faulty = false;
    payloads.clear();
    pages.clear();
    start();
    ASSERT_TRUE(kyextest::waitFor([&] { return pages == QList<int>{1, 2, 3}; })) << pages.size();
    ASSERT_TRUE(kyextest::waitFor(quiet));
    EXPECT_TRUE(payloads.isEmpty());
}

const RequestCase kServiceRequests[] = {
    {"session", "/office/v5/ai/sessions/create"},
    {"genSlide", "/office/v5/ai/generator/slides/gen_slide"},
};
INSTANTIATE_TEST_SUITE_P(Faults, FigmaServiceFaults,
                         ::testing::Combine(::testing::ValuesIn(kServiceRequests), ::testing::ValuesIn(allFaults())),
                         paramName);

class FigmaTemplateFaults : public FigmaFaultTest
{
protected:
    void SetUp() override
    {
        mra::userdir::setUserDir(kyextest::tempFolder());
        QDir(cache()).removeRecursively();
        FigmaFaultTest::SetUp();
        QObject::connect(&handle, &KFigma2PPTAITemplateHandle::sigTemplateDownloaded,
                         [this](int code, const QVariantMap &params) { outcomes.append({code, params}); });
    }
    void run()
    {
        outcomes.clear();
        handle.downloadAITemplate(QStringLiteral("31"), 1, QJsonObject{{"doc_name", "D"}}, {}, false,
                                  QJsonObject{{"product_name", "p"}}, 2);
    }
    static bool downloadsQuiet() { return kdownloadmgr::control::runningCount() == 0 && quiet(); }
    static QString cache() { return KFigma2PPTAITemplateHandle::templateCacheDir(); }
    static QStringList cached() { return QDir(cache()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    KFigma2PPTAITemplateHandle handle{nullptr};
    QList<QPair<int, QVariantMap>> outcomes;
};

TEST_P(FigmaTemplateFaults, TheRunEndsOnceAndLeavesNoHalfFile)
{
    const QStringList whole{"31.pptx", "assets_31_1.zip", "assets_31_2.zip"};
    run();
    if (fault() == Fault::ForeignRequest) {
        ASSERT_TRUE(emu.waitForRequests(faultyPath(), 1));
        handle.stopDownload();
        run();
        ASSERT_TRUE(kyextest::waitFor([&] { return !outcomes.isEmpty(); }));
        ASSERT_TRUE(kyextest::waitFor(downloadsQuiet));
        EXPECT_TRUE(kyextest::waitUntilIdle()); // the held reply comes meanwhile
        ASSERT_EQ(outcomes.size(), 1);
        EXPECT_EQ(outcomes[0].first, 0);
        EXPECT_EQ(cached(), whole);
        return;
    }
    ASSERT_TRUE(kyextest::waitFor([&] { return !outcomes.isEmpty(); }));
    ASSERT_TRUE(kyextest::waitFor(downloadsQuiet));
    QCoreApplication::processEvents();
    ASSERT_EQ(outcomes.size(), 1) << "answered once";
    EXPECT_NE(outcomes[0].first, 0);
    // Only whole files the service described stay, never the template itself.
    for (const QString &name : cached())
        EXPECT_TRUE(whole.contains(name) && name != QLatin1String("31.pptx")) << name.toStdString();

    *faulty = false;
    run();
    ASSERT_TRUE(kyextest::waitFor([&] { return !outcomes.isEmpty(); }));
    EXPECT_EQ(outcomes[0].first, 0);
    EXPECT_EQ(QFileInfo(outcomes[0].second.value("tempaltePath").toString()).fileName(), QStringLiteral("31.pptx"));
    ASSERT_TRUE(kyextest::waitFor(downloadsQuiet));
    EXPECT_EQ(outcomes.size(), 1);
    EXPECT_EQ(cached(), whole);
}

const RequestCase kTemplateRequests[] = {
    {"themeFiles", "/download/beautify/v2/ai_ppt/5"},
    {"templateFile", "/figma/templates/31/theme.pptx"},
};
INSTANTIATE_TEST_SUITE_P(Faults, FigmaTemplateFaults,
                         ::testing::Combine(::testing::ValuesIn(kTemplateRequests), ::testing::ValuesIn(allFaults())),
                         paramName);
} // namespace
