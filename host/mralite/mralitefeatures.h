#pragma once
// The features that this build of the host supports, by flag (0x40000: the
// private, intranet deployment). Asked afresh at every call.
namespace mralite {
bool isSupported(int feature);

// --- Control API of the stand-in (tests and the demo host only); every flag
// is off before each test.
namespace control {
void setSupported(int feature, bool supported);
void clearSupported();
} // namespace control
} // namespace mralite
