#pragma once
// Control API of the stand-in thread pool (tests and the demo host only).
#include "vrx/kstandinrecorder.h"

namespace kthreadpool {
namespace control {
// Calls: "start" (class name of the task), "run" (class name, whether the body
// ran on the application's main thread), "waitForDone" (the time limit, as the
// wait begins). A failing "start" drops the task without running it (it is
// deleted when it can be deleted automatically).
vrx::standin::Recorder &recorder();
} // namespace control
} // namespace kthreadpool
