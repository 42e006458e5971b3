// The assistant of a session through the manager: routing by function code,
// recognition through the SDK stand-in and the emulator, function calls,
// stops, bubble events, the example answer, welcome messages and entry clicks.
#include "navimotestkit.h"

#include "core/entry/kyexnavimoaction.h"
#include "core/intentions/kintentionregistry.h"
#include "core/intentions/knullintention.h"
#include "kyextestutil.h"
#include "mralite/knavimomanagercontrol.h"
#include "mralite/kpluginmanagercontrol.h"
#include "mralite/kvivarorcontrol.h"
#include "mralite/kdatacollection.h"
#include "mralite/kmxqinfoc.h"
#include "support/edits/ktransactioncontroller.h"

#include <QCoreApplication>
#include <QEvent>
#include <QJsonArray>
#include <QJsonDocument>

using namespace navimotest;

namespace {
// Fixture for tests that need one open assistant: SetUp opens session "s1" with a session proxy
// and keeps its assistant in navimo. Tests reach it either through the manager by that key, as a
// host would, or by calling navimo directly; send() covers the usual message path and collects the
// replies in panel.
class NavimoTest : public NavimoFixture
{
protected:
    KYexNavimo *navimo = nullptr;
    void SetUp() override
    {
        NavimoFixture::SetUp();
        navimo = openSession("s1");
        ASSERT_TRUE(navimo);
    }
    void send(const QVariantMap &message) { manager->handleMessage("s1", message, panel.callback()); }
    // Feature questions and recognition requests share one endpoint, so the path alone can't tell
    // them apart. Only bodies with a true "intention" in "data" are kept; toBool() reads a missing
    // field as false, which leaves those bodies out.
    QList<kyextest::EmulatorRequest> recognitionRequests() const
    {
        QList<kyextest::EmulatorRequest> out;
        for (const auto &r : emu->requests("/sdk/send_completion_msg")) {
            if (r.json().value("data").toObject().value("intention").toBool())
                out.append(r);
        }
        return out;
    }
    // Scripts a recognition reply that is complete in a single part. The check is isNull(), not
    // isEmpty(): a default QString() leaves "chat_sess_id" out of the reply, while
    // QLatin1String("") sends the field with an empty value. Callers depend on that difference to
    // cover both replies.
    void scriptRecognition(const QString &code, const QString &chatSessionId = QString())
    {
        QJsonObject data{{"msg_seq", "1"}, {"biz_body", QJsonObject{{"function_code", code}}}};
        if (!chatSessionId.isNull())
            data.insert("chat_sess_id", chatSessionId);
        emu->onJson("POST", "/sdk/send_completion_msg", QJsonObject{{"data", data}, {"msg_finished", true}});
    }
};
} // namespace

// The first message creates the intention and goes to its handleRequest; the second, with the same
// code, goes to handleMethodMessage of the same object. That is why requests stays at 1 while
// methodMessages grows to 1.
TEST_F(NavimoTest, registeredCodeReachesItsIntentionAndARepeatedCodeTheSameOne)
{
    send({{"function_code", kEchoCode}, {"msg_content", "first"}, {"bubble_id", "B1"}});
    ASSERT_EQ(TestIntention::living().size(), 1);
    TestIntention *echo = TestIntention::living()[0];
    ASSERT_TRUE(echo);
    EXPECT_EQ(navimo->currentIntention(), echo);
    ASSERT_EQ(echo->requests.size(), 1);
    EXPECT_EQ(echo->requests[0].value("msg_content").toString(), QStringLiteral("first"));
    EXPECT_EQ(echo->bubbleId(), QStringLiteral("B1"));
    EXPECT_EQ(echo->questionText(), QStringLiteral("first"));

    send({{"function_code", kEchoCode}, {"msg_content", "second"}});
    // Dead entries stay in living(), so a size of 1 also proves that no second intention was made
    // and dropped again.
    EXPECT_EQ(TestIntention::living().size(), 1);
    ASSERT_EQ(echo->methodMessages.size(), 1);
    EXPECT_EQ(echo->methodMessages[0].value("msg_content").toString(), QStringLiteral("second"));
    EXPECT_EQ(echo->requests.size(), 1);
    EXPECT_TRUE(recognitionRequests().isEmpty());
}

TEST_F(NavimoTest, freeTextGoesToRecognitionAndTheRecognisedIntentionReplacesTheFallback)
{
    scriptRecognition(kEchoCode, "chat-9");
    send({{"msg_content", "please echo this"}, {"bubble_id", "B7"}});
    // The fallback is current as soon as send() returns, before the service's reply has been
    // handled. The QPointer below watches it, because the recognised intention takes its place and
    // the raw pointer must not be used after the wait.
    auto *fallback = qobject_cast<KNullIntention *>(navimo->currentIntention());
    ASSERT_TRUE(fallback);
    QPointer<IIntention> guard(fallback);

    ASSERT_TRUE(kyextest::waitFor([&] { return !TestIntention::living().isEmpty(); }));
    const auto sent = recognitionRequests();
    ASSERT_EQ(sent.size(), 1);
    const QJsonObject data = sent[0].json().value("data").toObject();
    EXPECT_EQ(data.value("bubble_id").toString(), QStringLiteral("B7"));
    // The default of toBool is true here, so a request that lacks "stream" fails the check just
    // like one that sets it.
    EXPECT_FALSE(data.value("stream").toBool(true));
    EXPECT_EQ(data.value("biz_body").toObject().value("function_parameters").toObject().value("question").toString(),
              QStringLiteral("please echo this"));

    TestIntention *echo = TestIntention::living()[0];
    EXPECT_TRUE(guard.isNull()); // the fallback is gone before the feature starts
    EXPECT_EQ(navimo->currentIntention(), echo);
    EXPECT_EQ(navimo->intentions().size(), 1);
    EXPECT_EQ(echo->bubbleId(), QStringLiteral("B7"));
    EXPECT_EQ(echo->chatSessionId(), QStringLiteral("chat-9"));
    ASSERT_EQ(echo->requests.size(), 1);
    EXPECT_EQ(echo->requests[0].value("function_code").toString(), QString::fromLatin1(kEchoCode));
    EXPECT_EQ(echo->requests[0].value("msg_content").toString(), QStringLiteral("please echo this"));
}

TEST_F(NavimoTest, aRecognitionWithoutChatSessionKeepsTheFallbacksOwn)
{
    struct Case
    {
        const char *what;
        QString replied; // null: the reply has no "chat_sess_id"
        QString expected;
    };
    const QList<Case> cases = {
        {"the reply's id", "chat-9", "chat-9"},
        {"no id in the reply", QString(), "chat-own"},
        {"an empty id in the reply", QLatin1String(""), "chat-own"},
    };
    for (const Case &c : cases) {
        // Each round adds an entry to living() and none goes away, so before is 0, 1 and 2 in
        // turn. Waiting for a size above it picks out this round's intention, where a check for a
        // non-empty list would pass at once from the second round on.
        const int before = TestIntention::living().size();
        scriptRecognition(kEchoCode, c.replied);
        send({{"msg_content", "please echo this"}, {"bubble_id", "B7"}});
        auto *fallback = qobject_cast<KNullIntention *>(navimo->currentIntention());
        ASSERT_TRUE(fallback) << c.what;
        // The fallback's own id must be set between send() and the wait: the reply is handled
        // while the wait runs, and by then the id has to be there to be carried over.
        fallback->setIntentionChatSessionId(QStringLiteral("chat-own"));
        ASSERT_TRUE(kyextest::waitFor([&] { return TestIntention::living().size() > before; })) << c.what;
        QPointer<TestIntention> echo = TestIntention::living().last();
        ASSERT_TRUE(echo) << c.what;
        EXPECT_EQ(echo->chatSessionId(), c.expected) << c.what;
        ASSERT_EQ(echo->requests.size(), 1) << c.what;
        EXPECT_EQ(echo->requests[0].value("chat_sess_id").toString(), c.expected) << c.what;
        manager->stopIntention("s1", {});
        ASSERT_TRUE(kyextest::waitFor([&] { return echo.isNull(); })) << c.what;
    }
}

TEST_F(NavimoTest, unknownCodeGoesToRecognitionWithoutItsCode)
{
    scriptRecognition(kEchoCode);
    send({{"function_code", "no_such_code"}, {"msg_content", "hello"}});
    ASSERT_TRUE(qobject_cast<KNullIntention *>(navimo->currentIntention()));
    ASSERT_TRUE(kyextest::waitFor([&] { return !TestIntention::living().isEmpty(); }));
    ASSERT_EQ(recognitionRequests().size(), 1);
    // A null QString equals an empty one in Qt, so this holds whether the request sends an empty
    // "function_code" or leaves the field out.
    EXPECT_EQ(recognitionRequests()[0].json().value("data").toObject().value("biz_body").toObject().value(
                  "function_code").toString(),
              QString());
}

TEST_F(NavimoTest, defaultScenarioRecognisesAFeatureThatIsNotBuiltAndSaysSo)
{
    send({{"msg_content", "translate this deck into French"}, {"bubble_id", "B1"}});
    ASSERT_TRUE(kyextest::waitFor([&] { return !panel.replies.isEmpty(); }));
    EXPECT_EQ(panel.lastBubble().value("bubble_data").toString(),
              QStringLiteral("Sorry, this function is currently not supported, please re-enter, or select the AI "
                             "function below."));
    EXPECT_EQ(panel.replies.last().value("reply_status").toString(), QStringLiteral("error"));
    EXPECT_TRUE(panel.lastBubble().value("enable_input").toBool());
    // The answer carries the recognised code in its response data.
    const QJsonObject answered = QJsonDocument::fromJson(panel.replies.last()
                                                             .value("response_data")
                                                             .toMap()
                                                             .value("data")
                                                             .toString()
                                                             .toUtf8())
                                     .object();
    EXPECT_EQ(answered.value("function_code").toString(), QStringLiteral("ppt_translate_presentation"));
    ASSERT_TRUE(kyextest::waitFor([&] { return navimo->intentions().isEmpty(); }));
    EXPECT_EQ(navimo->currentIntention(), nullptr);
}

TEST_F(NavimoTest, recognitionFailuresAndDisabledCodes)
{
    emu->onJson("POST", "/sdk/send_completion_msg",
                QJsonObject{{"error_code", "500"}, {"error_message", "down"}, {"msg_finished", true}});
    send({{"msg_content", "hello"}});
    ASSERT_TRUE(kyextest::waitFor([&] { return !panel.replies.isEmpty(); }));
    EXPECT_EQ(panel.lastBubble().value("bubble_data").toString(),
              QStringLiteral("Sorry, there was an error requesting the service."));
    ASSERT_TRUE(kyextest::waitFor([&] { return navimo->intentions().isEmpty(); }));

    // An unavailable feature gets the fallback, which never asks the service.
    emu->clearRequests();
    send({{"function_code", kUnavailableCode}, {"msg_content", "x"}});
    // Read without a wait, because this apology is posted within send(). The prefix also tells it
    // from the first half's "Sorry, there was an error", which would still be the last bubble if
    // nothing had been posted.
    EXPECT_TRUE(panel.lastBubble().value("bubble_data").toString().startsWith("Sorry, this function"));
    EXPECT_EQ(emu->requests("/sdk/send_completion_msg").size(), 0);
    // A null entry shows that the feature's intention was created, found unavailable and destroyed
    // again by now. Had none been created, the list would be empty, since the first half made no
    // test intention.
    EXPECT_TRUE(TestIntention::living().last().isNull());
}

TEST_F(NavimoTest, intermediateRecognitionPartsAreIgnored)
{
    const QByteArray part = R"({"data": {"msg_seq": "1"}, "msg_finished": false})";
    const QByteArray last =
        R"({"data": {"msg_seq": "2", "biz_body": {"function_code": "test_echo_intention"}}, "msg_finished": true})";
    emu->onStream("POST", "/sdk/send_completion_msg", {part, part, last}, 5);
    send({{"msg_content", "hello"}});
    ASSERT_TRUE(kyextest::waitFor([&] { return !TestIntention::living().isEmpty(); }));
    // The idle wait gives an unwanted second intention or a late error bubble time to show up
    // before the counts are checked.
    EXPECT_TRUE(kyextest::waitUntilIdle());
    EXPECT_EQ(TestIntention::living().size(), 1);
    EXPECT_TRUE(panel.replies.isEmpty());
}

TEST_F(NavimoTest, withoutSessionTheFallbackStaysSilent)
{
    // Opened without a session proxy, so the message still gets its fallback, but the test expects
    // neither a request to the service nor an apology bubble.
    KYexNavimo *lonely = openSession("s2", false);
    manager->handleMessage("s2", {{"msg_content", "hello"}}, panel.callback());
    ASSERT_TRUE(qobject_cast<KNullIntention *>(lonely->currentIntention()));
    EXPECT_TRUE(kyextest::waitUntilIdle());
    EXPECT_TRUE(panel.replies.isEmpty());
    EXPECT_EQ(emu->requests("/sdk/send_completion_msg").size(), 0);
}

TEST_F(NavimoTest, callFunctionSucceedsOnlyWhenAnIntentionGaveAValue)
{
    struct Case
    {
        QVariantMap args;
        QVariant value;
        bool success;
    };
    const QVariantMap echoCall{{"method", "m"}, {"function_code", kEchoCode}};
    // The first two rows differ only in the scripted value: 42 comes back as the answer, while an
    // invalid QVariant means that the intention gave none. The last three rows have 1 ready as an
    // answer and still fail, which shows that an empty method, an empty code or an unknown code is
    // enough to refuse the call.
    const QList<Case> cases{
        {echoCall, QVariant(42), true},
        {echoCall, QVariant(), false},
        {{{"method", ""}, {"function_code", kEchoCode}}, QVariant(1), false},
        {{{"method", "m"}, {"function_code", ""}}, QVariant(1), false},
        {{{"method", "m"}, {"function_code", "no_such_code"}}, QVariant(1), false},
    };
    for (const Case &c : cases) {
        TestIntention::nextCallValue = c.value;
        const QVariantMap answer = navimo->callFunction("open_image_viewer", c.args);
        EXPECT_EQ(answer.value("call_success").toBool(), c.success) << c.args.value("function_code").toString().toStdString();
        // The intention's value goes back as it is; a call nobody took returns nothing.
        EXPECT_EQ(answer.value("func_return"), c.success ? c.value : QVariant())
            << c.args.value("function_code").toString().toStdString();
    }
    // Other names with other codes reach nobody.
    TestIntention::nextCallValue = 7;
    // The arguments are those of the first row, which succeeded, and 7 is ready as an answer, so
    // the name "other" alone makes this call fail.
    EXPECT_FALSE(navimo->callFunction("other", echoCall).value("call_success").toBool());
}

TEST_F(NavimoTest, anIntentionMadeForAnUnansweredCallAsksForItsEnd)
{
    struct Case
    {
        const char *what;
        QVariant value;
        bool stays;
    };
    // The order of the rows matters: the first leaves no intention behind, while the second leaves
    // one alive and would break the check for an empty list at the top of another round.
    const QList<Case> cases{
        {"no answer: it ends", QVariant(), false},
        {"an answer: it stays", QVariant(42), true},
    };
    const QVariantMap call{{"method", "m"}, {"function_code", kEchoCode}};
    for (const Case &c : cases) {
        ASSERT_TRUE(intentionsOf(navimo, kEchoCode).isEmpty()) << c.what;
        const int destroyed = TestIntention::destroyedCount;
        TestIntention::nextCallValue = c.value;
        navimo->callFunction("open_image_viewer", call);
        ASSERT_EQ(intentionsOf(navimo, kEchoCode).size(), 1) << c.what << ": made for the call";
        QPointer<IIntention> made = intentionsOf(navimo, kEchoCode).first();
        if (c.stays) {
            // Two passes are needed before survival means anything. The first delivers queued
            // events, which may include a request to end; a plain pass need not run deferred
            // deletions in Qt, so the second asks for them by type.
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(made) << c.what;
            EXPECT_EQ(navimo->currentIntention(), made.data()) << c.what;
            EXPECT_EQ(TestIntention::destroyedCount, destroyed) << c.what;
        } else {
            EXPECT_TRUE(made) << c.what << ": the end is asked for, not done at once";
            ASSERT_TRUE(kyextest::waitFor([&] { return made.isNull(); })) << c.what;
            EXPECT_EQ(TestIntention::destroyedCount, destroyed + 1) << c.what;
            EXPECT_TRUE(intentionsOf(navimo, kEchoCode).isEmpty()) << c.what;
        }
    }
}

TEST_F(NavimoTest, entryPanelClicks)
{
    TestIntention::nextClickAnswer = false;
    // With the answer false the intention made for the click is not kept, so the assistant ends up
    // with none; further down the same click with true leaves its intention current.
    navimo->handleEntryPanelClick("open_image_viewer", {{"function_code", kEchoCode}});
    ASSERT_TRUE(kyextest::waitFor([&] { return navimo->intentions().isEmpty(); }));
    // A click for a code nobody serves leaves no current intention.
    send({{"function_code", kEchoCode}, {"msg_content", "x"}});
    ASSERT_TRUE(navimo->currentIntention());
    navimo->handleEntryPanelClick("open_image_viewer", {{"function_code", "no_such_code"}});
    EXPECT_EQ(navimo->currentIntention(), nullptr);
    TestIntention::nextClickAnswer = true;
    navimo->handleEntryPanelClick("open_image_viewer", {{"function_code", kEchoCode}});
    EXPECT_EQ(navimo->currentIntention(), TestIntention::living().last().data());

    manager->registerEventNotify("s1", panel.eventCallback());
    // "ai_redirect" is renamed to "redirect" on its way to the panel and keeps its parameters,
    // while the web click below arrives under its own name.
    manager->handleEntryPanelClick("s1", "ai_redirect", {{"route_name", "x"}});
    ASSERT_EQ(panel.events.size(), 1);
    EXPECT_EQ(panel.events[0].first, QStringLiteral("redirect"));
    EXPECT_EQ(panel.events[0].second.value("route_name").toString(), QStringLiteral("x"));
    manager->handleEntryPanelClick("s1", "ai_globalentrypanel_click_web", {});
    EXPECT_EQ(panel.events.last().first, QStringLiteral("ai_globalentrypanel_click_web"));
    manager->handleEntryPanelClick("s1", "ai_globalentrypanel_click_pc", {});
    manager->handleEntryPanelClick("s1", "stop_bubble", {});
    EXPECT_EQ(panel.events.size(), 2);
}

TEST_F(NavimoTest, presetMenuPlaceholdersGiveDefaultTexts)
{
    struct Case
    {
        QString code;
        QString placeholder;
        QString stored;
    };
    // The stored text is what follows the first colon, half-width or full-width (U+FF1A), with
    // nothing trimmed. "Topic: owls at night" keeps its leading space, and "a: b: c" is cut once
    // and gives " b: c".
    const QList<Case> cases{{"c1", "Topic: owls at night", " owls at night"},
                            {"c2", QStringLiteral("主题\uFF1A猫"), QStringLiteral("猫")},
                            {"c3", "no colon", ""},
                            {"c4", "a: b: c", " b: c"}};
    for (const Case &c : cases) {
        navimo->handleEntryPanelClick("preset_menu_change",
                                      {{"data", QVariantMap{{"function_code", c.code}, {"placeholder", c.placeholder}}}});
        EXPECT_EQ(navimo->defaultTexts().value(c.code), c.stored) << c.code.toStdString();
    }
    // The first text stored for a code stays: "X: later" would give " later", yet "c1" keeps its
    // owls.
    navimo->handleEntryPanelClick("preset_menu_change",
                                  {{"data", QVariantMap{{"function_code", "c1"}, {"placeholder", "X: later"}}}});
    EXPECT_EQ(navimo->defaultTexts().value("c1"), QStringLiteral(" owls at night"));
    // A click that asks for the default data stores no text, but its code still becomes the
    // entry's function code and the flag is raised.
    navimo->handleEntryPanelClick("preset_menu_change",
                                  {{"data", QVariantMap{{"function_code", "c5"}, {"isUsedDefaultData", true}}}});
    EXPECT_FALSE(navimo->defaultTexts().contains("c5"));
    EXPECT_EQ(navimo->entryFunctionCode(), QStringLiteral("c5"));
    EXPECT_TRUE(navimo->useDefaultData());

    // A message without text takes its code's default text.
    navimo->handleEntryPanelClick(
        "preset_menu_change",
        {{"data", QVariantMap{{"function_code", kEchoCode}, {"placeholder", "Echo: the default"}}}});
    // The message carries no "msg_content" at all; the intention sees the stored text with the
    // space after the colon still in front.
    send({{"function_code", kEchoCode}});
    ASSERT_EQ(TestIntention::living().size(), 1);
    EXPECT_EQ(TestIntention::living()[0]->questionText(), QStringLiteral(" the default"));
}

TEST_F(NavimoTest, stopEndsTheCurrentIntention)
{
    send({{"function_code", kEchoCode}, {"msg_content", "x"}});
    QPointer<TestIntention> echo = TestIntention::living()[0];
    manager->stopIntention("s1", {});
    EXPECT_EQ(navimo->currentIntention(), echo.data()); // until its end request arrives
    ASSERT_TRUE(kyextest::waitFor([&] { return echo.isNull(); }));
    EXPECT_EQ(navimo->currentIntention(), nullptr);
    // Counted after the destruction, so that a second event sent while the intention goes away
    // would be caught too.
    EXPECT_EQ(kdatacollection::control::eventsNamed("ai_finishrequest").size(), 1);
}

TEST_F(NavimoTest, transactionNotificationsReachTheCurrentIntention)
{
    send({{"function_code", kEchoCode}, {"msg_content", "x"}});
    auto scope = TestIntention::living()[0]->transactionScope();
    scope->setCounting(true);
    navimo->OnTransactionAdded(nullptr, QString(), 1);
    navimo->OnTransactionRestored(nullptr, QString(), 1);
    EXPECT_EQ(scope->steps(), 2);
    navimo->OnTransactionRemoved(nullptr, QString(), 2);
    EXPECT_EQ(scope->steps(), 1);
}

TEST_F(NavimoTest, bubbleEventsGoToTheIntentionThatOwnsTheBubble)
{
    send({{"function_code", kEchoCode}, {"msg_content", "x"}, {"bubble_id", "B1"}});
    TestIntention *echo = TestIntention::living()[0];
    manager->handleBubbleEvent("s1", "retry", {{"bubble_id", "B1"}}, panel.callback());
    EXPECT_EQ(echo->requestState(), QStringLiteral("fail_retry"));
    // Action keys are compared with their case: "Retry" is not known and leaves the state from the
    // first event, while "retry" below changes it. The plain "retry" event gives "fail_retry" and
    // the decision gives "retry", so the two ways of retrying stay distinguishable.
    manager->handleBubbleEvent("s1", "custom_decision", {{"bubble_id", "B1"}, {"action_key", "Retry"}},
                               panel.callback());
    EXPECT_EQ(echo->requestState(), QStringLiteral("fail_retry"));
    manager->handleBubbleEvent("s1", "custom_decision", {{"bubble_id", "B1"}, {"action_key", "retry"}},
                               panel.callback());
    EXPECT_EQ(echo->requestState(), QStringLiteral("retry"));
    // Nobody owns another bubble; "list_view" keys that name no action are ignored.
    manager->handleBubbleEvent("s1", "retry", {{"bubble_id", "B9"}}, panel.callback());
    manager->handleBubbleEvent("s1", "list_view", {{"bubble_id", "B1"}, {"key", "abc"}}, panel.callback());
    EXPECT_TRUE(panel.replies.isEmpty());
}

TEST_F(NavimoTest, createdBubbleReleasesItsPendingMessageAndMovesTheIntention)
{
    send({{"function_code", kEchoCode}, {"msg_content", "x"}, {"bubble_id", "B1"}});
    TestIntention *echo = TestIntention::living()[0];
    // Puts a message under "K1" as if the intention were waiting for the host to create a bubble
    // with that key. createBubble then swaps the key for the real id: "K1" is released and "B2"
    // takes over from "B1".
    echo->putPendingBubble("K1");
    manager->createBubble("s1", {{"create_bubble_key", "K1"}, {"bubble_id", "B2"}});
    EXPECT_EQ(echo->bubbleId(), QStringLiteral("B2"));
    EXPECT_TRUE(echo->hasBubble("B2"));
    EXPECT_FALSE(echo->hasBubble("K1"));
    // An unknown key with an empty id must leave the current id alone rather than blank it.
    manager->createBubble("s1", {{"create_bubble_key", "K9"}, {"bubble_id", ""}});
    EXPECT_EQ(echo->bubbleId(), QStringLiteral("B2"));
}

TEST_F(NavimoTest, exampleAnswerOffersThreeDistinctExamplesAsLinks)
{
    // Four strings and one number are on offer and three are to be chosen. The 5 must be skipped,
    // which is why the check in the loop accepts only the four words.
    kvivaror::control::setMapData(
        0, QJsonObject{{"example_sentence", QJsonArray{"one", "two", "three", "four", 5}}});
    TestIntention::askOnRequest = true;
    emu->onJson("POST", "/sdk/send_completion_msg",
                QJsonObject{{"error_code", "50014"}, {"error_message", "unparsed"}, {"msg_finished", true}});
    send({{"function_code", kEchoCode}, {"msg_content", "x"}, {"bubble_id", "B1"}});
    ASSERT_TRUE(kyextest::waitFor([&] { return !panel.replies.isEmpty(); }));
    const QVariantMap bubble = panel.lastBubble();
    EXPECT_EQ(bubble.value("template").toString(), QStringLiteral("link_text"));
    // Compared as a QVariant and not through toBool(), which would let a missing field pass as
    // false.
    EXPECT_EQ(bubble.value("enable_feedback"), QVariant(false));
    EXPECT_EQ(panel.replies.last().value("reply_status").toString(), QStringLiteral("finished"));
    const QVariantMap data = bubble.value("bubble_data").toMap();
    const QString content = data.value("content").toString();
    const QString head = QStringLiteral(
        "Sorry, the keyword you entered was not parsed, please re-enter the request and try again.\n\nFor example:\n");
    ASSERT_TRUE(content.startsWith(head));
    const QVariantList links = data.value("linkArea").toList();
    ASSERT_EQ(links.size(), 3);
    QStringList seen;
    // The three words may come in any order, so the loop learns them from the links. idx and
    // length are positions in the whole content, and the first two spans include their line break:
    // if "two" comes first, its span starts where head ends and has length 4, and the next starts
    // 4 characters later.
    for (int i = 0; i < 3; ++i) {
        const QVariantMap link = links[i].toMap();
        const QString text = content.mid(link.value("idx").toInt(), link.value("length").toInt());
        EXPECT_EQ(text.endsWith('\n'), i < 2);
        EXPECT_TRUE(QStringList({"one", "two", "three", "four"}).contains(text.trimmed()));
        EXPECT_FALSE(seen.contains(text.trimmed()));
        seen.append(text.trimmed());
        // A link carries the same text it covers, line break included, as the message a click
        // sends. That is why the texts below are compared with a trailing "\n".
        EXPECT_EQ(link.value("origin_meta_data").toMap().value("msg_content").toString(), text);
    }
    EXPECT_EQ(content, head + seen[0] + "\n" + seen[1] + "\n" + seen[2]);

    // A click asks the example anew: the user's bubble, then the answer
    // bubble, whose message waits for the host to create the bubble.
    const QVariantMap link = links[1].toMap();
    panel.replies.clear();
    manager->handleBubbleEvent(
        "s1", "link_text", {{"key", link.value("key")}, {"origin_meta_data", link.value("origin_meta_data")}},
        panel.callback());
    ASSERT_EQ(panel.replies.size(), 2);
    EXPECT_EQ(panel.bubble(0).value("bubble_type").toString(), QStringLiteral("user"));
    EXPECT_EQ(panel.text(0), seen[1] + "\n");
    const QString userKey = panel.bubble(0).value("create_bubble_key").toString();
    const QString answerKey = panel.bubble(1).value("create_bubble_key").toString();
    EXPECT_TRUE(answerKey.startsWith("createbubblekey_"));
    EXPECT_NE(userKey, answerKey);
    EXPECT_TRUE(panel.bubble(1).value("need_stop_button").toBool());
    // Only the answer bubble holds a message back. The user's bubble has a key as well but just
    // shows the text, so its key is not pending.
    EXPECT_EQ(navimo->pendingMessageKeys(), QStringList{answerKey});

    TestIntention *echo = TestIntention::living()[0];
    TestIntention::askOnRequest = false;
    // Once the host reports the bubble, the held message goes to the existing intention through
    // handleMethodMessage, with the new id "B5" filled in.
    manager->createBubble("s1", {{"create_bubble_key", answerKey}, {"bubble_id", "B5"}});
    ASSERT_EQ(echo->methodMessages.size(), 1);
    EXPECT_EQ(echo->methodMessages[0].value("msg_content").toString(), seen[1] + "\n");
    EXPECT_EQ(echo->methodMessages[0].value("bubble_id").toString(), QStringLiteral("B5"));
}

TEST_F(NavimoTest, exampleAnswerWithoutExamples)
{
    KNavimoReplyMsg reply(QVariantMap{{"bubble_id", "B3"}}, false);
    // No examples are stored under this name, so the reply gets a plain text without links. The
    // bubble is tracked all the same, as the last check shows.
    navimo->buildExampleAnswer(reply, "launch_app_without_examples");
    const QJsonObject bubble = reply.replyBubble();
    EXPECT_EQ(bubble.value("bubble_data").toObject().value("content").toString(),
              QStringLiteral("unable to analyze the issue. Please try again with a different one"));
    EXPECT_TRUE(bubble.value("bubble_data").toObject().value("linkArea").toArray().isEmpty());
    EXPECT_EQ(navimo->trackedBubbles(), QStringList{"B3"});
}

TEST_F(NavimoTest, trackedBubblesFollowTheTaskPaneAndTheInteractivity)
{
    for (const char *id : {"B1", "B2"}) {
        KNavimoReplyMsg reply(QVariantMap{{"bubble_id", id}}, false);
        navimo->buildExampleAnswer(reply, "none");
    }
    navimo->onAITaskPaneVisibleChange(false);
    ASSERT_EQ(panel.replies.size(), 1);
    // Hiding the pane posts a single map, for "B1", although two bubbles are tracked. The whole
    // map is compared, so an extra field would fail.
    EXPECT_EQ(panel.lastBubble(),
              (QVariantMap{{"bubble_id", "B1"}, {"enable_interactive", false}, {"enable_input", false}}));
    // This call posts once for each tracked bubble, in the order they were built, so the total
    // goes from 1 to 3.
    navimo->setBubblesInteractive(true);
    ASSERT_EQ(panel.replies.size(), 3);
    EXPECT_EQ(panel.bubble(1).value("bubble_id").toString(), QStringLiteral("B1"));
    EXPECT_EQ(panel.bubble(2).value("bubble_id").toString(), QStringLiteral("B2"));
    EXPECT_TRUE(panel.bubble(2).value("enable_interactive").toBool());
}

TEST_F(NavimoTest, welcomeMessagesShowOnceWithTheirOwnActions)
{
    auto guide = [&](const char *key) {
        manager->handleBubbleEvent("s1", "homepage_guide", {{"custom_params", QVariantMap{{"ai_func_key", key}}}},
                                   panel.callback());
    };
    guide("yex_ai_navimo");
    ASSERT_EQ(panel.replies.size(), 1);
    QVariantMap bubble = panel.lastBubble();
    EXPECT_EQ(bubble.value("template").toString(), QStringLiteral("rich_list_view"));
    EXPECT_TRUE(bubble.value("need_create_bubble").toBool());
    EXPECT_TRUE(bubble.value("enable_input").toBool());
    QVariantList list = bubble.value("bubble_data").toMap().value("list").toList();
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].toMap().value("key").toString(), QStringLiteral("0"));
    EXPECT_EQ(list[1].toMap().value("key").toString(), QStringLiteral("1"));
    EXPECT_EQ(list[2].toMap().value("key").toString(), QStringLiteral("2"));
    EXPECT_EQ(list[1].toMap().value("content").toString(), QStringLiteral("Create presentation from file"));
    guide("yex_ai_navimo");
    EXPECT_EQ(panel.replies.size(), 1);

    guide("yex_ai_reading");
    ASSERT_EQ(panel.replies.size(), 2);
    list = panel.lastBubble().value("bubble_data").toMap().value("list").toList();
    ASSERT_EQ(list.size(), 2);
    // Keys run on across messages: the first list took 0 to 2, so the two reading entries get 3
    // and 4. A click can send back just the key, so a restart at 0 would make two entries share
    // one.
    EXPECT_EQ(list[0].toMap().value("key").toString(), QStringLiteral("3"));
    EXPECT_EQ(list[1].toMap().value("key").toString(), QStringLiteral("4"));
    guide("yex_ai_reading");
    guide("something_else");
    EXPECT_EQ(panel.replies.size(), 2);
}

TEST_F(NavimoTest, sceneReceiverHearsTheBusinessKey)
{
    EXPECT_EQ(navimo->businessKey(), (QVariantMap{{"business_key", "generatePPT"}}));
    // Registering posts to the receiver at once, and it hears "Default" although businessKey()
    // returned "generatePPT" just before.
    manager->registerSceneNotify("s1", panel.sceneCallback());
    ASSERT_EQ(panel.scenes.size(), 1);
    EXPECT_EQ(panel.scenes[0], (QVariantMap{{"business_key", "Default"}}));
    // With the default data in use, resetBusinessKey posts nothing, so the count stays at 1.
    navimo->handleEntryPanelClick("preset_menu_change", {{"data", QVariantMap{{"isUsedDefaultData", true}}}});
    navimo->resetBusinessKey();
    EXPECT_EQ(panel.scenes.size(), 1);
}

TEST_F(NavimoTest, intentionMessagesBecomePanelEvents)
{
    manager->registerEventNotify("s1", panel.eventCallback());
    send({{"function_code", kEchoCode}, {"msg_content", "x"}});
    emit TestIntention::living()[0]->sigSendMsg({{"custom_params", QVariantMap{{"method", "openPage"}}}});
    ASSERT_EQ(panel.events.size(), 1);
    EXPECT_EQ(panel.events[0].first, QStringLiteral("openPage"));
    EXPECT_EQ(knavimohost::control::recorder().count("responseEventNotify"), 1);
}

TEST_F(NavimoTest, presetDataWithoutTheCommandIsEmpty)
{
    // This fixture sets up no main window with the command, so even the name "preset" returns an
    // empty map under "action_data". The key itself is still present.
    EXPECT_EQ(manager->getPresetData("s1", "preset"), (QVariantMap{{"action_data", QVariantMap()}}));
    EXPECT_EQ(manager->getPresetData("s1", "other"), (QVariantMap{{"action_data", QVariantMap()}}));
}

// ---- the generation box

#include "panels/box/kxyexaigcboxmanager.h"
#include "transport/shared/kyexpageboundary.h"

#include <QFile>
#include <QTemporaryDir>

namespace {
// Counts the posts that do nothing but switch the input. Bubbles with "bubble_data" are left out
// because a welcome list also sets "enable_input", and contains() is needed because a missing
// field would read as false and count as a post that turns the input off.
int inputPosts(const navimotest::Panel &panel, bool enable)
{
    int n = 0;
    for (int i = 0; i < panel.replies.size(); ++i) {
        const QVariantMap bubble = panel.bubble(i);
        if (bubble.contains("enable_input") && bubble.value("enable_input").toBool() == enable &&
            !bubble.contains("bubble_data"))
            ++n;
    }
    return n;
}

// The key travels in a JSON text inside "response_data". A reply without it gives an empty string,
// because each missing step yields an empty value.
QString funcKeyOf(const QVariantMap &reply)
{
    const QJsonObject data =
        QJsonDocument::fromJson(reply.value("response_data").toMap().value("data").toString().toUtf8()).object();
    return data.value("ai_func_key").toString();
}
} // namespace

TEST_F(NavimoTest, homepageEntriesOpenTheGenerationBoxAndTheInputComesBackOnce)
{
    // The box manager is one shared object that remembers the parameters of its last opening. The
    // test therefore opens type 3 by hand as a marker: the entries open type 1, so a 3 that is
    // still there shows that nothing was opened.
    KxYexAigcBoxManager *boxes = KxYexAigcBoxManager::instance();
    manager->handleBubbleEvent("s1", "homepage_guide",
                               {{"custom_params", QVariantMap{{"ai_func_key", "yex_ai_navimo"}}}}, panel.callback());
    panel.replies.clear();
    // Without the box manager's helper an entry does nothing at all.
    boxes->showYexAigcBox({{"AigcWidgetBoxType", 3}});
    manager->handleBubbleEvent("s1", "list_view", {{"key", "1"}}, panel.callback());
    EXPECT_TRUE(panel.replies.isEmpty());
    EXPECT_EQ(boxes->lastParams().value("AigcWidgetBoxType").toInt(), 3);

    QObject helper;
    KPluginManager::getInstance()->registerPluginInstanceObject("KxYexAigcBoxManagerHelper", &helper);

    manager->handleBubbleEvent("s1", "list_view", {{"key", "1"}, {"bubble_id", "G1"}}, panel.callback());
    EXPECT_EQ(boxes->lastParams().value("AigcWidgetBoxType").toInt(), 1);
    EXPECT_EQ(boxes->lastParams().value("ai_func_key").toString(), QStringLiteral("ai_yex_doc_to_ppt"));
    EXPECT_EQ(boxes->lastParams().value("bubble_id").toString(), QStringLiteral("G1"));
    EXPECT_EQ(inputPosts(panel, false), 1);

    // A second entry is clicked before the first has ended. The notification below then gives the
    // input back once, not twice, and names the latest entry.
    manager->handleBubbleEvent("s1", "list_view", {{"key", "0"}, {"bubble_id", "G2"}}, panel.callback());
    EXPECT_EQ(boxes->lastParams().value("ai_func_key").toString(), QStringLiteral("ai_yex_theme_to_ppt"));
    panel.replies.clear();
    emit boxes->notifyNavimoChange(true);
    ASSERT_EQ(inputPosts(panel, true), 1);
    EXPECT_EQ(funcKeyOf(panel.replies.last()), QStringLiteral("ai_yex_theme_to_ppt"));

    // "Add a slide about" does nothing.
    panel.replies.clear();
    boxes->showYexAigcBox({{"AigcWidgetBoxType", 3}});
    manager->handleBubbleEvent("s1", "list_view", {{"key", "2"}}, panel.callback());
    EXPECT_TRUE(panel.replies.isEmpty());
    EXPECT_EQ(boxes->lastParams().value("AigcWidgetBoxType").toInt(), 3);
}

// Attack: the panel's "create a presentation from a file" click carries a
// start-up file (or a command's document) of its own choosing, hoping that
// the box records it as the user's file and lets its page read it.
TEST_F(NavimoTest, aFileNamedInAPanelClickIsNotTheUsersChoice)
{
    KxYexAigcBoxManager *boxes = KxYexAigcBoxManager::instance();
    manager->handleBubbleEvent("s1", "homepage_guide",
                               {{"custom_params", QVariantMap{{"ai_func_key", "yex_ai_navimo"}}}}, panel.callback());
    QObject helper;
    KPluginManager::getInstance()->registerPluginInstanceObject("KxYexAigcBoxManagerHelper", &helper);
    QTemporaryDir dir;
    const QString secret = dir.filePath(QStringLiteral("secret.docx"));
    {
        // The inner block closes the file, so its 14 bytes are on disk before a click names it.
        // The clicks give that same number as the size, so the claim fits a real file.
        QFile file(secret);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not the user's");
    }
    const QStringList fileKeys{"generateOnStartupFilePath", "filePath", "outlinePath"};
    for (const QString &key : fileKeys) {
        SCOPED_TRACE(key.toStdString());
        manager->handleBubbleEvent("s1", "list_view",
                                   {{"key", "1"},
                                    {"bubble_id", "G1"},
                                    {"generateOnStartup", true},
                                    {key, secret},
                                    {"generateOnStartupFileId", "cloud-1"},
                                    {"generateOnStartupFileSize", 14},
                                    {"intentionCode", "zep_yex_generate_doc"}},
                                   panel.callback());
        const QVariantMap opened = boxes->lastParams();
        EXPECT_EQ(opened.value("ai_func_key").toString(), QStringLiteral("ai_yex_doc_to_ppt"));
        EXPECT_EQ(opened.value("bubble_id").toString(), QStringLiteral("G1")) << "the rest of the event is kept";
        // All six names are checked in each round, although a click carries just one of the three
        // path names, because none of them may be filled in from the others either.
        for (const char *dropped : {"generateOnStartup", "generateOnStartupFilePath", "generateOnStartupFileId",
                                    "generateOnStartupFileSize", "filePath", "outlinePath"})
            EXPECT_FALSE(opened.contains(QLatin1String(dropped))) << dropped;
        EXPECT_FALSE(KYexPageBoundary::isChosenOrWrittenFile(secret));
        EXPECT_FALSE(KYexPageBoundary::isNotedPath(secret));
        IKDocument *document = KYexHostControl::documentOf(presentation.get()).get();
        // A box left from this round could carry over into the next, so it is destroyed before the
        // next key is tried.
        if (document && boxes->box(document, GeneratePpt))
            boxes->destroy(document, GeneratePpt);
    }
}

TEST_F(NavimoTest, readingEntriesRunTheirOwnActions)
{
    KxYexAigcBoxManager *boxes = KxYexAigcBoxManager::instance();
    auto guide = [&](const char *key) {
        manager->handleBubbleEvent("s1", "homepage_guide", {{"custom_params", QVariantMap{{"ai_func_key", key}}}},
                                   panel.callback());
    };
    QObject helper;
    KPluginManager::getInstance()->registerPluginInstanceObject("KxYexAigcBoxManagerHelper", &helper);
    // The order of the two guides sets the keys: reading comes first and takes 0 and 1, so the
    // presentation entries move to 2, 3 and 4. Key "2" is therefore the entry that had key "0"
    // when its list was shown alone.
    guide("yex_ai_reading");
    guide("yex_ai_navimo");
    boxes->showYexAigcBox({{"AigcWidgetBoxType", 3}});
    panel.replies.clear();
    // The two reading entries open no box and post nothing, and neither do an empty key or one
    // that is not a number.
    for (const char *key : {"0", "1", "", "x"})
        manager->handleBubbleEvent("s1", "list_view", {{"key", key}}, panel.callback());
    EXPECT_TRUE(panel.replies.isEmpty());
    EXPECT_EQ(boxes->lastParams().value("AigcWidgetBoxType").toInt(), 3);
    manager->handleBubbleEvent("s1", "list_view", {{"key", "2"}}, panel.callback());
    EXPECT_EQ(boxes->lastParams().value("ai_func_key").toString(), QStringLiteral("ai_yex_theme_to_ppt"));
}

TEST_F(NavimoTest, generationEntryClickTurnsTheExampleBubbleOffOnceAndListensOnce)
{
    KxYexAigcBoxManager *boxes = KxYexAigcBoxManager::instance();
    KNavimoReplyMsg example(QVariantMap{{"bubble_id", "E1"}}, false);
    navimo->buildExampleAnswer(example, "none");
    manager->registerSceneNotify("s1", panel.sceneCallback());
    panel.scenes.clear();
    for (int i = 0; i < 2; ++i)
        navimo->handleEntryPanelClick("preset_menu_change",
                                      {{"data", QVariantMap{{"function_code", "ppt_generate_ppt_1_click"}}}});
    EXPECT_EQ(boxes->lastParams().value("AigcWidgetBoxType").toInt(), 1);
    EXPECT_EQ(panel.scenes.size(), 2); // the business key is reset on each click
    ASSERT_EQ(panel.replies.size(), 2);
    EXPECT_EQ(panel.lastBubble().value("enable_interactive"), QVariant(false));
    panel.replies.clear();
    // One notification gives one post even after two clicks; if each click had connected its own
    // listener there would be two.
    emit boxes->notifyNavimoChange(true);
    ASSERT_EQ(panel.replies.size(), 1);
    EXPECT_EQ(panel.lastBubble(),
              (QVariantMap{{"bubble_id", "E1"}, {"enable_interactive", true}, {"enable_input", true}}));

    // Other codes open nothing.
    boxes->showYexAigcBox({{"AigcWidgetBoxType", 3}});
    navimo->onEntryGeneratePptClick("ppt_change_color");
    EXPECT_EQ(boxes->lastParams().value("AigcWidgetBoxType").toInt(), 3);
}

// ---- the assistant's toolbar command

#include "hoxel/kxmainwindow.h"
#include "mralite/kxapplication.h"

namespace {
// Adds a main window with the command "TpNavimo" and makes it current, for the parts of the
// assistant that read properties such as "preset_data" and "plugin_name" from that command.
class CommandTest : public NavimoTest
{
protected:
    void SetUp() override
    {
        NavimoTest::SetUp();
        window = std::make_unique<KxMainWindow>();
        command = new KCommand(window.get());
        window->commands()->addCommand("TpNavimo", command);
        KxApplication::instance()->setCurrentMainWindow(window.get());
    }
    void TearDown() override
    {
        // The application must let go of the window before it is destroyed, or it would be left
        // with a dangling pointer as its current one. The base teardown comes last, as the window
        // was added on top of it.
        KxApplication::instance()->setCurrentMainWindow(nullptr);
        window.reset();
        NavimoTest::TearDown();
    }
    std::unique_ptr<KxMainWindow> window;
    KCommand *command = nullptr;
};

// Stands for the picture-generation page's intention in these tests.
const KIntentionFactoryItem<TestIntention> s_picturePageItem(u"TestIntention",
                                                             u"kwebaigenerateimage_yex_ai_generate_img_intention");
} // namespace

TEST_F(CommandTest, presetDataIsHandedOutOnce)
{
    command->setProperty("preset_data", QVariantMap{{"topic", "owls"}});
    EXPECT_EQ(manager->getPresetData("s1", "preset"), (QVariantMap{{"action_data", QVariantMap{{"topic", "owls"}}}}));
    // Handing the data out clears it, so a second read looks the same as having no command at all.
    EXPECT_EQ(manager->getPresetData("s1", "preset"), (QVariantMap{{"action_data", QVariantMap()}}));
}

TEST_F(CommandTest, picturePageCodesAreLookedUpUnderThePage)
{
    // The page's name turns the sent code into that name, an underscore and the code, which
    // matches s_picturePageItem. A message, a function call and a click must all make the same
    // change: one that looked up the bare code would miss this intention, and the checks below
    // would fail.
    command->setProperty("plugin_name", "kwebaigenerateimage");
    send({{"function_code", "yex_ai_generate_img_intention"}, {"msg_content", "a cat"}});
    ASSERT_EQ(TestIntention::living().size(), 1);
    EXPECT_EQ(TestIntention::living()[0]->intentionCode(),
              QStringLiteral("kwebaigenerateimage_yex_ai_generate_img_intention"));

    TestIntention::nextCallValue = QStringLiteral("shown");
    const QVariantMap answer = navimo->callFunction(
        "anything", {{"method", "m"}, {"function_code", "yex_ai_generate_img_intention"}});
    EXPECT_TRUE(answer.value("call_success").toBool());
    EXPECT_EQ(answer.value("func_return").toString(), QStringLiteral("shown"));
    EXPECT_EQ(TestIntention::living().size(), 1);

    TestIntention::nextClickAnswer = true;
    navimo->handleEntryPanelClick("some_click", {{"function_code", "yex_ai_generate_img_intention"}});
    EXPECT_EQ(TestIntention::living().size(), 1);

    // Without the page the code stays as it is (the picture intention's own code).
    command->setProperty("plugin_name", QString());
    send({{"function_code", "yex_ai_generate_img_intention"}, {"msg_content", "a dog"}});
    ASSERT_TRUE(navimo->currentIntention());
    EXPECT_EQ(navimo->currentIntention()->intentionCode(), QStringLiteral("yex_ai_generate_img_intention"));
}

// ---- codes the host turns off (read once per process: in a child process)

#include "mralite/kpluginmanager.h"

#include <QProcess>

TEST_F(NavimoTest, DISABLED_childRecognisedCodeThatTheHostTurnedOff)
{
    KPluginManager::Attribute attr;
    // The host's list is split at the comma and the space is dropped, giving the two codes checked
    // at the end. It must be set before the first recognition, because the list is read once per
    // process.
    attr.functionCode = QStringLiteral("ppt_icon, test_echo_intention");
    kyexhost::plugins::setPluginAttr("ktaskpanelnavimo", "yex", attr);
    scriptRecognition(kEchoCode);
    send({{"msg_content", "hello"}});
    ASSERT_TRUE(kyextest::waitFor([&] { return !panel.replies.isEmpty(); }));
    EXPECT_TRUE(panel.text(0).startsWith("Sorry, this function is currently not supported"));
    EXPECT_TRUE(TestIntention::living().isEmpty());
    EXPECT_EQ(KNullIntention::disabledFunctionCodes(), (QStringList{"ppt_icon", "test_echo_intention"}));
}

// Runs the test above in a fresh process, whose list of turned-off codes has not been read yet; in
// this process an earlier test may have read it already. The DISABLED_ prefix keeps the child out
// of a normal run, and the flag together with the exact filter brings in that one alone.
TEST(NavimoChildren, recognisedCodeThatTheHostTurnedOff)
{
    QProcess child;
    child.start(kyextest::testBinary(),
                {QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral("--gtest_filter=NavimoTest.DISABLED_childRecognisedCodeThatTheHostTurnedOff")});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QByteArray out = child.readAllStandardOutput() + child.readAllStandardError();
    EXPECT_EQ(child.exitCode(), 0) << out.constData();
    // The exit code alone is not enough: a filter that matches no test also ends with 0, for
    // instance after a rename. The line with "1 test" shows that the child really ran.
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.constData();
}
