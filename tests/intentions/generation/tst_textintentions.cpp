// The rewrite and expand intentions through the assistant, against the
// emulator: their target rules, the check of the target on the answer,
// writing below a title, retry, discard and stop.
#include "generationtestkit.h"

#include "core/intentions/iintention.h"
#include "intentions/generation/krewritetextintention.h"
#include "kyextestutil.h"
#include "mralite/kdatacollection.h"
#include "mralite/kmxqinfoc.h"
#include "support/selection/kyexselectionwrite.h"
#include "support/selection/kyexshapetext.h"
#include "support/slides/kyexslidehelpers.h"
#include "yexcore/kyexselectioncontrol.h"

using namespace gentest;

namespace {
// The codes a message carries to the assistant. The requests that result go out under other codes,
// which textRequests() looks for.
constexpr const char *kRewrite = "ppt_intention_change_page_nl_onetitle";
constexpr const char *kExtend = "ppt_intention_generate_text_nl_title";

QJsonObject textBox(int id, const QString &text, int left = 600)
{
    return QJsonObject{{"id", id}, {"kind", 17}, {"left", left}, {"top", 300}, {"width", 200}, {"height", 40},
                       {"text", text}};
}

// Four slides cover the target rules. Slide 1 has a title (shape 2), a body (3), a loose box (4)
// and a group (5) around box 6; slide 2 has a title alone, slide 3 only a box, and slide 4 an
// empty title.
class TextTest : public GenerationFixture
{
protected:
    void SetUp() override
    {
        GenerationFixture::SetUp();
        QJsonObject first = slideJson("Quarterly results", "Revenue up\rCosts down");
        QJsonArray shapes = first.value("shapes").toArray();
        shapes.append(textBox(4, "Draft line"));
        // The group has no text of its own, only a child with text, so selecting shape 5 tests a
        // selection that cannot be rewritten.
        shapes.append(QJsonObject{{"id", 5}, {"left", 50}, {"top", 400}, {"width", 300}, {"height", 100},
                                  {"shapes", QJsonArray{textBox(6, "in group", 50)}}});
        first.insert("shapes", shapes);
        QJsonObject noTitle{{"shapes", QJsonArray{textBox(2, "only a box")}}};
        openDeck(QJsonArray{first, slideJson("Next steps"), noTitle, slideJson("")});
    }
    // The bubble id is "B1" throughout, and the decision, retry and stop events in the tests name
    // the same id.
    void ask(const char *code, const QString &question = "make it more lively")
    {
        send({{"function_code", code}, {"msg_content", question}, {"bubble_id", "B1"}});
    }
    bool waitForDecision() { return waitForText("rewrite have been finished, please review"); }
    // Keeps only the completion requests that ask for a rewrite or an expansion, in the order they
    // came, so last() is the newest one and the size counts the attempts.
    QList<kyextest::EmulatorRequest> textRequests() const
    {
        QList<kyextest::EmulatorRequest> out;
        for (const auto &r : completionRequests()) {
            const QString code = functionCodeOf(r);
            if (code == "ppt_change_page_nl_onetitleone" || code == "ppt_generate_text_nl_title")
                out.append(r);
        }
        return out;
    }
    // Edits the deck directly, as a user would, without going through the intention. A failed
    // ASSERT here leaves only this helper; the test that called it goes on.
    void setText(int slideIndex, uint32_t shapeId, const QString &text)
    {
        KComPtr<IKSlide> slide;
        getSlideAt(presentation.get(), slideIndex, slide.put());
        KComPtr<IKShape> shape;
        ASSERT_EQ(findShapeById(slide.get(), shapeId, shape.put()), S_OK);
        ASSERT_EQ(setShapeText(shape.get(), text), S_OK);
    }
};
} // namespace

TEST_F(TextTest, unreadableTargetsAreAnsweredWithoutARequest)
{
    struct Case
    {
        const char *code;
        int slide;
        QVector<uint32_t> selected;
        QString error;
    };
    // Rewrite needs a selection, so none at all is an error on slide 1. Expand falls back to the
    // title when nothing is selected, which is why its cases without a selection use slide 3 (no
    // title) and slide 4 (empty title).
    const Case cases[] = {
        {kRewrite, 1, {}, "Sorry, no text selected, unable to rewrite"},
        {kRewrite, 1, {5}, "Please select a text box to rewrite"},
        {kExtend, 1, {5}, "Please select a text box to rewrite"},
        {kExtend, 3, {}, "Sorry, no title placeholder, unable to rewrite"},
        {kExtend, 4, {}, "Sorry, the title is empty, unable to rewrite"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.error.toStdString());
        // Two cases in a row expect the same sentence. Without clearing, the reply to the first
        // would satisfy the check of the second.
        panel.replies.clear();
        kmxqinfoc::control::reset();
        // Events of the case before would add to the count, and each case expects exactly one
        // "ai_intercept".
        kdatacollection::control::clear();
        KYexHostControl::setCurrentSlide(presentation.get(), c.slide);
        if (!c.selected.isEmpty())
            ASSERT_TRUE(KYexSelectionControl::selectShapes(presentation.get(), c.selected));
        ask(c.code);
        // There is no wait between asking and looking: the refusal has to be in the panel by the
        // time the message has been handled.
        ASSERT_GE(panel.find(c.error), 0) << panel.texts().join(" | ").toStdString();
        EXPECT_EQ(panel.status(panel.find(c.error)), QString("finished"));
        EXPECT_EQ(kdatacollection::control::eventsNamed("ai_intercept").size(), 1);
        // The intention stays open until it is stopped.
        ASSERT_TRUE(current());
        stop({{"bubble_id", "B1"}});
        // Ending may take a while. The next case must not start while this intention is still the
        // current one.
        ASSERT_TRUE(kyextest::waitFor([&] { return current() == nullptr; }, 15000));
    }
    // Checked once after the loop, so it covers all five cases.
    EXPECT_TRUE(textRequests().isEmpty());
}

TEST_F(TextTest, rewriteWritesTheAnswerIntoTheSelectedBoxAndDiscardTakesItBack)
{
    for (const bool apply : {true, false}) {
        SCOPED_TRACE(apply);
        // The applied round leaves "Revised: Draft line" in the box. Without this reset the second
        // round would send that text and the expected title would not match.
        setText(1, 4, "Draft line");
        panel.replies.clear();
        KYexHostControl::setCurrentSlide(presentation.get(), 1);
        ASSERT_TRUE(KYexSelectionControl::selectShapes(presentation.get(), {4}));
        ask(kRewrite);
        ASSERT_TRUE(waitForDecision()) << panel.texts().join(" | ").toStdString();
        // The list grows over both rounds, so the request of the current round is the last one.
        const QJsonObject params = parametersOf(textRequests().last());
        EXPECT_EQ(params.value("input").toString(), QString("make it more lively"));
        EXPECT_EQ(params.value("title").toString(), QString("Draft line"));
        // The answer is already in the box before the user decides. The decision only keeps it or
        // takes it back.
        EXPECT_EQ(shapeText(1, 4), QString("Revised: Draft line"));
        const int decision = panel.find("rewrite have been finished");
        EXPECT_TRUE(panel.needsDecision(decision));
        bubbleEvent("decision", {{"decision_code", apply ? "positive" : "negative"}, {"bubble_id", "B1"}});
        EXPECT_EQ(shapeText(1, 4), apply ? QString("Revised: Draft line") : QString("Draft line"));
        EXPECT_GE(panel.find(apply ? "Rewrite Text is complete" : "discarded"), 0);
        if (apply)
            EXPECT_GE(panel.find("RewriteText have been apply, please review"), 0);
        QCoreApplication::processEvents(); // the assistant ends the intention
    }
}

TEST_F(TextTest, aTargetChangedBeforeTheAnswerIsNotWritten)
{
    // The same reply as usual, but 500 ms late, which leaves time to edit the box between the
    // request and its answer.
    emu->on("POST", "/sdk/send_completion_msg", [](const kyextest::EmulatorRequest &r) {
        return kyextest::sdkCompletionReply(r).withDelay(500);
    });
    KYexHostControl::setCurrentSlide(presentation.get(), 1);
    ASSERT_TRUE(KYexSelectionControl::selectShapes(presentation.get(), {4}));
    ask(kRewrite);
    // The edit must come after the request has gone out with "Draft line". An earlier edit could
    // be read as the text to rewrite, and nothing would have changed in between.
    ASSERT_TRUE(emu->waitForRequests("/sdk/send_completion_msg", 1));
    setText(1, 4, "Draft line edited");
    ASSERT_TRUE(waitForText("Sorry, you may have changed the text you need to rewrite, unable to rewrite"));
    EXPECT_EQ(panel.status(panel.find("Sorry, you may have changed")), QString("error"));
    EXPECT_EQ(shapeText(1, 4), QString("Draft line edited"));
    // No undo step of that name means the answer was never written, as opposed to written and then
    // replaced.
    EXPECT_EQ(undoStack().count(QCoreApplication::translate("kyexnavimo_translate", "rewriteText")), 0);
}

// At the retry the box shows "Revised: Draft line", yet "Draft line" has to be sent again; sending
// the shown text would stack a second "Revised: " in front.
TEST_F(TextTest, retrySendsTheFirstTextAgainAndDiscardUndoesOnlyTheCountedSteps)
{
    KYexHostControl::setCurrentSlide(presentation.get(), 1);
    ASSERT_TRUE(KYexSelectionControl::selectShapes(presentation.get(), {4}));
    ask(kRewrite);
    ASSERT_TRUE(waitForDecision());
    // Undo steps carry translated names, so the name is looked up the same way and not spelled out
    // here.
    const QString step = QCoreApplication::translate("kyexnavimo_translate", "rewriteText");
    // Taken after the first write, so it already includes that write's undo step.
    const int undoBefore = undoStack().size();
    // The sentence that waitForDecision() looks for is already there from the first answer. Left
    // in place, it would end the next wait at once.
    panel.replies.clear();
    bubbleEvent("custom_decision", {{"bubble_id", "B1"}, {"action_key", "retry"}});
    EXPECT_GE(panel.find("retrying"), 0);
    ASSERT_TRUE(waitForDecision()) << panel.texts().join(" | ").toStdString();
    ASSERT_EQ(textRequests().size(), 2);
    EXPECT_EQ(parametersOf(textRequests().last()).value("title").toString(), QString("Draft line"));
    EXPECT_EQ(shapeText(1, 4), QString("Revised: Draft line"));
    EXPECT_EQ(undoStack().count(step), 1);
    // An unchanged size together with a single rewrite step shows that the first write was undone
    // before the second was made, and not left below it.
    EXPECT_EQ(undoStack().size(), undoBefore);
    // value(0) gives an empty entry when no such event was recorded, so the comparison fails
    // instead of reading past the end.
    EXPECT_EQ(kdatacollection::control::eventsNamed("ai_resultuse").value(0).fields.value("answer_use"), QString("retry"));
    bubbleEvent("decision", {{"decision_code", "negative"}, {"bubble_id", "B1"}});
    // One discard is enough to get back to the first text, even after a retry.
    EXPECT_EQ(shapeText(1, 4), QString("Draft line"));
    EXPECT_EQ(undoStack().count(step), 0);
}

TEST_F(TextTest, expandFromTheTitleFillsTheBodyPlaceholderOrAddsATextBox)
{
    // Nothing is selected, so the title is the source. Slide 1 has a body placeholder, and the
    // answer replaces its text.
    KYexHostControl::setCurrentSlide(presentation.get(), 1);
    ask(kExtend);
    ASSERT_TRUE(waitForDecision()) << panel.texts().join(" | ").toStdString();
    EXPECT_EQ(parametersOf(textRequests().last()).value("title").toString(), QString("Quarterly results"));
    EXPECT_TRUE(shapeText(1, 3).startsWith("Quarterly results in three points:\r1. Why"));
    // The title is only read; the answer goes into shape 3.
    EXPECT_EQ(shapeText(1, 2), QString("Quarterly results"));
    bubbleEvent("decision", {{"decision_code", "positive"}, {"bubble_id", "B1"}});
    // Gives the assistant a pass of the event loop to end the first intention before the next one
    // starts on slide 2.
    QCoreApplication::processEvents();

    panel.replies.clear();
    KYexHostControl::setCurrentSlide(presentation.get(), 2);
    ask(kExtend);
    ASSERT_TRUE(waitForDecision());
    // Slide 2 is at(1) here: the JSON array counts from 0, while setCurrentSlide() and shapeText()
    // count from 1.
    const QJsonArray shapes =
        KYexHostControl::presentationJson(presentation.get()).value("slides").toArray().at(1).toObject().value("shapes").toArray();
    // Slide 2 held its title alone, so a second shape must be the text box added for the answer.
    ASSERT_EQ(shapes.size(), 2);
    const QJsonObject box = shapes.at(1).toObject();
    // The new box spans 52 to 906 across and 75 to 499 down.
    EXPECT_EQ(box.value("left").toDouble(), 52);
    EXPECT_EQ(box.value("top").toDouble(), 75);
    EXPECT_EQ(box.value("width").toDouble(), 854);
    EXPECT_EQ(box.value("height").toDouble(), 424);
    EXPECT_TRUE(shapeText(2, uint32_t(box.value("id").toInt())).startsWith("Next steps in three points"));
    // Discarding removes the new box again.
    bubbleEvent("decision", {{"decision_code", "negative"}, {"bubble_id", "B1"}});
    EXPECT_EQ(KYexHostControl::presentationJson(presentation.get()).value("slides").toArray().at(1).toObject().value("shapes").toArray().size(), 1);
}

// A selected box takes precedence over the title: its own text is expanded and replaced, and the
// body placeholder stays as it was.
TEST_F(TextTest, expandOfASelectedBoxReplacesItsText)
{
    KYexHostControl::setCurrentSlide(presentation.get(), 1);
    ASSERT_TRUE(KYexSelectionControl::selectShapes(presentation.get(), {4}));
    ask(kExtend);
    ASSERT_TRUE(waitForDecision());
    EXPECT_TRUE(shapeText(1, 4).startsWith("Draft line in three points"));
    EXPECT_EQ(shapeText(1, 3), QString("Revenue up\rCosts down"));
}

TEST_F(TextTest, stopWithAnEmptyEventKeepsTheIntentionAndWithAnEventEndsIt)
{
    // The answer takes two seconds, so both stops arrive while the request is still running.
    emu->on("POST", "/sdk/send_completion_msg", [](const kyextest::EmulatorRequest &r) {
        return kyextest::sdkCompletionReply(r).withDelay(2000);
    });
    KYexHostControl::setCurrentSlide(presentation.get(), 1);
    ASSERT_TRUE(KYexSelectionControl::selectShapes(presentation.get(), {4}));
    ask(kRewrite);
    // A QPointer turns null when its object is deleted, so it shows whether this very intention is
    // still there, whatever is current by then.
    QPointer<IIntention> intention = current();
    ASSERT_TRUE(intention);
    stop({});
    QCoreApplication::processEvents();
    // A pass of the event loop came before this check, so a deletion posted by the empty stop
    // would have shown.
    EXPECT_TRUE(intention);
    stop({{"bubble_id", "B1"}});
    ASSERT_TRUE(waitForText("stopped rewriteText"));
    EXPECT_TRUE(kyextest::waitFor([&] { return intention.isNull(); }, 15000));
}

TEST_F(TextTest, freeQuestionsAreRecognisedAsTheTextIntentions)
{
    KYexHostControl::setCurrentSlide(presentation.get(), 1);
    ASSERT_TRUE(KYexSelectionControl::selectShapes(presentation.get(), {4}));
    // No function_code is sent here, so the intention has to be found from the question's wording
    // alone.
    send({{"msg_content", "rewrite this box"}, {"bubble_id", "B1"}});
    ASSERT_TRUE(waitForDecision()) << panel.texts().join(" | ").toStdString();
    EXPECT_TRUE(qobject_cast<KRewriteTextIntention *>(current()));
    bubbleEvent("decision", {{"decision_code", "positive"}, {"bubble_id", "B1"}});
    // The first intention has to be gone before the next question, or the second cast could look
    // at the wrong one.
    ASSERT_TRUE(kyextest::waitFor([&] { return current() == nullptr; }, 15000));
    panel.replies.clear();
    // With box 4 still selected, expand would take the box as its source and not the title.
    KYexSelectionControl::clearSelection(presentation.get());
    send({{"msg_content", "expand the title"}, {"bubble_id", "B2"}});
    ASSERT_TRUE(waitForDecision()) << panel.texts().join(" | ").toStdString();
    EXPECT_TRUE(qobject_cast<KExtendTextIntention *>(current()));
}
