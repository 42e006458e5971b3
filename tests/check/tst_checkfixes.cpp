// The fixes of the check cards: each apply is one undo step named after its
// fix, a failed fix leaves no step and no change.
#include "checktestkit.h"

#include "check/rules/kcheckgeometry.h"
#include "check/rules/kcheckpptelementbase.h"
#include "check/rules/kcheckresults.h"
#include "vrx/kclientinfo.h"
#include "yexcore/abstractshape.h"
#include "yexcore/kyexchartapi.h"
#include "yexcore/kyexcheckapi.h"
#include "yexcore/kyexhostcontrol.h"

using namespace checktest;
using namespace kyexnavimocheckppt;

namespace {

// Apart from the title card test, which goes through a run and the launcher, the tests build a
// result by hand and give it straight to its executor. That way a fix is tested without a check
// having to find anything first.
class FixesTest : public CheckFixture
{
protected:
    // Takes a slide id, unlike a position in the deck, and gives null when the shape is not found.
    // The raw pointer comes back without the reference the local holder had, so the tests fetch it
    // anew for each look instead of keeping it.
    drawing::AbstractShape *shape(int slideId, int shapeId) const
    {
        KComPtr<IKShape> s;
        return findShapeInPresentation(presentation.get(), slideId, shapeId, s) ? drawingOf(s.get()) : nullptr;
    }
    // Fills only the check type and the one target. What the fix needs beyond that, such as a
    // source text or a target position, is set by the test before apply. The type and the Result
    // class are given separately and have to belong together.
    template<class Result>
    std::shared_ptr<Result> resultOn(int type, int slideId, int shapeId) const
    {
        auto r = std::make_shared<Result>();
        r->checkType = type;
        KComPtr<IKShape> s;
        findShapeInPresentation(presentation.get(), slideId, shapeId, s);
        r->targets.append(shapeRefOf(slideId, shapeId, s.get()));
        return r;
    }
    // False means either that no executor was made for the result or that the transaction failed.
    // Tests that care what was left behind compare the undo stack as well.
    bool apply(const CheckResultPtr &result)
    {
        const auto executor = createCheckExecutor(presentation.get(), CheckResultList{result});
        return executor && executeInTransaction(*executor);
    }
    QStringList undo() const { return KYexHostControl::undoStack(presentation.get()); }
};

TEST_F(FixesTest, aTitleCardMovesItsTitlesInOneNamedStep)
{
    // The undo step is named by the translation of this key. Giving the key a text of its own
    // proves the lookup; a test that sets none sees the bare key, such as "fontExec".
    vrx::clientinfo::setTranslation("kyexnavimo_translate", "titlePosExec", QString(), "Align the titles");
    // The text slides' titles stand at 50, 62 and 60, so two of them have to move to reach the
    // base at 50.
    open(QJsonArray{slide(256, {title(2, "Cover")}), slide(257, {title(2, "Agenda")}),
                    slide(258, {title(2, "Plans", 62)}), slide(259, {title(2, "Results", 60)})});
    classify({classified(0, "title"), classified(1, "text"), classified(2, "text"), classified(3, "text")});
    ASSERT_TRUE(run({0}));
    // The card is looked up by its type, so the test does not depend on its number. The -1 stays
    // when the run filed no title card.
    int number = -1;
    for (auto it = launcher->cards().cbegin(); it != launcher->cards().cend(); ++it)
        if (it->type == CheckTitlePosition)
            number = it.key();
    ASSERT_NE(number, -1);
    const QStringList before = undo();
    ASSERT_TRUE(launcher->executeFix(number, false));
    // The base on slide 257 is checked too, because it must stay where it was while the others
    // come to it.
    for (int slideId : {257, 258, 259})
        EXPECT_DOUBLE_EQ(shape(slideId, 2)->geometryRect().left(), 50) << slideId;
    // Two titles moved, yet the stack grows by a single entry.
    EXPECT_EQ(undo(), before + QStringList{"Align the titles"});
}

TEST_F(FixesTest, aFixWhoseShapeIsGoneFailsWithoutAStep)
{
    open(QJsonArray{slide(256, {title(2, "Cover"), box(3, 100, 150, 300, 60, "ab")})});
    auto title = resultOn<CheckTitlePosResult>(CheckTitlePosition, 256, 2);
    title->targetTopLeft = QPointF(0, 0);
    auto content = resultOn<CheckPptTextContentResult>(CheckTextContent, 256, 3);
    content->srcText = "ab";
    content->text = "cd";
    // The results were built while their shapes existed, so they carry complete references to
    // something that is then deleted. The lookup before each deletion makes sure the later failure
    // comes from the deletion and not from a wrong id.
    for (const CheckResultPtr &r : CheckResultList{title, content}) {
        KComPtr<IKShape> s;
        ASSERT_TRUE(findShapeInPresentation(presentation.get(), r->slideId(), r->shapeId(), s));
        s->deleteShape();
    }
    // Taken after the deletions, so any steps those leave are not counted against the fixes.
    const QStringList before = undo();
    EXPECT_FALSE(apply(title));
    EXPECT_FALSE(apply(content));
    EXPECT_EQ(undo(), before);
    // A failed fix also has to close the transaction it opened, or later edits would end up inside
    // it.
    EXPECT_EQ(KYexHostControl::openTransactionDepth(presentation.get()), 0);
}

TEST_F(FixesTest, smallTitleRunsGrowToTwentyFourPoints)
{
    // Twelve characters in three runs of four, one below the limit, one on it and one above: 20
    // grows to 24, while 24 and 28 stay as they are.
    const QJsonArray runs{QJsonObject{{"start", 0}, {"length", 4}, {"size", 20}},
                          QJsonObject{{"start", 4}, {"length", 4}, {"size", 24}},
                          QJsonObject{{"start", 8}, {"length", 4}, {"size", 28}}};
    open(QJsonArray{slide(256, {title(2, "AAAABBBBCCCC", 50, 60, {{"runs", runs}})})});
    ASSERT_TRUE(apply(resultOn<CheckTitleFontSizeResult>(CheckTitleFontSize, 256, 2)));
    QVector<double> sizes;
    for (const drawing::RunFormat &r : drawing::textRuns(shape(256, 2)))
        sizes.append(r.size);
    // Three entries are expected although the first two sizes are now equal, so the runs still
    // have to be listed apart.
    EXPECT_EQ(sizes, (QVector<double>{24, 24, 28}));
    EXPECT_EQ(undo().size(), 1);
}

TEST_F(FixesTest, flaggedLinesGetTheirSpacing)
{
    open(QJsonArray{slide(256, {box(3, 100, 150, 300, 200, "first line\rsecond line")})});
    auto r = resultOn<CheckLineSpacingResult>(CheckLineSpacing, 256, 3);
    // "first line" has 10 characters and the break is the eleventh, so the second paragraph starts
    // at 11 and is 11 characters long. The first paragraph is not flagged and must keep its 1.0.
    r->spacings.insert(TextRange{11, 11}, 1.5f);
    ASSERT_TRUE(apply(r));
    EXPECT_DOUBLE_EQ(drawing::paragraphFormat(shape(256, 3), 0).lineSpacing, 1.0);
    EXPECT_DOUBLE_EQ(drawing::paragraphFormat(shape(256, 3), 1).lineSpacing, 1.5);
}

TEST_F(FixesTest, aFontCardSetsTheFontOnEverySlideOfTheRange)
{
    open(QJsonArray{slide(256, {title(2, "Cover")}), slide(257, {box(3, 100, 150, 300, 60, "Body text")})});
    // This result has no target shapes. The fix finds the texts itself by going through the
    // slides, which is why a title and a plain box on different slides both change.
    auto r = std::make_shared<CheckFontCountResult>();
    r->checkType = CheckFont;
    r->name = "DejaVu Serif";
    ASSERT_TRUE(apply(r));
    for (const auto &[slideId, shapeId] : {std::pair{256, 2}, std::pair{257, 3}}) {
        for (const drawing::RunFormat &run : drawing::textRuns(shape(slideId, shapeId))) {
            EXPECT_EQ(run.fontName(0), "DejaVu Serif");
            EXPECT_EQ(run.fontName(1), "DejaVu Serif");
        }
    }
    EXPECT_EQ(undo().size(), 1);
}

TEST_F(FixesTest, aFontCardReachesTableCellsSmartArtNodesAndChartTitles)
{
    // The first node starts in a font of its own over the four characters of "Plan", which gives
    // the undo at the end a recognizable font to bring back.
    const QJsonObject serif{{"start", 0}, {"length", 4}, {"latin", "Noto Serif"}, {"east_asian", "Noto Serif"}};
    const QJsonArray nodes{QJsonObject{{"text", "Plan"}, {"runs", QJsonArray{serif}}}, "Do",
                           QJsonObject{{"text", "Check"}, {"level", 1}}};
    const QJsonObject smartArt{{"id", 4}, {"kind", 24}, {"smartart", QJsonObject{{"nodes", nodes}}}};
    const QJsonObject chart{{"id", 5}, {"kind", 3}, {"chart", QJsonObject{{"title", QJsonObject{{"text", "Sales by region"}}}}}};
    // A chart without a title has no text to set, and it must not make the whole fix fail.
    const QJsonObject untitled{{"id", 6}, {"kind", 3}, {"chart", QJsonObject{}}};
    const QJsonObject table{{"id", 7}, {"table", QJsonObject{{"rows", QJsonArray{QJsonArray{"Region", "Sales"}}}}}};
    open(QJsonArray{slide(256, {title(2, "Cover"), smartArt, chart, untitled, table})});
    auto r = std::make_shared<CheckFontCountResult>();
    r->checkType = CheckFont;
    r->name = "DejaVu Serif";
    const QStringList before = undo();
    ASSERT_TRUE(apply(r));
    KComPtr<IKShape> art, graph;
    ASSERT_TRUE(findShapeInPresentation(presentation.get(), 256, 4, art));
    ASSERT_TRUE(findShapeInPresentation(presentation.get(), 256, 5, graph));
    // Gives one "first/second" entry for each run, so a fix that sets just one of the two font
    // slots shows up in the comparison.
    const auto fontsOf = [](IKShape *holder) {
        QStringList fonts;
        for (const drawing::RunFormat &run : drawing::textRuns(drawingOf(holder)))
            fonts << run.fontName(0) + "/" + run.fontName(1);
        return fonts;
    };
    // The nodes are fetched again on each call, because the same lambda reads the fonts after the
    // fix and again after the undo. Items count from 1, and the node of level 1 is item 3 of the
    // same list.
    const auto nodeFonts = [&] {
        KComPtr<IKSmartArtNodes> nodes;
        EXPECT_EQ(art->getSmartArtNodes(nodes.put()), S_OK);
        QStringList fonts;
        for (int i = 1; i <= 3; ++i) {
            KComPtr<IKSmartArtNode> node;
            KComPtr<IKShape> holder;
            EXPECT_EQ(nodes->getItem(i, node.put()), S_OK);
            EXPECT_EQ(node.query<IKSmartArtNodeShape>()->getShape(holder.put()), S_OK);
            fonts << fontsOf(holder.get());
        }
        return fonts;
    };
    const auto titleFonts = [&] {
        KComPtr<IKChart> chart;
        KComPtr<IKShape> holder;
        EXPECT_EQ(graph.query<IKChartShape>()->getChart(chart.put()), S_OK);
        EXPECT_EQ(chart->getChartTitle(holder.put()), S_OK);
        return fontsOf(holder.get());
    };
    const QString set = "DejaVu Serif/DejaVu Serif";
    EXPECT_EQ(nodeFonts(), (QStringList{set, set, set}));
    EXPECT_EQ(titleFonts(), QStringList{set});
    // Row and column count from 1, so this is the cell "Sales".
    for (const drawing::RunFormat &run : drawing::textRuns(shape(256, 7)->tableCell(1, 2)))
        EXPECT_EQ(run.fontName(1), "DejaVu Serif");
    EXPECT_EQ(undo(), before + QStringList{"fontExec"});
    // One undo step takes the node and title fonts back too.
    ASSERT_EQ(presentation->undo(1), S_OK);
    EXPECT_EQ(nodeFonts().first(), "Noto Serif/Noto Serif");
    EXPECT_NE(titleFonts().first(), set);
}

TEST_F(FixesTest, textProposalsReplaceLeftToRight)
{
    // Each case pairs the text before and after with the result of the fix and the number of undo
    // steps, since success alone does not tell whether anything was changed.
    struct Case
    {
        const char *text, *src, *replacement, *after;
        bool ok;
        int steps; // a fix that changes nothing leaves no step
    };
    // In the first case the inserted "abab" contains the source again; the search has to go on
    // behind it, or the replacement would be replaced in turn. A source that does not occur counts
    // as success without a step, while an empty source or an empty replacement is refused.
    const Case cases[] = {
        {"ab ab", "ab", "abab", "abab abab", true, 1},
        {"ab ab", "xy", "z", "ab ab", true, 0},
        {"ab ab", "ab", "", "ab ab", false, 0},
        {"ab ab", "", "z", "ab ab", false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.src) + " -> " + c.replacement);
        // A new deck for each case keeps one case's text and undo steps out of the next one's
        // counts.
        open(QJsonArray{slide(256, {box(3, 100, 150, 300, 60, c.text)})});
        auto r = resultOn<CheckPptTextContentResult>(CheckTextContent, 256, 3);
        r->srcText = c.src;
        r->text = c.replacement;
        EXPECT_EQ(apply(r), c.ok);
        EXPECT_EQ(shape(256, 3)->text(), c.after);
        EXPECT_EQ(undo().size(), c.steps);
    }
}

} // namespace
