/*
 * Checks how a KNavimoReplyMsg is read from an IPC result, a plain map or its own JSON, and how it
 * is written back. result() puts reply text under "data" and the outcome, such as msg_finished or
 * error_code, beside it; the record draws reply_status from that outcome and fields such as
 * msg_seq from the data. Setters then change the record, and toJson() and toVariantMap() must keep
 * giving the same members and values. A table of ReadCase rows drives the reading tests.
 */
#include "core/records/knavimoreplymsg.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

namespace {
QJsonObject parse(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// Null data leaves the "data" entry out, which is a different input from text that isn't JSON; the
// noData and notJson rows use both. The result's own code is 0, so a failure comes from the
// entries in extra.
knavimo::KNavimoIpcResult result(const char *data, const QVariantMap &extra = QVariantMap())
{
    QVariantMap map = extra;
    if (data)
        map.insert(QStringLiteral("data"), QString::fromUtf8(data));
    return knavimo::KNavimoIpcResult(0, map);
}

struct ReadCase
{
    // Becomes the end of the test's name, so GoogleTest needs it unique and made of letters and
    // digits.
    const char *name;
    const char *data;
    QVariantMap extra;
    const char *expectedReply; // the read fields, before the output members
};

class ReplyReadTest : public ::testing::TestWithParam<ReadCase>
{
};

TEST_P(ReplyReadTest, readsTheReplyFields)
{
    const ReadCase &c = GetParam();
    // False turns the audit check off, so audit_no_pass comes from biz_body.
    KNavimoReplyMsg msg(result(c.data, c.extra), false);
    EXPECT_EQ(msg.reply(), parse(c.expectedReply)) << QJsonDocument(msg.reply()).toJson().constData();
}

const QVariantMap kFinished{{QStringLiteral("msg_finished"), true}};
// Finished and failed at once: the failed row expects the status "error", so an error code
// outranks msg_finished.
const QVariantMap kFailed{{QStringLiteral("msg_finished"), true},
                          {QStringLiteral("error_code"), QStringLiteral("40302")},
                          {QStringLiteral("error_message"), QStringLiteral("no permission")}};

// Status is "process" without msg_finished, "finished" with it, and "error" with a non-zero code.
// A numeric msg_seq of 7 reads as empty text, but a numeric parent_msg_seq of 6 becomes "6" and a
// null one gets no key. An audit_no_pass that isn't a boolean, here "x", reads as false. An
// error_code of 0 counts as success and is written as empty text. Text that isn't JSON and absent
// data both give the defaults.
INSTANTIATE_TEST_SUITE_P(
    Results, ReplyReadTest,
    ::testing::Values(
        ReadCase{"finished", R"({"msg_seq": "7", "stream": true})", kFinished,
                 R"({"msg_seq": "7", "stream": true, "reply_status": "finished", "error_code": "", "error_message": ""})"},
        ReadCase{"process", R"({"msg_seq": "7", "stream": true})", {},
                 R"({"msg_seq": "7", "stream": true, "reply_status": "process", "error_code": "", "error_message": ""})"},
        ReadCase{"failed", R"({"msg_seq": "8"})", kFailed,
                 R"({"msg_seq": "8", "stream": false, "reply_status": "error", "error_code": "40302", "error_message": "no permission"})"},
        ReadCase{"numericSeq", R"({"msg_seq": 7, "parent_msg_seq": 6})", kFinished,
                 R"({"msg_seq": "", "stream": false, "parent_msg_seq": "6", "reply_status": "finished", "error_code": "", "error_message": ""})"},
        ReadCase{"bizBody", R"({"biz_body": {"function_code": "ppt_icon", "audit_no_pass": "x"}, "parent_msg_seq": null})", {},
                 R"({"msg_seq": "", "stream": false, "function_code": "ppt_icon", "audit_no_pass": false, "reply_status": "process", "error_code": "", "error_message": ""})"},
        ReadCase{"zeroCodeIsSuccess", R"({})", QVariantMap{{QStringLiteral("error_code"), 0}, {QStringLiteral("msg_finished"), true}},
                 R"({"msg_seq": "", "stream": false, "reply_status": "finished", "error_code": "", "error_message": ""})"},
        ReadCase{"notJson", "not json", kFinished,
                 R"({"msg_seq": "", "stream": false, "reply_status": "finished", "error_code": "", "error_message": ""})"},
        ReadCase{"noData", nullptr, {},
                 R"({"msg_seq": "", "stream": false, "reply_status": "process", "error_code": "", "error_message": ""})"}),
    [](const ::testing::TestParamInfo<ReadCase> &info) { return std::string(info.param.name); });

TEST(ReplyMsg, auditCheckReadsTheAuditStatus)
{
    const char *data = R"({"biz_body": {"audit_no_pass": false}, "business_data": {"audit": {"audit_status": 1}}})";
    // With the check on, an audit_status of 1 gives true although biz_body says false; with it
    // off, biz_body's false stands.
    EXPECT_TRUE(KNavimoReplyMsg(result(data), true).reply().value("audit_no_pass").toBool());
    EXPECT_FALSE(KNavimoReplyMsg(result(data), false).reply().value("audit_no_pass").toBool());
}

TEST(ReplyMsg, statusNamesBothWays)
{
    struct Case { int number; const char *name; int readBack; };
    // Unknown numbers don't survive: 7 and -1 are written as an empty name, and an empty name
    // reads back as 1, loading.
    const Case cases[] = {{0, "error", 0}, {1, "loading", 1}, {2, "process", 2}, {3, "finished", 3}, {7, "", 1}, {-1, "", 1}};
    for (const Case &c : cases) {
        KNavimoReplyMsg msg;
        msg.setReplyStatus(c.number);
        EXPECT_EQ(msg.toJson().value("reply_status").toString(), QString::fromUtf8(c.name));
        EXPECT_EQ(msg.replyStatus(), c.readBack) << c.number;
        EXPECT_EQ(replyStatusFromName(QString::fromUtf8(c.name)), c.readBack);
    }
    // Case matters: "Finished" isn't known and falls back to 1.
    EXPECT_EQ(replyStatusFromName(QStringLiteral("Finished")), 1);
    EXPECT_EQ(KNavimoReplyMsg().replyStatus(), 1);
}

TEST(ReplyMsg, defaultRecordWritesThreeEmptyMembers)
{
    KNavimoReplyMsg msg;
    // 9 is the code of a record that wasn't made from an IPC result; the records made from a map
    // and from JSON below give it too.
    EXPECT_EQ(msg.code(), 9);
    EXPECT_EQ(msg.toJson(), parse(R"({"reply_input": {}, "reply_bubble": {}, "response_data": {}})"));
    EXPECT_EQ(msg.toVariantMap(), msg.toVariantMap());
}

TEST(ReplyMsg, recordFromAMapWritesItsJsonAsResponseData)
{
    KNavimoReplyMsg msg(QVariantMap{{QStringLiteral("msg_seq"), QStringLiteral("3")}}, false);
    EXPECT_EQ(msg.code(), 9);
    EXPECT_EQ(msg.replyStatus(), int(ReplyStatusProcess));
    const QJsonObject response = msg.toJson().value("response_data").toObject();
    ASSERT_EQ(response.keys(), QStringList{QStringLiteral("data")});
    // The data member is JSON as text inside the JSON, so it is parsed again and compared as an
    // object, whatever its spacing.
    EXPECT_EQ(parse(response.value("data").toString().toUtf8().constData()), parse(R"({"msg_seq": "3"})"));
    EXPECT_EQ(msg.reply().value("msg_seq").toString(), QStringLiteral("3"));
}

TEST(ReplyMsg, recordFromItsOwnJsonKeepsInputAndBubbleButNotResponseData)
{
    KNavimoReplyMsg original(result(R"({"msg_seq": "1"})", kFinished), false);
    original.setReplyInput(parse(R"({"text": "in"})"));
    original.setBubbleId(QStringLiteral("b1"));
    original.setTextBubble(QStringLiteral("hello"));
    const QJsonObject written = original.toJson();
    // Makes sure there was response data to lose, since the record read back must have none.
    EXPECT_FALSE(written.value("response_data").toObject().isEmpty());

    KNavimoReplyMsg back(written);
    EXPECT_EQ(back.code(), 9);
    EXPECT_TRUE(back.resultMap().isEmpty());
    const QJsonObject again = back.toJson();
    EXPECT_EQ(again.value("response_data").toObject(), QJsonObject());
    EXPECT_EQ(again.value("reply_input").toObject(), parse(R"({"text": "in"})"));
    EXPECT_EQ(again.value("reply_bubble").toObject(), written.value("reply_bubble").toObject());
    // No template is set on this record by a call; it has to come back from the JSON.
    EXPECT_EQ(back.bubbleTemplate(), int(BubbleTemplateText));
    EXPECT_EQ(back.replyStatus(), int(ReplyStatusFinished));
}

TEST(ReplyMsg, mapFormIsTheJsonFormAsAMap)
{
    // What the panel is handed (the map) and what a dock is sent (the JSON)
    // carry the same members and values, for records of every origin.
    KNavimoReplyMsg answered(result(R"({"msg_seq": "5", "stream": true, "parent_msg_seq": 4,
                                        "biz_body": {"function_code": "ppt_generate_slide_1.0"}})",
                                    kFinished),
                             false);
    answered.setReplyInput(parse(R"({"text": "in", "n": 2})"));
    answered.setBubbleId(QStringLiteral("B1"));
    answered.setNeedStopButton(true);
    answered.setTextBubble(QStringLiteral("Slide is being generated3/20page"));
    // Replaces the "finished" that was read from the result; the map is expected to say "process".
    answered.setReplyStatus(ReplyStatusProcess);
    KNavimoReplyMsg failed(result(R"({"msg_seq": "8"})", kFailed), false);
    failed.setFunctionCode(QStringLiteral("f"));
    KNavimoReplyMsg fromMap(QVariantMap{{QStringLiteral("msg_seq"), QStringLiteral("3")}}, false);
    KNavimoReplyMsg empty(knavimo::KNavimoIpcResult(0, QVariantMap()), false);
    empty.setNeedCreateBubble(true, QStringLiteral("createbubblekey_1"));
    KNavimoReplyMsg fromJson(answered.toJson());
    KNavimoReplyMsg blank;
    for (KNavimoReplyMsg *msg : {&answered, &failed, &fromMap, &empty, &fromJson, &blank}) {
        const QVariantMap map = msg->toVariantMap();
        EXPECT_EQ(map, msg->toJson().toVariantMap())
            << QJsonDocument(QJsonObject::fromVariantMap(map)).toJson().constData();
        // A second call must give an equal map, so writing may not use up or alter what it reads.
        EXPECT_EQ(msg->toVariantMap(), map);
    }
    EXPECT_EQ(answered.toVariantMap().value(QStringLiteral("reply_status")).toString(), QStringLiteral("process"));
    EXPECT_EQ(answered.toVariantMap().value(QStringLiteral("parent_msg_seq")).toString(), QStringLiteral("4"));
    EXPECT_EQ(failed.toVariantMap().value(QStringLiteral("error_code")).toString(), QStringLiteral("40302"));
}

TEST(ReplyMsg, accessorsReadTheData)
{
    QVariantMap extra{{QStringLiteral("error_code"), QStringLiteral("50008")},
                      {QStringLiteral("error_message"), QStringLiteral("busy")}};
    // error_code and error_message sit beside the data, while value(), bizBody() and msgBody()
    // look inside it.
    KNavimoReplyMsg msg(result(R"({"biz_body": {"function_code": "f"}, "msg_body": {"message": {"content": "c"}}, "n": 2})", extra), false);
    EXPECT_EQ(msg.errorCode(), 50008);
    EXPECT_EQ(msg.errorMessage(), QStringLiteral("busy"));
    EXPECT_EQ(msg.value(QStringLiteral("n")).toInt(), 2);
    EXPECT_FALSE(msg.value(QStringLiteral("absent")).isValid());
    EXPECT_EQ(msg.bizBody().value(QStringLiteral("function_code")).toString(), QStringLiteral("f"));
    EXPECT_EQ(msg.msgBody().value(QStringLiteral("message")).toMap().value(QStringLiteral("content")).toString(),
              QStringLiteral("c"));
    EXPECT_EQ(msg.functionCode(), QStringLiteral("f"));
    msg.setFunctionCode(QStringLiteral("g"));
    EXPECT_EQ(msg.functionCode(), QStringLiteral("g"));

    // A code that isn't a number gives errorCode() 0 while the status is still error, so 0 from
    // errorCode() doesn't prove success.
    KNavimoReplyMsg nonNumeric(result("{}", {{QStringLiteral("error_code"), QStringLiteral("E1")}}), false);
    EXPECT_EQ(nonNumeric.errorCode(), 0);
    EXPECT_EQ(nonNumeric.replyStatus(), int(ReplyStatusError));
}
} // namespace
