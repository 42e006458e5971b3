// Reading the streamed outline: lines across pieces, the title, both line
// grammars; the letter test and the scene table.
#include "conversion/kmultiformat2pptcontroller.h"
#include "generation/kgenerationscenes.h"
#include "generation/koutlinestreamparser.h"

#include <gtest/gtest.h>

namespace {
using Items = QVector<KOutlineItem>;
// Leaves `markdown` at its default, so lines are read by the numbered grammar; `english` switches
// the chapter words from Chinese numerals to lower-case English ordinals.
KOutlineStreamParser::Grammar chapters(bool english = false)
{
    KOutlineStreamParser::Grammar g;
    g.english = english;
    return g;
}
KOutlineStreamParser::Grammar markdown()
{
    KOutlineStreamParser::Grammar g;
    g.markdown = true;
    return g;
}
} // namespace

// Runs single lines through the static `parseLine`, with no parser state involved. An empty list
// stands for a line that yields no item, such as a third-level number or heading.
TEST(OutlineStream, LinesOfEachGrammar)
{
    struct Case
    {
        KOutlineStreamParser::Grammar grammar;
        QString line;
        Items items;
    };
    // The first field of an expected item is its level: "二、" gives 1 and "1.1" gives 2, while
    // "1.1.1" is too deep and gives nothing. A number inside the text, as in "回顾 1.1 开端", stays
    // part of the text. In markdown the count of hashes sets the level and a number after them is
    // dropped.
    const Case cases[] = {
        {chapters(), QStringLiteral("  二、市场分析 "), {{1, QStringLiteral("市场分析")}}},
        {chapters(), QStringLiteral("1.1 规模"), {{2, QStringLiteral("规模")}}},
        {chapters(), QStringLiteral("1. 概述"), {{1, QStringLiteral("概述")}}},
        {chapters(), QStringLiteral("1.1.1 细节"), {}},
        {chapters(), QStringLiteral("一、回顾 1.1 开端"), {{1, QStringLiteral("回顾 1.1 开端")}}},
        {chapters(), QStringLiteral("随便一行"), {}},
        {chapters(true), QStringLiteral("second、Plan"), {{1, QStringLiteral("Plan")}}},
        {chapters(true), QStringLiteral("Second、Plan"), {}},
        {chapters(true), QStringLiteral("second,Plan"), {}},
        {markdown(), QStringLiteral("## 2. Plan"), {{2, QStringLiteral("Plan")}}},
        {markdown(), QStringLiteral("# Title"), {{1, QStringLiteral("Title")}}},
        {markdown(), QStringLiteral("### Deeper"), {}},
        {markdown(), QStringLiteral("No hashes"), {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(KOutlineStreamParser::parseLine(c.line.trimmed(), c.grammar), c.items) << qPrintable(c.line);
}

TEST(OutlineStream, PiecesAreJoinedIntoLinesAndTheTitleComesFirst)
{
    KOutlineStreamParser parser;
    bool titled = false;
    // No line break has arrived, so the piece is only kept in `rest()`, and the title flag must
    // stay untouched.
    EXPECT_TRUE(parser.append(QStringLiteral("标题：城市"), false, QStringLiteral("topic"), chapters(), &titled).isEmpty());
    EXPECT_FALSE(titled);
    EXPECT_EQ(parser.rest(), QStringLiteral("标题：城市"));
    // The break completes "标题：城市交通". The text after the colon becomes the title, which is not
    // reported as an item, and "一、背" waits for its remaining character.
    EXPECT_TRUE(parser.append(QStringLiteral("交通\n一、背"), false, QStringLiteral("topic"), chapters(), &titled).isEmpty());
    EXPECT_TRUE(titled);
    EXPECT_EQ(parser.title(), QStringLiteral("城市交通"));
    // The kept "一、背" and the new "景" join into one line, so a heading split in mid-word still
    // comes out as a single item.
    EXPECT_EQ(parser.append(QStringLiteral("景\n1.1 起源\n"), false, QString(), chapters()),
              (Items{{1, QStringLiteral("背景")}, {2, QStringLiteral("起源")}}));
    EXPECT_EQ(parser.rest(), QString());
    // The finished piece reads every line it has, its last one too.
    EXPECT_EQ(parser.append(QStringLiteral("二、计划"), true, QString(), chapters()), (Items{{1, QStringLiteral("计划")}}));
    EXPECT_EQ(parser.text(), QStringLiteral("标题：城市交通\n一、背景\n1.1 起源\n二、计划"));

    // Without a colon the topic is the title and the first line is not an item.
    KOutlineStreamParser plain;
    // The first complete line is used up in settling the title even though it has the form of a
    // chapter.
    EXPECT_TRUE(plain.append(QStringLiteral("一、背景\n"), false, QStringLiteral("话题"), chapters()).isEmpty());
    EXPECT_EQ(plain.title(), QStringLiteral("话题"));
    // An outline that arrives whole in the finished piece: its title heading is an item too.
    KOutlineStreamParser whole;
    EXPECT_EQ(whole.append(QStringLiteral("# Deck\n## Intro"), true, QString(), markdown()),
              (Items{{1, QStringLiteral("Deck")}, {2, QStringLiteral("Intro")}}));
    EXPECT_EQ(whole.title(), QString()) << "no colon: the empty topic";
}

TEST(OutlineStream, LetterTestAndScenes)
{
    struct Letters
    {
        QString topic;
        bool english;
    };
    // Spaces and punctuation are left out of the count. "Marketing plan 2025" has 13 letters among
    // 17 counted characters, about 76 %. The second topic has 19 of 20, which shows that the share
    // must be above 95 %. With nothing left to count the answer is false.
    const Letters letters[] = {
        {QStringLiteral("Don't stop, go."), true},
        {QStringLiteral("abcdefghijklmnopqrs中"), false},  // exactly 95 %
        {QStringLiteral("Marketing plan 2025"), false},     // 76 %
        {QStringLiteral(" . , "), false},
    };
    for (const Letters &l : letters)
        EXPECT_EQ(isEnglishLetterText(l.topic), l.english) << qPrintable(l.topic);

    struct Scene
    {
        QString word, level1, level2;
    };
    const Scene scenes[] = {
        {QStringLiteral("通用PPT"), QStringLiteral("职场办公"), QStringLiteral("日常办公")},
        {QStringLiteral("毕业答辩"), QStringLiteral("教育教学"), QStringLiteral("论文答辩")},
        {QStringLiteral("未知"), QStringLiteral("-"), QStringLiteral("-")},
    };
    for (const Scene &s : scenes) {
        // The dashes show whether the table wrote to its output arguments: an unknown word must
        // leave both as they were.
        QString level1 = QStringLiteral("-"), level2 = QStringLiteral("-");
        sceneCategoryTable(s.word, level1, level2);
        EXPECT_EQ(level1, s.level1);
        EXPECT_EQ(level2, s.level2);
    }
}

TEST(OutlineStream, ModelErrorTexts)
{
    struct Case
    {
        QString text;
        bool error;
    };
    // A number alone does not make an error text: "2020" in ordinary content passes, and so does
    // an empty text.
    const Case cases[] = {{QString(), false},
                          {QStringLiteral("答复：错误码 20202，请稍后"), true},
                          {QStringLiteral("模型推理结果非中文"), true},
                          {QStringLiteral("一段正常的内容 2020"), false}};
    for (const Case &c : cases)
        EXPECT_EQ(KMultiFormat2PptController::isModelErrorText(c.text), c.error) << qPrintable(c.text);
}
