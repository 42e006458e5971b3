// Beautify shape parser, slide outline reads and change tracking, slide outline JSON.
#include "docoutline/outlinefixture.h"

#include "models/yexaioutline/serialize_json_impl/kyexjsonserializer.h"

using namespace yexaioutline;

namespace {
// One slide with the given shapes (id, unit type, unit index, group code, text).
QByteArray slideWith(const QList<QStringList> &shapes)
{
    // Values are inserted as they are, so they must not contain quotes or backslashes. A shape
    // given without a fifth value gets the text "t", and empty tag values make the shape count as
    // untagged.
    QByteArray json = "{\"slides\":[{\"id\":300,\"shapes\":[";
    int n = 0;
    for (const QStringList &s : shapes) {
        // The counter is tested before it grows, so the first shape gets no leading comma.
        if (n++)
            json += ',';
        json += QStringLiteral("{\"id\":%1,\"kind\":17,\"text\":\"%5\",\"tags\":{\"MRA_WM_UNIT_TYPE\":\"%2\","
                               "\"MRA_WM_UNIT_INDEX\":\"%3\",\"MRA_WM_DIAGRAM_GROUP_CODE\":\"%4\"}}")
                    .arg(s.value(0), s.value(1), s.value(2), s.value(3), s.value(4, QStringLiteral("t")))
                    .toUtf8();
    }
    return json + "]}]}";
}

QStringList parsedItems(const QList<QStringList> &shapes)
{
    KComPtr<IKPresentation> p = openOutlineJson(slideWith(shapes));
    auto outlines = outlinesOf(p.get());
    // The arguments are a start index and a slide count, here slide 0 alone. The strings are built
    // while the outlines and the presentation are still alive.
    return describe(outlines->slidesOutline(kCategorySlides)->itemsOf(0, 1));
}
} // namespace

TEST(BeautifyShapesParser, UnitCodes)
{
    // A single letter gives its character code, 97 for "a", and "dm" is a two-letter name with a
    // code of its own. Two of the Greek letters are shifted down by 688, 945 to 257 and 951 to
    // 263, while the third keeps its own 947. Empty or unknown names give 0.
    EXPECT_EQ(unitTypeCode(QStringLiteral("a")), 97u);
    EXPECT_EQ(unitTypeCode(QStringLiteral("dm")), 262u);
    EXPECT_EQ(unitTypeCode(QString(QChar(0x3B1))), 257u);
    EXPECT_EQ(unitTypeCode(QString(QChar(0x3B7))), 263u);
    EXPECT_EQ(unitTypeCode(QString(QChar(0x3B3))), 947u);
    EXPECT_EQ(unitTypeCode(QString()), 0u);
    EXPECT_EQ(unitTypeCode(QStringLiteral("ab")), 0u);
}

TEST(BeautifyShapesParser, LevelsAndItemKinds)
{
    struct Case
    {
        const char *name;
        QList<QStringList> shapes;
        QStringList expected;
    };
    // Unit type and unit index are read in parallel, one number per letter: "l_a" with "1_2" is
    // the a unit numbered 2 inside l unit 1. In the diagram case l_a 1_1 opens an item at level 4,
    // l_f 1_1 puts its text at level 5, and l_a 1_2 opens the next item. Each expected list starts
    // with the page item at level 2, and a title follows even when no shape provides one.
    const QList<Case> cases = {
        {"title and text", {{"2", "a", "1", ""}, {"3", "f", "2", ""}},
         {"2 contentPage", "3 title #2", "4 text #3"}},
        {"no title gives an empty title", {{"2", "f", "1", ""}}, {"2 contentPage", "3 title", "4 text #2"}},
        {"groups without a title get none when another has one",
         {{"2", "f", "1", "G1"}, {"3", "a", "1", ""}},
         {"2 contentPage", "3 title #3", "4 text #2"}},
        {"a deeper title is not the title", {{"2", "a", "1", ""}, {"3", "f", "2", ""}, {"4", "f_a", "2_1", ""}},
         {"2 contentPage", "3 title #2", "4 text #3", "4 title #4"}},
        {"diagram items", {{"2", "l", "1", "G"}, {"3", "l_a", "1_1", "G"}, {"4", "l_f", "1_1", "G"}, {"5", "l_a", "1_2", "G"}},
         {"2 contentPage", "3 title", "4 diagramItem #3 [G]", "5 text #4 [G]", "4 diagramItem #5 [G]"}},
        {"text in a diagram before any item", {{"2", "m", "1", "G"}, {"3", "m_f", "1_1", "G"}},
         {"2 contentPage", "3 title", "4 diagramItem [G]", "5 text #3 [G]"}},
        {"h units give no item of their own", {{"2", "h", "1", ""}, {"3", "h_f", "1_1", ""}},
         {"2 contentPage", "3 title", "4 text #3"}},
        {"unnamed unit letter", {{"2", "k", "1", ""}}, {"2 contentPage", "3 title", "4 25 #2"}},
        {"invalid path is taken without an item", {{"2", "a_f", "1", ""}}, {"2 contentPage", "3 title"}},
        {"untagged shapes come last as unknown", {{"2", "", "", ""}, {"3", "a", "1", ""}},
         {"2 contentPage", "3 title #3", "3 unknown #2"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(parsedItems(c.shapes), c.expected) << c.name;
}

TEST(BeautifyShapesParser, TextLengthOnlyForSingleShapeUnits)
{
    // Shapes 3 and 4 share unit type f and index 2, so neither stands alone in its unit.
    KComPtr<IKPresentation> p = openOutlineJson(
        slideWith({{"2", "a", "1", "", "Hello"}, {"3", "f", "2", "", "x"}, {"4", "f", "2", "", "y"}}));
    auto outlines = outlinesOf(p.get());
    const auto items = outlines->slidesOutline(kCategorySlides)->itemsOf(0, 1);
    ASSERT_EQ(items.size(), 4u);
    // "Hello" has five characters. Item 0 is the page itself, which is why the title is item 1.
    EXPECT_EQ(items[1].ccp, 5);
    EXPECT_EQ(items[1].unitType, 97u);
    // A length of -1 marks a unit spread over several shapes, though each of these texts has one
    // character.
    EXPECT_EQ(items[2].ccp, -1);
    EXPECT_EQ(items[3].ccp, -1);
}

TEST(SlidesOutline, LazyReadsAndPageTypes)
{
    KComPtr<IKPresentation> p = openOutlineFixture("outline.json");
    auto outlines = outlinesOf(p.get());
    // The cast reaches the counters and entries that the interface does not offer; it relies on
    // the outline being of this class.
    auto *outline = static_cast<KYexSlidesOutline *>(outlines->slidesOutline(kCategorySlides));
    ASSERT_TRUE(outline);
    // A repeated request returns the same object, so what it has read so far is kept.
    EXPECT_EQ(outlines->slidesOutline(kCategorySlides), outline);
    EXPECT_TRUE(outline->heldItems().empty());
    EXPECT_EQ(describe(outline->itemsOf(1, 2)), (QStringList{"2 sectionPage", "3 title #2", "4 text #3", "2 contentPage"}));
    // Start 1 with count 2 parses slides 1 and 2 and leaves the other three unread.
    EXPECT_EQ(outline->parseCount(), 2);
    // A count of -1 reads up to the last slide. Just the three unread slides are parsed, which
    // brings the count from 2 to 5.
    const auto all = outline->itemsOf(0, -1);
    EXPECT_EQ(outline->parseCount(), 5);
    EXPECT_EQ(all.front().type, uint32_t(ItemCoverPage));
    // A count beyond the end is cut to the slides that exist, here slide 4 alone.
    EXPECT_EQ(describe(outline->itemsOf(4, 5)), (QStringList{"2 endPage", "3 title", "4 25 #2", "3 unknown #3"}));
    // A negative start or a count of 0 gives an empty result and parses nothing, so the count
    // stays at 5.
    EXPECT_TRUE(outline->itemsOf(-1, 2).empty());
    EXPECT_TRUE(outline->itemsOf(0, 0).empty());
    EXPECT_EQ(outline->parseCount(), 5);
    EXPECT_EQ(outline->reservedIndex(), -1);
    EXPECT_EQ(outline->reservedCall1(), E_FAIL);
    EXPECT_FALSE(outline->reserved1());
    EXPECT_EQ(outlines->slidesOutline(kCategoryNotesMasters), nullptr);
}

TEST(SlidesOutline, IncrementalReadsAfterChanges)
{
    KComPtr<IKPresentation> p = openOutlineFixture("outline.json");
    auto outlines = outlinesOf(p.get());
    auto *outline = static_cast<KYexSlidesOutline *>(outlines->slidesOutline(kCategorySlides));
    const std::vector<OutlineItem> before = outline->loadAllSlides();
    // The five parses of this first full read are the base for the counts below: 5 after the move,
    // 6 after the insert, 7 after the edit and still 7 after the removal.
    ASSERT_EQ(outline->parseCount(), 5);

    // Move slide 3 (0-based index 3) to the start: nothing is parsed again.
    ASSERT_EQ(KYexDataChangeControl::moveSlide(p.get(), 4, 1), S_OK);
    auto moved = outline->loadAllSlides();
    EXPECT_EQ(outline->parseCount(), 5);
    // Slide ids start at 256 in this fixture, so the slide with index 3 is 259.
    EXPECT_EQ(moved.front().slideId, 259u);
    EXPECT_EQ(moved.size(), before.size());
    // The entry's start must follow the new order: the first entry begins at 0, so the second
    // begins where the first one's items end.
    EXPECT_EQ(outline->entryAt(1)->itemStart, outline->entryAt(0)->itemCount);

    // Insert a new slide: only it is parsed; the later slides' items move on.
    const int32_t startBefore = outline->entryAt(1)->itemStart;
    KComPtr<IKSlides> slides;
    p->getSlides(slides.put());
    KComPtr<IKSlide> added;
    ASSERT_EQ(slides->addSlide(2, nullptr, added.put()), S_OK);
    outline->loadAllSlides();
    EXPECT_EQ(outline->parseCount(), 6);
    const int32_t addedCount = outline->entryAt(1)->itemCount;
    EXPECT_GT(addedCount, 0);
    EXPECT_EQ(outline->entryAt(2)->itemStart, startBefore + addedCount);

    // Modify one read slide: only it is parsed again.
    KComPtr<IKSlide> third;
    // Item numbers are 1-based while entries are 0-based: slide 3 belongs to entry 2.
    slides->getItem(VARIANT::fromI4(3), third.put());
    KComPtr<IKShapes> shapes;
    third->getShapes(shapes.put());
    KComPtr<IKShape> box;
    ASSERT_EQ(shapes->addTextBox(1, 10, 10, 100, 20, box.put()), S_OK);
    const auto afterModify = outline->loadAllSlides();
    EXPECT_EQ(outline->parseCount(), 7);

    // Remove a read slide: its items and its entry go.
    const int entries = outline->entryCount();
    uint32_t gone = 0;
    // The id is fetched before the delete because the check on the remaining items needs it.
    third->getSlideId(&gone);
    ASSERT_EQ(third->deleteSlide(), S_OK);
    const auto afterRemove = outline->loadAllSlides();
    EXPECT_EQ(outline->parseCount(), 7);
    EXPECT_EQ(outline->entryCount(), entries - 1);
    for (const OutlineItem &i : afterRemove)
        EXPECT_NE(i.slideId, gone);

    // Nothing left out of place: ranges follow each other from 0.
    int32_t p0 = 0;
    // entryAt gives null past the last entry, which ends the loop.
    for (int i = 0; outline->entryAt(i); ++i) {
        EXPECT_EQ(outline->entryAt(i)->itemStart, p0);
        p0 += outline->entryAt(i)->itemCount;
    }
    // With the ranges joined from 0, the sum of their lengths must equal the number of items; a
    // leftover item of the removed slide would break this.
    EXPECT_EQ(size_t(p0), afterRemove.size());
}

TEST(SlidesOutline, RemovedUnreadSlidesLeaveNoEntry)
{
    KComPtr<IKPresentation> p = openOutlineFixture("outline.json");
    auto outlines = outlinesOf(p.get());
    auto *outline = static_cast<KYexSlidesOutline *>(outlines->slidesOutline(kCategorySlides));
    KComPtr<IKSlides> slides;
    p->getSlides(slides.put());
    KComPtr<IKSlide> last;
    slides->getItem(VARIANT::fromI4(5), last.put());
    // The outline exists but has read nothing yet, so the removal concerns an unread entry.
    // Afterwards four entries and four parses remain, none of them for the deleted slide.
    ASSERT_EQ(last->deleteSlide(), S_OK);
    const size_t read = outline->itemsOf(0, -1).size();
    // After a full read the returned items and the held items have the same size.
    EXPECT_EQ(read, outline->heldItems().size());
    EXPECT_EQ(outline->entryCount(), 4);
    EXPECT_EQ(outline->parseCount(), 4);
}

TEST(SlidesOutline, RemoveAndInsertAgainIsParsedAgain)
{
    KComPtr<IKPresentation> p = openOutlineFixture("outline.json");
    auto outlines = outlinesOf(p.get());
    auto *outline = static_cast<KYexSlidesOutline *>(outlines->slidesOutline(kCategorySlides));
    outline->loadAllSlides();
    KComPtr<IKYexModel> list = KYexDataChangeControl::slideListModel(p.get());
    KComPtr<IKSlides> slides;
    p->getSlides(slides.put());
    KComPtr<IKSlide> second;
    slides->getItem(VARIANT::fromI4(2), second.put());
    KComPtr<IKYexModel> model = KYexDataChangeControl::modelOf(second.get());
    // The notifications are fired by hand and the document's own slide list stays as it is. This
    // isolates how the outline reacts to a removal followed by an insertion of the same model at
    // index 1.
    KYexDataChangeControl::fireChildRemoved(p.get(), list.get(), model.get(), 1);
    KYexDataChangeControl::fireChildInserted(p.get(), list.get(), model.get(), 1);
    // State 1 means the entry waits to be read. The items from before the removal are not reused,
    // so the next load parses this slide again and sets the state back to 0.
    EXPECT_EQ(outline->entryAt(1)->state, 1u);
    outline->loadAllSlides();
    // Five parses from the first load and one for the inserted entry.
    EXPECT_EQ(outline->parseCount(), 6);
    EXPECT_EQ(outline->entryAt(1)->state, 0u);
}

// Rounds of structural changes, each read before the next: after every round
// the outline holds what a fresh outline of the same document reads, slide by
// slide in the document's order.
namespace {
// One step on the slide list. The field "to" matters for Move alone and keeps its default of 0 for
// the other kinds.
struct SlideChange
{
    enum Kind { Insert, Remove, Move } kind;
    int at;      // 1-based position: where a slide is inserted, removed or moved from
    int to = 0;  // 1-based position a moved slide goes to
};

// The name becomes part of the test's name, so it must be unique in the list and made of letters,
// digits or underscores.
struct ChangeRounds
{
    const char *name;
    std::vector<SlideChange> rounds;
};

// Returns void so that ASSERT can be used. A failed ASSERT leaves this function but not the
// calling test, which still goes on to compare the outlines.
void applyChange(IKPresentation *p, const SlideChange &change)
{
    KComPtr<IKSlides> slides;
    ASSERT_EQ(p->getSlides(slides.put()), S_OK);
    switch (change.kind) {
    // The braces limit the smart pointer to this case; without them the jump to a later case label
    // would skip its initialization and not compile.
    case SlideChange::Insert: {
        KComPtr<IKSlide> added;
        ASSERT_EQ(slides->addSlide(change.at, nullptr, added.put()), S_OK);
        break;
    }
    case SlideChange::Remove: {
        KComPtr<IKSlide> slide;
        ASSERT_EQ(slides->getItem(VARIANT::fromI4(change.at), slide.put()), S_OK);
        ASSERT_EQ(slide->deleteSlide(), S_OK);
        break;
    }
    case SlideChange::Move:
        ASSERT_EQ(KYexDataChangeControl::moveSlide(p, change.at, change.to), S_OK);
        break;
    }
}

// Each item as "slide: level type #shape".
QStringList describeWithSlides(const std::vector<OutlineItem> &items)
{
    // describe returns one line per item in the same order, so both lists can be walked with one
    // index.
    const QStringList plain = describe(items);
    QStringList out;
    for (size_t i = 0; i < items.size(); ++i)
        out << QStringLiteral("%1: %2").arg(items[i].slideId).arg(plain.at(int(i)));
    return out;
}

// GoogleTest finds this overload through the parameter type's namespace and prints the name
// instead of the raw bytes of the struct.
void PrintTo(const ChangeRounds &c, std::ostream *os)
{
    *os << c.name;
}

class SlidesOutlineRounds : public ::testing::TestWithParam<ChangeRounds>
{
};

std::string roundsName(const ::testing::TestParamInfo<ChangeRounds> &info)
{
    return info.param.name;
}
} // namespace

TEST_P(SlidesOutlineRounds, EachRoundReadsWhatAFreshOutlineReads)
{
    KComPtr<IKPresentation> p = openOutlineFixture("outline.json");
    auto outlines = outlinesOf(p.get());
    auto *outline = static_cast<KYexSlidesOutline *>(outlines->slidesOutline(kCategorySlides));
    ASSERT_TRUE(outline);
    // Reads everything before the first change, so the rounds work on entries already filled and
    // not on unread ones.
    outline->loadAllSlides();
    int round = 0;
    for (const SlideChange &change : GetParam().rounds) {
        // Adds the number of the round, counted from 1, to failure messages inside this loop body.
        SCOPED_TRACE(++round);
        applyChange(p.get(), change);
        const QStringList read = describeWithSlides(outline->loadAllSlides());
        // Created after the change, so it has seen no notifications and must parse the current
        // document from the start. It goes away at the end of the round, while the outline under
        // test lives through all rounds.
        auto freshOutlines = outlinesOf(p.get());
        const QStringList fresh =
            describeWithSlides(freshOutlines->slidesOutline(kCategorySlides)->loadAllSlides());
        EXPECT_EQ(read, fresh);
        KComPtr<IKSlides> slides;
        p->getSlides(slides.put());
        int count = 0;
        slides->getCount(&count);
        // Equal items alone would not reveal a stale entry that holds no items, so the entry count
        // is checked against the document as well.
        EXPECT_EQ(outline->entryCount(), count) << "an entry for each slide, none for a removed one";
    }
}

// A position must exist when its round is reached. In the last case five slides become four after
// the removal, the insert at 4 makes five again, and the final move takes that new slide from 4 to
// 1.
INSTANTIATE_TEST_SUITE_P(
    Changes, SlidesOutlineRounds,
    ::testing::Values(
        ChangeRounds{"insertThenMoveTheNewSlide", {{SlideChange::Insert, 1}, {SlideChange::Move, 1, 5}}},
        ChangeRounds{"insertThenRemoveTheNewSlide", {{SlideChange::Insert, 3}, {SlideChange::Remove, 3}}},
        ChangeRounds{"removeThenInsert", {{SlideChange::Remove, 2}, {SlideChange::Insert, 2}, {SlideChange::Move, 2, 4}}},
        ChangeRounds{"moveThenRemoveThenInsert",
                     {{SlideChange::Move, 4, 1}, {SlideChange::Remove, 1}, {SlideChange::Insert, 4}, {SlideChange::Move, 4, 1}}}),
    roundsName);

TEST(SlidesOutline, ReloadRanges)
{
    KComPtr<IKPresentation> p = openOutlineFixture("outline.json");
    auto outlines = outlinesOf(p.get());
    auto *outline = static_cast<KYexSlidesOutline *>(outlines->slidesOutline(kCategorySlides));
    outline->loadAllSlides();
    // Reloading parses a slide even though nothing changed, so the count rises from 5 to 6.
    outline->reloadSlides(2, 1);
    EXPECT_EQ(outline->parseCount(), 6);
    // A count of 0 and a negative start are both ignored.
    outline->reloadSlides(2, 0);
    outline->reloadSlides(-1, 2);
    EXPECT_EQ(outline->parseCount(), 6);
    // From slide 3 to the end are two slides, so the count goes from 6 to 8.
    outline->reloadSlides(3, -1);
    EXPECT_EQ(outline->parseCount(), 8);
}

TEST(SlidesOutlineJson, FirstSlide)
{
    KComPtr<IKPresentation> p = openOutlineFixture("outline.json");
    auto outlines = outlinesOf(p.get());
    QByteArray json;
    ASSERT_TRUE(outlines->slidesOutline(kCategorySlides)->toJson(json, 0, 1));
    // Compares the exact text, so a new key or another key order fails here. The page item has no
    // shape or text fields; the title's ccp of 5 is the length of "title" and its unitType 97 is
    // the code of "a".
    EXPECT_EQ(json.toStdString(),
              "{\"media\":{\"picture\":[]},\"outlines\":[{\"category\":\"slides\",\"itemStartIdx\":0,\"items\":["
              "{\"level\":2,\"slideId\":256,\"type\":\"coverPage\"},{\"ccp\":5,\"gcpInShape\":0,\"level\":3,"
              "\"shapeData\":{\"name\":\"title\",\"type\":0},\"shapeId\":3,\"slideId\":256,\"text\":\"title\","
              "\"type\":\"title\",\"unitType\":97}],\"pageCount\":1,\"startPageIdx\":0,\"totalPageCount\":5,"
              "\"viewType\":9}]}");
}

TEST(SlidesOutlineJson, Ranges)
{
    KComPtr<IKPresentation> p = openOutlineFixture("outline.json");
    auto outlines = outlinesOf(p.get());
    IKYexSlidesOutline *outline = outlines->slidesOutline(kCategorySlides);
    // The content serves as a marker: calls that return false must leave the buffer alone. A start
    // of 5 is just past the last of five slides.
    QByteArray json = "untouched";
    EXPECT_FALSE(outline->toJson(json, 5, -1));
    EXPECT_FALSE(outline->toJson(json, 0, 0));
    EXPECT_FALSE(outline->serialize(nullptr, 0, 1));
    EXPECT_EQ(json, QByteArray("untouched"));

    // Ten slides are requested from index 3 but two exist, so pageCount reports 2 while
    // totalPageCount stays at 5.
    ASSERT_TRUE(outline->toJson(json, 3, 10));
    QJsonObject page = QJsonDocument::fromJson(json).object().value("outlines").toArray().at(0).toObject();
    EXPECT_EQ(page.value("startPageIdx").toInt(), 3);
    EXPECT_EQ(page.value("pageCount").toInt(), 2);
    EXPECT_EQ(page.value("totalPageCount").toInt(), 5);
    // Only slides 3 and 4 were read so far.
    EXPECT_EQ(page.value("itemStartIdx").toInt(), 0);
    const QJsonArray items = page.value("items").toArray();
    // Five items of slide 3 and four of slide 4.
    ASSERT_EQ(items.size(), 9);
    EXPECT_EQ(items.at(2).toObject().value("dgmGroup").toString(), QStringLiteral("G1"));
    EXPECT_EQ(items.at(2).toObject().value("text").toString(), QStringLiteral("First"));
    // Index 7 is the third item of slide 4, after the five items of slide 3; a type without a name
    // is written as its number in a string.
    EXPECT_EQ(items.at(7).toObject().value("type").toString(), QStringLiteral("25"));
    EXPECT_FALSE(items.at(0).toObject().contains("shapeId"));
    EXPECT_FALSE(items.at(0).toObject().contains("text"));

    outline->loadAllSlides();
    ASSERT_TRUE(outline->toJson(json, 3, 10));
    page = QJsonDocument::fromJson(json).object().value("outlines").toArray().at(0).toObject();
    // The start index counts the held items in front of the range. Once slides 0 to 2 are read
    // their 2, 3 and 1 items come first, so the same range now starts at 6 instead of 0.
    EXPECT_EQ(page.value("itemStartIdx").toInt(), 2 + 3 + 1);

    ASSERT_TRUE(outline->toJson(json, 0, -1));
    page = QJsonDocument::fromJson(json).object().value("outlines").toArray().at(0).toObject();
    EXPECT_EQ(page.value("pageCount").toInt(), 5);
    EXPECT_EQ(page.value("items").toArray().size(), 2 + 3 + 1 + 5 + 4);
}
