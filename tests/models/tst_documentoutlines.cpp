// Document outlines: "dataChanged" events from the host's notifications,
// batches, listeners and the document closing.
#include "docoutline/outlinefixture.h"

using namespace yexaioutline;

namespace {
// Keeps the events in the order they arrive and checks that each has code 1.
struct Recorder : IKYexOutlinesListener
{
    QList<QByteArray> events;
    void onOutlinesEvent(int code, const QByteArray &json) override
    {
        EXPECT_EQ(code, 1);
        events.append(json);
    }
};

// The index is 1-based as in the host's own lists, so 1 gives the slide that events report with
// slideIdx 0.
KComPtr<IKSlide> slideAt(IKPresentation *p, int index)
{
    KComPtr<IKSlides> slides;
    KComPtr<IKSlide> slide;
    p->getSlides(slides.put());
    slides->getItem(VARIANT::fromI4(index), slide.put());
    return slide;
}

KComPtr<IKShape> shapeOf(IKSlide *slide, int index)
{
    KComPtr<IKShapes> shapes;
    KComPtr<IKShape> shape;
    slide->getShapes(shapes.put());
    shapes->getItem(VARIANT::fromI4(index), shape.put());
    return shape;
}

// Builds the expected text of one operation. The index comes before the id in the parameters but
// after it in the JSON, which is why the arg calls pass id first.
QByteArray op(const char *category, int viewType, const char *type, int idx, int id)
{
    return QStringLiteral("{\"category\":\"%1\",\"opType\":\"%2\",\"slideId\":%3,\"slideIdx\":%4,\"viewType\":%5}")
        .arg(QLatin1String(category), QLatin1String(type))
        .arg(id)
        .arg(idx)
        .arg(viewType)
        .toUtf8();
}

// Wraps operations in the exact event text, so the order of the operations counts in comparisons.
QByteArray event(const QList<QByteArray> &ops)
{
    QByteArray json = "{\"event\":\"dataChanged\",\"operates\":[";
    for (int i = 0; i < ops.size(); ++i)
        json += (i ? "," : "") + ops.at(i);
    return json + "]}";
}
} // namespace

TEST(DocumentOutlines, CreateNeedsTheInternalDocument)
{
    KComPtr<IKPresentation> p = openOutlineFixture("outline.json");
    // An invalid non-null value shows that create overwrites the pointer even when there is no
    // presentation; it is compared but not dereferenced.
    KYexDocumentOutlines *out = reinterpret_cast<KYexDocumentOutlines *>(0x1);
    KYexDocumentOutlines::create(&out, nullptr);
    EXPECT_EQ(out, nullptr);
    auto outlines = outlinesOf(p.get());
    ASSERT_TRUE(outlines);
    // Creating the outlines registers one sink with the document, and destroying them must take it
    // away again, since the document lives on.
    EXPECT_EQ(KYexDataChangeControl::sinkCount(p.get()), 1);
    outlines.reset();
    EXPECT_EQ(KYexDataChangeControl::sinkCount(p.get()), 0);

    // Without a document layer nothing is registered and no list is handed out.
    KYexDataChangeControl::setLayerMissing(p.get(), true);
    // The outlines object itself is still created, so callers must be ready for a null list from
    // it.
    outlines = outlinesOf(p.get());
    EXPECT_EQ(KYexDataChangeControl::sinkCount(p.get()), 0);
    EXPECT_EQ(outlines->slidesOutline(kCategorySlides), nullptr);
}

TEST(DocumentOutlines, EventsOfHostEdits)
{
    KComPtr<IKPresentation> p = openOutlineFixture("outline.json");
    auto outlines = outlinesOf(p.get());
    Recorder r;
    outlines->addListener(&r);
    // Adding the same listener twice must not double the events; the single event after the first
    // edit proves it.
    outlines->addListener(&r);

    // A shape edit is a modification of its slide.
    KComPtr<IKSlide> s3 = slideAt(p.get(), 3);
    KComPtr<IKShapes> shapes;
    s3->getShapes(shapes.put());
    KComPtr<IKShape> box;
    ASSERT_EQ(shapes->addTextBox(1, 1, 1, 10, 10, box.put()), S_OK);
    ASSERT_EQ(r.events.size(), 1);
    // Outside the test's own transaction the event arrives at once. Slide 3 has index 2 and id
    // 258.
    EXPECT_EQ(r.events.at(0), event({op("slides", 9, "modify", 2, 258)}));

    // One transaction: a new slide and two modifications, modifications last and by slide id.
    KComPtr<IKUndoTransaction> undo;
    p->getUndoTransaction(0, undo.put());
    undo->begin(0);
    KComPtr<IKSlides> slides;
    p->getSlides(slides.put());
    KComPtr<IKSlide> added;
    // Takes index 2 and pushes slide 258 to index 3, which is the index its modification reports
    // at commit.
    slides->addSlide(3, nullptr, added.put());
    KComPtr<IKTextFrame> frame;
    KComPtr<IKTextRange> range;
    shapeOf(slideAt(p.get(), 2).get(), 1)->getTextFrame(frame.put());
    frame->getTextRange(range.put());
    range->setText(QStringLiteral("Changed"));
    box->getTextFrame(frame.put());
    frame->getTextRange(range.put());
    range->setText(QStringLiteral("Box"));
    // The edits are collected until the commit; the one event present is that of the text box.
    EXPECT_EQ(r.events.size(), 1);
    undo->commit(QStringLiteral("edit"), 0, 0);
    ASSERT_EQ(r.events.size(), 2);
    uint32_t newId = 0;
    added->getSlideId(&newId);
    EXPECT_EQ(r.events.at(1), event({op("slides", 9, "insert", 2, int(newId)), op("slides", 9, "modify", 1, 257),
                                     op("slides", 9, "modify", 3, 258)}));

    // Moves report the first index; deletes their index.
    ASSERT_EQ(KYexDataChangeControl::moveSlide(p.get(), 5, 2), S_OK);
    // The order is now 256, 257, the new slide, 258, 259, 260, so position 5 is slide 259 with
    // index 4. The target position does not appear in the event.
    EXPECT_EQ(r.events.at(2), event({op("slides", 9, "move", 4, 259)}));
    ASSERT_EQ(slideAt(p.get(), 1)->deleteSlide(), S_OK);
    EXPECT_EQ(r.events.at(3), event({op("slides", 9, "delete", 0, 256)}));
    ASSERT_EQ(p->undo(1), S_OK);
    // The closing "]}" is cut off the expected text, so further operations may follow the insert
    // in the same event.
    EXPECT_TRUE(r.events.at(4).startsWith(event({op("slides", 9, "insert", 0, 256)}).chopped(2)))
        << r.events.at(4).toStdString();
    EXPECT_EQ(r.events.size(), 5);

    // The outline followed every change.
    auto *outline = static_cast<KYexSlidesOutline *>(outlines->slidesOutline(kCategorySlides));
    EXPECT_EQ(outline->itemsOf(0, -1).front().slideId, 256u);
    // Five slides of the fixture and the added one; the delete was undone.
    EXPECT_EQ(outline->entryCount(), 6);
}

TEST(DocumentOutlines, NotificationsFromTheHost)
{
    KComPtr<IKPresentation> p = openOutlineFixture("outline.json");
    auto outlines = outlinesOf(p.get());
    Recorder r;
    outlines->addListener(&r);
    KComPtr<IKSlide> s3 = slideAt(p.get(), 3);
    KComPtr<IKSlide> s2 = slideAt(p.get(), 2);
    KComPtr<IKYexModel> m3 = KYexDataChangeControl::modelOf(s3.get());
    KComPtr<IKYexModel> m2 = KYexDataChangeControl::modelOf(s2.get());
    KComPtr<IKYexModel> shape = KYexDataChangeControl::modelOf(shapeOf(s2.get(), 1).get());

    // Nothing pending, or code 4: no event.
    KYexDataChangeControl::fireTransactionNotify(p.get(), 1);
    KYexDataChangeControl::fireModelChanged(p.get(), m3.get());
    KYexDataChangeControl::fireTransactionNotify(p.get(), 4);
    EXPECT_TRUE(r.events.isEmpty());
    // A shape inserted into slide 257 is a modification of the slide.
    KYexDataChangeControl::fireModelChanged(p.get(), m3.get());
    KYexDataChangeControl::fireChildInserted(p.get(), m2.get(), shape.get(), 0);
    KYexDataChangeControl::fireTransactionNotify(p.get(), 2);
    ASSERT_EQ(r.events.size(), 1);
    EXPECT_EQ(r.events.at(0), event({op("slides", 9, "modify", 1, 257), op("slides", 9, "modify", 2, 258)}));
}

TEST(DocumentOutlines, BatchesDelayEventsToTheOutermostEnd)
{
    KComPtr<IKPresentation> p = openOutlineFixture("outline.json");
    auto outlines = outlinesOf(p.get());
    Recorder first, second;
    outlines->addListener(&first);
    outlines->addListener(&second);
    // A null listener is ignored; keeping it would break the delivery at the end of the batch.
    outlines->addListener(nullptr);
    KComPtr<IKYexModel> m1 = KYexDataChangeControl::modelOf(slideAt(p.get(), 1).get());
    KComPtr<IKYexModel> m2 = KYexDataChangeControl::modelOf(slideAt(p.get(), 2).get());

    outlines->beginBatch();
    outlines->beginBatch();
    KYexDataChangeControl::fireModelChanged(p.get(), m1.get());
    KYexDataChangeControl::fireTransactionNotify(p.get(), 1);
    // Closes the inner batch only, so the depth falls from 2 to 1 and the event stays queued.
    outlines->endBatch();
    KYexDataChangeControl::fireModelChanged(p.get(), m2.get());
    KYexDataChangeControl::fireTransactionNotify(p.get(), 3);
    EXPECT_TRUE(first.events.isEmpty());
    outlines->endBatch();
    // Each transaction keeps its own event; the queue is delivered in order and not merged into
    // one.
    EXPECT_EQ(first.events, (QList<QByteArray>{event({op("slides", 9, "modify", 0, 256)}),
                                               event({op("slides", 9, "modify", 1, 257)})}));
    EXPECT_EQ(second.events, first.events);

    // An unmatched end leaves the depth at 0; events flow at once again.
    outlines->endBatch();
    // If the depth could drop below 0, a later begin would no longer open a batch.
    EXPECT_EQ(outlines->batchDepth(), 0);
    outlines->removeListener(&second);
    KYexDataChangeControl::fireModelChanged(p.get(), m1.get());
    KYexDataChangeControl::fireTransactionNotify(p.get(), 1);
    EXPECT_EQ(first.events.size(), 3);
    // The removed listener keeps its two earlier events, while the first one receives a third at
    // once.
    EXPECT_EQ(second.events.size(), 2);
}

TEST(DocumentOutlines, CategoriesOfOtherLists)
{
    KComPtr<IKPresentation> p = openOutlineFixture("outline.json");
    // Set before the outlines are created, so no list of the slides category is found below.
    KYexDataChangeControl::setSlideListCategory(p.get(), kCategoryNotesMasters);
    auto outlines = outlinesOf(p.get());
    Recorder r;
    outlines->addListener(&r);
    EXPECT_EQ(outlines->slidesOutline(kCategorySlides), nullptr);
    KComPtr<IKYexModel> m1 = KYexDataChangeControl::modelOf(slideAt(p.get(), 1).get());
    KYexDataChangeControl::fireModelChanged(p.get(), m1.get());
    KYexDataChangeControl::fireTransactionNotify(p.get(), 1);
    // The category changes while the outlines are in use, and the next event already shows it:
    // view type 3 with an empty name, because that number has none.
    KYexDataChangeControl::setSlideListCategory(p.get(), 3);
    KYexDataChangeControl::fireModelChanged(p.get(), m1.get());
    KYexDataChangeControl::fireTransactionNotify(p.get(), 1);
    EXPECT_EQ(r.events, (QList<QByteArray>{event({op("notesMasters", 5, "modify", 0, 256)}),
                                           event({op("", 3, "modify", 0, 256)})}));
    // A category without a name still has an outline, and its JSON carries the empty name too.
    ASSERT_TRUE(outlines->slidesOutline(3));
    QByteArray json;
    ASSERT_TRUE(outlines->slidesOutline(3)->toJson(json, 0, 1));
    EXPECT_TRUE(json.contains("\"category\":\"\",")) << json.toStdString();
}

TEST(DocumentOutlines, NamesOfCategoriesAndOperations)
{
    EXPECT_EQ(KYexDocumentOutlines::categoryName(5), QStringLiteral("notesMasters"));
    EXPECT_EQ(KYexDocumentOutlines::categoryName(8), QStringLiteral("slideLayouts"));
    // Numbers without a name give an empty string. QString compares null and empty as equal, so
    // these checks do not tell the two apart.
    EXPECT_EQ(KYexDocumentOutlines::categoryName(3), QString());
    EXPECT_EQ(KYexDocumentOutlines::categoryName(99), QString());
    EXPECT_EQ(KYexDocumentOutlines::operationName(3), QStringLiteral("move"));
    EXPECT_EQ(KYexDocumentOutlines::operationName(7), QString());
    EXPECT_EQ(KYexDocumentOutlines::eventName(2), QString());
}

TEST(DocumentOutlines, SinkAnswersItsInterfaces)
{
    auto *sink = new YexDataChangeNotify(nullptr);
    void *out = nullptr;
    // The reference count starts at 1 and each successful query adds one. The two successes make
    // 3, the failed query adds nothing and clears the pointer, and the first Release returns 2.
    // The last two calls bring it to 0.
    EXPECT_EQ(sink->QueryInterface(mra_iidof<IUnknown>(), &out), S_OK);
    EXPECT_EQ(out, static_cast<IYexDataChangeNotify *>(sink));
    EXPECT_EQ(sink->QueryInterface(mra_iidof<IYexDataChangeNotify>(), &out), S_OK);
    EXPECT_EQ(sink->QueryInterface(mra_iidof<IKSlide>(), &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(sink->Release(), 2u);
    sink->Release();
    sink->Release();
}

TEST(DocumentOutlines, DocumentClosingDropsTheOutlines)
{
    KComPtr<IKPresentation> p = openOutlineFixture("outline.json");
    auto outlines = outlinesOf(p.get());
    ASSERT_TRUE(outlines->slidesOutline(kCategorySlides));
    bool closed = false;
    // The handler destroys the very object that calls it, so the outlines must not touch their own
    // members once the handler has run. Capturing by reference lets the test see both changes
    // after the close.
    outlines->setClosedHandler([&] {
        closed = true;
        outlines.reset();
    });
    KYexHostControl::closePresentation(p.get());
    EXPECT_TRUE(closed);
    EXPECT_FALSE(outlines);
    // The sink is gone as well, so the closed presentation holds no pointer into the destroyed
    // outlines.
    EXPECT_EQ(KYexDataChangeControl::sinkCount(p.get()), 0);
}
