// The theme requests of a preset command as a job: it ends once, when the
// last awaited reply came, with the themes of the replies that succeeded.
#include "text2text/jobs/ktext2textthemejob.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

TEST(Text2TextThemeJob, EndsOnceWhenEveryAwaitedReplyCame)
{
    KText2TextThemeJob job;
    QSignalSpy received(&job, &KText2TextThemeJob::themeReceived);
    QSignalSpy finished(&job, &KYexJob::finished);
    job.await("r1", "ppt_theme");
    job.await("r2", "page_theme");
    EXPECT_TRUE(job.isRunning());
    EXPECT_TRUE(job.isAwaiting("r1"));
    EXPECT_FALSE(job.isAwaiting("other"));

    job.takeReply("r1", "Deck", false);
    EXPECT_EQ(received.count(), 1);
    EXPECT_EQ(finished.count(), 0);
    EXPECT_TRUE(job.hasPending());

    job.takeReply("r2", QString(), true);
    ASSERT_EQ(received.count(), 2);
    EXPECT_EQ(received.at(1).at(0).toString(), "page_theme");
    EXPECT_TRUE(received.at(1).at(2).toBool());
    ASSERT_EQ(finished.count(), 1);
    EXPECT_TRUE(finished.at(0).at(0).toBool());
    EXPECT_EQ(finished.at(0).at(2).toMap(), (QVariantMap{{"ppt_theme", "Deck"}}));
    EXPECT_FALSE(job.hasPending());
    EXPECT_FALSE(job.isAwaiting("r2"));

    // A new start drops the earlier result.
    job.await("r3", "ppt_theme");
    EXPECT_TRUE(job.isRunning());
    EXPECT_FALSE(job.hasFinished());
    job.takeReply("r3", "Next", false);
    ASSERT_EQ(finished.count(), 2);
    EXPECT_EQ(finished.at(1).at(2).toMap(), (QVariantMap{{"ppt_theme", "Next"}}));
}

TEST(Text2TextThemeJob, ResetAwaitsNothingAndEmitsNothing)
{
    KText2TextThemeJob job;
    QSignalSpy finished(&job, &KYexJob::finished);
    job.await("r1", "ppt_theme");
    job.reset();
    EXPECT_FALSE(job.isRunning());
    EXPECT_FALSE(job.isAwaiting("r1"));
    EXPECT_FALSE(job.hasPending());
    EXPECT_EQ(finished.count(), 0);
}
