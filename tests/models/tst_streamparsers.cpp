// The streamed content parsers: what they add to the pages, what they report,
// and that fed whole or in one-character chunks they give the same outline.
#include "models/generation/kgenerationslidesinfo.h"
#include "models/generation/kstreamedcontentfeeder.h"
#include "outlinedump.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

namespace {
// No line break follows the last part, so the parsers must also accept a final line that is not
// terminated.
QString lines(std::initializer_list<const char *> parts)
{
    QStringList out;
    for (const char *p : parts)
        out << QString::fromUtf8(p);
    return out.join(QLatin1Char('\n'));
}

// title, contents, section, three content pages, end.
std::unique_ptr<KGenerationSlidesInfo> makeOutline()
{
    OutlineLimits limits;
    limits.maxTotal = 1000;
    limits.maxSections = limits.maxPagesPerSection = limits.maxItemsPerPage = 10;
    // The indexes are 0 title, 1 contents, 2 section, 3 to 5 the pages P1 to P3, and 6 the end
    // page. The limits are high enough to keep all of them.
    return std::make_unique<KGenerationSlidesInfo>(lines({"T: t", "# S", "## P1", "## P2", "## P3"}), limits);
}

// One array for each signal. The defaults -1 and true are the opposite of what is expected, so a
// message that lacks code or finish fails here.
QList<QJsonArray> entriesOf(const QSignalSpy &spy)
{
    QList<QJsonArray> out;
    for (const QList<QVariant> &args : spy) {
        const QJsonObject message = QJsonDocument::fromJson(args.at(0).toString().toUtf8()).object();
        EXPECT_EQ(message.value("code").toInt(-1), 0);
        EXPECT_FALSE(message.value("finish").toBool(true));
        out << message.value("pageInfo").toArray();
    }
    return out;
}

// Page index, title, content and item index, for example "3/A/a1/0". An empty content leaves two
// slashes together, as in "4/A//0".
QString entry(const QJsonArray &entries, int i)
{
    const QJsonObject o = entries.at(i).toObject();
    return QStringLiteral("%1/%2/%3/%4").arg(o.value("pageIndex").toInt()).arg(o.value("title").toString(),
                                                                                o.value("content").toString())
        .arg(o.value("cplIndex").toInt());
}

// Joins the entries of all messages into one list, so the borders between messages are lost; a
// test that cares about them has to look at spy.count().
QStringList allEntries(const QSignalSpy &spy)
{
    QStringList out;
    for (const QJsonArray &entries : entriesOf(spy)) {
        for (int i = 0; i < entries.size(); ++i)
            out << entry(entries, i);
    }
    return out;
}
} // namespace

TEST(StreamParsers, SetPageTextDiagram)
{
    auto info = makeOutline();
    QSignalSpy spy(info.get(), &KGenerationSlidesInfo::sigSendPageInfo);
    // An item that is there already shows that the parser appends and does not replace.
    info->pages[3].items.append(makeSlideItem("old"));
    // The first line becomes the title with its trailing space kept. An empty line adds nothing, a
    // line without a dot is taken whole with its leading spaces, and "v2.0" is cut at its dot to
    // "0".
    info->setPageTextDiagram(3, lines({"Market ", "1. Growth", "", "  no dot", "v2.0"}));
    EXPECT_EQ(info->pages[3].title, "Market ");
    EXPECT_EQ(S(dumpItems(info->pages[3].items)), S(QStringLiteral("old,Growth,  no dot,0")));
    // This parser changes the page without sending a message.
    EXPECT_EQ(spy.count(), 0);
    info->setPageTextDiagram(99, "x");
    info->setPageTextDiagram(-1, "x");
    // The text after the first dot of each line, trimmed.
    info->pages[4].items.clear();
    // "T" is the title. "a.b.c" gives "b.c", as only the first dot counts, and "x. y \r" gives
    // "y". "2.\r", "." and "end." have nothing after the dot and still add an empty item each,
    // unlike an empty line.
    info->setPageTextDiagram(4, lines({"T", "a.b.c", "2.\r", "x. y \r", ".", "\u00e9.\u00fc", "end."}));
    EXPECT_EQ(S(dumpItems(info->pages[4].items)), S(QStringLiteral("b.c,,y,,\u00fc,")));
}

TEST(StreamParsers, PageLines)
{
    auto info = makeOutline();
    QSignalSpy spy(info.get(), &KGenerationSlidesInfo::sigSendPageInfo);
    // Here "##" opens an item and "###" adds a child to the latest one. Each child gets its own
    // entry under the item's title, while B, which has none, is not reported beside them.
    info->parsePageLines(3, lines({"## A", "### a1", "### a2", "## B"}));
    EXPECT_EQ(S(dumpItems(info->pages[3].items)), S(QStringLiteral("A{a1,a2},B")));
    EXPECT_EQ(S(allEntries(spy)), S(QStringList{"3/A/a1/0", "3/A/a2/0"}));
    // The message text can be compared as a whole because QJsonObject writes its keys in sorted
    // order.
    EXPECT_EQ(S(spy.at(0).at(0).toString()),
              S(QStringLiteral(R"({"code":0,"finish":false,"pageInfo":[{"content":"a1","cplIndex":0,"pageIndex":3,"title":"A"}]})")));
    EXPECT_TRUE(info->pages[3].contentDone);

    spy.clear();
    info->parsePageLines(4, lines({"## A", "## B", "## C", "## D", "## E"}));
    EXPECT_EQ(info->pages[4].items.size(), 5);
    // All five headings become items, but the message entries name only the first four.
    EXPECT_EQ(S(allEntries(spy)), S(QStringList{"4/A//0", "4/B//1", "4/C//2", "4/D//3"}));

    // On a page with items, the messages name the items just added.
    spy.clear();
    info->parsePageLines(4, lines({"## F", "## G"}));
    EXPECT_EQ(S(allEntries(spy)), S(QStringList{"4/F//5", "4/G//6"}));

    spy.clear();
    // A "###" line before any "##" has no item to belong to and is dropped; the heading after it
    // is read normally.
    info->parsePageLines(5, lines({"### orphan", "## X"}));
    EXPECT_EQ(S(dumpItems(info->pages[5].items)), S(QStringLiteral("X")));
    EXPECT_EQ(S(allEntries(spy)), S(QStringList{"5/X//0"}));
}

TEST(StreamParsers, MarkdownLevels)
{
    auto info = makeOutline();
    QSignalSpy spy(info.get(), &KGenerationSlidesInfo::sigSendPageInfo);
    // This dialect sits one level higher: "#" opens an item and "##" gives its detail. Only the
    // first detail counts, so "a2" is dropped, and each item is reported once.
    EXPECT_TRUE(info->parseMarkdownLevels(3, lines({"# A", "## a", "## a2", "# B", "# C", "## c"})));
    // B has no detail line and is kept without one.
    EXPECT_EQ(S(dumpItems(info->pages[3].items)), S(QStringLiteral("A{a},B,C{c}")));
    EXPECT_EQ(S(allEntries(spy)), S(QStringList{"3/A/a/0", "3/B//1", "3/C/c/2"}));
    EXPECT_TRUE(info->pages[3].contentDone);

    spy.clear();
    EXPECT_TRUE(info->parseMarkdownLevels(4, lines({"# A", "# B"})));
    EXPECT_EQ(S(allEntries(spy)), S(QStringList{"4/A//0", "4/B//1"}));

    // An empty text reports nothing and leaves the done mark alone.
    EXPECT_FALSE(info->parseMarkdownLevels(3, QString()));
    EXPECT_TRUE(info->pages[3].contentDone);
    // The outline has seven pages, so index 9 is refused.
    EXPECT_FALSE(info->parseMarkdownLevels(9, "# A"));

    // With this flag on, parseMarkdownLevels() reports page 4 as 5, while parsePageLines() still
    // reports 4. The items go to page 4 in both cases: Z follows A and B as item 2, and Y is item
    // 3.
    info->contentsOmitted = true;
    spy.clear();
    info->parseMarkdownLevels(4, "# Z");
    info->parsePageLines(4, "## Y");
    EXPECT_EQ(S(allEntries(spy)), S(QStringList{"5/Z//2", "4/Y//3"}));
}

TEST(StreamParsers, HashLines)
{
    auto info = makeOutline();
    QSignalSpy spy(info.get(), &KGenerationSlidesInfo::sigSendPageInfo);
    // parseHashLines() adds details to existing items and creates none, so the page needs its five
    // items first.
    info->parsePageLines(3, lines({"## I0", "## I1", "## I2", "## I3", "## I4"}));
    spy.clear();
    OutlineLimits limits;
    limits.maxDetailLines = 2;
    // The items are 0 to 4, so position 5 is refused before anything is changed.
    EXPECT_FALSE(info->parseHashLines({3, 5}, "# x", limits));
    // Lines without "#" are passed over, and only the first marked line is taken: "other" is
    // dropped although the cap would allow two lines.
    EXPECT_TRUE(info->parseHashLines({3, 0}, lines({"skip", "# detail", "# other"}), limits));
    EXPECT_EQ(S(dumpItems(info->pages[3].items.mid(0, 1))), S(QStringLiteral("I0{detail}")));
    EXPECT_TRUE(info->pages[3].items[0]->expanded);
    EXPECT_EQ(S(allEntries(spy)), S(QStringList{"3/I0/detail/0"}));
    limits.maxDetailLines = 0;
    // A cap of 0 leaves no room for the line, and the result is false.
    EXPECT_FALSE(info->parseHashLines({3, 1}, "# detail", limits));
}

TEST(StreamParsers, MarkedLines)
{
    auto info = makeOutline();
    // Page 3 has three items, page 4 two.
    info->parsePageLines(3, lines({"## a", "## b", "## c"}));
    info->parsePageLines(4, lines({"## d", "## e"}));
    // Created after the pages are filled, so that it records only what parseMarkedLines() sends.
    QSignalSpy spy(info.get(), &KGenerationSlidesInfo::sigSendPageInfo);
    OutlineLimits limits;
    limits.maxDetailLines = 4;
    // The marker picks the item, counted from the start position {3, 1}: "$" is one further, c,
    // and "%" two further, which runs past the end of page 3 to d on page 4. With three groups
    // asked for, the "*" line reaches no item.
    info->parseMarkedLines({3, 1}, 3, lines({"$1 apple", "$2 pear", "#", "%1 plum", "#", "*1 fig"}), limits);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(S(allEntries(spy)), S(QStringList{"3/c/apple/2", "3/c/pear/2", "4/d/plum/0"}));
    // Item b at the start position had no lines of its own and must not be marked as expanded.
    EXPECT_FALSE(info->pages[3].items[1]->expanded);
    EXPECT_TRUE(info->pages[3].items[2]->expanded);
    EXPECT_EQ(S(dumpItems(info->pages[4].items)), S(QStringLiteral("d{plum},e")));

    // A repeated group keeps its first lines; the detail line cap holds.
    auto second = makeOutline();
    second->parsePageLines(3, lines({"## a", "## b"}));
    limits.maxDetailLines = 2;
    // From {3, 0}, "@" is the start item a and "$" the next one, b. The later "@1 b" and the third
    // line "$3 z" are the ones dropped.
    second->parseMarkedLines({3, 0}, 2, lines({"@1 a", "#", "@1 b", "#", "$1 x", "$2 y", "$3 z"}), limits);
    EXPECT_EQ(S(dumpItems(second->pages[3].items)), S(QStringLiteral("a{a},b{x,y}")));
    // "-" picks group 4; without a separator the lines join the last marker's group.
    auto third = makeOutline();
    third->parsePageLines(3, lines({"## a", "## b", "## c", "## d", "## e"}));
    // A marker is found in the middle of a line as well, and the text before it is ignored. The
    // last marker decides for the whole block, so "lost" ends up under e and a stays without
    // details.
    third->parseMarkedLines({3, 0}, 5, lines({"@1 lost", "text -1 task"}), limits);
    EXPECT_EQ(S(dumpItems(third->pages[3].items)), S(QStringLiteral("a,b,c,d,e{lost,task}")));
    spy.clear();
    second->parseMarkedLines({9, 0}, 2, "@1 a", limits);
}

TEST(StreamParsers, SameOutlineWholeOrCharByChar)
{
    // One parser run; groups matters only to MarkedLines, and the other dialects pass 0.
    struct Feed
    {
        KStreamedContentFeeder::Dialect dialect;
        OutlinePosition position;
        int groups;
        QString text;
    };
    // The order matters: HashLines and MarkedLines add details to items that PageLines and
    // MarkdownLevels have created on pages 3 and 4 just before.
    const QList<Feed> feeds{
        {KStreamedContentFeeder::PageLines, {3, 0}, 0, lines({"## A", "### a1", "", "## B", "### b1", "### b2"})},
        {KStreamedContentFeeder::MarkdownLevels, {4, 0}, 0, lines({"# A", "## a", "## a2", "# B", "# C", "## c"})},
        {KStreamedContentFeeder::HashLines, {3, 1}, 0, lines({"x", "# detail", "# other"})},
        {KStreamedContentFeeder::MarkedLines, {3, 0}, 3, lines({"$1 apple", "$2 pear", "#", "%1 plum", "#"})},
        {KStreamedContentFeeder::TextDiagram, {5, 0}, 0, lines({"Market", "1. Growth", "2. Risks"})},
    };
    OutlineLimits limits;
    limits.maxDetailLines = 4;
    QStringList results;
    QList<int> messages;
    // The first size is longer than any of the texts, so each is fed in one piece. The size 1
    // splits line breaks and marks such as "##" across calls.
    for (int chunk : {1 << 20, 1}) {
        auto info = makeOutline();
        QSignalSpy spy(info.get(), &KGenerationSlidesInfo::sigSendPageInfo);
        for (const Feed &f : feeds) {
            KStreamedContentFeeder feeder(info.get(), f.dialect, f.position, limits, f.groups);
            for (int i = 0; i < f.text.size(); i += chunk)
                feeder.feed(f.text.mid(i, chunk));
            // None of the texts ends with a complete last line, so the rest still waiting has to
            // be handled here.
            feeder.finish();
            feeder.feed(QStringLiteral("\n# late\n")); // nothing after the end
        }
        QStringList dump = dumpPages(*info);
        // The done marks join the comparison, so they too must not depend on the chunk size.
        for (const SlidePageInfo &page : info->pages)
            dump << QString::number(page.contentDone);
        results << dump.join("\n");
    }
    EXPECT_EQ(S(results.at(0)), S(results.at(1)));
    // The fixed texts guard against two runs that agree but are both wrong. B ends with five
    // details under a cap of 4, so the cap applies to one run and not to the item's total.
    EXPECT_TRUE(results.at(0).contains("text_diagram|P1|S|0|A{a1},B{b1,b2,detail,apple,pear}")) << S(results.at(0));
    // Page 3 has only two items, so group "%" from {3, 0} moves on to the first item of page 4.
    EXPECT_TRUE(results.at(0).contains("A{a,plum},B,C{c}")) << S(results.at(0));
    EXPECT_TRUE(results.at(0).contains("text_diagram|Market|S|0|Growth,Risks")) << S(results.at(0));
}
