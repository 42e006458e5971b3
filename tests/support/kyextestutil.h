#pragma once
// Helpers shared by the tests: waiting on the event loop with a deadline, the
// test's own settings folder, and fixtures beside the test sources.
#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>

namespace kyextest {
// Runs the event loop until pred() is true or timeoutMs passed; returns pred().
// The default deadline is generous: it only costs time when the wait fails.
bool waitFor(const std::function<bool()> &pred, int timeoutMs = 15000);
// Waits until pred() is true or timeoutMs passed WITHOUT running this
// thread's event loop (for work that other threads must do on their own
// while this one is busy); returns pred().
bool waitWithoutEvents(const std::function<bool()> &pred, int timeoutMs = 15000);
// Runs the event loop until the program has gone quiet: every service
// emulator of the process has answered all it was asked (held and slow
// replies included; one the client gave up on ends as the client leaves),
// no stand-in has a call still on its way, and for a short spell the event loop found nothing to
// do (no posted event, no timer due, no socket with data). Tests show this
// way that nothing more arrives, instead of waiting a fixed time. Returns
// false when the program did not go quiet within timeoutMs.
bool waitUntilIdle(int timeoutMs = 15000);
// The settings folder of the running test (fresh for every test).
QString settingsFolder();
// A temporary folder of the running test (fresh for every test, removed after it).
QString tempFolder();
// The absolute path of the test binary (to re-run it in a child process).
QString testBinary();
// Runs one test of this binary (usually a DISABLED_ one) in a child process
// and fails the running test unless it ran and passed there (a filter that
// names no test, or a test that skips itself, fails too). The child gets the
// environment given, this process's own by default.
void expectChildTestPasses(const QString &filter,
                           const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());
// Runs a program (a real writer of an outside format: zip, gzip, pigz,
// python3) in folder with input on its standard input and gives back its
// standard output. A program that cannot start or takes longer than the
// deadline fails the running test; so does a non-zero exit, unless exitCode
// is given to take it.
QByteArray runProgram(const QString &program, const QStringList &arguments, const QString &folder = QString(),
                      const QByteArray &input = QByteArray(), int *exitCode = nullptr);
// How a test changes a file under an upload: cut to a third of its size,
// grown by half, or rewritten in place with other bytes at the same size.
enum class FileChange { CutToAThird, GrownByHalf, RewrittenInPlace };
const char *fileChangeName(FileChange change);
// Changes the file at path in place (the same file, not another one moved
// there); fails the running test when it cannot.
void changeFile(const QString &path, FileChange change);
} // namespace kyextest
