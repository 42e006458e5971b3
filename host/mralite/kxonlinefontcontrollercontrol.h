#pragma once
// Control API of the online font list stand-in (tests and the demo host only).
// The list is empty before each test.
#include <QStringList>

namespace konlinefonts {
namespace control {
void setFonts(const QStringList &names);
void reset();
} // namespace control
} // namespace konlinefonts
