#pragma once
// Control API of the host browser stand-in (tests and the demo host only).
// Before each test: there is no host browser, and one that is made available
// answers 0 (success).
#include <QStringList>

namespace khostbrowser {
namespace control {
void setAvailable(bool available);
// What openUrl answers.
void setOpenResult(int result);
// The addresses openUrl was asked for, oldest first.
QStringList openedUrls();
void reset();
} // namespace control
} // namespace khostbrowser
