#pragma once
// Control API of the stand-in host (tests and the demo host only): a record of
// the calls a stand-in received, and failures injected by call name.
#include <QHash>
#include <QList>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QVariant>

namespace vrx {
namespace standin {
struct Call
{
    QString name;
    QVariantList args;
};

class Recorder
{
public:
    void record(const QString &name, const QVariantList &args = QVariantList())
    {
        QMutexLocker lock(&m_mutex);
        m_calls.append({name, args});
        // A long-running demo host keeps only the newest calls.
        if (m_calls.size() > kMaxCalls)
            m_calls.erase(m_calls.begin(), m_calls.begin() + (m_calls.size() - kMaxCalls));
    }
    QList<Call> calls() const
    {
        QMutexLocker lock(&m_mutex);
        return m_calls;
    }
    QList<Call> callsOf(const QString &name) const
    {
        QList<Call> out;
        for (const Call &call : calls()) {
            if (call.name == name)
                out.append(call);
        }
        return out;
    }
    int count(const QString &name) const { return callsOf(name).size(); }
    // The next `times` calls of `name` fail.
    void failNext(const QString &name, int times = 1)
    {
        QMutexLocker lock(&m_mutex);
        m_failNext[name] += times;
    }
    // Every call of `name` fails until switched off.
    void setFailing(const QString &name, bool failing)
    {
        QMutexLocker lock(&m_mutex);
        if (failing)
            m_failing.insert(name);
        else
            m_failing.remove(name);
    }
    // Asked by the stand-in on each call: true when this call is to fail.
    bool shouldFail(const QString &name)
    {
        QMutexLocker lock(&m_mutex);
        if (m_failing.contains(name))
            return true;
        auto it = m_failNext.find(name);
        if (it != m_failNext.end() && it.value() > 0) {
            if (--it.value() == 0)
                m_failNext.erase(it);
            return true;
        }
        return false;
    }
    void reset()
    {
        QMutexLocker lock(&m_mutex);
        m_calls.clear();
        m_failing.clear();
        m_failNext.clear();
    }

private:
    static constexpr int kMaxCalls = 50000;
    mutable QMutex m_mutex;
    QList<Call> m_calls;
    QSet<QString> m_failing;
    QHash<QString, int> m_failNext;
};
} // namespace standin
} // namespace vrx
