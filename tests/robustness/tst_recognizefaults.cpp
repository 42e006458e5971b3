// Slide recognition under faults of the merge classifier: a faulty answer
// ends the run once on sigFailed with the classifier's code (never the local
// steps' 9), the result stays as it was, a redirect is never followed, the
// next run is served, and a run replaced while its answer is held back gets
// no signal when the answer comes.
#include "../intentions/pictures/recognizetestkit.h"
#include "faulttable.h"
#include "kyextestutil.h"

#include "intentions/pictures/kyexairecognize.h"
#include "mralite/kdomainmgrcontrol.h"
#include "mralite/kpluginmanagercontrol.h"
#include "transport/files/kyexox5uploader.h"
#include "transport/http/kxyexaigcnetwork.h"

#include "defaultscenario.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QSignalSpy>

using namespace kyextest::faults;
using kaiyexdispatcher::KaiYexDispatcher;
using namespace recognizetest;

namespace {
constexpr int kTimeoutMs = 2000;
const QString kPath = QStringLiteral("/proxy/tervalogateway/v1/beautify/merge_classifier");

class RecognizeFaults : public ::testing::TestWithParam<FaultCase>
{
protected:
    void SetUp() override
    {
        // The uploads always go to the AI server's address, which is resolved
        // once per process: one emulator serves every test of the process.
        kyextest::ServiceEmulator &emu = processService().emu;
        emu.clearRoutes();
        emu.clearRequests();
        kyextest::installDefaultScenario(emu);
        kaiyexservice::reset();
        kyexhost::plugins::installPlugin(QStringLiteral("kyexnavimo"), QCoreApplication::applicationDirPath(),
                                         {{"version", "1.0"}});
        for (const char *key : {"aiapichatserver", "navimoapib", "ai", "root"})
            kdomainmgr::control::setDomainUrl(QLatin1String(key), emu.baseUrl().toString());
        const QStringList previews{writePng("p1.png", Qt::red), writePng("p2.png", Qt::blue)};
        const QStringList backgrounds{writePng("b1.png", Qt::green), writePng("b2.png", Qt::yellow)};
        scriptLibrary({{"lang", "en"}}, previews, backgrounds);
        recognizer = std::make_unique<KYexAiRecognize>(std::make_shared<KaiYexDispatcher>(nullptr),
                                                       std::make_shared<KYexOx5Uploader>());
        succeeded = std::make_unique<QSignalSpy>(recognizer.get(), &KYexAiRecognize::sigSuccess);
        failed = std::make_unique<QSignalSpy>(recognizer.get(), &KYexAiRecognize::sigFailed);

        KxYexAigcNetwork::instance()->setTransferTimeout(kTimeoutMs);
        redirectsBefore = processService().elsewhere.requestCount();
        // Only the first classifier request is faulty: the next run is served.
        injectFault(emu, firstOnly(emu, toPath(kPath)), GetParam().fault, processService().elsewhere, kTimeoutMs);
    }
    void TearDown() override
    {
        failed.reset();
        succeeded.reset();
        recognizer.reset();
        EXPECT_TRUE(kyextest::waitFor([] {
            return KxYexAigcNetwork::instance()->runningCount() == 0 && KxYexAigcNetwork::instance()->pendingCount() == 0;
        }));
        processService().emu.setReplyFilter({});
        KxYexAigcNetwork::instance()->setTransferTimeout(60000);
        EXPECT_EQ(processService().elsewhere.requestCount(), redirectsBefore) << "a redirect is never followed";
    }
    void start()
    {
        recognizer->reset();
        recognizer->exec(9, -1, -1, true);
    }
    int classifierRequests() const { return processService().emu.requests(kPath).size(); }
    // The run after the faulty one classifies both slides.
    void nextRunIsServed()
    {
        const int before = succeeded->size();
        start();
        ASSERT_TRUE(kyextest::waitFor([&] { return succeeded->size() > before; })) << failed->size();
        EXPECT_EQ(recognizer->recognizeResult().value("ai_Rec_Result").toArray().size(), 2);
    }

    std::unique_ptr<KYexAiRecognize> recognizer;
    std::unique_ptr<QSignalSpy> succeeded, failed;
    int redirectsBefore = 0;
};

TEST_P(RecognizeFaults, TheRunFailsOnceWithTheClassifiersCodeAndTheNextIsServed)
{
    start();
    if (GetParam().fault == Fault::ForeignRequest) {
        // Replaced while its answer is held back: the late answer is not taken.
        ASSERT_TRUE(processService().emu.waitForRequests(kPath, 1));
        nextRunIsServed();
        const QJsonObject result = recognizer->recognizeResult();
        EXPECT_TRUE(kyextest::waitUntilIdle()); // the held answer comes meanwhile
        EXPECT_EQ(succeeded->size(), 1);
        EXPECT_EQ(failed->size(), 0);
        EXPECT_EQ(recognizer->recognizeResult(), result);
        EXPECT_EQ(classifierRequests(), 2);
        return;
    }
    ASSERT_TRUE(kyextest::waitFor([&] { return failed->size() > 0; })) << GetParam().name;
    EXPECT_TRUE(kyextest::waitUntilIdle());
    ASSERT_EQ(failed->size(), 1);
    EXPECT_NE(failed->first().first().toInt(), 9) << "the run reached the classifier";
    EXPECT_EQ(succeeded->size(), 0);
    EXPECT_TRUE(recognizer->recognizeResult().isEmpty());
    EXPECT_EQ(classifierRequests(), 1);
    nextRunIsServed();
    EXPECT_EQ(failed->size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Faults, RecognizeFaults, ::testing::ValuesIn(allFaults()), caseName);
} // namespace
