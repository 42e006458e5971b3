// The job shape of the generation steps: one end per start with its result,
// later ends of the same start ignored, a new start ending again, and a
// reset step ending nothing.
#include "support/jobs/kyexjob.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace {
// A step whose ends the test drives.
class ScriptedStage : public KYexJob
{
public:
    using KYexJob::begin;
    bool succeed(const QVariant &result) { return finishSuccess(result); }
    bool failWith(const QString &error) { return finishError(error, QStringLiteral("partial")); }
    int cleared = 0;

protected:
    void clearState() override { ++cleared; }
};

struct Ends
{
    const char *name;
    bool first; // true: the first end succeeds, false: it fails
    int extraEnds; // more ends of the same start, alternating success and failure
};

class GenerationStageEnds : public ::testing::TestWithParam<Ends>
{
};

TEST_P(GenerationStageEnds, EndsOncePerStartWithTheFirstResult)
{
    const Ends ends = GetParam();
    ScriptedStage stage;
    QSignalSpy finished(&stage, &KYexJob::finished);
    stage.begin();
    EXPECT_TRUE(stage.isRunning());
    EXPECT_TRUE(ends.first ? stage.succeed(42) : stage.failWith(QStringLiteral("refused")));
    for (int i = 0; i < ends.extraEnds; ++i)
        EXPECT_FALSE(i % 2 ? stage.failWith(QStringLiteral("late")) : stage.succeed(7));

    ASSERT_EQ(finished.count(), 1);
    const QList<QVariant> args = finished.takeFirst();
    EXPECT_EQ(args.at(0).toBool(), ends.first);
    EXPECT_EQ(args.at(1).toString(), ends.first ? QString() : QStringLiteral("refused"));
    EXPECT_EQ(args.at(2), ends.first ? QVariant(42) : QVariant(QStringLiteral("partial")));
    EXPECT_FALSE(stage.isRunning());
    EXPECT_TRUE(stage.hasFinished());
    EXPECT_EQ(stage.succeeded(), ends.first);
    EXPECT_EQ(stage.errorText(), args.at(1).toString());
    EXPECT_EQ(stage.result(), args.at(2));
    EXPECT_EQ(stage.cleared, 0) << "a start keeps the step's state";
}

INSTANTIATE_TEST_SUITE_P(Table, GenerationStageEnds,
                         ::testing::Values(Ends{"success", true, 0}, Ends{"failure", false, 0},
                                           Ends{"successThenMore", true, 3}, Ends{"failureThenMore", false, 2}),
                         [](const ::testing::TestParamInfo<Ends> &info) { return std::string(info.param.name); });

TEST(GenerationStage, EndsNothingBeforeItsStart)
{
    ScriptedStage stage;
    QSignalSpy finished(&stage, &KYexJob::finished);
    EXPECT_FALSE(stage.succeed(1));
    EXPECT_FALSE(stage.failWith(QStringLiteral("early")));
    EXPECT_EQ(finished.count(), 0);
    EXPECT_FALSE(stage.hasFinished());
}

TEST(GenerationStage, ANewStartEndsAgainAndDropsTheEarlierResult)
{
    ScriptedStage stage;
    QSignalSpy finished(&stage, &KYexJob::finished);
    stage.begin();
    stage.failWith(QStringLiteral("first run"));
    stage.begin();
    EXPECT_FALSE(stage.hasFinished());
    EXPECT_TRUE(stage.errorText().isEmpty());
    EXPECT_FALSE(stage.result().isValid());
    EXPECT_TRUE(stage.succeed(2));
    ASSERT_EQ(finished.count(), 2);
    EXPECT_TRUE(finished.at(1).at(0).toBool());
    EXPECT_EQ(finished.at(1).at(2), QVariant(2));
}

TEST(GenerationStage, AResetStepEndsNothingAndDropsItsState)
{
    ScriptedStage stage;
    QSignalSpy finished(&stage, &KYexJob::finished);
    stage.begin();
    stage.reset();
    EXPECT_EQ(stage.cleared, 1);
    EXPECT_FALSE(stage.isRunning());
    EXPECT_FALSE(stage.succeed(3)) << "a reply of the dropped start ends nothing";
    EXPECT_EQ(finished.count(), 0);
}
} // namespace
