#pragma once
// Shared setup of the fuzz targets: one Qt application object for the whole
// run, a settings folder of its own, and Qt's messages kept quiet (they would
// only slow the runs down; a fatal message still aborts).
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>

namespace kyexfuzz {
// Creates the application object and the folders once; later calls return at once.
void ensureApp();
// The same with the host's application object (its services: account,
// domains, main windows); the first of the two calls decides.
void ensureHostApp();
// A folder that lives as long as the process (in /dev/shm when the system
// has it, else under the system temp folder).
QString processFolder();
// Removes that folder (at the process's end; a normal exit does it by itself).
void removeProcessFolder();
// "http://127.0.0.1:<port>" of a listener that takes requests and never
// answers them: a request sent there stays under way until it is given up,
// so that a target can hand its reply to the reader directly instead.
QString silentBaseUrl();
// Closes the connections the silent listener took so far; call it once the
// requests sent there were given up (a closed connection would otherwise end
// a request still waiting).
void closeSilentConnections();
// Handles the events of this thread, sleeping while there are none, until
// done() holds or timeoutMs passed; returns done(). Replies from other
// threads wake it at once.
bool runEventsUntil(const std::function<bool()> &done, int timeoutMs = 10000);
// The input as a byte array (deep copy).
inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), static_cast<int>(size));
}
// Stops the run with a message when a property of a parser does not hold.
[[noreturn]] void fail(const char *what);
inline void check(bool condition, const char *what)
{
    if (!condition)
        fail(what);
}
} // namespace kyexfuzz
