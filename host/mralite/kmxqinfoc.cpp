#include "mralite/kmxqinfoc.h"
#include "vrx/kstandinreset.h"

#include <QMutex>
#include <QMutexLocker>

namespace {
struct State
{
    QMutex mutex;
    QList<kmxqinfoc::control::GeneralEvent> events;
    bool absent = false;
};

State &state()
{
    static State s;
    return s;
}

const bool g_resetRegistered = [] {
    vrx::standin::addResetHook([] { kmxqinfoc::control::reset(); });
    return true;
}();
} // namespace

KMXqInfoC *KMXqInfoC::instance()
{
    static KMXqInfoC info;
    QMutexLocker lock(&state().mutex);
    return state().absent ? nullptr : &info;
}

void KMXqInfoC::postGeneralEvent(const QString &eventName, const QHash<QString, QString> &fields,
                                 unsigned int reserved1, unsigned int reserved2, KMXqProbability probability,
                                 bool immediately)
{
    QMutexLocker lock(&state().mutex);
    state().events.append({eventName, fields, reserved1, reserved2, probability, immediately});
}

namespace kmxqinfoc {
namespace control {
QList<GeneralEvent> events()
{
    QMutexLocker lock(&state().mutex);
    return state().events;
}

QList<GeneralEvent> eventsNamed(const QString &name)
{
    QList<GeneralEvent> out;
    for (const GeneralEvent &e : events()) {
        if (e.name == name)
            out.append(e);
    }
    return out;
}

void setAbsent(bool absent)
{
    QMutexLocker lock(&state().mutex);
    state().absent = absent;
}

void reset()
{
    QMutexLocker lock(&state().mutex);
    state().events.clear();
    state().absent = false;
}
} // namespace control
} // namespace kmxqinfoc
