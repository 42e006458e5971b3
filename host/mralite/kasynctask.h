#pragma once
// The host's worker tasks: a KAsyncTask is a QObject whose work body (run)
// runs on a thread of a KThreadPool. Right after the body, on that same pool
// thread, the pool calls onRunComplete (which emits signalRunComplete) and
// then asks needRunAgain; a task that wants no further run and can be deleted
// automatically is then deleted on its own thread (deleteLater).
//
// So signalRunComplete is emitted on a pool thread: receivers on another
// thread get it queued with an automatic connection.
#include <QObject>

class KRunnable
{
public:
    virtual ~KRunnable();
    // Whether the pool deletes the task after its last run (default true).
    virtual bool canAutoDelete() const;
    void setAutoDelete(bool autoDelete) { m_autoDelete = autoDelete; }
    // The work body.
    virtual void run() = 0;

private:
    bool m_autoDelete = true;
};

class KAsyncTask : public QObject, public KRunnable
{
    Q_OBJECT
public:
    explicit KAsyncTask(QObject *parent = nullptr);
    ~KAsyncTask() override;

    // Called on the pool thread after each run: emits signalRunComplete.
    virtual void onRunComplete();
    // Asked after onRunComplete: true runs the body again (default false).
    virtual bool needRunAgain();

signals:
    void signalRunComplete();
};
