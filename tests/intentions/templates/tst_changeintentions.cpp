// The colour, font and theme changes and the slide beautification through
// the assistant, against the emulator and the beautify service stand-in.
#include "templatetestkit.h"

#include "core/intentions/iintention.h"
#include "core/intentions/kintentionregistry.h"
#include "intentions/templates/design/kchangestyleintention.h"
#include "intentions/templates/design/kslidebeautifyintention.h"
#include "kyextestutil.h"
#include "mralite/kdatacollection.h"
#include "mralite/kxapplicationcontrol.h"
#include "support/edits/ktransactioncontroller.h"
#include "usage/kyexnavimoinfocollect.h"
#include "knavimosdk/knavimosdkcontrol.h"
#include "vrx/ksettings.h"

#include <QMutex>

using namespace templatetest;
namespace beautify = kyexbeautify::control;

namespace {
class ChangeTest : public TemplateFixture
{
};

// The same fixture with no slides, for the refusals that come before any request is sent.
class EmptyDeckTest : public TemplateFixture
{
protected:
    QJsonArray deckSlides() const override { return QJsonArray(); }
};
} // namespace

// Runs the whole path twice on one deck: two descriptions are requested, one beautify action
// starts with both, the panel shows progress and a proposal, and the user's decision keeps the
// change or takes it back.
TEST_F(ChangeTest, themeShowsProgressAndProposalThenKeepsOrTakesBackTheDeck)
{
    // Taken once, before both rounds. The second round compares with it too, so the first has to
    // leave the deck as it found it.
    const QJsonObject before = shapeJson(1, 2);
    for (const bool apply : {true, false}) {
        SCOPED_TRACE(apply);
        // The three records grow across rounds. Without clearing them the counts of 1 below would
        // fail in the second round, and the wait could be satisfied by the first round's graphic
        // bubble.
        panel.replies.clear();
        beautify::clearCalls();
        emu->clearRequests();
        ask("ppt_change_theme", "a green theme please");
        // Checked without a wait: this bubble has to be posted by the time ask() returns, before
        // the descriptions arrive.
        EXPECT_GE(panel.find("recommending suitable theme for you"), 0);
        ASSERT_TRUE(waitForTemplate("graphic")) << panel.texts().join(" | ").toStdString();
        // Both descriptions reached the service, the style first.
        const auto style = requestsOf("ppt_change_theme_nl_style");
        ASSERT_EQ(style.size(), 1);
        EXPECT_EQ(parametersOf(style.first()).value("input").toString(), QString("a green theme please"));
        ASSERT_EQ(requestsOf("ppt_change_theme_nl_color").size(), 1);
        const auto exec = beautifyCalls("execAction");
        ASSERT_EQ(exec.size(), 1);
        // Each description is handed over as a list of strings with a single entry, under a key of
        // its own.
        EXPECT_EQ(exec.first().params.value("style").toStringList(), QStringList{"modern and clean"});
        EXPECT_EQ(exec.first().params.value("color").toStringList(), QStringList{"green with warm accents"});
        // Compares the type held by the variant, not its value: a plain int with the same number
        // would not pass.
        EXPECT_EQ(exec.first().params.value("function_code").userType(), qMetaTypeId<AiBeatifyIntentionCode>());
        // The number is also the mask bit that makes the theme change available: see mask 8 in
        // theMaskDecidesWhichIntentionIsAvailable.
        EXPECT_EQ(exec.first().code, 8);
        EXPECT_EQ(exec.first().method, QString("callback"));
        EXPECT_EQ(exec.first().params.value("chat_sess_id").toString(), current()->chatSessionId());
        // Two requests went out, but the action carries one function code, that of the style
        // request.
        EXPECT_EQ(exec.first().params.value("funcCode").toString(), QString("ppt_change_theme_nl_style"));
        EXPECT_EQ(exec.first().params.value("task_id").toString(), current()->infoCollect()->requestId);
        EXPECT_EQ(exec.first().params.value("presentation").value<void *>(), static_cast<void *>(current()->document()));
        // While the proposal waits for its decision the intention is still current and its
        // transaction is open. The current() calls here are valid only until the decision ends the
        // intention.
        EXPECT_TRUE(current()->transactionScope()->isCounting());
        EXPECT_TRUE(current()->transactionScope()->isSecondary());
        EXPECT_GE(panel.find("Prepare tochange theme"), 0);
        // The deck has three slides, so progress runs from 1/3 to 3/3. Both ends are checked, not
        // the step between.
        EXPECT_GE(panel.find("changing theme(1/3 pages)"), 0);
        EXPECT_GE(panel.find("changing theme(3/3 pages)"), 0);
        const int proposal = findTemplate("graphic");
        EXPECT_TRUE(panel.needsDecision(proposal));
        const QVariantMap graphic = bubbleOf(proposal).value("bubble_data").toMap();
        EXPECT_EQ(graphic.value("title").toString(), QString("The theme has been changed for you."));
        EXPECT_EQ(graphic.value("images").toList().size(), 3);
        EXPECT_EQ(graphic.value("default_selected_id").toString(), QString("alt-3")); // the green one
        const QVariantList buttons =
            bubbleOf(proposal).value("decision_panel").toMap().value("custom_buttons").toList();
        ASSERT_EQ(buttons.size(), 2);
        EXPECT_EQ(buttons.at(0).toMap().value("action_key").toString(), QString("changeImages"));
        EXPECT_EQ(buttons.at(1).toMap().value("child_nodes").toList().size(), 2);
        // The deck is changed already while the proposal is on show. The decision therefore keeps
        // or reverts a change; it does not start one.
        EXPECT_NE(shapeJson(1, 2), before);

        bubbleEvent("decision", {{"decision_code", apply ? "positive" : "negative"}, {"bubble_id", "B1"}});
        EXPECT_GE(panel.find(apply ? "Change Theme is complete" : "discarded"), 0);
        // The service hears of either decision, but applyAction is called only for the positive
        // one.
        EXPECT_EQ(beautifyCalls("notifyDecision").value(0).decision, QString(apply ? "positive" : "negative"));
        EXPECT_EQ(beautifyCalls("applyAction").size(), apply ? 1 : 0);
        // A refusal has to restore the shape exactly, so the whole JSON object is compared with
        // the one read at the start.
        if (!apply)
            EXPECT_EQ(shapeJson(1, 2), before);
        ASSERT_TRUE(waitForEnd());
        // The intention's end deletes its service.
        EXPECT_EQ(beautify::liveServices(), 0);
        // Put the deck back for the next round.
        if (apply)
            presentation->undo(1);
    }
}

TEST_F(EmptyDeckTest, aDeckWithoutSlidesIsRefusedWithoutARequest)
{
    struct Case
    {
        const char *code;
        const char *text;
    };
    const Case cases[] = {
        {"ppt_change_color", "there is no slide, AI can not replace the color for you."},
        {"ppt_change_font", "there is no slide, AI can not replace the font for you."},
        {"ppt_change_theme", "there is no slide, AI can not replace the theme for you."},
        {"ppt_slide_beautify", "there is no slide, AI can not beautify the slide."},
    };
    // Each code has its own wording, and each refusal is an error bubble with one usage event. The
    // events are cleared per case so that the count stays 1.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        panel.replies.clear();
        kdatacollection::control::clear();
        ask(c.code);
        // There is no wait before this search: the refusal has to be in the panel when ask()
        // returns.
        const int refusal = panel.find(c.text);
        ASSERT_GE(refusal, 0) << panel.texts().join(" | ").toStdString();
        EXPECT_EQ(panel.status(refusal), QString("error"));
        EXPECT_EQ(kdatacollection::control::eventsNamed("ai_intercept").size(), 1);
        // The refused intention is stopped and its end awaited, so that the next case starts with
        // no current intention.
        stop({{"bubble_id", "B1"}});
        ASSERT_TRUE(waitForEnd());
    }
    // Neither record is cleared in the loop, so these two checks cover all four codes at once.
    EXPECT_TRUE(completionRequests().isEmpty());
    EXPECT_TRUE(beautifyCalls("execAction").isEmpty());
}

TEST_F(ChangeTest, fontSendsOneRequestAndHandsItsAnswerOverAsChangefont)
{
    // A style of font, or a font named by its common name, becomes the
    // font of every text.
    struct Case
    {
        const char *question;
        const char *description;
        const char *family;
    };
    // The description is the text that reaches the service, the family what the shape ends up
    // with. They differ in the first case: "technical monospace" becomes "DejaVu Sans Mono". In
    // the other two the font's name passes through unchanged.
    const Case cases[] = {
        {"something mono", "technical monospace", "DejaVu Sans Mono"},
        {"把字体换成黑体", "SimHei", "SimHei"},
        {"use Times New Roman everywhere", "Times New Roman", "Times New Roman"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.question);
        panel.replies.clear();
        emu->clearRequests();
        beautify::clearCalls();
        ask("ppt_change_font", QString::fromUtf8(c.question));
        ASSERT_TRUE(waitForTemplate("graphic")) << panel.texts().join(" | ").toStdString();
        EXPECT_EQ(requestsOf("ppt_change_font_nl_style").size(), 1);
        // Counts requests of every function code, so a second description, as the colour and theme
        // changes ask for, would show up here.
        EXPECT_EQ(completionRequests().size(), 1);
        const auto exec = beautifyCalls("execAction");
        ASSERT_EQ(exec.size(), 1);
        EXPECT_EQ(exec.first().params.value("changefont").toStringList(), QStringList{QString::fromUtf8(c.description)});
        EXPECT_EQ(exec.first().code, 16);
        // Shape 3 of slide 1 is read while the proposal is still undecided, because the font is
        // applied before the decision.
        EXPECT_EQ(shapeJson(1, 3).value("font").toObject().value("family").toString(), QString::fromUtf8(c.family));
        // The decision ends the intention, which the next case needs before it can ask again.
        bubbleEvent("decision", {{"decision_code", "negative"}, {"bubble_id", "B1"}});
        ASSERT_TRUE(waitForEnd());
    }
}

TEST_F(ChangeTest, colourWithOneFailedDescriptionStartsWithTheOtherAndTwoFailuresShowOneError)
{
    // The colour description fails; the style alone starts the action.
    emu->on("POST", "/sdk/send_completion_msg", [](const kyextest::EmulatorRequest &r) {
        if (functionCodeOf(r) == "ppt_change_color_nl_color")
            return kyextest::EmulatorReply::json(QJsonObject{{"error_code", "40302"}, {"msg_finished", true}});
        return kyextest::sdkCompletionReply(r);
    });
    ask("ppt_change_color", "calm");
    ASSERT_TRUE(waitForTemplate("graphic")) << panel.texts().join(" | ").toStdString();
    const auto exec = beautifyCalls("execAction");
    ASSERT_EQ(exec.size(), 1);
    EXPECT_EQ(exec.first().params.value("style").toStringList(), QStringList{"modern and clean"});
    // The failed description has to be left out altogether. An empty "color" entry would fail this
    // check.
    EXPECT_FALSE(exec.first().params.contains("color"));
    bubbleEvent("decision", {{"decision_code", "negative"}, {"bubble_id", "B1"}});
    ASSERT_TRUE(waitForEnd());

    // Only the panel is cleared. The beautify calls stay, and the last check of the test counts on
    // that.
    panel.replies.clear();
    ask("ppt_change_color", "both fail [error 40302]");
    ASSERT_TRUE(kyextest::waitFor([&] { return panel.find("ai permission denied") >= 0; }, 15000));
    // Lets events that are already queued run, so that a second error bubble would be in the list
    // before the errors are counted.
    QCoreApplication::processEvents();
    int errors = 0;
    for (int i = 0; i < panel.replies.size(); ++i)
        errors += panel.text(i).contains("ai permission denied") ? 1 : 0;
    EXPECT_EQ(errors, 1);
    // This is still the call of the first half: with both descriptions failed no action starts.
    EXPECT_EQ(beautifyCalls("execAction").size(), 1);
}

// The theme's two descriptions as the emulator gives them: per request code
// and attempt (0, 1, ...), a text or "msg_failed", after a delay. The two
// requests of an attempt arrive together on the emulator's threads: the
// attempt count of each code is taken under a lock.
struct Described
{
    const char *text; // nullptr: the service gives up ("msg_failed")
    int delayMs;
    const char *functionCode = nullptr; // the code the answer names; nullptr: its request's
};
// Replaces the completion route. Each call starts both attempt counts at 0, so a test that calls
// it once per case gets the first table entry again.
void describeTheme(kyextest::ServiceEmulator &emu, QVector<Described> styles, QVector<Described> colours)
{
    // The handler runs after this function has returned, so it captures by value. The count and
    // its lock are held through shared pointers, which lets every request work on the same ones.
    auto counts = std::make_shared<QHash<QString, int>>();
    auto countsLock = std::make_shared<QMutex>();
    emu.on("POST", "/sdk/send_completion_msg", [=](const kyextest::EmulatorRequest &r) {
        const QString code = templatetest::TemplateFixture::functionCodeOf(r);
        // Points into the handler's own copies of the tables. Any other function code leaves it
        // null and gets the default scenario's reply.
        const QVector<Described> *table = code == "ppt_change_theme_nl_style"   ? &styles
                                          : code == "ppt_change_theme_nl_color" ? &colours
                                                                                 : nullptr;
        if (!table)
            return kyextest::sdkCompletionReply(r);
        int attempt = 0;
        {
            QMutexLocker lock(countsLock.get());
            attempt = (*counts)[code]++;
        }
        // The last entry repeats once the table is used up. With two entries, attempts 0, 1 and 2
        // read entries 0, 1 and 1; with one entry every attempt gets the same answer.
        const Described d = table->value(qMin(attempt, table->size() - 1));
        // The answer names its function code in "biz_body". With d.functionCode set it names
        // another one than was asked for, as anAnswerOfAnotherFunctionIsNotOneOfTheTwo needs.
        QJsonObject data{{"msg_seq", "1"}, {"stream", false}, {"chat_sess_id", "emu-chat-1"},
                         {"biz_body", QJsonObject{{"function_code", d.functionCode ? QString(d.functionCode) : code}}}};
        if (d.text)
            data.insert("msg_body", QJsonObject{{"message", QJsonObject{{"content", d.text}}}});
        else
            data.insert("msg_failed", true);
        // A given-up answer is a finished one too: "msg_failed" sits inside the data, with no
        // error code beside it.
        return kyextest::EmulatorReply::json(QJsonObject{{"data", data}, {"msg_finished", true}}).withDelay(d.delayMs);
    });
}

// One description given up is no error as long as the other brings a text. The action then starts
// with that text alone.
TEST_F(ChangeTest, aGivenUpAnswerWaitsForTheOtherAndStartsWithItsText)
{
    struct Case
    {
        const char *what;
        Described style;
        Described colour;
    };
    // The delays of 0 and 400 fix the order of arrival. Given up first, the style must not end the
    // attempt early; given up last, it must not hold the colour back for good.
    const Case cases[] = {
        {"the style given up first", {nullptr, 0}, {"late colour", 400}},
        {"the style given up last", {nullptr, 400}, {"late colour", 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        panel.replies.clear();
        beautify::clearCalls();
        describeTheme(*emu, {c.style}, {c.colour});
        ask("ppt_change_theme", "a green theme please");
        ASSERT_TRUE(waitForTemplate("graphic")) << panel.texts().join(" | ").toStdString();
        const auto exec = beautifyCalls("execAction");
        ASSERT_EQ(exec.size(), 1);
        EXPECT_FALSE(exec.first().params.contains("style"));
        EXPECT_EQ(exec.first().params.value("color").toStringList(), QStringList{"late colour"});
        // find() gives -1 for no match, so a result below 0 means that no error bubble was shown.
        EXPECT_LT(panel.find("network anomaly"), 0) << panel.texts().join(" | ").toStdString();
        bubbleEvent("decision", {{"decision_code", "negative"}, {"bubble_id", "B1"}});
        ASSERT_TRUE(waitForEnd());
    }
}

// An answer that names neither description stores nothing and is not one of
// the two: the colour text alone does not start the action.
TEST_F(ChangeTest, anAnswerOfAnotherFunctionIsNotOneOfTheTwo)
{
    // The answer to the style request comes at once under a foreign code, the colour 400 ms later.
    // If the foreign answer counted as one of the two, the colour would complete the pair and
    // start the action.
    describeTheme(*emu, {{"modern and clean", 0, "ppt_change_something_else"}}, {{"late colour", 400}});
    ask("ppt_change_theme", "a green theme please");
    // The idle wait makes sense only after the request has arrived. Before that, everything could
    // look quiet because nothing had started.
    ASSERT_TRUE(kyextest::waitFor([&] { return requestsOf("ppt_change_theme_nl_color").size() == 1; }));
    // Both answers are in once the emulator and the event loop are quiet.
    ASSERT_TRUE(kyextest::waitUntilIdle());
    EXPECT_TRUE(beautifyCalls("execAction").isEmpty());
    EXPECT_LT(panel.find("network anomaly"), 0) << panel.texts().join(" | ").toStdString();
}

TEST_F(ChangeTest, aGivenUpAnswerEndsTheAttemptOnlyWhenNoTextIsLeftToComeAndARetryStartsAfresh)
{
    struct Case
    {
        const char *what;
        Described colour; // the style is given up at once
    };
    // The SDK gives up on a call after this long: the colour held back for
    // a minute never answers (the service lets it go once the SDK has), while
    // the retry's answers (800 ms at most) stay well inside it however busy
    // the machine is.
    vrx::KPluginsSettings().setValue(QLatin1String(knavimosdk::control::kTimeoutKey), 6000);
    // The two ways in which no text is left to come: the colour is given up as well after 400 ms,
    // or it is held back for 60000 ms and the 6000 set above runs out first.
    const Case cases[] = {
        {"both given up", {nullptr, 400}},
        {"the other never answers", {"too late", 60000}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        panel.replies.clear();
        beautify::clearCalls();
        emu->clearRequests();
        // The retry's answers come in the other order: the colour first.
        describeTheme(*emu, {{nullptr, 0}, {"fresh style", 800}}, {c.colour, {"fresh colour", 200}});
        ask("ppt_change_theme", "a green theme please");
        ASSERT_TRUE(kyextest::waitFor([&] { return panel.find("network anomaly") >= 0; }))
            << panel.texts().join(" | ").toStdString();
        EXPECT_EQ(panel.status(panel.find("network anomaly")), QString("error"));
        EXPECT_TRUE(beautifyCalls("execAction").isEmpty());
        // A given-up answer carries the flag "msg_failed": true and no message. The flag must not
        // turn into the text of a bubble.
        for (int i = 0; i < panel.replies.size(); ++i)
            EXPECT_NE(panel.text(i), QString("true"));

        bubbleEvent("retry", {{"bubble_id", "B1"}});
        ASSERT_TRUE(waitForTemplate("graphic")) << panel.texts().join(" | ").toStdString();
        // The requests were cleared before ask(), so 2 is the first attempt plus the retry. Both
        // descriptions are asked for again.
        EXPECT_EQ(requestsOf("ppt_change_theme_nl_style").size(), 2);
        EXPECT_EQ(requestsOf("ppt_change_theme_nl_color").size(), 2);
        // Waits for leftovers of the first attempt as well, so that a late second error would be
        // counted below.
        ASSERT_TRUE(kyextest::waitUntilIdle());
        int errors = 0;
        for (int i = 0; i < panel.replies.size(); ++i)
            errors += panel.text(i).contains("network anomaly") ? 1 : 0;
        EXPECT_EQ(errors, 1);
        const auto exec = beautifyCalls("execAction");
        ASSERT_EQ(exec.size(), 1);
        // Only the retry's texts may arrive. Its colour comes after 200 ms and its style after
        // 800, so the action has to wait for the later one.
        EXPECT_EQ(exec.first().params.value("style").toStringList(), QStringList{"fresh style"});
        EXPECT_EQ(exec.first().params.value("color").toStringList(), QStringList{"fresh colour"});
        bubbleEvent("decision", {{"decision_code", "negative"}, {"bubble_id", "B1"}});
        ASSERT_TRUE(waitForEnd());
    }
    // The value was stored through another temporary settings object and outlives it, so it is
    // removed for the tests that follow.
    vrx::KPluginsSettings().remove(QLatin1String(knavimosdk::control::kTimeoutKey));
}

TEST_F(ChangeTest, theMaskDecidesWhichIntentionIsAvailable)
{
    struct Case
    {
        const char *code;
        int mask;
        bool available;
    };
    // Each intention has one bit. Mask 62 is 2+4+8+16+32 and lacks only the 1 of the slide
    // beautification, 55 lacks the 8 of the theme, and 47 lacks the 16 of the font. A mask of the
    // single bit is enough to make its intention available.
    const Case cases[] = {
        {"ppt_slide_beautify", 1, true},   {"ppt_slide_beautify", 62, false}, {"ppt_change_theme", 8, true},
        {"ppt_change_theme", 55, false},   {"ppt_change_color", 4, true},     {"ppt_change_font", 47, false},
        {"ppt_text_to_smartart", 2, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString("%1 %2").arg(c.code).arg(c.mask).toStdString());
        beautify::setMask(c.mask);
        std::unique_ptr<IIntention> intention(createIntention(c.code, navimo, nullptr));
        ASSERT_TRUE(intention);
        // createIntention() returns an object even when the bit is missing, but one with a
        // different code. Checking for null would not tell the two apart.
        EXPECT_EQ(intention->intentionCode() == QLatin1String(c.code), c.available);
    }
}

TEST_F(ChangeTest, slideBeautifyForwardsOnlyFinishedRepliesAndErrorsBecomeBubbles)
{
    KYexHostControl::setCurrentSlide(presentation.get(), 2);
    ask("ppt_slide_beautify");
    ASSERT_TRUE(waitForText("The slide has a new design.")) << panel.texts().join(" | ").toStdString();
    // The wait above saw the finished text. The progress text must not have reached the panel on
    // the way.
    EXPECT_LT(panel.find("Designing the slide"), 0);
    const auto exec = beautifyCalls("execAction");
    ASSERT_EQ(exec.size(), 1);
    EXPECT_EQ(exec.first().method, QString("onBeautifyCallback"));
    EXPECT_EQ(exec.first().code, 1);
    EXPECT_EQ(exec.first().params.value("funcCode").toString(), QString("single_beautification"));
    EXPECT_FALSE(exec.first().params.value("task_id").toString().isEmpty());
    // Unlike the colour, font and theme changes, this one goes to the beautify service directly
    // and asks for no description.
    EXPECT_TRUE(completionRequests().isEmpty());

    panel.replies.clear();
    // Calls the intention's callback as the service would. The error message becomes the text of
    // exactly one bubble.
    ASSERT_TRUE(beautify::fire("onBeautifyCallback", {{"reply_status", "error"}, {"error_message", "the slide is locked"}}));
    ASSERT_EQ(panel.replies.size(), 1);
    EXPECT_EQ(panel.text(0), QString("the slide is locked"));
    EXPECT_EQ(panel.status(0), QString("error"));
    // A finished reply with an empty bubble has nothing to show, so the count stays at the one
    // error.
    ASSERT_TRUE(beautify::fire("onBeautifyCallback", {{"reply_status", "finished"}, {"reply_bubble", QVariantMap()}}));
    EXPECT_EQ(panel.replies.size(), 1);

    beautify::setScripted(true);
    bubbleEvent("retry", {{"bubble_id", "B1"}});
    EXPECT_GE(panel.find("retrying"), 0);
    // The record was not cleared, so the retry's call is the second one and last() reads it.
    const auto again = beautifyCalls("execAction");
    ASSERT_EQ(again.size(), 2);
    EXPECT_EQ(again.last().params.value("funcCode").toString(), QString("single_beautification"));
    EXPECT_EQ(current()->requestState(), QString("fail_retry"));
}

TEST_F(ChangeTest, anUnreadableSlideCountIsNoEmptyDeckAndASlideWithoutShapesIsRefused)
{
    // The failure is in force only while ask() runs. A count that cannot be read must not be taken
    // for zero, so the request still goes out.
    KYexHostControl::failCall("IKSlides::getCount");
    ask("ppt_change_font");
    KYexHostControl::clearFailures();
    ASSERT_TRUE(emu->waitForRequests("/sdk/send_completion_msg", 1));
    EXPECT_LT(panel.find("there is no slide"), 0);
    stop(QVariantMap());
    ASSERT_TRUE(waitForEnd());

    panel.replies.clear();
    // The stopped font run may still have reached the service; only the
    // refused slide run must not.
    kyexbeautify::control::clearCalls();
    KYexHostControl::failCall("IKSlideRange::getShapes");
    ask("ppt_slide_beautify");
    KYexHostControl::clearFailures();
    // Shapes that cannot be read count as a slide without content, the opposite of the failed
    // slide count above.
    const int refusal = panel.find("the slide has no content, ai can not beautify the slide");
    ASSERT_GE(refusal, 0) << panel.texts().join(" | ").toStdString();
    EXPECT_EQ(panel.status(refusal), QString("error"));
    EXPECT_TRUE(beautifyCalls("execAction").isEmpty());
}
