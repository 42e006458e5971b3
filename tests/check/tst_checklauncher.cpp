// The check launcher: which types run when, their messages and the end of a
// run, slide ranges, card numbers across runs and stale tasks.
#include "checktestkit.h"

#include "check/controller/kslidestructurerecognizer.h"
#include "kaiyexservice/kaiyexservicecontrol.h"
#include "kyextestutil.h"
#include "yexcore/kyexdatachange.h"
#include "yexcore/kyexhostcontrol.h"

#include <QCoreApplication>

using namespace checktest;

namespace {

// Two slides whose two text boxes overlap on slide 2.
QJsonArray overlapDeck()
{
    // Both boxes have the same rectangle, so a run of type 6 files exactly one card, on slide 2
    // with id 257.
    return QJsonArray{slide(256, {title(2, "Cover")}),
                      slide(257, {title(2, "Agenda"), box(3, 100, 150, 300, 60, "Alpha beta gamma"),
                                  box(4, 100, 150, 300, 60, "Delta epsilon zeta")})};
}

class LauncherTest : public CheckFixture
{
};

TEST_F(LauncherTest, textContentRunsAloneAndRegistersTheChangeSink)
{
    open(overlapDeck());
    // Type 5 finishes without a classifier answer, because it does not wait for the recognition.
    // Its message has no "cmds" key at all.
    ASSERT_TRUE(run({5}));
    EXPECT_EQ(order, (QStringList{"result 5", "finished"}));
    EXPECT_EQ(resultOf(5), (QJsonObject{{"hint", ""}, {"proposalType", "content"}, {"cmdType", 5}}));
    EXPECT_EQ(KYexDataChangeControl::sinkCount(presentation.get()), 1);
    EXPECT_TRUE(kaiyexservice::callsOf("Dispatch").isEmpty()); // no recognition
}

TEST_F(LauncherTest, titleTypesWaitForTheRecognitionInTypeOrder)
{
    open(overlapDeck());
    classify({classified(0, "title"), classified(1, "text")});
    // The types go in as a set, so the order they are written in means nothing. Type 6 reports
    // first since it needs no recognition, then the title types follow in rising order.
    ASSERT_TRUE(run({6, 2, 0}));
    EXPECT_EQ(order, (QStringList{"result 6", "result 0", "result 2", "finished"}));
    EXPECT_EQ(commands(6).size(), 1);
    EXPECT_EQ(launcher->recognizer()->slideClassOfSlide(257), 3);
}

TEST_F(LauncherTest, textSlidesOfTheStructureAreTheOneRule)
{
    open(overlapDeck());
    EXPECT_TRUE(launcher->hasNoTextSlides()) << "no structure yet: no text slide";
    // Recognizing only title slides has to give the same answer as having no structure. The later
    // run with one text slide then replaces this structure and turns the answer around.
    classify({classified(0, "title"), classified(1, "title")});
    ASSERT_TRUE(run({6, 0}));
    EXPECT_TRUE(launcher->hasNoTextSlides());
    classify({classified(0, "title"), classified(1, "text")});
    ASSERT_TRUE(run({6, 0}));
    EXPECT_FALSE(launcher->hasNoTextSlides());
}

TEST_F(LauncherTest, aFailedRecognitionFailsEveryTitleTypeThenFinishes)
{
    open(overlapDeck());
    kaiyexservice::reset(); // the library exports nothing: a local failure
    ASSERT_TRUE(run({1, 2}));
    // Each entry is the code followed by the type, so both waiting types fail on their own with
    // code 9, and the run still ends just once.
    EXPECT_EQ(errors, (QList<QList<int>>{{9, 1}, {9, 2}}));
    EXPECT_EQ(order, (QStringList{"error 1", "error 2", "finished"}));
    EXPECT_TRUE(results.isEmpty());
}

TEST_F(LauncherTest, anUnreadableSlideCountEndsTheRun)
{
    open(overlapDeck());
    // Type 0 fails with code 9 when the count cannot be read, but type 6 still delivers its result
    // and the run reaches its end instead of waiting until the deadline.
    KYexHostControl::failCall(QStringLiteral("IKSlides::getCount"));
    ASSERT_TRUE(run({0, 6}));
    EXPECT_EQ(errors, (QList<QList<int>>{{9, 0}}));
    EXPECT_TRUE(order.contains("result 6"));
    EXPECT_EQ(order.last(), "finished");
}

TEST_F(LauncherTest, typesWithoutRulesSendAMessageWithoutCommands)
{
    open(overlapDeck());
    ASSERT_TRUE(run({3, 4}));
    EXPECT_EQ(order, (QStringList{"result 3", "result 4", "finished"}));
    EXPECT_FALSE(resultOf(3).contains("cmds"));
    EXPECT_EQ(resultOf(3).value("proposalType").toString(), "style");
}

TEST_F(LauncherTest, anEmptyRunSendsNothing)
{
    open(overlapDeck());
    // Started directly, because the run helper waits for an end that an empty run does not send.
    launcher->startCheck({});
    QCoreApplication::processEvents();
    EXPECT_TRUE(order.isEmpty());
}

TEST_F(LauncherTest, cardNumbersKeepRisingAcrossRuns)
{
    open(overlapDeck());
    ASSERT_TRUE(run({6}));
    // The second run finds the same overlap but files it as card 2, so a number from an earlier
    // run cannot be mistaken for a new card.
    const int first = commands(6).at(0).toObject().value("cmdId").toInt();
    ASSERT_TRUE(run({6}));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(commands(6).at(0).toObject().value("cmdId").toInt(), 2);
}

TEST_F(LauncherTest, tasksOfAnEarlierRunDoNothing)
{
    open(overlapDeck());
    // This run's tasks are still queued when the next run starts. The extra round of events after
    // the second run gives them the chance to report, and a second result or card would show that
    // they did.
    launcher->startCheck({6});
    ASSERT_TRUE(run({6}));
    QCoreApplication::processEvents();
    EXPECT_EQ(order, (QStringList{"result 6", "finished"}));
    EXPECT_EQ(launcher->cards().size(), 1);
}

TEST_F(LauncherTest, slideRangesAreClippedOrRefused)
{
    QJsonArray slides;
    for (int i = 0; i < 12; ++i)
        slides.append(slide(256 + i, {title(2, QStringLiteral("Slide %1").arg(i + 1))}));
    open(slides);
    struct Case
    {
        int first, last;
        QPair<int, int> expected;
    };
    // The cases share one launcher, so their order matters. A refused range leaves the one before
    // it: 5 to 100 is cut to 5 to 12, and a start of 0 or a reversed 7 to 3 changes nothing. 13 to
    // 14 lies behind the last slide and leaves 2 to 2.
    const Case cases[] = {{5, 100, {5, 12}}, {0, 3, {5, 12}}, {7, 3, {5, 12}}, {2, 2, {2, 2}}, {13, 14, {2, 2}}};
    for (const Case &c : cases) {
        launcher->setSlideRange(c.first, c.last);
        EXPECT_EQ(launcher->slideRange(), c.expected) << c.first << "-" << c.last;
    }
}

TEST_F(LauncherTest, aDestroyedLauncherLeavesNoSinkAndItsTasksEnd)
{
    open(overlapDeck());
    ASSERT_TRUE(run({6}));
    // The launcher goes away with its tasks still queued. Processing events afterwards shows that
    // they do not reach the destroyed object.
    launcher->startCheck({6});
    launcher.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(KYexDataChangeControl::sinkCount(presentation.get()), 0);
}

} // namespace
