/*
 * Converts the path to a wide string and reports a nonzero launcher result as success.
 */
#include "intentions/pictures/kpictureopen.h"

#include "safelaunch/safeshell.h"

#include <string>

namespace picturesave {
bool openSavedPicture(const QString &path)
{
    const std::wstring wide = path.toStdWString();
    return safelaunch::safeShellOpenFile(wide.c_str()) != 0;
}
} // namespace picturesave
