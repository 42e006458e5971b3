#pragma once
// The user's application-data folder of the operating system (without a
// closing separator).
#include <QString>

Q_DECL_EXPORT QString _XGetOSUserAppDataPath();

// --- Control API of the stand-in (tests and the demo host only): the folder
// is "appdata" under vrx::settingsRoot(), so each test has its own, unless one
// is set; reset() (before each test) forgets the set folder.
namespace kappdatapath {
namespace control {
void setFolder(const QString &folder);
void reset();
} // namespace control
} // namespace kappdatapath
