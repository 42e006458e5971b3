// The streamed content parsers of KGenerationSlidesInfo: each turns lines of
// content text into items of a page and reports what it added.
#include "models/generation/kgenerationslidesinfo.h"

#include "models/common/kmodelsenvironment.h"

#include <QRegularExpression>

// Takes the first line as the title and turns the later non-empty lines into items. They are
// appended to the items the page already has, so a second call with the same text adds them again.
void KGenerationSlidesInfo::setPageTextDiagram(int pageIndex, const QString &text)
{
    if (pageIndex < 0 || pageIndex >= pages.size())
        return;
    SlidePageInfo &page = pages[pageIndex];
    page.pageType = QStringLiteral("text_diagram");
    const QStringList lines = text.split(QLatin1Char('\n'));
    // split() on an empty text still returns one empty string, so first() is valid and the title
    // becomes empty.
    page.title = lines.first();
    for (int i = 1; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        if (line.isEmpty())
            continue;
        // The text after the line's first dot, trimmed; the line as it is
        // when it has none.
        const int dot = line.indexOf(QLatin1Char('.'));
        // Only the first dot counts: "2. Costs. Rent" gives "Costs. Rent", and "Costs" stays
        // "Costs".
        page.items.append(makeSlideItem(dot >= 0 ? line.mid(dot + 1).trimmed() : line));
    }
}

// Can be called again and again for one page, even with a single line: a level 3 line goes to the
// last item of the page, whichever call added it. Lines of other levels than 2 and 3 are passed
// over, and so is a level 3 line while the page has no item.
void KGenerationSlidesInfo::parsePageLines(int pageIndex, const QString &text)
{
    if (pageIndex < 0 || pageIndex >= pages.size())
        return;
    SlidePageInfo &page = pages[pageIndex];
    page.pageType = QStringLiteral("text_diagram");
    // Only level 2 lines append, so the items of this call start at firstNew. With 3 items before
    // and 2 such lines, the new ones are items 3 and 4.
    const int firstNew = page.items.size();
    int levelTwoLines = 0;
    bool detailAdded = false;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        const int level = headingLevel(line);
        const QString body = line.mid(level).trimmed();
        if (level == 3) {
            if (page.items.isEmpty() || !page.items.last())
                continue;
            const std::shared_ptr<SlideStringItem> &last = page.items.last();
            last->children.append(makeSlideItem(body));
            // One detail is enough to leave out the name messages after the loop, as the message
            // of a detail carries the item's text too.
            detailAdded = true;
            QJsonArray entries;
            appendPageInfo(entries, last->text, body, pageIndex, page.items.size() - 1);
            sendPageInfo(entries);
        } else if (level == 2) {
            page.items.append(makeSlideItem(body));
            ++levelTwoLines;
        }
    }
    if (!detailAdded) {
        // Name the items this text added (at most four messages).
        for (int i = 0; i < 4 && i < levelTwoLines; ++i) {
            QJsonArray entries;
            appendPageInfo(entries, page.items.at(firstNew + i)->text, QString(), pageIndex, firstNew + i);
            sendPageInfo(entries);
        }
    }
    page.contentDone = true;
}

// Holds a "#" item back in pending until a later line shows whether it has a detail. "# Costs",
// "## Rent", "# Income" gives Costs with the detail Rent, then Income without details, in two
// messages. Returns true if at least one item was added; contentDone is set only then.
bool KGenerationSlidesInfo::parseMarkdownLevels(int pageIndex, const QString &text)
{
    if (pageIndex < 0 || pageIndex >= pages.size())
        return false;
    static const QRegularExpression detailLine(QStringLiteral("^##\\s*(.*)"));
    // [^#] keeps "##" lines from counting as items, so a "##" line with nothing pending matches
    // neither branch and is passed over.
    static const QRegularExpression itemLine(QStringLiteral("^#\\s*([^#].*)"));
    SlidePageInfo &page = pages[pageIndex];
    const int reported = reportedPageIndex(pageIndex);
    std::shared_ptr<SlideStringItem> pending;
    bool anyReported = false;

    // An item line without a detail line is kept as an item without details.
    auto addPending = [&](const QString &detail) {
        if (!detail.isNull())
            pending->children.append(makeSlideItem(detail));
        // Appended before the message is built, so that size() - 1 is the index of this item.
        page.items.append(pending);
        QJsonArray entries;
        appendPageInfo(entries, pending->text, detail.isNull() ? QString() : detail, reported,
                       page.items.size() - 1);
        sendPageInfo(entries);
        anyReported = true;
        pending.reset();
    };

    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        const QRegularExpressionMatch detail = detailLine.match(line);
        if (pending && detail.hasMatch()) {
            addPending(detail.captured(1).trimmed());
            continue;
        }
        const QRegularExpressionMatch item = itemLine.match(line);
        if (item.hasMatch()) {
            if (pending)
                addPending(QString());
            pending = makeSlideItem(item.captured(1).trimmed());
        }
    }
    if (pending)
        addPending(QString());
    if (anyReported)
        page.contentDone = true;
    return anyReported;
}

// Adds at most one detail to one existing item, from the first line that starts with "#"; false
// means that nothing was changed or sent.
bool KGenerationSlidesInfo::parseHashLines(const OutlinePosition &position, const QString &text,
                                           const OutlineLimits &limits)
{
    if (position.page < 0 || position.page >= pages.size())
        return false;
    SlidePageInfo &page = pages[position.page];
    if (position.item < 0 || position.item >= page.items.size() || !page.items.at(position.item))
        return false;
    static const QRegularExpression hashLine(QStringLiteral("^#\\s*(.*)"));
    QString taken;
    bool found = false;
    int matches = 0;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (line.isEmpty())
            continue;
        const QRegularExpressionMatch m = hashLine.match(line);
        if (!m.hasMatch())
            continue;
        ++matches;
        // With maxDetailLines at 0 the line is found but not taken, and the loop still ends, so
        // the call returns false.
        if (matches <= limits.maxDetailLines) {
            taken = m.captured(1).trimmed();
            found = true;
        }
        break;
    }
    if (!found)
        return false;
    const std::shared_ptr<SlideStringItem> &item = page.items.at(position.item);
    item->children.append(makeSlideItem(taken));
    item->expanded = true;
    QJsonArray entries;
    appendPageInfo(entries, item->text, taken, position.page, position.item);
    sendPageInfo(entries);
    return true;
}

// Works in two passes: the lines are first sorted into groups by their marker, then the groups are
// handed out to consecutive items from position on. Group numbers are relative to that start, not
// to the page.
void KGenerationSlidesInfo::parseMarkedLines(const OutlinePosition &position, int groupCount,
                                             const QString &text, const OutlineLimits &limits)
{
    if (position.page < 0 || position.page >= pages.size())
        return;
    if (position.item < 0 || position.item >= pages.at(position.page).items.size())
        return;
    // The place of a character in this string is its group index: a line with "@1" belongs to
    // group 0, one with "$1" to group 1. Reordering the string would send details to other items.
    static const QString markers = QStringLiteral("@$%*-+!~^=");
    static const QRegularExpression separator(QStringLiteral("(?:[#])\\s*(.*)"));
    // A negative count becomes 0, as a QVector cannot have a negative size.
    const int n = qMax(0, groupCount);
    QVector<QStringList> groups(n);
    QStringList current;
    int lineCount = 0;
    int groupIndex = -1;

    auto moveCurrent = [&]() {
        if (!current.isEmpty() && groupIndex >= 0 && groupIndex < n && groups.at(groupIndex).isEmpty()) {
            groups[groupIndex] = current;
        } else if (!current.isEmpty()) {
            // A group is filled once; lines of a repeated group or of a group
            // beyond the count are not placed.
            kmodels::logInfo(QStringLiteral("KGenerationSlidesInfo::parseMarkedLines"),
                             QStringLiteral("%1 detail lines of group %2 not placed (groups: %3)")
                                 .arg(current.size()).arg(groupIndex).arg(n));
        }
        current.clear();
        lineCount = 0;
    };

    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (line.trimmed().isEmpty())
            continue;
        if (separator.match(line).hasMatch()) {
            moveCurrent();
            continue;
        }
        int marker = -1;
        int digitAt = -1;
        // A marker counts only with a digit right after it. In "%2 Rent" the marker is 2, digitAt
        // is 1 and the body is "Rent".
        for (int i = 0; i + 1 < line.size(); ++i) {
            const int m = markers.indexOf(line.at(i));
            const QChar next = line.at(i + 1);
            if (m >= 0 && next >= QLatin1Char('0') && next <= QLatin1Char('9')) {
                marker = m;
                digitAt = i + 1;
                break;
            }
        }
        if (marker < 0)
            continue;
        groupIndex = marker;
        ++lineCount;
        if (lineCount <= limits.maxDetailLines) {
            const QString body = line.mid(digitAt + 1).trimmed();
            if (!body.isEmpty())
                current.append(body);
        }
    }
    // The last group may have no separator after it and would be lost without this call.
    moveCurrent();

    QJsonArray entries;
    int visited = 0;
    for (int p = position.page; p < pages.size() && visited < n; ++p) {
        SlidePageInfo &page = pages[p];
        if (page.pageType != QLatin1String("text_diagram") || page.items.isEmpty())
            continue;
        for (int i = p == position.page ? position.item : 0; i < page.items.size() && visited < n; ++i) {
            // visited moves on for empty groups and null items too, which keeps groups and items
            // in step. From item 2 of a page with 4 items and n = 3, groups 0 and 1 go to items 2
            // and 3, and group 2 to the first item of the next text_diagram page that has items.
            const QStringList &group = groups.at(visited++);
            const std::shared_ptr<SlideStringItem> &item = page.items.at(i);
            if (group.isEmpty() || !item)
                continue;
            for (const QString &detail : group) {
                item->children.append(makeSlideItem(detail));
                appendPageInfo(entries, item->text, detail, reportedPageIndex(p), i);
            }
            item->expanded = true;
        }
    }
    sendPageInfo(entries);
}
