/*
 * Watches one network reply until it finishes or makes no progress for the time-out, then emits
 * done(). go() connects the reply and the timer to finish(), where the first call wins and later
 * ones return at once. If finish() never ran, the destructor aborts the reply and disposes of it.
 */
#include "hoxel/kxhttpaccess.h"

#include <QNetworkReply>

KCommonHttpAccess::KCommonHttpAccess(QObject *parent)
    : QObject(parent)
{
}

KCommonHttpAccess::~KCommonHttpAccess() = default;

KxHttpAccess::KxHttpAccess(QNetworkReply *reply, const QString &name, const QString &detail, int timeoutMs,
                           QObject *parent)
    : KCommonHttpAccess(parent)
    , m_reply(reply)
    , m_timeoutMs(timeoutMs)
{
    Q_UNUSED(name);
    Q_UNUSED(detail);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { finish(true); });
}

KxHttpAccess::~KxHttpAccess()
{
    if (m_reply) {
        // abort() can emit finished() at once, so the connections go first; otherwise finish()
        // would run during destruction.
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

void KxHttpAccess::go()
{
    if (!m_reply) {
        m_networkError = true;
        QTimer::singleShot(0, this, [this] { finish(false); });
        return;
    }
    connect(m_reply, &QNetworkReply::finished, this, [this] { finish(false); });
    connect(m_reply, &QNetworkReply::downloadProgress, this, [this] {
        if (m_timeoutMs > 0)
            m_timer.start(m_timeoutMs);
    });
    if (m_timeoutMs > 0)
        m_timer.start(m_timeoutMs);
    // A reply that is already finished will not signal again, so the end is queued, which keeps
    // done() out of go().
    if (m_reply->isFinished())
        QTimer::singleShot(0, this, [this] { finish(false); });
}

void KxHttpAccess::finish(bool timedOut)
{
    if (m_finished)
        return;
    m_finished = true;
    m_timer.stop();
    if (m_reply) {
        m_reply->disconnect(this);
        if (timedOut) {
            m_timeout = true;
            m_reply->abort();
        } else {
            m_networkError = m_reply->error() != QNetworkReply::NoError;
            m_result = m_reply->readAll();
        }
        m_reply->deleteLater();
        m_reply = nullptr;
    }
    emit done(this);
}
