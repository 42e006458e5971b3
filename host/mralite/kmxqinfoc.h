#pragma once
// The host's data collection: general events with text fields.
#include <QHash>
#include <QList>
#include <QString>

// How likely the host keeps an event (its sampling weight).
using KMXqProbability = unsigned int;

class KMXqInfoC
{
public:
    // The data collection of the application; null when the host has none.
    static KMXqInfoC *instance();

    void postGeneralEvent(const QString &eventName, const QHash<QString, QString> &fields, unsigned int reserved1,
                          unsigned int reserved2, KMXqProbability probability, bool immediately);

private:
    KMXqInfoC() = default;
};

// --- Control API of the stand-in (tests and the demo host only).
namespace kmxqinfoc {
namespace control {
struct GeneralEvent
{
    QString name;
    QHash<QString, QString> fields;
    unsigned int reserved1 = 0;
    unsigned int reserved2 = 0;
    KMXqProbability probability = 0;
    bool immediately = false;
};
// Every event posted since the last reset, oldest first.
QList<GeneralEvent> events();
QList<GeneralEvent> eventsNamed(const QString &name);
// Makes the application report no data collection (until reset).
void setAbsent(bool absent);
void reset();
} // namespace control
} // namespace kmxqinfoc
