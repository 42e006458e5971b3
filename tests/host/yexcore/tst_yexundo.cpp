/*
 * Tests the host's undo stack and the notifications it sends. The fixture opens a fresh deck,
 * registers a sink on its document and holds the title shape of slide 2, whose text starts as
 * "Results". The tests then edit with or without an open transaction and compare three things: the
 * order of the events, the names on the undo stack and the deck's content. Edits in a transaction
 * become one step on commit, and edits outside one become a step each.
 */
#include "yextestdeck.h"

#include "mra/kunknownimpl.h"

namespace {
// Records the transaction notifications in the order they arrive.
class Sink : public KUnknownImpl<Sink, ITransactionEvent>
{
public:
    // One string for each notification, such as "added AI edit 2" for a step named "AI edit" with
    // id 2. Comparing the whole list checks order and number as well as content.
    QStringList events;
    HRESULT OnTransactionAdded(IUnknown *, const BSTR &name, int id) override
    {
        events << QStringLiteral("added %1 %2").arg(name).arg(id);
        return S_OK;
    }
    HRESULT OnTransactionRemoved(IUnknown *, const BSTR &name, int kind) override
    {
        events << QStringLiteral("removed %1 %2").arg(name).arg(kind);
        return S_OK;
    }
    HRESULT OnTransactionRestored(IUnknown *, const BSTR &name, int id) override
    {
        events << QStringLiteral("restored %1 %2").arg(name).arg(id);
        return S_OK;
    }
    HRESULT OnTransactionsRemoved(IUnknown *, int count) override
    {
        events << QStringLiteral("dropped %1").arg(count);
        return S_OK;
    }
    // The tests see code 0 when a transaction begins, 1 after a commit and 2 after a cancel.
    HRESULT OnTransactionNotice(IUnknown *, int code) override
    {
        events << QStringLiteral("notice %1").arg(code);
        return S_OK;
    }
};

// A failed ASSERT_EQ returns from this helper before the null frame is used, but the calling test
// continues.
void setText(IKShape *shape, const QString &text)
{
    KComPtr<IKTextFrame> frame;
    KComPtr<IKTextRange> range;
    ASSERT_EQ(shape->getTextFrame(frame.put()), S_OK);
    frame->getTextRange(range.put());
    ASSERT_EQ(range->setText(text), S_OK);
}

struct UndoFixture : ::testing::Test
{
    void SetUp() override
    {
        p = openDeck();
        // adopt takes over the reference the new object starts with instead of adding one.
        // UnregisteredSinksHearNothing depends on this when it expects a count of 1.
        sink = KComPtr<Sink>::adopt(new Sink);
        KComPtr<ITransactionEventSource> source = KYexHostControl::documentOf(p.get()).query<ITransactionEventSource>();
        ASSERT_TRUE(source);
        // The sink is registered after the deck is open, so the events hold what the test does and
        // nothing from loading.
        ASSERT_EQ(source->registerTransactionSink(sink.get(), 0), S_OK);
        title = shapeAt(slideAt(p.get(), 2).get(), 1);
    }
    KComPtr<IKPresentation> p;
    KComPtr<Sink> sink;
    KComPtr<IKShape> title;
};
} // namespace

TEST_F(UndoFixture, CommittedTransactionIsOneStep)
{
    KComPtr<IKUndoTransaction> undo;
    ASSERT_EQ(p->getUndoTransaction(0, undo.put()), S_OK);
    ASSERT_EQ(undo->begin(KTRUE), S_OK);
    setText(title.get(), QStringLiteral("one"));
    setText(title.get(), QStringLiteral("two"));
    EXPECT_EQ(KYexHostControl::openTransactionDepth(p.get()), 1);
    ASSERT_EQ(undo->commit(QStringLiteral("AI edit"), 2, 0), S_OK);
    // Two edits give a single "added", and it arrives before the closing notice.
    EXPECT_EQ(sink->events, (QStringList{"notice 0", "added AI edit 2", "notice 1"}));
    EXPECT_EQ(KYexHostControl::undoStack(p.get()), QStringList{"AI edit"});

    // Cleared so that the list compared below holds just the undo and the redo.
    sink->events.clear();
    ASSERT_EQ(p->undo(1), S_OK);
    // One undo takes back both edits: the text returns to "Results", not to "one". The redo then
    // goes straight to "two".
    EXPECT_EQ(shapeText(shapeAt(slideAt(p.get(), 2).get(), 1).get()), QStringLiteral("Results"));
    ASSERT_EQ(p->redo(1), S_OK);
    EXPECT_EQ(shapeText(shapeAt(slideAt(p.get(), 2).get(), 1).get()), QStringLiteral("two"));
    EXPECT_EQ(sink->events, (QStringList{"removed AI edit 2", "restored AI edit 2"}));
    EXPECT_EQ(p->redo(1), S_FALSE); // nothing left to redo
}

TEST_F(UndoFixture, CancelRollsBackAndAddsNoStep)
{
    KComPtr<IKUndoTransaction> undo;
    p->getUndoTransaction(0, undo.put());
    undo->begin(KTRUE);
    setText(title.get(), QStringLiteral("changed"));
    KComPtr<IKSlide> third = slideAt(p.get(), 3);
    // The cancel has to restore a deleted slide as well as changed text, hence the count of 3
    // below.
    third->deleteSlide();
    ASSERT_EQ(undo->cancel(), S_OK);
    EXPECT_EQ(sink->events, (QStringList{"notice 0", "notice 2"}));
    EXPECT_TRUE(KYexHostControl::undoStack(p.get()).isEmpty());
    KComPtr<IKSlides> slides;
    p->getSlides(slides.put());
    int count = 0;
    slides->getCount(&count);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(shapeText(shapeAt(slideAt(p.get(), 2).get(), 1).get()), QStringLiteral("Results"));
}

TEST_F(UndoFixture, EditsOutsideTransactionsAreStepsOfTheirOwn)
{
    setText(title.get(), QStringLiteral("a"));
    KComPtr<IKTags> tags;
    title->getTags(tags.put());
    tags->add(QStringLiteral("k"), QStringLiteral("v"));
    // Without a transaction the step takes the name of the interface method that made the change,
    // with id 0.
    EXPECT_EQ(sink->events, (QStringList{"added IKTextRange::setText 0", "added IKTags::add 0"}));
    // a change that leaves the document as it was adds no step
    tags->add(QStringLiteral("k"), QStringLiteral("v"));
    EXPECT_EQ(KYexHostControl::undoStack(p.get()).size(), 2);
}

TEST_F(UndoFixture, NestedTransactionsCommitAsTheOuterOne)
{
    KComPtr<IKUndoTransaction> outer, inner;
    p->getUndoTransaction(0, outer.put());
    p->getUndoTransaction(0, inner.put());
    outer->begin(KTRUE);
    setText(title.get(), QStringLiteral("outer"));
    inner->begin(KTRUE);
    setText(title.get(), QStringLiteral("inner"));
    inner->cancel(); // rolls back only the inner part
    EXPECT_EQ(shapeText(title.get()), QStringLiteral("outer"));
    // The inner cancel has already put the text back to "outer", and the outer commit still
    // records one step under its own name.
    outer->commit(QStringLiteral("New Slide"), 0, 0);
    EXPECT_EQ(KYexHostControl::undoStack(p.get()), QStringList{"New Slide"});
}

TEST_F(UndoFixture, UndoLimitDropsOldestSteps)
{
    KYexHostControl::setUndoLimit(p.get(), 2);
    for (const char *t : {"1", "2", "3"})
        setText(title.get(), QString::fromLatin1(t));
    // With a limit of 2 the third edit pushes out the step for "1", leaving those for "2" and "3".
    EXPECT_EQ(sink->events.last(), QStringLiteral("dropped 1"));
    EXPECT_EQ(KYexHostControl::undoStack(p.get()).size(), 2);
}

TEST_F(UndoFixture, InjectedUndoFailuresThrowLikeTheHost)
{
    KComPtr<IKUndoTransaction> undo;
    p->getUndoTransaction(0, undo.put());
    // The failure is set for one call: the begin below throws, and the later begin in this test
    // works again.
    KYexHostControl::failCall(QStringLiteral("IKUndoTransaction::begin"), E_FAIL, 1);
    EXPECT_THROW(undo->begin(KTRUE), KYexHostError);
    // The throwing begin must not leave a transaction open, which is why the commit that follows
    // has nothing to close.
    EXPECT_EQ(KYexHostControl::openTransactionDepth(p.get()), 0);
    EXPECT_EQ(undo->commit(QStringLiteral("x"), 0, 0), E_FAIL); // nothing open
    // an undo interface released while open rolls its transaction back
    undo->begin(KTRUE);
    setText(title.get(), QStringLiteral("lost"));
    undo.reset();
    EXPECT_EQ(KYexHostControl::openTransactionDepth(p.get()), 0);
    EXPECT_EQ(shapeText(shapeAt(slideAt(p.get(), 2).get(), 1).get()), QStringLiteral("Results"));
}

TEST_F(UndoFixture, UnregisteredSinksHearNothing)
{
    KComPtr<ITransactionEventSource> source = KYexHostControl::documentOf(p.get()).query<ITransactionEventSource>();
    EXPECT_EQ(KYexHostControl::transactionSinkCount(p.get()), 1);
    ASSERT_EQ(source->unregisterTransactionSink(sink.get()), S_OK);
    setText(title.get(), QStringLiteral("quiet"));
    EXPECT_TRUE(sink->events.isEmpty());
    // Unregistering has to release the source's reference as well; the one left is the fixture's
    // own.
    EXPECT_EQ(sink->refCount(), 1u);
}

TEST_F(UndoFixture, UndoBringsBackTheSameObjects)
{
    KComPtr<IKSlide> third = slideAt(p.get(), 3);
    KComPtr<IKShape> deep;
    {
        // The group and its member list are released at the end of this block, so the test holds
        // just the inner shape, not its parents, while it is deleted and restored.
        KComPtr<IKShape> group = shapeAt(slideAt(p.get(), 2).get(), 3);
        KComPtr<IKShapes> members;
        group->getGroupItems(members.put());
        members->getItem(VARIANT::fromI4(1), deep.put());
    }
    ASSERT_EQ(third->deleteSlide(), S_OK);
    ASSERT_EQ(deep->deleteShape(), S_OK);
    int index = 0;
    EXPECT_EQ(third->getSlideIndex(&index), E_FAIL); // gone
    // No transaction is open, so the two deletions are two steps and both are undone here.
    ASSERT_EQ(p->undo(2), S_OK);
    EXPECT_EQ(third->getSlideIndex(&index), S_OK);
    EXPECT_EQ(index, 3);
    // Comparing pointers, not content: a reference held across deletion and undo has to be the
    // very object the deck hands out again.
    EXPECT_EQ(slideAt(p.get(), 3).get(), third.get());
    EXPECT_EQ(shapeText(deep.get()), QStringLiteral("left box"));
    KComPtr<IKTextFrame> frame;
    EXPECT_EQ(deep->getTextFrame(frame.put()), S_OK);
    // a new shape does not take the id of a deleted one
    KComPtr<IKShapes> shapes;
    slideAt(p.get(), 2)->getShapes(shapes.put());
    KComPtr<IKShape> box, next;
    ASSERT_EQ(shapes->addTextBox(1, 0, 0, 10, 10, box.put()), S_OK);
    uint32_t first = 0, second = 0;
    box->getId(&first);
    box->deleteShape();
    shapes->addTextBox(1, 0, 0, 10, 10, next.put());
    next->getId(&second);
    // If the deleted box had id 9, the next one gets 10 and not 9 again.
    EXPECT_EQ(second, first + 1);
}
