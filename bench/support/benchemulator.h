#pragma once
// What the benchmarks that drive the assistant share: the in-process
// emulator over TLS with the default scenario, and a wait on the event loop.
#include "serviceemulator.h"

#include <functional>

// The emulator, started on first use, its certificate trusted in this process.
kyextest::ServiceEmulator &benchHttpsEmulator();
// Runs the event loop until done() holds or the time is up; done() at the end.
bool benchWaitUntil(const std::function<bool()> &done, int timeoutMs);
// The benchmarks' main: offscreen widgets, settings in a temporary folder,
// the host application, then the registered benchmarks.
int runAssistantBenchmarks(int argc, char **argv);
