/*
 * Checks text helpers that need no document: heading clean-up, word counting, page text and slide
 * range parsing, shortening and error code mapping. Most tests run a table of inputs through one
 * function and print the input when a row fails. The parsers return their results through
 * reference arguments, so the range tests start from a filled set to show that old contents do not
 * survive.
 */
#include "support/text/kyextextutils.h"

#include <gtest/gtest.h>

#include <QFont>

namespace {
QString u(const char *text)
{
    return QString::fromUtf8(text);
}
} // namespace

// A number goes when a separator or a space follows it and some title is left: "2023 plans"
// becomes "plans", while "3D printing" has a letter right after the digit and stays.
TEST(TextUtils, RemoveLeadingNumbering)
{
    const struct
    {
        const char *in;
        const char *out;
    } cases[] = {
        {"1.2 Title", "Title"},
        {u8"（三）背景", u8"背景"},
        {u8"第2章 总结", u8"总结"},
        {u8"2、目标", u8"目标"},
        {"2023 plans", "plans"},
        {"3D printing", "3D printing"},
        {"1. First", "First"},
        {"1.Intro", "Intro"},
        {u8"一．概述", u8"概述"},
        {u8"１．２ 标题", u8"标题"},
        {"(4) Item", "Item"},
        {u8"第三部分 结语", u8"结语"},
        {"Plain title", "Plain title"},
        {"", ""},
        // A heading that is nothing but its number keeps it.
        {u8"第1节", u8"第1节"},
        {u8"第3章", u8"第3章"},
        {"2.", "2."},
        {"2023 ", "2023 "},
        {u8"（三）", u8"（三）"},
        {u8"一．", u8"一．"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(removeLeadingNumbering(u(c.in)), u(c.out)) << c.in;
}

// A topic keeps the spaces between words of a spaced script and loses those
// next to CJK text.
TEST(TextUtils, RemoveCjkSpaces)
{
    const struct
    {
        const char *in;
        const char *out;
    } cases[] = {
        {"Harbour guide", "Harbour guide"},
        {"  Annual\tplanning \n report ", "Annual planning report"},
        {u8"年度 工作 报告", u8"年度工作报告"},
        {u8"AI 助手 guide", u8"AI助手guide"},
        {u8"主题： Harbour", u8"主题：Harbour"},
        {u8"\u3000年度\u3000", u8"年度"},
        {"", ""},
        {" ", ""},
    };
    // A run of white space counts as one space, and a CJK neighbour on either side is enough to
    // drop it: "AI 助手 guide" loses both of its spaces.
    for (const auto &c : cases)
        EXPECT_EQ(removeCjkSpaces(u(c.in)), u(c.out)) << c.in;
}

// The words a reader counts: Latin words, each CJK character, both mixed;
// punctuation and spaces count for nothing.
TEST(TextUtils, TextWordCount)
{
    const struct
    {
        const char *in;
        int words;
    } cases[] = {
        {"Our team delivered the release on time.", 7},
        {"Silent flight / Hearing in three dimensions", 6},
        {"  two\n\twords  ", 2},
        {"don't stop, well-known 2023 plans", 5},
        {"- a - b -", 2},
        {u8"城市规划", 4},
        {u8"城市，规划。", 4},
        {u8"AI 助手 guide", 4},
        {u8"年度report 3D打印", 6},
        {u8"café naïve Übung", 3},
        {"... !!! ?", 0},
        {"", 0},
    };
    // "年度report 3D打印" gives 6: two characters, report, 3D, two characters. An apostrophe or hyphen
    // inside a word does not split it.
    for (const auto &c : cases)
        EXPECT_EQ(textWordCount(u(c.in)), c.words) << c.in;
}

TEST(TextUtils, RemoveLeadingNumberingTreatsOnlyAsciiDigitsAsDigits)
{
    // Arabic-Indic digits are no ASCII digits: nothing is removed.
    const QString arabic = QString::fromUtf8(u8"\u0661. Title");
    // The full-width digits of the first table do count as a number; this one does not.
    EXPECT_EQ(removeLeadingNumbering(arabic), arabic);
}

TEST(TextUtils, ParsePageText)
{
    QString title;
    QStringList items;
    parsePageText(u(u8"Outline：Topic\n1. First\n\n2. Second. More"), title, items);
    EXPECT_EQ(title, QStringLiteral("Topic"));
    // An item is the part after the first dot and ends at the next one, so "2. Second. More" gives
    // "Second".
    EXPECT_EQ(items, (QStringList{QStringLiteral("First"), QStringLiteral("Second")}));

    items.clear();
    parsePageText(QStringLiteral("  No colon here \nplain line\n   "), title, items);
    EXPECT_EQ(title, QStringLiteral("  No colon here "));
    // A line of spaces is not an empty line: it yields an empty item, while the empty line in the
    // first text gave none.
    EXPECT_EQ(items, (QStringList{QStringLiteral("plain line"), QString()}));

    items.clear();
    parsePageText(QStringLiteral("a: b: c"), title, items);
    // Cut at the first colon; later ones belong to the title.
    EXPECT_EQ(title, QStringLiteral("b: c"));
    EXPECT_TRUE(items.isEmpty());
}

TEST(TextUtils, ParseSlideRangeTextValid)
{
    const struct
    {
        const char *text;
        std::set<int> pages;
    } cases[] = {
        {"1,3-5", {1, 3, 4, 5}}, {"5,1", {1, 5}},  {"007", {7}},       {"", {}},
        {"1-10", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}, {"2,2,1-2", {1, 2}}, {"1-3-5", {3, 4, 5}},
    };
    for (const auto &c : cases) {
        // 99 must be gone afterwards, even for the empty text, which is valid and means no pages.
        // "1-3-5" comes out as 3 to 5.
        std::set<int> pages{99};
        EXPECT_TRUE(parseSlideRangeText(QString::fromUtf8(c.text), 10, pages)) << c.text;
        EXPECT_EQ(pages, c.pages) << c.text;
    }
}

TEST(TextUtils, ParseSlideRangeTextInvalidLeavesTheSetEmpty)
{
    for (const char *text : {"3-3", "0", "0-2", "-2", "1,,2", "1,", "1 ,2", "1-", "1,-3", "11", ",1", "5-2",
                             "a", "1;2", "99999999999999999999", "1-11", " 1"}) {
        // A failure also leaves out pages read before it, such as the 1 in "1,,2". Spaces, a range
        // that does not rise and a number outside 1 to 10 are all failures.
        std::set<int> pages{1};
        EXPECT_FALSE(parseSlideRangeText(QString::fromUtf8(text), 10, pages)) << text;
        EXPECT_TRUE(pages.empty()) << text;
    }
    std::set<int> pages;
    // With a page count of 0 not even page 1 is in range.
    EXPECT_FALSE(parseSlideRangeText(QStringLiteral("1"), 0, pages));
}

TEST(TextUtils, ElidedTextForChars)
{
    const QFontMetrics metrics(QFont(QStringLiteral("Sans"), 12));
    const int unit = metrics.horizontalAdvance(QChar(0x4E2D));
    const QString longText(50, QChar(0x4E2D));
    const QString elided = elidedTextForChars(metrics, longText, 4);
    EXPECT_LT(elided.size(), longText.size());
    // Measured in the font's own widths, as the font found for "Sans" differs between machines.
    // The bound leaves one unit beyond the four characters asked for.
    EXPECT_LE(metrics.horizontalAdvance(elided), 5 * unit);
    EXPECT_EQ(elidedTextForChars(metrics, QStringLiteral("ab"), 4), QStringLiteral("ab"));
}

TEST(TextUtils, MapAiErrorCode)
{
    const std::pair<int, int> cases[] = {
        {403020104, 40302}, {403407000, 40302}, {401, 401},          {401001003, 40005}, {500000003, 500},
        {500000004, 500},   {500407000, 500},   {0, 403000004},      {500, 403000004},   {-1, 403000004},
    };
    // 500000003 gives 500, but 500 itself gives 403000004, so a mapped code must not be mapped
    // again.
    for (const auto &c : cases)
        EXPECT_EQ(mapAiErrorCode(c.first), c.second) << c.first;
}
