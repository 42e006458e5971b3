// The survey form request under faults: a faulty reply ends the attempt once
// with its reason and no survey shown, the next day's attempt is served, and
// the late reply of a replaced attempt shows nothing a second time.
#include "usage/survey/knpsmanager.h"

#include "../usage/survey/surveytestenv.h"

#include "faulttable.h"

#include "vrx/ksettings.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QWidget>

using namespace kyextest::faults;

namespace {
const QString kFormPath = QStringLiteral("/office/v5/extensions/nps/forms");
constexpr int kTimeoutMs = 400;
// The replaced attempt's form is held back this long, and the wait for it
// to come is a little longer.
constexpr int kHeldMs = 4000;

QStringList reasons()
{
    return surveytest::showFailures();
}

QList<QVariantMap> surveyRuns()
{
    QList<QVariantMap> runs;
    for (const auto &call : kyexhost::plugins::runCalls()) {
        if (call.first == QLatin1String("kwebnps"))
            runs << call.second.value(QStringLiteral("RunningParams")).toMap();
    }
    return runs;
}

// The day of the last attempt: yesterday lets today's attempt through.
void storeLastAttempt(const QDate &day)
{
    vrx::KPluginsSettings().setValue(QStringLiteral("knps/lastPluginActivationTime"), day.toString("yyyy/M/d"));
}

class SurveyFaults : public ::testing::TestWithParam<FaultCase>
{
protected:
    void SetUp() override
    {
        surveytest::installSurveyHost(emu, helper);
        manager = KNpsManager::instance("yex");
        ASSERT_NE(manager, nullptr);
        manager->setFormTimeout(GetParam().fault == Fault::ForeignRequest ? 2 * kHeldMs : kTimeoutMs);
        RequestTest which = toPath(kFormPath);
        faulty = injectFault(emu, which, GetParam().fault, elsewhere, kTimeoutMs, kHeldMs);
    }
    void TearDown() override
    {
        delete manager;
        EXPECT_EQ(elsewhere.requestCount(), 0) << "a redirect is never followed";
    }
    bool tryShow() { return manager->tryShowNps(params, &window); }
    QString expectedReason() const
    {
        // A reply that came whole but is no form is the service's refusal.
        const Fault f = GetParam().fault;
        return f == Fault::NotJson || f == Fault::RedirectAway ? QStringLiteral("server_Control")
                                                                : QStringLiteral("network_Abnormal");
    }

    Elsewhere elsewhere;
    kyextest::ServiceEmulator emu;
    KSubWindowHelperObject helper;
    QWidget window;
    KNpsManager *manager = nullptr;
    std::shared_ptr<std::atomic<bool>> faulty;
    QVariantMap params{{"component", "yex"}, {"position_key", "pc_ppt_generateppt_brcorner"}, {"fileid", "f"}};
};

TEST_P(SurveyFaults, TheAttemptEndsOnceWithItsReasonAndTheNextIsServed)
{
    storeLastAttempt(QDate::currentDate().addDays(-1));
    ASSERT_TRUE(tryShow());
    if (GetParam().fault == Fault::ForeignRequest) {
        // A new attempt (the next day) while the first form is held back:
        // the survey shows once, with the new attempt's form.
        ASSERT_TRUE(emu.waitForRequests(kFormPath, 1));
        storeLastAttempt(QDate::currentDate().addDays(-1));
        params.insert("fileid", "second");
        ASSERT_TRUE(tryShow());
        ASSERT_TRUE(kyextest::waitFor([] { return surveyRuns().size() == 1; }));
        EXPECT_TRUE(kyextest::waitUntilIdle()); // the held reply comes meanwhile
        ASSERT_EQ(surveyRuns().size(), 1);
        EXPECT_EQ(surveyRuns().first().value("fileid").toString(), QStringLiteral("second"));
        EXPECT_EQ(emu.requests(kFormPath).size(), 2);
        EXPECT_TRUE(reasons().isEmpty()) << reasons().join(',').toStdString();
        return;
    }
    ASSERT_TRUE(kyextest::waitFor([] { return !reasons().isEmpty(); }));
    EXPECT_TRUE(kyextest::waitUntilIdle()); // nothing follows the failure
    EXPECT_EQ(reasons(), QStringList{expectedReason()});
    EXPECT_TRUE(surveyRuns().isEmpty());
    EXPECT_EQ(emu.requests(kFormPath).size(), 1);
    // The day counts as used, whatever the form request did.
    EXPECT_FALSE(tryShow());
    EXPECT_EQ(reasons().last(), QStringLiteral("onceaday_Control"));

    // The next day's attempt.
    *faulty = false;
    storeLastAttempt(QDate::currentDate().addDays(-1));
    ASSERT_TRUE(tryShow());
    ASSERT_TRUE(kyextest::waitFor([] { return surveyRuns().size() == 1; }));
    EXPECT_EQ(surveyRuns().first().value("npsConfig").toMap().value("nps_id").toString(), kyextest::surveyEmulatorNpsId());
    EXPECT_EQ(reasons().size(), 2);
}

INSTANTIATE_TEST_SUITE_P(Faults, SurveyFaults, ::testing::ValuesIn(allFaults()), caseName);
} // namespace
