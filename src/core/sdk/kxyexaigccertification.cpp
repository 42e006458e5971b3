/*
 * Leads a user through protocol consent and certification by calling an entry plug-in by method
 * name and taking its answers in slots. An accepted protocol leads to the certification query; a
 * missing acceptance or certification leads to the protocol widget, whose answer is the result.
 * The finished flag lets the result signal go out at most once.
 */
#include "core/sdk/kxyexaigccertification.h"

#include "transport/shared/kyexbaselog.h"
#include "transport/shared/kyexhostdocument.h"

#include "mralite/kpluginmanager.h"

#include <QWidget>

namespace yex_aigc {

namespace {
QObject *entryPlugin()
{
    KPluginManager *plugins = KPluginManager::getInstance();
    return plugins ? plugins->getPluginInstanceObject(QStringLiteral("deruduvoriruzovo")) : nullptr;
}
} // namespace

KxYexAIGCCertification::KxYexAIGCCertification(const QString &id, QObject *parent) : QObject(parent), m_id(id) {}

KxYexAIGCCertification::~KxYexAIGCCertification() = default;

void KxYexAIGCCertification::finish(bool ok)
{
    if (m_finished)
        return;
    // Set before the signal, so a connected slot that calls back into this object can't cause a
    // second one.
    m_finished = true;
    emit certifyFinished(ok);
}

bool KxYexAIGCCertification::callPlugin(const char *method, const std::function<bool(QObject *)> &invoke)
{
    QObject *plugin = entryPlugin();
    if (!plugin)
        return false;
    // False here means that Qt found no invokable method with this name and these argument types,
    // which ends the run with a negative result.
    if (invoke(plugin))
        return true;
    logInfo(QStringLiteral("yex_aigc::KxYexAIGCCertification"),
            QStringLiteral("deruduvoriruzovo does not take %1").arg(QLatin1String(method)));
    finish(false);
    return false;
}

void KxYexAIGCCertification::showProtocol()
{
    if (m_finished)
        return;
    callPlugin("showProtocolWidget", [this](QObject *plugin) {
        // The plug-in gets this object and a slot name as text, so renaming the slot without
        // changing the string breaks the callback with no compile error.
        return QMetaObject::invokeMethod(plugin, "showProtocolWidget", Q_ARG(QString, m_id),
                                         Q_ARG(QWidget *, nullptr), Q_ARG(QString, hostdoc::tpCommandTriggerSource()),
                                         Q_ARG(QObject *, this),
                                         Q_ARG(QString, QStringLiteral("onProtocolCertificationFinished")));
    });
}

bool KxYexAIGCCertification::acceptAnswer(const QString &id, bool ok)
{
    if (m_finished)
        return false;
    // An answer for another id counts as a failure and isn't skipped: if m_id is "a", an answer
    // for "b" with ok true still finishes with false.
    if (ok && id == m_id)
        return true;
    finish(false);
    return false;
}

void KxYexAIGCCertification::onQueryIsAcceptedProtocol(const QString &id, bool ok, bool accepted)
{
    if (!acceptAnswer(id, ok))
        return;
    if (!accepted) {
        showProtocol();
        return;
    }
    callPlugin("queryUserCertification", [this](QObject *plugin) {
        return QMetaObject::invokeMethod(plugin, "queryUserCertification", Q_ARG(QString, m_id),
                                         Q_ARG(QObject *, this),
                                         Q_ARG(QString, QStringLiteral("onGetUserCertificationInfo")));
    });
}

void KxYexAIGCCertification::onGetUserCertificationInfo(const QString &id, bool ok, bool certified)
{
    if (!acceptAnswer(id, ok))
        return;
    if (certified)
        finish(true);
    else
        showProtocol();
}

void KxYexAIGCCertification::onProtocolCertificationFinished(bool ok)
{
    // This answer carries no id, so it bypasses acceptAnswer; finish itself drops it if a result
    // is already out.
    finish(ok);
}

void KxYexAIGCCertification::onCheckAIAccess(bool ok)
{
    finish(ok);
}

} // namespace yex_aigc
