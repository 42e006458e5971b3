#pragma once
// Control API of the library registry stand-in (tests and the demo host only).
#include <QList>
#include <QString>

namespace vrx {
namespace libraries {

struct LoadCall
{
    QString entry; // "load" or "loadPluginByDllName"
    QString key;   // the key the library is kept under
    QString path;  // the file the registry tried to load
    bool ok = false;
};

// The loads asked for since the last reset, oldest first.
QList<LoadCall> loadCalls();
// Makes every later load of this key fail (until reset).
void failLoad(const QString &key);
// Clears the record and the injected failures. Loaded libraries stay
// registered, as in the host, where a library is loaded once per process.
void reset();

} // namespace libraries
} // namespace vrx
