// The HTTP client with its own queue against the service emulator.
#include "httptestreceiver.h"

#include "kyextestutil.h"
#include "serviceemulator.h"

#include "mralite/kaccountsdkcontrol.h"

#include <gtest/gtest.h>

#include <QJsonObject>

using kyextest::EmulatorReply;

namespace {
class ServerNetworkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(emu.isListening());
        receiver.serverClient = &client;
    }
    kyextest::ServiceEmulator emu;
    KxYexServerAigcNetwork client;
    HttpTestReceiver receiver;
};
} // namespace

TEST_F(ServerNetworkTest, TenRunAtOnceAndTheEleventhWaits)
{
    emu.onReply("GET", "/probe", EmulatorReply::text("x").withHeader("ETag", "\"abc\"").withDelay(200));
    QStringList ids;
    for (int i = 0; i < 11; ++i)
        ids << client.request("GET", emu.url("/probe").toString(), {{"Range", "bytes=0-0"}}, {}, &receiver,
                              "onBytes", {{"tag", i}});
    EXPECT_EQ(client.runningCount(), 10);
    EXPECT_EQ(client.pendingCount(), 1);
    EXPECT_EQ(client.replyOf(ids.last()), nullptr);
    ASSERT_TRUE(kyextest::waitFor([&] { return receiver.calls.size() == 11; }));
    QStringList answered;
    for (const HttpDelivery &d : receiver.calls)
        answered << d.requestId;
    answered.sort();
    ids.sort();
    EXPECT_EQ(answered, ids);
    EXPECT_TRUE(receiver.calls.first().replyKnown);
    EXPECT_EQ(receiver.calls.first().etag, "\"abc\"");
    EXPECT_EQ(emu.requests().first().header("Range"), "bytes=0-0");
}

TEST_F(ServerNetworkTest, AbortAllDropsWaitingAndAnswersRunningOnce)
{
    emu.onReply("GET", "/slow", EmulatorReply::text("x").withDelay(500));
    for (int i = 0; i < 12; ++i)
        client.request("GET", emu.url("/slow").toString(), {}, {}, &receiver, "onBytes");
    client.abortAll();
    EXPECT_EQ(client.pendingCount(), 0);
    ASSERT_EQ(receiver.calls.size(), 10);
    for (const HttpDelivery &d : receiver.calls)
        EXPECT_EQ(d.error, QNetworkReply::OperationCanceledError);
    EXPECT_TRUE(kyextest::waitUntilIdle());
    EXPECT_EQ(receiver.calls.size(), 10);
}

TEST_F(ServerNetworkTest, DoRequestByNameWithSevenArguments)
{
    emu.onJson("POST", "/named", QJsonObject{{"ok", true}});
    const QString id = client.newRequestId();
    ASSERT_TRUE(QMetaObject::invokeMethod(&client, "doRequest", Q_ARG(QString, id), Q_ARG(QString, "post"),
                                          Q_ARG(QString, emu.url("/named").toString()), Q_ARG(QVariantMap, {}),
                                          Q_ARG(QByteArray, "{}"), Q_ARG(QObject *, &receiver),
                                          Q_ARG(QString, "onBytes")));
    ASSERT_TRUE(kyextest::waitFor([&] { return receiver.calls.size() == 1; }));
    EXPECT_EQ(receiver.calls[0].requestId, id);
    EXPECT_FALSE(emu.requests().first().hasHeader("X-Account-Auth"));
}

TEST_F(ServerNetworkTest, SignedWithoutProviderIsAnsweredWithAnError)
{
    kaccountsdk::control::setProviderAvailable(false);
    const QString id = client.request("GET", emu.url("/x").toString(), {}, {}, &receiver, "onBytes", {}, true);
    ASSERT_TRUE(kyextest::waitFor([&] { return receiver.calls.size() == 1; }));
    EXPECT_EQ(receiver.calls[0].requestId, id);
    EXPECT_EQ(receiver.calls[0].error, QNetworkReply::AuthenticationRequiredError);
    EXPECT_EQ(emu.requestCount(), 0);
}

TEST_F(ServerNetworkTest, StalledRequestTimesOut)
{
    client.setTransferTimeout(300);
    emu.onReply("GET", "/stall", EmulatorReply::text("x").withDelay(30000));
    client.request("GET", emu.url("/stall").toString(), {}, {}, &receiver, "onBytes");
    ASSERT_TRUE(kyextest::waitFor([&] { return receiver.calls.size() == 1; }, 20000));
    EXPECT_NE(receiver.calls[0].error, QNetworkReply::NoError);
}

TEST_F(ServerNetworkTest, ABodyPastTheLimitFailsTheRequest)
{
    client.setMaxReplySize(4096);
    emu.onReply("GET", "/small", EmulatorReply::text(QByteArray(4096, 's')));
    emu.onReply("GET", "/large", EmulatorReply::text(QByteArray(64 * 1024, 'l')));
    const QString small = client.request("GET", emu.url("/small").toString(), {}, {}, &receiver, "onBytes");
    const QString large = client.request("GET", emu.url("/large").toString(), {}, {}, &receiver, "onBytes");
    ASSERT_TRUE(kyextest::waitFor([&] { return receiver.calls.size() == 2; }));
    QMap<QString, HttpDelivery> byId;
    for (const HttpDelivery &d : receiver.calls)
        byId.insert(d.requestId, d);
    EXPECT_EQ(byId[small].data, QByteArray(4096, 's'));
    EXPECT_EQ(byId[small].error, QNetworkReply::NoError);
    EXPECT_TRUE(byId[large].data.isEmpty());
    EXPECT_EQ(byId[large].error, QNetworkReply::UnknownContentError);
    EXPECT_TRUE(kyextest::waitFor([&] { return client.runningCount() == 0; }));
}
