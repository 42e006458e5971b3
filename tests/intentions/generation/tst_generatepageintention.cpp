// The single page through the assistant against the emulator: the slide
// after the current one from the page text, the proposals, "change" and
// switching only on the new slide, no current slide, and the retry.
#include "oneclicktestkit.h"

#include "intentions/generation/kgeneratepageintention.h"
#include "kyextestutil.h"
#include "mralite/kdatacollection.h"

#include <QJsonDocument>

using namespace gentest;
namespace beautify = kyexbeautify::control;

namespace {
// Follows one page from the question to the decision on its proposals. The page text comes from a
// scripted answer, the intention inserts a slide after the current one and calls the beautify
// control, and the test plays that control by firing its callback. Proposals are then read from
// the panel, and the later calls from the control's log. Which slide is current matters
// throughout, because it sets the place of insertion and decides whether changing and switching
// are allowed.
constexpr const char *kCode = "ppt_generate_page";
const QString kNoSlide = QStringLiteral("Sorry, get selected slide error, unable to generate page");
const QString kFirstProposal = QStringLiteral("Generated page has been done for you.");

class PageTest : public OneClickFixture
{
protected:
    // Gives null once the intention has ended or when another kind is current, so tests check it
    // before use where that can happen.
    KGeneratePageIntention *page() const { return qobject_cast<KGeneratePageIntention *>(current()); }
    void scriptPage(const QString &text, int delayMs = 0)
    {
        // Text and delay are captured by value because the emulator calls this later. Returning
        // false leaves a request to the default scenario, so only the outline request is replaced.
        script([text, delayMs](const kyextest::EmulatorRequest &r, kyextest::EmulatorReply *reply) {
            if (functionCodeOf(r) != "ppt_generate_page_outline")
                return false;
            *reply = answerPart(text, "ppt_generate_page_outline");
            reply->withDelay(delayMs);
            return true;
        });
    }
    bool upperScreenIn(int i) const
    {
        // Turns the whole reply into JSON text and looks for the key at any depth. An index past
        // the end gives an empty map and so false.
        return QJsonDocument::fromVariant(panel.replies.value(i)).toJson().contains("upperscreen_info");
    }
    // Asks on slide 1 and waits for the first proposal (the service is scripted).
    bool toProposal()
    {
        // In scripted mode the test supplies the callback itself, which fixes the moment and the
        // content of each proposal.
        beautify::setScripted(true);
        ask(kCode, "a page about climate");
        // The beautify call follows the insertion, so from here on the new slide exists and its
        // index can be read.
        if (!kyextest::waitFor([&] { return !beautifyCalls("execAction").isEmpty(); }))
            return false;
        // The user looks at the new slide.
        KYexHostControl::setCurrentSlide(presentation.get(), page()->newPageIndex());
        // Leaves the proposal as the only reply, at index 0.
        panel.replies.clear();
        return beautify::fire("callback", {{"images", QVariantList{QVariantMap{{"id", "p1"}, {"src", "s"}}}}, {"defaultIdx", "p1"}}, 4);
    }
};
} // namespace

TEST_F(PageTest, theAnswerBecomesTheSlideAfterTheCurrentOne)
{
    // The answer is taken apart into a title and items: the "Topic:" label, the numbering and the
    // empty line all go, leaving "Climate" with "Causes" and "Effects".
    scriptPage(QStringLiteral("Topic: Climate\n1. Causes\n\n2. Effects"));
    ASSERT_TRUE(toProposal());
    ASSERT_TRUE(page());
    // Slide 1 was current when the question was asked, so the new slide is number 2.
    EXPECT_EQ(page()->newPageIndex(), 2);
    EXPECT_EQ(page()->pageTitle(), QString("Climate"));
    EXPECT_EQ(page()->pageItems(), (QStringList{"Causes", "Effects"}));
    ASSERT_EQ(slides(), 2);
    EXPECT_EQ(slideTitle(2), QString("Climate"));
    const auto request = requestsOf("ppt_generate_page_outline");
    ASSERT_EQ(request.size(), 1);
    EXPECT_EQ(parametersOf(request.first()).value("input").toString(), QString("a page about climate"));
    EXPECT_EQ(beautifyCalls("execAction").first().code, 32);

    // The first proposal carries the answer lines once; more proposals
    // have only their title.
    ASSERT_EQ(panel.replies.size(), 1);
    EXPECT_EQ(bubbleOf(0).value("bubble_data").toMap().value("title").toString(), kFirstProposal);
    EXPECT_EQ(bubbleOf(0).value("bubble_data").toMap().value("content").toString(),
              QString("You can choose other options below."));
    EXPECT_TRUE(upperScreenIn(0));
    bubbleEvent("custom_decision", {{"bubble_id", "B1"}, {"action_key", "changeImages"}});
    const auto changes = beautifyCalls("changeImagesAction");
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes.first().code, 32);
    EXPECT_EQ(changes.first().method, QString("callback"));
    EXPECT_EQ(changes.first().params.value("funcCode").toString(), QString(kCode));
    // An answer to a change is told from the first proposal by its action_key, and it leads to the
    // shorter bubble without the answer lines.
    ASSERT_TRUE(beautify::fire("callback", {{"action_key", "changeImages"}, {"images", QVariantList()}}, 4));
    ASSERT_EQ(panel.replies.size(), 2);
    EXPECT_EQ(bubbleOf(1).value("bubble_data").toMap().value("title").toString(),
              QString("More proposals have been generated for you."));
    EXPECT_TRUE(bubbleOf(1).value("bubble_data").toMap().value("content").toString().isEmpty());
    EXPECT_FALSE(upperScreenIn(1));

    // A picture chosen on the new slide switches; "negative" takes the slide away.
    bubbleEvent("graphic_img", {{"bubble_id", "B1"}, {"image_id", "p2"}});
    EXPECT_EQ(beautifyCalls("switchAction").size(), 1);
    bubbleEvent("decision", {{"decision_code", "negative"}, {"bubble_id", "B1"}});
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(slides(), 1);
}

TEST_F(PageTest, changeOrSwitchFromAnotherSlideFailsAndEnds)
{
    struct Case
    {
        const char *event;
        QVariantMap map;
    };
    const Case cases[] = {
        {"custom_decision", {{"bubble_id", "B1"}, {"action_key", "changeImages"}}},
        {"graphic_img", {{"bubble_id", "B1"}, {"image_id", "p2"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.event);
        kdatacollection::control::clear();
        // toProposal waits for any execAction call, so one left over from the first case would end
        // its wait too early in the second.
        beautify::clearCalls();
        ASSERT_TRUE(toProposal());
        // Going back to slide 1 is what makes the event fail. It also means that the next case
        // asks from slide 1 again.
        KYexHostControl::setCurrentSlide(presentation.get(), 1);
        bubbleEvent(c.event, c.map);
        ASSERT_TRUE(waitForText("The newly created single page is not selected, switching failed"));
        ASSERT_TRUE(waitForEnd());
        EXPECT_TRUE(beautifyCalls("changeImagesAction").isEmpty());
        EXPECT_TRUE(beautifyCalls("switchAction").isEmpty());
        const auto results = kdatacollection::control::eventsNamed("ai_funcresult");
        ASSERT_EQ(results.size(), 1);
        EXPECT_EQ(results.first().fields.value("result"), QString("fail"));
        panel.replies.clear();
    }
    // A refused change does not remove the page: the first slide and one new slide from each of
    // the two cases remain.
    EXPECT_EQ(slides(), 3);
}

TEST_F(PageTest, withoutACurrentSlideNothingIsInserted)
{
    // At the start: no request.
    KYexHostControl::setCurrentSlide(presentation.get(), 0);
    ask(kCode, "a page about climate");
    ASSERT_TRUE(waitForText(kNoSlide));
    EXPECT_TRUE(requestsOf("ppt_generate_page_outline").isEmpty());
    EXPECT_EQ(kdatacollection::control::eventsNamed("ai_intercept").size(), 1);
    EXPECT_EQ(panel.status(panel.find(kNoSlide)), QString("error"));

    // When the answer arrives.
    stop(QVariantMap());
    ASSERT_TRUE(waitForEnd());
    panel.replies.clear();
    KYexHostControl::setCurrentSlide(presentation.get(), 1);
    // The delay of 300 ms leaves room to take the current slide away between the request and its
    // answer.
    scriptPage(QStringLiteral("Topic: Climate\n1. Causes"), 300);
    ask(kCode, "a page about climate");
    KYexHostControl::setCurrentSlide(presentation.get(), 0);
    ASSERT_TRUE(waitForText(kNoSlide));
    // The count covers both halves of the test, one intercept in each.
    EXPECT_EQ(kdatacollection::control::eventsNamed("ai_intercept").size(), 2);
    EXPECT_EQ(slides(), 1);
    EXPECT_TRUE(beautifyCalls("execAction").isEmpty());
}

TEST_F(PageTest, retrySendsThePageRequestFromTheEvent)
{
    auto failures = std::make_shared<std::atomic<int>>(1);
    script([failures](const kyextest::EmulatorRequest &r, kyextest::EmulatorReply *reply) {
        // The order of the two conditions matters: the counter goes down only for outline
        // requests. It starts at 1, so the first request fails, and the second finds 0 and gets
        // the default answer.
        if (functionCodeOf(r) != "ppt_generate_page_outline" || failures->fetch_sub(1) <= 0)
            return false;
        *reply = failurePart(40005);
        return true;
    });
    ask(kCode, "a page about climate");
    // The check for an empty list comes first, so that the index of the last reply is never -1.
    ASSERT_TRUE(kyextest::waitFor([&] { return !panel.replies.isEmpty() && panel.status(panel.replies.size() - 1) == "error"; }));
    bubbleEvent("retry", {{"bubble_id", "B1"}});
    ASSERT_TRUE(waitForText("retrying"));
    ASSERT_TRUE(kyextest::waitFor([&] { return slides() == 2; }));
    const auto requests = requestsOf("ppt_generate_page_outline");
    ASSERT_EQ(requests.size(), 2);
    // The retry event carries only a bubble id, so the question has to come from what the
    // intention kept.
    EXPECT_EQ(parametersOf(requests.last()).value("input").toString(), QString("a page about climate"));
    EXPECT_EQ(current()->requestState(), QString("fail_retry"));
}
