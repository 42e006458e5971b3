// Usage events of presentation generation and of the Figma flow: common
// fields, request fields by event, builders, replies and the collection mode.
#include "mralite/kdatacollection.h"
#include "mralite/kmxqinfocdetail.h"
#include "mralite/kvivarorcontrol.h"
#include "mralite/kxloggerlitecontrol.h"
#include "usage/kfigmainfocollect.h"
#include "usage/kyexgeneratepptinfocollect.h"
#include "yexcore/kyexhostcontrol.h"

#include "kyextestutil.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>

namespace {
using Fields = QHash<QString, QString>;

// For an empty log the index is -1, and QList::value then returns a default event, so the fields
// are simply empty.
Fields lastFields()
{
    return kdatacollection::control::events().value(kdatacollection::control::events().size() - 1).fields;
}

// An empty log gives an empty name, which matches no event name expected here.
QString lastName()
{
    const auto events = kdatacollection::control::events();
    return events.isEmpty() ? QString() : events.last().name;
}

// A reply part of the session service; unfinished parts without an error are in process.
knavimo::KNavimoIpcResult reply(bool finished, const QVariantMap &extra = {})
{
    // The session id S7, the function code fc_reply and the answer text sit inside this JSON text,
    // whereas the task id T9 and the duration are plain entries of the map below.
    const QString data = QStringLiteral(R"({"chat_sess_id":"S7","biz_body":{"function_code":"fc_reply"},)"
                                        R"("msg_body":{"message":{"content":"the answer"}}})");
    QVariantMap map{{"duration", "321"}, {"taskId", "T9"}, {"data", data}, {"msg_finished", finished}};
    // insert replaces an existing key, so extra can override the defaults as well as add entries
    // such as error_code.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        map.insert(it.key(), it.value());
    return knavimo::KNavimoIpcResult(0, map);
}

// Collectors are created in the tests, not here, since some tests need several of them or must set
// the platform first.
class GenerateCollectTest : public ::testing::Test
{
protected:
    void SetUp() override { KYexHostControl::reset(); }
    // An active presentation saved as a real file of 5 bytes.
    void openSavedPresentation()
    {
        // A real folder and file are needed because file_volume is expected to be the size on
        // disk.
        const QString folder = kyextest::tempFolder();
        QFile file(QDir(folder).filePath("deck.pptx"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("12345");
        // Closing writes the buffered bytes out, so the size is 5 before the presentation is
        // opened.
        file.close();
        // A failed ASSERT ends only this helper, not the test that called it, and it needs a
        // function that returns void.
        ASSERT_TRUE(KYexHostControl::openPresentation(QJsonObject{{"name", "deck.pptx"},
                                                                  {"folder", folder},
                                                                  {"integrity", "ic-1"},
                                                                  {"cloud_file_id", "cf-1"},
                                                                  {"slides", QJsonArray()}}));
    }
};
} // namespace

// The inner block covers the state without a presentation: file_volume is "0" and the integrity
// and cloud fields are absent rather than empty.
TEST_F(GenerateCollectTest, CommonFieldsWithAndWithoutAnActivePresentation)
{
    {
        KYexGeneratePptInfoCollect collect;
        collect.reportOpen();
        const Fields f = lastFields();
        EXPECT_EQ(lastName(), QString("ai_open"));
        EXPECT_EQ(kdatacollection::control::events().last().flags, 0);
        EXPECT_EQ(f.value("comp"), QString("yex"));
        EXPECT_EQ(f.value("ai_type"), QString("generate_ppt"));
        EXPECT_EQ(f.value("track_id"), collect.trackId());
        // The track id is 32 characters long and unchanged by toUpper, so it has neither
        // separators of a longer id form nor lower-case letters.
        EXPECT_EQ(collect.trackId().size(), 32);
        EXPECT_EQ(collect.trackId(), collect.trackId().toUpper());
        EXPECT_EQ(f.value("open_position"), QString());
        EXPECT_EQ(f.value("rp"), QString("1"));
        EXPECT_TRUE(f.contains("upload_file_id"));
        EXPECT_FALSE(f.contains("integritycheckvalue"));
        EXPECT_FALSE(f.contains("cloud_file_id"));
        EXPECT_EQ(f.value("file_volume"), QString("0"));
    }
    openSavedPresentation();
    KYexGeneratePptInfoCollect collect;
    EXPECT_EQ(collect.documentId().size(), 32);
    // Given values win over the collector's own, but empty ones are treated differently by field.
    // The empty file_volume is filled with the size 5, while the empty upload_file_suffix is kept
    // although "docx" is stored.
    QVariantMap given{{"ai_type", "mine"}, {"docid", "D1"}, {"file_volume", ""}, {"upload_file_suffix", ""}};
    collect.setUploadFileSuffix("docx");
    collect.reportMap(AiOpen, given);
    Fields f = lastFields();
    EXPECT_EQ(f.value("ai_type"), QString("mine"));
    EXPECT_EQ(f.value("docid"), QString("D1"));
    EXPECT_EQ(f.value("file_volume"), QString("5"));
    EXPECT_EQ(f.value("upload_file_suffix"), QString()); // present, so kept empty
    EXPECT_EQ(f.value("integritycheckvalue"), QString("ic-1"));
    EXPECT_EQ(f.value("cloud_file_id"), QString("cf-1"));
    // An empty docid is replaced by the collector's document id. The suffix is not in the map this
    // time, so the stored "docx" is sent.
    collect.reportMap(AiOpen, {{"docid", ""}});
    f = lastFields();
    EXPECT_EQ(f.value("docid"), collect.documentId());
    EXPECT_EQ(f.value("upload_file_suffix"), QString("docx"));
}

// On this platform no field with an empty value is sent, and the stored upload id U1 is left out
// even though it is not empty.
TEST_F(GenerateCollectTest, FirebasePlatformDropsEmptiesAndTheUploadFields)
{
    kmxqinfo::control::setFirebasePlatform(true);
    KYexGeneratePptInfoCollect collect;
    collect.setUploadFileId("U1");
    collect.reportMap(AiOpen, {});
    Fields f = lastFields();
    EXPECT_FALSE(f.contains("rp"));
    EXPECT_FALSE(f.contains("upload_file_id"));
    for (auto it = f.begin(); it != f.end(); ++it)
        EXPECT_FALSE(it.value().isEmpty()) << it.key().toStdString();
    // Only the stored upload id is held back; one given by the caller still goes out.
    collect.reportMap(AiOpen, {{"upload_file_id", "given"}});
    EXPECT_EQ(lastFields().value("upload_file_id"), QString("given"));
    collect.reportClickRequest({{"action_id", "A"}});
    EXPECT_FALSE(lastFields().contains("file_num"));
    // Both entries are given with a value here, so their absence comes from the platform and not
    // from the removal of empty fields.
    collect.reportCreateRequest("fc", {{"generate_type", "g"}, {"content_detail", "cd"}});
    EXPECT_FALSE(lastFields().contains("generate_type"));
    EXPECT_FALSE(lastFields().contains("ai_request_content_detail"));
}

TEST_F(GenerateCollectTest, OpenPositionAndFileEntry)
{
    struct Case
    {
        QString given, stored;
        bool fileEntry;
    };
    // An empty position and "toolbar_search" are replaced by the default, whereas "Toolbar_Search"
    // is kept, so the comparison heeds case. "newfile" is stored as given but is not a file entry.
    const Case cases[] = {{"", "Homepage_TemplateSearch_AIgenerate", false},
                          {"toolbar_search", "Homepage_TemplateSearch_AIgenerate", false},
                          {"Toolbar_Search", "Toolbar_Search", false},
                          {"newfile", "newfile", false},
                          {"file_generate_ppt", "file_generate_ppt", true},
                          {"mindppt", "mindppt", true},
                          {"mindpptleft", "mindpptleft", true}};
    for (const Case &c : cases) {
        // A new collector for each row keeps the position of the previous row from hiding a value
        // that was not stored.
        KYexGeneratePptInfoCollect collect;
        collect.setOpenPosition(c.given);
        EXPECT_EQ(collect.openPosition(), c.stored);
        EXPECT_EQ(collect.isFileEntry(), c.fileEntry) << c.given.toStdString();
    }
}

// reportMap adds request fields according to the event, and whether a given action id or the
// stored one wins depends on that event too.
TEST_F(GenerateCollectTest, RequestFieldsByEvent)
{
    KYexGeneratePptInfoCollect collect;
    collect.setActionId("A0");
    // Set to show that reportMap ignores it: the AiRequestResult row still expects the source
    // "request".
    collect.retry = true;
    struct Case
    {
        int event;
        QVariantMap given;
        Fields expected; // a value "*" only asks for the key
    };
    // A create request overwrites the given "x" with the stored A0, while AiFuncClick and AiOpen
    // keep what was given. AiMonitor keeps the theme "t" but turns an empty one into
    // "generate_ppt". Expected empty values still require the key, because a missing one reads
    // "<missing>".
    const Case cases[] = {
        {AiCreateRequest, {{"action_id", "x"}}, {{"action_id", "A0"}, {"request_id", ""}, {"session_id", ""}}},
        {AiRequestResult, {{"request_id", "R"}}, {{"request_source", "request"}, {"action_id", "A0"}, {"request_id", "R"}}},
        {AiFuncClick, {{"action_id", "mine"}}, {{"action_id", "mine"}}},
        {AiFuncClick, {}, {{"action_id", "A0"}}},
        {AiMonitor, {{"ai_theme", "t"}}, {{"ai_theme", "t"}, {"action_id", "A0"}}},
        {AiMonitor, {{"ai_theme", ""}}, {{"ai_theme", "generate_ppt"}}},
        {AiOpen, {{"action_id", "x"}}, {{"action_id", "x"}, {"session_id", ""}}},
    };
    for (const Case &c : cases) {
        collect.reportMap(c.event, c.given);
        const Fields f = lastFields();
        EXPECT_EQ(lastName(), aiInfoCollectEventName(c.event));
        for (auto it = c.expected.begin(); it != c.expected.end(); ++it)
            EXPECT_EQ(f.value(it.key(), "<missing>"), it.value()) << c.event << " " << it.key().toStdString();
    }
    // Every event 9 draws a new action id and keeps it.
    collect.reportMap(AiClickRequest, {});
    const QString first = lastFields().value("action_id");
    // The same empty map is sent again, so a different id can only come from a new draw. The
    // stored id must follow it, because later events fall back to that id.
    collect.reportMap(AiClickRequest, {});
    const QString second = lastFields().value("action_id");
    EXPECT_EQ(first.size(), 32);
    EXPECT_NE(first, second);
    EXPECT_EQ(collect.actionId(), second);
    EXPECT_EQ(lastFields().value("ai_theme"), QString("generate_ppt"));
}

// An id without a name sends no event at all but leaves a line in the log, so a gap in the
// numbering such as 14 is noticed.
TEST_F(GenerateCollectTest, UnknownEventIdIsDroppedAndLogged)
{
    KYexGeneratePptInfoCollect collect;
    // Emptied first, so the message found below was written by this test.
    kxloggerlite::clear();
    collect.reportMap(14, {});
    collect.reportMap(99, {});
    collect.reportMap(-1, {});
    EXPECT_TRUE(kdatacollection::control::events().isEmpty());
    EXPECT_TRUE(kxloggerlite::containsFragment("kyexnavimobase", QStringLiteral("event id 14 has no name")));
    // A known id after the dropped ones shows that the collector still reports.
    collect.reportMap(AiOverseaCommonEvent, {});
    EXPECT_EQ(lastName(), QString("oversea_aicommon_event"));
}

// Ids counted once and ids counted more often go into two separate fields, and neither is sent
// until something has been counted.
TEST_F(GenerateCollectTest, SinglePageResourceFields)
{
    KYexGeneratePptInfoCollect collect;
    collect.reportMap(AiResultUse, {});
    EXPECT_FALSE(lastFields().contains("single_page_resource_id"));
    // 12 is counted once, 30 twice and 7 three times. So 12 is listed as single, and the repeated
    // ones become "a_30,b_7", each with a letter in front and not sorted by id.
    for (int id : {12, 30, 30, 7, 7, 7})
        collect.countSinglePageResource(id);
    collect.reportMap(AiResultUse, {{"function_code", "f"}});
    Fields f = lastFields();
    EXPECT_EQ(f.value("single_page_resource_id"), QString("12"));
    EXPECT_EQ(f.value("repeat_single_page_resource_id"), QString("a_30,b_7"));
    // The function code "f" given in the map is not sent on with this event.
    EXPECT_EQ(f.value("function_code"), QString());
    // Nothing repeats here, so the field for repeated ids is present but empty.
    KYexGeneratePptInfoCollect singles;
    singles.countSinglePageResource(4);
    singles.countSinglePageResource(5);
    singles.reportMap(AiResultUse, {});
    f = lastFields();
    EXPECT_EQ(f.value("single_page_resource_id"), QString("4,5"));
    EXPECT_EQ(f.value("repeat_single_page_resource_id", "<missing>"), QString());
}

// The builders assemble their own field sets and so differ from reportMap for the same events.
TEST_F(GenerateCollectTest, Builders)
{
    KYexGeneratePptInfoCollect collect;
    collect.setOpenPosition("mindppt");
    // The stored position "mindppt" comes back as function_name.
    collect.reportClick();
    Fields f = lastFields();
    EXPECT_EQ(lastName(), QString("ai_click"));
    EXPECT_EQ(f.value("function_name"), QString("mindppt"));
    EXPECT_EQ(f.value("entry_type"), QString("standalone"));
    EXPECT_TRUE(f.contains("ai_app"));
    EXPECT_FALSE(f.contains("request_id")); // builders skip the request fields

    collect.retry = true;
    // The builder keeps the given id A5 and stores it in the collector, where reportMap would draw
    // a new one. It also honours the retry flag: the source is "fail_retry".
    collect.reportClickRequest({{"action_id", "A5"}, {"request_id", "R"}, {"intention_code", "ic"}});
    f = lastFields();
    EXPECT_EQ(f.value("request_source"), QString("fail_retry"));
    EXPECT_EQ(f.value("action_id"), QString("A5"));
    EXPECT_EQ(collect.actionId(), QString("A5"));
    EXPECT_EQ(f.value("file_num"), QString("1"));
    EXPECT_EQ(f.value("intention_code"), QString("ic"));

    collect.retry = false;
    collect.requestContent = "a topic";
    // The entry content_detail is sent under the name ai_request_content_detail. No generate_type
    // was given, so that field is absent.
    collect.reportCreateRequest("fc1", {{"content_detail", "cd"}});
    f = lastFields();
    EXPECT_EQ(f.value("ai_request_content"), QString("a topic"));
    EXPECT_EQ(f.value("request_source"), QString("request"));
    EXPECT_EQ(f.value("function_code"), QString("fc1"));
    EXPECT_FALSE(f.contains("generate_type"));
    EXPECT_EQ(f.value("ai_request_content_detail"), QString("cd"));

    // Names and counts are two lists in the same order. QJsonObject keeps its keys sorted, which
    // gives picture, table, text; the value "x" is no number and counts as 0, hence "3,1,0".
    collect.reportFileContent(QJsonObject{{"picture", 3}, {"table", 1}, {"text", "x"}});
    f = lastFields();
    EXPECT_EQ(f.value("content_type"), QString("picture,table,text"));
    EXPECT_EQ(f.value("content_num"), QString("3,1,0"));
    // An empty object still sends both fields, each with an empty value.
    collect.reportFileContent(QJsonObject());
    EXPECT_EQ(lastFields().value("content_type", "<missing>"), QString());
    EXPECT_EQ(lastFields().value("content_num", "<missing>"), QString());
}

// The same reply goes through both reports in each row, so the two must agree on whether it is
// sent.
TEST_F(GenerateCollectTest, RepliesAreReportedOnlyWhenFinishedOrFailed)
{
    KYexGeneratePptInfoCollect collect;
    collect.retry = true;
    struct Case
    {
        bool finished;
        QVariantMap extra;
        QString result; // empty: no event
        QString reason;
    };
    // An error code of 0, as number or text, counts as no error. A real error is reported even
    // while the reply is unfinished, as with E7, and the number 50014 arrives as the text "50014".
    const Case cases[] = {
        {false, {}, "", ""},
        {false, {{"error_code", "0"}}, "", ""},
        {true, {}, "success", ""},
        {true, {{"error_code", 0}}, "success", ""},
        {true, {{"error_code", "0"}}, "success", ""},
        {false, {{"error_code", "E7"}, {"error_message", "bad"}}, "fail", "E7"},
        {true, {{"error_code", 50014}}, "fail", "50014"},
    };
    for (const Case &c : cases) {
        // Both reports add to one log, so it is emptied for each row; otherwise the counts of one
        // would include earlier rows.
        kdatacollection::control::clear();
        collect.reportRequestResult("detail", reply(c.finished, c.extra), "fc");
        collect.reportFinishRequest("detail", reply(c.finished, c.extra), "fc", true);
        const auto results = kdatacollection::control::eventsNamed("ai_requestresult");
        const auto finishes = kdatacollection::control::eventsNamed("ai_finishrequest");
        if (c.result.isEmpty()) {
            EXPECT_TRUE(kdatacollection::control::events().isEmpty()) << c.finished;
            continue;
        }
        ASSERT_EQ(results.size(), 1);
        ASSERT_EQ(finishes.size(), 1);
        const Fields &r = results.first().fields;
        EXPECT_EQ(r.value("result"), c.result);
        // On success fail_reason must be missing altogether, not just empty.
        EXPECT_EQ(r.value("fail_reason", "<missing>"), c.reason.isEmpty() ? QString("<missing>") : c.reason);
        EXPECT_EQ(r.value("response_content"), QString("the answer"));
        EXPECT_EQ(r.value("request_source"), QString("fail_retry")); // reportMap would say "request"
        EXPECT_EQ(r.value("session_id"), QString("S7"));
        EXPECT_EQ(r.value("request_id"), QString("T9"));
        EXPECT_EQ(r.value("ai_request_content_detail"), QString("detail"));
        const Fields &f = finishes.first().fields;
        // The last argument of reportFinishRequest picks the scene: true gives "discontinue" here,
        // false gives "finish" in the call after the loop.
        EXPECT_EQ(f.value("scene"), QString("discontinue"));
        EXPECT_EQ(f.value("duration"), QString("321"));
        EXPECT_EQ(f.value("content_detail"), QString("detail"));
    }
    kdatacollection::control::clear();
    // Text that is not JSON does not stop the event, because msg_finished alone decides that. The
    // session id is then sent empty.
    collect.reportFinishRequest("", knavimo::KNavimoIpcResult(0, {{"data", "not json"}, {"msg_finished", true}}), "fc", false);
    EXPECT_EQ(lastFields().value("scene"), QString("finish"));
    EXPECT_EQ(lastFields().value("session_id", "<missing>"), QString()); // unreadable data
}

// The Figma collector lets its own values win over those given by the caller, the reverse of what
// the generation collector does for ai_type.
TEST_F(GenerateCollectTest, FigmaFieldsAndCommonFields)
{
    KFigmaInfoCollect collect;
    collect.setActionId("A1");
    collect.setFileWordCount("2048");
    collect.setUploadFileId("U1");
    // The members of ai_monitor are kept under their figmaId. The next call has an empty id, so
    // its field "lost" must not turn up in any event checked below.
    collect.setThemeMonitorFields(QJsonObject{{"figmaId", "F1"}, {"ai_monitor", QJsonObject{{"theme_name", "blue"}}}});
    collect.setThemeMonitorFields(QJsonObject{{"figmaId", ""}, {"ai_monitor", QJsonObject{{"lost", "x"}}}});
    collect.setResultUseFields(QJsonObject{{"ai_resultuse", QJsonObject{{"answer_use", "use"}, {"n", 3}}}});

    // theme_resource_id F1 finds the stored fields and adds theme_name "blue". The given ai_theme
    // and ai_type are both replaced by "generate_ppt".
    collect.reportMap(AiMonitor, {{"theme_resource_id", "F1"}, {"ai_theme", "mine"}, {"ai_type", "x"}});
    Fields f = lastFields();
    EXPECT_EQ(f.value("theme_name"), QString("blue"));
    EXPECT_EQ(f.value("ai_theme"), QString("generate_ppt"));
    EXPECT_EQ(f.value("ai_type"), QString("generate_ppt"));
    // The word count set above is what goes out as file_size.
    EXPECT_EQ(f.value("file_size"), QString("2048"));
    EXPECT_EQ(f.value("action_id"), QString("A1"));
    // Unlike the generation collector, this one sends no rp, no upload id and no request id,
    // although the upload id U1 was set.
    EXPECT_FALSE(f.contains("rp"));
    EXPECT_FALSE(f.contains("upload_file_id"));
    EXPECT_FALSE(f.contains("request_id"));
    // No fields were stored for the id "other", so nothing of the theme F1 may leak into this
    // event.
    collect.reportMap(AiMonitor, {{"theme_resource_id", "other"}});
    EXPECT_FALSE(lastFields().contains("theme_name"));
    EXPECT_FALSE(lastFields().contains("lost"));

    collect.reportMap(AiResultUse, {{"answer_use", "mine"}});
    f = lastFields();
    // The stored "use" beats the given "mine".
    EXPECT_EQ(f.value("answer_use"), QString("use"));
    EXPECT_EQ(f.value("n"), QString()); // a number member reads as an empty text
    EXPECT_FALSE(f.contains("single_page_resource_id"));

    // Here a click request neither sends an action id nor draws a new one, so the stored A1
    // survives.
    collect.reportMap(AiClickRequest, {});
    EXPECT_EQ(lastFields().value("action_id", "<missing>"), QString("<missing>"));
    EXPECT_EQ(collect.actionId(), QString("A1"));
}

// Whatever the remote item holds, a mode comes back; 3 is the fallback for a value that cannot be
// used.
TEST(FigmaCollectMode, RemoteItemGivesTheMode)
{
    struct Case
    {
        QJsonValue item;
        int mode;
    };
    // Only the low byte of a whole number is kept: 300 - 256 = 44. The text "2", the fraction 2.5
    // and null all give 3. In the last row 5.0000001 differs from 5 by less than the tolerance
    // 0.001 and so counts as 5.
    const Case cases[] = {{2, 2}, {300, 44}, {QJsonValue(QStringLiteral("2")), 3}, {2.5, 3}, {QJsonValue(), 3},
                          {QJsonObject{{"$number", 5.0000001}, {"$tolerance", 0.001}}, 5}};
    for (const Case &c : cases) {
        kvivaror::control::setListData(60798, QJsonArray{QJsonObject{{"infoCollectMode", c.item}}});
        EXPECT_EQ(KFigmaInfoCollect::infoCollectMode(), c.mode);
    }
    // With no list at all the fallback is the same as for an unusable item.
    kvivaror::control::clear();
    EXPECT_EQ(KFigmaInfoCollect::infoCollectMode(), 3);
}

// Run in a child process: the mode is read at the first event of the process.
TEST(FigmaCollectMode, ChildReadOnce)
{
    // In a normal run other tests may already have sent an event and fixed the mode, so the test
    // is skipped unless the parent test has set the variable.
    if (qEnvironmentVariableIsEmpty("KYEX_CHILD_FIGMA_MODE"))
        GTEST_SKIP() << "runs in a child process";
    // The list must be in place before the first report, because that report fixes the mode.
    kvivaror::control::setListData(60798, QJsonArray{QJsonObject{{"infoCollectMode", 2}}});
    KFigmaInfoCollect collect;
    collect.reportMap(AiOpen, {});
    // The changed list must have no effect: the second event still carries 2 in its flags, not 7.
    kvivaror::control::setListData(60798, QJsonArray{QJsonObject{{"infoCollectMode", 7}}});
    collect.reportMap(AiOpen, {});
    const auto events = kdatacollection::control::events();
    // Stops the test before the indexed reads below if an event is missing.
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[0].flags, 2);
    EXPECT_EQ(events[1].flags, 2);
}

// Starts this test program again with a filter for the child test, which gives a process in which
// no event has been sent yet.
TEST(FigmaCollectMode, ModeIsReadOncePerProcess)
{
    QProcess child;
    // setProcessEnvironment replaces the whole environment, so the current one is copied and
    // extended; the child may need paths from it.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("KYEX_CHILD_FIGMA_MODE", "1");
    child.setProcessEnvironment(env);
    child.start(kyextest::testBinary(), {"--gtest_filter=FigmaCollectMode.ChildReadOnce"});
    // The result is false both when the child cannot be started and when it runs longer than 60
    // seconds, so the output is read only after a finished run.
    ASSERT_TRUE(child.waitForFinished(60000));
    const QByteArray out = child.readAllStandardOutput();
    EXPECT_EQ(child.exitCode(), 0) << out.constData();
    // A skipped test also ends with exit code 0, so the summary has to show that one test really
    // passed. If the variable did not reach the child, only this check would fail.
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.constData();
}
