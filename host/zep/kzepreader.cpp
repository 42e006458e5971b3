#include "kzepreader.h"
#include "kzepnumbering.h"
#include "kzeppackage.h"
#include "kzepsymbols.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QJsonObject>
#include <QRegularExpression>
#include <QVector>
#include <QXmlStreamReader>

#include <QElapsedTimer>
#include <QJsonDocument>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <algorithm>
#include <functional>

#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <unzip.h>

extern "C" {
#include <wv.h>
}

namespace zepreader {
namespace {
const QLatin1String kWordNs("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
const QLatin1String kMarkupNs("http://schemas.openxmlformats.org/markup-compatibility/2006");
const QLatin1String kDrawingNs("http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing");
// Longest chain of styles based on one another that is followed.
constexpr int kStyleDepth = 32;

// The largest part of a .docx that is read: far above what a document of the
// longest text a run takes needs, far below what would exhaust memory.
constexpr qint64 kMaxEntry = qint64(256) << 20;

// An archive entry, its name compared without case as a package's part names
// are; empty when the archive or the entry cannot be read, or the entry
// inflates to more than kMaxEntry bytes.
QByteArray readEntry(const QString &path, const char *entry, bool *found = nullptr)
{
    if (found)
        *found = false;
    unzFile archive = unzOpen64(QFile::encodeName(path).constData());
    if (!archive)
        return {};
    QByteArray xml;
    unz_file_info64 info{};
    if (unzLocateFile(archive, entry, 2) == UNZ_OK
        && unzGetCurrentFileInfo64(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) == UNZ_OK
        && info.uncompressed_size <= quint64(kMaxEntry) && unzOpenCurrentFile(archive) == UNZ_OK) {
        char buffer[16384];
        int n = 0;
        while (xml.size() <= kMaxEntry && (n = unzReadCurrentFile(archive, buffer, sizeof buffer)) > 0)
            xml.append(buffer, n);
        if (n < 0 || xml.size() > kMaxEntry)
            xml.clear();
        else if (found)
            *found = true;
        unzCloseCurrentFile(archive);
    }
    unzClose(archive);
    return xml;
}

// "heading N" by name or id, the way the word processor names its heading styles.
int headingOfName(const QString &name)
{
    static const QRegularExpression heading(QStringLiteral("^heading\\s*(\\d)$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = heading.match(name);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// The document's title style.
bool isTitleStyle(const QString &style)
{
    return style.compare(QLatin1String("Title"), Qt::CaseInsensitive) == 0;
}

// An outline level as the file writes it (0 to 8 headings, 9 body text) as a heading level.
int levelOfOutline(int outlineLevel)
{
    return outlineLevel >= 0 && outlineLevel < 9 ? outlineLevel + 1 : 0;
}

// An on/off property: on unless its value says off.
int onOff(const QXmlStreamAttributes &attributes)
{
    const QStringRef value = attributes.value(kWordNs, QLatin1String("val"));
    return value == QLatin1String("0") || value == QLatin1String("false") || value == QLatin1String("off") ? 0 : 1;
}

struct Style
{
    QString name, basedOn;
    int outlineLevel = -1; // -1: not set by this style
    int vanish = -1;       // -1: not set, 0 shown, 1 hidden
    QString numId;         // null: not set by this style
    int listLevel = -1;    // -1: not set by this style
};
using Styles = QHash<QString, Style>;

bool readStyles(const QByteArray &xml, Styles &styles)
{
    if (xml.isEmpty())
        return true;
    QXmlStreamReader reader(xml);
    QString current;
    int inParagraph = 0, inRun = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.namespaceUri() != kWordNs)
            continue;
        const QStringRef name = reader.name();
        if (reader.isStartElement()) {
            if (name == QLatin1String("style")) {
                current = reader.attributes().value(kWordNs, QLatin1String("styleId")).toString();
                styles.insert(current, Style());
            } else if (current.isEmpty()) {
                continue;
            } else if (name == QLatin1String("pPrChange") || name == QLatin1String("rPrChange")) {
                reader.skipCurrentElement(); // the properties before a tracked change
            } else if (name == QLatin1String("name")) {
                styles[current].name = reader.attributes().value(kWordNs, QLatin1String("val")).toString();
            } else if (name == QLatin1String("basedOn")) {
                styles[current].basedOn = reader.attributes().value(kWordNs, QLatin1String("val")).toString();
            } else if (name == QLatin1String("pPr")) {
                ++inParagraph;
            } else if (name == QLatin1String("rPr")) {
                ++inRun;
            } else if (inParagraph > 0 && name == QLatin1String("outlineLvl")) {
                styles[current].outlineLevel = reader.attributes().value(kWordNs, QLatin1String("val")).toInt();
            } else if (inParagraph > 0 && name == QLatin1String("numId")) {
                styles[current].numId = reader.attributes().value(kWordNs, QLatin1String("val")).toString();
                if (styles[current].numId.isNull())
                    styles[current].numId = QLatin1String("");
            } else if (inParagraph > 0 && name == QLatin1String("ilvl")) {
                styles[current].listLevel = qBound(0, reader.attributes().value(kWordNs, QLatin1String("val")).toInt(), kListLevels - 1);
            } else if (inRun > 0 && name == QLatin1String("vanish")) {
                styles[current].vanish = onOff(reader.attributes());
            }
        } else if (reader.isEndElement()) {
            if (name == QLatin1String("style"))
                current.clear();
            else if (name == QLatin1String("pPr"))
                inParagraph = qMax(0, inParagraph - 1);
            else if (name == QLatin1String("rPr"))
                inRun = qMax(0, inRun - 1);
        }
    }
    return !reader.hasError();
}

// The first value that a style or one it is based on sets; fallback when none does.
template <typename Get>
int styleValue(const Styles &styles, QString id, Get get, int fallback)
{
    for (int depth = 0; depth < kStyleDepth && !id.isEmpty(); ++depth) {
        const auto it = styles.constFind(id);
        if (it == styles.constEnd())
            break;
        const int value = get(id, it.value());
        if (value >= 0)
            return value;
        id = it->basedOn;
    }
    return fallback;
}

int styleLevel(const Styles &styles, const QString &id)
{
    const int level = styleValue(styles, id, [](const QString &styleId, const Style &s) {
        if (s.outlineLevel >= 0)
            return levelOfOutline(s.outlineLevel);
        const int heading = headingOfName(s.name);
        return heading > 0 ? heading : (headingOfName(styleId) > 0 ? headingOfName(styleId) : -1);
    }, -1);
    // A style the file does not describe is known by its name alone.
    return level >= 0 ? level : headingOfName(id);
}

int styleVanish(const Styles &styles, const QString &id)
{
    return styleValue(styles, id, [](const QString &, const Style &s) { return s.vanish; }, -1);
}

// The list a paragraph style numbers its paragraphs in, and at which level
// (-1 when the styles do not say); an empty list when they are numbered in none.
QString styleList(const Styles &styles, QString id, int &level)
{
    level = -1;
    for (int depth = 0; depth < kStyleDepth && !id.isEmpty(); ++depth) {
        const auto it = styles.constFind(id);
        if (it == styles.constEnd())
            break;
        if (level < 0)
            level = it->listLevel;
        if (!it->numId.isNull())
            return it->numId;
        id = it->basedOn;
    }
    return {};
}

// --- Equations: the text of an equation as it reads, in one line.
const QLatin1String kMathNs("http://schemas.openxmlformats.org/officeDocument/2006/math");
const QLatin1String kWord2010Ns("http://schemas.microsoft.com/office/word/2010/wordml");
// Deepest nesting of an equation's parts that is followed.
constexpr int kMathDepth = 64;

// The characters raised (or lowered) the way they are set, where each has a
// raised (lowered) form; else the base's mark ("^" or "_") and the text.
QString scripted(const QString &text, bool raised)
{
    // Each character with a raised and a lowered form (a space where it has none).
    static const QString plain = QStringLiteral("0123456789+-=()inaeoxjkmt");
    static const QString up = QString::fromUtf8("\u2070\u00b9\u00b2\u00b3\u2074\u2075\u2076\u2077\u2078\u2079\u207a\u207b\u207c\u207d\u207e\u2071\u207f        ");
    static const QString down = QString::fromUtf8("\u2080\u2081\u2082\u2083\u2084\u2085\u2086\u2087\u2088\u2089\u208a\u208b\u208c\u208d\u208e\u1d62\u2099\u2090\u2091\u2092\u2093\u2c7c\u2096\u2098\u209c");
    if (text.isEmpty())
        return text;
    QString set;
    for (const QChar c : text) {
        const int at = plain.indexOf(c == QChar(0x2212) ? QLatin1Char('-') : c);
        const QChar form = at < 0 ? QChar(' ') : (raised ? up : down).at(at);
        if (form == QLatin1Char(' ')) {
            const QString mark = raised ? QStringLiteral("^") : QStringLiteral("_");
            return text.size() == 1 ? mark + text : mark + QLatin1Char('(') + text + QLatin1Char(')');
        }
        set += form;
    }
    return set;
}

QString grouped(const QString &text)
{
    return text.size() <= 1 ? text : QLatin1Char('(') + text + QLatin1Char(')');
}

// The value of a property of an equation part (m:dPr/m:begChr and the like)
// while reading the properties element; fallback when the part does not set it.
struct MathProperties
{
    QHash<QString, QString> values;
    QString value(const char *name, const QString &fallback) const
    {
        const auto it = values.constFind(QLatin1String(name));
        return it == values.constEnd() ? fallback : it.value();
    }
};

MathProperties readMathProperties(QXmlStreamReader &reader)
{
    MathProperties properties;
    int depth = 1;
    while (depth > 0 && !reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            ++depth;
            if (depth == 2 && reader.namespaceUri() == kMathNs && reader.attributes().hasAttribute(kMathNs, QLatin1String("val")))
                properties.values.insert(reader.name().toString(), reader.attributes().value(kMathNs, QLatin1String("val")).toString());
        } else if (reader.isEndElement()) {
            --depth;
        }
    }
    return properties;
}

// Reads the equation part the reader stands on, to its end.
QString mathText(QXmlStreamReader &reader, int depth)
{
    if (depth > kMathDepth) {
        reader.skipCurrentElement();
        return {};
    }
    const QString part = reader.namespaceUri() == kMathNs ? reader.name().toString() : QString();
    const bool textElement = reader.name() == QLatin1String("t")
                             && (reader.namespaceUri() == kMathNs || reader.namespaceUri() == kWordNs);
    if (textElement)
        return reader.readElementText(QXmlStreamReader::IncludeChildElements);
    MathProperties properties;
    QHash<QString, QString> arguments; // e, sub, sup, num, den, deg, fName, lim: by name
    QStringList parts;                 // every argument in order
    QStringList lines;                 // the equations of a display or an array
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement())
            break;
        if (!reader.isStartElement())
            continue;
        const QString child = reader.name().toString();
        if (child.endsWith(QLatin1String("Pr"))) {
            // The properties of the part (and run properties, which carry no text).
            properties = readMathProperties(reader);
            continue;
        }
        const QString text = mathText(reader, depth + 1);
        if (child == QLatin1String("oMath") || (part == QLatin1String("eqArr") && child == QLatin1String("e"))
            || (part == QLatin1String("m") && child == QLatin1String("mr"))) {
            lines << text;
            continue;
        }
        arguments[child] += text;
        parts << text;
    }
    const QString e = arguments.value(QStringLiteral("e"));
    const QString sub = arguments.value(QStringLiteral("sub"));
    const QString sup = arguments.value(QStringLiteral("sup"));
    if (part == QLatin1String("oMathPara") || part == QLatin1String("eqArr"))
        return lines.join(QLatin1Char('\n'));
    if (part == QLatin1String("m"))
        return lines.join(QStringLiteral("; "));
    if (part == QLatin1String("mr"))
        return parts.join(QStringLiteral(", "));
    if (part == QLatin1String("sSup"))
        return e + scripted(sup, true);
    if (part == QLatin1String("sSub"))
        return e + scripted(sub, false);
    if (part == QLatin1String("sSubSup"))
        return e + scripted(sub, false) + scripted(sup, true);
    if (part == QLatin1String("sPre"))
        return scripted(sub, false) + scripted(sup, true) + e;
    if (part == QLatin1String("f"))
        return grouped(arguments.value(QStringLiteral("num"))) + QLatin1Char('/') + grouped(arguments.value(QStringLiteral("den")));
    if (part == QLatin1String("rad")) {
        const QString degree = arguments.value(QStringLiteral("deg"));
        return (degree.isEmpty() ? QString() : scripted(degree, true)) + QChar(0x221A) + grouped(e);
    }
    if (part == QLatin1String("d")) {
        return properties.value("begChr", QStringLiteral("(")) + parts.join(properties.value("sepChr", QStringLiteral("|")))
               + properties.value("endChr", QStringLiteral(")"));
    }
    if (part == QLatin1String("nary"))
        return properties.value("chr", QString(QChar(0x222B))) + scripted(sub, false) + scripted(sup, true) + QLatin1Char(' ') + e;
    if (part == QLatin1String("func"))
        return arguments.value(QStringLiteral("fName")) + QLatin1Char(' ') + e;
    if (part == QLatin1String("acc"))
        return e + properties.value("chr", QString(QChar(0x0302)));
    if (part == QLatin1String("limLow"))
        return e + scripted(arguments.value(QStringLiteral("lim")), false);
    if (part == QLatin1String("limUpp"))
        return e + scripted(arguments.value(QStringLiteral("lim")), true);
    return parts.join(QString());
}

// --- Fields and content controls.
// An open field: whether its result (after its separator) is being read, and
// what a form field shows of its own (a drop-down's chosen entry, a check
// box's mark), which its result does not hold.
struct Field
{
    bool result = false;
    QString shows;
};

// Reads a field's begin mark to its end: what its form field data shows.
QString formFieldShows(QXmlStreamReader &reader)
{
    QStringList entries;
    int chosen = -1, fallback = 0;
    bool checkBox = false;
    int checked = -1, checkedByDefault = 0;
    int depth = 1;
    QString in;
    while (depth > 0 && !reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement()) {
            --depth;
            continue;
        }
        if (!reader.isStartElement())
            continue;
        ++depth;
        if (reader.namespaceUri() != kWordNs)
            continue;
        const QStringRef name = reader.name();
        const QStringRef value = reader.attributes().value(kWordNs, QLatin1String("val"));
        if (name == QLatin1String("ddList")) {
            in = QStringLiteral("ddList");
        } else if (name == QLatin1String("checkBox")) {
            in = QStringLiteral("checkBox");
            checkBox = true;
        } else if (in == QLatin1String("ddList") && name == QLatin1String("listEntry")) {
            entries << value.toString();
        } else if (in == QLatin1String("ddList") && name == QLatin1String("result")) {
            chosen = value.toInt();
        } else if (in == QLatin1String("ddList") && name == QLatin1String("default")) {
            fallback = value.toInt();
        } else if (in == QLatin1String("checkBox") && name == QLatin1String("checked")) {
            checked = onOff(reader.attributes());
        } else if (in == QLatin1String("checkBox") && name == QLatin1String("default")) {
            checkedByDefault = onOff(reader.attributes());
        }
    }
    if (checkBox)
        return QString(QChar((checked >= 0 ? checked : checkedByDefault) ? 0x2612 : 0x2610));
    const int index = chosen >= 0 ? chosen : fallback;
    return index >= 0 && index < entries.size() ? entries.at(index) : QString();
}

// What a content control's properties say of its content.
struct Control
{
    bool placeholder = false; // its content is the placeholder of an empty control
    bool checkBox = false;
    QString mark;             // a check box's mark for its state
};

Control readControlProperties(QXmlStreamReader &reader)
{
    Control control;
    bool checked = false;
    QString checkedMark = QString(QChar(0x2612)), uncheckedMark = QString(QChar(0x2610));
    int depth = 1;
    while (depth > 0 && !reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement()) {
            --depth;
            continue;
        }
        if (!reader.isStartElement())
            continue;
        ++depth;
        const QStringRef name = reader.name();
        if (reader.namespaceUri() == kWordNs && name == QLatin1String("showingPlcHdr")) {
            control.placeholder = onOff(reader.attributes()) == 1;
        } else if (reader.namespaceUri() == kWord2010Ns) {
            const QStringRef value = reader.attributes().value(kWord2010Ns, QLatin1String("val"));
            bool ok = false;
            const uint code = value.toUInt(&ok, 16);
            const QString mark = ok && code > 0 && code <= 0x10FFFF && QChar::isPrint(code) ? QString::fromUcs4(&code, 1) : QString();
            if (name == QLatin1String("checkbox"))
                control.checkBox = true;
            else if (name == QLatin1String("checked"))
                checked = value == QLatin1String("1") || value == QLatin1String("true");
            else if (name == QLatin1String("checkedState") && !mark.isEmpty())
                checkedMark = mark;
            else if (name == QLatin1String("uncheckedState") && !mark.isEmpty())
                uncheckedMark = mark;
        }
    }
    control.mark = checked ? checkedMark : uncheckedMark;
    return control;
}

struct Paragraph
{
    QString text, style;
    int outlineLevel = -1;   // set on the paragraph itself
    bool markRemoved = false; // a tracked deletion or move took its mark away
    QString numId;           // the list set on the paragraph itself (null: none set)
    int listLevel = -1;
    bool pendingBreak = false; // a page or column break waits for the words after it
    QString pictures;          // the descriptions of the pictures it holds
};

struct Run
{
    QString style;
    int vanish = -1;
    RunFonts fonts; // the fonts set on the run itself
};

// The level that a list style's name gives its items: "List Number" the
// first, "List Number 2" the second and so on; 0 when the name gives none.
int levelOfListStyle(const QString &name)
{
    static const QRegularExpression named(QStringLiteral("^list\\s*number(?:\\s*(\\d))?$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = named.match(name.trimmed());
    if (!m.hasMatch())
        return 0;
    return m.captured(1).isEmpty() ? 1 : qMax(1, m.captured(1).toInt());
}

// The lists numbered by styles whose names give their levels, taken together:
// the items of "List Number" and "List Number 2" are one outline's two levels.
const QLatin1String kNamedLevels("\x01named levels");

// A paragraph as it is handed on, with the list it is numbered in.
struct Emitted
{
    QString text, style;
    int level = 0;
    QString list;       // empty when the paragraph shows no list number
    int listLevel = 0;
};

// A document without headings of its own whose numbered list carries its
// structure (items at more than one level, or items with body text between
// them) is outlined by that list: its items are headings of their levels.
void outlineByLists(QVector<Emitted> &paragraphs)
{
    for (const Emitted &p : qAsConst(paragraphs)) {
        if (p.level > 0)
            return;
    }
    struct Use
    {
        int items = 0;
        QSet<int> levels;
        bool bodyBetween = false;
        bool bodySince = false;
    };
    QHash<QString, Use> lists;
    for (const Emitted &p : qAsConst(paragraphs)) {
        if (p.list.isEmpty()) {
            if (!p.text.trimmed().isEmpty()) {
                for (Use &use : lists)
                    use.bodySince = true;
            }
            continue;
        }
        Use &use = lists[p.list];
        if (use.items > 0 && use.bodySince)
            use.bodyBetween = true;
        ++use.items;
        use.levels.insert(p.listLevel);
        use.bodySince = false;
    }
    for (Emitted &p : paragraphs) {
        const auto it = lists.constFind(p.list);
        if (it != lists.constEnd() && it->items >= 2 && (it->levels.size() > 1 || it->bodyBetween))
            p.level = p.listLevel + 1;
    }
}
} // namespace

void appendParagraph(QJsonArray &doc, int &textCount, const QString &text, const QString &style, int outlineLevel)
{
    const QJsonObject para{{QStringLiteral("style"), style.isEmpty() ? QStringLiteral("Normal") : style},
                           {QStringLiteral("outlineLevel"), outlineLevel},
                           {QStringLiteral("isTitle"), isTitleStyle(style) && !text.trimmed().isEmpty()}};
    doc.append(QJsonObject{{QStringLiteral("id"), QStringLiteral("0_%1").arg(doc.size())},
                           {QStringLiteral("content"), text},
                           {QStringLiteral("para"), para}});
    textCount += characterCount(text.trimmed());
}

int characterCount(const QString &text)
{
    int count = 0;
    for (int i = 0; i < text.size(); ++i) {
        // A pair of surrogates is one character.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        ++count;
    }
    return count;
}

// A paragraph of a text box is a paragraph of its own that follows the
// paragraph holding the box; of alternative content only the first choice is
// read; tab stops of the paragraph properties are no tabs, and a page or column
// break between words keeps them apart as a line break does (at a paragraph's
// start or end it is none).
bool readParagraphs(const QByteArray &documentXml, const QByteArray &stylesXml, const QByteArray &numberingXml, QJsonArray &doc,
                    int &textCount)
{
    Styles styles;
    if (!readStyles(stylesXml, styles))
        return false;
    Numbering numbering;
    if (!readNumbering(numberingXml, numbering))
        return false;
    ListCounter counter(numbering);
    QVector<Emitted> emitted;
    QXmlStreamReader reader(documentXml);
    QVector<Paragraph> open;          // the paragraph being read and those it holds
    QVector<QVector<Paragraph>> held; // per open paragraph: text-box paragraphs to follow it
    QVector<Run> runs;                // the runs being read, innermost last
    QVector<bool> alternatives;       // per open alternative content: one branch read
    int inText = 0, inProperties = 0, inRunProperties = 0;
    // The paragraphs whose marks were taken away, waiting for the one they join.
    Paragraph joined;
    bool joining = false;
    QVector<Paragraph> joinedHeld;
    const auto emitParagraph = [&](const Paragraph &p) {
        Emitted e;
        e.text = p.text;
        e.style = p.style;
        e.level = p.outlineLevel >= 0 ? levelOfOutline(p.outlineLevel) : styleLevel(styles, p.style);
        // The list number the paragraph shows, from the paragraph or its
        // style; a list of the number 0 takes the style's list away.
        int levelOfStyle = -1;
        const QString styleNumber = styleList(styles, p.style, levelOfStyle);
        const QString numId = p.numId.isNull() ? styleNumber : p.numId;
        if (!numId.isEmpty() && numId != QLatin1String("0")) {
            int level = p.listLevel >= 0 ? p.listLevel : levelOfStyle;
            if (level < 0)
                level = qMax(0, counter.levelOfStyle(numId, p.style));
            // An empty paragraph is counted; its lone number carries no text.
            const QString number = counter.next(numId, level);
            if (!e.text.trimmed().isEmpty()) {
                if (counter.numbers(numId, level)) {
                    const auto style = styles.constFind(p.style);
                    const int named = levelOfListStyle(style != styles.constEnd() && !style->name.isEmpty() ? style->name : p.style);
                    e.list = named > 0 ? QString(kNamedLevels) : counter.listOf(numId);
                    // The name's level counts where the list does not give
                    // the style that level itself (a multilevel list whose
                    // second level is "List Number 2" already does).
                    int levelOfList = levelOfStyle >= 0 ? levelOfStyle : counter.levelOfStyle(numId, p.style);
                    if (levelOfList < 0)
                        levelOfList = level;
                    e.listLevel = qMin(kListLevels - 1, level + qMax(0, named - 1 - levelOfList));
                }
                e.text.prepend(number);
            }
        }
        // A heading or title without text is none: a picture's description
        // stands for its text where the document gives one.
        if ((e.level > 0 || isTitleStyle(e.style)) && e.text.trimmed().isEmpty()) {
            if (p.pictures.trimmed().isEmpty())
                e.level = 0;
            else
                e.text = p.pictures.trimmed();
        }
        emitted.append(e);
    };
    // Whether the text of the innermost run is shown.
    const auto shown = [&] {
        if (runs.isEmpty() || open.isEmpty())
            return true;
        const Run &run = runs.last();
        int vanish = run.vanish;
        if (vanish < 0)
            vanish = styleVanish(styles, run.style);
        if (vanish < 0)
            vanish = styleVanish(styles, open.last().style);
        return vanish != 1;
    };
    QVector<Field> fields;     // the open fields, innermost last
    QVector<Control> controls; // the open content controls, innermost last
    // A field's instructions, and the results of fields inside them, are not
    // shown: only the result of every open field is.
    const auto visible = [&] {
        if (open.isEmpty() || !shown())
            return false;
        return std::all_of(fields.cbegin(), fields.cend(), [](const Field &field) { return field.result; });
    };
    const auto append = [&](const QString &text) {
        if (text.isEmpty() || !visible())
            return;
        Paragraph &p = open.last();
        if (p.pendingBreak && !p.text.isEmpty() && !p.text.endsWith(QLatin1Char('\n')) && !text.startsWith(QLatin1Char('\n')))
            p.text += QLatin1Char('\n');
        p.pendingBreak = false;
        p.text += text;
    };
    // The text of the innermost run, in the characters its font draws.
    const auto runText = [&](const QString &text) {
        return runs.isEmpty() ? text : symbolText(runs.last().fonts, text);
    };
    while (!reader.atEnd()) {
        reader.readNext();
        const QStringRef name = reader.name();
        const bool word = reader.namespaceUri() == kWordNs;
        if (reader.isStartElement()) {
            if (reader.namespaceUri() == kMarkupNs) {
                // Alternative content holds the same content once per choice
                // and once more as fallback: only the first of them is read.
                if (name == QLatin1String("AlternateContent")) {
                    alternatives.append(false);
                } else if ((name == QLatin1String("Choice") || name == QLatin1String("Fallback")) && !alternatives.isEmpty()) {
                    if (alternatives.last())
                        reader.skipCurrentElement();
                    alternatives.last() = true;
                }
                continue;
            }
            if (reader.namespaceUri() == kMathNs) {
                // An equation, in line or on its own line, reads as its text.
                if (name == QLatin1String("oMathPara") || name == QLatin1String("oMath")) {
                    const QString text = mathText(reader, 0);
                    append(text);
                }
                continue;
            }
            if (reader.namespaceUri() == kDrawingNs && name == QLatin1String("docPr") && visible()) {
                // A shown picture's own description, else its title.
                const QXmlStreamAttributes attributes = reader.attributes();
                QString described = attributes.value(QLatin1String("descr")).toString().simplified();
                if (described.isEmpty())
                    described = attributes.value(QLatin1String("title")).toString().simplified();
                if (!described.isEmpty()) {
                    Paragraph &p = open.last();
                    p.pictures += (p.pictures.isEmpty() ? QString() : QStringLiteral(" ")) + described;
                }
                continue;
            }
            if (!word)
                continue;
            if (name == QLatin1String("sdt")) {
                controls.append(Control());
            } else if (name == QLatin1String("sdtPr")) {
                if (!controls.isEmpty())
                    controls.last() = readControlProperties(reader);
                else
                    reader.skipCurrentElement();
            } else if (name == QLatin1String("sdtContent") && !controls.isEmpty()
                       && (controls.last().placeholder || controls.last().checkBox)) {
                // The placeholder of an empty control is no content; a check
                // box shows the mark of its state.
                reader.skipCurrentElement();
                if (!controls.last().placeholder)
                    append(controls.last().mark);
            } else if (name == QLatin1String("p")) {
                open.append(Paragraph());
                held.append(QVector<Paragraph>());
            } else if (open.isEmpty()) {
                continue;
            } else if (name == QLatin1String("pPrChange") || name == QLatin1String("rPrChange")) {
                reader.skipCurrentElement(); // the properties before a tracked change
            } else if (name == QLatin1String("pPr")) {
                ++inProperties;
            } else if (inProperties > 0 && name == QLatin1String("pStyle")) {
                open.last().style = reader.attributes().value(kWordNs, QLatin1String("val")).toString();
            } else if (inProperties > 0 && name == QLatin1String("outlineLvl")) {
                open.last().outlineLevel = reader.attributes().value(kWordNs, QLatin1String("val")).toInt();
            } else if (inProperties > 0 && name == QLatin1String("numId")) {
                open.last().numId = reader.attributes().value(kWordNs, QLatin1String("val")).toString();
                if (open.last().numId.isNull())
                    open.last().numId = QLatin1String("");
            } else if (inProperties > 0 && name == QLatin1String("ilvl")) {
                open.last().listLevel = qBound(0, reader.attributes().value(kWordNs, QLatin1String("val")).toInt(), kListLevels - 1);
            } else if (inProperties > 0 && (name == QLatin1String("del") || name == QLatin1String("moveFrom"))) {
                open.last().markRemoved = true; // in the properties of the paragraph mark
            } else if (inProperties > 0) {
                continue; // tab stops and every other property carry no text
            } else if (name == QLatin1String("moveFrom") || name == QLatin1String("del") || name == QLatin1String("rt")) {
                // Text a tracked change deleted or moved away, and the ruby
                // text set over its base text, are no text of the paragraph.
                reader.skipCurrentElement();
            } else if (name == QLatin1String("r")) {
                runs.append(Run());
            } else if (name == QLatin1String("rPr")) {
                ++inRunProperties;
            } else if (inRunProperties > 0) {
                if (runs.isEmpty())
                    continue;
                if (name == QLatin1String("vanish"))
                    runs.last().vanish = onOff(reader.attributes());
                else if (name == QLatin1String("rStyle"))
                    runs.last().style = reader.attributes().value(kWordNs, QLatin1String("val")).toString();
                else if (name == QLatin1String("rFonts")) {
                    // The fonts of the run's ASCII and high-ANSI characters;
                    // its private-use symbol codes are drawn in a symbol font
                    // set for either, or for its other characters.
                    const auto font = [&](const char *kind) {
                        return reader.attributes().value(kWordNs, QLatin1String(kind)).toString();
                    };
                    runs.last().fonts = runFonts(font("ascii"), font("hAnsi"), {font("cs"), font("eastAsia")});
                }
            } else if (name == QLatin1String("t")) {
                ++inText;
            } else if (name == QLatin1String("tab") || name == QLatin1String("ptab")) {
                append(QStringLiteral("\t"));
            } else if (name == QLatin1String("fldChar")) {
                const QStringRef type = reader.attributes().value(kWordNs, QLatin1String("fldCharType"));
                if (type == QLatin1String("begin")) {
                    Field field;
                    field.shows = formFieldShows(reader);
                    fields.append(field);
                } else if (type == QLatin1String("separate") && !fields.isEmpty()) {
                    fields.last().result = true;
                    append(fields.last().shows);
                    fields.last().shows.clear();
                } else if (type == QLatin1String("end") && !fields.isEmpty()) {
                    // A form field without a result shows what its data says.
                    fields.last().result = true;
                    append(fields.last().shows);
                    fields.removeLast();
                }
            } else if (name == QLatin1String("sym")) {
                // A character of a symbol font, by the font's own code; one
                // of a font not known here is read as its code.
                bool ok = false;
                const uint code = reader.attributes().value(kWordNs, QLatin1String("char")).toUInt(&ok, 16);
                if (ok)
                    append(symbolShown(reader.attributes().value(kWordNs, QLatin1String("font")).toString(), code));
            } else if (name == QLatin1String("noBreakHyphen")) {
                append(QString(QChar(0x2011)));
            } else if (name == QLatin1String("cr")) {
                append(QStringLiteral("\n"));
            } else if (name == QLatin1String("br")) {
                const QStringRef type = reader.attributes().value(kWordNs, QLatin1String("type"));
                if (type != QLatin1String("page") && type != QLatin1String("column"))
                    append(QStringLiteral("\n"));
                else if (!open.isEmpty() && shown())
                    open.last().pendingBreak = true;
            }
        } else if (reader.isCharacters() && inText > 0 && !open.isEmpty()) {
            append(runText(reader.text().toString()));
        } else if (reader.isEndElement() && reader.namespaceUri() == kMarkupNs) {
            if (name == QLatin1String("AlternateContent") && !alternatives.isEmpty())
                alternatives.removeLast();
        } else if (reader.isEndElement() && word) {
            if (name == QLatin1String("sdt")) {
                if (!controls.isEmpty())
                    controls.removeLast();
            } else if (name == QLatin1String("t")) {
                inText = qMax(0, inText - 1);
            } else if (name == QLatin1String("pPr")) {
                inProperties = qMax(0, inProperties - 1);
            } else if (name == QLatin1String("rPr") && inProperties == 0) {
                inRunProperties = qMax(0, inRunProperties - 1);
            } else if (name == QLatin1String("r") && inProperties == 0 && !runs.isEmpty()) {
                runs.removeLast();
            } else if (name == QLatin1String("p") && !open.isEmpty()) {
                Paragraph done = open.takeLast();
                const QVector<Paragraph> following = held.takeLast();
                if (!open.isEmpty()) {
                    held.last().append(done);
                    held.last() += following;
                } else if (done.markRemoved) {
                    // One paragraph with the next: its text goes first.
                    joined.text += done.text;
                    joined.pictures += done.pictures;
                    joined.style = done.style;
                    joined.outlineLevel = done.outlineLevel;
                    joined.numId = done.numId;
                    joined.listLevel = done.listLevel;
                    joining = true;
                    joinedHeld += following;
                } else {
                    if (joining) {
                        done.text.prepend(joined.text);
                        done.pictures.prepend(joined.pictures);
                        joining = false;
                        joined = Paragraph();
                    }
                    emitParagraph(done);
                    for (const Paragraph &p : qAsConst(joinedHeld))
                        emitParagraph(p);
                    joinedHeld.clear();
                    for (const Paragraph &p : following)
                        emitParagraph(p);
                }
            }
        }
    }
    if (joining) {
        emitParagraph(joined);
        for (const Paragraph &p : qAsConst(joinedHeld))
            emitParagraph(p);
    }
    outlineByLists(emitted);
    for (const Emitted &e : qAsConst(emitted))
        appendParagraph(doc, textCount, e.text, e.style, e.level);
    return !reader.hasError();
}

namespace {
quint32 le32(const QByteArray &data, qint64 at)
{
    if (at < 0 || at + 4 > data.size())
        return 0xFFFFFFFFu;
    const auto *p = reinterpret_cast<const uchar *>(data.constData() + at);
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

quint16 le16(const QByteArray &data, qint64 at)
{
    if (at < 0 || at + 2 > data.size())
        return 0xFFFFu;
    const auto *p = reinterpret_cast<const uchar *>(data.constData() + at);
    return quint16(p[0] | p[1] << 8);
}

constexpr quint32 kEndOfChain = 0xFFFFFFFEu;
constexpr quint32 kFreeSector = 0xFFFFFFFFu;

// The sectors of a chain, each once; empty with ok false when the chain
// loops back, leaves the table or is longer than limit.
QVector<quint32> chainOf(const QVector<quint32> &table, quint32 start, qint64 limit, bool &ok)
{
    QVector<quint32> chain;
    ok = true;
    if (start == kEndOfChain)
        return chain;
    QVector<bool> seen(table.size(), false);
    for (quint32 sector = start; sector != kEndOfChain; sector = table.at(int(sector))) {
        if (sector >= quint32(table.size()) || seen.at(int(sector)) || chain.size() >= limit) {
            ok = false;
            return {};
        }
        seen[int(sector)] = true;
        chain << sector;
    }
    return chain;
}

// The bytes of a chain of sectors of the given size, cut to size; ok false
// when a sector lies beyond the bytes or the chain is too short.
QByteArray chainBytes(const QByteArray &bytes, qint64 base, qint64 sectorSize, const QVector<quint32> &chain, quint64 size,
                      bool &ok)
{
    ok = quint64(chain.size()) * quint64(sectorSize) >= size;
    QByteArray out;
    if (!ok)
        return out;
    out.reserve(int(size));
    for (quint32 sector : chain) {
        const qint64 at = base + qint64(sector) * sectorSize;
        const qint64 take = qMin<qint64>(sectorSize, qint64(size) - out.size());
        if (take <= 0)
            break;
        if (at + take > bytes.size()) {
            ok = false;
            return {};
        }
        out.append(bytes.constData() + at, int(take));
    }
    return out;
}
} // namespace

CompoundFile readCompoundFile(const QByteArray &data)
{
    CompoundFile file;
    if (data.size() < 512 || !data.startsWith(QByteArray::fromHex("d0cf11e0a1b11ae1")))
        return file;
    const int shift = le16(data, 0x1E);
    if ((shift != 9 && shift != 12) || le16(data, 0x20) != 6)
        return file;
    const qint64 sectorSize = qint64(1) << shift;
    const qint64 sectorCount = (data.size() - 512) / sectorSize;
    const auto sectorAt = [&](quint32 sector) { return 512 + qint64(sector) * sectorSize; };
    // The sectors of the allocation table: the header's list and the chain of
    // list sectors, each list sector once, no more of them than the file holds.
    QVector<quint32> fatSectors;
    const auto takeFatSector = [&](quint32 sector) {
        if (sector == kFreeSector || sector == kEndOfChain)
            return true;
        if (sector >= quint32(sectorCount) || fatSectors.size() >= sectorCount)
            return false;
        fatSectors << sector;
        return true;
    };
    for (int i = 0; i < 109; ++i) {
        if (!takeFatSector(le32(data, 0x4C + 4 * i)))
            return file;
    }
    QVector<bool> listed(int(sectorCount), false);
    for (quint32 list = le32(data, 0x44); list != kEndOfChain && list != kFreeSector;
         list = le32(data, sectorAt(list) + sectorSize - 4)) {
        if (list >= quint32(sectorCount) || listed.at(int(list)))
            return file;
        listed[int(list)] = true;
        for (qint64 i = 0; i + 1 < sectorSize / 4; ++i) {
            if (!takeFatSector(le32(data, sectorAt(list) + 4 * i)))
                return file;
        }
    }
    // The table has one entry per sector of the file; entries beyond name no sector.
    for (quint32 sector : qAsConst(fatSectors)) {
        for (qint64 i = 0; i < sectorSize / 4 && file.fat.size() < sectorCount; ++i)
            file.fat << le32(data, sectorAt(sector) + 4 * i);
    }
    file.data = data;
    file.sectorSize = sectorSize;
    bool ok = false;
    const QVector<quint32> directory = chainOf(file.fat, le32(data, 0x30), sectorCount, ok);
    if (!ok || directory.isEmpty())
        return file;
    for (quint32 sector : directory) {
        for (qint64 entry = 0; entry < sectorSize / 128; ++entry) {
            const qint64 at = sectorAt(sector) + entry * 128;
            const int length = le16(data, at + 0x40);
            const int type = uchar(data.at(int(at + 0x42)));
            if (length < 2 || length > 64 || length % 2 || type == 0)
                continue;
            CompoundFile::Entry e;
            for (int i = 0; i + 1 < length / 2; ++i)
                e.name += QChar(le16(data, at + 2 * i));
            e.type = type;
            e.start = le32(data, at + 0x74);
            e.size = quint64(le32(data, at + 0x78)) | (shift == 12 ? quint64(le32(data, at + 0x7C)) << 32 : 0);
            file.entries << e;
            file.names << e.name;
        }
    }
    // The small streams live in the root entry's stream, by the small table;
    // a file whose small streams cannot be followed is unreadable, its
    // directory too.
    if (!file.entries.isEmpty() && file.entries.first().type == 5 && file.entries.first().size > 0) {
        const CompoundFile::Entry &root = file.entries.first();
        if (root.size > quint64(data.size()))
            return CompoundFile();
        const QVector<quint32> rootChain = chainOf(file.fat, root.start, sectorCount, ok);
        if (ok)
            file.miniStream = chainBytes(data, 512, sectorSize, rootChain, root.size, ok);
        if (!ok)
            return CompoundFile();
        const QVector<quint32> miniChain = chainOf(file.fat, le32(data, 0x3C), sectorCount, ok);
        if (!ok)
            return CompoundFile();
        const qint64 miniSectors = file.miniStream.size() / 64;
        for (quint32 sector : miniChain) {
            for (qint64 i = 0; i < sectorSize / 4 && file.miniFat.size() < miniSectors; ++i)
                file.miniFat << le32(data, sectorAt(sector) + 4 * i);
        }
    }
    file.valid = true;
    return file;
}

bool CompoundFile::stream(const QString &name, QByteArray &bytes) const
{
    bytes.clear();
    for (const Entry &entry : entries) {
        if (entry.type != 2 || entry.name != name)
            continue;
        if (entry.size > quint64(data.size()))
            return false;
        bool ok = false;
        if (entry.size < 4096) {
            const QVector<quint32> chain = chainOf(miniFat, entry.start, miniFat.size(), ok);
            if (ok)
                bytes = chainBytes(miniStream, 0, 64, chain, entry.size, ok);
        } else {
            const QVector<quint32> chain = chainOf(fat, entry.start, fat.size(), ok);
            if (ok)
                bytes = chainBytes(data, 512, sectorSize, chain, entry.size, ok);
        }
        return ok;
    }
    return false;
}

QStringList compoundFileStreams(const QByteArray &data)
{
    return readCompoundFile(data).names;
}

QString checkWord97(const CompoundFile &file)
{
    const QString corrupt = QStringLiteral("fileCorrupt");
    QByteArray word;
    if (!file.valid || !file.stream(QStringLiteral("WordDocument"), word) || word.size() < 0x20)
        return corrupt;
    if (le16(word, 0) != 0xA5EC)
        return corrupt;
    const int version = le16(word, 2);
    if (version < 0xC1) // before Word 97: read as the library reads them
        return version >= 101 ? QStringLiteral("ok") : corrupt;
    // The header's parts: 14 shorts, 22 longs and the pairs of offsets and
    // lengths into the table stream, up to the piece table's at least.
    if (le16(word, 0x20) != 14 || le16(word, 0x3E) != 22)
        return corrupt;
    const int pairs = le16(word, 0x98);
    if (pairs < 34 || 0x9A + 8 * qint64(pairs) > word.size())
        return corrupt;
    const quint16 flags = le16(word, 0x0A);
    QByteArray table;
    if (!file.stream(flags & 0x0200 ? QStringLiteral("1Table") : QStringLiteral("0Table"), table))
        return corrupt;
    // A protected document's tables are enciphered: they cannot be checked.
    if (flags & 0x0100)
        return QStringLiteral("fileEncrypt");
    const auto fc = [&](int pair) { return le32(word, 0x9A + 8 * pair); };
    const auto lcb = [&](int pair) { return le32(word, 0x9A + 8 * pair + 4); };
    for (int pair = 0; pair < pairs; ++pair) {
        if (lcb(pair) > 0 && quint64(fc(pair)) + lcb(pair) > quint64(table.size()))
            return corrupt;
    }
    // The style sheet, and the tables of the pages holding character and
    // paragraph properties: each page within the document's stream.
    if (lcb(1) < 2 || le16(table, fc(1)) > lcb(1))
        return corrupt;
    for (int pair : {12, 13}) {
        const quint32 size = lcb(pair);
        if (size < 4 || (size - 4) % 8)
            return corrupt;
        const quint32 count = (size - 4) / 8;
        for (quint32 i = 0; i < count; ++i) {
            const quint64 page = le32(table, fc(pair) + 4 * qint64(count + 1) + 4 * qint64(i)) & 0x3FFFFF;
            if ((page + 1) * 512 > quint64(word.size()))
                return corrupt;
        }
    }
    // The piece table: the characters of every piece within the document's
    // stream, and the text's parts within the pieces.
    qint64 at = fc(33);
    const qint64 clxEnd = at + lcb(33);
    while (at < clxEnd && table.at(int(at)) == 0x01)
        at += 3 + le16(table, at + 1);
    if (at >= clxEnd || table.at(int(at)) != 0x02)
        return corrupt;
    const quint32 plcSize = le32(table, at + 1);
    at += 5;
    if (plcSize < 16 || (plcSize - 4) % 12 || at + plcSize > clxEnd)
        return corrupt;
    const quint32 pieces = (plcSize - 4) / 12;
    const auto cpAt = [&](quint32 i) { return le32(table, at + 4 * qint64(i)); };
    if (cpAt(0) != 0)
        return corrupt;
    for (quint32 i = 0; i < pieces; ++i) {
        if (cpAt(i + 1) <= cpAt(i))
            return corrupt;
        const quint32 value = le32(table, at + 4 * qint64(pieces + 1) + 8 * qint64(i) + 2);
        const bool compressed = value & 0x40000000u;
        const quint64 start = compressed ? (value & 0x3FFFFFFFu) / 2 : value;
        if (start + quint64(cpAt(i + 1) - cpAt(i)) * (compressed ? 1 : 2) > quint64(word.size()))
            return corrupt;
    }
    const quint32 previous = cpAt(pieces);
    quint64 text = 0;
    for (int i = 0; i < 8; ++i) {
        const qint32 count = qint32(le32(word, 0x4C + 4 * i));
        if (count < 0)
            return corrupt;
        text += quint64(count);
    }
    if (le32(word, 0x4C) == 0 || text > previous)
        return corrupt;
    return QStringLiteral("ok");
}

namespace {
constexpr quint16 kSprmOutlineLevel = 0x2640;

// The value of the outline-level property among the properties (a grpprl);
// -1 when they do not set it or cannot be followed.
int outlineLevelOf(const uchar *properties, qint64 size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(properties), int(qBound<qint64>(0, size, 1 << 20)));
    qint64 at = 0;
    while (at + 2 < bytes.size()) {
        const quint16 sprm = le16(bytes, at);
        at += 2;
        qint64 operand = 0;
        switch (sprm >> 13) {
        case 0:
        case 1:
            operand = 1;
            break;
        case 2:
        case 4:
        case 5:
            operand = 2;
            break;
        case 3:
            operand = 4;
            break;
        case 7:
            operand = 3;
            break;
        default:
            // Of variable length: the table definition counts two bytes of
            // length, every other property one; a tab-stop change of the
            // longer form is not followed.
            if (sprm == 0xD608) {
                operand = 2 + qint64(le16(bytes, at)) - 1;
            } else {
                const int length = uchar(bytes.at(int(at)));
                if (sprm == 0xC615 && length == 255)
                    return -1;
                operand = 1 + length;
            }
            break;
        }
        if (operand < 1 || at + operand > bytes.size())
            return -1;
        if (sprm == kSprmOutlineLevel)
            return uchar(bytes.at(int(at)));
        at += operand;
    }
    return -1;
}

} // namespace

int Word97Levels::levelAt(quint32 cp) const
{
    for (const Piece &piece : pieces) {
        if (cp < piece.cp || cp >= piece.cpEnd)
            continue;
        const quint32 fc = piece.fc + (cp - piece.cp) * (piece.compressed ? 1 : 2);
        // The last span that begins at or before the position.
        const auto after = std::upper_bound(spans.cbegin(), spans.cend(), fc,
                                            [](quint32 at, const Span &span) { return at < span.from; });
        if (after == spans.cbegin())
            return -1;
        const Span &span = *(after - 1);
        return fc < span.to ? span.level : -1;
    }
    return -1;
}

namespace {
// The names of the styles of the style sheet at [at, at + size) of the
// stream, by number: each name in 16-bit characters (wide) or in bytes, after
// the part of its entry that every entry has; empty where it does not fit its entry.
QVector<QString> styleNamesOf(const QByteArray &stream, qint64 at, qint64 size, bool wide)
{
    QVector<QString> names;
    const qint64 end = qMin<qint64>(at + size, stream.size());
    if (at < 0 || size < 6 || end <= at + 6)
        return names;
    const qint64 header = le16(stream, at);
    const int count = le16(stream, at + 2);
    const qint64 base = le16(stream, at + 4);
    for (qint64 entry = at + 2 + header; names.size() < count && entry + 2 <= end;) {
        const qint64 from = entry + 2, to = qMin(from + le16(stream, entry), end);
        const qint64 name = from + base;
        QString read;
        if (wide && name + 2 <= to) {
            const qint64 length = le16(stream, name);
            for (qint64 i = 0; i < length && name + 4 + 2 * i <= to; ++i)
                read += QChar(le16(stream, name + 2 + 2 * i));
            if (read.size() != length)
                read.clear();
        } else if (!wide && name + 1 <= to) {
            const qint64 length = uchar(stream.at(int(name)));
            if (name + 1 + length <= to)
                read = QString::fromLatin1(stream.constData() + name + 1, int(length));
        }
        names << read;
        entry = to;
    }
    return names;
}
} // namespace

Word97Levels readWord97Levels(const CompoundFile &file)
{
    Word97Levels levels;
    QByteArray word, table;
    if (!file.stream(QStringLiteral("WordDocument"), word) || word.size() < 0x9A + 8 * 34)
        return levels;
    const quint16 flags = le16(word, 0x0A);
    if (!file.stream(flags & 0x0200 ? QStringLiteral("1Table") : QStringLiteral("0Table"), table) || (flags & 0x0100))
        return levels;
    const auto fc = [&](int pair) { return qint64(le32(word, 0x9A + 8 * pair)); };
    const auto lcb = [&](int pair) { return qint64(le32(word, 0x9A + 8 * pair + 4)); };
    // The pieces of the text.
    qint64 at = fc(33);
    const qint64 clxEnd = qMin<qint64>(at + lcb(33), table.size());
    while (at < clxEnd && table.at(int(at)) == 0x01)
        at += 3 + le16(table, at + 1);
    if (at < clxEnd && table.at(int(at)) == 0x02) {
        const quint32 size = le32(table, at + 1);
        at += 5;
        if (size >= 16 && (size - 4) % 12 == 0 && at + size <= clxEnd) {
            const quint32 count = (size - 4) / 12;
            for (quint32 i = 0; i < count; ++i) {
                const quint32 value = le32(table, at + 4 * qint64(count + 1) + 8 * qint64(i) + 2);
                Word97Levels::Piece piece;
                piece.cp = le32(table, at + 4 * qint64(i));
                piece.cpEnd = le32(table, at + 4 * qint64(i + 1));
                piece.compressed = value & 0x40000000u;
                piece.fc = piece.compressed ? (value & 0x3FFFFFFFu) / 2 : value;
                levels.pieces << piece;
            }
        }
    }
    // The pages of paragraph properties.
    const qint64 size = lcb(13);
    if (size < 4 || (size - 4) % 8 || fc(13) + size > table.size())
        return levels;
    const qint64 pages = (size - 4) / 8;
    for (qint64 i = 0; i < pages; ++i) {
        const qint64 page = qint64(le32(table, fc(13) + 4 * (pages + 1) + 4 * i) & 0x3FFFFF) * 512;
        if (page + 512 > word.size())
            continue;
        const int runs = uchar(word.at(int(page + 511)));
        if (4 * (runs + 1) + 13 * runs > 511)
            continue;
        for (int r = 0; r < runs; ++r) {
            Word97Levels::Span span;
            span.from = le32(word, page + 4 * r);
            span.to = le32(word, page + 4 * (r + 1));
            const qint64 papx = page + 2 * qint64(uchar(word.at(int(page + 4 * (runs + 1) + 13 * r))));
            if (papx > page && papx < page + 511) {
                const int cb = uchar(word.at(int(papx)));
                const qint64 start = cb ? papx + 1 : papx + 2;
                const qint64 length = cb ? 2 * cb - 1 : 2 * qint64(uchar(word.at(int(qMin(papx + 1, page + 511)))));
                // The paragraph's style comes first, then its properties.
                if (length > 2 && start + length <= page + 511)
                    span.level = outlineLevelOf(reinterpret_cast<const uchar *>(word.constData() + start + 2), length - 2);
            }
            levels.spans << span;
        }
    }
    std::stable_sort(levels.spans.begin(), levels.spans.end(), [](const Word97Levels::Span &a, const Word97Levels::Span &b) { return a.from < b.from; });
    return levels;
}

namespace {
// The outline-level property of a paragraph style, or of the styles it is
// based on; -1 when none of them sets it.
int word97StyleOutline(const STSH &stsh, int istd)
{
    for (int depth = 0; depth < kStyleDepth && istd >= 0 && istd < stsh.Stshi.cstd && stsh.std; ++depth) {
        const STD &std = stsh.std[istd];
        if (std.sgc == 1 && std.cupx > 0 && std.grupxf && std.grupxf[0].cbUPX > 2 && std.grupxf[0].upx.papx.grpprl) {
            const int level = outlineLevelOf(std.grupxf[0].upx.papx.grpprl, std.grupxf[0].cbUPX - 2);
            if (level >= 0)
                return level;
        }
        if (std.istdBase == 0xFFF)
            break;
        istd = int(std.istdBase);
    }
    return -1;
}

// What the Word 97 reader gathers while the library walks the document.
struct Word97
{
    const Word97Levels *levels = nullptr;
    RunFonts fonts;            // the fonts of the run being read
    QVector<QString> styleNames; // by number
    bool pendingBreak = false; // a page or column break waits for the words after it
    QJsonArray *doc = nullptr;
    int *textCount = nullptr;
    QString text, style;
    int level = 0;
    bool open = false;
    bool hidden = false;
    bool deleted = false;     // the text being read was deleted by a tracked change
    bool markRemoved = false; // so was the mark that ends this paragraph
    // Per open field: whether its result (after the separator) is being read.
    QVector<bool> fields;
    // The main text's characters: notes, headers, footers, comments and
    // text boxes follow them in the file. The text boxes' text is read
    // after the main text, where the file keeps it.
    quint32 mainEnd = 0;
    quint32 boxStart = 0, boxEnd = 0;
    bool reads(quint32 cp) const { return cp < mainEnd || (cp >= boxStart && cp < boxEnd); }
    bool rowEnd = false; // the paragraph is the mark that ends a table row
};

void takeChar(Word97 &w, ushort ch)
{
    switch (ch) {
    case 0x13: // a field begins with its instructions
        w.fields.append(false);
        return;
    case 0x14: // the field's result follows
        if (!w.fields.isEmpty())
            w.fields.last() = true;
        return;
    case 0x15:
        if (!w.fields.isEmpty())
            w.fields.removeLast();
        return;
    case 0x0D:
        w.markRemoved = w.deleted;
        return;
    default:
        break;
    }
    for (bool result : qAsConst(w.fields)) {
        if (!result)
            return; // a field's instructions are no text
    }
    if (w.hidden || !w.open)
        return;
    switch (ch) {
    case 0x09:
        w.text += QLatin1Char('\t');
        break;
    case 0x0B:
        w.text += QLatin1Char('\n');
        break;
    case 0x1E:
        w.text += QChar(0x2011); // non-breaking hyphen
        break;
    case 0x0C:
    case 0x0E:
        // A page (or section) or column break keeps the words around it
        // apart; at the paragraph's start or end it is none.
        w.pendingBreak = true;
        return;
    default:
        // Paragraph, cell and section marks, optional hyphens and the
        // anchors of pictures and notes are no text.
        if (ch >= 0x20) {
            if (w.pendingBreak && !w.text.isEmpty() && !w.text.endsWith(QLatin1Char('\n')))
                w.text += QLatin1Char('\n');
            const uint shown = shownCharacter(w.fonts, ch);
            if (shown != ch)
                w.text += QString::fromUcs4(&shown, 1);
            else
                w.text += QChar(ch); // half of a pair of surrogates too
        }
        break;
    }
    if (ch != 0x0C && ch != 0x0E)
        w.pendingBreak = false;
}

int word97Char(wvParseStruct *ps, U16 ch, U8 chartype, U16 lid)
{
    auto &w = *static_cast<Word97 *>(ps->userData);
    if (w.reads(ps->currentcp))
        takeChar(w, chartype ? wvHandleCodePage(ch, lid) : ch);
    return 0;
}

// The name of the font of the number in the document's font table.
QString word97Font(wvParseStruct *ps, int code)
{
    if (code < 0 || code >= int(ps->fonts.nostrings) || !ps->fonts.ffn)
        return {};
    const XCHAR *name = ps->fonts.ffn[code].xszFfn;
    int length = 0;
    while (length < 65 && name[length])
        ++length;
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(name), length);
}

int word97SpecialChar(wvParseStruct *ps, U16 ch, CHP *chp)
{
    auto &w = *static_cast<Word97 *>(ps->userData);
    if (!w.reads(ps->currentcp))
        return 0;
    // A symbol inserted as such: the font's character by the font's code.
    if (ch == 0x28 && chp && chp->fSpec) {
        const QString shown = symbolShown(word97Font(ps, chp->ftcSym), chp->xchSym);
        if (!shown.isEmpty() && !w.hidden && w.open && std::all_of(w.fields.cbegin(), w.fields.cend(), [](bool result) { return result; })) {
            if (w.pendingBreak && !w.text.isEmpty() && !w.text.endsWith(QLatin1Char('\n')))
                w.text += QLatin1Char('\n');
            w.pendingBreak = false;
            w.text += shown;
        }
        return 0;
    }
    takeChar(w, ch);
    return 0;
}

int word97Element(wvParseStruct *ps, wvTag tag, void *props, int)
{
    auto &w = *static_cast<Word97 *>(ps->userData);
    switch (tag) {
    case PARABEGIN: {
        const PAP *pap = static_cast<const PAP *>(props);
        w.open = true;
        // A paragraph whose mark a tracked deletion removed is one with this one.
        if (!w.markRemoved)
            w.text.clear();
        w.markRemoved = false;
        w.style.clear();
        w.level = 0;
        w.pendingBreak = false;
        w.rowEnd = pap && pap->fTtp;
        // The outline level set by the paragraph's style or the styles it is
        // based on, else that of a built-in heading style; the paragraph's
        // own is read at its mark (below).
        int outline = -1;
        if (pap) {
            if (pap->istd < ps->stsh.Stshi.cstd && ps->stsh.std) {
                const STD &std = ps->stsh.std[pap->istd];
                // The name as the style sheet keeps it (the library's copy
                // of it may lack its end).
                w.style = w.styleNames.value(pap->istd);
                if (std.sti >= 1 && std.sti <= 9)
                    w.level = int(std.sti);
            }
            if (pap->lvl >= 0 && pap->lvl < 9)
                w.level = pap->lvl + 1;
            outline = word97StyleOutline(ps->stsh, pap->istd);
        }
        if (outline >= 0)
            w.level = levelOfOutline(outline);
        else if (w.level == 0)
            w.level = headingOfName(w.style);
        break;
    }
    case PARAEND:
        // A paragraph is the main text's (or a text box's) when its mark is;
        // the mark ending a table row holds no paragraph, nor does the mark
        // ending a text box.
        if (!w.reads(ps->currentcp) || w.rowEnd || (ps->currentcp >= w.mainEnd && w.text.isEmpty())) {
            w.text.clear();
            w.markRemoved = false;
        } else if (w.open && !w.markRemoved) {
            // The paragraph's properties are those of its mark.
            const int own = w.levels ? w.levels->levelAt(ps->currentcp) : -1;
            if (own >= 0)
                w.level = levelOfOutline(own);
            // A heading without text (a picture alone) is no heading.
            if (w.text.trimmed().isEmpty())
                w.level = 0;
            appendParagraph(*w.doc, *w.textCount, w.text, w.style, w.level);
            w.text.clear();
        }
        w.open = false;
        break;
    case CHARPROPBEGIN: {
        const CHP *chp = static_cast<const CHP *>(props);
        // Hidden text and text a tracked change deleted are not seen.
        w.deleted = chp && chp->fRMarkDel;
        w.hidden = chp && (chp->fVanish || chp->fRMarkDel);
        // The fonts of the run's ASCII and of its other characters.
        w.fonts = chp ? runFonts(word97Font(ps, chp->ftcAscii), word97Font(ps, chp->ftcOther)) : RunFonts();
        break;
    }
    case CHARPROPEND:
        w.hidden = false;
        w.deleted = false;
        break;
    default:
        break;
    }
    return 0;
}
} // namespace

namespace {
// How long the reading of one document may take, in CPU seconds and in all.
constexpr int kReadCpuSeconds = 60;
constexpr int kReadWaitMs = 90000;

// Runs work in a process of its own and gives back what it wrote; false when
// the process ended in any other way than by answering (a crash, an exit of
// the library's own, a limit reached, a time out). The process may use the
// memory the reading of a document of fileSize bytes needs and no more.
bool runApart(const std::function<QByteArray()> &work, qint64 fileSize, QByteArray &answer)
{
    answer.clear();
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    const pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    if (child == 0) {
        close(fds[0]);
        const rlimit cpu{kReadCpuSeconds, kReadCpuSeconds};
        setrlimit(RLIMIT_CPU, &cpu);
#if !defined(__SANITIZE_ADDRESS__)
        // The address sanitizer reserves far more than it uses: it has no limit.
        long pages = 0;
        if (FILE *statm = fopen("/proc/self/statm", "r")) {
            if (fscanf(statm, "%ld", &pages) != 1)
                pages = 0;
            fclose(statm);
        }
        const rlim_t limit = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (rlim_t(1) << 30) + rlim_t(fileSize) * 16;
        const rlimit memory{limit, limit};
        setrlimit(RLIMIT_AS, &memory);
#endif
        const QByteArray bytes = work();
        for (qint64 written = 0; written < bytes.size();) {
            const ssize_t n = write(fds[1], bytes.constData() + written, size_t(bytes.size() - written));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                _exit(3);
            written += n;
        }
        _exit(0);
    }
    close(fds[1]);
    QElapsedTimer clock;
    clock.start();
    bool timedOut = false;
    char buffer[65536];
    for (;;) {
        pollfd readable{fds[0], POLLIN, 0};
        const qint64 left = kReadWaitMs - clock.elapsed();
        if (left <= 0) {
            timedOut = true;
            break;
        }
        const int ready = poll(&readable, 1, int(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) {
            timedOut = ready == 0;
            break;
        }
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        answer.append(buffer, int(n));
    }
    close(fds[0]);
    if (timedOut)
        kill(child, SIGKILL);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return !timedOut && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

QString readWord97Here(const QString &path, const CompoundFile &file, QJsonArray &doc, int &textCount)
{
    const Word97Levels levels = readWord97Levels(file);
    static const bool initialised = [] {
        wvInit();
        return true;
    }();
    Q_UNUSED(initialised)
    wvParseStruct ps;
    memset(&ps, 0, sizeof ps);
    QByteArray name = QFile::encodeName(path);
    const int opened = wvInitParser(&ps, name.data());
    if (opened != 0) {
        // The library opens what it can; a document it would have to
        // decipher first is a protected one.
        const bool encrypted = ps.fib.fEncrypted;
        if (ps.ole_file || ps.mainfd)
            wvOLEFree(&ps);
        return encrypted ? QStringLiteral("fileEncrypt") : QStringLiteral("fileCorrupt");
    }
    int reason = 0;
    const wvVersion version = wvQuerySupported(&ps.fib, &reason);
    if (version != WORD8 && version != WORD7 && version != WORD6) {
        wvOLEFree(&ps);
        return QStringLiteral("fileCorrupt");
    }
    Word97 w;
    w.levels = &levels;
    // The styles' names as the style sheet keeps them: in the table stream
    // in 16-bit characters, before Word 97 in the document's stream in bytes.
    QByteArray sheet;
    const bool wide = version == WORD8;
    if (file.stream(wide ? (ps.fib.fWhichTblStm ? QStringLiteral("1Table") : QStringLiteral("0Table")) : QStringLiteral("WordDocument"),
                    sheet))
        w.styleNames = styleNamesOf(sheet, ps.fib.fcStshf, ps.fib.lcbStshf, wide);
    w.doc = &doc;
    w.textCount = &textCount;
    w.mainEnd = ps.fib.ccpText;
    w.boxStart = ps.fib.ccpText + quint32(ps.fib.ccpFtn) + quint32(ps.fib.ccpHdr) + quint32(ps.fib.ccpMcr)
                 + quint32(ps.fib.ccpAtn) + quint32(ps.fib.ccpEdn);
    w.boxEnd = w.boxStart + quint32(ps.fib.ccpTxbx);
    ps.userData = &w;
    wvSetCharHandler(&ps, word97Char);
    wvSetSpecialCharHandler(&ps, word97SpecialChar);
    wvSetElementHandler(&ps, word97Element);
    const int failed = wvText(&ps);
    wvOLEFree(&ps);
    if (w.markRemoved && !w.text.isEmpty())
        appendParagraph(doc, textCount, w.text, w.style, w.level);
    return failed ? QStringLiteral("fileCorrupt") : QStringLiteral("ok");
}

QString readWord97(const QString &path, QJsonArray &doc, int &textCount)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("fileCorrupt");
    const qint64 size = file.size();
    const CompoundFile compound = readCompoundFile(file.readAll());
    file.close();
    const QString checked = checkWord97(compound);
    if (checked != QLatin1String("ok"))
        return checked;
    // The library trusts the file's tables further than they can be checked
    // here: it reads in a process of its own, so that a file it cannot
    // follow ends that process and not this one.
    QByteArray answer;
    const bool answered = runApart([&path, &compound] {
        QJsonArray paragraphs;
        int count = 0;
        const QString status = readWord97Here(path, compound, paragraphs, count);
        return QJsonDocument(QJsonObject{{QStringLiteral("status"), status},
                                         {QStringLiteral("doc"), paragraphs},
                                         {QStringLiteral("textCount"), count}})
            .toJson(QJsonDocument::Compact);
    }, size, answer);
    const QJsonObject read = QJsonDocument::fromJson(answer).object();
    const QString status = read.value(QStringLiteral("status")).toString();
    if (!answered || (status != QLatin1String("ok") && status != QLatin1String("fileEncrypt")))
        return QStringLiteral("fileCorrupt");
    if (status != QLatin1String("ok"))
        return status;
    doc = read.value(QStringLiteral("doc")).toArray();
    textCount = read.value(QStringLiteral("textCount")).toInt();
    return status;
}

Result readDocument(const QString &path)
{
    Result result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.status = QStringLiteral("fileCorrupt");
        return result;
    }
    // A compound file is a password-protected .docx (it holds the encrypted
    // package) or a Word 97 document.
    if (file.peek(8) == QByteArray::fromHex("d0cf11e0a1b11ae1")) {
        const QStringList streams = readCompoundFile(file.readAll()).names;
        file.close();
        if (streams.contains(QStringLiteral("EncryptionInfo")) && streams.contains(QStringLiteral("EncryptedPackage")))
            result.status = QStringLiteral("fileEncrypt");
        else if (streams.contains(QStringLiteral("WordDocument")))
            result.status = readWord97(path, result.doc, result.textCount);
        else
            result.status = QStringLiteral("fileCorrupt");
        if (result.status != QLatin1String("ok"))
            result.doc = QJsonArray();
        return result;
    }
    file.close();
    // The document is the part the package's relationships name, and its
    // styles and numbering the parts the document's relationships name; a
    // package without relationships keeps them under their usual names.
    QString main = QStringLiteral("word/document.xml");
    bool found = false;
    const QByteArray packageRelationships = readEntry(path, "_rels/.rels", &found);
    if (found) {
        const QString named = relatedPart(packageRelationships, QString(), QStringLiteral("officeDocument"));
        if (!named.isEmpty())
            main = named;
    }
    const QByteArray documentXml = readEntry(path, main.toUtf8().constData(), &found);
    QByteArray stylesXml, numberingXml;
    if (found) {
        bool related = false;
        const QByteArray relationships = readEntry(path, relationshipsPartOf(main).toUtf8().constData(), &related);
        const QString folder = main.contains(QLatin1Char('/')) ? main.left(main.lastIndexOf(QLatin1Char('/')) + 1) : QString();
        for (const auto &part : {qMakePair(QStringLiteral("styles"), &stylesXml), qMakePair(QStringLiteral("numbering"), &numberingXml)}) {
            const QString name = related ? relatedPart(relationships, main, part.first) : folder + part.first + QStringLiteral(".xml");
            if (!name.isEmpty() && name != main)
                *part.second = readEntry(path, name.toUtf8().constData());
        }
    }
    if (documentXml.isEmpty() || !readParagraphs(documentXml, stylesXml, numberingXml, result.doc, result.textCount)) {
        result.doc = QJsonArray();
        result.textCount = 0;
        result.status = QStringLiteral("fileCorrupt");
        return result;
    }
    result.status = QStringLiteral("ok");
    return result;
}
} // namespace zepreader
