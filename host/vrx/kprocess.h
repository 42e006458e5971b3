#pragma once
// The host runtime's process helpers: the URL safety check that every
// address passes before the host opens it.
#include <QString>
#include <QStringList>

class KProcess
{
public:
    // True when the host may open the address.
    static bool checkUrl(const QString &url);
};

// --- Control API of the stand-in (tests and the demo host only): addresses
// that begin with a refused prefix fail the check; every other one passes.
namespace kprocess {
namespace control {
void refuseUrlPrefix(const QString &prefix);
void clearRefused();
QStringList checkedUrls();
} // namespace control
} // namespace kprocess
