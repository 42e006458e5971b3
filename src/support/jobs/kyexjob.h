#pragma once
// One asynchronous step of a feature's run, shaped as a job: it is started,
// works on its own (requests, replies, an answer of the host) and ends once
// with one result. finished carries whether the job succeeded, the error
// text of a failed one and the result; a job ends at most once per start,
// later ends of the same start are ignored. A job may be started again; a
// start drops the earlier start's result, reset drops the job's state as
// well. The generation stages and the text-to-text run's steps derive from it.
#include <QObject>
#include <QString>
#include <QVariant>

class KYexJob : public QObject
{
    Q_OBJECT
public:
    explicit KYexJob(QObject *parent = nullptr);
    ~KYexJob() override;

    // Started and not ended yet.
    bool isRunning() const { return m_running; }
    // Ended since its last start.
    bool hasFinished() const { return m_finished; }
    bool succeeded() const { return m_finished && m_success; }
    QString errorText() const { return m_error; }
    QVariant result() const { return m_result; }

    // Drops the job's state and any running start without a result (a
    // stopped or restarted run); nothing is emitted.
    void reset();

signals:
    void finished(bool success, const QString &error, const QVariant &result);

protected:
    // A new start: the result of the earlier one is dropped (the job's
    // state is kept; the step clears what its start renews).
    void begin();
    // Ends the running start with its result; answers false (and emits
    // nothing) when the job is not running.
    bool finishSuccess(const QVariant &result = QVariant());
    bool finishError(const QString &error, const QVariant &result = QVariant());
    // The job's own state, dropped by reset.
    virtual void clearState() {}

private:
    bool finishWith(bool success, const QString &error, const QVariant &result);
    void clearStatus();

    bool m_running = false;
    bool m_finished = false;
    bool m_success = false;
    QString m_error;
    QVariant m_result;
};
