#pragma once
// Signatures of executables: the system's trust verification, and the
// name of the signer compared with the maker's names.
#include <string>

namespace safelaunch {
// True only when the system's verifier accepts the file's signature (never on
// systems before 6.2, nor without the verifier module).
bool winVerifyTrustFile(const std::wstring &path);
// The simple display name of the first signer's certificate; nonzero when
// the file carries a signature whose signer certificate was found.
int embeddedSignerName(const std::wstring &path, std::wstring &name);
// The signer's name is one of the maker's names, read once per process from
// the machine values "TrustedSigner1" and "TrustedSigner2"; without any name
// no signer is the maker.
bool isMakerSigner(const std::wstring &path);
} // namespace safelaunch
