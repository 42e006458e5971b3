#pragma once
// Helpers shared by the tests: waiting on the event loop with a deadline, the
// test's own settings folder, and fixtures beside the test sources.
#include <QString>

#include <functional>

namespace kyextest {
// Runs the event loop until pred() is true or timeoutMs passed; returns pred().
// The default deadline is generous: it only costs time when the wait fails.
bool waitFor(const std::function<bool()> &pred, int timeoutMs = 15000);
// The settings folder of the running test (fresh for every test).
QString settingsFolder();
// A temporary folder of the running test (fresh for every test, removed after it).
QString tempFolder();
// The absolute path of the test binary (to re-run it in a child process).
QString testBinary();
} // namespace kyextest
