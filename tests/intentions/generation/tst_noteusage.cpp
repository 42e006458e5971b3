// Usage events of the speaker-notes features: names, common fields, the
// request result rule and the used file range.
#include "mralite/kmxqinfoc.h"
#include "usage/knoteusagerecord.h"
#include "usage/kslideprogressdetail.h"
#include "yexcore/kyexhostcontrol.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {
class NoteUsageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KYexHostControl::reset();
        kmxqinfoc::control::reset();
        record.openPosition = "ribbon";
        record.sessionId = "chat-1";
        record.requestId = "req-1";
        record.functionCode = "ppt_note_contentpage";
    }
    kmxqinfoc::control::GeneralEvent last() const { return kmxqinfoc::control::events().value(0); }
    KNoteUsageRecord record;
};

knavimo::KNavimoIpcResult reply(const QVariantMap &extra, bool finished)
{
    QVariantMap map{{"msg_finished", finished}, {"taskId", "task-9"}, {"duration", "120"},
                    {"data", QString(R"({"biz_body":{"function_code":"ppt_note_type"}})")}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        map.insert(it.key(), it.value());
    return knavimo::KNavimoIpcResult(0, map);
}
} // namespace

TEST_F(NoteUsageTest, eventNamesAndCommonFields)
{
    EXPECT_EQ(noteEventName(0), QString("ai_createrequest"));
    EXPECT_EQ(noteEventName(7), QString("ai_open"));
    EXPECT_EQ(noteEventName(8), QString());
    EXPECT_EQ(record.trackId.size(), 32);
    EXPECT_EQ(record.trackId, record.trackId.toUpper());
    reportNoteOpen(record);
    const auto e = last();
    EXPECT_EQ(e.name, QString("ai_open"));
    EXPECT_EQ(e.fields.value("comp"), QString("yex"));
    EXPECT_EQ(e.fields.value("ai_type"), QString("zep_ai"));
    EXPECT_EQ(e.fields.value("rp"), QString("1"));
    EXPECT_EQ(e.fields.value("track_id"), record.trackId);
    EXPECT_EQ(e.fields.value("open_position"), QString("ribbon"));
    EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d  \\d\\d:\\d\\d:\\d\\d$").match(e.fields.value("current_time")).hasMatch());
    // Without an active document there is no integrity value and no cloud id.
    EXPECT_FALSE(e.fields.contains("integritycheckvalue"));
    EXPECT_FALSE(e.fields.contains("cloud_file_id"));
}

TEST_F(NoteUsageTest, theActiveDocumentAddsItsIdentifiers)
{
    ASSERT_TRUE(KYexHostControl::openPresentation(
        QJsonObject{{"name", "d.pptx"}, {"integrity", "ic-7"}, {"cloud_file_id", "c-3"}, {"slides", QJsonArray()}}));
    reportNoteFuncShow(record, 2);
    const auto e = last();
    EXPECT_FALSE(e.fields.value("integritycheckvalue").isEmpty());
    EXPECT_EQ(e.fields.value("cloud_file_id"), QString("c-3"));
    EXPECT_EQ(e.fields.value("page_name"), QString("decide_page"));
}

TEST_F(NoteUsageTest, requestResults)
{
    struct Case
    {
        QVariantMap extra;
        bool finished;
        QString result; // empty: no event
        QString reason;
    };
    const Case cases[] = {
        {{}, false, QString(), QString()},                                  // still loading
        {{}, true, "success", QString()},                                   // no error_code
        {{{"error_code", 0}}, true, "success", QString()},                  // 0 is a success
        {{{"error_code", "0"}}, true, "success", QString()},
        {{{"error_code", 50014}, {"msg_failed", true}}, true, "fail", "50014"},
        {{{"error_code", "E1"}}, true, "fail", "E1"},                       // not a number: failure
    };
    for (const Case &c : cases) {
        kmxqinfoc::control::reset();
        reportNoteRequestResult(record, reply(c.extra, c.finished));
        const auto events = kmxqinfoc::control::eventsNamed("ai_requestresult");
        if (c.result.isEmpty()) {
            EXPECT_TRUE(events.isEmpty());
            continue;
        }
        ASSERT_EQ(events.size(), 1);
        const auto &f = events.first().fields;
        EXPECT_EQ(f.value("result"), c.result);
        EXPECT_EQ(f.contains("fail_reason"), !c.reason.isEmpty());
        EXPECT_EQ(f.value("fail_reason"), c.reason);
        EXPECT_EQ(f.value("request_id"), QString("task-9"));
        EXPECT_EQ(f.value("duration"), QString("120"));
        EXPECT_EQ(f.value("function_code"), QString("ppt_note_type"));
        EXPECT_EQ(f.value("session_id"), QString("chat-1"));
    }
}

TEST_F(NoteUsageTest, resultUseFinishAndCreate)
{
    reportNoteResultUse(record, 5);
    EXPECT_EQ(last().fields.value("answer_use"), QString());
    kmxqinfoc::control::reset();
    reportNoteResultUse(record, 6);
    EXPECT_EQ(last().fields.value("answer_use"), QString("decidepage_close"));
    kmxqinfoc::control::reset();
    reportNoteFinishRequest(record, 1234, 1);
    EXPECT_EQ(last().fields.value("scene"), QString("stop"));
    EXPECT_EQ(last().fields.value("duration"), QString("1234"));
    EXPECT_EQ(last().fields.value("request_id"), QString("req-1"));
    kmxqinfoc::control::reset();
    reportNoteFinishRequest(record, 5, 9);
    EXPECT_FALSE(last().fields.contains("scene"));
    kmxqinfoc::control::reset();
    record.setRequestContent("short notes");
    reportNoteCreateRequest(record);
    EXPECT_EQ(last().fields.value("ai_request_content"), QString("short notes"));
    EXPECT_EQ(last().fields.value("function_code"), QString("ppt_note_contentpage"));
    kmxqinfoc::control::reset();
    reportNoteFinishSession(record);
    EXPECT_EQ(last().fields.value("scene"), QString("discontinue"));
}

TEST_F(NoteUsageTest, usedFileRange)
{
    const QString text = noteUsedFileRangeText(4, {2, 5, 7});
    EXPECT_TRUE(text.contains('\n'));
    const int pages = text.indexOf("ppt_pagenums");
    ASSERT_GE(pages, 0) << text.toStdString();
    EXPECT_LT(pages, text.indexOf("ppt_pagetype")) << text.toStdString();
    const QJsonObject o = QJsonDocument::fromJson(text.toUtf8()).object();
    EXPECT_EQ(o.value("ppt_pagenums").toInt(), 3);
    EXPECT_EQ(o.value("ppt_pagetype").toString(), QString("selected_ppt"));
    setNoteUsedFileRange(record, {{"slideRange", 2}}, {});
    EXPECT_EQ(record.usedFileRange, QString());
    setNoteUsedFileRange(record, {{"slideRange", 2}}, {1});
    EXPECT_TRUE(record.usedFileRange.contains("all_ppt"));
    setNoteUsedFileRange(record, {{"slideRange", "x"}}, {1, 2});
    EXPECT_TRUE(record.usedFileRange.contains("all_ppt"));
    reportNoteClickRequest(record);
    EXPECT_EQ(last().fields.value("used_file_range"), record.usedFileRange);
    EXPECT_EQ(QJsonDocument::fromJson(makeSlideProgressDetail(2, 5).toUtf8()).object(),
              (QJsonObject{{"generate_slide", "2"}, {"total_page", "5"}}));
    EXPECT_TRUE(makeSlideProgressDetail(3, 5).contains("\n    \"generate_slide\": \"3\""));
    EXPECT_EQ(makeSlideProgressDetail(6, 5), QString());
}
