// The beautify base with a scripted beautify service: call states to
// bubbles, switches, follow-up actions, decisions, stop and the interrupted
// reply.
#include "templatetestkit.h"

#include "intentions/templates/design/kfenrointention.h"
#include "kyextestutil.h"
#include "mralite/kxapplicationcontrol.h"

#include <QRegularExpression>

using namespace templatetest;
namespace beautify = kyexbeautify::control;

namespace {
class Recorder : public QObject
{
    Q_OBJECT
public:
    int calls = 0;
public Q_SLOTS:
    void created() { ++calls; }
};

class FenroTest : public TemplateFixture
{
protected:
    void SetUp() override
    {
        TemplateFixture::SetUp();
        beautify::setScripted(true);
        ask("ppt_change_color", "calm colours");
        ASSERT_TRUE(kyextest::waitFor([&] { return !beautifyCalls("execAction").isEmpty(); }, 15000));
        panel.replies.clear();
    }
    KFenroIntention *fenro() const { return qobject_cast<KFenroIntention *>(current()); }
};
} // namespace

TEST_F(FenroTest, callStatesBecomeTheirBubbles)
{
    struct Case
    {
        int state;
        QVariantMap params;
        QString text;   // of the one reply; empty: the reply has no text
        QString status; // empty: nothing is posted
        QString templ;
    };
    const Case cases[] = {
        {2, {}, "Prepare tochange color", "process", "text"},
        {3, {{"reply_status", "process"}, {"step", 2}}, "", "process", ""},
        {8, {{"images", QVariantList{QVariantMap{{"id", "a"}, {"src", "s"}}}}, {"defaultIdx", "a"}}, "", "finished", "graphic"},
        {9, {}, "", "finished", ""},
        {11, {{"errorText", "the theme cannot be applied"}}, "the theme cannot be applied", "finished", "text"},
        {12, {}, "network anomaly, please check the network connection or try again.", "error", "retry"},
        {5, {}, "", "", ""},
        {13, {}, "", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.state);
        panel.replies.clear();
        ASSERT_TRUE(beautify::fire("callback", c.params, c.state));
        if (c.status.isEmpty()) {
            EXPECT_TRUE(panel.replies.isEmpty());
            continue;
        }
        ASSERT_EQ(panel.replies.size(), 1);
        EXPECT_EQ(panel.status(0), c.status);
        if (!c.text.isEmpty())
            EXPECT_EQ(panel.text(0), c.text);
        EXPECT_EQ(templateOf(0), c.templ);
    }
    // The applying state hands the map over as it came.
    ASSERT_TRUE(beautify::fire("callback", {{"step", 7}}, 3));
    EXPECT_EQ(panel.replies.last(), (QVariantMap{{"step", 7}}));
}

TEST_F(FenroTest, aPrepareReportWithABatchKeepsTheCreateBubbleCallbackForOneBubble)
{
    Recorder recorder;
    const QVariantMap both{{"isTriggerBeautifyChangeBatch", true},
                           {"createBubble_callback_object", QVariant::fromValue<void *>(&recorder)},
                           {"createBubble_callback_function", "created"}};
    ASSERT_TRUE(beautify::fire("callback", both, 2));
    const QVariantMap bubble = bubbleOf(0);
    EXPECT_TRUE(bubble.value("need_create_bubble").toBool());
    EXPECT_TRUE(bubble.value("create_bubble_key").toString().startsWith("createbubblekey_"));
    fenro()->onBubbleCreated({{"bubble_id", "B2"}});
    fenro()->onBubbleCreated({{"bubble_id", "B3"}});
    EXPECT_EQ(recorder.calls, 0); // queued
    QCoreApplication::processEvents();
    EXPECT_EQ(recorder.calls, 1);
    // With only one of the two keys an earlier callback is forgotten.
    ASSERT_TRUE(beautify::fire("callback", both, 2));
    ASSERT_TRUE(beautify::fire("callback", {{"isTriggerBeautifyChangeBatch", true}, {"createBubble_callback_function", "created"}}, 2));
    fenro()->onBubbleCreated({{"bubble_id", "B4"}});
    QCoreApplication::processEvents();
    EXPECT_EQ(recorder.calls, 1);
}

TEST_F(FenroTest, aChosenPictureSwitchesAndNoPictureDiscards)
{
    kxapplication::control::recorder().reset();
    bubbleEvent("graphic_img", {{"bubble_id", "B1"}, {"image_id", "alt-2"}});
    const auto switches = beautifyCalls("switchAction");
    ASSERT_EQ(switches.size(), 1);
    EXPECT_EQ(switches.first().method, QString("callback"));
    EXPECT_EQ(switches.first().params.value("action_key").toString(), QString("switch"));
    EXPECT_EQ(switches.first().params.value("flag").toInt(), 0);
    EXPECT_EQ(switches.first().code, 4);
    // The switch report goes to the panel's trigger method.
    ASSERT_TRUE(beautify::fire("callback", {{"image_id", "alt-2"}}, 7));
    ASSERT_EQ(panel.triggers.size(), 1);

    bubbleEvent("graphic_img", {{"bubble_id", "B1"}, {"image_id", ""}});
    EXPECT_EQ(beautifyCalls("switchAction").size(), 1);
    EXPECT_EQ(beautifyCalls("discardAction").size(), 1);
    EXPECT_EQ(kxapplication::control::recorder().callsOf("refreshUI").size(), 1);
}

TEST_F(FenroTest, changeImagesKeepsTheBubbleAndOtherKeysCloseItAndBecomeTheQuestion)
{
    bubbleEvent("custom_decision", {{"bubble_id", "B1"}, {"action_key", "changeImages"}});
    ASSERT_EQ(beautifyCalls("changeImagesAction").size(), 1);
    EXPECT_TRUE(panel.replies.isEmpty());
    EXPECT_EQ(current()->questionText(), QString("calm colours"));

    bubbleEvent("custom_decision", {{"bubble_id", "B1"}, {"action_key", "brighter"}});
    const auto triggers = beautifyCalls("triggerAction");
    ASSERT_EQ(triggers.size(), 1);
    EXPECT_EQ(triggers.first().params.value("funcCode").toString(), QString("ppt_change_color"));
    ASSERT_EQ(panel.replies.size(), 1);
    EXPECT_EQ(panel.status(0), QString("finished"));
    EXPECT_EQ(current()->questionText(), QString("brighter"));
}

TEST_F(FenroTest, decisionsApplyDiscardOrOnlyEnd)
{
    struct Case
    {
        const char *decision;
        QStringList calls;
        QString text;
    };
    const Case cases[] = {
        {"positive", {"notifyDecision", "applyAction"}, "Change Color is complete"},
        {"negative", {"notifyDecision"}, "discarded"},
        {"maybe", {}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.decision);
        if (!current()) {
            ask("ppt_change_color", "calm colours");
            ASSERT_TRUE(kyextest::waitFor([&] { return beautifyCalls("execAction").size() == 1; }, 15000));
        }
        panel.replies.clear();
        beautify::clearCalls();
        bubbleEvent("decision", {{"decision_code", c.decision}, {"bubble_id", "B1"}});
        EXPECT_EQ(beautify::callNames(), c.calls);
        if (!c.text.isEmpty())
            EXPECT_GE(panel.find(c.text), 0);
        else
            EXPECT_TRUE(panel.replies.isEmpty());
        ASSERT_TRUE(waitForEnd());
        beautify::clearCalls();
    }
}

TEST_F(FenroTest, stopWithAMapStopsTheServiceAndWithoutOneOnlyEnds)
{
    stop({{"bubble_id", "B1"}});
    ASSERT_EQ(beautifyCalls("stopAction").size(), 1);
    ASSERT_TRUE(waitForText("stoped"));
    ASSERT_TRUE(waitForEnd());

    ask("ppt_change_color", "calm colours");
    ASSERT_TRUE(kyextest::waitFor([&] { return beautifyCalls("execAction").size() == 2; }, 15000));
    panel.replies.clear();
    stop(QVariantMap());
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(beautifyCalls("stopAction").size(), 1);
    EXPECT_LT(panel.find("stoped"), 0);
}

TEST_F(FenroTest, anInterruptedReportOffersARetryLinkOverItsSecondPart)
{
    ASSERT_TRUE(beautify::fire("onBeautifyCallback", {{"interrupted", true}, {"reply_bubble", QVariantMap{{"x", 1}}}}));
    ASSERT_EQ(panel.replies.size(), 1);
    EXPECT_EQ(templateOf(0), QString("link_text"));
    const QVariantMap link = bubbleOf(0).value("bubble_data").toMap();
    EXPECT_EQ(link.value("content").toString(), QString("Operation interrupted,Please try again"));
    const QVariantMap area = link.value("linkArea").toList().value(0).toMap();
    EXPECT_EQ(area.value("idx").toInt(), QString("Operation interrupted,").size());
    EXPECT_EQ(area.value("length").toInt(), QString("Please try again").size());
    EXPECT_TRUE(QRegularExpression("^retry_net_[0-9A-F]{32}$").match(area.value("key").toString()).hasMatch());
    EXPECT_EQ(fenro()->retryActionKey(), area.value("key").toString());
    EXPECT_TRUE(fenro()->retryWanted());
    // An empty reply bubble posts nothing.
    ASSERT_TRUE(beautify::fire("onBeautifyCallback", {{"reply_bubble", QVariantMap()}}));
    EXPECT_EQ(panel.replies.size(), 1);
}

TEST_F(FenroTest, withoutAServiceNothingIsSent)
{
    stop(QVariantMap());
    ASSERT_TRUE(waitForEnd());
    beautify::clearCalls();
    beautify::setServiceAvailable(false);
    ask("ppt_change_theme", "anything");
    ASSERT_TRUE(kyextest::waitFor([&] { return requestsOf("ppt_change_theme_nl_color").size() == 1; }, 15000));
    ASSERT_TRUE(kyextest::waitFor([&] { return fenro() && fenro()->requestPhase() == 2; }, 15000));
    EXPECT_TRUE(beautify::calls().isEmpty());
    EXPECT_FALSE(fenro()->execBeautifyAction(fenro(), "callback", {}));
}

#include "tst_fenrointention.moc"
