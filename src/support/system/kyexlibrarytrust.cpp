/*
 * Asks one process-wide callback about a path; an empty path is refused without asking it.
 */
#include "support/system/kyexlibrarytrust.h"

namespace kyexlibrarytrust {
namespace {
TrustCheck trustCheck = nullptr;
} // namespace

void setTrustCheck(TrustCheck check)
{
    trustCheck = check;
}

bool isTrustedLibrary(const QString &path)
{
    return trustCheck && !path.isEmpty() && trustCheck(path);
}
} // namespace kyexlibrarytrust
