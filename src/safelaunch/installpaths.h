#pragma once
// The folders of the installed suite and of the user, found through the
// registry and the process's own executable.
#include <string>

namespace safelaunch {
// Which hive answers first for the install places. Trust decisions take the
// machine's places and use the user's only when the machine names none, so
// that a user cannot move the folders that trust depends on.
enum class InstallPlaceSource { UserFirst, MachineFirst };

// The program folder: the executable's folder when it holds "mra.dll", else
// the install root (or the uninstaller's root) + "\verezu6", else for the
// launcher the version folder's "verezu6"; empty when none exists.
std::wstring programDir(InstallPlaceSource source = InstallPlaceSource::UserFirst);
// The raw "InstallRoot" value.
std::wstring installRoot(InstallPlaceSource source = InstallPlaceSource::UserFirst);
// The folder two levels above the program folder + "\mralaunch.exe".
std::wstring launcherPath(InstallPlaceSource source = InstallPlaceSource::UserFirst);
std::wstring moduleDir();
// The user's roaming application-data folder (the shell's answer wins).
std::wstring userAppDataDir();
// The application-data folder of a packaged process; refresh asks the suite's
// packaging library again and stores its answer in the user's hive.
std::wstring packagedAppDataDir(bool refresh);
std::wstring systemDirectory();
bool isPackagedProcess();
} // namespace safelaunch
