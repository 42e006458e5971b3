#pragma once
// Text functions shared by the outline, notes and generation features.
#include <QFontMetrics>
#include <QString>
#include <QStringList>

#include <set>

// The local time as "yyyy-MM-dd  hh:mm:ss" (two blanks; its first ten
// characters are the date). The text is made again only when the second has
// changed, not at every call: the local time asks the system for its time
// zone each time.
QString localTimeText();

// The text without its leading heading number ("1.2 ", "（三）", "第2章 ", "2、", ...).
// A text that is nothing but its number ("第1节", "2.") keeps it: the number
// is then the whole heading.
QString removeLeadingNumbering(const QString &text);

// Splits a page's text into its title (the first line, or what follows its
// first ":" / "：") and its items (one per further non-empty line). Items are
// appended to `items`.
void parsePageText(const QString &text, QString &title, QStringList &items);

// Parses a page list such as "1,3-5" for a presentation of pageCount pages:
// 1-based numbers separated by ",", inclusive ranges A-B with A < B, nothing
// else (no blanks, no empty items). True when the text is valid (an empty
// text is); `pages` is emptied first and left empty when the text is invalid.
bool parseSlideRangeText(const QString &text, int pageCount, std::set<int> &pages);

// The text elided at the right to the width of n + 1 CJK characters (U+4E2D) in those metrics.
QString elidedTextForChars(const QFontMetrics &metrics, const QString &text, int n);

// Folds an AI service's error code into the codes the features handle.
int mapAiErrorCode(int code);

// Whether a location from a service or a page is an http(s) address (scheme
// in any case, with a host; the page boundary's isWebAddress): only those
// are downloaded or handed on.
bool isHttpAddress(const QString &url);

// Whether the character belongs to a script written without spaces between
// words (Chinese, Japanese kana, Korean syllables).
bool isCjkChar(QChar c);

// The words of the text as a reader counts them: each CJK character is a
// word, a run of letters or digits of any other script is one word (an
// apostrophe or hyphen between two of its letters does not end it), and
// spaces and punctuation count for nothing.
int textWordCount(const QString &text);

// The text simplified, then without the spaces that stand next to a CJK
// character or CJK punctuation; a space between two words of a script that
// spaces its words ("Harbour guide") stays.
QString removeCjkSpaces(const QString &text);
