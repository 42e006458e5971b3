// The readers of the outline pipeline: model lines by marker, "##" lines,
// catalog tags and bodies, split depth, paragraph cleaning, features.
#include "conversion/kmultiformat2pptcontroller.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

using Paragraphs = QMap<int, QPair<int, QString>>;

TEST(OutlineRepliesTest, MarkedLinesTakeConsecutiveEntries)
{
    // Each pair maps a line marker to the level number returned for that marker's lines.
    const QVector<QPair<QString, int>> three{{"*", 4}, {"%", 3}, {"$", 2}};
    // Results follow the order of the text, not of the marker table. The unmarked and empty lines
    // yield nothing, and the last line loses its "2. " numbering as well as the trailing carriage
    // return.
    const auto lines = KMultiFormat2PptController::markedLines(
        QStringLiteral("$Chapter\n*body one\n%Part\nno marker\n\n*2. numbered\r"), three);
    const QVector<QPair<int, QString>> expected{{2, "Chapter"}, {4, "body one"}, {3, "Part"}, {4, "numbered"}};
    EXPECT_EQ(lines, expected);
    // The two-level reply knows no "$" line.
    EXPECT_EQ(KMultiFormat2PptController::markedLines(QStringLiteral("$Chapter\n*a"), {{"*", 4}, {"%", 3}}),
              (QVector<QPair<int, QString>>{{4, "a"}}));
    // The numbering "一、" is stripped from the first line, while the second line gives no entry at
    // all.
    EXPECT_EQ(KMultiFormat2PptController::markedLines(QStringLiteral("#一、开始\n#11、no"), {{"#", 1}}),
              (QVector<QPair<int, QString>>{{1, "开始"}}));
}

TEST(OutlineRepliesTest, SubheadingLinesSkipBareMarks)
{
    EXPECT_EQ(KMultiFormat2PptController::subheadingLines(QStringLiteral("#\n##A\n##\n##B\nplain")),
              (QStringList{"A", "B"}));
    EXPECT_TRUE(KMultiFormat2PptController::subheadingLines(QStringLiteral("a sentence\nanother")).isEmpty());
}

TEST(OutlineRepliesTest, CatalogBodiesAndTags)
{
    // The array mixes two complete entries, a bare string and an object without "ids".
    const QVariantMap body = QJsonDocument::fromJson(R"({"biz_info":{"formatting_data":[
        {"tag_code":"catalog_h1","ids":["0_1","0_3#x"]},{"tag_code":"main_text","ids":["0_2"]},"junk",
        {"tag_code":"general_doc_title"}]}})").object().toVariantMap();
    const auto entries = KMultiFormat2PptController::parseCatalogEntries(body);
    // The bare string still takes a slot, as an empty pair at index 2, so indexes match the JSON
    // array.
    ASSERT_EQ(entries.size(), 4);
    EXPECT_EQ(entries[0], qMakePair(QStringLiteral("catalog_h1"), QStringList{"0_1", "0_3#x"}));
    EXPECT_EQ(entries[2], qMakePair(QString(), QStringList()));
    EXPECT_TRUE(KMultiFormat2PptController::parseCatalogEntries({{"biz_info", "text"}}).isEmpty());
    // The heading level comes from the tag's suffix. Matching is case-sensitive: the upper-case
    // tag gets 11, like the title, not 1.
    EXPECT_EQ(KMultiFormat2PptController::catalogTagKind("catalog_h7"), 7);
    EXPECT_EQ(KMultiFormat2PptController::catalogTagKind("main_text"), 10);
    EXPECT_EQ(KMultiFormat2PptController::catalogTagKind("general_doc_title"), 11);
    EXPECT_EQ(KMultiFormat2PptController::catalogTagKind("CATALOG_H1"), 11);
}

TEST(OutlineRepliesTest, SplitDepth)
{
    struct Case
    {
        // Paragraphs keyed by position, each holding level and text; QMap iterates in key order,
        // so -1 precedes 1.
        Paragraphs map;
        int depth;
    };
    // Depth is not simply the deepest heading level: the sixth row has levels 1 and 2 but expects
    // 1. In the last row neither "C", which has no subheading, nor the level 11 entry changes the
    // depth of 2.
    const Case cases[] = {
        {{}, 0},
        {{{1, {10, "text"}}}, 0},
        {{{1, {1, "A"}}, {2, {10, "t"}}, {3, {1, "B"}}}, 1},
        {{{1, {1, "A"}}, {2, {2, "a"}}, {3, {1, "B"}}, {4, {2, "b"}}}, 2},
        {{{-1, {1, ""}}, {1, {2, "a"}}, {2, {3, "b"}}, {3, {10, "t"}}}, 3},
        {{{0, {10, "intro"}}, {1, {1, "A"}}, {2, {2, "a"}}}, 1},
        {{{1, {1, "A"}}, {2, {2, "a"}}, {3, {1, "B"}}, {4, {2, "b"}}, {5, {1, "C"}}, {9, {11, "title"}}}, 2},
    };
    for (const Case &c : cases)
        EXPECT_EQ(KMultiFormat2PptController::levelCountOf(c.map), c.depth) << c.map.size();
}

TEST(OutlineRepliesTest, ParagraphCleaningAndFeatures)
{
    // The literals are split because a hex escape would otherwise swallow the following "b" or "c"
    // as further digits. Control characters between "a" and "b" vanish without leaving a space,
    // whereas the ideographic space before "c" becomes a plain one.
    EXPECT_EQ(KMultiFormat2PptController::cleanParagraph(QString::fromUtf8("\t a\x01\x0c" "b\x12\xe3\x80\x80" "c\xc2\xa0 ")),
              QStringLiteral("ab c"));
    EXPECT_TRUE(KMultiFormat2PptController::cleanParagraph(QString::fromUtf8("\t\x0c\xc2\xa0")).isEmpty());
    struct Case
    {
        const char *features;
        bool docJson;
        int count;
    };
    // A count given as a string reads as 0, a missing one as -1. The count is read even when
    // docJson is empty, as the 5 shows.
    const Case cases[] = {
        {R"({"docJson":{"doc":[]},"docTextCount":1500})", true, 1500},
        {R"({"docJson":{"doc":[]},"docTextCount":"1501"})", true, 0},
        {R"({"docJson":{"doc":[]}})", true, -1},
        {R"({"docJson":{},"docTextCount":5})", false, 5},
        {"not json", false, -1},
        {R"([1,2])", false, -1},
    };
    for (const Case &c : cases) {
        // No row expects -2, so a reader that leaves the count unset fails the check.
        int count = -2;
        EXPECT_EQ(!KMultiFormat2PptController::readDocFeatures(QString::fromUtf8(c.features), &count).isEmpty(), c.docJson)
            << c.features;
        EXPECT_EQ(count, c.count) << c.features;
    }
}
