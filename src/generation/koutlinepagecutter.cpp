/*
 * Turns a JSON outline into the model's page list: title, contents, then section titles with their
 * content pages, and an end page. In cut mode a page node is first divided by entry count and text
 * length, and each resulting page then passes through addPageCutByLines, which may halve it. In
 * uncut mode the node becomes one page with its full tree. Contents pages are put in last, because
 * whether they are needed depends on the named sections counted on the way.
 */
#include "generation/koutlinepagecutter.h"

#include "models/generation/kgenerationslidesinfo.h"
#include "support/config/kyexconfiggetters.h"

namespace {
constexpr int kCharactersPerLine = 42;
constexpr int kMostContentsItems = 6;

// Division rounded up: 42 characters take one line, 43 take two and an empty text takes none.
int lineCount(const QString &text)
{
    return (text.size() + kCharactersPerLine - 1) / kCharactersPerLine;
}

// An item with the node's text and one child per element of its children (text only).
std::shared_ptr<SlideStringItem> itemWithChildTexts(const QJsonObject &node)
{
    auto item = makeSlideItem(node.value(QStringLiteral("text")).toString());
    // Anything below these children is left out, so cut pages hold at most two levels of text.
    for (const QJsonValue &child : node.value(QStringLiteral("children")).toArray())
        item->children.append(makeSlideItem(child.toObject().value(QStringLiteral("text")).toString()));
    return item;
}
} // namespace

KOutlinePageCutter::Limits KOutlinePageCutter::configuredLimits()
{
    // The values are matched by position, so their order must follow the member order of Limits.
    return Limits{cutPageContentCount(), cutPagePercent(), cutPageLineCount()};
}

KOutlinePageCutter::KOutlinePageCutter(KGenerationSlidesInfo &model, bool uncut, const Limits &limits)
    : m_model(model)
    , m_uncut(uncut)
    , m_limits(limits)
{
}

void KOutlinePageCutter::buildOutlineTreeJson(const QJsonObject &outline)
{
    // Starts from an empty list, so a second call replaces the earlier pages.
    m_model.pages.clear();
    const QJsonObject root = outline.value(QStringLiteral("root_node")).toObject();
    m_model.pages.append(makeSlidePage(QStringLiteral("title"), root.value(QStringLiteral("text")).toString()));
    SlidePageInfo contents = makeSlidePage(QStringLiteral("contents"), QString());
    const QJsonArray sections = root.value(QStringLiteral("children")).toArray();
    for (const QJsonValue &section : sections)
        contents.items.append(makeSlideItem(section.toObject().value(QStringLiteral("text")).toString()));
    int counted = 0;
    for (int i = 0; i < sections.size(); ++i) {
        const QJsonObject section = sections.at(i).toObject();
        const QString name = section.value(QStringLiteral("text")).toString();
        // A section without a name gets no title page and is not counted, but its content pages
        // are still added and it keeps an empty contents entry.
        if (!name.isEmpty()) {
            ++counted;
            SlidePageInfo page = makeSlidePage(QStringLiteral("sectionTitle"), name);
            // The number is the place among all sections: with the second of three unnamed, the
            // title pages carry 1 and 3.
            page.number = i + 1;
            m_model.pages.append(page);
        }
        for (const QJsonValue &pageNode : section.value(QStringLiteral("children")).toArray()) {
            if (m_uncut)
                addPageUncut(pageNode.toObject());
            else
                addCutContentPages(pageNode.toObject());
        }
    }
    insertContentsPages(contents, counted);
    m_model.pages.append(makeSlidePage(QStringLiteral("endPage"), QString()));
}

void KOutlinePageCutter::insertContentsPages(const SlidePageInfo &contents, int sectionCount)
{
    if (sectionCount < 2)
        return;
    // Position 1 is right behind the title page, which must already be in the list.
    int position = 1;
    SlidePageInfo current = makeSlidePage(contents.pageType, contents.title);
    const int total = contents.items.size();
    for (int k = 0; k < total; ++k) {
        const int remaining = total - k;
        const int held = current.items.size();
        // A page closes at six entries, or earlier when the last two would otherwise be parted.
        // Seven entries thus become 5 and 2 rather than 6 and 1, and thirteen become 6, 5 and 2.
        if (held == kMostContentsItems || (remaining <= 2 && held + remaining > kMostContentsItems)) {
            m_model.pages.insert(position++, current);
            current.items.clear();
        }
        current.items.append(contents.items.at(k));
    }
    m_model.pages.insert(position, current);
}

// Halves, rounding up, until at most six remain: 7 gives 4, 13 gives 7 and then 4, 20 gives 10 and
// then 5.
int KOutlinePageCutter::itemsPerPage(int n)
{
    while (n > kMostContentsItems)
        n = (n + 1) / 2;
    return n;
}

int KOutlinePageCutter::nodeTextLength(const QJsonObject &node)
{
    int length = node.value(QStringLiteral("text")).toString().size();
    for (const QJsonValue &child : node.value(QStringLiteral("children")).toArray())
        length += child.toObject().value(QStringLiteral("text")).toString().size();
    return length;
}

// Each text starts a line of its own, so short texts do not share one. The page title is not
// counted.
int KOutlinePageCutter::pageLineCount(const SlidePageInfo &page)
{
    int lines = 0;
    for (const auto &item : page.items) {
        if (!item)
            continue;
        lines += lineCount(item->text);
        for (const auto &child : item->children)
            lines += child ? lineCount(child->text) : 0;
    }
    return lines;
}

void KOutlinePageCutter::addCutContentPages(const QJsonObject &pageNode)
{
    const int budget = m_limits.contentCount;
    // percent is a fraction: 0.2 with a budget of 100 lets a page reach 120 characters.
    const double over = (1.0 + m_limits.percent) * budget;
    SlidePageInfo page = makeSlidePage(QStringLiteral("text_diagram"), pageNode.value(QStringLiteral("text")).toString());
    const QJsonArray items = pageNode.value(QStringLiteral("children")).toArray();
    if (items.isEmpty()) {
        m_model.pages.append(page);
        return;
    }
    // Whether the page is full before the next entry of length c, given what it holds.
    const auto full = [&](int held, int per, int left, int used, int c) {
        // left is the number of entries still to place plus per, so the first test spares a small
        // remainder its own page: 13 short items with per 4 become 4, 4 and 5, since left is 5 at
        // the last one. The last test needs held above 0, so a single overlong entry is accepted
        // on an empty page.
        return (held >= per && left >= 7) || used > budget || (c + used > over && held > 0);
    };
    if (items.size() > 1) {
        const int per = itemsPerPage(items.size());
        int left = items.size() + per;
        int used = 0;
        for (const QJsonValue &value : items) {
            const QJsonObject item = value.toObject();
            const int c = nodeTextLength(item);
            if (full(page.items.size(), per, left, used, c)) {
                addPageCutByLines(page);
                page.items.clear();
                used = 0;
            }
            used += c;
            page.items.append(itemWithChildTexts(item));
            --left;
        }
        addPageCutByLines(page);
        return;
    }
    // One item: its text heads every page its sub-items fill.
    const QJsonObject only = items.first().toObject();
    const QString header = only.value(QStringLiteral("text")).toString();
    const QJsonArray subItems = only.value(QStringLiteral("children")).toArray();
    // The header's length is not added to used; only the sub-items fill the budget.
    page.items.append(makeSlideItem(header));
    const int per = itemsPerPage(subItems.size());
    int left = subItems.size() + per;
    int used = 0;
    for (const QJsonValue &value : subItems) {
        const QJsonObject sub = value.toObject();
        const int c = nodeTextLength(sub);
        if (full(page.items.first()->children.size(), per, left, used, c)) {
            addPageCutByLines(page);
            // A new header item is needed here, since the page already stored shares the old one
            // through its pointer and would receive the next sub-items too.
            page.items = {makeSlideItem(header)};
            used = 0;
        }
        used += c;
        page.items.first()->children.append(makeSlideItem(sub.value(QStringLiteral("text")).toString()));
        --left;
    }
    addPageCutByLines(page);
}

void KOutlinePageCutter::addPageUncut(const QJsonObject &pageNode)
{
    SlidePageInfo page = makeSlidePage(QStringLiteral("text_diagram"), pageNode.value(QStringLiteral("text")).toString());
    readOutlineItems(pageNode.value(QStringLiteral("children")).toArray(), page.items);
    m_model.pages.append(page);
}

// Keeps the whole depth of the outline, unlike itemWithChildTexts.
void KOutlinePageCutter::readOutlineItems(const QJsonArray &nodes, QVector<std::shared_ptr<SlideStringItem>> &out)
{
    for (const QJsonValue &value : nodes) {
        const QJsonObject node = value.toObject();
        auto item = makeSlideItem(node.value(QStringLiteral("text")).toString());
        if (node.contains(QStringLiteral("children")))
            readOutlineItems(node.value(QStringLiteral("children")).toArray(), item->children);
        out.append(item);
    }
}

// Cuts at most once: the two halves are stored without being measured again. An odd count gives
// the first page the extra entry, so five items become 3 and 2.
void KOutlinePageCutter::addPageCutByLines(const SlidePageInfo &page)
{
    if (pageLineCount(page) <= m_limits.lineCount) {
        m_model.pages.append(page);
        return;
    }
    SlidePageInfo first = makeSlidePage(page.pageType, page.title);
    SlidePageInfo rest = page;
    if (rest.items.size() == 1) {
        const std::shared_ptr<SlideStringItem> &item = rest.items.first();
        // One item with at most one child has nothing to divide, so the page is stored whole
        // despite its length.
        if (!item || item->children.size() <= 1) {
            m_model.pages.append(page);
            return;
        }
        // The first half of the children moves to a copy of the item on the first page.
        const int half = (item->children.size() + 1) / 2;
        auto head = makeSlideItem(item->text);
        for (int i = 0; i < half; ++i)
            head->children.append(makeSlideItem(item->children.at(i) ? item->children.at(i)->text : QString()));
        // The item is shared with the caller's page, which loses these children as well. That does
        // no harm because addCutContentPages refills its page with new items or is done with it.
        item->children.remove(0, half);
        first.items.append(head);
    } else {
        const int half = (rest.items.size() + 1) / 2;
        first.items = rest.items.mid(0, half);
        rest.items.remove(0, half);
    }
    m_model.pages.append(first);
    m_model.pages.append(rest);
}
