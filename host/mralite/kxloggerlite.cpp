/*
 * Keeps log lines in one process-wide list behind a mutex and can echo them to stderr. The four
 * public writers differ only in the level they pass to write, and the query functions filter a
 * copy of the list. A reset hook empties the list but leaves the echo setting alone.
 */
#include "mralite/kxloggerlite.h"
#include "mralite/kxloggerlitecontrol.h"

#include "vrx/kstandinreset.h"

#include <QMutex>

#include <cstdio>

namespace {
const int kMaxLines = 50000;

struct Store
{
    QMutex mutex;
    QList<kxloggerlite::Line> lines;
    // Read once, when the store is first used. Any non-empty value turns the echo on, even "0";
    // later changes go through setEcho.
    bool echo = !qEnvironmentVariableIsEmpty("KYEX_LOG_STDERR");
};

Store &store()
{
    static Store s;
    return s;
}

void write(int level, const QString &tag, const QString &text)
{
    Store &s = store();
    QMutexLocker lock(&s.mutex);
    // Append comes before trimming, so the newest line is always kept: at 50001 lines the oldest
    // one is dropped.
    s.lines.append({level, tag, text});
    // A long-running demo host keeps only the newest lines.
    if (s.lines.size() > kMaxLines)
        s.lines.erase(s.lines.begin(), s.lines.begin() + (s.lines.size() - kMaxLines));
    if (s.echo) {
        // Indexed by level, so the order must match the Level enum: 0 is info, 3 is fatal.
        static const char *names[] = {"info", "warning", "error", "fatal"};
        std::fprintf(stderr, "[%s] %s: %s\n", names[level], tag.toUtf8().constData(),
                     text.toUtf8().constData());
    }
}
} // namespace

void KxLoggerLite::writeInfo(const QString &tag, const QString &text)
{
    write(kxloggerlite::Info, tag, text);
}

void KxLoggerLite::writeWarning(const QString &tag, const QString &text)
{
    write(kxloggerlite::Warning, tag, text);
}

void KxLoggerLite::writeError(const QString &tag, const QString &text)
{
    write(kxloggerlite::Error, tag, text);
}

void KxLoggerLite::writeFatal(const QString &tag, const QString &text)
{
    write(kxloggerlite::Fatal, tag, text);
}

namespace kxloggerlite {
QList<Line> lines()
{
    Store &s = store();
    QMutexLocker lock(&s.mutex);
    return s.lines;
}

QList<Line> linesOf(const QString &tag, int level)
{
    QList<Line> out;
    // lines() takes the mutex and returns a copy, so filtering runs unlocked. Holding the lock
    // around this call would deadlock, as the mutex is not recursive.
    for (const Line &line : lines()) {
        if ((tag.isEmpty() || line.tag == tag) && (level < 0 || line.level == level))
            out.append(line);
    }
    return out;
}

bool contains(const QString &tag, const QString &text, int level)
{
    for (const Line &line : linesOf(tag, level)) {
        if (line.text == text)
            return true;
    }
    return false;
}

bool containsFragment(const QString &tag, const QString &fragment)
{
    for (const Line &line : linesOf(tag)) {
        // An empty fragment is found in any text, so this then only tells whether the tag has a
        // line.
        if (line.text.contains(fragment))
            return true;
    }
    return false;
}

void clear()
{
    Store &s = store();
    QMutexLocker lock(&s.mutex);
    s.lines.clear();
}

void setEcho(bool on)
{
    Store &s = store();
    QMutexLocker lock(&s.mutex);
    s.echo = on;
}
} // namespace kxloggerlite

namespace {
// Every test starts with an empty capture.
const bool g_resetRegistered = [] {
    vrx::standin::addResetHook([] { kxloggerlite::clear(); });
    return true;
}();
} // namespace
