/*
 * Uses the running flag as a gate: begin opens it, the first end closes it and emits, and a second
 * or late end finds it shut until the next begin.
 */
#include "text2text/ktext2textjob.h"

KText2TextJob::KText2TextJob(QObject *parent) : QObject(parent) {}

KText2TextJob::~KText2TextJob() = default;

void KText2TextJob::begin()
{
    clearStatus();
    m_running = true;
}

void KText2TextJob::reset()
{
    m_running = false;
    clearStatus();
    clearState();
}

void KText2TextJob::clearStatus()
{
    m_finished = false;
    m_success = false;
    m_error.clear();
    m_result.clear();
}

bool KText2TextJob::finishSuccess(const QVariant &result)
{
    return finishWith(true, QString(), result);
}

bool KText2TextJob::finishError(const QString &error, const QVariant &result)
{
    return finishWith(false, error, result);
}

bool KText2TextJob::finishWith(bool success, const QString &error, const QVariant &result)
{
    if (!m_running)
        return false;
    // All state is stored before the signal, so a slot may read the result or start the job again.
    m_running = false;
    m_finished = true;
    m_success = success;
    m_error = error;
    m_result = result;
    emit finished(success, error, result);
    return true;
}
