#pragma once
// The emulator of this test binary and small helpers of the file transfer tests.
//
// The AI server's base address is kept once per process, so every test of
// this binary talks to one emulator that lives as long as the process; each
// test clears its routes and log and installs the routes it needs.
#include "filescenario.h"
#include "serviceemulator.h"

#include <QByteArray>
#include <QString>

namespace filetest {
kyextest::ServiceEmulator &emulator();
// Clears the emulator and points the host's addresses at it.
void resetEmulator();
// Writes a file of n deterministic bytes (seeded) into the test's temp folder.
QString writeFile(const QString &name, qint64 size, int seed = 1);
QByteArray fileBytes(const QString &path);
QByteArray patternBytes(qint64 size, int seed);
QString md5Hex(const QByteArray &bytes);
} // namespace filetest
