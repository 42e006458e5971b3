#pragma once
// The trusted hash lists of the installed suite: SHA-256 digests of trusted
// files, read once per process from three list files under the install root.
#include <cstddef>
#include <set>
#include <string>

namespace safelaunch {
// The process-wide set of trusted digests (64 lowercase hexadecimal digits).
std::set<std::string> &trustedHashSet();
// Adds the digests of a list's bytes: one line per LF (a CR before it is
// dropped); a line "<label>;<digest>" adds what follows the first ";", a
// line without ";" adds itself, an empty line or one starting with ";" adds nothing.
void readHashList(const char *data, size_t size, std::set<std::string> &digests);
// Reads installRoot + relativePath (UTF-8, its slashes kept) into the set; a missing file adds nothing.
void loadHashListFile(const std::wstring &installRoot, const char *relativePath);
// The SHA-256 of a file in lowercase hexadecimal; empty on any failure.
std::string fileSha256Hex(const std::wstring &path);
// True when the file's digest is listed; an unlisted file is reported to the host log.
bool isHashInTrustedLists(const std::wstring &preparedPath, const std::wstring &installRoot);
// Writes an error line of category "HashVerify" through the host's log export.
void logHashVerifyError(const std::wstring &message);
} // namespace safelaunch
