/*
 * Cuts streamed outline text into lines and reads chapters and sections out of them. append()
 * holds text back in m_rest until a piece brings a line end, takes the title from the first line,
 * and hands the complete lines through parseMarkdownOutline() to parseLine(). parseLine() keeps no
 * state, so a line gives the same item wherever the stream was cut. reset() must run before
 * another outline is read, or the earlier title and held line carry over.
 */
#include "generation/koutlinestreamparser.h"

#include "support/text/kyextextutils.h"

#include <QRegularExpression>

namespace {
const QRegularExpression &markdownPattern()
{
    static const QRegularExpression re(QStringLiteral("(^#+)(.*)"));
    return re;
}
const QRegularExpression &chapterPattern(bool english)
{
    static const QRegularExpression en(QStringLiteral(
        "^(first|second|third|fourth|fifth|sixth|seventh|eighth|ninth|tenth|eleventh|twelfth)、(.*)"));
    static const QRegularExpression zh(QStringLiteral("^[一二三四五六七八九十]+、(.*)"));
    return english ? en : zh;
}
const QRegularExpression &sectionPattern()
{
    static const QRegularExpression re(QStringLiteral("\\d+\\.\\d+(.*)"));
    return re;
}
const QRegularExpression &numberedPattern()
{
    static const QRegularExpression re(QStringLiteral("\\d+\\.(.*)"));
    return re;
}
const QRegularExpression &thirdLevelPattern()
{
    static const QRegularExpression re(QStringLiteral("^\\d+\\.\\d+\\.\\d+"));
    return re;
}
const QRegularExpression &titlePattern()
{
    static const QRegularExpression re(QStringLiteral("[:：](.*)"));
    return re;
}

// Whether an ASCII digit stands right before a dot somewhere in the line:
// the numbered, section and third-level patterns cannot match without one,
// so most lines skip those three matches.
bool hasDigitBeforeDot(const QString &line)
{
    for (int i = 1; i < line.size(); ++i) {
        if (line.at(i) == QLatin1Char('.') && line.at(i - 1) >= QLatin1Char('0') && line.at(i - 1) <= QLatin1Char('9'))
            return true;
    }
    return false;
}
} // namespace

void KOutlineStreamParser::reset()
{
    m_text.clear();
    m_title.clear();
    m_rest.clear();
}

QVector<KOutlineItem> KOutlineStreamParser::append(const QString &piece, bool final, const QString &inputTopic,
                                                   const Grammar &grammar, bool *titleTaken)
{
    if (titleTaken)
        *titleTaken = false;
    m_text.append(piece);
    if (!final && !piece.contains(QLatin1Char('\n'))) {
        // No line ends here: the held line only grows (a long line fed in
        // small pieces stays linear).
        m_rest.append(piece);
        return {};
    }
    QStringList lines = (m_rest.isEmpty() ? piece : m_rest + piece).split(QLatin1Char('\n'));
    QVector<KOutlineItem> items;
    // The finished reply has no tail to wait for, so nothing is held back and the last line is
    // read even without a line end.
    if (final) {
        if (m_title.isEmpty()) {
            takeOutlineTitle(lines, inputTopic);
            if (titleTaken)
                *titleTaken = true;
        }
        return parseMarkdownOutline(lines, 0, 0, grammar);
    }
    if (!m_title.isEmpty()) {
        items = parseMarkdownOutline(lines, 0, 1, grammar);
    } else if (lines.size() >= 2) {
        takeOutlineTitle(lines, inputTopic);
        if (titleTaken)
            *titleTaken = true;
        items = parseMarkdownOutline(lines, 1, 1, grammar);
    }
    // Kept untrimmed: a piece may end between two words, and trimming here would join "New " and
    // "York".
    m_rest = lines.last();
    return items;
}

void KOutlineStreamParser::takeOutlineTitle(const QStringList &lines, const QString &inputTopic)
{
    // The title is what follows the first colon, ASCII or full-width: "Topic: A: B" gives "A: B".
    // A line without a colon falls back to inputTopic.
    const QRegularExpressionMatch match = titlePattern().match(lines.value(0).trimmed());
    m_title = match.hasMatch() ? match.captured(1).trimmed() : inputTopic;
}

QVector<KOutlineItem> KOutlineStreamParser::parseMarkdownOutline(QStringList &lines, int first, int heldBack,
                                                       const Grammar &grammar)
{
    QVector<KOutlineItem> items;
    for (int i = qMax(0, first); i < lines.size() - heldBack; ++i) {
        lines[i] = lines[i].trimmed();
        items += parseLine(lines[i], grammar);
    }
    return items;
}

QVector<KOutlineItem> KOutlineStreamParser::parseLine(const QString &line, const Grammar &grammar)
{
    if (grammar.markdown) {
        if (!line.startsWith(QLatin1Char('#')))
            return {};
        const QRegularExpressionMatch m = markdownPattern().match(line);
        if (!m.hasMatch())
            return {};
        // The run of # signs is matched greedily, so its length is the heading level: "### x"
        // gives 3 and is dropped.
        const int level = m.captured(1).trimmed().size();
        if (level != 1 && level != 2)
            return {};
        return {KOutlineItem{level, removeLeadingNumbering(m.captured(2).trimmed())}};
    }
    const bool numberedLine = hasDigitBeforeDot(line);
    // Has to come first: "1.2.3 x" also matches the section pattern, which would turn it into a
    // section with the text ".3 x".
    if (numberedLine && thirdLevelPattern().match(line).hasMatch())
        return {};
    // Both chapter forms end their number word with an ideographic comma.
    const QRegularExpressionMatch chapter = line.contains(QChar(0x3001)) ? chapterPattern(grammar.english).match(line)
                                                                         : QRegularExpressionMatch();
    const QRegularExpressionMatch section = numberedLine ? sectionPattern().match(line) : QRegularExpressionMatch();
    // The chapter match is anchored at the line start while the section pattern may match further
    // on, so "一、Growth 3.5" stays a chapter. The English text is group 2 because group 1 holds the
    // number word.
    if (chapter.hasMatch()
        && (!section.hasMatch() || chapter.capturedStart(0) < section.capturedStart(0)))
        return {KOutlineItem{1, chapter.captured(grammar.english ? 2 : 1).trimmed()}};
    const QRegularExpressionMatch numbered = numberedLine ? numberedPattern().match(line) : QRegularExpressionMatch();
    // "1.2 x" matches the numbered pattern too, hence the test that no section was found; "1.
    // Intro" gives the level 1 item "Intro".
    if (numbered.hasMatch() && !section.hasMatch())
        return {KOutlineItem{1, numbered.captured(1).trimmed()}};
    if (section.hasMatch())
        return {KOutlineItem{2, section.captured(1).trimmed()}};
    return {};
}
