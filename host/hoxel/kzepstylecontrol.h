#pragma once
// Control API of the shell style stand-in (tests and the demo host only).
#include <QtGlobal>

namespace kzepstylecontrol {
void setDpiScale(qreal factor); // 1.0 by default and after every reset
} // namespace kzepstylecontrol
