#pragma once
// The trust decision before a library is mapped into the process: the
// system's verifier accepts its signature and the signer is the maker.
#include <string>

namespace safelaunch {
bool isTrustedLibrary(const std::wstring &path);
} // namespace safelaunch
