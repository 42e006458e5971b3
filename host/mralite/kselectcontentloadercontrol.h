#pragma once
// Control API of the selection-content loader stand-in (tests and the demo
// host only). The plug-in is not there until install() registers it.
#include "mralite/kselectcontentloader.h"

namespace kselectcontentloader {
namespace control {
// Registers the plug-in as "aiselectcontentloader".
KSelectContentLoader *install();
// Back to not installed, answering false, with no calls counted.
void reset();
void setIgnorePrivacyAgreement(bool ignore);
int askedCount();
} // namespace control
} // namespace kselectcontentloader
