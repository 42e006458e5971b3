// The paper's picture matching under faults: a faulty reply ends the match
// once, without pictures and with a failed request report, and the next
// match is served.
#include "conversion/kyexaipaper2ppt.h"

#include "defaultscenario.h"
#include "emulatorcredentials.h"
#include "faulttable.h"
#include "kyextestutil.h"

#include "mralite/kdatacollection.h"
#include "mralite/kdomainmgrcontrol.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QSignalSpy>

using namespace kyextest::faults;

namespace {
// Used both to choose which request gets the fault and to count what the emulator received, so the
// two always mean the same endpoint.
const QString kMatchPath = QStringLiteral("/paper-doc2ppt/v1/match-picture");
// Shared by the matcher's own request timeout and by the injected fault, so both work from the
// same time limit.
constexpr int kTimeoutMs = 400;

// The matcher is declared after the emulator and so is destroyed before it: it never outlives the
// server it talks to.
class PaperFaults : public ::testing::TestWithParam<FaultCase>
{
protected:
    void SetUp() override
    {
        kyextest::installDefaultScenario(emu);
        kyextest::useEmulatorCredentials();
        kdomainmgr::control::setDomainUrl(QStringLiteral("personalaibus"), emu.baseUrl().toString());
        kdatacollection::control::clear();
        // Keeps the flag that injectFault returns; the test sets it to false to have the following
        // request answered normally.
        faulty = injectFault(emu, toPath(kMatchPath), GetParam().fault, elsewhere, kTimeoutMs);
        matcher.setRequestTimeout(kTimeoutMs);
        matcher.setParams(paper, {});
    }
    void TearDown() override
    {
        kdomainmgr::control::clear();
        // Checked here rather than in the test body, so the branch that returns early is covered
        // as well.
        EXPECT_EQ(elsewhere.requestCount(), 0) << "a redirect is never followed";
    }
    // Gives an empty string when no event was recorded, so a missing report fails the comparison
    // with "fail" or "success" instead of reading from an empty list.
    QString lastResult() const
    {
        const auto events = kdatacollection::control::eventsNamed(QStringLiteral("ai_requestresult"));
        return events.isEmpty() ? QString() : events.last().fields.value(QStringLiteral("result"));
    }

    Elsewhere elsewhere;
    kyextest::ServiceEmulator emu;
    KYexAiPaper2Ppt matcher;
    std::shared_ptr<std::atomic<bool>> faulty;
    const QJsonObject paper{{"shapeFileNameList", QJsonArray{"f1.png", "f2.png"}}, {"authorName", "Ada"}};
};

TEST_P(PaperFaults, TheMatchEndsOnceWithoutPicturesAndTheNextIsServed)
{
    QSignalSpy finished(&matcher, &KYexAiPaper2Ppt::matchPictureFinished);
    matcher.startMergeSlides(QJsonObject{{"root_node", QJsonObject{}}});
    if (GetParam().fault == Fault::ForeignRequest) {
        // A new match while the first one's reply is held back: only the new
        // one's reply counts, once.
        ASSERT_TRUE(emu.waitForRequests(kMatchPath, 1));
        matcher.startMergeSlides(QJsonObject{{"root_node", QJsonObject{}}});
        ASSERT_TRUE(kyextest::waitFor([&] { return finished.count() == 1; }));
        EXPECT_EQ(matcher.slideMatches().keys(), QList<int>{3});
        ASSERT_TRUE(emu.waitForRequests(kMatchPath, 2));
        EXPECT_TRUE(kyextest::waitUntilIdle()); // the held reply comes meanwhile
        EXPECT_EQ(finished.count(), 1);
        EXPECT_EQ(matcher.slideMatches().keys(), QList<int>{3});
        return;
    }
    ASSERT_TRUE(kyextest::waitFor([&] { return finished.count() == 1; }));
    EXPECT_TRUE(matcher.isMatchFinished());
    EXPECT_TRUE(matcher.slideMatches().isEmpty());
    EXPECT_EQ(lastResult(), QStringLiteral("fail"));
    EXPECT_EQ(emu.requests(kMatchPath).size(), 1);

    *faulty = false;
    // Drops the "fail" event of the first match, so the "success" read below can only come from
    // the second one.
    kdatacollection::control::clear();
    matcher.setParams(paper, {});
    matcher.startMergeSlides(QJsonObject{{"root_node", QJsonObject{}}});
    // The spy is not reset between the matches, so the count runs on: 1 from the failed match plus
    // 1 from the served one.
    ASSERT_TRUE(kyextest::waitFor([&] { return finished.count() == 2; }));
    EXPECT_EQ(matcher.slideMatches().keys(), QList<int>{3});
    EXPECT_EQ(lastResult(), QStringLiteral("success"));
    EXPECT_EQ(finished.count(), 2);
}

INSTANTIATE_TEST_SUITE_P(Faults, PaperFaults, ::testing::ValuesIn(allFaults()), caseName);
} // namespace
