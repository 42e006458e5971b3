#pragma once
// The host's thread pool for KAsyncTask work bodies.
#include <QObject>

class KAsyncTask;
class QThreadPool;

class KThreadPool : public QObject
{
    Q_OBJECT
public:
    static KThreadPool *globalInstance();
    // Runs the task's body on a pool thread (see KAsyncTask for the order of
    // the calls); a null task is ignored.
    void start(KAsyncTask *task, int priority = 0);
    // Takes a task that has not begun out of the pool's queue (the pool then
    // no longer owns it); false when it already runs, ran or was never queued.
    bool deleteTask(KAsyncTask *task);
    // Waits until no task runs; false when msecs passed first (-1: no limit).
    bool waitForDone(int msecs = -1);
    int activeThreadCount() const;
    int maxThreadCount() const;

private:
    KThreadPool();
    ~KThreadPool() override;
    QThreadPool *m_pool;

};
