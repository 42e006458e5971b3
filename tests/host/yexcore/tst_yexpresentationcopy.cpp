// New presentations, range designs, layout deletion, page sizes and saving
// into streams of the presentation core stand-in.
#include "yexcore/kyexhostcontrol.h"
#include "yexcore/kyexlayoutapi.h"
#include "yexcore/kyexpresentationcopyapi.h"

#include <gtest/gtest.h>

#include <QJsonArray>

namespace {
// Builds a presentation with one master, M, and the layouts A, B and C. The layout_index values
// count from 0, so slide 1 uses A, slide 2 uses C, and B is used by no slide. The tests below
// depend on this arrangement. The host is not reset here, so documents opened earlier may still be
// counted.
KComPtr<IKPresentation> deck()
{
    const QJsonArray layouts{QJsonObject{{"name", "A"}, {"type", 2}}, QJsonObject{{"name", "B"}, {"type", 12}},
                             QJsonObject{{"name", "C"}, {"type", 11}}};
    return KYexHostControl::openPresentation(QJsonObject{
        {"masters", QJsonArray{QJsonObject{{"name", "M"}, {"layouts", layouts}}}},
        {"slides", QJsonArray{QJsonObject{{"layout_index", 0}}, QJsonObject{{"layout_index", 2}}}}});
}

// A layout of the first design, reached through its slide master.
KComPtr<IKCustomLayout> layoutAt(IKPresentation *p, int index)
{
    // Each step runs only if the one before it succeeded, so no empty pointer is followed. A
    // failure, or an index past the last layout, leaves layout empty, which callers can test for.
    // The index counts from 1, unlike layout_index in the fixture: 1 is A and 3 is C.
    KComPtr<IKDesigns> designs;
    KComPtr<IKDesign> design;
    KComPtr<IKSlideMaster> master;
    KComPtr<IKCustomLayouts> layouts;
    KComPtr<IKCustomLayout> layout;
    if (SUCCEEDED(p->getDesigns(designs.put())) && SUCCEEDED(designs->getItem(VARIANT::fromI4(1), design.put()))
        && SUCCEEDED(design.query<IKDesignMaster>()->getSlideMaster(master.put()))
        && SUCCEEDED(master->getCustomLayouts(layouts.put())))
        layouts->getItem(VARIANT::fromI8(index), layout.put());
    return layout;
}

// Reads the name through the slide itself rather than through the master, so it shows which layout
// the slide holds after others were deleted or designs changed. Without a layout the name stays
// empty.
QString layoutNameOf(IKPresentation *p, int slideIndex)
{
    KComPtr<IKSlides> slides;
    KComPtr<IKSlide> slide;
    KComPtr<IKCustomLayout> layout;
    QString name;
    p->getSlides(slides.put());
    slides->getItem(VARIANT::fromI4(slideIndex), slide.put());
    if (SUCCEEDED(slide->getCustomLayout(layout.put())) && layout)
        layout->getName(&name);
    return name;
}
} // namespace

TEST(YexPresentationCopy, NewPresentationsWithAndWithoutWindow)
{
    KComPtr<IKPresentation> open = deck();
    KComPtr<IKPresentations> presentations;
    ASSERT_EQ(KYexHostControl::application()->QueryInterface(mra_iidof<IKPresentations>(), presentations.putVoid()),
              S_OK);
    KComPtr<IKDocuments> documents;
    KYexHostControl::application()->getDocuments(documents.put());
    // The count is taken first and later compared by difference, as the number of open documents
    // depends on what ran before.
    int count = 0;
    documents->getCount(&count);
    KComPtr<IKDocument> hidden;
    // With 0 the new presentation gets no window: it is missing from the documents and the active
    // presentation stays the same, but it already has one slide.
    ASSERT_EQ(presentations->add(0, hidden.put()), S_OK);
    int after = 0;
    documents->getCount(&after);
    EXPECT_EQ(after, count);
    EXPECT_EQ(KYexHostControl::activePresentation(), open);
    KComPtr<IKPresentation> p = hidden.query<IKPresentation>();
    ASSERT_TRUE(p);
    EXPECT_EQ(KYexHostControl::presentationJson(p.get()).value("slides").toArray().size(), 1);
    KComPtr<IKDocument> shown;
    // With -1 it is shown, so the document count rises by one and the earlier presentation is no
    // longer the active one.
    ASSERT_EQ(presentations->add(-1, shown.put()), S_OK);
    documents->getCount(&after);
    EXPECT_EQ(after, count + 1);
    EXPECT_NE(KYexHostControl::activePresentation(), open);
}

TEST(YexPresentationCopy, ALayoutInUseStaysAndOthersKeepTheirSlides)
{
    KComPtr<IKPresentation> p = deck();
    // Layout 1 is A, which slide 1 uses, so the deletion is refused.
    KComPtr<IKCustomLayoutDelete> inUse = layoutAt(p.get(), 1).query<IKCustomLayoutDelete>();
    ASSERT_TRUE(inUse);
    EXPECT_EQ(inUse->deleteLayout(), E_FAIL);
    KComPtr<IKCustomLayoutDelete> unused = layoutAt(p.get(), 2).query<IKCustomLayoutDelete>();
    EXPECT_EQ(unused->deleteLayout(), S_OK);
    // Deleting B moves C from third to second place. Slide 2 must still be on C, so its link has
    // to survive the shift in positions.
    EXPECT_EQ(layoutNameOf(p.get(), 1), "A");
    EXPECT_EQ(layoutNameOf(p.get(), 2), "C");
    ASSERT_EQ(p->undo(1), S_OK);
    // After the deletion there were only two layouts, so a third one exists only if the undo put B
    // back.
    EXPECT_TRUE(layoutAt(p.get(), 3));
}

TEST(YexPresentationCopy, TheInsertedRangeNamesItsSlidesAndTakesADesign)
{
    KComPtr<IKPresentation> source = deck();
    KComPtr<IKPresentation> target = KYexHostControl::openPresentation(QJsonObject{{"slides", QJsonArray{QJsonObject{}}}});
    KComPtr<IKSlides> slides;
    source->getSlides(slides.put());
    KComPtr<IKSlideRanges> ranges = slides.query<IKSlideRanges>();
    KComPtr<IUnknown> range;
    // Picks the source's second slide, the one on layout C.
    ASSERT_EQ(ranges->getRange(2, 2, range.put()), S_OK);
    KComPtr<IUnknown> inserted;
    ASSERT_EQ(range.query<IKSlideRangeCopy>()->copyTo(target.get(), 1, 0, inserted.put()), S_OK);
    ASSERT_TRUE(inserted);
    // The target's first slide goes; the range still names the copy.
    KComPtr<IKSlides> targetSlides;
    KComPtr<IKSlide> first;
    target->getSlides(targetSlides.put());
    targetSlides->getItem(VARIANT::fromI4(1), first.put());
    // The copy moves from second to first place here, so a range that merely remembered positions
    // would now name the wrong slide.
    first->deleteSlide();
    KComPtr<IKDesign> design;
    // The design comes from the source presentation and is set on a range in the target, so it has
    // to be brought over. The check on the target's last master, M, shows that it was.
    ASSERT_EQ(range.query<IKSlideRangeDesign>()->getDesign(design.put()), S_OK);
    ASSERT_EQ(inserted.query<IKSlideRangeDesign>()->setDesign(design.get()), S_OK);
    // Copied onto the target's first layout, the slide takes the design's first one.
    EXPECT_EQ(layoutNameOf(target.get(), 1), "A");
    const QJsonArray masters = KYexHostControl::presentationJson(target.get()).value("masters").toArray();
    EXPECT_EQ(masters.last().toObject().value("name"), "M");
}

TEST(YexPresentationCopy, PageSizeIsAnEditAndStreamsTakeOnlyThePresentationFile)
{
    KComPtr<IKPresentation> p = deck();
    KComPtr<IKPresentationEx> ex = p.query<IKPresentationEx>();
    ASSERT_TRUE(ex);
    KComPtr<IKPageSetup> setup;
    ASSERT_EQ(ex->getPageSetup(setup.put()), S_OK);
    // Width and height change in one edit, so a single undo restores the 960 the fixture started
    // with. The same setup object is read before and after, which shows that it follows the
    // presentation.
    ASSERT_EQ(setup.query<IKPageSetupSize>()->setSize(720, 405), S_OK);
    float width = 0;
    setup->getSlideWidth(&width);
    EXPECT_EQ(width, 720.f);
    p->undo(1);
    setup->getSlideWidth(&width);
    EXPECT_EQ(width, 960.f);

    KComPtr<IKFastStream> stream;
    ASSERT_EQ(_XCreateFastStreamSpecial(stream.put()), S_OK);
    KPresentationSaveOptions options;
    // The target kind stays the same for all three saves, so each result depends only on the
    // format and the target object.
    options.targetKind = 4;
    options.target = stream.get();
    // Format 2 is refused even with a proper stream as the target.
    options.fileFormat = 2;
    EXPECT_EQ(ex->saveToStream(options), E_INVALIDARG);
    options.fileFormat = 24;
    // Now the format is the accepted one but the target is a presentation instead of a stream,
    // which is refused as well.
    options.target = p.get();
    EXPECT_EQ(ex->saveToStream(options), E_INVALIDARG);
    options.target = stream.get();
    EXPECT_EQ(ex->saveToStream(options), S_OK);
    // The size shows that data really reached the stream, which the S_OK alone would not.
    KStreamStat stat;
    stream->stat(&stat, kStatNoName);
    EXPECT_GT(stat.size, 0u);
    // Nothing in this test locked updates, so there is no lock to release and the call fails.
    EXPECT_EQ(ex->unlockUpdate(), E_FAIL);
}
