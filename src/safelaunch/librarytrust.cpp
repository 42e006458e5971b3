#include "safelaunch/librarytrust.h"
#include "safelaunch/signaturecheck.h"

#include "support/system/kyexlibrarytrust.h"

#include <QString>

namespace safelaunch {
bool isTrustedLibrary(const std::wstring &path)
{
    return !path.empty() && winVerifyTrustFile(path) && isMakerSigner(path);
}

namespace {
// Libraries the lower folders load (the host's add-ons) pass this check.
const bool libraryTrustSet = [] {
    kyexlibrarytrust::setTrustCheck([](const QString &path) { return isTrustedLibrary(path.toStdWString()); });
    return true;
}();
} // namespace
} // namespace safelaunch
