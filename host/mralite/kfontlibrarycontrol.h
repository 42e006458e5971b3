#pragma once
// Control API of the font library stand-in (tests and the demo host only).
// Without families set, the library lists the families of QFontDatabase and
// the system look-up knows them too. Private fonts are application fonts of
// QFontDatabase; reset() drops those still registered.
#include "vrx/kstandinrecorder.h"

#include <QStringList>

namespace kfontlibrary {
namespace control {
// The families the library lists (in this order) and those the system
// look-up knows beside them; reset() goes back to QFontDatabase.
void setFamilies(const QStringList &families, const QStringList &systemOnly = {});
void reset();
// Libraries and faces not released yet.
int liveLibraries();
int liveFaces();
// The calls of KFT_AddPrivateFont ("KFT_AddPrivateFont": path and the six
// options) and KFT_RemovePrivateFont ("KFT_RemovePrivateFont": name), in order.
vrx::standin::Recorder &recorder();
// The families of the private fonts registered now.
QStringList privateFamilies();
} // namespace control
} // namespace kfontlibrary
