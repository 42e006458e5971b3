#pragma once
// Whether a library found on disk may be mapped into the process. The
// decision is the safe launch's; it sets its check when the library loads.
// Without a check nothing counts as trusted.
#include <QString>

namespace kyexlibrarytrust {
using TrustCheck = bool (*)(const QString &path);
void setTrustCheck(TrustCheck check);
bool isTrustedLibrary(const QString &path);
} // namespace kyexlibrarytrust
