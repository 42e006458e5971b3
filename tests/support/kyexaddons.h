#pragma once
// Host add-ons as the host's installer leaves them, for the tests and the
// demo host: the library placed in its add-on folder, signed by the maker
// (or not), the machine knowing the maker, and the plug-in manager knowing
// the folder.
#include <QString>

namespace kyexaddons {
// The maker's name that the machine lists as its trusted signer.
QString makerName();
enum class Signer { Maker, Other, None };
// Places a link to libraryFile in folder under the same file name, signed by
// the maker, by someone else or not at all, with the machine knowing the
// maker's name and trusting the signers' root. Returns the placed path; empty
// on failure.
QString placeAddOn(const QString &libraryFile, const QString &folder, Signer signer = Signer::Maker);
// The cloud file dialog add-on placed signed in folder and installed there
// with the plug-in manager; false on failure.
bool installCloudFileDialog(const QString &libraryFile, const QString &folder);
} // namespace kyexaddons
