/*
 * Turns a call by name into the entry plug-in, and the callback that follows, into a job result.
 * start hands over this object, the name of the slot and the request's parameters; the job then
 * stays running until onCheckAIAccess is called.
 */
#include "text2text/jobs/ktext2textaccesscheckjob.h"

#include "mralite/kpluginmanager.h"

KText2TextAccessCheckJob::KText2TextAccessCheckJob(const QVariantMap &params, bool serverAccess, QObject *parent)
    : KYexJob(parent), m_params(params), m_serverAccess(serverAccess)
{
    connect(this, &KYexJob::finished, this, &QObject::deleteLater);
}

QObject *KText2TextAccessCheckJob::entryPlugin()
{
    KPluginManager *manager = KPluginManager::getInstance();
    return manager ? manager->getPluginInstanceObject(QStringLiteral("deruduvoriruzovo")) : nullptr;
}

void KText2TextAccessCheckJob::start()
{
    begin();
    QObject *entry = entryPlugin();
    if (!entry) {
        finishError(QStringLiteral("the entry plug-in is not loaded"));
        return;
    }
    // The plug-in gets the slot as text, so renaming onCheckAIAccess means changing this string
    // too; the compiler does not tie them together.
    const QString slot = QStringLiteral("onCheckAIAccess");
    if (m_serverAccess) {
        QMetaObject::invokeMethod(entry, "checkAIServerAccess", Qt::DirectConnection, Q_ARG(QString, slot),
                                  Q_ARG(QObject *, this), Q_ARG(QVariantMap, m_params));
    } else {
        // Only receives the call's return value; the verdict the job ends with comes through the
        // slot.
        bool answered = false;
        QMetaObject::invokeMethod(entry, "checkAIAccess", Qt::DirectConnection, Q_RETURN_ARG(bool, answered),
                                  Q_ARG(QString, slot), Q_ARG(QObject *, this), Q_ARG(QVariantMap, m_params));
    }
}

void KText2TextAccessCheckJob::onCheckAIAccess(bool allowed, const QVariantMap &result)
{
    // A refusal ends the job as a success too, so whoever listens must read "allowed" and not just
    // the job's outcome.
    finishSuccess(QVariantMap{{QStringLiteral("allowed"), allowed}, {QStringLiteral("answer"), result}});
}
