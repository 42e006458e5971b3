// The function tables of text to text and the controller's open position,
// type and entry rules.
#include "text2texttestenv.h"

#include "text2text/controller/ktext2textfunctions.h"
#include "text2text/controller/ktext2textinfocollect.h"

#include "kyextestutil.h"

#include <QRegularExpression>

using namespace ktext2text;

// Each row sends one function code through three separate lookups, so a wrong entry shows which of
// the tables has drifted. The synonym row is the one whose internal code differs from the code
// passed in; the other rows expect their own code back.
TEST(Text2TextFunctions, CodeTables)
{
    struct Case
    {
        const char *code, *intention, *report, *internal;
    };
    const Case cases[] = {
        {"yex_generate_text_polishing", "zep_yex_content_polish", "zep_yex_selection_modifynew", "yex_generate_text_polishing"},
        {"yex_generate_text_sceond_session", "zep_yex_content_second", "zep_yex_selection_content_second",
         "yex_generate_text_sceond_session"},
        {"ovs_yex_generate_text_sceond_session_prompt", "yex_content_second", "", "ovs_yex_generate_text_sceond_session_prompt"},
        {"yex_normal", "zep_yex_content_free", "", "yex_normal"},
        {"zep_generate_synonym", "zep_yex_generate_content", "zep_yex_selection_synonym", "yex_generate_text_synonymreplace"},
        {"yex_generate_text_rewrite", "zep_yex_generate_content", "zep_yex_selection_rewrite", "yex_generate_text_rewrite"},
        {"", "zep_yex_generate_content", "", ""},
    };
    // The code is streamed into each failure message because the loop would otherwise not tell
    // which row failed.
    for (const Case &c : cases) {
        EXPECT_EQ(intentionCodeForFunction(c.code), QLatin1String(c.intention)) << c.code;
        EXPECT_EQ(reportNameForFunction(c.code), QLatin1String(c.report)) << c.code;
        EXPECT_EQ(internalFunctionCode(c.code), QLatin1String(c.internal)) << c.code;
    }
    EXPECT_EQ(textFunctionLabels().value("yex_generate_text_sceond_session"), QString::fromUtf8("继续问"));
    // QMap and QHash return a default value for a missing key without inserting it, so this passes
    // for a code that has no label and does not disturb the size checked next.
    EXPECT_EQ(textFunctionLabels().value("yex_normal"), QString());
    // The exact size catches a label added or dropped elsewhere in the table, so a deliberate
    // change to the labels has to update this number too.
    EXPECT_EQ(textFunctionLabels().size(), 15);
}

// The count is derived from the text length by a rule that depends on the function code, and some
// inputs get no count at all.
TEST(Text2TextFunctions, CountsByCodeAndLength)
{
    struct Case
    {
        const char *code;
        int length;
        int count; // -1: none written
    };
    // The expand-content rows fit length plus 50 (99 gives 149). The continue rows fit 40 percent
    // rounded to nearest: 10 gives 4, and 99 gives 39.6, hence 40, where truncation would give 39.
    // Polishing keeps 7 as 7, while its empty text gets no count.
    const Case cases[] = {
        {"yex_generate_text_expand_content_prompt", 99, 149}, {"yex_generate_text_expand_content_prompt", 100, 150},
        {"yex_generate_text_continue_prompt", 99, 40},        {"yex_generate_text_continue_prompt", 100, 40},
        {"yex_generate_text_continue_prompt", 10, 4},         {"yex_generate_text_polishing", 7, 7},
        {"yex_generate_text_expand_prompt", 10, 20},          {"yex_generate_text_shorter", 10, -1},
        {"yex_generate_text_polishing", 0, -1},
    };
    for (const Case &c : cases) {
        // The map is both input and output of fillCountParam(). Building it afresh for each row
        // keeps a count written for one row from being read as the result of the next.
        QVariantMap params{{"text", QString(c.length, QLatin1Char('a'))}, {"function_code", QLatin1String(c.code)}};
        fillCountParam(params, QString());
        // Testing contains() first tells a missing count from a written 0, which toInt() alone
        // would report the same way.
        EXPECT_EQ(params.contains("count") ? params.value("count").toInt() : -1, c.count) << c.code << " " << c.length;
    }
}

TEST(Text2TextInfoCollect, EventsCarryTheirDeclaredFieldsAsText)
{
    // The sizes asserted below are exact, so events recorded earlier have to be dropped first.
    kdatacollection::control::clear();
    KText2TextInfoCollect collect;
    EXPECT_TRUE(collect.actionId().isEmpty());
    // Each entry probes one rule: comp collides with a default, fail_reason is a number that must
    // come out as text, selectcontentposition is reported under another name, and unrelated is not
    // a field of the event.
    QVariantMap fields{{"comp", "other"}, {"preset_menu", "Polish"}, {"fail_reason", 42},
                       {"selectcontentposition", "float_bar"}, {"unrelated", "x"}};
    // Qt maps share data until one of them is written, so this copy keeps the old content even if
    // the collector were to change fields.
    const QVariantMap given = fields;
    // A ClickRequest draws a new action id, which later events of the same collector then carry.
    // The order of calls matters here: the RequestResult comes after the second click and so must
    // show the second id.
    collect.reportInfoCollectEvent(KText2TextInfoCollect::ClickRequest, fields);
    const QString first = collect.actionId();
    EXPECT_FALSE(first.isEmpty());
    EXPECT_EQ(fields, given); // the caller's map is only read
    collect.reportInfoCollectEvent(KText2TextInfoCollect::ClickRequest, fields);
    const QString second = collect.actionId();
    EXPECT_NE(second, first);
    collect.reportInfoCollectEvent(KText2TextInfoCollect::RequestResult, fields);
    const auto click = kdatacollection::control::eventsNamed("ai_clickrequest");
    // This has to be an ASSERT, since the lines below index into the list and must not run when it
    // is too short.
    ASSERT_EQ(click.size(), 2);
    EXPECT_EQ(click[0].fields.value("comp"), "yex"); // the default wins
    EXPECT_EQ(click[0].fields.value("rp"), "1");
    EXPECT_EQ(click[0].fields.value("preset_menu"), "Polish");
    EXPECT_EQ(click[0].fields.value("open_position"), "float_bar");
    EXPECT_FALSE(click[0].fields.contains("unrelated"));
    const auto result = kdatacollection::control::eventsNamed("ai_requestresult");
    ASSERT_EQ(result.size(), 1);
    EXPECT_EQ(result[0].fields.value("fail_reason"), "42");
    // The first event still holds the first id after a second one was drawn, so events keep the id
    // that was current when they were reported.
    EXPECT_EQ(click[0].fields.value("action_id"), first);
    EXPECT_EQ(result[0].fields.value("action_id"), second);
    // The caller passed no such field, so the collector adds it by itself. The test checks its
    // presence and leaves its value open.
    EXPECT_TRUE(result[0].fields.contains("first_duration"));
}

using t2ttest::Text2TextFixture;

TEST_F(Text2TextFixture, SelectionEntryRule)
{
    openDeck();
    struct Case
    {
        QVariantMap params;
        bool fromSelect;
        const char *aiType;
    };
    // The two results are separate rules. The shortcut command keeps the selection entry but
    // changes the AI type, and yex_normal gives the selection type without being a selection
    // entry. The command id is compared with case: ai_translate matches, ai_Translate does not.
    const QList<Case> cases = {
        {{{"commandId", "Yex_aigc_Polish_float"}}, true, "ai-selectcontent"},
        {{{"commandId", "ai_translate"}}, true, "ai-selectcontent"},
        {{{"commandId", "ai_Translate"}}, false, "ZEP_AI"},
        {{{"isFromAiSelect", true}}, true, "ai-selectcontent"},
        {{{"isFromAiSelect", true}, {"commandId", "YexGenerateText_ShortCut"}}, true, "ZEP_AI"},
        {{{"isFromAiSelect", true}, {"isFromOldLogo", true}}, true, "ZEP_AI"},
        {{{"function_code", "yex_normal"}}, false, "ai-selectcontent"},
        {{}, false, "ZEP_AI"},
    };
    for (const Case &c : cases) {
        // A new controller for each row keeps the entry and type worked out for one set of
        // parameters from affecting the next.
        KText2TextController controller(doc.get());
        controller.openWithParams(c.params);
        EXPECT_EQ(controller.isFromSelectEntry(), c.fromSelect) << c.params.value("commandId").toString().toStdString();
        EXPECT_EQ(controller.aiType(), QLatin1String(c.aiType));
    }
}

TEST_F(Text2TextFixture, OpenPositionRules)
{
    openDeck();
    struct Case
    {
        QVariantMap params;
        const char *position;
    };
    // AI_tab is honoured by its exact spelling and for some keys: yex_generate_longer keeps it,
    // but ai_tab falls back to toolbar_reword, and yex_ai_switchstyle ignores it. For a key
    // outside the toolbar set, selectcontentposition wins over open_position.
    const QList<Case> cases = {
        {{{"ai_func_key", "yex_generate_longer"}, {"open_position", "AI_tab"}}, "AI_tab"},
        {{{"ai_func_key", "yex_generate_longer"}, {"open_position", "ai_tab"}}, "toolbar_reword"},
        {{{"ai_func_key", "yex_ai_switchstyle"}, {"open_position", "AI_tab"}}, "toolbar_reword"},
        {{{"ai_func_key", "yex_generate_modifyhappy"}, {"open_position", "AI_tab"}}, "AI_tab"},
        {{{"ai_func_key", "yex_generate_modifyhappy"}}, "toolbar_modify"},
        {{{"ai_func_key", "yex_ai_rewrite"}}, "toolbar"},
        {{{"ai_func_key", "other"}, {"selectcontentposition", "float_bar"}, {"open_position", "x"}}, "float_bar"},
        {{{"ai_func_key", "other"}}, ""},
    };
    // The toolbar keys need the text view state.
    KYexSelectionControl::setViewState(presentation.get(), 1);
    for (const Case &c : cases) {
        KText2TextController controller(doc.get());
        controller.openWithParams(c.params);
        EXPECT_EQ(controller.openPosition(), QLatin1String(c.position))
            << c.params.value("ai_func_key").toString().toStdString();
    }
}

TEST_F(Text2TextFixture, ToolbarKeyOutsideTextViewsRefusesAndCloses)
{
    openDeck();
    // The same key opens normally in view state 1, as the open position test shows, so the view
    // state alone causes the refusal here.
    KYexSelectionControl::setViewState(presentation.get(), 3);
    open({{"ai_func_key", "yex_ai_rewrite"}});
    EXPECT_EQ(toastText(), "Please select a single text box or switch to normal view and try again");
    EXPECT_EQ(box->plainToast()->messageType(), 1);
    // Closing is announced exactly once, and the box can still be asked for its toast after the
    // refusal.
    EXPECT_EQ(destroyed->count(), 1);
}

TEST_F(Text2TextFixture, MessagesAndToasts)
{
    openDeck();
    open({});
    QString message = QString::fromUtf8("服务异常（50001）请重试");
    // The text is cut at the full-width opening parenthesis and the new code is put in, so the
    // words after the old code go as well. ASCII parentheses do not count, which is why the second
    // message stays unchanged.
    KText2TextController::appendCodeToMessage(message, 7);
    EXPECT_EQ(message, QString::fromUtf8("服务异常（7）"));
    QString plain = QStringLiteral("no parenthesis (1)");
    KText2TextController::appendCodeToMessage(plain, 7);
    EXPECT_EQ(plain, QStringLiteral("no parenthesis (1)"));
    // The rows fit the leading digits above the lowest seven, followed by the last three:
    // 500426001 gives 50 and 001, hence 50001, and 1000000001 gives 100 and 001, hence 100001. A
    // short code such as 123 comes out unchanged.
    EXPECT_EQ(box->errorDisplayCode(500426001), 50001u);
    EXPECT_EQ(box->errorDisplayCode(1000000001), 100001u);
    EXPECT_EQ(box->errorDisplayCode(123), 123u);

    box->showToast("first");
    box->showToast("second"); // dropped while the first shows
    EXPECT_EQ(toastText(), "first");
    box->showErrorToastWithType(-1, 1);
    // No themed toast may exist yet, so the one found below must come from the next call.
    EXPECT_FALSE(box->themedToast());
    box->showErrorToastWithType(1000000030, 2);
    ASSERT_TRUE(box->themedToast());
    EXPECT_EQ(box->themedToast()->text(), "Network access is abnormal, please try again later");
    EXPECT_EQ(box->themedToast()->themeClassName(), "KxZepAIGCErrorToast");
}

// The themed toast wears the theme of its kind, also when one toast shows
// several kinds in turn.
TEST_F(Text2TextFixture, ThemedToastsWearTheThemeOfTheirKind)
{
    openDeck();
    open({});
    struct Case
    {
        int type;
        QString themeClass;
        int icon;
    };
    // Type and icon are numbered differently, for example type 2 has icon 3. The unknown type 9
    // comes last on purpose: a theme or icon left over from type 4 would show up there.
    const Case cases[] = {{2, "KxZepAIGCErrorToast", 3}, {3, "KxZepAIGCWaringToast", 2}, {1, "KxZepAIGCToast", 1},
                          {4, "KxZepAIGCSuccessToast", 5}, {9, QString(), 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        box->showStyledToast(QStringLiteral("told"), c.type);
        ASSERT_TRUE(box->themedToast());
        EXPECT_EQ(box->themedToast()->themeClassName(), c.themeClass);
        EXPECT_EQ(box->themedToast()->iconType(), c.icon);
        EXPECT_EQ(box->themedToast()->messageType(), c.type);
    }
}

TEST_F(Text2TextFixture, CloseBoxOnceAndWithoutAskingWhenBanned)
{
    openDeck();
    open({});
    box->closeBox();
    // The second call must be harmless, since the count below allows a single announcement.
    box->closeBox();
    EXPECT_TRUE(box->isClosing());
    EXPECT_EQ(destroyed->count(), 1);

    // A barred user's answer closes the box even with the result dialog open.
    delete box.data();
    // This opens a new box after the first was deleted. The count expected below is 1 again, so it
    // covers the new box alone.
    open({});
    box->switchPage(1);
    box->onCheckAIAccess(false, {{"msg", "use banned"}});
    EXPECT_TRUE(box->isUseBanned());
    EXPECT_EQ(destroyed->count(), 1);
}

// The first-request state is shared by all collectors, and another test here already reports such
// events. The real checks therefore sit in a disabled test that is started separately.
TEST(Text2TextInfoCollect, TheActionIdWinsOnceDrawnAndOnlyTheFirstRequestsAreFirst)
{
    kyextest::expectChildTestPasses(QStringLiteral("Text2TextInfoCollect.DISABLED_ChildFirstRequests"));
}

// GoogleTest skips names starting with DISABLED_ in a normal run, so this body runs only when it
// is asked for explicitly.
TEST(Text2TextInfoCollect, DISABLED_ChildFirstRequests)
{
    kdatacollection::control::clear();
    KText2TextInfoCollect one, two;
    QVariantMap fields{{"action_id", "caller"}};
    const QVariantMap before = fields;
    // No id has been drawn yet, so the caller's own action_id goes through. After the ClickRequest
    // below, the same field is overridden by the collector's id.
    one.reportInfoCollectEvent(KText2TextInfoCollect::ResultUse, fields);
    EXPECT_EQ(kdatacollection::control::eventsNamed("ai_resultuse").last().fields.value("action_id"), "caller");
    one.reportInfoCollectEvent(KText2TextInfoCollect::ClickRequest, fields);
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}$").match(one.actionId()).hasMatch()) << one.actionId().toStdString();
    QVariantMap other = before;
    one.reportInfoCollectEvent(KText2TextInfoCollect::ResultUse, other);
    EXPECT_EQ(kdatacollection::control::eventsNamed("ai_resultuse").last().fields.value("action_id"), one.actionId());
    one.reportInfoCollectEvent(KText2TextInfoCollect::CreateRequest, other);
    two.reportInfoCollectEvent(KText2TextInfoCollect::CreateRequest, other);
    // The results are sent in the opposite order to the creates, so the first result comes from
    // the collector that was second to create. It still counts as first, which shows that each
    // kind of event is tracked on its own and across collectors.
    two.reportInfoCollectEvent(KText2TextInfoCollect::RequestResult, other);
    one.reportInfoCollectEvent(KText2TextInfoCollect::RequestResult, other);
    const auto created = kdatacollection::control::eventsNamed("ai_createrequest");
    const auto results = kdatacollection::control::eventsNamed("ai_requestresult");
    ASSERT_EQ(created.size(), 2);
    ASSERT_EQ(results.size(), 2);
    EXPECT_EQ(created[0].fields.value("is_first_request"), "true");
    EXPECT_EQ(created[1].fields.value("is_first_request"), "false");
    EXPECT_EQ(results[0].fields.value("is_first_request"), "true");
    EXPECT_EQ(results[1].fields.value("is_first_request"), "false");
    EXPECT_FALSE(kdatacollection::control::eventsNamed("ai_resultuse").last().fields.contains("is_first_request"));
}
