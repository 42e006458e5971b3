// The theme requests of a preset command as a job: it ends once, when the
// last awaited reply came, with the themes of the replies that succeeded; and
// the start of a run as a chain of the gate and the start it carries.
#include "text2text/jobs/ktext2textstartjob.h"
#include "text2text/jobs/ktext2textthemejob.h"

#include "kyextestutil.h"

#include "mralite/kassistantentryplugincontrol.h"

#include <gtest/gtest.h>

#include <QPointer>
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

// The start chain: the gate is asked with the start's parameters and its
// answer comes back with the start's own typed data, once; without the
// plug-in the chain ends unanswered.
TEST(Text2TextStartJob, TheGatesAnswerCarriesTheStartItWasAskedFor)
{
    const struct
    {
        const char *name;
        bool installed;
        bool serverAccess;
        bool allowed;
        bool immediate;
    } cases[] = {
        {"allowed later", true, false, true, false},
        {"refused at once", true, false, false, true},
        {"server gate", true, true, true, false},
        {"no plug-in", false, false, false, false},
    };
    for (const auto &c : cases) {
        kentryplugin::control::reset();
        if (c.installed)
            kentryplugin::control::install();
        kentryplugin::control::setAccessAnswer(c.allowed, {{"msg", c.allowed ? "" : "use banned"}}, c.immediate);
        KText2TextStart start;
        start.request = KText2TextStart::Request::Generation;
        start.require = QStringLiteral("write a poem");
        start.functionCode = QStringLiteral("yex_normal");
        start.isRetry = true;
        auto *job = new KText2TextStartJob({{"intention_code", "zep"}}, c.serverAccess, start);
        QPointer<KText2TextStartJob> alive(job);
        QList<KText2TextGateAnswer> answers;
        QObject::connect(job, &KYexJob::finished, [&](bool, const QString &, const QVariant &result) {
            answers << result.value<KText2TextGateAnswer>();
        });
        job->start();
        ASSERT_TRUE(kyextest::waitFor([&] { return !answers.isEmpty() && !alive; })) << c.name;
        ASSERT_TRUE(kyextest::waitUntilIdle());
        ASSERT_EQ(answers.size(), 1) << c.name;
        const KText2TextGateAnswer &answer = answers.first();
        EXPECT_EQ(answer.answered, c.installed) << c.name;
        EXPECT_EQ(answer.allowed, c.installed && c.allowed) << c.name;
        EXPECT_EQ(answer.start.request, KText2TextStart::Request::Generation) << c.name;
        EXPECT_EQ(answer.start.require, QStringLiteral("write a poem")) << c.name;
        EXPECT_EQ(answer.start.functionCode, QStringLiteral("yex_normal")) << c.name;
        EXPECT_TRUE(answer.start.isRetry) << c.name;
        if (c.installed) {
            const auto calls =
                kentryplugin::control::recorder().callsOf(c.serverAccess ? "checkAIServerAccess" : "checkAIAccess");
            ASSERT_EQ(calls.size(), 1) << c.name;
            EXPECT_EQ(calls[0].args.value(1).toMap().value("intention_code").toString(), "zep") << c.name;
            EXPECT_EQ(answer.answer.value("msg").toString(), c.allowed ? "" : "use banned") << c.name;
        }
    }
    kentryplugin::control::reset();
}
