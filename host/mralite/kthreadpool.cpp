#include "mralite/kthreadpool.h"
#include "mralite/kasynctask.h"
#include "mralite/kthreadpoolcontrol.h"
#include "vrx/kstandinreset.h"

#include <QCoreApplication>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QRunnable>
#include <QThread>
#include <QThreadPool>

namespace {
vrx::standin::Recorder &store()
{
    static vrx::standin::Recorder r;
    return r;
}

const bool g_reset = [] {
    vrx::standin::addResetHook([] {
        KThreadPool::globalInstance()->waitForDone(10000);
        store().reset();
    });
    return true;
}();

// Tasks started but not begun, for deleteTask.
QMutex g_queuedLock;
QHash<KAsyncTask *, QRunnable *> g_queued;

class TaskRunner : public QRunnable
{
public:
    explicit TaskRunner(KAsyncTask *task)
        : m_task(task)
    {
        setAutoDelete(true);
    }
    void run() override
    {
        {
            QMutexLocker lock(&g_queuedLock);
            g_queued.remove(m_task);
        }
        const QString name = QString::fromLatin1(m_task->metaObject()->className());
        do {
            const bool onMain = QCoreApplication::instance()
                && QThread::currentThread() == QCoreApplication::instance()->thread();
            store().record(QStringLiteral("run"), {name, onMain});
            m_task->run();
            m_task->onRunComplete();
        } while (m_task->needRunAgain());
        if (m_task->canAutoDelete())
            m_task->deleteLater();
    }

private:
    KAsyncTask *m_task;
};
} // namespace

KRunnable::~KRunnable() = default;

bool KRunnable::canAutoDelete() const
{
    return m_autoDelete;
}

KAsyncTask::KAsyncTask(QObject *parent)
    : QObject(parent)
{
}

KAsyncTask::~KAsyncTask() = default;

void KAsyncTask::onRunComplete()
{
    emit signalRunComplete();
}

bool KAsyncTask::needRunAgain()
{
    return false;
}

KThreadPool::KThreadPool()
    : m_pool(new QThreadPool(this))
{
    m_pool->setMaxThreadCount(qMax(2, QThread::idealThreadCount()));
}

KThreadPool::~KThreadPool() = default;

KThreadPool *KThreadPool::globalInstance()
{
    static KThreadPool *pool = new KThreadPool;
    return pool;
}

void KThreadPool::start(KAsyncTask *task, int priority)
{
    if (!task)
        return;
    store().record(QStringLiteral("start"), {QString::fromLatin1(task->metaObject()->className())});
    if (store().shouldFail(QStringLiteral("start"))) {
        if (task->canAutoDelete())
            task->deleteLater();
        return;
    }
    auto *runner = new TaskRunner(task);
    {
        QMutexLocker lock(&g_queuedLock);
        g_queued.insert(task, runner);
    }
    m_pool->start(runner, priority);
}

bool KThreadPool::deleteTask(KAsyncTask *task)
{
    QMutexLocker lock(&g_queuedLock);
    QRunnable *runner = g_queued.value(task);
    store().record(QStringLiteral("deleteTask"), {task ? QString::fromLatin1(task->metaObject()->className()) : QString()});
    if (!runner || !m_pool->tryTake(runner))
        return false;
    g_queued.remove(task);
    delete runner;
    return true;
}

bool KThreadPool::waitForDone(int msecs)
{
    // Recorded before the wait, so that a test can see a caller waiting.
    store().record(QStringLiteral("waitForDone"), {msecs});
    return m_pool->waitForDone(msecs);
}

int KThreadPool::activeThreadCount() const
{
    return m_pool->activeThreadCount();
}

int KThreadPool::maxThreadCount() const
{
    return m_pool->maxThreadCount();
}

namespace kthreadpool {
namespace control {
vrx::standin::Recorder &recorder()
{
    return store();
}
} // namespace control
} // namespace kthreadpool
