/*
 * Works on strings without shared state, apart from patterns built on first use and a time text
 * kept per thread. The functions that change or collect in several steps work on a local copy, so
 * removeLeadingNumbering can fall back to its input and parseSlideRangeText hands out no partial
 * result. Word counting and space removal both rest on isCjkChar, so a change to its ranges
 * changes both.
 */
#include "support/text/kyextextutils.h"

#include "transport/shared/kyexpageboundary.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QUrl>

namespace {
// Default options: "\d" and "\s" match ASCII digits and ASCII blanks only.
const QList<QRegularExpression> &leadingNumberPatterns()
{
    // The (?!\d) lookahead protects decimals: in "3.5kg" the "3." is followed by a digit, and no
    // blank follows the number, so nothing is removed.
    static const QList<QRegularExpression> patterns = {
        QRegularExpression(QString::fromUtf8(
            u8"^\\s*([一二三四五六七八九十１２３４５６７８９０](\\.|．))+(?![１２３４５６７８９０])\\s*")),
        QRegularExpression(QString::fromUtf8(u8"^\\s*[１２３４５６７８９０]+((\\.|．)[１２３４５６７８９０])*\\s+")),
        QRegularExpression(QStringLiteral("^\\s*(\\d+\\.?)+(\\d+)?\\s+")),
        QRegularExpression(QString::fromUtf8(u8"^\\s*(\\d+(\\.|．))+(?!\\d)\\s*")),
        QRegularExpression(QString::fromUtf8(
            u8"^\\s*(（|\\()\\s*((\\d+)|([一二三四五六七八九十１２３４５６７８９０]+))\\s*(）|\\))、?\\s*")),
        QRegularExpression(QString::fromUtf8(u8"^\\s*((\\d+)|([一二三四五六七八九十１２３４５６７８９０]+))\\s*、\\s*")),
        QRegularExpression(QString::fromUtf8(
            u8"^\\s*第\\s*((\\d+)|([一二三四五六七八九十１２３４５６７８９０]+))\\s*(章节|章|节|部分)\\s*")),
    };
    return patterns;
}
} // namespace

QString removeLeadingNumbering(const QString &text)
{
    QString result = text;
    // Order matters, as each pattern runs once on what the earlier ones left. "1.2 （三）Title" loses
    // "1.2 " to the third and "（三）" to the fifth, which leaves "Title".
    for (const QRegularExpression &pattern : leadingNumberPatterns()) {
        const QRegularExpressionMatch match = pattern.match(result);
        if (match.hasMatch() && match.capturedStart() == 0)
            result.remove(0, match.capturedLength());
    }
    return result.trimmed().isEmpty() ? text : result;
}

void parsePageText(const QString &text, QString &title, QStringList &items)
{
    static const QRegularExpression titlePattern(QString::fromUtf8(u8"[:：](.*)"));
    const QStringList lines = text.split(QLatin1Char('\n'));
    const QString first = lines.value(0);
    const QRegularExpressionMatch match = titlePattern.match(first.trimmed());
    // Only a title taken after a colon is trimmed; without one the first line is kept with its
    // blanks.
    title = match.hasMatch() ? match.captured(1).trimmed() : first;
    for (int i = 1; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        if (line.isEmpty())
            continue;
        const QStringList parts = line.split(QLatin1Char('.'));
        // The item is the piece between the first "." and the next one or the line's end: "1.
        // Ports" gives "Ports". A line without "." is taken whole.
        items.append(parts.size() < 2 ? line.trimmed() : parts.at(1).trimmed());
    }
}

bool parseSlideRangeText(const QString &text, int pageCount, std::set<int> &pages)
{
    pages.clear();
    if (text.isEmpty())
        return true;
    // With "1,3-5" the "," stores 1, the "-" moves 3 to rangeStart, and the end of the text closes
    // the range and stores 3, 4 and 5.
    std::set<int> found;
    qint64 current = 0;
    bool hasCurrent = false;
    bool rangeOpen = false;
    int rangeStart = 0;

    // Closes the item that ends at a "," or at the end of the text.
    auto closeItem = [&]() -> bool {
        // Refuses an item without a number, as in "1," or "3-", and page 0.
        if (!hasCurrent || current < 1)
            return false;
        if (rangeOpen) {
            if (rangeStart >= current)
                return false;
            for (int page = rangeStart; page <= current; ++page)
                found.insert(page);
        } else {
            found.insert(static_cast<int>(current));
        }
        hasCurrent = false;
        rangeOpen = false;
        current = 0;
        return true;
    };

    for (const QChar ch : text) {
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) {
            // Checking against pageCount after each digit keeps current small, so a long run of
            // digits can't overflow it. For 10 pages "12" fails at the "2".
            current = current * 10 + (ch.unicode() - '0');
            hasCurrent = true;
            if (current > pageCount)
                return false;
        } else if (ch == QLatin1Char('-')) {
            // A second "-" before the next "," starts a new range at the number before it.
            if (!hasCurrent || current < 1)
                return false;
            rangeStart = static_cast<int>(current);
            rangeOpen = true;
            hasCurrent = false;
            current = 0;
        } else if (ch == QLatin1Char(',')) {
            if (!closeItem())
                return false;
        } else {
            return false;
        }
    }
    if (!closeItem())
        return false;
    pages = std::move(found);
    return true;
}

QString elidedTextForChars(const QFontMetrics &metrics, const QString &text, int n)
{
    const int width = (n + 1) * metrics.horizontalAdvance(QChar(0x4E2D));
    return metrics.elidedText(text, Qt::ElideRight, width, 0);
}

int mapAiErrorCode(int code)
{
    switch (code) {
    case 403020104:
    case 403407000:
        return 40302;
    case 401:
        return 401;
    case 401001003:
        return 40005;
    case 500000003:
    case 500000004:
    case 500407000:
        return 500;
    default:
        // Every code without a case above, 0 included, becomes 403000004.
        return 403000004;
    }
}

bool isHttpAddress(const QString &url)
{
    return KYexPageBoundary::isWebAddress(url);
}

bool isCjkChar(QChar c)
{
    // A QChar is one UTF-16 unit, so a character beyond U+FFFF arrives as two surrogates, which
    // lie outside all these ranges.
    const ushort u = c.unicode();
    return (u >= 0x3400 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0x3040 && u <= 0x30FF)
           || (u >= 0xAC00 && u <= 0xD7AF);
}

int textWordCount(const QString &text)
{
    const auto inWordChar = [](QChar c) { return c.isLetterOrNumber() || c.isMark(); };
    int words = 0;
    // True while the current run has already been counted. "Don't 你好 2" gives 4: one for "Don't",
    // one for each CJK character and one for "2".
    bool inWord = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (isCjkChar(c)) {
            ++words;
            inWord = false;
        } else if (inWordChar(c)) {
            if (!inWord)
                ++words;
            inWord = true;
        } else if (inWord && (c == QLatin1Char('\'') || c == QChar(0x2019) || c == QLatin1Char('-'))
                   && i + 1 < text.size() && inWordChar(text.at(i + 1)) && !isCjkChar(text.at(i + 1))) {
            // "don't", "well-known": one word
        } else {
            inWord = false;
        }
    }
    return words;
}

QString removeCjkSpaces(const QString &text)
{
    const auto joinsWithoutSpace = [](QChar c) {
        const ushort u = c.unicode();
        return isCjkChar(c) || (u >= 0x3000 && u <= 0x303F) || (u >= 0xFF00 && u <= 0xFFEF);
    };
    const QString simple = text.simplified();
    QString out;
    out.reserve(simple.size());
    // simplified() leaves no blank at either end, so a space found here has a neighbour on both
    // sides and i - 1 and i + 1 stay in range.
    for (int i = 0; i < simple.size(); ++i) {
        if (simple.at(i) == QLatin1Char(' ')
            && (joinsWithoutSpace(simple.at(i - 1)) || joinsWithoutSpace(simple.at(i + 1))))
            continue;
        out.append(simple.at(i));
    }
    return out;
}

QString localTimeText()
{
    // Each thread keeps its own second and text, so no lock is needed. The starting -1 makes the
    // first call build the text.
    thread_local qint64 second = -1;
    thread_local QString text;
    const qint64 now = QDateTime::currentMSecsSinceEpoch() / 1000;
    if (now != second) {
        text = QDateTime::fromSecsSinceEpoch(now).toString(QStringLiteral("yyyy-MM-dd  hh:mm:ss"));
        second = now;
    }
    return text;
}
