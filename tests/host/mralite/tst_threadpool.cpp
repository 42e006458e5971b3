// The stand-in worker tasks and thread pool.
#include "kyextestutil.h"

#include "mralite/kasynctask.h"
#include "mralite/kthreadpool.h"
#include "mralite/kthreadpoolcontrol.h"

#include <gtest/gtest.h>

#include <QAtomicInt>
#include <QCoreApplication>
#include <QPointer>
#include <QThread>

namespace {
class CountingTask : public KAsyncTask
{
public:
    explicit CountingTask(int runs)
        : m_runs(runs)
    {
    }
    void run() override
    {
        ranOn = QThread::currentThread();
        done.ref();
    }
    bool needRunAgain() override { return done.loadAcquire() < m_runs; }
    QAtomicInt done{0};
    QThread *ranOn = nullptr;
    QThread *completedOn = nullptr;

private:
    int m_runs;
};
} // namespace

TEST(ThreadPool, RunsTheBodyAndCompletionOnAPoolThread)
{
    auto *task = new CountingTask(3);
    QThread *completedOn = nullptr;
    int completions = 0;
    QObject::connect(task, &KAsyncTask::signalRunComplete, task, [&] {
        completedOn = QThread::currentThread();
        ++completions;
    }, Qt::DirectConnection);
    QPointer<CountingTask> guard(task);
    KThreadPool::globalInstance()->start(task);
    ASSERT_TRUE(KThreadPool::globalInstance()->waitForDone(5000));
    EXPECT_EQ(completions, 3) << "run again while asked";
    EXPECT_NE(completedOn, QCoreApplication::instance()->thread());
    ASSERT_TRUE(kyextest::waitFor([&] { return guard.isNull(); })) << "deleted on its own thread";
    const auto runs = kthreadpool::control::recorder().callsOf("run");
    ASSERT_EQ(runs.size(), 3);
    EXPECT_FALSE(runs[0].args.value(1).toBool());
}

TEST(ThreadPool, KeptTasksAndRefusedStarts)
{
    CountingTask kept(1);
    kept.setAutoDelete(false);
    KThreadPool::globalInstance()->start(&kept);
    ASSERT_TRUE(KThreadPool::globalInstance()->waitForDone(5000));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(kept.done.loadAcquire(), 1);

    kthreadpool::control::recorder().failNext("start");
    CountingTask refused(1);
    refused.setAutoDelete(false);
    KThreadPool::globalInstance()->start(&refused);
    ASSERT_TRUE(KThreadPool::globalInstance()->waitForDone(5000));
    EXPECT_EQ(refused.done.loadAcquire(), 0);
}
