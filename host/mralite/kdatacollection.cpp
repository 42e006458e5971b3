#include "mralite/kdatacollection.h"

#include "vrx/kstandinreset.h"

namespace {
QList<kdatacollection::control::Event> &store()
{
    static QList<kdatacollection::control::Event> events;
    static const bool hooked = [] {
        vrx::standin::addResetHook([] { events.clear(); });
        return true;
    }();
    Q_UNUSED(hooked);
    return events;
}
} // namespace

namespace kdatacollection {
namespace control {
void record(const QString &name, const QHash<QString, QString> &fields, int mode)
{
    store().append({name, fields, mode});
}
QList<Event> events()
{
    return store();
}
QList<Event> eventsNamed(const QString &name)
{
    QList<Event> out;
    for (const Event &e : store()) {
        if (e.name == name)
            out << e;
    }
    return out;
}
void clear()
{
    store().clear();
}
} // namespace control
} // namespace kdatacollection
