#pragma once
// The trust decision before a launch. An executable needs its signature or
// its listed digest, a place inside the suite's folders (or the user's
// "bremolta" folder), and there, except in the add-ons folder, the maker as
// its signer. Any other target must be an existing file of a harmless type.
#include <string>

namespace safelaunch {
int verifyExecutableTrust(const wchar_t *path);
int verifyOpenedFileTrust(const wchar_t *path);
// The same decisions on a path already in its prepared form (preparedPath).
int verifyPreparedExecutableTrust(const std::wstring &prepared);
int verifyPreparedOpenedFileTrust(const std::wstring &prepared);

bool isTrustedBySignature(const wchar_t *path);
bool isSuiteAppInPlace(const wchar_t *path);
bool isTrustedByHash(const wchar_t *path);
bool isUpdaterInPlace(const wchar_t *path);
bool isRiskyExtension(const std::wstring &path);

// Location policy, on prepared paths; the suite's places come from the machine first.
bool isUnderAddonsFolder(const std::wstring &prepared);
bool isUnderProgramDir(const std::wstring &prepared);
bool isUnderUtilityFolder(const std::wstring &prepared);
bool isUnderZavuvadFolder(const std::wstring &prepared);
bool isUnderUserAppFolder(const std::wstring &prepared);

// Switches: off only when the configuration centre says so, or for the
// signature stage the machine switch "DVFES"; an unreadable switch leaves the stage on.
bool isSignatureCheckDisabled();
bool isHashCheckDisabled();
} // namespace safelaunch
