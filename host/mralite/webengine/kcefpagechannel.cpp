#include "kcefpagechannel.h"

#include "mralite/kjscorecontrol.h"
#include "mralite/klitewidgets.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QList>
#include <QRandomGenerator>
#include <QTimer>
#include <QUrl>

namespace {
// A page that has this many calls waiting gets its next call refused with
// this code at once.
const HRESULT kBusy = HRESULT(0x800700AAL);
// How long one turn of answers may keep the GUI thread before it yields.
const qint64 kTurnBudgetNs = 4 * 1000 * 1000;

QString hexCode(HRESULT hr)
{
    return QStringLiteral("0x%1").arg(quint32(hr), 8, 16, QLatin1Char('0'));
}

QJsonArray toJson(const KJSArgs &args)
{
    QJsonArray out;
    for (const KJSVariant &a : args)
        out.append(a.isJson() ? a.toJson() : QJsonValue(QJsonValue::Null));
    return out;
}

QJsonObject failure(HRESULT hr)
{
    return {{QStringLiteral("ok"), false}, {QStringLiteral("code"), hexCode(hr)}};
}

// Whether the engine's address a is of the origin of address b (for files,
// the same file): a document's moves within itself keep its origin.
bool sameOrigin(const QString &a, const QString &b)
{
    const QUrl x(a);
    const QUrl y(b);
    if (!x.isValid() || !y.isValid() || x.scheme().isEmpty()
        || x.scheme().compare(y.scheme(), Qt::CaseInsensitive) != 0
        || x.host().compare(y.host(), Qt::CaseInsensitive) != 0 || x.port() != y.port())
        return false;
    return x.scheme() != QLatin1String("file") || x.path() == y.path();
}
} // namespace

// Answers the channels' pending calls in turns: one call of each page with
// calls waiting per round, rounds until the budget of the turn is spent, then
// the event loop runs before the next turn.
class KCefPageChannelTurns
{
public:
    static KCefPageChannelTurns &instance()
    {
        static KCefPageChannelTurns turns;
        return turns;
    }
    void wake(KCefPageChannel *channel)
    {
        if (!m_waiting.contains(channel))
            m_waiting.append(channel);
        if (m_scheduled)
            return;
        m_scheduled = true;
        QTimer::singleShot(0, [this] { turn(); });
    }
    void forget(KCefPageChannel *channel) { m_waiting.removeAll(channel); }

private:
    void turn()
    {
        m_scheduled = false;
        QElapsedTimer clock;
        clock.start();
        while (!m_waiting.isEmpty() && clock.nsecsElapsed() < kTurnBudgetNs) {
            const QList<KCefPageChannel *> round = m_waiting;
            for (KCefPageChannel *channel : round) {
                // A member may end another page's channel or this one (which
                // then leaves the list).
                if (!m_waiting.contains(channel))
                    continue;
                QPointer<KCefPageChannel> alive(channel);
                const bool answered = channel->answerNext();
                if (alive && (!answered || channel->m_queue.isEmpty()))
                    m_waiting.removeAll(channel);
            }
        }
        if (!m_waiting.isEmpty() && !m_scheduled) {
            m_scheduled = true;
            QTimer::singleShot(0, [this] { turn(); });
        }
    }

    QList<KCefPageChannel *> m_waiting;
    bool m_scheduled = false;
};

KCefPageChannel::KCefPageChannel(KCefViewWidget *view, std::function<QString()> committedUrl, QObject *parent)
    : QObject(parent), m_view(view), m_context{view ? view->browserId() : -1, 0},
      m_committedUrl(std::move(committedUrl))
{
}

KCefPageChannel::~KCefPageChannel()
{
    KCefPageChannelTurns::instance().forget(this);
    // The view's page goes: what it registered goes too (while the process
    // still runs; the hubs end with it otherwise).
    if (QCoreApplication::instance()) {
        if (KJSCore *core = mralite::GetMRAJSCore()) {
            core->removeListenersOf(m_context);
            core->releaseObjectsOf(m_context);
        }
    }
}

JSContextEnv KCefPageChannel::context() const
{
    return m_view ? m_context : JSContextEnv{-1, 0};
}

QJsonObject KCefPageChannel::hello(const QString &madeAt)
{
    ++m_documents;
    const quint64 a = QRandomGenerator::system()->generate64();
    const quint64 b = QRandomGenerator::system()->generate64();
    const QString token = QString::number(a, 36) + QString::number(b, 36);
    // Waiting documents greeted before this one are gone: their place is
    // taken.
    for (const Greeted &g : m_waiting) {
        if (sameOrigin(g.madeAt, madeAt))
            ++m_refusedGreetings;
    }
    for (int i = m_waiting.size() - 1; i >= 0; --i) {
        if (sameOrigin(m_waiting.at(i).madeAt, madeAt))
            m_waiting.removeAt(i);
    }
    m_waiting.append({token, madeAt});
    while (m_waiting.size() > kMaxWaiting) {
        m_waiting.removeFirst();
        ++m_refusedGreetings;
    }
    const QString committed = m_committedUrl ? m_committedUrl() : QString();
    // A new document of the engine's origin takes the place of the open one
    // at once (a reload); one of another origin waits for the engine.
    if (m_open && sameOrigin(committed, madeAt))
        dropDocument();
    tryOpen();
    const QString group = m_view ? m_view->browsersGroup() : QString();
    return {{QStringLiteral("token"), token},
            {QStringLiteral("names"), QJsonArray::fromStringList(kjscore::objectNames(group))},
            {QStringLiteral("open"), m_open && m_token == token}};
}

void KCefPageChannel::tryOpen()
{
    if (m_open)
        return;
    const QString committed = m_committedUrl ? m_committedUrl() : QString();
    for (int i = m_waiting.size() - 1; i >= 0; --i) {
        if (!sameOrigin(committed, m_waiting.at(i).madeAt))
            continue;
        const Greeted g = m_waiting.at(i);
        // Documents greeted before it are gone.
        m_refusedGreetings += i;
        m_waiting.erase(m_waiting.begin(), m_waiting.begin() + i + 1);
        m_token = g.token;
        m_madeAt = g.madeAt;
        m_open = true;
        emit opened(m_token);
        return;
    }
}

void KCefPageChannel::dropDocument()
{
    m_token.clear();
    m_madeAt.clear();
    m_open = false;
    m_requested.clear();
    m_functions.clear();
    m_queue.clear();
    KCefPageChannelTurns::instance().forget(this);
    // What the document registered in the host's event hubs, and the
    // objects bound to it, end with it.
    if (KJSCore *core = mralite::GetMRAJSCore()) {
        core->removeListenersOf(m_context);
        core->releaseObjectsOf(m_context);
    }
}

void KCefPageChannel::endDocument()
{
    dropDocument();
    m_waiting.clear();
}

void KCefPageChannel::loadStarted()
{
    // Nothing changes yet: a load may commit nothing (an answer without
    // content leaves the document in place), and a new document is known by
    // its greeting and the address the engine commits.
}

void KCefPageChannel::addressChanged()
{
    // An address of another origin is another document: the current one's
    // calls end, and a waiting one of that origin opens.
    const QString committed = m_committedUrl ? m_committedUrl() : QString();
    if (m_open && !sameOrigin(committed, m_madeAt))
        dropDocument();
    tryOpen();
}

void KCefPageChannel::loadFinished(bool)
{
    tryOpen();
}

void KCefPageChannel::processEnded()
{
    endDocument();
}

QJsonObject KCefPageChannel::refuse(HRESULT hr)
{
    ++m_refusedCalls;
    return failure(hr);
}

QJsonObject KCefPageChannel::call(const QString &token, int id, const QString &objectName, const QString &member,
                                  const QJsonArray &args)
{
    if (!m_view || m_token.isEmpty() || token != m_token || !m_open)
        return refuse(E_ACCESSDENIED);
    if (m_queue.size() >= kMaxPendingCalls)
        return refuse(kBusy);
    m_queue.enqueue({id, objectName, member, args});
    m_peakPending = qMax(m_peakPending, int(m_queue.size()));
    KCefPageChannelTurns::instance().wake(this);
    return {{QStringLiteral("queued"), true}};
}

bool KCefPageChannel::answerNext()
{
    if (m_queue.isEmpty())
        return false;
    const PendingCall c = m_queue.dequeue();
    const QString token = m_token;
    QPointer<KCefPageChannel> alive(this);
    const QJsonObject reply = answer(c);
    // The member may have ended the document (or the view and this channel)
    // meanwhile.
    if (alive && !token.isEmpty() && token == m_token)
        emit answered(token, c.id, reply);
    return true;
}

QJsonObject KCefPageChannel::answer(const PendingCall &c)
{
    const QString committed = m_committedUrl ? m_committedUrl() : QString();
    if (!m_view || !m_open || !sameOrigin(committed, m_madeAt))
        return refuse(E_ACCESSDENIED);
    const JSContextEnv page = context();
    // Page trust reads the address the engine has committed, at the time of
    // the call.
    kjscore::setFrameUrl(page, committed);
    if (!m_requested.contains(c.objectName)) {
        const HRESULT hr = kjscore::requestObject(m_view->browsersGroup(), c.objectName, page);
        if (FAILED(hr))
            return refuse(hr);
        m_requested.insert(c.objectName);
    }
    QJsonObject reply;
    {
        KJSArgs values;
        values.reserve(c.args.size());
        for (const QJsonValue &a : c.args) {
            KJSVariant v;
            if (!argument(a, v)) {
                values.clear();
                releaseFunctions();
                return refuse(E_OUTOFMEMORY);
            }
            values.append(v);
        }
        KJSVariant ret;
        KJSVariant ex;
        QPointer<KCefPageChannel> alive(this);
        const HRESULT hr = kjscore::call(page, c.objectName, c.member, values, ret, ex);
        if (!alive)
            return failure(E_ABORT);
        reply = {{QStringLiteral("ok"), SUCCEEDED(hr)}, {QStringLiteral("code"), hexCode(hr)}};
        if (ret.isJson())
            reply.insert(QStringLiteral("value"), ret.toJson());
        if (ex.isJson())
            reply.insert(QStringLiteral("exception"), ex.toJson());
    }
    // What no member kept (all of a refused call's) goes.
    releaseFunctions();
    return reply;
}

bool KCefPageChannel::argument(const QJsonValue &packed, KJSVariant &out)
{
    const QJsonObject o = packed.toObject();
    if (o.contains(QStringLiteral("j"))) {
        // The value as the page wrote it; one that did not come whole (the
        // engine drops what its channel cannot carry) is undefined.
        const QJsonDocument doc = QJsonDocument::fromJson(o.value(QStringLiteral("j")).toString().toUtf8());
        out = doc.isArray() && doc.array().size() == 1 ? KJSVariant(doc.array().at(0)) : KJSVariant();
        return true;
    }
    const QJsonValue f = o.value(QStringLiteral("f"));
    if (!f.isDouble() || f.toDouble() != double(f.toInt())) {
        out = KJSVariant();
        return true;
    }
    const int id = f.toInt();
    // One variant per page function, so that listeners match by identity.
    auto it = m_functions.find(id);
    if (it == m_functions.end()) {
        if (m_functions.size() >= kMaxFunctions)
            releaseFunctions();
        if (m_functions.size() >= kMaxFunctions)
            return false;
        QPointer<KCefPageChannel> self(this);
        const QString token = m_token;
        it = m_functions.insert(id, KJSVariant::fromFunction([self, token, id](const KJSArgs &args) {
            if (self && !token.isEmpty() && self->m_token == token)
                emit self->callback(token, id, toJson(args));
        }));
        m_peakFunctions = qMax(m_peakFunctions, int(m_functions.size()));
    }
    out = *it;
    return true;
}

void KCefPageChannel::releaseFunctions()
{
    for (auto it = m_functions.begin(); it != m_functions.end();) {
        if (it.value().functionHolders() <= 1)
            it = m_functions.erase(it);
        else
            ++it;
    }
}
