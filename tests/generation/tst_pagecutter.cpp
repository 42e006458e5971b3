// The outline model built from the page's outline tree: contents pages,
// section pages, content pages cut by the character budget and by lines, the
// unchanged document mode, and trees with members missing.
#include "emulatedboxtest.h"
#include "conversion/kmultiformat2pptcontroller.h"
#include "generation/koutlinepagecutter.h"
#include "models/generation/kgenerationslidesinfo.h"

#include <gtest/gtest.h>

#include <QJsonArray>

namespace {
// The `children` member is left out when there are none, so a leaf has the form of a node that
// lacks the member, not of one with an empty array.
QJsonObject node(const QString &text, const QJsonArray &children = {})
{
    QJsonObject out{{"text", text}};
    if (!children.isEmpty())
        out.insert("children", children);
    return out;
}

// Pads each text with dots to `length`, so a test can set the character count that the budget
// sees: `leaves(7, 10)` gives "p1........" to "p7........". A text already longer than `length` is
// not shortened.
QJsonArray leaves(int count, int length, const QString &prefix = QStringLiteral("p"))
{
    QJsonArray out;
    for (int i = 1; i <= count; ++i)
        out.append(node((prefix + QString::number(i)).leftJustified(length, QLatin1Char('.'))));
    return out;
}

QJsonObject tree(const QJsonArray &sections)
{
    return {{"root_node", node(QStringLiteral("标题"), sections)}};
}

// The pages as "type:title[item count]".
QStringList describe(const KGenerationSlidesInfo &model)
{
    QStringList out;
    for (const SlidePageInfo &page : model.pages)
        out << QStringLiteral("%1:%2[%3]").arg(page.pageType, page.title).arg(page.items.size());
    return out;
}

// Gives the item count of each contents page in page order, so a split such as 5 and 2 can be
// compared as one list.
QVector<int> contentsSizes(const KGenerationSlidesInfo &model)
{
    QVector<int> out;
    for (const SlidePageInfo &page : model.pages)
        if (page.pageType == QLatin1String("contents"))
            out << page.items.size();
    return out;
}

// The static pointer owns the model, and the next call destroys it. Use the returned pointer
// before calling `build` again; a test that needs two models at once must hold them itself.
KGenerationSlidesInfo *build(const QJsonObject &outline, bool uncut = false)
{
    static std::unique_ptr<KGenerationSlidesInfo> model;
    model = std::make_unique<KGenerationSlidesInfo>(QString(), false, false);
    KOutlinePageCutter(*model, uncut, KOutlinePageCutter::Limits{}).buildOutlineTreeJson(outline);
    return model.get();
}
} // namespace

TEST(PageCutter, ContentsPagesBySectionCount)
{
    // A single section gets no contents page, and the expected splits avoid leaving one entry
    // alone: 7 sections give 5 and 2 rather than 6 and 1, and 13 give 6, 5 and 2.
    const struct
    {
        int sections;
        QVector<int> contents;
    } cases[] = {{1, {}}, {2, {2}}, {7, {5, 2}}, {8, {6, 2}}, {9, {6, 3}}, {12, {6, 6}}, {13, {6, 5, 2}}};
    for (const auto &c : cases) {
        QJsonArray sections;
        for (int i = 0; i < c.sections; ++i)
            sections.append(node(QStringLiteral("s%1").arg(i + 1)));
        const KGenerationSlidesInfo *model = build(tree(sections));
        EXPECT_EQ(contentsSizes(*model), c.contents) << c.sections;
        // The 2 stands for the cover and the end page. These sections have no children, so each
        // adds just its section page: 7 sections give 2 + 2 + 7 = 11 pages.
        EXPECT_EQ(model->pages.size(), 2 + c.contents.size() + c.sections) << c.sections;
        if (!c.contents.isEmpty())
            EXPECT_EQ(model->pages.at(1).pageType, QStringLiteral("contents")) << "after the cover";
    }
    // The number of items per page depends on the total, which evens the pages out: 7 items at 4
    // per page make 4 and 3, where filling up to 6 would leave 1.
    EXPECT_EQ(KOutlinePageCutter::itemsPerPage(6), 6);
    for (const auto &n : {std::pair<int, int>{7, 4}, {9, 5}, {12, 6}, {13, 4}, {25, 4}})
        EXPECT_EQ(KOutlinePageCutter::itemsPerPage(n.first), n.second) << n.first;
}

TEST(PageCutter, UnnamedSectionsAreListedButGetNoPage)
{
    // The middle section has an empty text. The contents page still counts three entries, but no
    // section page follows for it, and "c" keeps number 3 instead of moving up to 2.
    const KGenerationSlidesInfo *model =
        build(tree({node("a", {node("pa")}), node(""), node("c", {node("pc")})}));
    EXPECT_EQ(describe(*model), (QStringList{"title:标题[0]", "contents:[3]", "sectionTitle:a[0]", "text_diagram:pa[0]",
                                             "sectionTitle:c[0]", "text_diagram:pc[0]", "endPage:[0]"}));
    EXPECT_EQ(model->pages.at(4).number, 3) << "the section keeps its position's number";
}

TEST(PageCutter, ContentPagesAreCutByBudgetAndLines)
{
    // Wraps one page node in a one-section tree and gives the item counts of the content pages
    // that it was cut into.
    const auto pagesOf = [](const QJsonObject &pageNode) {
        QVector<int> sizes;
        for (const SlidePageInfo &page : build(tree({node("s", {pageNode})}))->pages)
            if (page.pageType == QLatin1String("text_diagram"))
                sizes << page.items.size();
        return sizes;
    };
    // Seven short points are cut by count, three points of 300 characters by the budget so that
    // each fills a page, and a node without points still gives one page with no items.
    EXPECT_EQ(pagesOf(node("seven", leaves(7, 10))), (QVector<int>{4, 3}));
    EXPECT_EQ(pagesOf(node("long", leaves(3, 300))), (QVector<int>{1, 1, 1}));
    EXPECT_EQ(pagesOf(node("empty")), (QVector<int>{0}));

    // One point of twelve sub-points: its text heads every page.
    const KGenerationSlidesInfo *model = build(tree({node("s", {node("one", {node("head", leaves(12, 10, "q"))})})}));
    QStringList heads;
    for (const SlidePageInfo &page : model->pages)
        if (page.pageType == QLatin1String("text_diagram"))
            heads << QStringLiteral("%1/%2").arg(page.items.first()->text).arg(page.items.first()->children.size());
    EXPECT_EQ(heads, (QStringList{"head/6", "head/6"}));

    // By lines: two items of six lines become two pages; one item with one
    // long child stays whole.
    KGenerationSlidesInfo lines(QString(), false, false);
    KOutlinePageCutter cutter(lines, false, KOutlinePageCutter::Limits{});
    SlidePageInfo two;
    // A line holds 42 characters here, so 6 * 42 = 252 characters take six lines and the two items
    // together twelve.
    two.items = {makeSlideItem(QString(6 * 42, 'x')), makeSlideItem(QString(6 * 42, 'y'))};
    EXPECT_EQ(KOutlinePageCutter::pageLineCount(two), 12);
    cutter.addPageCutByLines(two);
    SlidePageInfo lone;
    lone.items = {makeSlideItem("x")};
    // There is no second item and no second child to move to another page, so the length of 840
    // characters cannot lead to a cut.
    lone.items.first()->children.append(makeSlideItem(QString(20 * 42, 'z')));
    cutter.addPageCutByLines(lone);
    SlidePageInfo children;
    children.items = {makeSlideItem("h")};
    // With one item the children are divided instead: five go 3 and 2, and both pages carry the
    // heading "h".
    for (int i = 0; i < 5; ++i)
        children.items.first()->children.append(makeSlideItem(QString(3 * 42, 'c')));
    cutter.addPageCutByLines(children);
    // The sum follows the three calls in order, two pages, one and two, and the indexes used below
    // rest on it; hence the assertion that ends the test on a mismatch.
    ASSERT_EQ(lines.pages.size(), 2 + 1 + 2);
    EXPECT_EQ(lines.pages.at(1).items.first()->text.at(0), QLatin1Char('y'));
    EXPECT_EQ(lines.pages.at(2).items.first()->children.size(), 1);
    EXPECT_EQ(lines.pages.at(3).items.first()->children.size(), 3) << "the first half, rounded up";
    EXPECT_EQ(lines.pages.at(4).items.first()->children.size(), 2);
    EXPECT_EQ(lines.pages.at(4).items.first()->text, QStringLiteral("h"));
}

TEST(PageCutter, MissingMembersGiveACoverAndAnEndPage)
{
    EXPECT_EQ(describe(*build(QJsonObject())), (QStringList{"title:[0]", "endPage:[0]"}));
}

// GoogleTest wants one fixture class per suite name, and `PageCutter` is already used with plain
// `TEST`, so the test that needs a box has a suite of its own.
class PageCutterBoxTest : public EmulatedBoxTest
{
};

TEST_F(PageCutterBoxTest, TheUnchangedDocumentModeKeepsEveryLevelUncut)
{
    box = std::make_unique<KGeneratePptControllerV2>(doc.get(), nullptr, nullptr);
    const QJsonObject outline = tree({node("s", {node("page", {node("a", {node("a1", {node("a11")})}), node("b")})}),
                                      node("t", {node("long", leaves(7, 10))})});
    box->buildOutlineTreeJson(outline);
    EXPECT_EQ(box->run().state().outlineModel->pages.size(), 8) << "cover, contents, two sections, a page and two for the seven points, end";

    // The same outline is built again after both settings are made. The seven points now stay on
    // one page, which brings 8 pages down to 7, and the third level under "a" is kept.
    box->multiFormat()->setFileType(2);
    box->multiFormat()->setDocHandlingMode(QStringLiteral("keep_original"));
    box->buildOutlineTreeJson(outline);
    const KGenerationSlidesInfo &model = *box->run().state().outlineModel;
    EXPECT_EQ(model.pages.size(), 7);
    // Index 3 is the page after the cover, the contents and section "s"; the chain walks a, a1,
    // a11. Index 5 is the page "long" after section "t".
    EXPECT_EQ(model.pages.at(3).items.first()->children.first()->children.first()->text, QStringLiteral("a11"));
    EXPECT_EQ(model.pages.at(5).items.size(), 7);
}
