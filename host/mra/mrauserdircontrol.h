#pragma once
// Control API of the stand-in user folder (tests and the demo host only).
// Until set, the folder is $KYEX_HOST_USER_DIR, else the user's data folder +
// "/kyexhost/user". The test main points it into the test's settings folder.
#include <QString>

namespace mra {
namespace userdir {
void setUserDir(const QString &folder);
QString userDir();
} // namespace userdir
} // namespace mra
