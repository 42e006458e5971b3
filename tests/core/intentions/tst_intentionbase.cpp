// The intention base through an assistant of the stand-in host: the
// registry, completion requests and their replies, reply bubbles, decisions,
// document locks and the edits a discarded result takes back.
#include "core/entry/navimotestkit.h"

#include "core/intentions/kintentionregistry.h"
#include "core/intentions/knullintention.h"
#include "kyextestutil.h"
#include "mralite/kdatacollection.h"
#include "mralite/kmxqinfoc.h"
#include "mralite/kxapplicationcontrol.h"
#include "support/edits/ktransactioncontroller.h"
#include "support/slides/kyexslidehelpers.h"

#include <QJsonArray>

using namespace navimotest;

namespace {
// Opens session s1 and sends it one message, which makes the manager create the intention the
// tests work on. `echo` is a plain pointer to an object the tests do not own: it dangles once a
// decision has ended the intention or the session is destroyed, so tests that go that far watch it
// through a QPointer.
class BaseTest : public NavimoFixture
{
protected:
    KYexNavimo *navimo = nullptr;
    TestIntention *echo = nullptr;
    void SetUp() override
    {
        NavimoFixture::SetUp();
        navimo = openSession("s1");
        ASSERT_TRUE(navimo);
        // "hello" and B1 come back in later tests: as the message text filled into a result map,
        // and as the bubble that replies go to.
        manager->handleMessage("s1", {{"function_code", kEchoCode}, {"msg_content", "hello"}, {"bubble_id", "B1"}},
                               panel.callback());
        // Exactly one may be living, otherwise index 0 could be an intention left over from
        // elsewhere.
        ASSERT_EQ(TestIntention::living().size(), 1);
        echo = TestIntention::living()[0];
    }
    bool locked() const { return kxapplication::control::isLocked(document()); }
    QList<kyextest::EmulatorRequest> completions() const { return emu->requests("/sdk/send_completion_msg"); }
    // Sets the server's reply, asks a question and waits until onAnswer has recorded a result.
    // `echo->results` must be empty on entry, or the wait ends at once on an old result. The
    // ASSERT leaves only this helper, not the calling test.
    void answerWith(const QJsonObject &part)
    {
        emu->onJson("POST", "/sdk/send_completion_msg", part);
        echo->sendQuestion({{"msg_content", "q"}}, echo, "onAnswer");
        ASSERT_TRUE(kyextest::waitFor([&] { return !echo->results.isEmpty(); }));
    }
    // Wraps each slide in its own begin and end with counting switched on, so the scope's steps()
    // grows by one per slide. Returns the number of slides in the whole presentation, not the
    // number added.
    int addSlides(int count)
    {
        KComPtr<IKSlides> slides;
        presentation->getSlides(slides.put());
        auto scope = echo->transactionScope();
        scope->setCounting(true);
        for (int i = 0; i < count; ++i) {
            scope->begin(0);
            KComPtr<IKSlide> slide;
            slides->addSlide(1, nullptr, slide.put());
            scope->end(true);
        }
        int n = 0;
        slides->getCount(&n);
        return n;
    }
};

// An item and a class for the registry's own rules.
class OtherIntention : public IIntention
{
public:
    OtherIntention(const QString &code, KYexNavimo *navimo, QObject *parent) : IIntention(code, navimo, parent) {}
};
} // namespace

TEST_F(BaseTest, registryRules)
{
    // The code is registered in lower case and the lookup minds the case, so this one counts as
    // unknown and gives null.
    EXPECT_EQ(createIntention("TEST_ECHO_INTENTION", navimo, nullptr), nullptr);
    EXPECT_EQ(createIntention(kEchoCode, &panel, nullptr), nullptr); // not an assistant

    // An empty code is not an error: it gives the fallback intention. The parent is null, so the
    // test owns the object.
    std::unique_ptr<IIntention> fallback(createIntention(QString(), navimo, nullptr));
    ASSERT_TRUE(qobject_cast<KNullIntention *>(fallback.get()));
    // A code that is known but not available also gives the fallback, which then reports an empty
    // code instead of the one asked for.
    std::unique_ptr<IIntention> unavailable(createIntention(kUnavailableCode, navimo, nullptr));
    ASSERT_TRUE(qobject_cast<KNullIntention *>(unavailable.get()));
    EXPECT_TRUE(unavailable->intentionCode().isEmpty());

    {
        // A later item under the same code takes over from the earlier one, so the factory now
        // makes OtherIntention. The block limits the items' lifetime, as their destructors
        // unregister them.
        KIntentionFactoryItem<OtherIntention> second(u"OtherIntention", u"test_echo_intention");
        std::unique_ptr<IIntention> made(createIntention(kEchoCode, navimo, nullptr));
        EXPECT_FALSE(qobject_cast<TestIntention *>(made.get()));
        EXPECT_EQ(made->intentionCode(), QString::fromLatin1(kEchoCode));
        // Unregistering an item that is no longer registered leaves the other.
        KIntentionFactoryItem<TestIntention> third(u"TestIntention", u"test_echo_intention");
        // `second` was already displaced by `third`. Removal goes by the item and not by its code,
        // so `third` must still answer for the code.
        unregisterIntentionFactoryItem(&second);
        std::unique_ptr<IIntention> again(createIntention(kEchoCode, navimo, nullptr));
        EXPECT_TRUE(qobject_cast<TestIntention *>(again.get()));
    }
    // Both scoped items are gone now: the code is unknown until it registers again.
    EXPECT_EQ(createIntention(kEchoCode, navimo, nullptr), nullptr);
    // The registry is shared by the whole process. Without this, the next test's SetUp() would
    // find no intention for its message.
    registerTestIntentions();
}

TEST_F(BaseTest, requestsCarryTheIntentionsSettingsAndLockOnlyWhenSent)
{
    echo->setBillingKey("zep_yex_test");
    KNavimoRequestMsg request(QVariantMap{{"msg_content", "q"}});
    // Asks for lock mode 2 and a streamed reply; both show up below, the first in the document's
    // lock and the second in the request's data.
    const QString taskId = echo->sendCompletionMsg(request, echo, "onAnswer", 2, true);
    ASSERT_FALSE(taskId.isEmpty());
    // The lock is in place as soon as the call returns, before the server has received anything.
    EXPECT_EQ(kxapplication::control::lockMode(document()), 2);
    ASSERT_TRUE(emu->waitForRequests("/sdk/send_completion_msg", 1));
    ASSERT_EQ(completions().size(), 1);
    const QJsonObject data = completions()[0].json().value("data").toObject();
    EXPECT_TRUE(data.value("stream").toBool());
    // The default of true makes a missing key fail here, so the request has to say false
    // explicitly.
    EXPECT_FALSE(data.value("intention").toBool(true));
    EXPECT_EQ(data.value("bubble_id").toString(), QStringLiteral("B1"));
    EXPECT_EQ(data.value("biz_body").toObject().value("billing_data").toObject(),
              (QJsonObject{{"intention_code", "zep_yex_test"}}));
    EXPECT_EQ(completions()[0].json().value("ext").toObject().value("use_http").toBool(), true);
    EXPECT_EQ(kdatacollection::control::eventsNamed("ai_createrequest").size(), 1);
    // The reported event and the caller share one id, which lets the two be matched later.
    EXPECT_EQ(kdatacollection::control::eventsNamed("ai_createrequest")[0].fields.value("request_id"), taskId);

    // Pictures are not reported; an empty billing key sends no billing data.
    echo->setBillingKey("zep_yex_generate_picture");
    // The count of reported events stays at 1: this billing key sends its request without an
    // event.
    echo->sendCompletionMsg(request, echo, "onAnswer", 0, false);
    EXPECT_EQ(kdatacollection::control::eventsNamed("ai_createrequest").size(), 1);
    echo->setBillingKey(QString());
    // A fresh message, so nothing the earlier sends may have put into `request` can blur the count
    // below.
    KNavimoRequestMsg plain(QVariantMap{{"msg_content", "q"}});
    echo->sendCompletionMsg(plain, echo, "onAnswer", 0, false);
    ASSERT_TRUE(emu->waitForRequests("/sdk/send_completion_msg", 3));
    // Adds 1 for each request that lacks billing data. Three were sent, two of them with a key
    // set, so the sum must be 1.
    int withoutBilling = 0; // the requests may arrive in any order
    for (const auto &sent : completions())
        withoutBilling += sent.json().value("data").toObject().value("biz_body").toObject().contains("billing_data") ? 0 : 1;
    EXPECT_EQ(withoutBilling, 1);
}

// An empty task id tells the caller that nothing was sent. Lock mode 1 was asked for, yet the
// document stays free, since no reply would ever come to release it.
TEST_F(BaseTest, withoutSessionNothingIsSentAndNothingLocked)
{
    KYexNavimo *lonely = openSession("s2", false);
    manager->handleMessage("s2", {{"function_code", kEchoCode}, {"msg_content", "x"}}, panel.callback());
    TestIntention *orphan = TestIntention::living().last();
    ASSERT_EQ(orphan->navimo(), lonely);
    KNavimoRequestMsg request;
    EXPECT_TRUE(orphan->sendCompletionMsg(request, orphan, "onAnswer", 1, false).isEmpty());
    EXPECT_FALSE(locked());
}

TEST_F(BaseTest, finishedAnswerGivesItsContentAndADecisionBubble)
{
    // The upper screen data is set on the intention before the question and travels with the
    // decision bubble that follows the answer.
    KUpperScreenInfo info;
    info.bizData = QStringList{"d1"};
    echo->setUpperScreen(info);
    // The content sits three levels down, in data, msg_body and message. "Answer" must come out
    // both in the receiver's contents and as the text of the bubble.
    answerWith(QJsonObject{{"data", QJsonObject{{"msg_body", QJsonObject{{"message", QJsonObject{{"content", "Answer"}}}}}}},
                           {"msg_finished", true}});
    ASSERT_EQ(echo->contents, QStringList{"Answer"});
    // A finished answer does not release the document. It stays locked while the user decides,
    // which is also why typing is off in the bubble while its buttons work.
    EXPECT_TRUE(locked());
    const QVariantMap bubble = panel.lastBubble();
    EXPECT_EQ(bubble.value("bubble_data").toString(), QStringLiteral("Answer"));
    EXPECT_TRUE(bubble.value("need_decision").toBool());
    EXPECT_FALSE(bubble.value("enable_input").toBool());
    EXPECT_TRUE(bubble.value("enable_interactive").toBool());
    EXPECT_TRUE(bubble.value("enable_upperscreen_show").toBool());
    EXPECT_EQ(bubble.value("upperscreen_info").toMap().value("biz_data").toStringList(), QStringList{"d1"});
    const QVariantMap decision = bubble.value("decision_panel").toMap();
    EXPECT_FALSE(decision.isEmpty());
    EXPECT_EQ(panel.replies.last().value("reply_status").toString(), QStringLiteral("finished"));
    EXPECT_EQ(panel.replies.last().value("function_code").toString(), QString::fromLatin1(kEchoCode));

    // The upper screen data is used up by the first bubble. A second decision bubble from the same
    // intention goes out without it.
    KNavimoReplyMsg second;
    echo->sendReplyBubble(second, "again", BubbleStateDecision, false);
    EXPECT_FALSE(panel.lastBubble().contains("enable_upperscreen_show"));
}

// Code 50019 has a text of its own and no retry. The reply marked as failed and the code 777 both
// fall back to the general network text with a retry button. In each case the receiver gets no
// content, typing is enabled again and the lock is released.
TEST_F(BaseTest, failedAnswersShowTheirErrorBubble)
{
    struct Case
    {
        QJsonObject part;
        QString text;
        QString templ;
    };
    const QList<Case> cases{
        {{{"error_code", "50019"}, {"msg_finished", true}},
         "ai permission denied, The feature is temporarily unavailable. please try again later. (50019)", "text"},
        {{{"data", QJsonObject{{"msg_body", QJsonObject()}}}, {"msg_finished", true}, {"msg_failed", true}},
         "network anomaly, please check the network connection or try again.", "retry"},
        {{{"error_code", "777"}, {"msg_finished", true}},
         "network anomaly, please check the network connection or try again.", "retry"},
    };
    for (const Case &c : cases) {
        // answerWith() waits for the list to fill, so the result of the previous case has to go
        // first.
        echo->results.clear();
        KNavimoRequestMsg lockIt;
        // Takes the lock up front, so that its release after the failed answer can be seen. There
        // is no receiver, so this request adds nothing to the results.
        echo->sendCompletionMsg(lockIt, nullptr, "none", 1, false);
        ASSERT_TRUE(locked());
        answerWith(c.part);
        EXPECT_TRUE(echo->contents.isEmpty());
        const QVariantMap bubble = panel.lastBubble();
        EXPECT_EQ(bubble.value("template").toString(), c.templ) << c.text.toStdString();
        EXPECT_EQ(bubble.value("bubble_data").toString(), c.text);
        EXPECT_EQ(bubble.value("need_retry_button").toBool(), c.templ == "retry");
        EXPECT_TRUE(bubble.value("enable_input").toBool());
        EXPECT_EQ(bubble.value("bubble_id").toString(), QStringLiteral("B1"));
        EXPECT_EQ(panel.replies.last().value("reply_status").toString(), QStringLiteral("error"));
        EXPECT_FALSE(locked());
    }
}

TEST_F(BaseTest, intermediateAndEmptyAnswers)
{
    QString content = "untouched";
    // Without a task id the result is refused even though it is marked as finished.
    EXPECT_FALSE(echo->getResponseData(QString(), knavimo::KNavimoIpcResult(0, {{"msg_finished", true}}), content));
    // A part that is not the last one gives false and leaves the caller's string alone.
    EXPECT_FALSE(echo->getResponseData("t", knavimo::KNavimoIpcResult(0, {{"msg_finished", false}}), content));
    EXPECT_EQ(content, QStringLiteral("untouched"));
    // `data` may arrive as JSON text inside the map. The answer is finished but has no message, so
    // the call succeeds and overwrites "untouched" with an empty string; true therefore does not
    // promise any content.
    EXPECT_TRUE(echo->getResponseData("t", knavimo::KNavimoIpcResult(0, {{"msg_finished", true}, {"data", "{\"msg_body\": {}}"}}),
                                      content));
    EXPECT_TRUE(content.isEmpty());
    // Reading a result does not by itself send anything to the panel.
    EXPECT_TRUE(panel.replies.isEmpty());
}

TEST_F(BaseTest, positiveDecisionEndsWithTheCompletionTextInANewBubble)
{
    KNavimoRequestMsg request;
    // Sent for its lock, so that the decision has one to release.
    echo->sendCompletionMsg(request, nullptr, "none", 1, false);
    // The intention ends itself after the decision, but not within the call: its deletion arrives
    // from the event loop. `echo` must not be used once the wait at the end has succeeded.
    QPointer<TestIntention> guard(echo);
    // The manager finds the intention through the bubble id, so B1 has to be the bubble it answers
    // in.
    manager->handleBubbleEvent("s1", "decision", {{"bubble_id", "B1"}, {"decision_code", "positive"}},
                               panel.callback());
    const QVariantMap bubble = panel.lastBubble();
    EXPECT_EQ(bubble.value("bubble_data").toString(), QStringLiteral("Echo is complete"));
    EXPECT_TRUE(bubble.value("need_create_bubble").toBool());
    // The key stands in for a bubble that has no id yet, so only its prefix can be checked.
    EXPECT_TRUE(bubble.value("create_bubble_key").toString().startsWith("createbubblekey_"));
    EXPECT_FALSE(bubble.value("need_decision").toBool());
    EXPECT_TRUE(bubble.value("enable_input").toBool());
    EXPECT_FALSE(locked());
    const auto uses = kdatacollection::control::eventsNamed("ai_resultuse");
    ASSERT_EQ(uses.size(), 1);
    EXPECT_EQ(uses[0].fields.value("answer_use"), QStringLiteral("use"));
    ASSERT_TRUE(kyextest::waitFor([&] { return guard.isNull(); }));
}

TEST_F(BaseTest, negativeDecisionTakesTheEditsBack)
{
    int before = 0;
    {
        KComPtr<IKSlides> slides;
        presentation->getSlides(slides.put());
        slides->getCount(&before);
    }
    // If the presentation starts with one slide, it has four now, and the three counted steps are
    // what the negative decision must undo to get back to one.
    EXPECT_EQ(addSlides(3), before + 3);
    EXPECT_EQ(echo->transactionScope()->steps(), 3);
    QPointer<TestIntention> guard(echo);
    manager->handleBubbleEvent("s1", "decision", {{"bubble_id", "B1"}, {"decision_code", "negative"}},
                               panel.callback());
    KComPtr<IKSlides> slides;
    presentation->getSlides(slides.put());
    int after = 0;
    slides->getCount(&after);
    EXPECT_EQ(after, before);
    EXPECT_EQ(panel.lastBubble().value("bubble_data").toString(), QStringLiteral("discarded"));
    EXPECT_TRUE(panel.lastBubble().value("need_create_bubble").toBool());
    // The window is refreshed once for the whole rollback, not once for each step.
    EXPECT_EQ(kxapplication::control::recorder().count("refreshUI"), 1);
    ASSERT_TRUE(kyextest::waitFor([&] { return guard.isNull(); }));
}

// A decision code that is neither positive nor negative sends no bubble, but the intention still
// ends and deletes itself.
TEST_F(BaseTest, otherDecisionsOnlyReportAndEnd)
{
    QPointer<TestIntention> guard(echo);
    manager->handleBubbleEvent("s1", "decision", {{"bubble_id", "B1"}, {"decision_code", "maybe"}}, panel.callback());
    EXPECT_TRUE(panel.replies.isEmpty());
    ASSERT_TRUE(kyextest::waitFor([&] { return guard.isNull(); }));
}

TEST_F(BaseTest, bubbleStates)
{
    // The working and retrying states keep typing off and report "process"; the other three turn
    // it on. Only BubbleStateFinalNewBubble asks for a new bubble. The failure state reports
    // "error" but still uses the text template.
    struct Case
    {
        int state;
        QString status;
        QVariant input;
        bool newBubble;
    };
    const QList<Case> cases{{BubbleStateWorking, "process", false, false},
                            {BubbleStateRetrying, "process", false, false},
                            {BubbleStateFinalNewBubble, "finished", true, true},
                            {BubbleStateFinal, "finished", true, false},
                            {BubbleStateFailure, "error", true, false}};
    for (const Case &c : cases) {
        KNavimoReplyMsg reply;
        echo->sendReplyBubble(reply, "t", c.state, false);
        EXPECT_EQ(panel.replies.last().value("reply_status").toString(), c.status) << c.state;
        EXPECT_EQ(panel.lastBubble().value("enable_input"), c.input) << c.state;
        EXPECT_EQ(panel.lastBubble().value("need_create_bubble").toBool(), c.newBubble) << c.state;
        EXPECT_EQ(panel.lastBubble().value("template").toString(), QStringLiteral("text"));
    }
    // A queued post arrives from the event loop.
    const int before = panel.replies.size();
    KNavimoReplyMsg queued;
    echo->sendReplyBubble(queued, "later", BubbleStateWorking, true);
    // Nothing has run the event loop since the call, so a queued reply cannot have reached the
    // panel yet.
    EXPECT_EQ(panel.replies.size(), before);
    ASSERT_TRUE(kyextest::waitFor([&] { return panel.replies.size() == before + 1; }));
}

TEST_F(BaseTest, repliesReachThePanelWholeAndInTheOrderSent)
{
    // Progress replies the way a long run sends them, the last one queued:
    // the panel gets each reply's whole map, one after another.
    panel.replies.clear();
    QList<QVariantMap> sent;
    // Four replies, from "0/3page" to "3/3page". The first three are posted directly and the
    // fourth is queued, so the order holds only if the queued one arrives last.
    for (int i = 0; i <= 3; ++i) {
        KNavimoReplyMsg reply(knavimo::KNavimoIpcResult(0, QVariantMap()), false);
        reply.setNeedStopButton(true);
        // Only the first reply asks for a new bubble. The panel's later maps must not carry the
        // key over, which the comparison of whole maps would show.
        if (i == 0)
            reply.setNeedCreateBubble(true, QStringLiteral("createbubblekey_K"));
        echo->sendReplyBubble(reply, QStringLiteral("Slide is being generated%1/3page").arg(i), BubbleStateWorking,
                              i == 3);
        // Taken after the send, because sendReplyBubble() writes the text and the state into the
        // reply it is given. A copy made before would lack them and not match what the panel got.
        sent.append(reply.toVariantMap());
    }
    ASSERT_TRUE(kyextest::waitFor([&] { return panel.replies.size() == sent.size(); }));
    EXPECT_EQ(panel.replies, sent);
    EXPECT_EQ(panel.text(0), QStringLiteral("Slide is being generated0/3page"));
    EXPECT_EQ(panel.bubble(0).value("create_bubble_key").toString(), QStringLiteral("createbubblekey_K"));
    EXPECT_EQ(panel.text(3), QStringLiteral("Slide is being generated3/3page"));
}

TEST_F(BaseTest, destroyingALockingIntentionUnlocksTheDocument)
{
    KNavimoRequestMsg request;
    echo->sendCompletionMsg(request, nullptr, "none", 1, false);
    ASSERT_TRUE(locked());
    // Destroying the session destroys its intentions, and the lock goes with them inside this
    // call. `echo` is dangling from here on.
    manager->destroyNavimo("s1", {});
    EXPECT_FALSE(locked());
}

TEST_F(BaseTest, recognitionRequestRecord)
{
    std::unique_ptr<IIntention> made(createIntention(QString(), navimo, nullptr));
    auto *fallback = qobject_cast<KNullIntention *>(made.get());
    ASSERT_TRUE(fallback);
    fallback->setIntentionBubbleId("B4");
    // The user's text moves from msg_content to the "question" function parameter. The request is
    // marked as a recognition one and is never streamed; the default of true in the stream check
    // makes a missing key fail.
    const QJsonObject request = fallback->buildRecognitionRequest({{"msg_content", "what now"}});
    EXPECT_TRUE(request.value("intention").toBool());
    EXPECT_FALSE(request.value("stream").toBool(true));
    EXPECT_EQ(request.value("bubble_id").toString(), QStringLiteral("B4"));
    EXPECT_EQ(request.value("biz_body").toObject().value("function_parameters").toObject(),
              (QJsonObject{{"question", "what now"}}));
}

TEST_F(BaseTest, progressRetryingAndRecommendingBubbles)
{
    // The id X in the map is not used: a retrying bubble goes to the intention's own bubble B1.
    echo->sendRetryingBubble({{"bubble_id", "X"}}, true);
    QVariantMap bubble = panel.lastBubble();
    EXPECT_EQ(bubble.value("bubble_data").toString(), QStringLiteral("retrying"));
    EXPECT_TRUE(bubble.value("need_stop_button").toBool());
    EXPECT_EQ(bubble.value("enable_feedback"), QVariant(false));
    EXPECT_EQ(bubble.value("bubble_id").toString(), QStringLiteral("B1"));
    EXPECT_EQ(panel.replies.last().value("reply_status").toString(), QStringLiteral("process"));

    // A progress bubble differs here: it follows the bubble id in the result, B9, and not the
    // intention's own.
    echo->sendProgressBubble(knavimo::KNavimoIpcResult(0, {{"bubble_id", "B9"}}), "working");
    bubble = panel.lastBubble();
    EXPECT_EQ(bubble.value("bubble_data").toString(), QStringLiteral("working"));
    EXPECT_EQ(bubble.value("bubble_id").toString(), QStringLiteral("B9"));
    EXPECT_TRUE(bubble.value("need_stop_button").toBool());

    // Gives the session an example bubble, E1, that is still interactive. The list of replies is
    // then cleared so that only what the recommendation sends is counted.
    KNavimoReplyMsg example(QVariantMap{{"bubble_id", "E1"}}, false);
    navimo->buildExampleAnswer(example, "none");
    panel.replies.clear();
    echo->sendRecommendingBubble({}, "icons");
    ASSERT_EQ(panel.replies.size(), 2); // the example bubble off, then the text
    EXPECT_EQ(panel.bubble(0).value("enable_interactive"), QVariant(false));
    EXPECT_EQ(panel.text(1), QStringLiteral("recommending suitable icons for you, please wait..."));
    EXPECT_EQ(panel.bubble(1).value("bubble_id").toString(), QStringLiteral("B1"));
}

TEST_F(BaseTest, bubblesOfAnIntention)
{
    // K1 is a key for a bubble still to be created, so it does not count as one of the intention's
    // bubbles.
    echo->putPendingBubble("K1");
    EXPECT_TRUE(echo->hasBubble("B1"));
    EXPECT_FALSE(echo->hasBubble("K1"));
    // The key is matched and the real id takes over: B2 replaces B1 as the intention's bubble.
    echo->onBubbleCreated({{"create_bubble_key", "K1"}, {"bubble_id", "B2"}});
    EXPECT_TRUE(echo->hasBubble("B2"));
    EXPECT_FALSE(echo->hasBubble("B1"));
    echo->setIntentionBubbleId("B3");
    EXPECT_TRUE(echo->hasBubble("B2")); // a created bubble stays the intention's

    // A second intention answering in B2 too: the current one takes the event.
    manager->handleMessage("s1", {{"msg_content", "other"}, {"bubble_id", "B2"}}, panel.callback());
    auto *fallback = qobject_cast<KNullIntention *>(navimo->currentIntention());
    ASSERT_TRUE(fallback);
    manager->handleBubbleEvent("s1", "retry", {{"bubble_id", "B2"}}, panel.callback());
    // The state of `echo` has not moved, so the retry went to the other intention although both
    // have B2.
    EXPECT_EQ(echo->requestState(), QStringLiteral("request"));
    // Events for bubbles only the other intention has still reach it.
    manager->handleBubbleEvent("s1", "retry", {{"bubble_id", "B3"}}, panel.callback());
    // B3 belongs to `echo` alone, so the retry reaches it even though it is not the current
    // intention.
    EXPECT_EQ(echo->requestState(), QStringLiteral("fail_retry"));
    // "list_view" reaches no operation of an intention.
    echo->dispatchEvent("list_view", {{"bubble_id", "B3"}}, panel.callback());
}

TEST_F(BaseTest, completedResultMaps)
{
    // Nothing is added to a result that already has its session id at the top level: the map comes
    // back exactly equal.
    const QVariantMap kept = echo->completeIpcResultMap(knavimo::KNavimoIpcResult(0, {{"chat_sess_id", "S1"}}));
    EXPECT_EQ(kept, (QVariantMap{{"chat_sess_id", "S1"}}));
    // The JSON text under "data" is unpacked into the top level, and the message text is filled in
    // from the request that started the intention.
    const QVariantMap filled = echo->completeIpcResultMap(
        knavimo::KNavimoIpcResult(0, {{"data", "{\"chat_sess_id\": \"S2\"}"}}));
    EXPECT_EQ(filled.value("chat_sess_id").toString(), QStringLiteral("S2"));
    EXPECT_EQ(filled.value("msg_content").toString(), QStringLiteral("hello"));
}

// ---- the document pane's editing ends before the lock

#include "hoxel/kxmainwindow.h"
#include "hoxel/kxpanelist.h"
#include "mralite/kxapplication.h"

TEST_F(BaseTest, lockEndsTheInPlaceEditingOfTheDocumentPane)
{
    KxMainWindow window;
    // Both views show the same document, so the document alone cannot tell which pane is meant.
    // The view of pane 1 has to be chosen although pane 2 was added first.
    KxView view(document());
    KxView other(document());
    KxApplication::instance()->setCurrentMainWindow(&window);
    KxPaneList *panes = KxPaneList::of(&window, true);
    panes->addPane(2, &other);
    panes->addPane(1, &view);
    kxviews::control::setEditing(&view, true);

    echo->lock(1);
    const auto events = kxviews::control::events();
    // One pair of events in a fixed order, 812 and then 813, and both go to the view being edited.
    // The other pane's view gets none.
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[0].view.data(), &view);
    EXPECT_EQ(events[0].event, 812);
    EXPECT_EQ(events[0].second, 2048);
    EXPECT_EQ(events[1].event, 813);
    EXPECT_EQ(events[1].second, 0);
    EXPECT_FALSE(kxviews::isEditing(&view));
    EXPECT_TRUE(locked());

    // A view the application refuses, or a host that says no, only locks.
    kxviews::control::setAccepted(&view, false);
    echo->lock(1);
    // Accepted again, so in the second round the host's answer is the only thing in the way.
    kxviews::control::setAccepted(&view, true);
    panes->setHostAnswer(false);
    echo->lock(2);
    EXPECT_EQ(kxviews::control::events().size(), 2);
    // The second lock replaces mode 1 with mode 2, which shows that locking went on without the
    // events.
    EXPECT_EQ(kxapplication::control::lockMode(document()), 2);
    // The window is a local. The application must let go of it before it is destroyed, or it would
    // keep a pointer to a dead object.
    KxApplication::instance()->setCurrentMainWindow(nullptr);
}

TEST_F(BaseTest, switchToNormalViewPreparesTheNotesPageAndShowsTheViewsSlide)
{
    struct Case
    {
        const char *what;
        int viewType;
        int current;
        const char *fail;
        QStringList calls;
        int viewAfter;
    };
    // 9 is the normal view. Only view type 7 needs the prepare call, and only types 7 and 1 move
    // to the slide, and then only for an index above 0. Activation comes before the move, and the
    // change of view type last. If the view type cannot be read, nothing is touched and the view
    // stays at 7.
    const QList<Case> cases = {
        {"already normal", 9, 2, "", {}, 9},
        {"slide sorter: no move", 3, 2, "", {"IKDocumentWindow::setViewType"}, 9},
        {"notes page: prepare, then the slide", 7, 1, "",
         {"IKViewState::prepare", "IKView::activate", "IKView::goToSlide", "IKDocumentWindow::setViewType"}, 9},
        {"slide index 0: no move", 7, 0, "", {"IKViewState::prepare", "IKDocumentWindow::setViewType"}, 9},
        {"outline view: the slide", 1, 1, "", {"IKView::activate", "IKView::goToSlide", "IKDocumentWindow::setViewType"},
         9},
        {"no view type: nothing", 7, 2, "IKDocumentWindow::getViewType", {}, 7},
    };
    // With one slide, index 1 is the only one a move can go to, so the cases that expect a move
    // use it.
    ASSERT_EQ(slideCount(presentation.get()), 1);
    for (const Case &c : cases) {
        KYexHostControl::setViewType(presentation.get(), c.viewType);
        KYexHostControl::setCurrentSlide(presentation.get(), c.current);
        if (*c.fail)
            KYexHostControl::failCall(QString::fromLatin1(c.fail));
        // Cleared after the set-up, so the list holds only what switchToNormalView() does.
        KYexHostControl::clearCalls();
        echo->switchToNormalView();
        QStringList calls;
        // Keeps the calls that change something. Reads are left out, so the expected lists do not
        // depend on how often the code looks up a value.
        for (const QString &name : KYexHostControl::callNames()) {
            if (name.startsWith("IKViewState::prepare") || name.startsWith("IKView::") ||
                name.startsWith("IKDocumentWindow::setViewType"))
                calls << name;
        }
        EXPECT_EQ(calls, c.calls) << c.what;
        EXPECT_EQ(KYexHostControl::viewType(presentation.get()), c.viewAfter) << c.what;
        const auto moves = KYexHostControl::calls();
        for (const KYexCall &call : moves) {
            if (call.name == "IKView::goToSlide")
                EXPECT_EQ(call.detail.toInt(), c.current) << c.what;
        }
        // A failure set for one case would otherwise also hit the cases after it.
        KYexHostControl::clearFailures();
    }
}
