#include "core/context/kdockpanelmsg.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QUuid>

namespace {
QJsonObject parse(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

TEST(CurrentFileInfo, defaultsAndRoundTrip)
{
    const KCurrentFileInfo empty = KCurrentFileInfo::readJson(QJsonObject());
    EXPECT_TRUE(empty.isAllowModify);
    EXPECT_FALSE(empty.isDocEncrypted);
    EXPECT_FALSE(empty.isOleDoc);
    EXPECT_EQ(empty, KCurrentFileInfo());
    EXPECT_EQ(empty.toJson().size(), 13);

    // Flags count only as JSON booleans; texts only as strings.
    const KCurrentFileInfo odd = KCurrentFileInfo::readJson(
        parse(R"({"is_allow_modify": "false", "is_doc_encrypted": 1, "subwindow_id": 7, "file_path": "/a/b.yex"})"));
    EXPECT_TRUE(odd.isAllowModify);
    EXPECT_FALSE(odd.isDocEncrypted);
    EXPECT_EQ(odd.subwindowId, QString());
    EXPECT_EQ(odd.filePath, QStringLiteral("/a/b.yex"));

    KCurrentFileInfo full;
    full.isAllowModify = false;
    full.isDocEncrypted = true;
    full.isOleDoc = true;
    full.cloudFileId = "1";
    full.localDocId = "7f00aa";
    full.subwindowId = "3";
    full.filePath = "/p/f.yex";
    full.fileIcv = "icv";
    full.viewId = "abc";
    full.component = "yex";
    full.processName = "host";
    full.processId = "42";
    full.mxqVersion = "1.0.0";
    EXPECT_EQ(KCurrentFileInfo::readJson(full.toJson()), full);
    EXPECT_FALSE(full.toJson().value("is_allow_modify").toBool(true));
}

TEST(DockPanelMsg, msgFinishedDefaultsDifferForEventsAndReplies)
{
    EXPECT_TRUE(KDockPanelEventMsg().msgFinished);
    const KDockPanelEventMsg event = KDockPanelEventMsg::fromJson(parse(R"({"task_id": "t"})"));
    EXPECT_FALSE(event.msgFinished);
    EXPECT_FALSE(event.stream);
    EXPECT_EQ(event.taskId, QStringLiteral("t"));
    EXPECT_EQ(event.eventName, QString());
    EXPECT_EQ(event.basicInfo, KCurrentFileInfo());
    EXPECT_TRUE(event.businessInfo.isEmpty());

    const KDockPanelReplyMsg reply = KDockPanelReplyMsg::fromJson(parse(R"({"code": "1", "msg": "bad"})"));
    EXPECT_TRUE(reply.msgFinished);
    EXPECT_EQ(reply.code, QStringLiteral("1"));
    EXPECT_EQ(reply.msg, QStringLiteral("bad"));
}

TEST(DockPanelMsg, writersSetIsNotifyWhateverWasRead)
{
    const KDockPanelEventMsg event = KDockPanelEventMsg::fromJson(parse(R"({
        "is_notify": false, "stream": true, "msg_finished": true, "task_id": "t1",
        "data": {"event_name": "event_async_get_mxq_data", "basic_info": {"subwindow_id": "2"},
                 "business_info": {"enable_component": true}}})"));
    EXPECT_EQ(event.eventName, QStringLiteral("event_async_get_mxq_data"));
    EXPECT_EQ(event.basicInfo.subwindowId, QStringLiteral("2"));
    const QJsonObject written = event.toJson();
    EXPECT_TRUE(written.value("is_notify").toBool());
    EXPECT_TRUE(isNotifyMessage(written));
    EXPECT_TRUE(written.value("stream").toBool());
    EXPECT_EQ(written.value("data").toObject().value("business_info").toObject(), parse(R"({"enable_component": true})"));
    EXPECT_EQ(KDockPanelEventMsg::fromJson(written).toJson(), written);

    KDockPanelReplyMsg reply = KDockPanelReplyMsg::fromJson(parse(R"({"is_notify": true, "task_id": "t1"})"));
    reply.businessInfo = parse(R"({"biz_data": {}})");
    const QJsonObject replyJson = reply.toJson();
    EXPECT_FALSE(replyJson.value("is_notify").toBool(true));
    EXPECT_FALSE(isNotifyMessage(replyJson));
    EXPECT_EQ(replyJson.value("data").toObject().keys(), (QStringList{"basic_info", "business_info"}));
    EXPECT_FALSE(isNotifyMessage(QJsonObject()));
}

TEST(DockPanelMsg, bizData)
{
    struct Case { const char *type; int number; };
    const Case cases[] = {{"text", 0}, {"image", 1}, {"chart", 2}, {"Text", -1}, {"", -1}, {"table", -1}};
    for (const Case &c : cases)
        EXPECT_EQ(dockPanelDataTypeFromName(QString::fromUtf8(c.type)), c.number) << c.type;

    const KDockPanelBizData shared = KDockPanelBizData::fromJson(parse(R"({
        "is_shared_memory": true, "data_type": "image", "origin_data": "o",
        "shared_memory_data": {"size": 1024, "key": "shm1"}})"));
    EXPECT_TRUE(shared.isSharedMemory);
    EXPECT_EQ(shared.dataType, 1);
    EXPECT_EQ(shared.originData, QStringLiteral("o"));
    EXPECT_EQ(shared.sharedMemorySize, 1024);
    EXPECT_EQ(shared.sharedMemoryKey, QStringLiteral("shm1"));

    const KDockPanelBizData plain = KDockPanelBizData::fromJson(parse(R"({"data_type": "CHART"})"));
    EXPECT_FALSE(plain.isSharedMemory);
    EXPECT_EQ(plain.dataType, -1);
    EXPECT_EQ(plain.sharedMemorySize, 0);
    EXPECT_EQ(plain.sharedMemoryKey, QString());
}

TEST(DockPanelMsg, documentDataEventsAndUuid)
{
    for (const char *name : {"event_req_current_file_info", "event_async_get_mxq_data",
                             "event_detach_mxq_data_shared_memory", "event_async_stop_get_mxq_data"})
        EXPECT_TRUE(isDocumentDataEvent(QString::fromUtf8(name))) << name;
    EXPECT_FALSE(isDocumentDataEvent(QStringLiteral("EVENT_ASYNC_GET_MXQ_DATA")));
    EXPECT_FALSE(isDocumentDataEvent(QString()));

    const QString uuid = createUuidText();
    EXPECT_TRUE(uuid.startsWith('{') && uuid.endsWith('}'));
    EXPECT_FALSE(QUuid(uuid).isNull());
    EXPECT_NE(uuid, createUuidText());
}
} // namespace
