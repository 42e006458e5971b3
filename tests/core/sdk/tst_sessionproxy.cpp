// Session proxies over the SDK stand-in and the service emulator: a request
// built from a panel map reaches the emulator, and its answer parts come back
// to the named slot and read as panel replies.
#include "core/records/knavimoreplymsg.h"
#include "core/records/knavimorequestmsg.h"
#include "core/sdk/kaiserverprotocol.h"
#include "core/sdk/knavimoclientsessionproxy.h"
#include "defaultscenario.h"
#include "knavimosdk/knavimosdkcontrol.h"
#include "kyextestutil.h"
#include "mralite/kxloggerlitecontrol.h"
#include "serviceemulator.h"
#include "vrx/klibrariescontrol.h"
#include "vrx/ksettings.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

using kyextest::ServiceEmulator;

namespace {
class Receiver : public QObject
{
    Q_OBJECT
public:
    QStringList taskIds;
    QList<knavimo::KNavimoIpcResult> results;
public Q_SLOTS:
    void onCompletionReply(QString taskId, knavimo::KNavimoIpcResult result)
    {
        taskIds.append(taskId);
        results.append(result);
    }
};

QJsonObject parse(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

class SessionProxyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(emu.isListening());
        vrx::KPluginsSettings().setValue(QLatin1String(knavimosdk::control::kServiceUrlKey), emu.baseUrl().toString());
        // Every request that nobody scripted is answered with a finished part.
        emu.on("POST", QRegularExpression("^/sdk/.*$"), [](const kyextest::EmulatorRequest &) {
            return kyextest::EmulatorReply::json(QJsonObject{{"msg_finished", true}});
        });
    }

    ServiceEmulator emu;
    Receiver receiver;
};

TEST_F(SessionProxyTest, panelRequestTravelsToTheServiceAndAnswersComeBackAsReplies)
{
    emu.onStream("POST", "/sdk/send_completion_msg",
                 {R"({"data": {"msg_seq": "1", "stream": true, "biz_body": {"function_code": "ppt_generate_page"},
                      "msg_body": {"message": {"content": "Here is"}}}, "msg_finished": false})",
                  R"({"data": {"msg_seq": "2", "stream": true, "parent_msg_seq": "1",
                      "msg_body": {"message": {"content": " your page"}}}, "msg_finished": true})"},
                 20);
    const QVariantMap panel{{"chat_sess_id", "S7"},
                            {"bubble_id", "B7"},
                            {"msg_content", "one page about owls"},
                            {"function_code", "ppt_generate_page"}};
    KNavimoRequestMsg request(panel);
    request.setBillingData({{"intention_code", "zep_yex_generate_page"}});

    KNavimoClientSessionProxy proxy;
    const QJsonObject ext{{"use_http", true}, {"use_sse", false}};
    const QString taskId = proxy.sendCompletionMsg(request.toJson(), &receiver, "onCompletionReply", QString(), ext);
    ASSERT_FALSE(taskId.isEmpty());
    ASSERT_TRUE(kyextest::waitFor([&] { return receiver.results.size() == 2; }));

    const auto sent = emu.requests("/sdk/send_completion_msg");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].json().value("data").toObject(), request.toJson());
    EXPECT_EQ(sent[0].json().value("ext").toObject(), ext);
    EXPECT_EQ(sent[0].json().value("source").toString(), QString());

    EXPECT_EQ(receiver.taskIds, (QStringList{taskId, taskId}));
    KNavimoReplyMsg first(receiver.results[0], false);
    EXPECT_EQ(first.replyStatus(), int(ReplyStatusProcess));
    EXPECT_EQ(first.functionCode(), QStringLiteral("ppt_generate_page"));
    EXPECT_EQ(first.reply().value("msg_seq").toString(), QStringLiteral("1"));
    KNavimoReplyMsg last(receiver.results[1], false);
    EXPECT_EQ(last.replyStatus(), int(ReplyStatusFinished));
    EXPECT_EQ(last.reply().value("parent_msg_seq").toString(), QStringLiteral("1"));
    EXPECT_EQ(last.msgBody().value("message").toMap().value("content").toString(), QStringLiteral(" your page"));
    EXPECT_EQ(KNavimoIpcReply(receiver.results[1]).status, int(KNavimoIpcReply::Finished));
}

TEST_F(SessionProxyTest, serviceErrorReachesTheSlotAsAnErrorReply)
{
    emu.onJson("POST", "/sdk/send_completion_msg",
               QJsonObject{{"error_code", "50008"}, {"error_message", "busy"}, {"msg_finished", true}});
    KNavimoClientSessionProxy proxy;
    proxy.sendCompletionMsg(KNavimoRequestMsg().toJson(), &receiver, "onCompletionReply");
    ASSERT_TRUE(kyextest::waitFor([&] { return receiver.results.size() == 1; }));
    KNavimoReplyMsg reply(receiver.results[0], false);
    EXPECT_EQ(reply.replyStatus(), int(ReplyStatusError));
    EXPECT_EQ(reply.errorCode(), 50008);
    EXPECT_EQ(reply.reply().value("error_message").toString(), QStringLiteral("busy"));
}

TEST_F(SessionProxyTest, closingOnDestruction)
{
    { KNavimoClientSessionProxy fresh; }
    EXPECT_TRUE(kyextest::waitUntilIdle());
    EXPECT_EQ(emu.requestCount(), 0);

    {
        KNavimoClientSessionProxy proxy;
        proxy.getChatSession(parse(R"({"sess_type": 2})"), &receiver, "onCompletionReply");
        EXPECT_FALSE(proxy.isClosed());
    }
    ASSERT_TRUE(emu.waitForRequests("/sdk/close_session", 1));
    EXPECT_EQ(emu.requests("/sdk/close_session")[0].json(), parse(R"({"data": {}, "source": "", "ext": {}})"));

    {
        KNavimoClientSessionProxy proxy;
        proxy.getChatSession(QJsonObject(), &receiver, "onCompletionReply");
        proxy.closeSession(QJsonObject(), nullptr, QString(), "yex");
        EXPECT_TRUE(proxy.isClosed());
    }
    ASSERT_TRUE(emu.waitForRequests("/sdk/close_session", 2));
    EXPECT_TRUE(kyextest::waitUntilIdle());
    EXPECT_EQ(emu.requests("/sdk/close_session").size(), 2); // closed by hand, not again on destruction
}

TEST_F(SessionProxyTest, versionFiveServerIsClosedWithThePostOfTheChatSession)
{
    vrx::KPluginsSettings().setValue(QLatin1String(knavimosdk::control::kAIServerV5Key), true);
    emu.onJson("POST", "/sdk/get_chat_session", QJsonObject{{"data", QJsonObject{{"chat_sess_id", "CS9"}}}, {"msg_finished", true}});
    {
        KNavimoClientSessionProxy proxy;
        proxy.getChatSession(QJsonObject(), &receiver, "onCompletionReply");
        ASSERT_TRUE(kyextest::waitFor([&] { return receiver.results.size() == 1; }));
        EXPECT_EQ(proxy.chatSessionId(), QStringLiteral("CS9"));
    }
    ASSERT_TRUE(emu.waitForRequests("/sdk/__request__", 1));
    EXPECT_EQ(emu.requests("/sdk/__request__")[0].json(), parse(R"({"data": {}, "ext": {
        "api_path": "/office/v5/ai/sessions/CS9/close", "api_method": "POST", "use_http": true,
        "use_sse": false, "enable_v5": true}})"));
}

TEST_F(SessionProxyTest, noChatSessionIdMeansNoClose)
{
    vrx::KPluginsSettings().setValue(QLatin1String(knavimosdk::control::kAIServerV5Key), true);
    {
        KNavimoClientSessionProxy proxy;
        EXPECT_EQ(proxy.closeSessionV5(nullptr, QJsonObject(), &receiver, "onCompletionReply"), QString());
        KAIRequestCreateSession create;
        proxy.createSession(&create, QJsonObject(), &receiver, "onCompletionReply");
    }
    ASSERT_TRUE(emu.waitForRequests(1));
    EXPECT_TRUE(kyextest::waitUntilIdle());
    const auto sent = emu.requests();
    ASSERT_EQ(sent.size(), 1); // the create only: neither close names a session
    EXPECT_EQ(sent[0].json().value("ext").toObject().value("api_path").toString(),
              QStringLiteral("/office/v5/ai/sessions/create"));
}

TEST_F(SessionProxyTest, genericRequestsMergeTheCallersExt)
{
    KNavimoClientSessionProxy proxy;
    KAIRequestCreateSession create;
    create.filter.component = QStringLiteral("yex");
    proxy.createSession(&create, parse(R"({"use_http": false, "privatization": true})"), &receiver, "onCompletionReply");
    KAIRequestCompletionsCompose compose;
    compose.stream = true;
    proxy.request(&compose, parse(R"({"enable_v5": false, "api_path": "/office/v5/ai/aigc/completions/compose"})"),
                  &receiver, "onCompletionReply");
    EXPECT_EQ(proxy.request(nullptr, QJsonObject(), &receiver, "onCompletionReply"), QString());
    ASSERT_TRUE(emu.waitForRequests("/sdk/__request__", 2));
    // The two requests travel on their own connections: take them by path.
    QJsonObject createBody, composeBody;
    for (const auto &r : emu.requests("/sdk/__request__")) {
        if (r.json().value("ext").toObject().value("api_method").toString() == QLatin1String("POST"))
            createBody = r.json();
        else
            composeBody = r.json();
    }
    EXPECT_EQ(createBody.value("data").toObject(), create.requestJson());
    EXPECT_EQ(createBody.value("ext").toObject(), parse(R"({"use_http": false, "privatization": true, "use_sse": false,
        "api_path": "/office/v5/ai/sessions/create", "api_method": "POST", "enable_v5": true})"));
    EXPECT_FALSE(createBody.contains("source"));
    EXPECT_EQ(composeBody.value("data").toObject(), compose.requestJson());
    EXPECT_EQ(composeBody.value("ext").toObject(),
              parse(R"({"enable_v5": true, "api_path": "/office/v5/ai/aigc/completions/compose"})"));
    ASSERT_TRUE(kyextest::waitFor([&] { return receiver.results.size() == 2; }));
    EXPECT_FALSE(proxy.isClosed());
}

TEST_F(SessionProxyTest, missingSdkGivesEmptyTaskIdsAndNoAnswer)
{
    vrx::libraries::failLoad(QStringLiteral("knavimoclient"));
    KNavimoClientSessionProxy proxy;
    EXPECT_EQ(proxy.sendCompletionMsg(QJsonObject(), &receiver, "onCompletionReply"), QString());
    const auto lines = kxloggerlite::lines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].tag, QStringLiteral("KNavimoClientModule"));
    EXPECT_EQ(lines[0].text, QStringLiteral("function: KNavimoClientModule::init, info: load fail"));
    EXPECT_EQ(lines[1].tag, QStringLiteral("KNavimoClientProxyPrivate"));
    EXPECT_EQ(lines[1].text, QStringLiteral("KNavimoClientProxyPrivate::asyncCall navimochannel nullptr"));

    kxloggerlite::clear();
    EXPECT_EQ(proxy.sendCompletionMsg(QJsonObject(), &receiver, "onCompletionReply"), QString());
    ASSERT_EQ(kxloggerlite::lines().size(), 1);
    EXPECT_EQ(kxloggerlite::lines()[0].text, QStringLiteral("KNavimoClientProxyPrivate::asyncCall navimochannel nullptr"));
    EXPECT_TRUE(kyextest::waitUntilIdle());
    EXPECT_TRUE(receiver.results.isEmpty());
    EXPECT_EQ(emu.requestCount(), 0);
}

TEST(SessionProxyDefaultScenario, recognitionAndCompletion)
{
    ServiceEmulator emu;
    kyextest::installDefaultScenario(emu);
    vrx::KPluginsSettings().setValue(QLatin1String(knavimosdk::control::kServiceUrlKey), emu.baseUrl().toString());
    Receiver receiver;
    KNavimoClientSessionProxy proxy;
    proxy.getChatSession(QJsonObject(), &receiver, "onCompletionReply");
    ASSERT_TRUE(kyextest::waitFor([&] { return receiver.results.size() == 1; }));
    EXPECT_EQ(proxy.chatSessionId(), QStringLiteral("emu-chat-1"));

    KNavimoRequestMsg recognise({{"msg_content", "please change the colour scheme"}});
    recognise.setIntention(true);
    recognise.setFunctionParameters({{"question", "please change the colour scheme"}});
    proxy.sendCompletionMsg(recognise.toJson(), &receiver, "onCompletionReply");
    ASSERT_TRUE(kyextest::waitFor([&] { return receiver.results.size() == 2; }));
    EXPECT_EQ(KNavimoReplyMsg(receiver.results[1], false).functionCode(), QStringLiteral("ppt_change_color"));

    KNavimoRequestMsg ask({{"msg_content", "owls"}, {"function_code", "ppt_generate_page"}});
    proxy.sendCompletionMsg(ask.toJson(), &receiver, "onCompletionReply");
    ASSERT_TRUE(kyextest::waitFor([&] { return receiver.results.size() == 4; }));
    KNavimoReplyMsg last(receiver.results[3], false);
    EXPECT_EQ(last.replyStatus(), int(ReplyStatusFinished));
    EXPECT_EQ(last.functionCode(), QStringLiteral("ppt_generate_page"));
    EXPECT_EQ(last.msgBody().value("message").toMap().value("content").toString(), QStringLiteral("owls"));
}

TEST_F(SessionProxyTest, refusedChannelIsNotAskedForAgain)
{
    vrx::KPluginsSettings().setValue(QLatin1String(knavimosdk::control::kRefuseChannelsKey), true);
    KNavimoClientSessionProxy proxy;
    EXPECT_EQ(proxy.sendCompletionMsg(QJsonObject(), &receiver, "onCompletionReply"), QString());
    vrx::KPluginsSettings().setValue(QLatin1String(knavimosdk::control::kRefuseChannelsKey), false);
    EXPECT_EQ(proxy.getChatSession(QJsonObject(), &receiver, "onCompletionReply"), QString());
    EXPECT_EQ(kxloggerlite::linesOf("KNavimoClientProxyPrivate").size(), 2);
    EXPECT_TRUE(kxloggerlite::linesOf("KNavimoClientModule").isEmpty()); // the library itself loaded
    EXPECT_TRUE(kyextest::waitUntilIdle());
    EXPECT_EQ(emu.requestCount(), 0);
    EXPECT_TRUE(receiver.results.isEmpty());
}

TEST(ApiDescriptor, writesOnlyWhatIsSet)
{
    EXPECT_EQ(KNavimoApiDescriptor().toJson(), parse(R"({"use_sse": false})"));
    KNavimoApiDescriptor d;
    d.useSse = true;
    d.useHttp = 2;
    d.timeoutMs = 500;
    d.apiPath = "/p";
    d.apiMethod = "GET";
    d.component = "yex";
    d.apiHeader = parse(R"({"X-Action-ID": "a1"})");
    EXPECT_EQ(d.toJson(), parse(R"({"use_sse": true, "use_http": true, "timeout_ms": 500, "api_path": "/p",
        "api_method": "GET", "component": "yex", "api_header": {"X-Action-ID": "a1"}})"));
    d.useHttp = 0;
    EXPECT_FALSE(d.toJson().value("use_http").toBool(true));
}

TEST(IpcReply, statusFromTheResultMap)
{
    struct Case { QVariantMap map; int status; };
    const Case cases[] = {
        {{}, KNavimoIpcReply::Process},
        {{{"msg_finished", false}}, KNavimoIpcReply::Process},
        {{{"msg_finished", true}}, KNavimoIpcReply::Finished},
        {{{"error_code", "40302"}, {"msg_finished", true}}, KNavimoIpcReply::Error},
        {{{"error_code", "E"}}, KNavimoIpcReply::Error},
        {{{"error_code", 0}, {"msg_finished", true}}, KNavimoIpcReply::Finished},
    };
    for (const Case &c : cases)
        EXPECT_EQ(KNavimoIpcReply(knavimo::KNavimoIpcResult(4, c.map)).status, c.status);
    const KNavimoIpcReply reply(knavimo::KNavimoIpcResult(4, {{"data", R"({"a": 1})"}}));
    EXPECT_EQ(reply.code, 4);
    EXPECT_EQ(reply.data, parse(R"({"a": 1})"));
}

TEST(ChannelHandle, borrowsTheProxysHolder)
{
    KNavimoClientSessionProxy proxy;
    KNavimoChannelHandle *handle = makeChannelHandle(&proxy);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->holder, proxy.holder());
    EXPECT_FALSE(handle->owns);
    releaseChannelHandle(&handle);
    EXPECT_EQ(handle, nullptr);
    EXPECT_NE(proxy.holder(), nullptr);
    EXPECT_EQ(makeChannelHandle(nullptr), nullptr);
    releaseChannelHandle(&handle); // a null handle is left alone
}
} // namespace

#include "tst_sessionproxy.moc"
