// The page description builder: the pages of a range as a beautify document,
// and the layout choice of content pages carried from page to page.
#include "models/generation/kgenerationslidesinfo.h"
#include "vrx/konlineparamscontrol.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <QSet>

namespace {
// Fields without a parameter here keep the defaults of SlidePageInfo; a test that needs one, such
// as number, sets it afterwards.
SlidePageInfo page(const QString &type, const QString &title,
                   const QVector<std::shared_ptr<SlideStringItem>> &items = {})
{
    SlidePageInfo p;
    p.pageType = type;
    p.title = title;
    p.items = items;
    return p;
}

// Children go one level deep: each string becomes a child item that has no children of its own.
std::shared_ptr<SlideStringItem> item(const QString &text, const QStringList &children = {})
{
    auto i = makeSlideItem(text);
    for (const QString &c : children)
        i->children.append(makeSlideItem(c));
    return i;
}

// The pages are assigned directly, so the tests decide the exact list and no outline text shapes
// it. The fixed seed 7 makes the random layout choices come out the same in every run.
std::unique_ptr<KGenerationSlidesInfo> outline(const QVector<SlidePageInfo> &pages)
{
    auto info = std::make_unique<KGenerationSlidesInfo>(QString(), false, false);
    info->pages = pages;
    info->setRandomSeed(7);
    return info;
}

// A document without root_node gives an empty array, because a missing key turns into an empty
// object and then an empty array. Size checks on it therefore fail or pass normally and do not
// crash.
QJsonArray pagesOf(const QJsonObject &doc)
{
    return doc.value("root_node").toObject().value("children").toArray();
}

// The node types of a node's children, e.g. "nt_picture,nt_title,nt_diagram".
QString kinds(const QJsonObject &node)
{
    QStringList out;
    for (const QJsonValue &v : node.value("children").toArray())
        out << v.toObject().value("node_type").toString();
    return out.join(',');
}

// An index past the end gives an empty object, since QJsonArray::at() returns an undefined value
// there. A missing child shows up as a failed text comparison.
QJsonObject child(const QJsonObject &node, int i)
{
    return node.value("children").toArray().at(i).toObject();
}

// Looks at the direct children only and returns the first diagram; a page without one gives an
// empty object.
QJsonObject diagramOf(const QJsonObject &pageNode)
{
    for (const QJsonValue &v : pageNode.value("children").toArray()) {
        if (v.toObject().value("node_type").toString() == "nt_diagram")
            return v.toObject();
    }
    return QJsonObject();
}

const QVector<std::shared_ptr<SlideStringItem>> kShortItems{item("a"), item("b"), item("c")};
} // namespace

TEST(PageDocument, RangesAndFixedPages)
{
    // An outline without pages gives a completely empty object, not a document with an empty page
    // list.
    EXPECT_TRUE(outline({})->buildPageDocument(0, 1, true, 0, false).isEmpty());

    // The indexes used below: 0 title, 1 and 2 contents, 3 section, 4 a type the builder does not
    // know, 5 end page.
    auto info = outline({page("title", "AI"), page("contents", "", {item("Intro"), item("Plan"), item("End")}),
                         page("contents", "", {item("x"), item("y"), item("z")}),
                         page("sectionTitle", "Intro"), page("other", "?"), page("endPage", "")});
    info->pages[3].number = 2;
    // The end of the range may lie far past the six pages. Five nodes come out, because the page
    // of type "other" yields none.
    const QJsonObject doc = info->buildPageDocument(0, 100, true, 0, true);
    EXPECT_EQ(doc.value("data_describe_type").toString(), "dt_multi_page");
    EXPECT_EQ(doc.value("doc_name").toString(), "AI");
    const QJsonArray pages = pagesOf(doc);
    ASSERT_EQ(pages.size(), 5);
    EXPECT_EQ(pages.at(0).toObject().value("page_type").toString(), "pt_title");
    // The author nodes depend on the last argument: with true the title page has two children,
    // with false (the last check of this test) only one.
    EXPECT_EQ(kinds(pages.at(0).toObject()), "nt_title,nt_author");
    EXPECT_EQ(child(pages.at(0).toObject(), 1).value("text").toString(), "Reporter: ZEP");
    // This contents page has an empty title, so the builder fills in its own heading.
    EXPECT_EQ(child(pages.at(1).toObject(), 0).value("text").toString(), "Catalogue");
    const QJsonObject second = diagramOf(pages.at(2).toObject());
    QStringList numbers;
    // Numbering runs on across contents pages: the first one has three entries, so the second
    // starts at 4. The number is the second child of each entry.
    for (const QJsonValue &v : second.value("children").toArray())
        numbers << child(v.toObject(), 1).value("text").toString();
    EXPECT_EQ(numbers, (QStringList{"4", "5", "6"}));
    EXPECT_EQ(child(pages.at(3).toObject(), 1).value("num").toInt(), 2);
    EXPECT_EQ(pages.at(4).toObject().value("page_type").toString(), "pt_end");
    EXPECT_EQ(kinds(pages.at(4).toObject()), "nt_author,nt_title");
    // The end page was given an empty title too and gets a default text. With the author in front,
    // the title is child 1 here.
    EXPECT_EQ(child(pages.at(4).toObject(), 1).value("text").toString(), "Thank You");

    // A middle page with the end page after it; only the last page.
    const QJsonArray middle = pagesOf(info->buildPageDocument(3, 4, true, 0, false));
    // The range 3 to 4 holds only the section page; the third argument, true, adds the end page
    // behind it.
    ASSERT_EQ(middle.size(), 2);
    EXPECT_EQ(middle.at(0).toObject().value("page_type").toString(), "pt_section_title");
    EXPECT_EQ(kinds(middle.at(1).toObject()), "nt_title");
    EXPECT_EQ(pagesOf(info->buildPageDocument(5, 6, true, 0, false)).size(), 1);
    // Without that flag the end page is left out even when the range names it, so nothing remains.
    EXPECT_EQ(pagesOf(info->buildPageDocument(5, 6, false, 0, false)).size(), 0);
    EXPECT_EQ(pagesOf(info->buildPageDocument(0, 1, true, 0, false)).at(0).toObject().value("children").toArray().size(), 1);
}

TEST(PageDocument, PicturesAlternateAndStopAfterFive)
{
    QVector<SlidePageInfo> pages{page("title", "AI")};
    // The content pages take the indexes 1 to 7, the end page 8.
    for (int i = 0; i < 7; ++i)
        pages << page("text_diagram", QStringLiteral("P%1").arg(i), {item("a"), item("b"), item("c")});
    pages << page("endPage", "End");
    auto info = outline(pages);

    // Each call leaves its choice in lastLayout and pictureRun, and the next call starts from
    // them. The calls have to follow the page order; swapping or repeating one changes what the
    // later ones build.
    QJsonObject p = pagesOf(info->buildPageDocument(1, 2, false, 0, false)).at(0).toObject();
    EXPECT_EQ(kinds(p), "nt_title,nt_diagram");
    EXPECT_EQ(kinds(child(diagramOf(p), 0)), "nt_text,nt_picture");
    EXPECT_TRUE(child(child(diagramOf(p), 0), 1).value("auto_generate_picture").toBool());
    // As the checks here show, layout 1 goes with a picture in the diagram items, 0 with one
    // picture ahead of the title, and 2 with no picture at all.
    EXPECT_EQ(info->lastLayout, 1);
    EXPECT_EQ(info->pictureRun, 1);

    p = pagesOf(info->buildPageDocument(2, 3, false, 0, false)).at(0).toObject();
    EXPECT_EQ(kinds(p), "nt_picture,nt_title,nt_diagram");
    EXPECT_EQ(diagramOf(p).value("diagram_type").toString(), "dt_seq");
    EXPECT_EQ(kinds(child(diagramOf(p), 0)), "nt_text");
    EXPECT_EQ(info->lastLayout, 0);
    EXPECT_EQ(info->pictureRun, 2);

    p = pagesOf(info->buildPageDocument(3, 4, false, 0, false)).at(0).toObject();
    EXPECT_EQ(kinds(child(diagramOf(p), 0)), "nt_text,nt_picture");
    // One call over two pages moves the state twice: pictureRun is 3 after page 3 and 5 after
    // pages 4 and 5.
    info->buildPageDocument(4, 6, false, 0, false);
    EXPECT_EQ(info->pictureRun, 5);
    // Five pages in a row had pictures, so the sixth gets none and the run starts again from 0.
    p = pagesOf(info->buildPageDocument(6, 7, false, 0, false)).at(0).toObject();
    EXPECT_EQ(kinds(p), "nt_title,nt_diagram");
    // Searching the serialized page also finds pictures nested inside diagram items, which kinds()
    // would not list.
    EXPECT_FALSE(QJsonDocument(p).toJson().contains("nt_picture"));
    EXPECT_EQ(info->pictureRun, 0);
    EXPECT_EQ(info->lastLayout, 2);
}

TEST(PageDocument, LayoutsByCounts)
{
    auto info = outline({page("title", "AI"),
                         page("text_diagram", "Long", {item(QString(300, 'x'), {QString(150, 'y')})}),
                         page("text_diagram", "One", {item("root", {"c1", "c2", "c3"})}),
                         page("text_diagram", "Empty"),
                         page("text_diagram", "Single", {item("only")}),
                         page("endPage", "")});
    // The 300 character item gets a layout without a page picture. Its text becomes the item title
    // and its 150 character child the item text, which must arrive uncut.
    QJsonObject p = pagesOf(info->buildPageDocument(1, 2, false, 0, false)).at(0).toObject();
    EXPECT_EQ(kinds(p), "nt_title,nt_diagram");
    EXPECT_EQ(kinds(child(diagramOf(p), 0)), "nt_title,nt_text");
    EXPECT_EQ(child(child(diagramOf(p), 0), 1).value("text").toString(), QString(150, 'y'));

    // A single item with several children is turned inside out: "root" becomes the title of the
    // diagram and its children become the diagram items. Child 0 is that title, so "c3" sits at
    // index 3.
    p = pagesOf(info->buildPageDocument(2, 3, false, 0, false)).at(0).toObject();
    const QJsonObject dis = diagramOf(p);
    EXPECT_EQ(dis.value("diagram_type").toString(), "dt_dis");
    EXPECT_EQ(kinds(dis), "nt_title,nt_diagram_item,nt_diagram_item,nt_diagram_item");
    EXPECT_EQ(child(child(dis, 3), 0).value("text").toString(), "c3");

    // Without items, a fourth argument of 0 leaves the page with its title alone, while 4 fills it
    // with placeholder items that have a title and a text.
    p = pagesOf(info->buildPageDocument(3, 4, false, 0, false)).at(0).toObject();
    EXPECT_EQ(kinds(p), "nt_title");
    p = pagesOf(info->buildPageDocument(3, 4, false, 4, false)).at(0).toObject();
    EXPECT_EQ(kinds(child(diagramOf(p), 0)), "nt_title,nt_text");
    // The number of placeholder items is a random choice of 3 or 4: over
    // many seeds both come out, and nothing else.
    QSet<int> placeholders;
    for (quint32 seed = 1; seed <= 64; ++seed) {
        // Only the seed is set anew in each round; the outline object, with its lastLayout and
        // pictureRun, stays the same.
        info->setRandomSeed(seed);
        const QJsonObject empty = diagramOf(pagesOf(info->buildPageDocument(3, 4, false, 4, false)).at(0).toObject());
        placeholders.insert(empty.value("children").toArray().size());
        EXPECT_EQ(empty.value("diagram_type").toString(), "dt_seq") << seed;
    }
    EXPECT_EQ(placeholders, (QSet<int>{3, 4}));

    p = pagesOf(info->buildPageDocument(4, 5, false, 0, false)).at(0).toObject();
    EXPECT_EQ(kinds(p), "nt_picture,nt_title,nt_diagram");
    EXPECT_EQ(kinds(child(diagramOf(p), 0)), "nt_text");
    // With 4 as the fourth argument the item has a title and a text node, although "only" has no
    // child to supply the text.
    p = pagesOf(info->buildPageDocument(4, 5, false, 4, false)).at(0).toObject();
    EXPECT_EQ(kinds(child(diagramOf(p), 0)), "nt_title,nt_text");
}

TEST(PageDocument, SeededChoicesRepeat)
{
    // Set once before both runs, so that they work under the same value.
    vrx::onlineparams::control::setParam("pc_yex_ai", "largerWordCount", 5);
    auto run = [] {
        QVector<SlidePageInfo> pages{page("title", "AI")};
        for (int i = 0; i < 6; ++i)
            pages << page("text_diagram", "P", {item("a", {"long detail"}), item("b", {"long detail"})});
        pages << page("endPage", "");
        auto info = outline(pages);
        QStringList types;
        // Index 0 is the title page and 7 the end page, so only the six content pages are asked
        // for, one call each.
        for (int i = 1; i < 7; ++i)
            types << diagramOf(pagesOf(info->buildPageDocument(i, i + 1, false, 0, false)).at(0).toObject())
                         .value("diagram_type").toString();
        return types;
    };
    // Every run builds a new outline with the seed 7 and fresh layout state, which is why two runs
    // must agree.
    const QStringList first = run();
    EXPECT_EQ(first, run());
    // The exact sequence is left open and only the set of types is fixed. A page without a diagram
    // would give an empty string and fail here.
    for (const QString &t : first)
        EXPECT_TRUE(t == "dt_seq" || t == "dt_cir" || t == "dt_stp") << t.toStdString();
}
