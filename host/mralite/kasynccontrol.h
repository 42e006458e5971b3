#pragma once
// Control side of the asynchronous task library (tests and the demo host).
#include "mralite/kasyncapartment.h"

namespace kasync {
namespace control {

// Without a main apartment, mainApartment() answers null.
KASYNC_EXPORT void setMainApartmentAvailable(bool available);
// Tasks posted to any apartment since the last reset.
KASYNC_EXPORT int postedCount();
KASYNC_EXPORT void reset();

} // namespace control
} // namespace kasync
