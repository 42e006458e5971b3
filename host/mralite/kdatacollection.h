#pragma once
// Control API of the host's usage-event entry (KCoreApplication::postUsageEvent),
// for tests and the demo host only: the events it received, oldest first.
#include <QHash>
#include <QList>
#include <QString>

namespace kdatacollection {
namespace control {
struct Event
{
    QString name;
    QHash<QString, QString> fields;
    int flags = 0; // the collection mode
};
// Every event posted since the last clear, oldest first.
QList<Event> events();
QList<Event> eventsNamed(const QString &name);
void clear();
// Stand-in wiring: the application object records an event here.
void record(const QString &name, const QHash<QString, QString> &fields, int mode);
} // namespace control
} // namespace kdatacollection
