// Text to SmartArt: the selection check, the direct and the merge route, the
// selection handed to the beautify service, failures and retries.
#include "templatetestkit.h"

#include "intentions/templates/design/ktexttosmartartintention.h"
#include "kyextestutil.h"
#include "mralite/kappcentercontrol.h"
#include "mralite/kdatacollection.h"
#include "yexcore/kyexselectioncontrol.h"

using namespace templatetest;
namespace beautify = kyexbeautify::control;

namespace {
// The first constant is the intention code passed to ask(). The other two are prompt names that
// requestsOf() uses to tell the merge request from the form request.
constexpr const char *kCode = "ppt_text_to_smartart";
constexpr const char *kMerge = "yex_smartart_mergetext_prompt";
constexpr const char *kTypeStandard = "yex_smartart_type_standard_prompt";

// Builds the JSON of a text box with a fixed size of 200 by 60. Members of more go in last, and
// insert() replaces an existing key, so a caller can add a flag such as "diagram" or override a
// default.
QJsonObject box(int id, const QString &text, double left, double top, const QJsonObject &more = QJsonObject())
{
    QJsonObject o{{"id", id}, {"kind", 17}, {"left", left}, {"top", top}, {"width", 200}, {"height", 60}, {"text", text}};
    for (auto it = more.begin(); it != more.end(); ++it)
        o.insert(it.key(), it.value());
    return o;
}

// The frame is fixed and does not follow the members, which carry their own positions. A member
// may itself be a group, and deckSlides() uses that to nest boxes two levels deep.
QJsonObject group(int id, const QJsonArray &members)
{
    return QJsonObject{{"id", id}, {"left", 0}, {"top", 300}, {"width", 400}, {"height", 200}, {"shapes", members}};
}

class SmartArtTest : public TemplateFixture
{
protected:
    // The shape ids are what the tests select by, so renumbering a shape here changes the
    // expectations below. Group 6 holds text boxes at both levels (7, and 9 inside 8), while group
    // 14 holds box 15 next to a nested group whose sole member is a picture.
    QJsonArray deckSlides() const override
    {
        const QJsonObject picture{{"id", 12}, {"kind", 13}, {"left", 500}, {"top", 300}, {"width", 80},
                                  {"height", 80}, {"picture", "p.png"}};
        // Box 4 sits at (72, 0) and box 5 at (0, 72). The mirrored positions let the merge test
        // notice x and y being swapped, and 72 points give the round value 2.54 cm.
        QJsonArray shapes{box(4, "Plan\rBuild\rShip", 72, 0), box(5, "Learn", 0, 72),
                          group(6, {box(7, "Design", 0, 300), group(8, {box(9, "Test", 100, 300)})}),
                          box(11, "in a diagram", 300, 0, {{"diagram", true}}), picture,
                          box(13, "unreadable", 300, 100, {{"unreadable_text", true}}),
                          group(14, {box(15, "Draw", 0, 400),
                                     group(16, {QJsonObject{{"id", 17}, {"kind", 13}, {"left", 10}, {"top", 400},
                                                            {"width", 20}, {"height", 20}, {"picture", "q.png"}}})})};
        // The slide ids 256 and 300 differ from the slide indexes 1 and 2, so a check of
        // SelectSlideID cannot pass with an index by mistake.
        QJsonArray slides{QJsonObject{{"id", 256}, {"shapes", shapes}},
                          QJsonObject{{"id", 300}, {"shapes", QJsonArray{box(2, "Second\rslide", 72, 72)}}}};
        return slides;
    }
    // Makes the slide current before selecting, because the ids belong to shapes on that slide. An
    // empty list clears the selection. The ASSERT leaves just this helper, so a test continues
    // even after a selection that failed.
    void select(const QVector<uint32_t> &ids, int slide = 1)
    {
        KYexHostControl::setCurrentSlide(presentation.get(), slide);
        if (ids.isEmpty())
            KYexSelectionControl::clearSelection(presentation.get());
        else
            ASSERT_TRUE(KYexSelectionControl::selectShapes(presentation.get(), ids));
    }
    // Gives null when the current intention is of another type, so a test has to check the pointer
    // before it reads from it.
    KTextToSmartArtIntention *smartArt() const { return qobject_cast<KTextToSmartArtIntention *>(current()); }
    // Waits until the number of recorded execAction calls equals n. The count runs since the last
    // clearCalls(), so a second conversion in the same test needs n = 2, and a surplus call makes
    // the wait time out.
    bool waitForExec(int n = 1)
    {
        return kyextest::waitFor([&] { return beautifyCalls("execAction").size() == n; }, 15000);
    }
};
} // namespace

TEST_F(SmartArtTest, selectionsThatCannotBeConvertedAreRefused)
{
    // One refused request: the selected shapes, the pane type, a host call to make fail (or null)
    // and the message the panel must show.
    struct Case
    {
        QVector<uint32_t> selected;
        int pane;
        const char *failCall;
        QString text;
    };
    // One diagram item among otherwise valid shapes is enough for a refusal, as {4, 11} shows.
    // Group 14 is refused although it contains text box 15, because of the picture nested in it;
    // group 6, which holds text boxes alone, is accepted in a later test.
    const Case cases[] = {
        {{}, 1, nullptr, "Please select the text box that needs to be converted"},
        {{4}, 2, nullptr, "Currently not in the support area, please switch to the slide area of the normal view to operate."},
        {{4, 11}, 1, nullptr, "There are diagram items in your selections, please select again."},
        {{12}, 1, nullptr, "Unable to recognize the selected content, currently only supports conversion of text boxes"},
        {{14}, 1, nullptr, "Unable to recognize the selected content, currently only supports conversion of text boxes"},
        {{13}, 1, nullptr, "The current object data abnormal, can't identify to the text."},
        {{4}, 1, "IKShapeParent::getParentSlide", "Failed to get text data"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Two rows expect the same text, so replies left from the row before could satisfy find().
        // The collected events go too, as the check below wants exactly one "ai_intercept" per
        // row.
        panel.replies.clear();
        kdatacollection::control::clear();
        select(c.selected);
        beautify::setPaneType(presentation.get(), c.pane);
        if (c.failCall)
            KYexHostControl::failCall(c.failCall);
        ask(kCode, "as a process");
        // Lifts the injected failure as soon as the question has been handled, so that it cannot
        // reach the following row.
        KYexHostControl::clearFailures();
        const int refusal = panel.find(c.text);
        ASSERT_GE(refusal, 0) << panel.texts().join(" | ").toStdString();
        EXPECT_EQ(panel.status(refusal), QString("error"));
        // A refusal is an error bubble that still leaves the input field usable, so the user can
        // correct the selection and ask again.
        EXPECT_TRUE(bubbleOf(refusal).value("enable_input").toBool());
        EXPECT_EQ(kdatacollection::control::eventsNamed("ai_intercept").size(), 1);
        // The refused request has to be ended before the next row asks its own question.
        stop(QVariantMap());
        ASSERT_TRUE(waitForEnd());
    }
    // Checked after the last row: the selection check comes before the AI service is involved, so
    // none of the refusals may have cost a completion request.
    EXPECT_TRUE(completionRequests().isEmpty());
}

TEST_F(SmartArtTest, oneBoxGoesStraightToTheFormAndBecomesSmartArt)
{
    select({4});
    ask(kCode, "as a process");
    ASSERT_TRUE(waitForTemplate("graphic")) << panel.texts().join(" | ").toStdString();
    // A single box has nothing to merge, so its text goes directly into the form request.
    EXPECT_TRUE(requestsOf(kMerge).isEmpty());
    const auto form = requestsOf(kTypeStandard);
    ASSERT_EQ(form.size(), 1);
    // The title carries the box's text with its paragraph breaks (\r) intact, and the user's
    // question travels separately as "input".
    EXPECT_EQ(parametersOf(form.first()).value("title").toString(), QString("Plan\rBuild\rShip"));
    EXPECT_EQ(parametersOf(form.first()).value("input").toString(), QString("as a process"));
    const auto exec = beautifyCalls("execAction");
    ASSERT_EQ(exec.size(), 1);
    const QVariantMap params = exec.first().params;
    EXPECT_EQ(exec.first().code, 2);
    EXPECT_EQ(params.value("SelectionTextCount").toInt(), 1);
    EXPECT_EQ(params.value("SelectSlideID").toLongLong(), 256);
    EXPECT_EQ(params.value("SelectShapeIDs").value<QList<qlonglong>>(), (QList<qlonglong>{4}));
    EXPECT_FALSE(params.value("isLLM").toBool());
    EXPECT_TRUE(params.contains("SelectionView"));
    EXPECT_EQ(params.value("smartart_type").toString(), QString("process"));
    const int proposal = findTemplate("graphic");
    EXPECT_EQ(bubbleOf(proposal).value("bubble_data").toMap().value("title").toString(),
              QString("The text has become a process diagram."));
    // The shape keeps id 4 while its kind goes from 17 to 24. The three paragraphs "Plan", "Build"
    // and "Ship" become three nodes.
    EXPECT_EQ(shapeJson(1, 4).value("kind").toInt(), 24);
    EXPECT_EQ(shapeJson(1, 4).value("smartart").toObject().value("nodes").toArray().size(), 3);

    // The diagram is already on the slide while the proposal is open. Declining therefore has to
    // undo it, and shape 4 must be back at kind 17 afterwards.
    bubbleEvent("decision", {{"decision_code", "negative"}, {"bubble_id", "B1"}});
    EXPECT_EQ(beautifyCalls("discardAction").size(), 1);
    EXPECT_EQ(shapeJson(1, 4).value("kind").toInt(), 17);
    EXPECT_GE(panel.find("discarded"), 0);
}

TEST_F(SmartArtTest, severalBoxesNeedASwitchAndAreMergedInCentimetres)
{
    // With neither property set, two boxes are refused before a request goes out. This first part
    // shows the default that the loop below changes.
    select({4, 5});
    ask(kCode);
    const int refusal =
        panel.find("Unable to identify the selected content, the current can only be for a single text box.");
    ASSERT_GE(refusal, 0) << panel.texts().join(" | ").toStdString();
    EXPECT_EQ(panel.status(refusal), QString("error"));
    EXPECT_TRUE(completionRequests().isEmpty());
    stop(QVariantMap());
    ASSERT_TRUE(waitForEnd());

    // Either property opens the merge route on its own. They differ in the isLLM flag handed to
    // the beautify service, which is true for 42282 and false for 42281.
    for (const int property : {42281, 42282}) {
        SCOPED_TRACE(property);
        // Without the reset, 42281 would still be on in the second pass and 42282 would not be
        // tested by itself. The calls and requests are cleared as well, since waitForExec() and
        // the size checks expect exactly one.
        kappcenter::control::reset();
        kappcenter::control::setProperty(property, true);
        beautify::clearCalls();
        emu->clearRequests();
        select({4, 5});
        ask(kCode);
        ASSERT_TRUE(waitForExec()) << panel.texts().join(" | ").toStdString();
        const auto merge = requestsOf(kMerge);
        ASSERT_EQ(merge.size(), 1);
        // The "input" parameter is a string that itself contains JSON, so it is parsed a second
        // time to reach the "datas" array.
        const QJsonArray datas = QJsonDocument::fromJson(parametersOf(merge.first()).value("input").toString().toUtf8())
                                     .object()
                                     .value("datas")
                                     .toArray();
        ASSERT_EQ(datas.size(), 2);
        // Positions are sent as strings in centimetres: 72 points / 72 * 2.54 = "2.54", and 0
        // stays "0" without decimals.
        EXPECT_EQ(datas.at(0).toObject(), (QJsonObject{{"content", "Plan\rBuild\rShip"}, {"x", "2.54"}, {"y", "0"}}));
        EXPECT_EQ(datas.at(1).toObject(), (QJsonObject{{"content", "Learn"}, {"x", "0"}, {"y", "2.54"}}));
        // The merge reply becomes the title of the form request. value(0) yields a default entry
        // if that request is absent, so the title is then empty and the next check fails instead
        // of the program crashing.
        const QString title = parametersOf(requestsOf(kTypeStandard).value(0)).value("title").toString();
        EXPECT_TRUE(title.contains("Merged"));
        // Line breaks, heading signs and the word "markdown" must have been stripped from the
        // merged text before it is passed on.
        for (const char *gone : {"\n", "#", "markdown"})
            EXPECT_FALSE(title.contains(QLatin1String(gone))) << title.toStdString();
        EXPECT_EQ(beautifyCalls("execAction").first().params.value("isLLM").toBool(), property == 42282);
        // Declining closes the proposal, and the pass waits for the end so that the next one
        // starts with no request open.
        bubbleEvent("decision", {{"decision_code", "negative"}, {"bubble_id", "B1"}});
        ASSERT_TRUE(waitForEnd());
    }
}

TEST_F(SmartArtTest, nestedGroupsGiveTheirBoxesInOrder)
{
    // Group 6 unfolds to two text boxes, which makes this a merge, so one of the two merge
    // properties has to be on.
    kappcenter::control::setProperty(42281, true);
    beautify::setScripted(true);
    select({6});
    ask(kCode);
    ASSERT_TRUE(waitForExec());
    ASSERT_TRUE(smartArt());
    QStringList texts;
    // The boxes are collected depth first in member order: 7 from group 6, then 9 from group 8
    // inside it. The service receives the ids of the boxes; the group ids 6 and 8 do not appear.
    for (const TextBoxItem &item : smartArt()->textBoxes())
        texts.append(item.text);
    EXPECT_EQ(texts, (QStringList{"Design", "Test"}));
    EXPECT_EQ(beautifyCalls("execAction").first().params.value("SelectShapeIDs").value<QList<qlonglong>>(),
              (QList<qlonglong>{7, 9}));
}

TEST_F(SmartArtTest, aRetryChecksTheSelectionAgainOnItsSlide)
{
    beautify::setScripted(true);
    select({4});
    ask(kCode);
    ASSERT_TRUE(waitForExec());
    // Plays the service's answer by hand. With enableRetry set, the failure becomes a retry bubble
    // whose text is the given one plus "Please try again"; the blank at the end of "Conversion
    // stopped. " is what separates the two sentences.
    ASSERT_TRUE(beautify::fire("callback", {{"enableRetry", true}, {"text", "Conversion stopped. "}}, 1));
    const int failure = findTemplate("retry");
    ASSERT_GE(failure, 0);
    EXPECT_EQ(bubbleOf(failure).value("bubble_data").toString(), QString("Conversion stopped. Please try again"));
    EXPECT_EQ(panel.status(failure), QString("error"));
    EXPECT_EQ(smartArt()->retryActionKey(), QString("fenro_retry"));

    // The selection moves to the other slide between the failure and the retry. Slide id 300 and
    // the text of box 2 in the new requests prove that the retry reads the selection afresh and
    // does not reuse the first one.
    select({2}, 2);
    bubbleEvent("retry", {{"bubble_id", "B1"}});
    // The first conversion is still in the recorded calls, so the retry's call is the second.
    ASSERT_TRUE(waitForExec(2));
    const QVariantMap params = beautifyCalls("execAction").last().params;
    EXPECT_EQ(params.value("SelectSlideID").toLongLong(), 300);
    EXPECT_EQ(parametersOf(requestsOf(kTypeStandard).last()).value("title").toString(), QString("Second\rslide"));
    EXPECT_EQ(parametersOf(requestsOf(kTypeStandard).last()).value("input").toString(), QString("make it look fresh"));

    // A failure without retry and without a status is a finished text bubble.
    panel.replies.clear();
    // Without enableRetry the text is shown as it came, with no invitation to try again, and it
    // adds exactly one bubble.
    ASSERT_TRUE(beautify::fire("callback", {{"text", "No form fits."}}, 1));
    ASSERT_EQ(panel.replies.size(), 1);
    EXPECT_EQ(panel.text(0), QString("No form fits."));
    EXPECT_EQ(panel.status(0), QString("finished"));
    // Follow-up actions carry the selection.
    bubbleEvent("custom_decision", {{"bubble_id", "B1"}, {"action_key", "brighter"}});
    ASSERT_EQ(beautifyCalls("triggerAction").size(), 1);
    EXPECT_EQ(beautifyCalls("triggerAction").first().params.value("SelectSlideID").toLongLong(), 300);
}

// Applying the diagram closes the proposal and says so in a bubble of its
// own, as the other beautify changes do: the panel never ends on an empty
// bubble.
TEST_F(SmartArtTest, applyingTheDiagramEndsOnABubbleThatSaysSo)
{
    select({4});
    ask(kCode, "as a process");
    ASSERT_TRUE(waitForTemplate("graphic")) << panel.texts().join(" | ").toStdString();
    // Remembers the number of bubbles so that the check below can tell a new bubble from a change
    // to an existing one.
    const int before = panel.replies.size();
    bubbleEvent("decision", {{"decision_code", "positive"}, {"bubble_id", "B1"}});
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(beautifyCalls("applyAction").size(), 1);
    // Accepting keeps the diagram, in contrast to a negative decision, which brings the text box
    // back.
    EXPECT_EQ(shapeJson(1, 4).value("kind").toInt(), 24);
    ASSERT_GT(panel.replies.size(), before);
    EXPECT_EQ(panel.text(panel.replies.size() - 1), QString("Text to SmartArt is complete"))
        << panel.texts().join(" | ").toStdString();
}
