/*
 * Gathers the replies of several theme requests into one result: await adds a request, takeReply
 * settles it, and the reply that empties the pending map ends the job.
 */
#include "text2text/jobs/ktext2textthemejob.h"

KText2TextThemeJob::KText2TextThemeJob(QObject *parent) : KYexJob(parent) {}

void KText2TextThemeJob::await(const QString &requestId, const QString &key)
{
    // Themes of an earlier round are dropped only when a new one begins; further requests join the
    // running round.
    if (!isRunning()) {
        begin();
        m_themes.clear();
    }
    m_pending.insert(requestId, key);
}

void KText2TextThemeJob::takeReply(const QString &requestId, const QString &text, bool failed)
{
    const QString key = m_pending.value(requestId);
    if (!failed)
        m_themes.insert(key, text);
    // Removed before the signal, so a slot that asks hasPending no longer counts this reply, and a
    // slot that awaits another request keeps the job running.
    m_pending.remove(requestId);
    emit themeReceived(key, text, failed);
    if (m_pending.isEmpty())
        finishSuccess(m_themes);
}

void KText2TextThemeJob::clearState()
{
    m_pending.clear();
    m_themes.clear();
}
