/*
 * Checks how edits are grouped into undoable steps, counted and taken back. The host announces the
 * undo steps it adds, removes or restores; a forwarding sink passes that to the controller, which
 * keeps a primary and a secondary count, and undoAll turns the primary count into undo or redo
 * calls. Edits between begin and end become one step on commit and vanish on rollback. The sink
 * keeps a plain pointer, so it has to be unregistered while the controller still exists.
 * KUndoTransactionScope is checked apart from this: it follows its block and commits only if
 * committed was set.
 */
#include "docfixtures/docfixture.h"

#include "support/selection/kyexshapetext.h"
#include "support/slides/kyexslidehelpers.h"
#include "support/edits/ktransactioncontroller.h"
#include "support/edits/kundotransactionscope.h"

#include "mra/kunknownimpl.h"

namespace {

// Forwards the document's transaction notifications to a scope the way the
// owners of a scope do.
class Forwarder : public KUnknownImpl<Forwarder, ITransactionEvent>
{
public:
    explicit Forwarder(KTransactionController *c) : controller(c) {}
    // The comma runs the call first and then yields S_OK for the host.
    HRESULT OnTransactionAdded(IUnknown *, const BSTR &, int) override { return controller->onStepAdded(), S_OK; }
    HRESULT OnTransactionRemoved(IUnknown *, const BSTR &, int kind) override
    {
        return controller->onStepRemoved(kind), S_OK;
    }
    // A restored step counts like a new one, so while counting is on, an undo followed by a redo
    // leaves the count where it was.
    HRESULT OnTransactionRestored(IUnknown *, const BSTR &, int) override { return controller->onStepAdded(), S_OK; }
    HRESULT OnTransactionsRemoved(IUnknown *, int count) override { return controller->onStepsRemoved(count), S_OK; }
    HRESULT OnTransactionNotice(IUnknown *, int) override { return S_OK; }
    KTransactionController *controller;
};

const char *kDeck = R"({"slides": [{"shapes": [{"id": 2, "kind": 17, "text": "start"}]}]})";

struct TransactionTest : ::testing::Test
{
    void SetUp() override
    {
        p = openDocJson(kDeck);
        controller = std::make_shared<KTransactionController>(KYexHostControl::documentOf(p.get()).get());
        controller->setName(QStringLiteral("AI rewrite"));
        forwarder = KComPtr<Forwarder>::adopt(new Forwarder(controller.get()));
        KComPtr<ITransactionEventSource> source = KYexHostControl::documentOf(p.get()).query<ITransactionEventSource>();
        source->registerTransactionSink(forwarder.get(), 0);
        // Whatever the set-up recorded is dropped, so tests can expect exact call counts.
        KYexHostControl::clearCalls();
    }
    void TearDown() override
    {
        // Runs before the members are destroyed, so no later notification can reach a controller
        // that is gone.
        KComPtr<ITransactionEventSource> source = KYexHostControl::documentOf(p.get()).query<ITransactionEventSource>();
        source->unregisterTransactionSink(forwarder.get());
    }
    void edit(const QString &text)
    {
        KComPtr<IKSlide> slide;
        getSlideAt(p.get(), 1, slide.put());
        KComPtr<IKShape> shape;
        // A failed ASSERT leaves only edit, not the calling test, which would go on without the
        // change.
        ASSERT_EQ(findShapeById(slide.get(), 2, shape.put()), S_OK);
        KComPtr<IKTextFrame> frame;
        KComPtr<IKTextRange> range;
        shape->getTextFrame(frame.put());
        frame->getTextRange(range.put());
        range->setText(text);
    }
    // The slide text comes with a closing line feed, hence expected values such as "start\n".
    QString text() { return slideTextAt(p.get(), 1); }

    KComPtr<IKPresentation> p;
    std::shared_ptr<KTransactionController> controller;
    KComPtr<Forwarder> forwarder;
};

} // namespace

TEST_F(TransactionTest, GroupsChangesIntoOneNamedStep)
{
    controller->begin(0);
    controller->begin(0); // no nested transaction
    edit(QStringLiteral("one"));
    edit(QStringLiteral("two"));
    controller->end(true);
    EXPECT_EQ(KYexHostControl::callCount(QStringLiteral("IKUndoTransaction::begin")), 1);
    EXPECT_EQ(KYexHostControl::callCount(QStringLiteral("IKUndoTransaction::commit")), 1);
    EXPECT_EQ(KYexHostControl::undoStack(p.get()), QStringList{"AI rewrite"});
    EXPECT_TRUE(controller->isEnded());
    // committed steps count in both counts
    EXPECT_EQ(controller->steps(), 1);
    EXPECT_EQ(controller->secondarySteps(), 1);
    // hasSteps is not the same as steps() != 0: one committed step is counted here and it is still
    // false.
    EXPECT_FALSE(controller->hasSteps());
    EXPECT_EQ(KYexHostControl::calls().last().detail, QStringLiteral("AI rewrite 0 0"));
}

TEST_F(TransactionTest, EndWithoutBeginChangesNothing)
{
    controller->end(true);
    // undoAllIfEnded depends on this flag, so an end without a begin must not set it.
    EXPECT_FALSE(controller->isEnded());
    EXPECT_FALSE(controller->isSecondary());
    EXPECT_TRUE(KYexHostControl::calls().isEmpty());
}

TEST_F(TransactionTest, RolledBackBatchLeavesTheDocument)
{
    controller->begin(0);
    edit(QStringLiteral("changed"));
    controller->end(false);
    EXPECT_EQ(text(), QStringLiteral("start\n"));
    // Ended does not mean committed: a rollback sets the flag too, with no step counted.
    EXPECT_TRUE(controller->isEnded());
    EXPECT_EQ(controller->steps(), 0);
    EXPECT_TRUE(KYexHostControl::undoStack(p.get()).isEmpty());
}

TEST_F(TransactionTest, UndoAllTakesBackEveryCountedStepUncounted)
{
    // No begin is called in this test, so counting has to be switched on by hand.
    controller->setCounting(true);
    for (const char *t : {"a", "b", "c"})
        edit(QString::fromLatin1(t)); // three steps of their own, counted
    EXPECT_EQ(controller->steps(), 3);
    EXPECT_TRUE(controller->hasSteps());
    controller->undoAll();
    // Three undo(1) calls, not one undo(3).
    EXPECT_EQ(KYexHostControl::callCount(QStringLiteral("IKPresentation::undo")), 3);
    for (const KYexCall &c : KYexHostControl::calls()) {
        if (c.name == QLatin1String("IKPresentation::undo"))
            EXPECT_EQ(c.detail, QStringLiteral("1"));
    }
    EXPECT_EQ(controller->steps(), 0);
    EXPECT_EQ(controller->secondarySteps(), 0);
    EXPECT_FALSE(controller->isCounting());
    EXPECT_EQ(text(), QStringLiteral("start\n"));
}

TEST_F(TransactionTest, NegativeCountRedoes)
{
    controller->setCounting(true);
    edit(QStringLiteral("x"));
    edit(QStringLiteral("y"));
    p->undo(1);
    p->undo(1);
    EXPECT_EQ(controller->steps(), 0);
    // The two undos brought the count from 2 back to 0. These removals are reported by hand, with
    // no change in the host, to push it to -2, which undoAll answers with two redos: first x, then
    // y.
    controller->onStepRemoved(2);
    controller->onStepRemoved(2);
    EXPECT_EQ(controller->steps(), -2);
    controller->undoAll();
    EXPECT_EQ(KYexHostControl::callCount(QStringLiteral("IKPresentation::redo")), 2);
    EXPECT_EQ(text(), QStringLiteral("y\n"));
}

TEST_F(TransactionTest, CountingRules)
{
    struct Case
    {
        bool counting;
        bool secondary;
        int removeKind;
        int steps;
        int secondarySteps;
    } cases[] = {
        {false, false, 2, 0, 0}, // not counting: nothing changes
        {true, false, 2, 2, 0},  // only the steps
        {true, true, 2, 2, 2},   // both
        {true, false, 1, 3, 0},  // a removal of another kind is no undo
    };
    for (const Case &c : cases) {
        // A fresh controller for each row, not registered with the host, so its counts come from
        // the calls below alone. In the second row three added less one removed of kind 2 gives 2;
        // kind 1 in the last row leaves 3.
        KTransactionController t(p.get());
        t.setCounting(c.counting);
        t.setSecondary(c.secondary);
        t.onStepAdded();
        t.onStepAdded();
        t.onStepAdded();
        t.onStepRemoved(c.removeKind);
        t.onStepsRemoved(0);
        EXPECT_EQ(t.steps(), c.steps) << c.counting << c.secondary << c.removeKind;
        EXPECT_EQ(t.secondarySteps(), c.secondarySteps) << c.counting << c.secondary << c.removeKind;
    }
    KTransactionController t(p.get());
    t.setCounting(true);
    t.onStepAdded();
    t.onStepsRemoved(3);
    // 1 - 3 = -2: the count is not held at zero when more steps go than were counted.
    EXPECT_EQ(t.steps(), -2);
    t.setCounting(false);
    t.setSecondary(false);
    EXPECT_FALSE(t.hasSteps());
}

TEST_F(TransactionTest, UndoSecondaryAndIfEnded)
{
    controller->setCounting(true);
    edit(QStringLiteral("mine")); // counted before any commit: primary only
    controller->undoAllIfEnded(); // never ended: nothing
    EXPECT_EQ(KYexHostControl::callCount(QStringLiteral("IKPresentation::undo")), 0);
    controller->begin(2);
    edit(QStringLiteral("batch"));
    controller->end(true);
    // "mine" and the committed batch make 2, while the secondary count holds the batch alone.
    EXPECT_EQ(controller->steps(), 2);
    EXPECT_EQ(controller->secondarySteps(), 1);
    controller->undoSecondarySteps();
    EXPECT_EQ(text(), QStringLiteral("mine\n"));
    // Taking back the batch lowers the primary count as well, so the next call has just one step
    // left to undo.
    EXPECT_EQ(controller->steps(), 1);
    controller->undoAllIfEnded();
    EXPECT_EQ(text(), QStringLiteral("start\n"));
    // The flag is reset along with the undo, so the controller is back to the state in which
    // undoAllIfEnded does nothing.
    EXPECT_FALSE(controller->isEnded());
}

TEST_F(TransactionTest, RefusedTransactionIsNotCounted)
{
    KYexHostControl::failCall(QStringLiteral("IKUndoTransaction::begin"), E_FAIL, 1);
    controller->begin(0);
    EXPECT_FALSE(controller->hasTransaction());
    EXPECT_FALSE(controller->isCounting());
    controller->end(true);
    // A refused begin leaves no transaction to close, so this end has the same result as one
    // without a begin.
    EXPECT_FALSE(controller->isEnded());
    EXPECT_EQ(KYexHostControl::callCount(QStringLiteral("IKUndoTransaction::commit")), 0);
    // a host without an undo interface: begin does nothing
    KYexHostControl::failCall(QStringLiteral("IKPresentation::getUndoTransaction"), E_FAIL, 1);
    controller->begin(0);
    EXPECT_FALSE(controller->hasTransaction());
    // The cast gives the null pointer a type, since the controller is also constructed from a
    // document.
    KTransactionController none(static_cast<IKPresentation *>(nullptr));
    none.begin(0);
    none.undoSteps(3);
    EXPECT_FALSE(none.hasTransaction());
}

TEST_F(TransactionTest, ReleasedScopeCancelsItsOpenTransaction)
{
    {
        KTransactionController scope(p.get());
        scope.begin(0);
        edit(QStringLiteral("abandoned"));
    }
    EXPECT_EQ(KYexHostControl::callCount(QStringLiteral("IKUndoTransaction::cancel")), 1);
    // Nothing may stay open, or later edits would land inside the abandoned transaction.
    EXPECT_EQ(KYexHostControl::openTransactionDepth(p.get()), 0);
    EXPECT_EQ(text(), QStringLiteral("start\n"));
}

TEST_F(TransactionTest, UndoScopesNestAndSurviveHostFailures)
{
    KComPtr<IKUndoTransaction> outerUndo, innerUndo;
    p->getUndoTransaction(0, outerUndo.put());
    p->getUndoTransaction(0, innerUndo.put());
    {
        // Leaving a block without setting committed rolls back. The inner scope closes before the
        // outer one and neither commits, so both edits are gone.
        KUndoTransactionScope outer(outerUndo.get(), QStringLiteral("New Slide"), 0);
        edit(QStringLiteral("outer"));
        {
            KUndoTransactionScope inner(innerUndo.get(), QStringLiteral("change layout"), 0);
            edit(QStringLiteral("inner"));
        } // the inner part failed
    }
    EXPECT_EQ(text(), QStringLiteral("start\n"));
    EXPECT_TRUE(KYexHostControl::undoStack(p.get()).isEmpty());

    KYexHostControl::failCall(QStringLiteral("IKUndoTransaction::begin"), E_FAIL, 1);
    {
        KUndoTransactionScope refused(outerUndo.get(), QStringLiteral("x"), 0);
        EXPECT_FALSE(refused.isOpen());
        // Set on purpose: a scope that did not open must not commit, even when marked as
        // committed.
        refused.committed = true;
    }
    EXPECT_EQ(KYexHostControl::callCount(QStringLiteral("IKUndoTransaction::commit")), 0);

    KYexHostControl::failCall(QStringLiteral("IKUndoTransaction::commit"), E_FAIL, 1);
    {
        KUndoTransactionScope scope(outerUndo.get(), QStringLiteral("y"), 0);
        scope.committed = true;
    } // the host's exception does not escape
    const ULONG refs = outerUndo->AddRef();
    outerUndo->Release();
    // The reference held by outerUndo and the one just added make 2; a scope that kept its own
    // would raise the number.
    EXPECT_EQ(refs, 2u); // the scopes released their references
}
