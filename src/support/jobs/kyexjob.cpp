#include "support/jobs/kyexjob.h"

KYexJob::KYexJob(QObject *parent) : QObject(parent) {}

KYexJob::~KYexJob() = default;

void KYexJob::reset()
{
    clearStatus();
    clearState();
}

void KYexJob::begin()
{
    clearStatus();
    m_running = true;
}

void KYexJob::clearStatus()
{
    m_running = false;
    m_finished = false;
    m_success = false;
    m_error.clear();
    m_result.clear();
}

bool KYexJob::finishSuccess(const QVariant &result)
{
    return finishWith(true, QString(), result);
}

bool KYexJob::finishError(const QString &error, const QVariant &result)
{
    return finishWith(false, error, result);
}

bool KYexJob::finishWith(bool success, const QString &error, const QVariant &result)
{
    if (!m_running)
        return false;
    m_running = false;
    m_finished = true;
    m_success = success;
    m_error = error;
    m_result = result;
    emit finished(success, error, result);
    return true;
}
