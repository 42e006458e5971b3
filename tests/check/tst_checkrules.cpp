// The check rules on small decks: title positions, small titles, tight line
// spacing and overlapping texts.
#include "checktestkit.h"

#include "check/rules/kcheckresults.h"
#include "yexcore/kyexcheckapi.h"

using namespace checktest;
using namespace kyexnavimocheckppt;

namespace {

// Runs single check rules on small decks built from JSON and compares the findings with
// hand-worked limits. A test opens a deck, gives its slides their classes where the rule depends
// on them, runs one rule by its number and reads the outcome twice: as the commands sent to the
// card and as the typed result kept by the launcher. The order matters, because classify() refers
// to slides of the open deck by index and run() works on what both have set up.
class RulesTest : public CheckFixture
{
protected:
    // A cover and three text slides whose titles stand at x 50, 50 and 50 + dx points.
    void openTitles(double dx, const QJsonObject &more = {})
    {
        // The first three titles share a position, so the fourth is the one that strays. The cover
        // is classified as a title slide and the other three as text slides.
        open(QJsonArray{slide(256, {title(2, "Cover")}), slide(257, {title(2, "Agenda")}),
                        slide(258, {title(2, "Plans")}), slide(259, {title(2, "Results", 50 + dx)})},
             more);
        // Slide indexes count from 0 here, while the commands report slides from 1: the moved
        // title is index 3 here and 4 in allIndex.
        classify({classified(0, "title"), classified(1, "text"), classified(2, "text"), classified(3, "text")});
    }
    // One text slide with the shapes.
    void openText(const QJsonArray &shapes, const QString &type = QStringLiteral("text"))
    {
        open(QJsonArray{slide(256, shapes)});
        classify({classified(0, type)});
    }
    // Gives a borrowed pointer into the launcher's cards, so it must not be kept across another
    // run. A card of the type without results is passed over, and null comes back when no card has
    // one; callers assert on it before they read any field.
    const CheckResultBase *firstResult(int type) const
    {
        for (const CheckCard &card : launcher->cards()) {
            if (card.type == type && !card.results.isEmpty())
                return card.results.first().get();
        }
        return nullptr;
    }
};

TEST_F(RulesTest, titlesSlightlyOffTheSharedPositionAreFound)
{
    struct Case
    {
        double twips;
        bool found;
    };
    // Both limits are tested from either side. An offset of 30 twips (1.5 points) is still
    // tolerated and 31 is found; 4500 twips (225 points) is still taken for a misplaced title,
    // while 4501 counts as a position of its own.
    for (const Case c : {Case{30, false}, Case{31, true}, Case{4500, true}, Case{4501, false}}) {
        SCOPED_TRACE(c.twips);
        // The deck is described in points and the rule's limits are in twips, 20 to the point, so
        // 31 twips become 1.55 points.
        openTitles(c.twips / 20);
        ASSERT_TRUE(run({0}));
        EXPECT_EQ(commands(0).size(), c.found ? 1 : 0);
        if (c.found) {
            EXPECT_EQ(commands(0).at(0).toObject().value("allIndex").toArray(), QJsonArray{4});
            // The cast gives null both when there is no result and when it is of another type, so
            // the one assertion below covers both.
            const auto *r = dynamic_cast<const CheckTitlePosResult *>(firstResult(0));
            ASSERT_TRUE(r);
            // The target is the position of the other titles in twips: 50 points across give 1000
            // and 60 points down give 1200.
            EXPECT_EQ(r->targetTopLeft, QPointF(1000, 1200));
        }
    }
}

TEST_F(RulesTest, generatedPresentationsAreNotExamined)
{
    // An offset of 2 points is 40 twips, well inside the range that is reported in an ordinary
    // deck, so the tag alone accounts for the silence. The run still succeeds, but its result has
    // no "cmds" entry at all.
    openTitles(2, QJsonObject{{"tags", QJsonArray{QJsonArray{"MRA_WM_PRESENTATION_SOURCE", "VOVARIvaredavODI"}}}});
    ASSERT_TRUE(run({0}));
    EXPECT_FALSE(resultOf(0).contains("cmds"));
}

TEST_F(RulesTest, smallTitleTextIsFoundWhereTheLargerTextFits)
{
    struct Case
    {
        const char *name;
        double size;
        int autosize;
        bool found;
    };
    // The limit is 24 points, which itself passes. The last case has shrinking switched on, and
    // its 20 points are reported as well.
    const Case cases[] = {{"23.95 points", 23.95, 0, true}, {"24 points", 24, 0, false},
                          {"shrunk to fit on one line", 20, 2, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The run covers "Small", 5 of the 11 characters, so a title need not be small throughout
        // to be found.
        const QJsonObject runs{{"runs", QJsonArray{QJsonObject{{"start", 0}, {"length", 5}, {"size", c.size}}}},
                               {"autosize", c.autosize}};
        openText({title(2, "Small title", 50, 60, runs)});
        ASSERT_TRUE(run({1}));
        EXPECT_EQ(commands(1).size(), c.found ? 1 : 0);
    }
}

TEST_F(RulesTest, aTitleThatWouldRunIntoAnotherTextIsLeftAlone)
{
    // At 12 points over all 11 characters the size is far below the limit of 24, so the lack of
    // room is what keeps the title from being reported.
    const QJsonObject runs{{"runs", QJsonArray{QJsonObject{{"start", 0}, {"length", 11}, {"size", 12}}}}};
    // The title's line grows downward into the box just below it.
    openText({title(2, "Small title", 50, 60, runs), box(3, 50, 68, 400, 40, "Right below the title")});
    ASSERT_TRUE(run({1}));
    EXPECT_TRUE(commands(1).isEmpty());
}

TEST_F(RulesTest, tightLinesGetTheSpacingOfTheirFont)
{
    const QString text = QStringLiteral("The quick brown fox jumps over the lazy dog and runs far away");
    struct Case
    {
        const char *name;
        QJsonObject run;
        QJsonObject paragraph;
        float spacing; // 0: nothing found
    };
    // The first two cases show that the suggested spacing depends on the language of the run: 1.15
    // for 2052 and 1.5 for 1033. The other three change one thing each from the second case, and
    // that change is enough to silence the rule.
    const Case cases[] = {
        {"East Asian language", {{"language", 2052}}, {{"line_spacing", 0.9}}, 1.15f},
        {"configured Latin font", {{"language", 1033}}, {{"line_spacing", 0.9}}, 1.5f},
        {"font not configured", {{"language", 1033}, {"latin", "FontB"}}, {{"line_spacing", 0.9}}, 0},
        {"single spacing", {{"language", 1033}}, {{"line_spacing", 1.0}}, 0},
        {"space before", {{"language", 1033}}, {{"line_spacing", 0.9}, {"before", 6}}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject run = c.run;
        run.insert("start", 0);
        run.insert("length", text.size());
        const QJsonObject more{{"runs", QJsonArray{run}}, {"paragraph_formats", QJsonArray{c.paragraph}}};
        openText({box(3, 100, 150, 300, 200, text, 18, more)});
        // The local object named run hides the fixture's method, hence the explicit this.
        ASSERT_TRUE(this->run({2}));
        ASSERT_EQ(commands(2).size(), c.spacing > 0 ? 1 : 0);
        if (c.spacing > 0) {
            const auto *r = dynamic_cast<const CheckLineSpacingResult *>(firstResult(2));
            ASSERT_TRUE(r);
            // The text wraps in a box 300 points wide, and the result has one entry for each
            // flagged line, keyed by its text range. The smallest key has to begin at character 0.
            EXPECT_GE(r->spacings.size(), 2);
            for (float s : r->spacings)
                EXPECT_FLOAT_EQ(s, c.spacing);
            EXPECT_EQ(r->spacings.firstKey().start, 0);
        }
    }
}

TEST_F(RulesTest, eachLineOfAWrappedTextIsFlaggedWithinTheTextButAShortLastOne)
{
    struct Case
    {
        const char *name;
        QString text;
        bool lastLineFlagged; // a last line under 4 characters is left alone
    };
    // The texts differ in their last word, which is meant to wrap onto a line of its own at
    // character 57. The first text has 60 characters and leaves 3 there, the second has 61 and
    // leaves 4.
    const Case cases[] = {
        {"last line of 3 characters", QStringLiteral("The quick brown fox jumps over the lazy dog and runs far WWW"), false},
        {"last line of 4 characters", QStringLiteral("The quick brown fox jumps over the lazy dog and runs far away"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QJsonObject more{
            {"runs", QJsonArray{QJsonObject{{"start", 0}, {"length", c.text.size()}, {"language", 1033}}}},
            {"paragraph_formats", QJsonArray{QJsonObject{{"line_spacing", 0.9}}}}};
        openText({box(3, 100, 150, 300, 200, c.text, 18, more)});
        // The lines as the layout puts them: each runs to the next one's
        // start, the last one to the end of the text.
        KComPtr<IKSlides> slides;
        presentation->getSlides(slides.put());
        KComPtr<IKSlide> slide;
        slides->getItem(VARIANT::fromI4(1), slide.put());
        KComPtr<IKShapes> shapes;
        slide->getShapes(shapes.put());
        KComPtr<IKShape> shape;
        shapes->getItem(VARIANT::fromI4(1), shape.put());
        // The expected ranges are taken from the layout of the shape itself instead of being
        // written down, so they follow the font metrics of the machine.
        const KTextViewHitBase view(shape.query<IKDrawingShape>()->drawingShape());
        QStringList lines; // "start+length"
        for (int i = 0; i < view.lineCount(); ++i) {
            const int start = view.lines().at(i).start;
            const int end = i + 1 < view.lineCount() ? view.lines().at(i + 1).start : int(c.text.size());
            lines.append(QStringLiteral("%1+%2").arg(start).arg(end - start));
        }
        ASSERT_GE(lines.size(), 3);
        const int lastStart = view.lines().last().start;
        // Guards the premise of the case. If other metrics moved the last break, the test would
        // stop here and show the line, not fail later with a puzzling difference in ranges.
        ASSERT_EQ(c.text.size() - lastStart >= 4, c.lastLineFlagged)
            << "the last line: \"" << c.text.mid(lastStart).toStdString() << "\"";

        ASSERT_TRUE(run({2}));
        const auto *r = dynamic_cast<const CheckLineSpacingResult *>(firstResult(2));
        ASSERT_TRUE(r);
        QStringList flagged;
        // The keys come in ascending order, so they can be compared with the lines one after
        // another.
        for (const TextRange &range : r->spacings.keys()) {
            flagged.append(QStringLiteral("%1+%2").arg(range.start).arg(range.length));
            EXPECT_LE(range.start + range.length, c.text.size()) << "a range ends inside the text";
        }
        QStringList expected = lines;
        if (!c.lastLineFlagged)
            expected.removeLast();
        // Joined into one string, a mismatch prints both complete lists of ranges.
        EXPECT_EQ(flagged.join(QLatin1Char(' ')).toStdString(), expected.join(QLatin1Char(' ')).toStdString());
    }
}

TEST_F(RulesTest, dateNumberFooterAndHeaderPlaceholdersAreNeverFlagged)
{
    const QString text = QStringLiteral("The quick brown fox jumps over the lazy dog and runs far away");
    const QJsonObject tight{{"paragraph_formats", QJsonArray{QJsonObject{{"line_spacing", 0.9}}}},
                            {"runs", QJsonArray{QJsonObject{{"start", 0}, {"length", text.size()}, {"language", 1033}}}}};
    struct Case
    {
        int placeholder; // the automation numbering of the fixture
        bool flagged;
    };
    // The first four numbers are the exempt placeholders. The last two carry the same text,
    // spacing and box and are flagged, which shows that the placeholder's kind makes the
    // difference.
    for (const Case c : {Case{16, false}, Case{13, false}, Case{15, false}, Case{14, false}, Case{4, true}, Case{2, true}}) {
        SCOPED_TRACE(c.placeholder);
        QJsonObject shape = box(3, 100, 150, 300, 200, text, 18, tight);
        shape.insert("kind", 14);
        shape.insert("placeholder", c.placeholder);
        openText({shape});
        ASSERT_TRUE(run({2}));
        EXPECT_EQ(commands(2).size(), c.flagged ? 1 : 0);
    }
}

TEST_F(RulesTest, aLoneFirstLineAndTitleSlidesGiveNoSpacingCard)
{
    // One format for each of the two paragraphs. The second, "ab", has 2 characters and is left
    // alone for being under 4, so the first line would be the sole finding, and that is not enough
    // for a card.
    const QJsonObject more{{"paragraph_formats", QJsonArray{QJsonObject{{"line_spacing", 0.9}}, QJsonObject{{"line_spacing", 0.9}}}},
                           {"runs", QJsonArray{QJsonObject{{"start", 0}, {"length", 30}, {"language", 1033}}}}};
    openText({box(3, 100, 150, 300, 200, "A first line long enough\rab", 18, more)});
    ASSERT_TRUE(run({2}));
    EXPECT_TRUE(commands(2).isEmpty());

    const QJsonObject tight{{"paragraph_formats", QJsonArray{QJsonObject{{"line_spacing", 0.9}}}},
                            {"runs", QJsonArray{QJsonObject{{"start", 0}, {"length", 40}, {"language", 1033}}}}};
    // The text is as tight as in the other tests; here the slide's class "title" keeps the rule
    // away.
    openText({box(3, 100, 150, 300, 200, "The quick brown fox jumps over the lazy dog", 18, tight)}, "title");
    ASSERT_TRUE(run({2}));
    EXPECT_TRUE(commands(2).isEmpty());
}

TEST_F(RulesTest, overlappingTextsArePairedOnce)
{
    const QJsonObject a = box(2, 100, 100, 300, 60, "Alpha beta gamma");
    const QJsonObject b = box(3, 100, 100, 300, 60, "Delta epsilon zeta");
    const QJsonObject c = box(4, 100, 100, 300, 60, "Eta theta iota");
    // The members 6 and 7 lie on each other as well as on box 2. A correct count treats the group
    // as one text, so neither the pair inside it nor a second hit on the box is added.
    const QJsonObject group{{"id", 5}, {"kind", 6}, {"left", 100}, {"top", 100}, {"width", 300}, {"height", 60},
                            {"shapes", QJsonArray{box(6, 100, 100, 300, 60, "Kappa lambda"),
                                                  box(7, 100, 100, 300, 60, "Mu nu xi")}}};
    struct Case
    {
        const char *name;
        QJsonArray shapes;
        QJsonObject slideMore;
        int findings;
    };
    // Three boxes in one place form three possible pairs but give 2 findings. With box 3 animated,
    // 2 and 4 remain and give 1. Naming the group's id 5 as triggered takes its members out too.
    // In the last case the first box ends at 160 points and the other starts at 300.
    const Case cases[] = {
        {"three stacked boxes", {a, b, c}, {}, 2},
        {"an animated box takes no part", {a, b, c}, {{"timeline", QJsonObject{{"main_shapes", QJsonArray{3}}}}}, 1},
        {"a triggered group takes no part", {a, group}, {{"timeline", QJsonObject{{"interactive_shapes", QJsonArray{QJsonArray{5}}}}}}, 0},
        {"a group against a box once", {a, group}, {}, 1},
        {"an empty box", {a, box(3, 100, 100, 300, 60, "")}, {}, 0},
        {"boxes apart", {a, box(3, 100, 300, 300, 60, "Far below")}, {}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The slides are not classified in this test: the rule is expected to report overlaps
        // without knowing what kind of slide it looks at.
        open(QJsonArray{slide(256, c.shapes, c.slideMore)});
        ASSERT_TRUE(run({6}));
        EXPECT_EQ(commands(6).size(), c.findings);
    }
    open(QJsonArray{slide(256, {a, b})});
    ASSERT_TRUE(run({6}));
    const CheckResultBase *r = firstResult(6);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->targets.size(), 2);
    EXPECT_EQ(r->targets[0].shapeId, 3); // the later shape first
    EXPECT_EQ(r->targets[1].shapeId, 2);
    // A finding about two shapes belongs to neither of them, so the single shape id is -1 and
    // readers have to go through the targets.
    EXPECT_EQ(r->shapeId(), -1);
}

} // namespace
