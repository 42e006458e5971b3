// Usage events of the assistant's intentions.
#include "core/records/knavimorequestmsg.h"
#include "mralite/kdatacollection.h"
#include "usage/kyexnavimoinfocollect.h"
#include "yexcore/kyexhostcontrol.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

using navimo_info_collect::KYexNavimoInfoCollect;

namespace {
using Fields = QHash<QString, QString>;

// Gives the fields of the newest recorded event. An empty log yields an empty hash, so a check on
// an event that was never sent fails on a value and last() is not called on an empty list.
Fields lastFields()
{
    const auto events = kdatacollection::control::events();
    return events.isEmpty() ? Fields() : events.last().fields;
}

// An empty function code is not set at all, so a "" in the case table means a message that carries
// no code of its own.
KNavimoRequestMsg request(const QString &functionCode, const QVariantMap &panel = {})
{
    KNavimoRequestMsg msg(panel);
    if (!functionCode.isEmpty())
        msg.setFunctionCode(functionCode);
    return msg;
}

// The replies built here differ only in their map, so keys such as msg_finished, error_code and
// data decide what is reported.
knavimo::KNavimoIpcResult result(const QVariantMap &map)
{
    return knavimo::KNavimoIpcResult(0, map);
}

// Each test gets a new collector with session S1 and request R1. Tests then assign its other
// members directly, so a field seen in an event can be traced to the member, the message or the
// extra fields.
class AssistantCollectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Host state is shared by the whole process, so it is reset before the collector exists.
        // The result test relies on an empty event log right after this set-up.
        KYexHostControl::reset();
        collect = navimo_info_collect::createInfoCollect();
        // A fatal failure in SetUp keeps the test body from running, so the null pointer is used
        // neither below nor in a test.
        ASSERT_TRUE(collect);
        collect->sessionId = "S1";
        collect->requestId = "R1";
    }
    std::unique_ptr<KYexNavimoInfoCollect> collect;
};
} // namespace

// The code in the message wins over the member, and with neither of them "nature_language" is
// sent.
TEST_F(AssistantCollectTest, CreateRequestFunctionCodeImportWayAndSource)
{
    struct Case
    {
        QString requestCode, memberCode, content;
        QVariantMap panel;
        QString function, importWay, source; // importWay "<none>": absent
    };
    // In the third row fc_req beats fc_member, the import way still names a preset, and the panel
    // key retry_net turns the source into fail_retry. The last two rows have no content, so the
    // import way is left out; they also show that "retry" is matched with its case, since "Retry"
    // counts as a plain request.
    const Case cases[] = {
        {"", "", "hello", {}, "nature_language", "language", "request"},
        {"", "fc_member", "hello", {}, "fc_member", "languagep+preset", "request"},
        {"fc_req", "fc_member", "hello", {{"key", "retry_net"}}, "fc_req", "languagep+preset", "fail_retry"},
        {"", "", "", {{"action_key", "retry"}}, "nature_language", "<none>", "retry"},
        {"", "", "", {{"action_key", "Retry"}}, "nature_language", "<none>", "request"},
    };
    for (const Case &c : cases) {
        // One collector serves all rows, so both members are assigned every time and nothing
        // carries over from the row before.
        collect->functionCode = c.memberCode;
        collect->requestContent = c.content;
        collect->reportCreateRequest(request(c.requestCode, c.panel));
        const Fields f = lastFields();
        EXPECT_EQ(kdatacollection::control::events().last().name, QString("ai_createrequest"));
        EXPECT_EQ(f.value("function_code"), c.function);
        EXPECT_EQ(f.value("request_import_way", "<none>"), c.importWay);
        EXPECT_EQ(f.contains("ai_request_content"), !c.content.isEmpty());
        EXPECT_EQ(f.value("request_source"), c.source);
        EXPECT_EQ(f.value("session_id"), QString("S1"));
        EXPECT_EQ(f.value("request_id"), QString("R1"));
    }
}

// Three finished replies show the order in which the function code is looked up: the body inside
// data, then funcCode of the map, then the member.
TEST_F(AssistantCollectTest, RequestResultFilterFallbacksAndFailure)
{
    collect->functionCode = "fc_member";
    // In process: no event, the extra fields wait.
    collect->setExtraFields({{"x", "1"}});
    collect->reportRequestResult(result({{"msg_finished", false}}));
    EXPECT_TRUE(kdatacollection::control::events().isEmpty());
    EXPECT_FALSE(collect->extraFields.isEmpty());

    // Neither data nor funcCode is given, so the code and both ids come from the collector. The
    // waiting field x goes out with this event and is then used up.
    collect->reportRequestResult(result({{"msg_finished", true}, {"duration", "12"}}));
    Fields f = lastFields();
    EXPECT_EQ(f.value("result"), QString("success"));
    EXPECT_FALSE(f.contains("fail_reason"));
    EXPECT_EQ(f.value("function_code"), QString("fc_member"));
    EXPECT_EQ(f.value("session_id"), QString("S1"));
    EXPECT_EQ(f.value("request_id"), QString("R1"));
    EXPECT_EQ(f.value("duration"), QString("12"));
    EXPECT_EQ(f.value("x"), QString("1"));
    EXPECT_TRUE(collect->extraFields.isEmpty());

    // The two raw literals join into one JSON text. Its chat_sess_id S9 replaces S1, just as
    // taskId T2 in the map replaces R1.
    const QString data = R"({"chat_sess_id":"S9","biz_body":{"function_code":"fc_reply"},)"
                         R"("msg_body":{"message":{"content":"answer"}}})";
    collect->reportRequestResult(result({{"msg_finished", true}, {"data", data}, {"taskId", "T2"},
                                         {"funcCode", "fc_map"}, {"error_code", "E5"}, {"error_message", "no"}}));
    f = lastFields();
    EXPECT_EQ(f.value("result"), QString("fail"));
    EXPECT_EQ(f.value("fail_reason"), QString("E5"));
    EXPECT_EQ(f.value("fail_message"), QString("no"));
    EXPECT_EQ(f.value("function_code"), QString("fc_reply"));
    EXPECT_EQ(f.value("session_id"), QString("S9"));
    EXPECT_EQ(f.value("request_id"), QString("T2"));
    EXPECT_EQ(f.value("response_content"), QString("answer"));
    EXPECT_FALSE(f.contains("x"));

    // A numeric error code 0 means success. Without data the code falls back to fc_map, ahead of
    // the member fc_member.
    collect->reportRequestResult(result({{"msg_finished", true}, {"funcCode", "fc_map"}, {"error_code", 0}}));
    EXPECT_EQ(lastFields().value("function_code"), QString("fc_map"));
    EXPECT_EQ(lastFields().value("result"), QString("success"));
}

TEST_F(AssistantCollectTest, CommonFieldsExtraFieldsAndIntercept)
{
    // Opened before the report, because the integrity value and the cloud id in the event are
    // those of the open presentation.
    ASSERT_TRUE(KYexHostControl::openPresentation(
        QJsonObject{{"name", "d.pptx"}, {"integrity", "ic-7"}, {"cloud_file_id", "c-3"}, {"slides", QJsonArray()}}));
    // Extra fields cannot override a common field: "comp" stays "yex". The names fail_reason and
    // rec do not clash with one, so they pass through.
    collect->setExtraFields({{"comp", "other"}, {"fail_reason", "mine"}, {"rec", "r"}});
    collect->reportIntercept();
    Fields f = lastFields();
    EXPECT_EQ(kdatacollection::control::events().last().name, QString("ai_intercept"));
    EXPECT_EQ(kdatacollection::control::events().last().flags, 0);
    EXPECT_EQ(f.value("comp"), QString("yex"));
    EXPECT_EQ(f.value("ai_type"), QString("ai_assistant"));
    EXPECT_EQ(f.value("fail_reason"), QString("mine"));
    EXPECT_EQ(f.value("rec"), QString("r"));
    EXPECT_TRUE(f.contains("ai_request_content"));
    // An intercept event leaves out both ids even though the fixture has set them.
    EXPECT_FALSE(f.contains("session_id"));
    EXPECT_FALSE(f.contains("request_id"));
    EXPECT_EQ(f.value("integritycheckvalue"), QString("ic-7"));
    EXPECT_EQ(f.value("cloud_file_id"), QString("c-3"));
    // The two spaces between date and time belong to the expected format.
    EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d  \\d\\d:\\d\\d:\\d\\d$").match(f.value("current_time")).hasMatch());

    // The intercept event has used up the extra fields, so rec is gone here. No function code was
    // set in this test, hence "nature_language".
    collect->reportFinishRequest();
    f = lastFields();
    EXPECT_FALSE(f.contains("rec"));
    EXPECT_EQ(f.value("scene"), QString("discontinue"));
    EXPECT_EQ(f.value("function_code"), QString("nature_language"));
}

TEST_F(AssistantCollectTest, ActionKeysAndResultUse)
{
    // Each pair holds the given key and the expected answer_use. Known keys are matched with their
    // case: "positive" becomes "use", while "Positive" and "other" both end as "adjust". An empty
    // key stays empty.
    const QPair<QString, QString> keys[] = {{"", ""},           {"switch", "switch"},   {"retry", "retry"},
                                            {"change", "change"}, {"abort", "abort"},   {"positive", "use"},
                                            {"use", "use"},       {"negative", "abandon"}, {"abandon", "abandon"},
                                            {"changeImages", "change"}, {"Positive", "adjust"}, {"other", "adjust"}};
    for (const auto &k : keys) {
        EXPECT_EQ(KYexNavimoInfoCollect::mappedActionKey(k.first), k.second);
        collect->reportResultUse(k.first, QString());
        EXPECT_EQ(lastFields().value("answer_use", "<none>"), k.second);
        EXPECT_FALSE(lastFields().contains("content_detail"));
    }
    // Without an action key in the map answer_use is left out, unlike the call above with an empty
    // key. The result is "success" only here, where infocollect_result is true; the next call
    // lacks it and reports "fail".
    collect->reportResultUseEvent({{"infocollect_result", true}}, 0);
    EXPECT_FALSE(lastFields().contains("answer_use"));
    EXPECT_EQ(lastFields().value("result"), QString("success"));
    collect->reportResultUseEvent({{"infocollect_action_key", "negative"}}, 0);
    EXPECT_EQ(lastFields().value("answer_use"), QString("abandon"));
    EXPECT_EQ(lastFields().value("result"), QString("fail"));
}

TEST_F(AssistantCollectTest, ContentDetailOfTemplates)
{
    // Ids may be numbers or texts and keep their kind in the detail: 11 stays a number, "t2" a
    // text. A pay_type of 3 gives template_payment_type true, a pay_type of "1" leaves that field
    // out.
    collect->templates = {QJsonObject{{"id", 11}, {"tags", QJsonArray{"a"}}, {"pay_type", 3}},
                          QJsonObject{{"id", "t2"}, {"pay_type", "1"}}};
    const QJsonObject source{{"tid", "T7"}, {"moban_type", 3}};
    struct Case
    {
        QVariantMap event;
        int flags;
        QJsonObject expected; // empty: no detail
    };
    // Code 1, as number or text, describes infocollect_curSource and needs that source and an id
    // that is a number from 0 up. Codes 4 and 16 use the id as an index into templates, so id 1
    // picks "t2" with order "2". Index 2 lies past the two templates and gives no detail. Flags 1
    // set change_use to yes, flags 2 set adjustment_use to yes, and 0x100000 adds neither field.
    const Case cases[] = {
        {{}, 0, {}},
        {{{"function_code", "1"}, {"infocollect_lastSuccessId", 5}, {"infocollect_curSource", source}},
         1,
         {{"template_id", "T7"}, {"template_order", "2"}, {"template_payment_type", true}, {"change_use", "yes"}, {"adjustment_use", "no"}}},
        {{{"function_code", 1}, {"infocollect_lastSuccessId", -1}, {"infocollect_curSource", source}}, 0, {}},
        {{{"function_code", 1}, {"infocollect_lastSuccessId", "x"}, {"infocollect_curSource", source}}, 0, {}},
        {{{"function_code", 1}, {"infocollect_lastSuccessId", 0}}, 0, {}},
        {{{"function_code", 4}, {"infocollect_lastSuccessId", 0}},
         0x100000,
         {{"template_id", 11}, {"template_order", "1"}, {"template_payment_type", true}, {"tags", QJsonArray{"a"}}}},
        {{{"function_code", 16}, {"infocollect_lastSuccessId", 1}},
         2,
         {{"template_id", "t2"}, {"template_order", "2"}, {"change_use", "no"}, {"adjustment_use", "yes"}}},
        {{{"function_code", 8}, {"infocollect_lastSuccessId", 2}}, 0, {}},
        {{{"function_code", 5}, {"infocollect_lastSuccessId", 0}}, 0, {}},
    };
    for (const Case &c : cases) {
        const QString detail = collect->contentDetail(c.event, c.flags);
        EXPECT_EQ(QJsonDocument::fromJson(detail.toUtf8()).object(), c.expected) << detail.toStdString();
        // Parsing turns both "" and "{}" into an empty object, so this separate check makes sure
        // that no detail means an empty text.
        EXPECT_EQ(detail.isEmpty(), c.expected.isEmpty());
    }
    // The text is the indented JSON form with four spaces, so a switch to the compact form would
    // fail here.
    EXPECT_TRUE(collect->contentDetail(cases[1].event, 1).contains("\n    \"template_id\": \"T7\""));
}

TEST_F(AssistantCollectTest, FuncResultNeedsARequestId)
{
    const QPair<int, QString> codes[] = {{1, "success"}, {0, "fail"}, {2, "fail"}, {7, ""}};
    for (const auto &c : codes) {
        collect->reportFuncResult({{"infocollect_action_key", "use"}, {"function_code", 16}, {"infocollect_lastSuccessId", 0}}, c.first);
        EXPECT_EQ(lastFields().value("result", "<none>"), c.second);
        EXPECT_EQ(lastFields().value("func_name"), QString("use"));
    }
    // With no request id nothing is sent, and the extra fields stay waiting for a later event.
    collect->requestId.clear();
    collect->setExtraFields({{"x", "1"}});
    // The loop above has left its events in the log, so it is emptied before the check that no
    // event follows.
    kdatacollection::control::clear();
    collect->reportFuncResult({}, 1);
    EXPECT_TRUE(kdatacollection::control::events().isEmpty());
    EXPECT_FALSE(collect->extraFields.isEmpty());
}
