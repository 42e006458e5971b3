// The outline text parsers of every dialect, chosen by constructor and edition.
#include "models/generation/kgenerationslidesinfo.h"
#include "outlinedump.h"
#include "vrx/khostconfigcontrol.h"

#include <gtest/gtest.h>

namespace {
QString lines(std::initializer_list<const char *> parts)
{
    QStringList out;
    for (const char *p : parts)
        out << QString::fromUtf8(p);
    return out.join(QLatin1Char('\n'));
}

OutlineLimits noCaps()
{
    OutlineLimits limits;
    limits.minTotal = 0;
    limits.maxTotal = 1000;
    limits.maxSections = 1;
    limits.maxPagesPerSection = 1;
    limits.maxItemsPerPage = 1;
    limits.maxDetailLines = 3;
    return limits;
}

void setSpecialEdition()
{
    vrx::hostconfig::setValue(QStringLiteral("AIConfig"), QStringLiteral("version"), QStringLiteral("vu"));
}
} // namespace

TEST(OutlineParsers, HeadingLevelsWithoutCaps)
{
    KGenerationSlidesInfo info(lines({"Topic: AI", "# Intro", "## Why", "### cost", "## How"}), noCaps());
    EXPECT_EQ(info.theme, "AI");
    EXPECT_EQ(S(dumpPages(info)), S(QStringList{
        "title|AI||0|", "contents|目录||0|Intro", "sectionTitle|Intro||2|",
        "text_diagram|Why|Intro|0|cost", "text_diagram|How|Intro|0|", "endPage|谢谢||0|"}));
    EXPECT_EQ(info.levelOneCount, 1);
    EXPECT_EQ(info.levelTwoCount, 2);
    EXPECT_FALSE(info.contentsOmitted);
}

TEST(OutlineParsers, HeadingLevelsEdgeCases)
{
    // No colon on the first line: no theme, the line is parsed like the others.
    KGenerationSlidesInfo noTheme(lines({"## Lonely", "### x"}), noCaps());
    EXPECT_TRUE(noTheme.theme.isEmpty());
    EXPECT_EQ(S(dumpPages(noTheme)), S(QStringList{"title|||0|", "text_diagram|Lonely|Lonely|0|x", "endPage|谢谢||0|"}));

    // Items before any page go to the title page; after a section line they go
    // to the last content page; 1.1.1 lines and four '#' are ignored.
    KGenerationSlidesInfo mixed(lines({"T: t", "### early", "# 1. Intro", "## A", "# Next", "### late",
                                       "1.1.1 skip", "#### four"}), noCaps());
    EXPECT_EQ(S(dumpPages(mixed)), S(QStringList{
        "title|t||0|early", "contents|目录||0|Intro,Next", "sectionTitle|Intro||2|",
        "text_diagram|A|Intro|0|late", "sectionTitle|Next||3|", "endPage|谢谢||0|"}));
}

TEST(OutlineParsers, HeadingLevelsCaps)
{
    OutlineLimits limits = noCaps();
    limits.minTotal = 100; // the caps apply
    limits.maxSections = 2;
    limits.maxPagesPerSection = 1;
    limits.maxItemsPerPage = 1;
    KGenerationSlidesInfo info(lines({"T: t", "# S1", "## P1", "### a", "### b", "## P2", "### c",
                                      "# S2", "## P3", "# S3", "## P4", "## P5"}), limits);
    // S3 is over the section cap: its pages join S2 and count afresh.
    EXPECT_EQ(S(dumpPages(info)), S(QStringList{
        "title|t||0|", "contents|目录||0|S1,S2", "sectionTitle|S1||2|", "text_diagram|P1|S1|0|a",
        "sectionTitle|S2||3|", "text_diagram|P3|S2|0|", "text_diagram|P4|S2|0|", "endPage|谢谢||0|"}));
}

TEST(OutlineParsers, ContentsPageRule)
{
    for (int sections : {6, 7}) {
        QStringList text{"T: t"};
        for (int i = 0; i < sections; ++i)
            text << QStringLiteral("# S%1").arg(i) << QStringLiteral("## P%1").arg(i);
        KGenerationSlidesInfo limited(text.join('\n'), noCaps());
        EXPECT_EQ(limited.contentsPageCount(), sections == 6 ? 1 : 0);
        EXPECT_EQ(limited.contentsOmitted, sections == 7);
        if (sections == 6)
            EXPECT_EQ(limited.pages.at(1).items.size(), 6);

        QStringList numbered{"主题：t"};
        const char *numerals[] = {"一", "二", "三", "四", "五", "六", "七"};
        for (int i = 0; i < sections; ++i)
            numbered << QString::fromUtf8(numerals[i]) + QStringLiteral("、S%1").arg(i) << QStringLiteral("%1.1 P").arg(i + 1);
        KGenerationSlidesInfo info(numbered.join('\n'), false, false);
        EXPECT_EQ(info.contentsPageCount(), sections == 6 ? 1 : 0);
        EXPECT_EQ(info.contentsOmitted, sections == 7);
        EXPECT_TRUE(info.lastPageIsEndPage());
    }
}

TEST(OutlineParsers, NumberedChinese)
{
    KGenerationSlidesInfo info(lines({"主题：AI", "一、背景", "1.1 现状", "1.2 问题", "二、方案", "2.1 步骤",
                                      "二、含 3.5 的方案", "3.5 页"}), false, false);
    EXPECT_EQ(info.theme, "AI");
    EXPECT_EQ(S(dumpPages(info)), S(QStringList{
        "title|AI||0|", "contents|目录||0|背景,方案,含 3.5 的方案", "sectionTitle|背景||1|",
        "text_diagram|现状|背景|0|", "text_diagram|问题|背景|0|", "sectionTitle|方案||2|",
        "text_diagram|步骤|方案|0|", "sectionTitle|含 3.5 的方案||3|", "text_diagram|页|含 3.5 的方案|0|",
        "endPage|谢谢||0|"}));
    // The contents page holds one item of its own per section, in section order.
    const auto &contents = info.pages.at(1).items;
    const int sectionPages[] = {2, 5, 7};
    ASSERT_EQ(contents.size(), 3);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(contents.at(i));
        EXPECT_EQ(contents.at(i)->text, info.pages.at(sectionPages[i]).title);
        EXPECT_TRUE(contents.at(i)->children.isEmpty());
        EXPECT_TRUE(info.pages.at(sectionPages[i]).items.isEmpty());
    }
    EXPECT_NE(contents.at(0).get(), contents.at(1).get());
    EXPECT_NE(contents.at(1).get(), contents.at(2).get());
}

TEST(OutlineParsers, NumberedDotSections)
{
    for (bool english : {false, true}) {
        KGenerationSlidesInfo info(lines({"Title: Plan", "1. Intro", "1.1 Why", "2. Plan"}), false, english);
        EXPECT_EQ(S(dumpPages(info)), S(QStringList{
            "title|Plan||0|", QString(english ? "contents|Catalogue||0|Intro,Plan" : "contents|目录||0|Intro,Plan"),
            "sectionTitle|Intro||1|", "text_diagram|Why|Intro|0|", "sectionTitle|Plan||2|",
            QString(english ? "endPage|Thank You||0|" : "endPage|谢谢||0|")}));
    }
    KGenerationSlidesInfo english(lines({"Theme: X", "first、Alpha", "1.1 A", "second、Beta", "2.1 B"}), false, true);
    EXPECT_EQ(S(dumpPages(english)), S(QStringList{
        "title|X||0|", "contents|Catalogue||0|Alpha,Beta", "sectionTitle|Alpha||1|", "text_diagram|A|Alpha|0|",
        "sectionTitle|Beta||2|", "text_diagram|B|Beta|0|", "endPage|Thank You||0|"}));
}

TEST(OutlineParsers, EmptyTextGivesNoPages)
{
    EXPECT_TRUE(KGenerationSlidesInfo(QString(), false, false).pages.isEmpty());
    EXPECT_TRUE(KGenerationSlidesInfo(QString(), noCaps()).pages.isEmpty());
    EXPECT_TRUE(KGenerationSlidesInfo(QStringLiteral("\n\n"), false, false).pages.isEmpty());
    // Outside the special edition htmlOutline has no effect.
    KGenerationSlidesInfo html(lines({"<li>{\"PPTtitle\": \"AI\"}</li>", "一、A"}), true, false);
    EXPECT_EQ(html.pages.first().pageType, "title");
    EXPECT_EQ(html.pages.at(1).pageType, "contents");
    setSpecialEdition();
    EXPECT_TRUE(KGenerationSlidesInfo(QString(), true, false).pages.isEmpty());
    EXPECT_TRUE(KGenerationSlidesInfo(QStringLiteral("\n\n"), false, false).pages.isEmpty());
    KGenerationSlidesInfo breaks(QStringLiteral("\n\n"), true, false);
    EXPECT_EQ(S(dumpPages(breaks)), S(QStringList{"endPage|Thank You||0|"}));
}

TEST(OutlineParsers, ThemeOutline)
{
    setSpecialEdition();
    KGenerationSlidesInfo info(lines({"Theme: AI: basics", "# Intro", "## Why", "  # ignored", "### no"}), false, false);
    // Text after a further colon is kept.
    EXPECT_EQ(info.theme, "AI: basics");
    EXPECT_EQ(S(dumpPages(info)), S(QStringList{
        "title|AI: basics||0|", "contents|Catalog||0|Intro", "sectionTitle|Intro||0|",
        "text_diagram|Why|Intro|0|", "endPage|Thank You||0|"}));
}

TEST(OutlineParsers, JsonListOutline)
{
    setSpecialEdition();
    KGenerationSlidesInfo info(lines({
        "<li>{\"PPTtitle\": \"AI\"}</li>",
        "  <li>{section: \"Intro\"}</li>",
        "<li>{\"subsection\": \"Why\", \"pageLines\": [{\"keyTitle\": \" cost \", \"vKeyTitle\": \" lower cost\"},"
        " {\"vKeyTitle\": \" alone \"}, {\"keyTitle\": \"  \"}]}</li>",
        "<li>not json at all</li>", "<li></li>", "plain line"}), true, false);
    EXPECT_EQ(info.theme, "AI");
    EXPECT_EQ(S(dumpPages(info)), S(QStringList{
        "title|AI||0|", "contents|Catalog||0|Intro", "sectionTitle|Intro||0|",
        "text_diagram|Why|Intro|1|cost{ lower cost},alone", "endPage|Thank You||0|"}));

    KGenerationSlidesInfo unusable(QStringLiteral("<li>[1]</li>\nnothing"), true, false);
    EXPECT_EQ(S(dumpPages(unusable)), S(QStringList{"endPage|Thank You||0|"}));
}

TEST(OutlineParsers, LooseJson)
{
    QJsonObject object;
    EXPECT_TRUE(KGenerationSlidesInfo::repairJsonText(QStringLiteral("{a: 1, b: x}"), object));
    EXPECT_EQ(object.value("a").toString(), "1");
    EXPECT_EQ(object.value("b").toString(), "x");
    EXPECT_TRUE(KGenerationSlidesInfo::parseLooseJsonObject(QStringLiteral("{\"a\": \"it\\'s\"}"), object));
    EXPECT_EQ(object.value("a").toString(), "it's");
    EXPECT_TRUE(KGenerationSlidesInfo::repairJsonText(QStringLiteral("{\"t\": \"say \"hi\" now\"}"), object));
    EXPECT_EQ(object.value("t").toString(), "say \"hi\" now");
    const QString inverted = QStringLiteral("{") + QChar(0xA1) + QChar(0xB0) + QStringLiteral("k") + QChar(0xA1)
        + QChar(0xB0) + QStringLiteral(": v}");
    EXPECT_TRUE(KGenerationSlidesInfo::repairJsonText(inverted, object));
    EXPECT_EQ(object.value("k").toString(), "v");
    EXPECT_FALSE(KGenerationSlidesInfo::repairJsonText(QStringLiteral("[[["), object));
    EXPECT_TRUE(object.isEmpty());
}

TEST(GenerationOutline, PageBookkeeping)
{
    KGenerationSlidesInfo info(lines({"T: t", "# S", "## A", "## B", "## C"}), noCaps());
    ASSERT_EQ(info.pages.size(), 7);
    EXPECT_EQ(info.styleCat, "custom");
    EXPECT_EQ(info.styleTdx, 20230911);
    EXPECT_EQ(info.defaultThemeId, 3310791);
    info.pages[2].requestId = "r";
    info.pages[5].requestId = "r";
    info.pages[3].contentDone = true;
    info.pages[3].fileUrl = "u";
    info.pages[3].fileUrlReady = true;
    info.pages[3].responseData = "x";
    EXPECT_EQ(info.pageIndexOfRequest("r"), 2);
    EXPECT_EQ(info.pageIndexOfRequest("R"), -1);
    EXPECT_EQ(info.pageIndexOfRequest(""), 0);
    info.clearPageResults();
    EXPECT_EQ(info.pageIndexOfRequest("r"), -1);
    EXPECT_TRUE(info.pages[3].contentDone);
    EXPECT_FALSE(info.pages[3].fileUrlReady);
    EXPECT_TRUE(info.pages[3].responseData.isEmpty());
    EXPECT_TRUE(info.lastPageIsEndPage());
    KGenerationSlidesInfo empty(QString(), false, false);
    EXPECT_FALSE(empty.lastPageIsEndPage());
    EXPECT_EQ(empty.pageIndexOfRequest(""), -1);
    EXPECT_EQ(KGenerationSlidesInfo::headingLevel("## x"), 2);
    EXPECT_EQ(KGenerationSlidesInfo::headingLevel(" # x"), 0);
}
