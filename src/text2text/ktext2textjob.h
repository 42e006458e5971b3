#pragma once
// One step of a text-to-text run, shaped as a job: it is started, works on
// its own (a request, an answer of the host) and ends once with one result.
// finished carries whether the step succeeded, the error text of a failed
// one and the result; later ends of the same start are ignored. reset drops
// a running start without a result.
#include <QObject>
#include <QString>
#include <QVariant>

class KText2TextJob : public QObject
{
    Q_OBJECT
public:
    explicit KText2TextJob(QObject *parent = nullptr);
    ~KText2TextJob() override;

    bool isRunning() const { return m_running; }
    bool hasFinished() const { return m_finished; }
    bool succeeded() const { return m_finished && m_success; }
    QString errorText() const { return m_error; }
    QVariant result() const { return m_result; }

    // Drops the job's state and any running start; nothing is emitted.
    void reset();

signals:
    void finished(bool success, const QString &error, const QVariant &result);

protected:
    // A new start: the result of the earlier one is dropped.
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
