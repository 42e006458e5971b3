#pragma once
// Control API of the application stand-in's document lock and interface
// refresh (tests and the demo host only).
//
// Calls recorded: "lockDocument" (document address as quintptr, mode, unlock)
// and "refreshUI".
#include "vrx/kstandinrecorder.h"

struct IKDocument;

namespace kxapplication {
namespace control {
vrx::standin::Recorder &recorder();
// Whether the document is locked now, and its lock mode (0 when not locked).
bool isLocked(IKDocument *document);
int lockMode(IKDocument *document);
void reset();
} // namespace control
} // namespace kxapplication
