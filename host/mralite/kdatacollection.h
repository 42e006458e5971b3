#pragma once
// The host's data collection: usage events by name with their text fields.
#include <QHash>
#include <QList>
#include <QString>

class KDataCollection
{
public:
    static void postEvent(const QString &eventName, const QHash<QString, QString> &fields, int flags);
};

// --- Control API of the stand-in (tests and the demo host only).
namespace kdatacollection {
namespace control {
struct Event
{
    QString name;
    QHash<QString, QString> fields;
    int flags = 0;
};
// Every event posted since the last clear, oldest first.
QList<Event> events();
QList<Event> eventsNamed(const QString &name);
void clear();
} // namespace control
} // namespace kdatacollection
