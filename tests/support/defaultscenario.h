#pragma once
// The default scenario of the service emulator: plausible, deterministic
// answers for every flow the system has so far. The standalone emulator
// program serves it, and tests may start from it and override single routes.
//
// Adding a flow: write one function `void addXxxRoutes(ServiceEmulator &emu)`
// (in its own file under tests/support/scenario/ when it grows), declare it
// below and call it from installDefaultScenario().
namespace kyextest {
class ServiceEmulator;

// Installs every flow below.
void installDefaultScenario(ServiceEmulator &emu);

// "GET /health" → {"status":"ok"}.
void addHealthRoutes(ServiceEmulator &emu);
} // namespace kyextest
