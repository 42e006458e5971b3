#pragma once
// Control API of the stand-in logger (tests and the demo host only): every
// line written through KxLoggerLite is kept here until cleared.
#include <QList>
#include <QString>

namespace kxloggerlite {
enum Level { Info = 0, Warning = 1, Error = 2, Fatal = 3 };

struct Line
{
    int level = Info;
    QString tag;
    QString text;
};

// Every line written since the last clear(), oldest first (the newest 50000).
QList<Line> lines();
// The lines of one tag (all tags when tag is empty) at one level (any level when level < 0).
QList<Line> linesOf(const QString &tag, int level = -1);
// True when a line with this tag holds exactly this text (any level when level < 0).
bool contains(const QString &tag, const QString &text, int level = -1);
// True when a line with this tag holds the fragment anywhere in its text.
bool containsFragment(const QString &tag, const QString &fragment);
void clear();
// Also echo lines to stderr (off by default; on when KYEX_LOG_STDERR is set).
void setEcho(bool on);
} // namespace kxloggerlite
