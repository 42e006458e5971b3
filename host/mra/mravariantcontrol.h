#pragma once
// Control API of the automation runtime stand-in (tests only).
#include "mra/mravariant.h"

namespace mravariant {
namespace control {
// The next n text allocations fail (answer the null BSTR).
void failAllocations(int n);
// Texts allocated and freed since the last reset.
int allocatedStrings();
int freedStrings();
void reset();
} // namespace control
} // namespace mravariant
