#pragma once
// The host's folders.
#include <QString>
#include <QStringList>

namespace vrx {
namespace dirs {
// The resource folder of a plug-in; moduleAddress is an address inside the
// asking module. Empty while the host knows none.
QString resources(const QString &plugin, const void *moduleAddress);
// Whether the host forbids downloads into this folder (or a file path inside it).
bool inBlackDownloadDir(const QString &path);
// The folder of the host's shared frameworks; empty while the host knows none.
QString frameworks();
// The folder the office suite is installed into; empty while the host knows none.
QString officeInstallRoot();

// --- Control API of the stand-in (tests and the demo host only). Until set,
// a plug-in's folder is $KYEX_HOST_RESOURCES_DIR/<plugin> when that variable
// is set, else empty. Cleared before every test.
namespace control {
void setResources(const QString &plugin, const QString &folder);
int resourcesCallCount();
// Folders (and everything below them) that inBlackDownloadDir refuses; none
// before each test.
void setBlackDownloadDirs(const QStringList &folders);
// What frameworks() and officeInstallRoot() answer; empty before each test.
void setFrameworks(const QString &folder);
void setOfficeInstallRoot(const QString &folder);
} // namespace control
} // namespace dirs
} // namespace vrx
