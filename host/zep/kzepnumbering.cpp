/*
 * Reads the list definitions of a word-processing document and turns a paragraph's list number and
 * level into the label shown before it. readNumbering() fills a Numbering with lists, the numbers
 * that refer to them, links between lists and start overrides. ListCounter looks a number up
 * through listOf() and levelOf(), keeps running counts for each list, and builds labels with
 * formatNumber(). Call next() once per numbered paragraph in document order, since each call moves
 * the counts on; the other lookups change nothing.
 */
#include "kzepnumbering.h"

#include <QXmlStreamReader>

namespace zepreader {
namespace {
const QLatin1String kWordNs("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
// Longest chain of lists defined by list styles that is followed.
constexpr int kLinkDepth = 8;
// The largest number counted: far beyond any list a reader reads.
constexpr int kMaxNumber = 1000000;

QString value(const QXmlStreamReader &reader)
{
    // A missing attribute gives an empty string, which toInt() reads as 0.
    return reader.attributes().value(kWordNs, QLatin1String("val")).toString();
}

// An element present without a value means on, so anything but the three off words gives 1.
int onOff(const QXmlStreamReader &reader)
{
    const QString v = value(reader);
    return v == QLatin1String("0") || v == QLatin1String("false") || v == QLatin1String("off") ? 0 : 1;
}

QString letters(int n, bool upper)
{
    // a..z, then aa..zz, aaa..: the letter repeated, as word processors count.
    const int repeat = (n - 1) / 26 + 1;
    // For 28, 27 / 26 + 1 = 2 repeats and 27 % 26 = 1 picks b, so the result is "bb". n must be at
    // least 1.
    const QChar letter(QLatin1Char(char((upper ? 'A' : 'a') + (n - 1) % 26)));
    // Past 50 repeats, from 1301 on, digits are shown instead of an ever longer row of letters.
    return repeat > 50 ? QString::number(n) : QString(repeat, letter);
}

QString roman(int n, bool upper)
{
    if (n >= 4000)
        return QString::number(n);
    // Largest first, with the subtractive pairs in their places, so that taking the biggest part
    // that fits is enough: 1994 gives m, cm, xc, iv.
    static const QPair<int, const char *> parts[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"},
                                                    {90, "xc"},   {50, "l"},   {40, "xl"},  {10, "x"},   {9, "ix"},
                                                    {5, "v"},     {4, "iv"},   {1, "i"}};
    QString text;
    for (const auto &part : parts) {
        while (n >= part.first) {
            text += QLatin1String(part.second);
            n -= part.first;
        }
    }
    return upper ? text.toUpper() : text;
}

// Chinese counting: 一 … 十, 十一, 二十, 一百零五, up to 9999.
QString chineseCounting(int n, const QString &digits, const QString &units)
{
    if (n <= 0 || n > 9999)
        return QString::number(n);
    QString text;
    bool zero = false;
    for (int place = 3; place >= 0; --place) {
        int power = 1;
        for (int i = 0; i < place; ++i)
            power *= 10;
        const int d = n / power % 10;
        if (d == 0) {
            // A gap is remembered only after a digit has been written, so leading zeros leave no
            // trace.
            zero = !text.isEmpty();
            continue;
        }
        // The zero is written when a later digit follows the gap, once however long the gap is:
        // 1005 gives 一千零五, while 120 ends as 一百二十 without one.
        if (zero)
            text += digits.at(0);
        zero = false;
        // Ten to nineteen are read 十, 十一 … without a leading one.
        if (!(place == 1 && d == 1 && text.isEmpty()))
            text += digits.at(d);
        // The units string starts at ten, so place 1 takes its first character; the ones place has
        // no unit.
        if (place > 0)
            text += units.at(place - 1);
    }
    return text;
}

// The characters stand for successive numbers from first on. Beyond them the number is shown in
// digits; the row does not start over, so 11 with ten characters gives "11".
QString mapped(int n, const QString &characters, int first)
{
    return n >= first && n < first + characters.size() ? QString(characters.at(n - first)) : QString::number(n);
}
} // namespace

QString formatNumber(int n, const QString &format)
{
    static const QString chinese = QStringLiteral("零一二三四五六七八九");
    static const QString chineseUnits = QStringLiteral("十百千");
    static const QString legal = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
    static const QString legalUnits = QStringLiteral("拾佰仟");
    static const QString stems = QStringLiteral("甲乙丙丁戊己庚辛壬癸");
    static const QString branches = QStringLiteral("子丑寅卯辰巳午未申酉戌亥");
    // The formats below count from 1: letters(), roman() and the enclosed characters have nothing
    // for zero or less.
    if (n <= 0 && format != QLatin1String("decimal") && format != QLatin1String("decimalZero"))
        return QString::number(n);
    if (format == QLatin1String("decimalZero"))
        return n < 10 && n >= 0 ? QStringLiteral("0%1").arg(n) : QString::number(n);
    if (format == QLatin1String("upperLetter") || format == QLatin1String("lowerLetter"))
        return letters(n, format == QLatin1String("upperLetter"));
    if (format == QLatin1String("upperRoman") || format == QLatin1String("lowerRoman"))
        return roman(n, format == QLatin1String("upperRoman"));
    if (format == QLatin1String("ordinal")) {
        // The last two digits decide first, as 11 to 13 take "th" in each hundred: 112 gives
        // "112th", but 122 gives "122nd".
        const int tens = n % 100, units = n % 10;
        const char *suffix = tens >= 11 && tens <= 13 ? "th" : units == 1 ? "st" : units == 2 ? "nd" : units == 3 ? "rd" : "th";
        return QString::number(n) + QLatin1String(suffix);
    }
    if (format == QLatin1String("decimalFullWidth") || format == QLatin1String("decimalFullWidth2")) {
        QString text = QString::number(n);
        // n is positive here, so there is no minus sign and each character is a digit that can be
        // shifted to its full-width form.
        for (QChar &c : text)
            c = QChar(c.unicode() - '0' + 0xFF10);
        return text;
    }
    // Unicode has these characters in a row, 1 to 20, for each of the three enclosed styles;
    // larger numbers fall back to digits.
    if (format == QLatin1String("decimalEnclosedCircle") || format == QLatin1String("decimalEnclosedCircleChinese"))
        return n <= 20 ? QString(QChar(0x2460 + n - 1)) : QString::number(n);
    if (format == QLatin1String("decimalEnclosedFullstop"))
        return n <= 20 ? QString(QChar(0x2488 + n - 1)) : QString::number(n);
    if (format == QLatin1String("decimalEnclosedParen"))
        return n <= 20 ? QString(QChar(0x2474 + n - 1)) : QString::number(n);
    if (format == QLatin1String("chineseCounting") || format == QLatin1String("chineseCountingThousand")
        || format == QLatin1String("japaneseCounting") || format == QLatin1String("taiwaneseCounting")
        || format == QLatin1String("taiwaneseCountingThousand") || format == QLatin1String("japaneseLegal"))
        return chineseCounting(n, chinese, chineseUnits);
    if (format == QLatin1String("chineseLegalSimplified"))
        return chineseCounting(n, legal, legalUnits);
    if (format == QLatin1String("ideographDigital") || format == QLatin1String("taiwaneseDigital")
        || format == QLatin1String("japaneseDigitalTenThousand")) {
        // Digit by digit, without units, and with the round zero 〇 rather than 零: 105 gives 一〇五.
        QString text = QString::number(n);
        QString shown;
        for (const QChar c : text)
            shown += c == QLatin1Char('0') ? QChar(0x3007) : chinese.at(c.unicode() - '0');
        return shown;
    }
    if (format == QLatin1String("ideographTraditional"))
        return mapped(n, stems, 1);
    if (format == QLatin1String("ideographZodiac"))
        return mapped(n, branches, 1);
    // A format not handled above is shown as plain decimal.
    return QString::number(n);
}

// Adds to what numbering already holds. False means the XML is malformed; whatever was read before
// the error stays in numbering.
bool readNumbering(const QByteArray &xml, Numbering &numbering)
{
    // No data is not an error: the document simply has no lists.
    if (xml.isEmpty())
        return true;
    QXmlStreamReader reader(xml);
    // At most one of list and number is set, telling which kind of definition the reader is
    // inside. Tests below rely on it to know whose child an element is.
    QString list, number;
    int level = -1, overrideLevel = -1;
    bool inLevelRun = false;
    QHash<QString, QString> definedBy, usesStyle; // list style name -> list, list -> list style name
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.namespaceUri() != kWordNs)
            continue;
        // A view into the reader, good only until the reader moves on.
        const QStringRef name = reader.name();
        if (reader.isStartElement()) {
            if (name == QLatin1String("abstractNum")) {
                list = reader.attributes().value(kWordNs, QLatin1String("abstractNumId")).toString();
                // Give the list its full set of levels at once, so levels the document does not
                // describe keep the defaults and indexing by a checked level is valid.
                numbering.lists.insert(list, QVector<ListLevel>(kListLevels));
                number.clear();
            } else if (name == QLatin1String("num")) {
                number = reader.attributes().value(kWordNs, QLatin1String("numId")).toString();
                list.clear();
            } else if (!list.isEmpty() && name == QLatin1String("styleLink")) {
                definedBy.insert(value(reader), list);
            } else if (!list.isEmpty() && name == QLatin1String("numStyleLink")) {
                usesStyle.insert(list, value(reader));
            } else if (!list.isEmpty() && name == QLatin1String("lvl")) {
                level = reader.attributes().value(kWordNs, QLatin1String("ilvl")).toInt();
                // The contents of a level out of range are ignored, as the branch that stores them
                // needs level >= 0.
                if (level < 0 || level >= kListLevels)
                    level = -1;
            } else if (!number.isEmpty() && name == QLatin1String("abstractNumId")) {
                numbering.listOfNumber.insert(number, value(reader));
            } else if (!number.isEmpty() && name == QLatin1String("lvlOverride")) {
                overrideLevel = reader.attributes().value(kWordNs, QLatin1String("ilvl")).toInt();
            } else if (!number.isEmpty() && name == QLatin1String("startOverride") && overrideLevel >= 0
                       && overrideLevel < kListLevels) {
                // The level was checked above because next() uses these keys as indexes; the value
                // is clamped so that counting cannot overflow.
                numbering.startOverride[number].insert(overrideLevel, qBound(0, value(reader).toInt(), kMaxNumber));
            } else if (level >= 0 && !list.isEmpty()) {
                ListLevel &l = numbering.lists[list][level];
                // The order of these tests matters. Inside rPr just vanish is looked at, so no
                // other run property is taken for a setting of the level. pPr is skipped whole, up
                // to its end tag, for the same reason.
                if (name == QLatin1String("rPr"))
                    inLevelRun = true;
                else if (name == QLatin1String("pPr"))
                    reader.skipCurrentElement();
                else if (inLevelRun && name == QLatin1String("vanish"))
                    l.hidden = onOff(reader) == 1;
                else if (inLevelRun)
                    continue;
                else if (name == QLatin1String("start"))
                    l.start = qBound(0, value(reader).toInt(), kMaxNumber);
                else if (name == QLatin1String("numFmt"))
                    l.format = value(reader);
                else if (name == QLatin1String("lvlText"))
                    l.text = value(reader);
                else if (name == QLatin1String("suff"))
                    l.suffix = value(reader);
                else if (name == QLatin1String("isLgl"))
                    l.legal = onOff(reader) == 1;
                else if (name == QLatin1String("lvlRestart"))
                    l.restart = qBound(0, value(reader).toInt(), kListLevels);
                else if (name == QLatin1String("pStyle"))
                    l.style = value(reader);
            }
        } else if (reader.isEndElement()) {
            // Each end tag clears what its start tag set, so later elements are not credited to a
            // list, number or level already closed.
            if (name == QLatin1String("abstractNum"))
                list.clear();
            else if (name == QLatin1String("num"))
                number.clear();
            else if (name == QLatin1String("lvl"))
                level = -1;
            else if (name == QLatin1String("lvlOverride"))
                overrideLevel = -1;
            else if (name == QLatin1String("rPr"))
                inLevelRun = false;
        }
    }
    // Links wait until the whole input is read, since the list that defines a style may come after
    // the one that uses it. If list 3 uses a style that list 1 defines, 3 is linked to 1. A list
    // that would link to itself is left out.
    for (auto it = usesStyle.cbegin(); it != usesStyle.cend(); ++it) {
        const QString target = definedBy.value(it.value());
        if (!target.isEmpty() && target != it.key())
            numbering.linkedList.insert(it.key(), target);
    }
    return !reader.hasError();
}

// Gives an empty string when the number is unknown or its list was not read.
QString ListCounter::listOf(const QString &numId) const
{
    QString list = m_numbering.listOfNumber.value(numId);
    // The depth limit also ends the walk when links form a ring.
    for (int depth = 0; depth < kLinkDepth && m_numbering.linkedList.contains(list); ++depth)
        list = m_numbering.linkedList.value(list);
    return m_numbering.lists.contains(list) ? list : QString();
}

// The pointer leads into the numbering data and lasts only while that is unchanged. Null stands
// for an unknown list or a level out of range.
const ListLevel *ListCounter::levelOf(const QString &list, int level) const
{
    const auto it = m_numbering.lists.constFind(list);
    if (it == m_numbering.lists.constEnd() || level < 0 || level >= it->size())
        return nullptr;
    return &it->at(level);
}

// The first level tied to the style wins; -1 means none is, or that there is no such list.
int ListCounter::levelOfStyle(const QString &numId, const QString &style) const
{
    const auto it = m_numbering.lists.constFind(listOf(numId));
    if (it == m_numbering.lists.constEnd() || style.isEmpty())
        return -1;
    for (int level = 0; level < it->size(); ++level) {
        if (it->at(level).style == style)
            return level;
    }
    return -1;
}

// True when the label would show a counter, not just a bullet or fixed text: the level's text must
// have a % in it. The counts are not touched.
bool ListCounter::numbers(const QString &numId, int level) const
{
    const ListLevel *l = levelOf(listOf(numId), level);
    return l && !l->hidden && l->format != QLatin1String("bullet") && l->format != QLatin1String("none")
           && l->text.contains(QLatin1Char('%'));
}

QString ListCounter::next(const QString &numId, int level)
{
    const QString list = listOf(numId);
    const ListLevel *l = levelOf(list, level);
    if (!l)
        return {};
    // Counts belong to the resolved list, not to numId, so different numbers that lead to one list
    // continue each other's count.
    Count &count = m_counts[list];
    const QHash<int, int> overrides = m_numbering.startOverride.value(numId);
    // An override of this number comes before the start in the list; a level that does not exist
    // starts at 1.
    const auto startOf = [&](int at) {
        const ListLevel *other = levelOf(list, at);
        return overrides.contains(at) ? overrides.value(at) : (other ? other->start : 1);
    };
    // A list instance that starts its levels anew does so where it is first used.
    if (!overrides.isEmpty() && !m_used.value(numId)) {
        // Marked once per number, so the restart happens at its first paragraph and later ones
        // count on. Clearing started makes the level take its override when next counted.
        m_used.insert(numId, true);
        for (auto it = overrides.cbegin(); it != overrides.cend(); ++it) {
            if (it.key() >= 0 && it.key() < kListLevels)
                count.started[it.key()] = false;
        }
    }
    // The first use shows the start value itself: a start of 3 gives 3, then 4. Counting stops at
    // the cap.
    count.values[level] = count.started[level] ? qMin(count.values[level] + 1, kMaxNumber) : startOf(level);
    count.started[level] = true;
    for (int deeper = level + 1; deeper < kListLevels; ++deeper) {
        const ListLevel *d = levelOf(list, deeper);
        const int restart = d ? d->restart : -1;
        // A negative restart means any higher level starts this one anew, and 0 means none does. A
        // positive value counts levels from 1 while level counts from 0: with a restart of 1,
        // level 2 starts anew after level 0 but not after level 1.
        if (restart < 0 || (restart > 0 && level < restart))
            count.started[deeper] = false;
    }
    // Tested after counting, so hidden and bulleted paragraphs still move the counts and reset
    // deeper levels.
    if (l->hidden || l->format == QLatin1String("bullet"))
        return {};
    QString shown;
    for (int i = 0; i < l->text.size(); ++i) {
        const QChar c = l->text.at(i);
        // "%1" to "%9" stand for the counters of levels 0 to 8; any other % is kept as ordinary
        // text.
        if (c == QLatin1Char('%') && i + 1 < l->text.size() && l->text.at(i + 1) >= QLatin1Char('1')
            && l->text.at(i + 1) <= QLatin1Char('9')) {
            const int at = l->text.at(i + 1).unicode() - '1';
            ++i;
            const ListLevel *placed = levelOf(list, at);
            if (!placed || placed->format == QLatin1String("none"))
                continue;
            // A level not yet counted shows its start value without being marked as started, so
            // its first own paragraph shows that value too.
            const int n = count.started[at] ? count.values[at] : startOf(at);
            // A legal level shows each counter in decimal whatever its format: "%1.%2" with an
            // upper Roman first level gives "2.3", not "II.3".
            shown += formatNumber(n, l->legal ? QStringLiteral("decimal") : placed->format);
        } else {
            shown += c;
        }
    }
    // No label, so no lone space before the paragraph either.
    if (shown.isEmpty())
        return {};
    // Any suffix other than "nothing", a tab included, becomes one space.
    return shown + (l->suffix == QLatin1String("nothing") ? QString() : QStringLiteral(" "));
}
} // namespace zepreader
