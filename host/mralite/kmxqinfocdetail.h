#pragma once
// The host's data-collection details of this installation: hardware ids,
// product version, channel code (MC), install uuid and client GUID.
#include <QString>

class KMXqInfoCDetail
{
public:
    static QString getHdid();
    static QString getHdid3();
    static QString getVersion();
    static QString getMC();
    static QString getUuid();
    static QString getGuid();
    // True when the usage events go to the Firebase platform.
    static bool isFirebasePlatform();
};

// --- Control API of the stand-in (tests and the demo host only). Before each
// test every value has a fixed test text ("hdid-test", "hdid3-test",
// "12.1.0.16000", "mc-test", "uuid-test", "guid-test") and the events do not
// go to the Firebase platform.
namespace kmxqinfo {
namespace control {
void setValue(const QString &name, const QString &value); // name: "hdid", "hdid3", "version", "mc", "uuid", "guid"
void setFirebasePlatform(bool firebase);
void reset();
} // namespace control
} // namespace kmxqinfo
