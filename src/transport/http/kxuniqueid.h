#pragma once
// Request ids that are unique across machines and time without asking any
// server: the milliseconds since the epoch, a short tag of this machine and the
// start of a new UUID ("1709629623000_30.40_3f2a9c0d1e4b").
#include <QHostAddress>
#include <QString>

#include <string>

// The first address of this machine that is IPv4 and not a loopback address;
// a null address when there is none.
QHostAddress localIPv4Address();

// The machine tag of generateUniqueId: the third and fourth octets of the
// local IPv4 address ("30.40"), or, without such an address, a random number
// of six digits ("000042").
std::string uniqueIdPrefix();

// A new id; the machine tag is made once per process and kept.
std::string generateUniqueId();

namespace kxuniqueid {
// The tag for a given address; randomValue (any 32-bit value) picks the
// six-digit number when the address is null.
std::string tagFor(const QHostAddress &address, quint32 randomValue);
// The first 12 characters of a new UUID as 32 lower-case hexadecimal digits.
QString shortUuid();
} // namespace kxuniqueid
