/*
 * Turns outline text into an ordered list of slide pages: title, contents, section, text and
 * closing pages. A constructor resets the fields with initFields() and then runs one of four
 * parsers, depending on the edition, the flags or the presence of limits. The parser appends pages
 * as it meets headings and collects the section titles; only when the sections are known does it
 * insert the contents page at index 1, and the closing page goes last. The other methods look up
 * pages, reset their results and build the JSON messages sent by signal.
 */
#include "models/generation/kgenerationslidesinfo.h"

#include "models/common/kmodelsenvironment.h"

#include <QJsonDocument>
#include <QMetaMethod>
#include <QRegularExpression>

namespace {
const QString kTitle = QStringLiteral("title");
const QString kContents = QStringLiteral("contents");
const QString kSectionTitle = QStringLiteral("sectionTitle");
const QString kTextDiagram = QStringLiteral("text_diagram");
const QString kEndPage = QStringLiteral("endPage");

QStringList splitSkipEmpty(const QString &text)
{
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Captures what follows the first ASCII or full-width colon, wherever it stands: "Topic: A: B"
// gives " A: B".
const QRegularExpression &themeLinePattern()
{
    static const QRegularExpression re(QStringLiteral("[:：](.*)"));
    return re;
}

const QRegularExpression &thirdLevelPattern()
{
    static const QRegularExpression re(QStringLiteral("^\\d+\\.\\d+\\.\\d+"));
    return re;
}
} // namespace

SlidePageInfo makeSlidePage(const QString &type, const QString &title)
{
    SlidePageInfo page;
    page.pageType = type;
    page.title = title;
    return page;
}

std::shared_ptr<SlideStringItem> makeSlideItem(const QString &text)
{
    auto item = std::make_shared<SlideStringItem>();
    item->text.append(text);
    return item;
}

KGenerationSlidesInfo::KGenerationSlidesInfo(const QString &outlineText, bool htmlOutline, bool englishOutline)
    : QObject(nullptr)
    , m_random(std::random_device{}())
{
    initFields();
    // htmlOutline matters only in the special edition and englishOutline only outside it.
    if (kmodels::isSpecialEdition()) {
        if (htmlOutline)
            parseJsonListOutline(outlineText);
        else
            parseThemeOutline(outlineText);
    } else {
        parseNumberedOutline(outlineText, englishOutline);
    }
}

KGenerationSlidesInfo::KGenerationSlidesInfo(const QString &outlineText, const OutlineLimits &limits)
    : QObject(nullptr)
    , m_random(std::random_device{}())
{
    initFields();
    parseLimitedOutline(outlineText, limits);
}

KGenerationSlidesInfo::~KGenerationSlidesInfo() = default;

void KGenerationSlidesInfo::initFields()
{
    pages.clear();
    keepSectionPages = true;
    keepContentsPage = true;
    theme.clear();
    levelOneCount = 0;
    levelTwoCount = 0;
    sectionList.clear();
    styleCat = QStringLiteral("custom");
    styleTdx = 20230911;
    defaultThemeId = 3310791;
    themeId = 0;
    lastLayout = 3;
    pictureRun = 0;
    contentsOmitted = false;
}

void KGenerationSlidesInfo::clearPageResults()
{
    for (SlidePageInfo &page : pages) {
        page.requestId.clear();
        page.fileUrl.clear();
        page.responseData.clear();
        page.dataReceived = false;
        page.fileUrlReady = false;
        page.localFilePath.clear();
    }
}

// Returns the first match. An empty requestId matches the first page that has no id, for example
// after clearPageResults().
int KGenerationSlidesInfo::pageIndexOfRequest(const QString &requestId) const
{
    for (int i = 0; i < pages.size(); ++i) {
        if (pages.at(i).requestId == requestId)
            return i;
    }
    return -1;
}

int KGenerationSlidesInfo::contentsPageCount() const
{
    int count = 0;
    for (const SlidePageInfo &page : pages) {
        if (page.pageType == kContents)
            ++count;
    }
    return count;
}

bool KGenerationSlidesInfo::lastPageIsEndPage() const
{
    return !pages.isEmpty() && pages.last().pageType == kEndPage;
}

// Counts only hashes at the very start: "## Scope" is 2, but " # Scope" with a leading space is 0.
int KGenerationSlidesInfo::headingLevel(const QString &line)
{
    int level = 0;
    while (level < line.size() && line.at(level) == QLatin1Char('#'))
        ++level;
    return level;
}

void KGenerationSlidesInfo::appendPageInfo(QJsonArray &entries, const QString &title, const QString &content,
                                           int pageIndex, int itemIndex)
{
    QJsonObject entry;
    entry.insert(QStringLiteral("pageIndex"), pageIndex);
    entry.insert(QStringLiteral("title"), title);
    entry.insert(QStringLiteral("content"), content);
    entry.insert(QStringLiteral("cplIndex"), itemIndex);
    entries.append(entry);
}

QString KGenerationSlidesInfo::pageInfoMessage(const QJsonArray &entries)
{
    QJsonObject message;
    message.insert(QStringLiteral("code"), 0);
    message.insert(QStringLiteral("finish"), false);
    message.insert(QStringLiteral("pageInfo"), entries);
    return QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact));
}

void KGenerationSlidesInfo::sendPageInfo(const QJsonArray &entries)
{
    // Nobody listens (a parse without a generation page): skip building the text.
    if (!isSignalConnected(QMetaMethod::fromSignal(&KGenerationSlidesInfo::sigSendPageInfo)))
        return;
    Q_EMIT sigSendPageInfo(pageInfoMessage(entries));
}

// Heading levels with caps ----------------------------------------------------

void KGenerationSlidesInfo::parseLimitedOutline(const QString &text, const OutlineLimits &limits)
{
    QStringList lines = splitSkipEmpty(text);
    // Empty text leaves pages empty, without even a title or closing page.
    if (lines.isEmpty())
        return;
    static const QRegularExpression heading(QStringLiteral("(^#+)(.*)"));

    // The first line is the theme only if it contains a colon; otherwise it is parsed like the
    // other lines.
    int start = 0;
    const QRegularExpressionMatch themeMatch = themeLinePattern().match(lines.first().trimmed());
    if (themeMatch.hasMatch()) {
        theme = themeMatch.captured(1).trimmed();
        start = 1;
    }
    pages.append(makeSlidePage(kTitle, theme));

    // A first pass trims the lines in place, which the second pass relies on, and counts the
    // headings, because whether caps apply depends on the total for the whole outline.
    for (int i = start; i < lines.size(); ++i) {
        lines[i] = lines.at(i).trimmed();
        const QRegularExpressionMatch m = heading.match(lines.at(i));
        if (!m.hasMatch())
            continue;
        const int level = m.captured(1).trimmed().size();
        if (level == 1)
            ++levelOneCount;
        else if (level == 2)
            ++levelTwoCount;
    }
    const int total = levelOneCount + levelTwoCount;
    // The caps take effect only when the total lies outside the accepted range. With minTotal 10
    // and maxTotal 30, an outline of 4 sections and 12 pages is not capped, while one of 5 and 40
    // is.
    const bool caps = total < limits.minTotal || total > limits.maxTotal;
    levelOneCount = 0;
    levelTwoCount = 0;

    QStringList sectionTitles;
    int pagesInSection = 0;
    int itemsInPage = 0;
    bool skipItems = false;
    // The page that receives level 3 lines, at first the title page. An index is kept, not a
    // reference, because appending to pages may move its elements.
    int current = 0;
    for (int i = start; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        if (thirdLevelPattern().match(line).hasMatch())
            continue;
        const QRegularExpressionMatch m = heading.match(line);
        if (!m.hasMatch())
            continue;
        const int level = m.captured(1).trimmed().size();
        const QString body = kmodels::removeLeadingNumbering(m.captured(2).trimmed());
        if (level == 1) {
            skipItems = false;
            pagesInSection = 0;
            itemsInPage = 0;
            if (caps && levelOneCount + 1 > limits.maxSections)
                continue;
            ++levelOneCount;
            sectionTitles.append(body);
            SlidePageInfo page = makeSlidePage(kSectionTitle, body);
            // Section numbers start at 2 here, because levelOneCount has already been raised;
            // parseNumberedOutline() starts at 1 and parseThemeOutline() at 0.
            page.number = levelOneCount + 1;
            pages.append(page);
        } else if (level == 2) {
            ++pagesInSection;
            itemsInPage = 0;
            if (caps && pagesInSection > limits.maxPagesPerSection) {
                // Level 3 lines below a dropped page must not land on the page before it, so they
                // are skipped until the next section.
                skipItems = true;
                continue;
            }
            ++levelTwoCount;
            SlidePageInfo page = makeSlidePage(kTextDiagram, body);
            page.sectionTitle = sectionTitles.isEmpty() ? body : sectionTitles.last();
            pages.append(page);
            current = pages.size() - 1;
        } else if (level == 3) {
            ++itemsInPage;
            if (skipItems || (caps && itemsInPage > limits.maxItemsPerPage))
                continue;
            pages[current].items.append(makeSlideItem(body));
        }
    }

    // A contents page is made for one to six sections, and only after the loop, since an earlier
    // insert at 1 would shift the page that current points to. Seven sections give none and set
    // contentsOmitted; no sections give none and leave it false.
    if (!sectionTitles.isEmpty() && sectionTitles.size() <= 6) {
        SlidePageInfo contents = makeSlidePage(kContents, QStringLiteral("目录"));
        for (const QString &title : qAsConst(sectionTitles))
            contents.items.append(makeSlideItem(title));
        pages.insert(1, contents);
    }
    contentsOmitted = sectionTitles.size() > 6;
    pages.append(makeSlidePage(kEndPage, QStringLiteral("谢谢")));
}

// Numbered sections -----------------------------------------------------------

void KGenerationSlidesInfo::parseNumberedOutline(const QString &text, bool englishOutline)
{
    QStringList lines = splitSkipEmpty(text);
    if (lines.isEmpty())
        return;
    int start = 0;
    const QRegularExpressionMatch themeMatch = themeLinePattern().match(lines.first().trimmed());
    if (themeMatch.hasMatch()) {
        theme = themeMatch.captured(1).trimmed();
        start = 1;
    }
    pages.append(makeSlidePage(kTitle, theme));

    static const QString dotOrComma = QStringLiteral("(?:\\d+\\.|、)(.*)");
    // These patterns are only a starting point: the first section line decides which numbering
    // style the outline uses and rewrites them.
    QRegularExpression pagePattern(QStringLiteral("\\d+\\.\\d+(.*)"));
    QRegularExpression sectionPattern(englishOutline
        ? QStringLiteral("^(first|second|third|fourth|fifth|sixth|seventh|eighth|ninth|tenth|eleventh|twelfth)、(.*)")
        : QStringLiteral("^[一二三四五六七八九十]+、(.*)"));
    QRegularExpression dotSectionPattern(QStringLiteral("\\d+\\.(.*)"));
    bool englishSections = englishOutline;
    int sectionIndex = -1;
    int sectionCount = 0;
    QVector<std::shared_ptr<SlideStringItem>> sectionItems;

    for (int i = start; i < lines.size(); ++i) {
        lines[i] = lines.at(i).trimmed();
        const QString &line = lines.at(i);
        // Without this, "1.2.3 Detail" would match pagePattern and become a page.
        if (thirdLevelPattern().match(line).hasMatch())
            continue;
        const QRegularExpressionMatch a = pagePattern.match(line);
        QRegularExpressionMatch b = sectionPattern.match(line);
        const QRegularExpressionMatch c = dotSectionPattern.match(line);
        // A page number anywhere makes the line a page, unless a section marker stands before it.
        // "1. Intro" is a section and "1.2 Scope" a page; "一、Growth 3.5" is a section, since its
        // marker starts at 0 and the 3.5 only later.
        const bool isSection = (b.hasMatch() && !a.hasMatch()) || (c.hasMatch() && !a.hasMatch())
            || (a.hasMatch() && b.hasMatch() && b.capturedStart(0) < a.capturedStart(0));
        const bool isPage = a.hasMatch() && !isSection;
        if (isSection) {
            ++sectionCount;
            ++sectionIndex;
            if (sectionCount == 1) {
                // The outline numbers its sections "1." and not with words. Both section patterns
                // switch to that form, and the line is matched again because b had no match to
                // take the title from. The title is now in group 1, hence the cleared
                // englishSections.
                if (!b.hasMatch()) {
                    sectionPattern.setPattern(dotOrComma);
                    dotSectionPattern.setPattern(dotOrComma);
                    englishSections = false;
                    b = sectionPattern.match(line);
                } else {
                    // Sections are marked with words or Chinese numerals, so from now on a plain
                    // "1. Scope" is a page, just like "1.1 Scope". In both styles a later section
                    // line is sure to match b, which the title lookup below needs.
                    pagePattern.setPattern(QStringLiteral("\\d+\\.(\\d+)?(.*)"));
                }
            }
            // The English pattern has the ordinal in group 1 and the title in group 2:
            // "first、Intro" gives "Intro".
            const QString title = b.captured(englishSections ? 2 : 1).trimmed();
            sectionItems.append(makeSlideItem(title));
            SlidePageInfo page = makeSlidePage(kSectionTitle, title);
            page.number = sectionCount;
            pages.append(page);
        } else if (isPage) {
            // The number of groups depends on which pagePattern is active, but the title is the
            // last one in both: "1.1 Scope" gives "Scope" from group 1 or group 2.
            const QString title = a.captured(a.lastCapturedIndex()).trimmed();
            SlidePageInfo page = makeSlidePage(kTextDiagram, title);
            page.sectionTitle = sectionIndex >= 0 && sectionIndex < sectionItems.size()
                ? sectionItems.at(sectionIndex)->text
                : title;
            pages.append(page);
        }
    }

    if (!sectionItems.isEmpty() && sectionItems.size() <= 6) {
        SlidePageInfo contents = makeSlidePage(kContents, englishOutline ? QStringLiteral("Catalogue") : QStringLiteral("目录"));
        contents.items = sectionItems;
        pages.insert(1, contents);
    }
    contentsOmitted = sectionItems.size() > 6;
    pages.append(makeSlidePage(kEndPage, englishOutline ? QStringLiteral("Thank You") : QStringLiteral("谢谢")));
}

// "Theme:" outlines -----------------------------------------------------------

void KGenerationSlidesInfo::parseThemeOutline(const QString &text)
{
    const QStringList lines = splitSkipEmpty(text);
    if (lines.isEmpty())
        return;
    pages.clear();
    levelOneCount = 0;
    levelTwoCount = 0;
    int sectionNumber = 0;
    QVector<std::shared_ptr<SlideStringItem>> sectionItems;

    // Lines are used untrimmed, so "Theme:" and the hashes have to start in the first column.
    // Headings of level 3 or deeper match no branch and are dropped.
    for (const QString &line : lines) {
        if (line.trimmed().isEmpty())
            continue;
        if (line.startsWith(QLatin1String("Theme:"))) {
            SlidePageInfo page = makeSlidePage(kTitle, QString());
            // Everything after the first colon is the theme, further colons included.
            const int colon = line.indexOf(QLatin1Char(':'));
            page.title = line.mid(colon + 1).trimmed();
            theme = page.title;
            pages.append(page);
        } else if (headingLevel(line) == 2) {
            const QString title = line.mid(2).trimmed();
            SlidePageInfo page = makeSlidePage(kTextDiagram, title);
            page.sectionTitle = sectionItems.isEmpty() ? title : sectionItems.last()->text;
            pages.append(page);
            ++levelTwoCount;
        } else if (headingLevel(line) == 1) {
            const QString title = line.mid(1).trimmed();
            SlidePageInfo page = makeSlidePage(kSectionTitle, title);
            page.number = sectionNumber;
            sectionItems.append(makeSlideItem(title));
            pages.append(page);
            ++sectionNumber;
            ++levelOneCount;
        }
    }
    // Inserting at 1 needs at least one page. Unlike the two parsers above, this one sets no upper
    // limit on the number of sections.
    if (!pages.isEmpty()) {
        SlidePageInfo contents = makeSlidePage(kContents, QStringLiteral("Catalog"));
        contents.items = sectionItems;
        pages.insert(1, contents);
    }
    pages.append(makeSlidePage(kEndPage, QStringLiteral("Thank You")));
}

// "<li>" JSON lines -----------------------------------------------------------

void KGenerationSlidesInfo::parseJsonListOutline(const QString &text)
{
    if (text.isEmpty())
        return;
    static const QRegularExpression listItem(QStringLiteral("<li>([\\s\\S]*?)</li>"));
    int sectionNumber = 0;
    QVector<std::shared_ptr<SlideStringItem>> sectionItems;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        // An entry has to fit on one line, with nothing but spaces outside its li element.
        if (line.isEmpty() || !line.startsWith(QLatin1String("<li>")) || !line.endsWith(QLatin1String("</li>")))
            continue;
        const QString capture = listItem.match(line).captured(1);
        if (capture.isEmpty())
            continue;
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(capture.toUtf8(), &error);
        QJsonObject object;
        // Strict JSON comes first and the repair only on error, because the repair rewrites
        // values: a bare 5 becomes "5".
        if (error.error == QJsonParseError::NoError)
            object = doc.object();
        else
            parseLooseJsonObject(capture, object);
        // Covers failed repairs, whose return value is ignored above, as well as JSON that is not
        // an object.
        if (object.isEmpty())
            continue;
        if (object.contains(QLatin1String("PPTtitle"))) {
            const QString title = object.value(QLatin1String("PPTtitle")).toString();
            pages.append(makeSlidePage(kTitle, title));
            theme = title;
            ++levelOneCount;
        } else if (object.contains(QLatin1String("section"))) {
            const QString title = object.value(QLatin1String("section")).toString();
            SlidePageInfo page = makeSlidePage(kSectionTitle, title);
            page.number = sectionNumber;
            pages.append(page);
            ++sectionNumber;
            sectionItems.append(makeSlideItem(title));
            ++levelTwoCount;
        } else if (object.contains(QLatin1String("subsection"))) {
            addSubsectionPage(sectionItems, sectionNumber, object.value(QLatin1String("subsection")).toString(),
                              object.value(QLatin1String("pageLines")).toArray());
        }
    }
    if (!pages.isEmpty()) {
        SlidePageInfo contents = makeSlidePage(kContents, QStringLiteral("Catalog"));
        contents.items = sectionItems;
        pages.insert(1, contents);
    }
    pages.append(makeSlidePage(kEndPage, QStringLiteral("Thank You")));
}

void KGenerationSlidesInfo::addSubsectionPage(QVector<std::shared_ptr<SlideStringItem>> &sectionItems,
                                              int sectionCount, const QString &subsection,
                                              const QJsonArray &pageLines)
{
    SlidePageInfo page = makeSlidePage(kTextDiagram, subsection);
    page.sectionTitle = sectionItems.isEmpty() ? QString() : sectionItems.last()->text;
    // Holds the number of sections seen so far, so pages below the first section get 1, although
    // that section page itself has 0.
    page.number = sectionCount;
    for (const QJsonValue &e : pageLines) {
        // keyTitle becomes the item and vKeyTitle its child: "Cost" and "Down 5%" give Cost with
        // one child. If keyTitle is blank, vKeyTitle becomes the item itself; if both are blank,
        // or the array element is not an object, nothing is added.
        const QJsonObject line = e.toObject();
        std::shared_ptr<SlideStringItem> item;
        const QString key = line.value(QLatin1String("keyTitle")).toString().trimmed();
        if (!key.isEmpty())
            item = makeSlideItem(key);
        const QString detail = line.value(QLatin1String("vKeyTitle")).toString();
        if (!detail.trimmed().isEmpty()) {
            if (!item)
                item = makeSlideItem(detail.trimmed());
            else
                item->children.append(makeSlideItem(detail));
        }
        if (item)
            page.items.append(item);
    }
    pages.append(page);
}

bool KGenerationSlidesInfo::parseLooseJsonObject(const QString &text, QJsonObject &object)
{
    QString unescaped = text;
    // JSON has no \' escape, so a text such as "It\'s" is rejected until the backslash is removed.
    unescaped.replace(QStringLiteral("\\'"), QStringLiteral("'"));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(unescaped.toUtf8(), &error);
    if (error.error == QJsonParseError::NoError) {
        object = doc.object();
        return true;
    }
    return repairJsonText(text, object);
}

bool KGenerationSlidesInfo::repairJsonText(const QString &text, QJsonObject &object)
{
    // Quotes bare keys: {section: "A"} becomes {"section": "A"}.
    static const QRegularExpression bareKey(QStringLiteral("([{,]\\s*)(\\w+)(\\s*:)"));
    // Rewrites values that are already quoted to have exactly one space after the colon, the form
    // that the lookbehind in innerQuotes demands.
    static const QRegularExpression quotedValue(QStringLiteral(":\\s*\"([^\"]+)\\\"(?=\\s*[,}])"));
    // Quotes bare values without spaces, numbers included: {"section":Growth} becomes {"section":
    // "Growth"}, while a value like Big growth stays unquoted.
    static const QRegularExpression bareValue(QStringLiteral(":\\s*([^\",\\s\\[\\]{]+)(?=\\s*[,}])"));
    // Takes a value up to the first quote that is followed by a comma or closing brace, so quotes
    // inside the value are captured with it.
    static const QRegularExpression innerQuotes(QStringLiteral("(?<=: \")(.+?)(?=\"(?:\\s*[,}]))"));

    QString s = text;
    // Comes first because the patterns above recognise only plain quotes.
    s.replace(QString(QChar(0x00A1)) + QChar(0x00B0), QStringLiteral("\""));
    s.replace(bareKey, QStringLiteral("\\1\"\\2\"\\3"));
    s.replace(quotedValue, QStringLiteral(": \"\\1\""));
    s.replace(bareValue, QStringLiteral(": \"\\1\""));
    QStringList matches;
    QRegularExpressionMatchIterator it = innerQuotes.globalMatch(s);
    while (it.hasNext())
        matches.append(it.next().captured(1));
    for (const QString &match : qAsConst(matches)) {
        // Escapes the inner quotes, so that The "new" plan becomes The \"new\" plan; values
        // without quotes are left alone.
        QString escaped = match;
        escaped.replace(QStringLiteral("\""), QStringLiteral("\\\""));
        if (escaped != match)
            s.replace(match, escaped);
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(s.toUtf8(), &error);
    // On a parse error the document is null and object becomes empty, which parseJsonListOutline()
    // takes as a line to skip.
    object = doc.object();
    return error.error == QJsonParseError::NoError;
}
