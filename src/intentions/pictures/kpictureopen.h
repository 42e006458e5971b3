#pragma once
// Opens a saved picture with the shell after the safe-launch checks. Kept
// apart because the safe launcher speaks the Windows API's own types.
#include <QString>

namespace picturesave {
// False when the safe launcher refused or failed.
bool openSavedPicture(const QString &path);
}
