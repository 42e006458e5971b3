// Cards of the check card: the title card's indexes, cards filed from the
// card's data, and the updates while the user edits the presentation.
#include "checktestkit.h"

#include "kyextestutil.h"
#include "yexcore/kyexdatachange.h"
#include "yexcore/kyexhostcontrol.h"

using namespace checktest;

namespace {

// Overlaps are checked first (card 1), then titles (card 2). Slide 1 is the cover; slides 2-4 are text slides whose titles stand at
// x 50, 50 and 52 points; slide 3 has two overlapping boxes.
QJsonArray titleDeck()
{
    // Slide ids start at 256 and positions at 1, so slide id 258 is the slide the cards call index
    // 3. Boxes 3 and 4 share one rectangle, which makes the deck's single overlap.
    return QJsonArray{slide(256, {title(2, "Cover")}), slide(257, {title(2, "Agenda")}),
                      slide(258, {title(2, "Plans"), box(3, 100, 150, 300, 60, "Alpha beta gamma"),
                                  box(4, 100, 150, 300, 60, "Delta epsilon zeta")}),
                      slide(259, {title(2, "Results", 52)})};
}

// Each test begins after a finished run, with the overlap filed as card 1 and the titles as card
// 2. The literal card numbers in the tests rest on that, so adding a type to the run or an overlap
// to the deck would shift them.
class CardsTest : public CheckFixture
{
protected:
    // The classifier's answer has to be in place before the run, because the recognition asks for
    // it while the run is going on. A fatal failure here makes gtest skip the test body.
    void SetUp() override
    {
        CheckFixture::SetUp();
        open(titleDeck());
        classify({classified(0, "title"), classified(1, "text"), classified(2, "text"), classified(3, "text")});
        ASSERT_TRUE(run({0, 6}));
    }
    // Finds a shape by the slide's one-based position, not its slide id, and by the shape's own
    // id. The result is null when the first eight shapes hold no match, and the tests use it
    // without a check.
    KComPtr<IKShape> shape(int slideIndex, int id)
    {
        KComPtr<IKSlides> slides;
        KComPtr<IKSlide> s;
        KComPtr<IKShapes> shapes;
        KComPtr<IKShape> out;
        presentation->getSlides(slides.put());
        slides->getItem(VARIANT::fromI4(slideIndex), s.put());
        s->getShapes(shapes.put());
        // Asking past the last shape is tolerated, since a failed call or a null item just moves
        // on to the next index. The holder lives inside the loop so that each call fills a fresh
        // one.
        for (int i = 1; !out && i <= 8; ++i) {
            KComPtr<IKShape> sh;
            uint32_t sid = 0;
            if (SUCCEEDED(shapes->getItem(VARIANT::fromI4(i), sh.put())) && sh && SUCCEEDED(sh->getId(&sid))
                && int(sid) == id)
                out = sh;
        }
        return out;
    }
};

TEST_F(CardsTest, theTitleCardListsTheOffTitlesAndItsBase)
{
    // Slides 2 and 3 agree on x 50, so slide 2 is the base and slide 4, at 52, is the one listed
    // as off.
    EXPECT_EQ(commands(0), (QJsonArray{QJsonObject{{"cmdType", 0}, {"cmdId", 2}, {"allIndex", QJsonArray{4}},
                                                   {"baseIndex", 2}, {"index", 4}}}));
    EXPECT_EQ(resultOf(0).value("proposalType").toString(), "layout");
    EXPECT_EQ(commands(6), (QJsonArray{QJsonObject{{"cmdId", 1}, {"index", 3}}}));
    EXPECT_FALSE(launcher->executeFix(1, false)); // overlaps offer no fix
}

TEST_F(CardsTest, aDeletedShapeClosesItsCardOnce)
{
    // No events are processed between the deletion and the check, so the update has to arrive
    // while deleteShape runs. Deleting the partner shape afterwards must add nothing, as card 1
    // already has status 3.
    ASSERT_EQ(shape(3, 4)->deleteShape(), S_OK);
    ASSERT_EQ(updates.size(), 1);
    EXPECT_EQ(updates[0].second, "UpdateCardStatus");
    EXPECT_EQ(updates[0].first, (QJsonObject{{"cmds", QJsonArray{QJsonObject{{"cmdId", 1}, {"status", 3}}}}}));
    ASSERT_EQ(shape(3, 3)->deleteShape(), S_OK);
    EXPECT_EQ(updates.size(), 1);
}

TEST_F(CardsTest, aDiscardedChangeIsForgotten)
{
    KComPtr<IKSlides> slides;
    presentation->getSlides(slides.put());
    KComPtr<IKSlide> s;
    slides->getItem(VARIANT::fromI4(3), s.put());
    const KComPtr<IKYexModel> model = KYexDataChangeControl::modelOf(s.get());
    // The removal is only announced and no shape is really deleted. After the two transaction
    // notifications nothing may have been sent for it.
    KYexDataChangeControl::fireChildRemoved(presentation.get(), model.get(), model.get(), 0);
    KYexDataChangeControl::fireTransactionNotify(presentation.get(), 2);
    KYexDataChangeControl::fireTransactionNotify(presentation.get(), 1);
    EXPECT_TRUE(updates.isEmpty());
}

TEST_F(CardsTest, movedSlidesResendTheTitleCardAndChangedIndexes)
{
    // The order becomes Results, Cover, Agenda, Plans. The overlap on Plans goes from 3 to 4, the
    // off title from 4 to 1 and the base Agenda from 2 to 3.
    ASSERT_EQ(KYexDataChangeControl::moveSlide(presentation.get(), 4, 1), S_OK);
    ASSERT_EQ(updates.size(), 1);
    EXPECT_EQ(updates[0].second, "UpdateSlideIndex");
    const QJsonArray cmds = updates[0].first.value("cmds").toArray();
    ASSERT_EQ(cmds.size(), 2);
    EXPECT_EQ(cmds[0].toObject(), (QJsonObject{{"cmdId", 1}, {"index", 4}}));
    EXPECT_EQ(cmds[1].toObject(), (QJsonObject{{"cmdId", 2}, {"allIndex", QJsonArray{1}}, {"baseIndex", 3}, {"index", 1}}));
    // Slide 3 stays where it is: only the title card comes again.
    ASSERT_EQ(KYexDataChangeControl::moveSlide(presentation.get(), 1, 2), S_OK);
    // The list is not cleared between the moves, so the second message is entry 1. The deck is now
    // Cover, Results, Agenda, Plans, and only the off title's index changed.
    ASSERT_EQ(updates.size(), 2);
    EXPECT_EQ(updates[1].first.value("cmds").toArray().size(), 1);
}

TEST_F(CardsTest, aMovedTitleClosesTheTitleCard)
{
    KComPtr<IKShape> off = shape(4, 2);
    ASSERT_EQ(off->setLeft(50), S_OK);
    ASSERT_EQ(updates.size(), 1);
    EXPECT_EQ(updates[0].first, (QJsonObject{{"cmds", QJsonArray{QJsonObject{{"cmdId", 2}, {"status", 3}}}}}));
}

TEST_F(CardsTest, textProposalsCloseWhileTheTextChanges)
{
    const QJsonObject data{{"slideId", 258}, {"shapeId", 3}, {"content", QJsonObject{{"srcText", "beta"}, {"text", "Beta"}}}};
    // The run used numbers 1 and 2, so the cards filed from data go on with 3 and 4.
    const int kept = launcher->addResultFromCardData(5, data);
    QJsonObject other = data;
    other.insert("content", QJsonObject{{"srcText", "gamma"}, {"text", "Gamma"}});
    const int closed = launcher->addResultFromCardData(5, other);
    EXPECT_EQ(kept, 3);
    EXPECT_EQ(closed, 4);
    // Refused data gives -1 instead of a card number. The cases are a shape id that is not on the
    // slide, an empty source text and type 4 with otherwise good data.
    EXPECT_EQ(launcher->addResultFromCardData(5, QJsonObject{{"slideId", 258}, {"shapeId", 99}}), -1);
    QJsonObject empty = data;
    empty.insert("content", QJsonObject{{"srcText", ""}, {"text", "Beta"}});
    EXPECT_EQ(launcher->addResultFromCardData(5, empty), -1) << "a proposal without its source text files no card";
    EXPECT_FALSE(launcher->cards().contains(closed + 1));
    EXPECT_EQ(launcher->addResultFromCardData(4, data), -1);
    EXPECT_EQ(launcher->cards().value(kept).slideIndex, 3);

    KComPtr<IKTextFrame> frame;
    KComPtr<IKTextRange> range;
    shape(3, 3)->getTextFrame(frame.put());
    frame->getTextRange(range.put());
    // The new text still holds "beta" but has lost "gamma", so card 4 closes while card 3 keeps
    // status 0.
    ASSERT_EQ(range->setText(QStringLiteral("Alpha beta")), S_OK);
    ASSERT_FALSE(updates.isEmpty());
    EXPECT_EQ(updates[0].first, (QJsonObject{{"cmds", QJsonArray{QJsonObject{{"cmdId", closed}, {"status", 3}}}}}));
    EXPECT_EQ(launcher->cards().value(kept).status, 0);
}

TEST_F(CardsTest, previewPositionsAreInPixels)
{
    QJsonObject out;
    // Card 1 is the overlap, and its first shape is box 3 at x 100. The expected value works out
    // as 107.2 × 96 / 72 × 0.5, about 71.47.
    ASSERT_TRUE(launcher->cardShapesJson(1, 0.5f, out));
    const QJsonObject pos = out.value("shapes").toArray().at(0).toObject().value("shapePos").toObject();
    EXPECT_EQ(out.value("shapes").toArray().at(0).toObject().value("index").toInt(), 3);
    // The text's box starts at the frame's inner margin: (100 + 7.2) points at 96 dpi, halved.
    EXPECT_NEAR(pos.value("x").toDouble(), 107.2 * 96 / 72 / 2, 0.01);
    EXPECT_FALSE(launcher->cardShapesJson(99, 1, out));
}

} // namespace
