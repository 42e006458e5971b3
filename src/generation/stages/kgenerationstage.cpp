/*
 * Keeps the status of one job and reports its end once: begin() opens it, and the first
 * finishSuccess() or finishError() after that stores the result and emits finished().
 */
#include "generation/stages/kgenerationstage.h"

KGenerationStage::KGenerationStage(QObject *parent) : QObject(parent) {}

KGenerationStage::~KGenerationStage() = default;

void KGenerationStage::reset()
{
    clearStatus();
    clearState();
}

void KGenerationStage::begin()
{
    clearStatus();
    m_running = true;
}

void KGenerationStage::clearStatus()
{
    m_running = false;
    m_finished = false;
    m_success = false;
    m_error.clear();
    m_result.clear();
}

bool KGenerationStage::finishSuccess(const QVariant &result)
{
    return finishWith(true, QString(), result);
}

bool KGenerationStage::finishError(const QString &error, const QVariant &result)
{
    return finishWith(false, error, result);
}

bool KGenerationStage::finishWith(bool success, const QString &error, const QVariant &result)
{
    if (!m_running)
        return false;
    // The whole outcome is stored before the signal goes out, so a slot can read it or start the
    // next job with begin().
    m_running = false;
    m_finished = true;
    m_success = success;
    m_error = error;
    m_result = result;
    emit finished(success, error, result);
    return true;
}
