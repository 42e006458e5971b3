// The page description builder of KGenerationSlidesInfo: describes a range of
// pages as a beautify document and chooses the layout of every content page.
#include "models/generation/kgenerationslidesinfo.h"

#include "models/common/kmodelsenvironment.h"
#include "models/outlinetree/beautifycommondata.h"

namespace bd = beautify_common_data;

namespace {
// Written as an Author node on the title page and on the end page, in both places just for English
// outlines; it is not passed through tr().
const QString kReporter = QStringLiteral("Reporter: ZEP");
const QString kDetailSeparator = QStringLiteral("\r\n");

// Joins the child texts with CR LF between them. A null child counts as an empty line, so children
// "a", null, "b" give "a\r\n\r\nb"; an item without children gives an empty string.
QString joinedDetails(const SlideStringItem &item)
{
    QStringList texts;
    for (const auto &child : item.children)
        texts.append(child ? child->text : QString());
    return texts.join(kDetailSeparator);
}

// Hands back a raw node that the caller has to append to a parent.
template <class Node>
Node *textNode(const QString &text)
{
    auto *node = new Node;
    node->nodeText = text;
    return node;
}
} // namespace

// Lays out one content page into its page and diagram nodes.
class KPageDocumentBuilder
{
public:
    // Derives the two flags that decide the node shapes. m_noChildren stays true when no item has
    // a detail line, which includes a page without items; m_singleEmpty marks a lone item without
    // text, whose details are the real content. The page and the info object are held by
    // reference, so both must outlive the builder.
    KPageDocumentBuilder(KGenerationSlidesInfo &info, const SlidePageInfo &page, bd::Page *pageNode,
                         bd::Diagram *diagram)
        : m_info(info), m_page(page), m_pageNode(pageNode), m_diagram(diagram)
    {
        const auto &items = page.items;
        for (const auto &item : items) {
            if (!item)
                continue;
            if (!item->children.isEmpty())
                m_noChildren = false;
        }
        m_singleEmpty = items.size() == 1 && items.first() && items.first()->text.isEmpty();
    }

    // The type is drawn just for items that have both headings and details; in the other cases the
    // diagram keeps the type it already has. Storing 2 in lastLayout makes the next page of short
    // texts try pictures per item.
    void layoutItemDiagram()
    {
        if (!m_noChildren && !m_singleEmpty) {
            static const int choices[] = {outline_tree::dt_seq, outline_tree::dt_cir, outline_tree::dt_stp};
            setDiagramType(choices[m_info.randomIndex(3)]);
        }
        addItemNodes(false);
        m_info.lastLayout = 2;
    }

    // Gives every item its own picture until the run of picture pages reaches 5. With pictureRun
    // at 4 this page still gets pictures and the run becomes 5; the next call resets it to 0 and
    // lays out a plain diagram.
    void layoutItemPictures()
    {
        if (m_info.pictureRun < 5) {
            addItemNodes(true);
            m_info.lastLayout = 1;
            ++m_info.pictureRun;
        } else {
            m_info.pictureRun = 0;
            layoutItemDiagram();
        }
    }

    // Uses the same limit as layoutItemPictures, but with one picture for the whole page.
    void layoutPagePicture()
    {
        if (m_info.pictureRun < 5) {
            pagePictureWithDiagram();
        } else {
            m_info.pictureRun = 0;
            layoutItemDiagram();
        }
    }

    // Places one picture beside a single entry. "Goals" with the child "Grow" gives title "Goals"
    // and text "Grow"; "Goals" alone, or an empty item with the child "Grow", gives one text node
    // and no title. The run is raised without being tested, so it can pass 5; the other layouts
    // test a range rather than equality and still reset it.
    void layoutSingleItem()
    {
        m_pageNode->appendChild(newPicture());
        setDiagramType(outline_tree::dt_seq);
        const SlideStringItem &first = *m_page.items.first();
        auto *node = new bd::DiagramItem;
        const QString firstChild = first.children.isEmpty() || !first.children.first()
            ? QString()
            : first.children.first()->text;
        if (!first.text.isEmpty() && !first.children.isEmpty()) {
            node->appendChild(addTitleNode(first.text));
            node->appendChild(textNode<bd::Text>(firstChild));
        } else {
            node->appendChild(textNode<bd::Text>(first.children.isEmpty() ? first.text : firstChild));
        }
        m_diagram->appendChild(node);
        m_info.lastLayout = 0;
        ++m_info.pictureRun;
    }

    // Differs from layoutSingleItem in keeping the item text as a title and adding an empty text
    // node below it.
    void layoutTitleOnlyItem()
    {
        m_pageNode->appendChild(newPicture());
        setDiagramType(outline_tree::dt_seq);
        auto *node = new bd::DiagramItem;
        node->appendChild(addTitleNode(m_page.items.first()->text));
        node->appendChild(textNode<bd::Text>(QString()));
        m_diagram->appendChild(node);
        m_info.lastLayout = 0;
        ++m_info.pictureRun;
    }

    // The item text becomes the title of the diagram itself and each child becomes an entry with a
    // title of its own. It has to be appended before the entries to come first. lastLayout and
    // pictureRun are left as they were, so this page neither extends nor ends a run of pictures.
    void layoutItemChildren()
    {
        m_diagram->appendChild(addTitleNode(m_page.items.first()->text));
        setDiagramType(outline_tree::dt_dis);
        for (const auto &item : m_page.items) {
            if (!item)
                continue;
            for (const auto &child : item->children)
                m_diagram->appendChild(addItemNode(child ? child->text : QString(), true, false));
        }
    }

    // Drops pictures and ends the picture run, since the texts need the room. Each item becomes
    // one title with its details joined into a single text; lastLayout is not changed.
    void layoutLongText()
    {
        m_info.pictureRun = 0;
        setDiagramType(outline_tree::dt_seq);
        for (const auto &item : m_page.items) {
            if (item)
                m_diagram->appendChild(addTitledItemNode(item->text, joinedDetails(*item), false));
        }
    }

    // Draws 0 or 1 on top of 3, so the page gets three or four entries with empty title and text.
    void layoutPlaceholderItems()
    {
        m_info.pictureRun = 0;
        setDiagramType(outline_tree::dt_seq);
        const int count = 3 + m_info.randomIndex(2);
        for (int i = 0; i < count; ++i)
            m_diagram->appendChild(addTitledItemNode(QString(), QString(), false));
    }

    // The picture rule: a picture beside the diagram while texts are medium
    // and fewer than five pages in a row had pictures.
    void pictureRule(bool medium)
    {
        if (medium && m_info.pictureRun <= 4) {
            pagePictureWithDiagram();
        } else {
            m_info.pictureRun = 0;
            layoutItemDiagram();
        }
    }

    bool noChildren() const { return m_noChildren; }

private:
    // The last steps must follow layoutItemDiagram, which may draw another type and sets
    // lastLayout to 2; both are overwritten here. The draw still advances m_random, so skipping it
    // would change later choices under the same seed.
    void pagePictureWithDiagram()
    {
        m_pageNode->appendChild(newPicture());
        layoutItemDiagram();
        setDiagramType(outline_tree::dt_seq);
        m_info.lastLayout = 0;
        ++m_info.pictureRun;
    }

    // Builds one entry per item in one of three shapes: plain text when no item has details, one
    // text node per child when the lone item has no heading, otherwise a title with the joined
    // details. m_noChildren is tested first because both flags are true for a lone item with
    // neither text nor children.
    void addItemNodes(bool withPicture)
    {
        for (const auto &item : m_page.items) {
            if (!item)
                continue;
            bd::DiagramItem *node = nullptr;
            if (m_noChildren) {
                node = addItemNode(item->text, false, withPicture);
            } else if (m_singleEmpty) {
                node = new bd::DiagramItem;
                for (const auto &child : item->children)
                    node->appendChild(textNode<bd::Text>(child ? child->text : QString()));
                if (withPicture)
                    node->appendChild(newPicture());
            } else {
                node = addTitledItemNode(item->text, joinedDetails(*item), withPicture);
            }
            m_diagram->appendChild(node);
        }
    }

    bd::DiagramItem *addItemNode(const QString &text, bool asTitle, bool withPicture)
    {
        auto *node = new bd::DiagramItem;
        if (asTitle)
            node->appendChild(addTitleNode(text));
        else
            node->appendChild(textNode<bd::Text>(text));
        if (withPicture)
            node->appendChild(newPicture());
        return node;
    }

    bd::DiagramItem *addTitledItemNode(const QString &text, const QString &details, bool withPicture)
    {
        auto *node = new bd::DiagramItem;
        node->appendChild(addTitleNode(text));
        node->appendChild(textNode<bd::Text>(details));
        if (withPicture)
            node->appendChild(newPicture());
        return node;
    }

    bd::Title *addTitleNode(const QString &text) { return textNode<bd::Title>(text); }

    bd::Picture *newPicture() const
    {
        auto *picture = new bd::Picture;
        picture->autoGeneratePicture = true;
        picture->ignoreMatched = kmodels::isIgnorePictureMatched();
        return picture;
    }

    void setDiagramType(int type) { m_diagram->diagramAttribute->diagramType = type; }

    KGenerationSlidesInfo &m_info;
    const SlidePageInfo &m_page;
    bd::Page *m_pageNode;
    bd::Diagram *m_diagram;
    bool m_noChildren = true;
    bool m_singleEmpty = false;
};

// The distribution includes both of its bounds, hence count - 1; count must be at least 1.
int KGenerationSlidesInfo::randomIndex(int count)
{
    std::uniform_int_distribution<int> pick(0, count - 1);
    return pick(m_random);
}

// Calls are not independent: lastLayout, pictureRun and the random engine carry over from one call
// to the next. When pages are described in several ranges, call in page order so that the
// alternation and the limit on picture runs continue across them.
QJsonObject KGenerationSlidesInfo::buildPageDocument(int from, int to, bool withEndPage, int mode,
                                                     bool englishOutline)
{
    if (pages.isEmpty())
        return QJsonObject();
    bd::Root root;
    root.setDataDescribeType(outline_tree::dt_multi_page);
    root.docName = pages.first().title;
    auto *multiPage = new bd::MultiPage;

    auto newPage = [](int type) {
        auto *page = new bd::Page;
        page->pageAttribute->pageType = type;
        return page;
    };

    // These limits are compared with QString::size(), so they count UTF-16 units rather than
    // words.
    const int larger = kmodels::largerWordCount();
    const int smaller = kmodels::smallerWordCount();
    const int totalLimit = kmodels::totalWordCount();

    int index = qMax(0, from);
    // The last page is left out of the loop whatever "to" says, as it is reserved for the end page
    // step below. With 10 pages and to = 20, index stops at 9. A page type that no branch handles
    // adds nothing to the document.
    for (; index < to && index < pages.size() - 1; ++index) {
        const SlidePageInfo &page = pages.at(index);
        if (page.pageType == QLatin1String("title")) {
            bd::Page *node = newPage(outline_tree::pt_title);
            node->appendChild(textNode<bd::Title>(page.title));
            if (englishOutline)
                node->appendChild(textNode<bd::Author>(kReporter));
            multiPage->appendChild(node);
        } else if (page.pageType == QLatin1String("contents")) {
            bd::Page *node = newPage(outline_tree::pt_contents);
            node->appendChild(textNode<bd::Title>(englishOutline ? QStringLiteral("Catalogue") : QString()));
            auto *diagram = new bd::Diagram;
            // Numbering continues over several contents pages: after a first one with 6 items, the
            // next starts at 7. The count runs from page 0 and not from "from", so a partial range
            // gets the same numbers.
            int number = 1;
            for (int i = 0; i < index; ++i) {
                if (pages.at(i).pageType == QLatin1String("contents"))
                    number += pages.at(i).items.size();
            }
            for (const auto &item : page.items) {
                auto *itemNode = new bd::DiagramItem;
                // A null item still takes a number, in step with the items.size() used for the
                // earlier contents pages.
                itemNode->appendChild(textNode<bd::Title>(item ? item->text : QString()));
                itemNode->appendChild(textNode<bd::ItemNum>(QString::number(number++)));
                diagram->appendChild(itemNode);
            }
            node->appendChild(diagram);
            multiPage->appendChild(node);
        } else if (page.pageType == QLatin1String("sectionTitle")) {
            bd::Page *node = newPage(outline_tree::pt_section_title);
            node->appendChild(textNode<bd::Title>(page.title));
            auto *number = new bd::SectionNum;
            number->num = page.number;
            node->appendChild(number);
            multiPage->appendChild(node);
        } else if (page.pageType == QLatin1String("text_diagram")) {
            bd::Page *node = newPage(outline_tree::pt_text);
            auto *diagram = new bd::Diagram;
            KPageDocumentBuilder builder(*this, page, node, diagram);

            const auto &items = page.items;
            // A headless page has a single item without text. Its n is set to 0 so that the choice
            // below goes by the number of children instead.
            const bool headless = items.size() == 1 && items.first() && items.first()->text.isEmpty();
            const int n = headless ? 0 : items.size();
            const int c = items.isEmpty() || !items.first() ? 0 : items.first()->children.size();
            int total = 0;
            bool childrenMedium = true;
            bool childrenShort = true;
            bool itemsMedium = true;
            bool itemsShort = true;
            for (const auto &item : items) {
                if (!item)
                    continue;
                // The total covers headings and details together, while the length flags are kept
                // apart for items and children. One text above a limit clears the flag for the
                // whole page.
                total += item->text.size();
                itemsMedium = itemsMedium && item->text.size() <= larger;
                itemsShort = itemsShort && item->text.size() <= smaller;
                for (const auto &child : item->children) {
                    const int length = child ? child->text.size() : 0;
                    total += length;
                    childrenMedium = childrenMedium && length <= larger;
                    childrenShort = childrenShort && length <= smaller;
                }
            }
            const bool noChildren = builder.noChildren();
            // Short texts alternate between pictures per item (lastLayout 1) and one picture for
            // the page (lastLayout 0). Longer texts go to the picture rule, which gives up the
            // picture when a text exceeds the larger limit.
            auto fewItems = [&](bool isShort, bool medium) {
                if (isShort) {
                    if (lastLayout == 1)
                        builder.layoutPagePicture();
                    else
                        builder.layoutItemPictures();
                } else {
                    builder.pictureRule(medium);
                }
            };
            // Both callers come here with at most one child, so c is 0 or 1.
            auto singleItem = [&]() {
                if (c == 0) {
                    if (mode == 4)
                        builder.layoutTitleOnlyItem();
                    else
                        builder.layoutSingleItem();
                } else if (c == 1) {
                    builder.layoutSingleItem();
                }
            };

            // The order of the tests matters: a page over the total limit gets the long text
            // layout however many items it has. Outside mode 4 a page without items gets no layout
            // at all.
            if (items.isEmpty()) {
                if (mode == 4)
                    builder.layoutPlaceholderItems();
            } else if (total > totalLimit) {
                builder.layoutLongText();
            } else if (n == 1) {
                if (c >= 2)
                    builder.layoutItemChildren();
                else
                    singleItem();
            } else if (n >= 2 && n <= 4) {
                // Where details exist, their lengths decide and not those of the headings.
                if (noChildren)
                    fewItems(itemsShort, itemsMedium);
                else
                    fewItems(childrenShort, childrenMedium);
            } else if (n >= 5) {
                builder.pictureRule(noChildren ? itemsMedium : childrenMedium);
            } else if (headless) {
                // The children take the role of items: up to 1, 2 to 4, and 5 or more are treated
                // like the same numbers of headed items.
                if (c <= 1)
                    singleItem();
                else if (c <= 4)
                    fewItems(childrenShort, childrenMedium);
                else
                    builder.pictureRule(childrenMedium);
            }

            // Added after the layout has run, so a page picture comes before the title among the
            // children of the node, and the diagram after it.
            node->appendChild(textNode<bd::Title>(page.title));
            // A diagram that is not appended has no parent to take it over, hence the delete for
            // an empty page outside mode 4.
            if (!items.isEmpty() || total > totalLimit || mode == 4)
                node->appendChild(diagram);
            else
                delete diagram;
            multiPage->appendChild(node);
        }
    }

    // index is at most pages.size() - 1 after the loop unless "from" already lay past the end, in
    // which case no end page is added. A range that stops early, such as to = 5 of 10 pages, still
    // gets one when withEndPage is set.
    if (withEndPage && index < pages.size() && pages.last().pageType == QLatin1String("endPage")) {
        bd::Page *node = newPage(outline_tree::pt_end);
        const QString title = pages.last().title;
        if (englishOutline)
            node->appendChild(textNode<bd::Author>(kReporter));
        // The page's own title wins; the fallback is fixed English for an English outline and the
        // translated text otherwise.
        node->appendChild(textNode<bd::Title>(
            !title.isEmpty() ? title : englishOutline ? QStringLiteral("Thank You") : tr("Thank You")));
        multiPage->appendChild(node);
    }

    // The root must receive the pages before toJson, which writes out what it holds.
    root.rootNode.reset(multiPage);
    QJsonObject object;
    root.toJson(object);
    return object;
}
