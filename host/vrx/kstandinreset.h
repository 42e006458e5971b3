#pragma once
// Control API of the stand-in host (tests and the demo host only): stand-ins
// that keep scripted state in memory register a hook that puts them back to
// their start state; the test main calls resetAll() before every test.
#include <functional>

namespace vrx {
namespace standin {
void addResetHook(const std::function<void()> &hook);
void resetAll();
} // namespace standin
} // namespace vrx
