/*
 * Wraps an undo transaction of the active presentation so that changes made between start() and
 * commit() form one step, and an uncommitted step is cancelled on destruction. The constructor
 * only obtains the transaction; without an application or presentation start() returns false. The
 * static guard opens no transaction itself and holds just a flag and a description.
 */
#include "yexcore/kformattransguard.h"

#include "yexcore/kyexhostcontrol.h"

KFormatTransGuard::KFormatTransGuard(IKApplication *application, const QString &description)
    : m_description(description)
{
    KComPtr<IKYexApplication> app = application ? KComPtr<IKApplication>(application).query<IKYexApplication>()
                                                 : KComPtr<IKYexApplication>();
    KComPtr<IKPresentation> presentation;
    if (app && SUCCEEDED(app->getActivePresentation(presentation.put())) && presentation)
        presentation->getUndoTransaction(0, m_undo.put());
}

KFormatTransGuard::~KFormatTransGuard()
{
    if (m_started && m_undo) {
        try {
            // An exception leaving a destructor would end the program, so host errors stop here.
            m_undo->cancel();
        } catch (const KYexHostError &) {
        }
    }
}

bool KFormatTransGuard::start()
{
    if (m_started || !m_undo)
        return false;
    try {
        m_started = SUCCEEDED(m_undo->begin(KTRUE));
    } catch (const KYexHostError &) {
        m_started = false;
    }
    if (m_started)
        KYexHostControl::record(QStringLiteral("KFormatTransGuard::start"), m_description);
    return m_started;
}

bool KFormatTransGuard::commit()
{
    if (!m_started)
        return false;
    // Cleared before the commit so that the destructor does not cancel afterwards, even when the
    // commit fails.
    m_started = false;
    KYexHostControl::record(QStringLiteral("KFormatTransGuard::commit"), m_description);
    try {
        return SUCCEEDED(m_undo->commit(m_description, 0, 0));
    } catch (const KYexHostError &) {
        return false;
    }
}

KFormatStaticTransGuard *KFormatStaticTransGuard::instance()
{
    static KFormatStaticTransGuard guard;
    return &guard;
}

void KFormatStaticTransGuard::setDescription(const QString &description)
{
    m_description = description;
    KYexHostControl::record(QStringLiteral("KFormatStaticTransGuard::setDescription"), description);
}

void KFormatStaticTransGuard::setActive(bool active)
{
    m_active = active;
    if (!active)
        m_description.clear();
}
