// The message-history proxy over the SDK stand-in and the service emulator,
// and the history answer split into error, data and reply records.
#include "core/sdk/knavimomsghistoryproxy.h"

#include "defaultscenario.h"
#include "knavimosdk/knavimosdkcontrol.h"
#include "kyextestutil.h"
#include "serviceemulator.h"
#include "vrx/ksettings.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

using kyextest::ServiceEmulator;

namespace {
class HistoryReceiver : public QObject
{
    Q_OBJECT
public:
    QStringList taskIds;
    QList<knavimo::KNavimoIpcResult> results;
public Q_SLOTS:
    void onHistory(QString taskId, knavimo::KNavimoIpcResult result)
    {
        taskIds.append(taskId);
        results.append(result);
    }
};

knavimo::KNavimoIpcResult result(const char *json)
{
    const QJsonObject object = QJsonDocument::fromJson(QByteArray(json)).object();
    QVariantMap map = object.toVariantMap();
    if (object.value("data").isObject())
        map["data"] = QString::fromUtf8(QJsonDocument(object.value("data").toObject()).toJson());
    return knavimo::KNavimoIpcResult(0, map);
}

QJsonObject out(const KNavimoMsgHistoryReply &reply)
{
    return QJsonObject::fromVariantMap(reply.toVariantMap());
}
} // namespace

TEST(MsgHistoryProxy, requestTravelsThroughTheHistoryChannelAndTheAnswerReachesTheSlot)
{
    ServiceEmulator emu;
    ASSERT_TRUE(emu.isListening());
    kyextest::addSdkRoutes(emu);
    vrx::KPluginsSettings().setValue(QLatin1String(knavimosdk::control::kServiceUrlKey), emu.baseUrl().toString());

    HistoryReceiver receiver;
    KNavimoMsgHistoryProxy proxy;
    QString taskId;
    const QJsonObject ext{{"use_http", true}, {"use_sse", false}};
    proxy.getSessMsgHistory(taskId, QJsonObject{{"chat_sess_id", "S1"}, {"page", 2}}, &receiver, "onHistory",
                            "navimo_panel", ext);
    ASSERT_FALSE(taskId.isEmpty());
    ASSERT_TRUE(kyextest::waitFor([&] { return receiver.results.size() == 1; }));
    EXPECT_EQ(receiver.taskIds.first(), taskId);

    const auto sent = emu.requests("/sdk/getSessMsgHistory");
    ASSERT_EQ(sent.size(), 1);
    const QJsonObject body = sent.first().json();
    EXPECT_EQ(body["data"].toObject()["chat_sess_id"].toString(), "S1");
    EXPECT_EQ(body["source"].toString(), "navimo_panel");
    EXPECT_EQ(body["ext"].toObject(), ext);
    EXPECT_EQ(sent.first().header("X-Navimo-Channel"), "history");

    // The default scenario answers an empty history.
    const KNavimoMsgHistoryReply reply(receiver.results.first());
    EXPECT_TRUE(reply.error().isEmpty());
    EXPECT_EQ(out(reply), (QJsonObject{{"data", QJsonObject{{"msg_list", QJsonArray()}}}}));
}

TEST(MsgHistoryProxy, withoutHistoryChannelNothingIsSent)
{
    vrx::KPluginsSettings().setValue(QLatin1String(knavimosdk::control::kRefuseChannelsKey), true);
    HistoryReceiver receiver;
    KNavimoMsgHistoryProxy proxy;
    QString taskId = "stale";
    proxy.getSessMsgHistory(taskId, {}, &receiver, "onHistory", QString(), {});
    EXPECT_TRUE(taskId.isEmpty());
    // Asked once per proxy: channels that come back later are not asked for.
    vrx::KPluginsSettings().setValue(QLatin1String(knavimosdk::control::kRefuseChannelsKey), false);
    proxy.getSessMsgHistory(taskId, {}, &receiver, "onHistory", QString(), {});
    EXPECT_TRUE(taskId.isEmpty());
}

TEST(MsgHistoryReply, successKeepsTheOtherDataMembersAndTheMessageOrder)
{
    const KNavimoMsgHistoryReply reply(result(R"({"data": {"has_more": true, "msg_list": [
        {"msg_id": "m1", "ext_bubble_info": {"keep": 1, "reply_data": {"reply_status": "finished"}}},
        {"msg_id": "m2"},
        {"msg_id": "m3", "ext_bubble_info": {"reply_data": {"reply_status": "error"}}}]}})"));
    EXPECT_EQ(reply.rest(), (QJsonObject{{"has_more", true}}));
    ASSERT_EQ(reply.messages().size(), 3);
    EXPECT_EQ(reply.outputMessages(), reply.messages());

    const QJsonObject data = out(reply)["data"].toObject();
    EXPECT_TRUE(data["has_more"].toBool());
    const QJsonArray list = data["msg_list"].toArray();
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].toObject()["msg_id"].toString(), "m1");
    EXPECT_EQ(list[1].toObject()["msg_id"].toString(), "m2");
    EXPECT_EQ(list[2].toObject()["msg_id"].toString(), "m3");
    const QJsonObject bubble = list[0].toObject()["ext_bubble_info"].toObject();
    EXPECT_EQ(bubble["keep"].toInt(), 1);
    EXPECT_EQ(bubble["reply_data"].toObject()["reply_status"].toString(), "finished");
    EXPECT_TRUE(list[1].toObject()["ext_bubble_info"].toObject()["reply_data"].isObject());
    EXPECT_FALSE(out(reply).contains("error_code"));
}

TEST(MsgHistoryReply, replacedMessagesAreWrittenAndTheDataStays)
{
    KNavimoMsgHistoryReply reply(result(R"({"data": {"cursor": "c9", "msg_list": [{"msg_id": "m1"}]}})"));
    reply.setMessages({});
    EXPECT_EQ(out(reply)["data"].toObject(), (QJsonObject{{"cursor", "c9"}, {"msg_list", QJsonArray()}}));
}

TEST(MsgHistoryReply, failedAnswersCarryTheirErrorAndAnEmptyList)
{
    const KNavimoMsgHistoryReply failed(
        result(R"({"error_code": "E42", "error_message": "gone", "data": {"msg_list": [{"msg_id": "m1"}]}})"));
    EXPECT_TRUE(failed.messages().isEmpty());
    EXPECT_EQ(out(failed), (QJsonObject{{"error_code", "E42"},
                                        {"error_message", "gone"},
                                        {"data", QJsonObject{{"msg_list", QJsonArray()}}}}));

    // A numeric code other than 0 fails too; the code 0 is a success.
    const KNavimoMsgHistoryReply numeric(result(R"({"error_code": 7})"));
    EXPECT_EQ(out(numeric)["error_code"].toString(), "7");
    const KNavimoMsgHistoryReply zero(result(R"({"error_code": "0", "data": {"msg_list": [{"msg_id": "m1"}]}})"));
    EXPECT_TRUE(zero.error().isEmpty());
    EXPECT_EQ(zero.messages().size(), 1);

    KNavimoMsgHistoryReply local;
    EXPECT_EQ(local.code(), 9);
    local.setErrorCode("taskId is empty");
    EXPECT_EQ(out(local), (QJsonObject{{"error_code", "taskId is empty"},
                                       {"data", QJsonObject{{"msg_list", QJsonArray()}}}}));
}

#include "tst_msghistoryproxy.moc"
