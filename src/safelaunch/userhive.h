#pragma once
// The registry hive of the user logged on to the desktop, opened while that
// user is impersonated when the process runs as someone else.
#include "win32/win32registry.h"
#include "win32/win32security.h"

namespace safelaunch {
// The hive, opened on first success and kept for the process; null when it cannot be opened.
HKEY currentUserHive();
// True when impersonation of the desktop user began; the caller then calls RevertToSelf.
bool impersonateShellUser();
// The token of the first "explorer.exe" of this session that opens; null when none.
HANDLE findShellUserToken();
} // namespace safelaunch
