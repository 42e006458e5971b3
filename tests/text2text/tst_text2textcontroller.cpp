// The gate and the requests of the text-to-text controller against the
// emulated services.
#include "text2texttestenv.h"

#include "mralite/kpluginmanagercontrol.h"
#include "mralite/kselectcontentloadercontrol.h"
#include "vrx/khostconfigcontrol.h"
#include "transport/http/kxrequestencrypt.h"

#include <QRegularExpression>

#include <algorithm>

using t2ttest::kThemeCode;
using t2ttest::Text2TextFixture;

TEST_F(Text2TextFixture, SelectionEntryRunPassesTheServerGateAndStreamsTheAnswer)
{
    openDeck();
    openPolish();
    ASSERT_TRUE(waitForAnswers(1));
    const auto checks = kentryplugin::control::recorder().callsOf("checkAIServerAccess");
    // One start puts one question to the gate. A selection entry takes the server check, and the
    // plain check must stay unused.
    ASSERT_EQ(checks.size(), 1);
    EXPECT_EQ(kentryplugin::control::recorder().count("checkAIAccess"), 0);
    // The plug-in gets the name of the method to answer as a string, so renaming onCheckAIAccess
    // in the controller would break the gate without a compile error.
    EXPECT_EQ(checks[0].args.value(0).toString(), "onCheckAIAccess");
    const QVariantMap params = checks[0].args.value(1).toMap();
    EXPECT_EQ(params.value("ai_app").toString(), "");
    EXPECT_EQ(params.value("intention_code").toString(), "zep_yex_selection_modifynew");
    EXPECT_TRUE(params.value("reportInfo").canConvert<QVariantMap>());

    // Slide 2: two theme requests (slide 1, then slide 2), then the content.
    EXPECT_EQ(composeCodes(), (QStringList{kThemeCode, kThemeCode, "yex_generate_text_polishing"}));
    // The content request comes last because it carries the answers to both theme requests, so
    // bodies[2] is fixed while the first two may swap.
    const QList<QJsonObject> bodies = composeBodies();
    // The theme requests go out together: the service may get them in either order.
    QStringList themes;
    for (int i = 0; i < 2; ++i) {
        const QJsonObject theme = bodies[i];
        const QString slideText = theme.value("system_prompt").toObject().value("attrs").toObject()
                                      .value("prompt_replace").toObject().value("paragraphy").toString();
        EXPECT_EQ(theme.value("session_info").toObject().value("message").toObject().value("content").toString(), slideText);
        EXPECT_EQ(theme.value("stream"), false);
        themes << slideText;
    }
    themes.sort();
    EXPECT_EQ(themes, (QStringList{"Quarterly review\nWelcome\n", "Results\nOur team shipped the release on time.\n"}));
    const QJsonObject content = bodies[2];
    const QJsonObject audit = content.value("business_info").toObject().value("audit_info").toObject();
    EXPECT_EQ(audit.value("from"), "AI_ZEP_AISELECTCONTENT");
    EXPECT_EQ(audit.value("scene"), "pc_ppt_win");
    EXPECT_EQ(content.value("business_info").toObject().value("billing_info").toObject().value("intention_code"),
              "zep_yex_selection_modifynew");
    EXPECT_EQ(content.value("session_info").toObject().value("session_id"), "emu-ai-session-1");
    EXPECT_EQ(content.value("session_info").toObject().value("message").toObject().value("role"), "user");
    EXPECT_EQ(content.value("system_prompt").toObject().value("prompt_type"), "kpp");
    const QJsonObject replace = content.value("system_prompt").toObject().value("attrs").toObject().value("prompt_replace").toObject();
    EXPECT_EQ(replace.value("text"), "Our team shipped the release on time.");
    // The theme of slide 1 stands for the deck, that of slide 2 for the page. The emulated answer
    // is "Theme: " with the first line of the slide text.
    EXPECT_EQ(replace.value("ppt_theme"), "Theme: Quarterly review");
    EXPECT_EQ(replace.value("page_theme"), "Theme: Results");
    // "Our team shipped the release on time." has 37 characters and one paragraph. The first value
    // goes out as a JSON number, the second as a string, and the comparison tells the two types
    // apart.
    EXPECT_EQ(replace.value("count"), 37);
    EXPECT_EQ(replace.value("paragraph_count"), "1");
    EXPECT_EQ(box->contentWidget()->textView()->toPlainText(), "Our team delivered the release on schedule.");
    EXPECT_EQ(box->resultText(), box->contentWidget()->textView()->toPlainText());
    // With the answer complete the request is closed: its id is dropped and the reply timer
    // stopped.
    EXPECT_TRUE(box->currentRequestId().isEmpty());
    EXPECT_FALSE(box->isReplyTimerActive());
    EXPECT_EQ(eventCount("ai_requestresult"), 1);
    EXPECT_EQ(kdatacollection::control::eventsNamed("ai_requestresult").last().fields.value("result"), "success");
    EXPECT_EQ(kdatacollection::control::eventsNamed("ai_finishrequest").last().fields.value("scene"), "finish");
    // The opening from the selection entry reports "ai_open" as the host's own event.
    ASSERT_EQ(eventCount("ai_open"), 1);
    EXPECT_EQ(kdatacollection::control::eventsNamed("ai_open")[0].fields.value("ai_type"), "ai-selectcontent");
    EXPECT_EQ(eventCount("ai_privacypolicy_return"), 1);
}

TEST_F(Text2TextFixture, FirstSlideSendsOneThemeRequestAndCopiesTheTheme)
{
    // The 1 puts the selection on the first slide. The text of that slide is deck theme and page
    // theme at once, so one request serves both.
    openDeck(QStringLiteral("Some text"), 1);
    KYexSelectionControl::selectShapes(presentation.get(), {3});
    open({{"function_code", "yex_generate_text_polishing"}, {"send", true}, {"Title", "Polish"}});
    ASSERT_TRUE(waitForAnswers(1));
    EXPECT_EQ(composeCodes(), (QStringList{kThemeCode, "yex_generate_text_polishing"}));
    const QJsonObject content = composeBodies().last();
    const QJsonObject replace = content.value("system_prompt").toObject().value("attrs").toObject().value("prompt_replace").toObject();
    EXPECT_EQ(replace.value("page_theme"), replace.value("ppt_theme"));
    const QJsonObject audit = content.value("business_info").toObject().value("audit_info").toObject();
    // Without the selection entry the request carries another audit source and scene and another
    // billing code, although the function code is the same as in the test above.
    EXPECT_EQ(audit.value("from"), "AI_ZEP_PPT");
    EXPECT_EQ(audit.value("scene"), "text_generation");
    EXPECT_EQ(content.value("business_info").toObject().value("billing_info").toObject().value("intention_code"),
              "zep_yex_content_polish");
    // Outside a selection entry the gate is the plain access check.
    EXPECT_EQ(kentryplugin::control::recorder().count("checkAIAccess"), 1);
    EXPECT_EQ(kentryplugin::control::recorder().count("checkAIServerAccess"), 0);
}

TEST_F(Text2TextFixture, FollowUpsReuseTheSessionAndDrawNewBubbleIds)
{
    openDeck();
    openPolish();
    ASSERT_TRUE(waitForAnswers(1));
    const QString firstBubble = box->bubbleId();
    // Anchored at both ends, so exactly 32 lower-case hex digits pass behind the prefix.
    const QRegularExpression bubble(QStringLiteral("^bubbleid_[0-9a-f]{32}$"));
    EXPECT_TRUE(bubble.match(firstBubble).hasMatch()) << firstBubble.toStdString();

    // Adjust (kind 3).
    box->onAdjustContent({{"function_code", "yex_generate_text_modify_formal"}});
    ASSERT_TRUE(waitForAnswers(2));
    EXPECT_EQ(box->usageParams().value("answer_use").toString(), "modifyformal");
    EXPECT_EQ(box->usageParams().value("preset_menu").toString(), QString::fromUtf8("更正式"));
    EXPECT_EQ(eventCount("ai_resultuse"), 1);
    EXPECT_NE(box->bubbleId(), firstBubble);
    EXPECT_TRUE(bubble.match(box->bubbleId()).hasMatch());
    const QJsonObject adjust = composeBodies().last().value("system_prompt").toObject();
    EXPECT_EQ(adjust.value("id"), "yex_generate_text_modify_formal");
    // The adjust works on the shown answer, not on the selected text of the slide.
    EXPECT_EQ(adjust.value("attrs").toObject().value("prompt_replace").toObject().value("text"),
              "Our team delivered the release on schedule.");
    // Entry 2 is the adjusted answer; its source index says that it was made from answer 1.
    EXPECT_EQ(box->replyHistory().value(2).sourceIndex, 1);

    // Follow-up question (kind 4): the typed question about the shown answer.
    box->contentWidget()->followUpInput()->editor()->getEdit()->setPlainText("Why?");
    // The question stands in the input field and is passed as the argument too; the handler is
    // called directly in place of a click.
    box->onContinueGenerate("Why?");
    ASSERT_TRUE(waitForAnswers(3));
    const QJsonObject follow = composeBodies().last().value("system_prompt").toObject();
    EXPECT_EQ(follow.value("id"), "yex_generate_text_sceond_session");
    EXPECT_EQ(follow.value("attrs").toObject().value("prompt_replace").toObject().value("question"), "Why?");
    EXPECT_EQ(box->usageParams().value("answer_use").toString(), QString::fromUtf8("继续问"));

    // Regenerate (kind 2) of the follow-up answer asks the same question again.
    const int before = composeBodies().size();
    box->onRegenerate();
    ASSERT_TRUE(waitForAnswers(4));
    // One request more than before the regenerate: the question goes out again, while the themes
    // are not asked for a second time.
    EXPECT_EQ(composeBodies().size(), before + 1);
    EXPECT_EQ(composeCodes().last(), "yex_generate_text_sceond_session");
    EXPECT_EQ(sessionCreates(), 1);
    // The regenerate of a follow-up answer passes the gate once more as a follow-up.
    EXPECT_EQ(kentryplugin::control::recorder().count("checkAIServerAccess"), 5);
}

TEST_F(Text2TextFixture, AdjustAnswerUseAndReports)
{
    openDeck();
    openPolish();
    ASSERT_TRUE(waitForAnswers(1));
    struct Case
    {
        const char *code;
        const char *answerUse;
    };
    // Each expected value is the code without "yex_generate_text_" and without a closing
    // "_prompt", underscores taken out: "yex_generate_text_expand_content_prompt" gives
    // "expandcontent".
    const Case cases[] = {{"yex_generate_text_continue_prompt", "continue"},
                          {"yex_generate_text_expand_content_prompt", "expandcontent"},
                          {"yex_generate_text_polishing", "polishing"}};
    // The opening polish is already answer 1, so the loop waits for answers 2, 3 and 4, and the
    // regenerate after it for answer 5.
    int answers = 1;
    for (const Case &c : cases) {
        box->onAdjustContent({{"function_code", QLatin1String(c.code)}});
        ASSERT_TRUE(waitForAnswers(++answers)) << c.code;
        EXPECT_EQ(box->usageParams().value("answer_use").toString(), QLatin1String(c.answerUse));
    }
    // A continuation keeps the answer text and follows it.
    EXPECT_TRUE(box->contentWidget()->historyTexts().at(1).startsWith("Our team delivered"));
    // Index 0 holds the opening answer, so index 1 is the continuation, the first of the cases.
    EXPECT_TRUE(box->contentWidget()->historyTexts().at(1).endsWith("And the story goes on."));
    EXPECT_EQ(eventCount("ai_resultuse"), 3);
    // Regenerating the polishing adjust goes through the adjust again, with
    // the follow-up flag: no further "ai_resultuse".
    box->onRegenerate();
    ASSERT_TRUE(waitForAnswers(5));
    EXPECT_EQ(composeCodes().last(), "yex_generate_text_polishing");
    EXPECT_EQ(eventCount("ai_resultuse"), 3);
}

TEST_F(Text2TextFixture, GateAnswers)
{
    openDeck();
    // Without "send" the box opens and waits, so the start below is the first thing to reach the
    // gate.
    open({{"function_code", "yex_generate_text_polishing"}, {"Title", "Polish"}});
    // Answers are held back from here until answerPending(), which makes the time between question
    // and answer testable.
    kentryplugin::control::setAnswering(false);
    box->onStartGenerate("", "yex_generate_text_polishing");
    EXPECT_EQ(kentryplugin::control::recorder().count("checkAIAccess"), 1);
    // Held: nothing goes to the service before the answer.
    EXPECT_TRUE(kyextest::waitUntilIdle());
    EXPECT_EQ(sessionCreates(), 0);
    // Releases the one held answer. The session is created after it and not necessarily at once,
    // hence the wait on the next step.
    EXPECT_EQ(kentryplugin::control::answerPending(), 1);
    ASSERT_TRUE(kyextest::waitFor([&] { return sessionCreates() == 1; }));

    // Refused with the dialog open for a regenerate: nothing changes.
    box->switchPage(1);
    box->onRegenerate();
    // The answer is handed to the callback directly, so the test does not depend on the plug-in
    // answering the regenerate's own check.
    box->onCheckAIAccess(false, {});
    // A refusal here keeps the controller alive, unlike at an auto-sent start, where it closes.
    EXPECT_EQ(destroyed->count(), 0);
    EXPECT_FALSE(box->isUseBanned());
    // Every answer sets the privacy state; one that does not tell counts as not signed.
    box->onCheckAIAccess(true, {{"is_sign_privacy", true}});
    EXPECT_TRUE(box->isPrivacySigned());
    box->onCheckAIAccess(true, {});
    EXPECT_FALSE(box->isPrivacySigned());
}

TEST_F(Text2TextFixture, RefusedAutoSentStartCloses)
{
    openDeck();
    // Set before the opening, because openPolish() sends by itself and would otherwise meet the
    // default answer.
    kentryplugin::control::setAccessAnswer(false, {}, true);
    openPolish();
    // Read without a wait: the refused start has destroyed the controller by the time openPolish()
    // returns.
    EXPECT_EQ(destroyed->count(), 1);
    EXPECT_TRUE(composeBodies().isEmpty());
}

TEST_F(Text2TextFixture, NoEntryPluginFailsAtOnce)
{
    openDeck();
    // Takes the entry plug-in away before the start, so there is no gate to ask. The toast is then
    // checked straight after the call, without a wait.
    kyexhost::plugins::reset();
    open({{"function_code", "yex_generate_text_polishing"}, {"Title", "Polish"}});
    box->onStartGenerate("", "yex_generate_text_polishing");
    EXPECT_EQ(toastText(), "Network error.Please try again later");
    EXPECT_EQ(box->usageParams().value("fail_reason").toInt(), 401);
    EXPECT_EQ(destroyed->count(), 0);
    // That no request was made can be told only after the pending work has run, hence the wait
    // before the list is read.
    EXPECT_TRUE(kyextest::waitUntilIdle());
    EXPECT_TRUE(emu().requests("/sdk/__request__").isEmpty()) << "nothing goes to the assistant service";
}

TEST_F(Text2TextFixture, RefusedSessionFailsAtOnce)
{
    openDeck();
    // Calls to the assistant service share one path and name their real target in "ext.api_path".
    // The session creation gets a reply with an error code in its body; another target gets 404.
    emu().on("POST", "/sdk/__request__", [](const kyextest::EmulatorRequest &r) {
        if (r.json().value("ext").toObject().value("api_path") == "/office/v5/ai/sessions/create")
            return kyextest::EmulatorReply::json(QJsonObject{{"error_code", 50019}, {"msg_finished", true}});
        return kyextest::EmulatorReply::code(404);
    });
    open({{"function_code", "yex_generate_text_polishing"}, {"Title", "Polish"}});
    box->onStartGenerate("", "yex_generate_text_polishing");
    ASSERT_TRUE(kyextest::waitFor([&] { return !toastText().isEmpty(); }));
    EXPECT_EQ(toastText(), "Network error.Please try again later");
    EXPECT_TRUE(composeBodies().isEmpty());
    EXPECT_EQ(destroyed->count(), 0);
    // The refusing route was set on the shared emulator, so the default scenario is put back for
    // whatever runs next.
    emu().clearRoutes();
    kyextest::installDefaultScenario(emu());
}

TEST_F(Text2TextFixture, HistoryRatingAndHistoryPanel)
{
    openDeck();
    openPolish();
    ASSERT_TRUE(waitForAnswers(1));
    // The question and its answer go to the chat history.
    ASSERT_TRUE(kyextest::waitFor([&] {
        int applied = 0;
        for (const kyextest::EmulatorRequest &r : emu().requests())
            applied += r.path.endsWith("/history/apply");
        return applied == 2;
    }));

    box->onComment(true);
    box->onComment(false);
    ASSERT_TRUE(emu().waitForRequests("/api/v2/session/message/feedback", 2));
    const auto ratings = emu().requests("/api/v2/session/message/feedback");
    QList<int> scores;
    for (const kyextest::EmulatorRequest &r : ratings) {
        // The signature is checked on the request as it came, with the body still encrypted; the
        // JSON can be read after decryptBody().
        EXPECT_TRUE(kyextest::isSignatureValid(r, kyextest::emulatorAccessId(), kyextest::emulatorSigningSecret()));
        EXPECT_EQ(r.header("X-Client-Type"), "zep-pc");
        EXPECT_TRUE(r.hasHeader("X-Account-Auth"));
        const QJsonObject body = QJsonDocument::fromJson(decryptBody(r.body)).object();
        EXPECT_EQ(body.value("bubble_id").toString(), box->bubbleId());
        EXPECT_EQ(body.value("chat_sess_id"), "emu-ai-session-1");
        EXPECT_EQ(body.value("feedback").toObject().value("remark"), "");
        scores << body.value("feedback").toObject().value("score").toInt();
    }
    std::sort(scores.begin(), scores.end()); // two posts at once arrive in either order
    EXPECT_EQ(scores, (QList<int>{0, 1}));

    box->onShowHistory();
    ASSERT_TRUE(kyextest::waitFor([] { return kentryplugin::control::recorder().count("triggerNavimo") == 1; }));
    const auto trigger = kentryplugin::control::recorder().callsOf("triggerNavimo")[0];
    EXPECT_EQ(trigger.args.value(1).toString(), "yex_tabbarAIEntry_visible");
    EXPECT_EQ(trigger.args.value(2).toMap().value("ai_func_key").toString(), "ai_history");
}

TEST_F(Text2TextFixture, RatingWithoutSigningPairSendsNothing)
{
    openDeck();
    open({});
    vrx::KPluginsSettings settings;
    settings.beginGroup("kyexaigc");
    // Removed after the opening, which shows that the pair is looked up when the rating is sent.
    // With half of it missing the rating is dropped rather than sent unsigned.
    settings.remove(QLatin1String(kxsignkeys::signingSecret()));
    box->onComment(true);
    EXPECT_TRUE(kyextest::waitUntilIdle());
    EXPECT_TRUE(emu().requests("/api/v2/session/message/feedback").isEmpty());
}

TEST_F(Text2TextFixture, SpecialEditionSendsThroughTheChatProxy)
{
    // Has to be set before the opening, which then goes without an assistant session: session()
    // stays null.
    vrx::hostconfig::setValue("AIConfig", "version", "vu");
    openDeck();
    openPolish();
    EXPECT_EQ(box->session(), nullptr);
    ASSERT_TRUE(waitForAnswers(1));
    EXPECT_EQ(box->contentWidget()->textView()->toPlainText(), "Our team delivered the release on schedule.");
    // The usual route carries nothing. The requests go to the chat proxy instead, wrapped in
    // "data" and with the function code inside "biz_body".
    EXPECT_TRUE(composeBodies().isEmpty());
    QStringList codes;
    QList<QJsonObject> bodies;
    for (const kyextest::EmulatorRequest &r : emu().requests("/sdk/send_completion_msg")) {
        bodies << r.json().value("data").toObject();
        codes << bodies.last().value("biz_body").toObject().value("function_code").toString();
    }
    EXPECT_EQ(codes, (QStringList{kThemeCode, kThemeCode, "yex_generate_text_polishing"}));
    const QJsonObject content = bodies.last();
    EXPECT_EQ(content.value("chat_sess_id"), "emu-chat-1");
    EXPECT_TRUE(content.value("bubble_id").toString().startsWith("bubbleid_"));
    EXPECT_EQ(content.value("biz_body").toObject().value("product_name"), "zep-yex-pc");
    EXPECT_EQ(box->currentSessionId(), "emu-chat-1");
    EXPECT_EQ(box->usageParams().value("session_id").toString(), "emu-chat-1");
    // The action id of the last "ai_clickrequest" goes as a header.
    const kyextest::EmulatorRequest last = emu().requests("/sdk/send_completion_msg").last();
    // Not a header of the HTTP request to the proxy: it travels in the JSON body, under
    // "ext.api_header".
    EXPECT_EQ(last.json().value("ext").toObject().value("api_header").toObject().value("X-Action-ID").toString(),
              box->infoCollect()->actionId());
}

TEST_F(Text2TextFixture, PrivacyEntryAndParagraphCount)
{
    // "\r" ends a paragraph. The middle one holds just a space and is not counted, so three pieces
    // give a count of "2".
    openDeck(QStringLiteral("One\r \rThree"));
    kselectcontentloader::control::install();
    // Set before the opening, which passes the flag on twice: as a bool to the gate and as the
    // string "true" in the report.
    kselectcontentloader::control::setIgnorePrivacyAgreement(true);
    open({{"function_code", "yex_generate_text_polishing"}, {"send", true}, {"Title", "Polish"}});
    ASSERT_TRUE(waitForAnswers(1));
    const QVariantMap params = kentryplugin::control::recorder().callsOf("checkAIAccess").value(0).args.value(1).toMap();
    EXPECT_TRUE(params.value("ignore_privacy_agreement").toBool());
    const QJsonObject replace = composeBodies().last().value("system_prompt").toObject().value("attrs").toObject()
                                    .value("prompt_replace").toObject();
    EXPECT_EQ(replace.value("paragraph_count"), "2");
    EXPECT_EQ(kdatacollection::control::eventsNamed("ai_privacypolicy_return").value(0).fields.value("ignore_privacy_agreement"),
              "true");
}

TEST_F(Text2TextFixture, PresetTextOfTheSelection)
{
    openDeck(QStringLiteral("Line one\vstill one\rLine two\r"));
    open({});
    // The 28 characters are the whole text with its closing "\r". The preset turns the line break
    // "\v" into "\r" and drops the closing one, which leaves 27 characters.
    KYexSelectionControl::selectText(presentation.get(), 3, 0, 28);
    EXPECT_EQ(box->getContentPresetText(), "Line one\rstill one\rLine two");
    KYexSelectionControl::clearSelection(presentation.get());
    EXPECT_EQ(box->getContentPresetText(), "");
}

TEST_F(Text2TextFixture, ReportsOfPagesPrivacyAndGeneratedText)
{
    openDeck();
    open({{"Title", "Polish"}, {"ai_theme", "own_theme"}, {"isFromAiSelect", true}});
    // Opened for editing: the opening reports the input page itself.
    ASSERT_EQ(eventCount("ai_funcshow"), 1);
    EXPECT_EQ(kdatacollection::control::eventsNamed("ai_funcshow")[0].fields.value("page_name"), "input_page");
    // Drops the reports of the opening, so the counts below start from zero.
    kdatacollection::control::clear();
    box->onFuncShow(GeneratePageNone);
    box->onFuncShow(PageName(7)); // unknown: the page name stays
    const auto shows = kdatacollection::control::eventsNamed("ai_funcshow");
    // Both calls report, the unknown page as well; it repeats the name set by the call before it.
    ASSERT_EQ(shows.size(), 2);
    EXPECT_EQ(shows[0].fields.value("page_name"), "generate_page_none");
    EXPECT_EQ(shows[1].fields.value("page_name"), "generate_page_none");
    EXPECT_EQ(shows[0].fields.value("ai_theme"), "own_theme");

    // The second argument turns the report off; left out, the report is sent, as the "insert" call
    // shows.
    box->onCollectDecision("copy", false);
    EXPECT_EQ(eventCount("ai_resultuse"), 0);
    box->onCollectDecision("insert");
    EXPECT_EQ(kdatacollection::control::eventsNamed("ai_resultuse").value(0).fields.value("answer_use"), "insert");

    // The caller's fields give way to the fixed ones: "action" from the map loses to the argument
    // "agree", while "extra" has no rival and stays.
    box->sendAiPrivacyPolicyEvent("agree", "default", {{"action", "mine"}, {"extra", "kept"}});
    const auto privacy = kdatacollection::control::eventsNamed("ai_privacypolicy");
    ASSERT_EQ(privacy.size(), 1);
    EXPECT_EQ(privacy[0].fields.value("action"), "agree");
    EXPECT_EQ(privacy[0].fields.value("extra"), "kept");
    EXPECT_EQ(privacy[0].fields.value("product_name"), "zep-yex-pc");
    EXPECT_EQ(privacy[0].fields.value("integrity_check_value"), "T1");

    kyexhost::plugins::installPlugin("dazirezozeza", kyextest::tempFolder());
    // With nothing selected the reported input is a lone newline and not an empty string.
    KYexSelectionControl::clearSelection(presentation.get());
    box->onGenerateTextReport();
    const auto runs = kyexhost::plugins::runCalls();
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs[0].first, "dazirezozeza");
    const QVariantMap fields = runs[0].second.value("RunningParams").toMap();
    EXPECT_EQ(fields.value("scene").toString(), "zeppc_yex");
    EXPECT_EQ(fields.value("ai_type").toString(), "generate_text");
    const QJsonObject report = QJsonDocument::fromJson(fields.value("report_content").toString().toUtf8()).object();
    EXPECT_EQ(report.value("content").toObject().value("input"), "\n");
    EXPECT_EQ(report.value("type"), "text");
}

TEST_F(Text2TextFixture, WholeTextOfTheSelectionIsSelectedUnlessPartOfItIs)
{
    openDeck(QStringLiteral("Hello brave world"));
    open({});
    KYexSelectionControl::selectText(presentation.get(), 3, 6, 5); // a part of the text stays as it is
    box->selectWholeSelectionText();
    // The string reads start+length: "brave" starts at 6 and has 5 characters, so 6+5 means that
    // the selection was not touched.
    EXPECT_EQ(KYexSelectionControl::selectionText(presentation.get()), "shapes 3 text 6+5");
    // Length 0 is a caret, here at position 2. It does not count as a partial selection, so all 17
    // characters get selected.
    KYexSelectionControl::selectText(presentation.get(), 3, 2, 0); // a caret takes the whole text
    box->selectWholeSelectionText();
    EXPECT_EQ(KYexSelectionControl::selectionText(presentation.get()), "shapes 3 text 0+17");
}
