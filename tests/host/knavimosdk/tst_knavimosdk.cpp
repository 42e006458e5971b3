// The assistant client SDK stand-in: its exports, and channels that forward
// calls to the service emulator and deliver the answer parts by slot.
#include "knavimosdk/knavimoipc.h"
#include "knavimosdk/knavimosdkcontrol.h"
#include "kyextestutil.h"
#include "serviceemulator.h"
#include "vrx/ksettings.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QLibrary>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

using kyextest::EmulatorReply;
using kyextest::ServiceEmulator;

namespace {
// The SDK finds the slot by the text "onReply", so renaming it means changing those strings too;
// the compiler will not notice a mismatch. As the class is declared in a .cpp file with Q_OBJECT,
// the .moc include at the end is needed.
class Receiver : public QObject
{
    Q_OBJECT
public:
    // Parts of every task sent with this receiver land here in order of arrival. The task id is
    // kept beside each one so that tests can tell the tasks apart.
    QList<QPair<QString, knavimo::KNavimoIpcResult>> parts;
public Q_SLOTS:
    void onReply(const QString &taskId, const knavimo::KNavimoIpcResult &result) { parts.append({taskId, result}); }
};

// The exports are looked up by name at run time. The casts are unchecked, so each function type
// must match the library's real signature, and a name that is not found leaves a null pointer for
// the user of this struct to test.
struct Sdk
{
    QLibrary library{QStringLiteral(KYEXTEST_SDK_FILE)};
    CreateNavimoSessionChannelFn createSession = nullptr;
    CreateNavimoMsgHistoryChannelFn createHistory = nullptr;
    DestroyNavimoChannelFn destroy = nullptr;
    GetErrorMessageFn errorMessage = nullptr;
    InitErrorMessageResourceFn initMessages = nullptr;
    Sdk()
    {
        // QLibrary::resolve() loads the library when it is not loaded yet, so there is no separate
        // load() call. If loading fails, the pointers stay null and errorString() holds the
        // reason, which SetUp() prints.
        createSession = reinterpret_cast<CreateNavimoSessionChannelFn>(library.resolve("CreateNavimoSessionChannel"));
        createHistory = reinterpret_cast<CreateNavimoMsgHistoryChannelFn>(library.resolve("CreateNavimoMsgHistoryChannel"));
        destroy = reinterpret_cast<DestroyNavimoChannelFn>(library.resolve("DestroyNavimoChannel"));
        errorMessage = reinterpret_cast<GetErrorMessageFn>(library.resolve("GetErrorMessage"));
        initMessages = reinterpret_cast<InitErrorMessageResourceFn>(library.resolve("InitErrorMessageResource"));
    }
};

// Each test gets its own emulator, channel and receiver, but the settings are shared through
// KPluginsSettings and outlast a test. That is why SetUp() writes the service address each time,
// even after a test that removed it.
class KNavimoSdkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT here makes googletest skip the test body but still run TearDown(), which
        // therefore has to cope with a channel that was never created.
        ASSERT_TRUE(sdk.createSession && sdk.createHistory && sdk.destroy && sdk.errorMessage && sdk.initMessages)
            << sdk.library.errorString().toStdString();
        ASSERT_TRUE(emu.isListening());
        vrx::KPluginsSettings().setValue(QLatin1String(knavimosdk::control::kServiceUrlKey), emu.baseUrl().toString());
        channel = sdk.createSession();
        ASSERT_NE(channel, nullptr);
    }
    void TearDown() override
    {
        // The channel goes back to the library that made it. This happens before the fixture's
        // members are destroyed, so the receiver and the emulator still exist at that moment.
        if (channel)
            sdk.destroy(channel);
    }

    // Starts a call and returns its task id without waiting. The answer shows up in receiver.parts
    // later, once the test runs the event loop, for instance through waitFor(). The argument is a
    // local that dies on return, so the channel must take what it needs from it during
    // asyncCall().
    QString send(const QString &ipcMethod, const QVariantMap &params)
    {
        knavimo::KNavimoIpcArg arg{ipcMethod, params};
        QString taskId;
        EXPECT_TRUE(channel->asyncCall(taskId, QStringLiteral("navimoIpcCall"), Q_ARG(const knavimo::KNavimoIpcArg &, arg),
                                       &receiver, QStringLiteral("onReply")));
        return taskId;
    }

    Sdk sdk;
    ServiceEmulator emu;
    INavimoChannel *channel = nullptr;
    Receiver receiver;
};

TEST_F(KNavimoSdkTest, forwardsTheCallAndDeliversStreamedPartsInOrder)
{
    // The parts differ in two ways. The first carries data as an object and has no code; the
    // second carries data as a string that holds JSON, with code 3. The receiver gets data as a
    // string both times, and a missing code reads as 0.
    emu.onStream("POST", "/sdk/send_completion_msg",
                 {R"({"data": {"msg_seq": "1", "stream": true}, "msg_finished": false})",
                  R"(data: {"code": 3, "data": "{\"msg_seq\":\"2\"}", "msg_finished": true})"},
                 10, true);
    const QJsonObject data{{"chat_sess_id", "S1"}};
    const QString taskId = send(QStringLiteral("send_completion_msg"),
                                {{"data", QVariant::fromValue(data)}, {"source", "panel"}, {"ext", QVariant::fromValue(QJsonObject{{"use_http", true}})}});
    EXPECT_FALSE(taskId.isEmpty());
    ASSERT_TRUE(kyextest::waitFor([&] { return receiver.parts.size() == 2; }));

    // value(0) gives an empty request if none came in, so a failure shows as mismatches below
    // instead of an out-of-range access.
    const auto request = emu.requests("/sdk/send_completion_msg").value(0);
    EXPECT_EQ(request.method, QStringLiteral("POST"));
    // The method name has become the last part of the path, and the parameter map is the body,
    // with the objects inside it kept as nested objects. Comparing objects makes the key order
    // irrelevant.
    EXPECT_EQ(request.json(), QJsonDocument::fromJson(R"({"data": {"chat_sess_id": "S1"}, "source": "panel", "ext": {"use_http": true}})").object());
    EXPECT_EQ(request.header("X-Navimo-Task-Id"), taskId.toUtf8());
    EXPECT_EQ(request.header("X-Navimo-Channel"), QByteArray("session"));

    EXPECT_EQ(receiver.parts[0].first, taskId);
    EXPECT_EQ(receiver.parts[0].second.code, 0);
    EXPECT_EQ(QJsonDocument::fromJson(receiver.parts[0].second.resultMap.value("data").toString().toUtf8()).object(),
              QJsonDocument::fromJson(R"({"msg_seq": "1", "stream": true})").object());
    EXPECT_FALSE(receiver.parts[0].second.resultMap.value("msg_finished").toBool());
    EXPECT_EQ(receiver.parts[1].second.code, 3);
    // A string is passed on as it came, so here the exact text is compared.
    EXPECT_EQ(receiver.parts[1].second.resultMap.value("data").toString(), QStringLiteral(R"({"msg_seq":"2"})"));
    EXPECT_TRUE(receiver.parts[1].second.resultMap.value("msg_finished").toBool());
}

// The SDK does its network work on a thread of its own: the request goes out
// and its whole answer is read while the calling thread runs no event loop;
// the parts reach the receiver, in order, once it runs one again.
TEST_F(KNavimoSdkTest, theCallIsServedWhileTheCallingThreadIsBusy)
{
    emu.onStream("POST", "/sdk/send_completion_msg",
                 {R"({"data": {"msg_seq": "1"}, "msg_finished": false})", R"({"data": {"msg_seq": "2"}, "msg_finished": true})"});
    const QString taskId = send(QStringLiteral("send_completion_msg"), {});
    // Both conditions are needed: before the request arrives there is nothing left unanswered, so
    // the second one alone could hold too early.
    EXPECT_TRUE(kyextest::waitWithoutEvents(
        [&] { return emu.requestCount() == 1 && ServiceEmulator::allHaveAnsweredAll(); }, 10000));
    EXPECT_TRUE(receiver.parts.isEmpty()); // delivered on the calling thread only
    ASSERT_TRUE(kyextest::waitFor([&] { return receiver.parts.size() == 2; }));
    EXPECT_EQ(receiver.parts[0].first, taskId);
    EXPECT_EQ(receiver.parts[0].second.resultMap.value("data").toString(), QStringLiteral(R"({"msg_seq":"1"})"));
    EXPECT_EQ(receiver.parts[1].second.resultMap.value("data").toString(), QStringLiteral(R"({"msg_seq":"2"})"));
}

// Parts that arrive together reach the calling thread together: the whole
// answer read while the calling thread ran no event loop comes over in far
// fewer hops than it has parts (a hop costs the calling thread a wake-up),
// still in order, one slot call per part.
TEST_F(KNavimoSdkTest, partsThatArriveTogetherCrossOverTogether)
{
    // Installed on the application object, the filter sees events for objects of the main thread.
    // A queued call arrives as a MetaCall event, so counting these counts the hops. Queued calls
    // from elsewhere would count too, which can only make the check below stricter.
    class HopCounter : public QObject
    {
    public:
        int hops = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::MetaCall)
                ++hops;
            // Returning true would swallow the queued calls, and no part would ever reach the
            // receiver.
            return false;
        }
    } counter;
    QList<QByteArray> events;
    // Only the eighth part ends the task. For i = 8 the text becomes {"data": {"msg_seq": "8"},
    // "msg_finished": true}.
    for (int i = 1; i <= 8; ++i)
        events << QStringLiteral(R"({"data": {"msg_seq": "%1"}, "msg_finished": %2})").arg(i).arg(i == 8 ? "true" : "false").toUtf8();
    // One body: the answer comes in one piece, not in chunks the network
    // thread might read one by one while a busy machine lets it run.
    emu.onReply("POST", "/sdk/send_completion_msg",
                EmulatorReply::raw(events.join("\n\n") + "\n\n", "text/event-stream"));
    const QString taskId = send(QStringLiteral("send_completion_msg"), {});
    ASSERT_TRUE(kyextest::waitWithoutEvents(
        [&] { return emu.requestCount() == 1 && ServiceEmulator::allHaveAnsweredAll(); }, 10000));
    // The calling thread has run no events since the call was sent, so the hops are still queued
    // and none is missed by installing the filter only now.
    qApp->installEventFilter(&counter);
    ASSERT_TRUE(kyextest::waitFor([&] { return receiver.parts.size() == 8; }));
    // Waiting for idle before the filter goes also counts a hop that comes after the last part.
    EXPECT_TRUE(kyextest::waitUntilIdle());
    qApp->removeEventFilter(&counter);
    ASSERT_EQ(receiver.parts.size(), 8);
    // Crossing together must not merge or reorder parts: index 0 holds msg_seq 1 and index 7 holds
    // msg_seq 8.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(receiver.parts[i].first, taskId);
        EXPECT_EQ(receiver.parts[i].second.resultMap.value("data").toString(),
                  QStringLiteral(R"({"msg_seq":"%1"})").arg(i + 1));
    }
    EXPECT_LT(counter.hops, 8); // one a part and one for the end before
}

TEST_F(KNavimoSdkTest, failuresEndTheTaskWithOneErrorPart)
{
    // partsBefore is the number of ordinary parts delivered ahead of the error, so a case expects
    // partsBefore + 1 parts in total. A null altCode means that only one code is accepted.
    struct Case
    {
        const char *name;
        EmulatorReply reply;
        const char *code;
        int partsBefore;
        const char *altCode = nullptr; // a cut stream may also end as a malformed last part
    };
    // The expected codes have three sources. A plain HTTP failure gives its status, such as 500.
    // An error_code in the body wins over the status, so a 403 reply gives 40302. Failures found
    // while reading the answer give negative codes. In the malformed case the third event is well
    // formed but must not be delivered, because the bad second one has already ended the task: one
    // part plus one error makes two.
    const Case cases[] = {
        {"httpError", EmulatorReply::code(500, "oops"), "500", 0},
        {"serviceError", EmulatorReply::json(QJsonObject{{"error_code", "40302"}, {"error_message", "denied"}}, 403), "40302", 0},
        // A redirect is not followed (the place it names is never asked).
        {"redirect", EmulatorReply::code(302).withHeader("Location", "http://127.0.0.1:9/elsewhere"), "302", 0},
        {"malformed", EmulatorReply::stream({R"({"msg_finished": false})", "not json", R"({"msg_finished": true})"}), "-2", 1},
        {"dropped", EmulatorReply::stream({R"({"msg_finished": false})", R"({"msg_finished": true, "data": "long enough"})"}).droppedInEvent(1), "-1", 1, "-2"},
    };
    for (const Case &c : cases) {
        receiver.parts.clear();
        emu.onReply("POST", "/sdk/send_completion_msg", c.reply);
        const QString taskId = send(QStringLiteral("send_completion_msg"), {});
        // Only this case's task counts: under load a part of an earlier case
        // could still be on its way. The deadline is generous for the same reason.
        auto partsOfTask = [&] {
            QList<knavimo::KNavimoIpcResult> out;
            for (const auto &part : receiver.parts)
                if (part.first == taskId)
                    out << part.second;
            return out;
        };
        // The wait accepts more parts than expected, so a surplus part shows up as a wrong count
        // after the idle wait and not as a timeout.
        ASSERT_TRUE(kyextest::waitFor([&] { return partsOfTask().size() >= c.partsBefore + 1; }, 20000)) << c.name;
        EXPECT_TRUE(kyextest::waitUntilIdle()); // nothing more arrives
        // This must stay an ASSERT, since last() below needs a list that is not empty.
        ASSERT_EQ(partsOfTask().size(), c.partsBefore + 1) << c.name;
        const QVariantMap last = partsOfTask().last().resultMap;
        const QString code = last.value("error_code").toString();
        EXPECT_TRUE(code == QString::fromUtf8(c.code) || (c.altCode && code == QString::fromUtf8(c.altCode)))
            << c.name << " " << code.toStdString();
        EXPECT_TRUE(last.value("msg_failed").toBool()) << c.name;
        // The error part is also marked finished, so code that watches only msg_finished still
        // sees the task end.
        EXPECT_TRUE(last.value("msg_finished").toBool()) << c.name;
    }
}

TEST_F(KNavimoSdkTest, withoutServiceAddressTheTaskFails)
{
    // The address can come from the setting or from the environment variable, so both are cleared.
    vrx::KPluginsSettings().remove(QLatin1String(knavimosdk::control::kServiceUrlKey));
    qunsetenv(knavimosdk::control::kServiceUrlEnv);
    // The call is still accepted and gets a task id. The failure arrives as a part, like any
    // answer, and no request leaves for the emulator.
    const QString taskId = send(QStringLiteral("send_completion_msg"), {});
    ASSERT_TRUE(kyextest::waitFor([&] { return receiver.parts.size() == 1; }));
    EXPECT_EQ(receiver.parts[0].first, taskId);
    EXPECT_EQ(receiver.parts[0].second.resultMap.value("error_code").toString(), QStringLiteral("-1"));
    EXPECT_EQ(emu.requestCount(), 0);
}

TEST_F(KNavimoSdkTest, eachCallGoesToTheAddressSetBeforeIt)
{
    // The first call answers; the address is then changed to a second
    // service and then removed, on the same channel.
    emu.onJson("POST", "/sdk/send_completion_msg", QJsonObject{{"msg_finished", true}});
    send(QStringLiteral("send_completion_msg"), {});
    ASSERT_TRUE(kyextest::waitFor([&] { return receiver.parts.size() == 1; }));
    ServiceEmulator second;
    ASSERT_TRUE(second.isListening());
    second.onJson("POST", "/sdk/send_completion_msg", QJsonObject{{"msg_finished", true}});
    // The channel was created while the first address was set. That its next call reaches the
    // second service shows the address is looked up per call and not kept from creation.
    vrx::KPluginsSettings().setValue(QLatin1String(knavimosdk::control::kServiceUrlKey), second.baseUrl().toString());
    send(QStringLiteral("send_completion_msg"), {});
    ASSERT_TRUE(kyextest::waitFor([&] { return receiver.parts.size() == 2; }));
    EXPECT_EQ(second.requestCount(), 1);
    vrx::KPluginsSettings().remove(QLatin1String(knavimosdk::control::kServiceUrlKey));
    qunsetenv(knavimosdk::control::kServiceUrlEnv);
    send(QStringLiteral("send_completion_msg"), {});
    ASSERT_TRUE(kyextest::waitFor([&] { return receiver.parts.size() == 3; }));
    EXPECT_EQ(receiver.parts[2].second.resultMap.value("error_code").toString(), QStringLiteral("-1"));
    EXPECT_TRUE(kyextest::waitUntilIdle()); // nothing more arrives
    // Both counts stay at 1: with no address set, the third call must not fall back to one used
    // earlier.
    EXPECT_EQ(emu.requestCount(), 1);
    EXPECT_EQ(second.requestCount(), 1);
}

TEST_F(KNavimoSdkTest, chatSessionAndServerVersion)
{
    // The id has to be in the settings before the channel is created for this check. The fixture's
    // own channel already exists and is used further down.
    vrx::KPluginsSettings().setValue(QLatin1String(knavimosdk::control::kChatSessionIdKey), "preset");
    INavimoChannel *fresh = sdk.createSession();
    ASSERT_NE(fresh->sessionInfo(), nullptr);
    EXPECT_EQ(fresh->sessionInfo()->chatSessionId(), QStringLiteral("preset"));
    EXPECT_FALSE(fresh->sessionInfo()->isAIServerV5());
    vrx::KPluginsSettings().setValue(QLatin1String(knavimosdk::control::kAIServerV5Key), true);
    // The same session object changes its answer once the setting changes, so the flag is read
    // live and callers should not keep a copy of it.
    EXPECT_TRUE(fresh->sessionInfo()->isAIServerV5());
    sdk.destroy(fresh);

    emu.onJson("POST", "/sdk/get_chat_session", QJsonObject{{"data", QJsonObject{{"chat_sess_id", "C42"}}}, {"msg_finished", true}});
    send(QStringLiteral("get_chat_session"), {});
    ASSERT_TRUE(kyextest::waitFor([&] { return receiver.parts.size() == 1; }));
    // The channel picks the id out of the answer's data, so the new value can be relied on only
    // after that answer has arrived.
    EXPECT_EQ(channel->sessionInfo()->chatSessionId(), QStringLiteral("C42"));

    INavimoChannel *history = sdk.createHistory();
    ASSERT_NE(history, nullptr);
    // A history channel has no session, so callers must expect null here.
    EXPECT_EQ(history->sessionInfo(), nullptr);
    emu.onJson("POST", "/sdk/getSessMsgHistory", QJsonObject{{"data", QJsonObject{{"msg_list", QJsonArray()}}}});
    // A history call names the service method directly and passes a plain map, where a session
    // call goes through navimoIpcCall with the method name inside its argument.
    QVariantMap map{{"data", QVariant::fromValue(QJsonObject{{"chat_sess_id", "C42"}})}};
    QString taskId;
    history->asyncCall(taskId, QStringLiteral("getSessMsgHistory"), Q_ARG(QVariantMap, map), &receiver, QStringLiteral("onReply"));
    // The part from get_chat_session is still in the list, so the history answer is the second
    // one.
    ASSERT_TRUE(kyextest::waitFor([&] { return receiver.parts.size() == 2; }));
    const auto request = emu.requests("/sdk/getSessMsgHistory").value(0);
    EXPECT_EQ(request.header("X-Navimo-Channel"), QByteArray("history"));
    EXPECT_EQ(request.json().value("data").toObject().value("chat_sess_id").toString(), QStringLiteral("C42"));
    sdk.destroy(history);
}

TEST_F(KNavimoSdkTest, cancelledAndReceiverlessTasksDeliverNothing)
{
    // The delay leaves time for cancel() to run before the answer comes.
    emu.onReply("POST", "/sdk/send_completion_msg", EmulatorReply::json(QJsonObject{{"msg_finished", true}}).withDelay(100));
    const QString taskId = send(QStringLiteral("send_completion_msg"), {});
    channel->cancel(taskId);
    knavimo::KNavimoIpcArg arg{QStringLiteral("close_session"), {}};
    QString closeId;
    // With neither receiver nor slot the request is still sent. No part can report it, so the test
    // watches for it at the emulator.
    channel->asyncCall(closeId, QStringLiteral("navimoIpcCall"), Q_ARG(const knavimo::KNavimoIpcArg &, arg), nullptr, QString());
    ASSERT_TRUE(emu.waitForRequests("/sdk/close_session", 1));
    // The close_session request says nothing about the delayed first answer, so the list is judged
    // only after everything has settled.
    EXPECT_TRUE(kyextest::waitUntilIdle());
    EXPECT_TRUE(receiver.parts.isEmpty());

    // A receiver that goes away before the answer is not called.
    emu.clearRequests();
    // A heap object can be deleted between the call and its answer. The check is that delivery
    // does not touch it afterwards.
    auto *gone = new Receiver;
    knavimo::KNavimoIpcArg later{QStringLiteral("send_completion_msg"), {}};
    QString lateId;
    channel->asyncCall(lateId, QStringLiteral("navimoIpcCall"), Q_ARG(const knavimo::KNavimoIpcArg &, later), gone, QStringLiteral("onReply"));
    delete gone;
    // The records were cleared above, so the cancelled call's request cannot satisfy this wait.
    ASSERT_TRUE(emu.waitForRequests("/sdk/send_completion_msg", 1));
    EXPECT_TRUE(kyextest::waitUntilIdle());
}

// Each channel has connections of its own: more sessions than one HTTP
// client's connections per host are all answered at the same time.
TEST_F(KNavimoSdkTest, channelsDoNotQueueBehindEachOther)
{
    constexpr int kChannels = 8; // more than the six connections one client keeps per host
    struct Barrier
    {
        std::mutex mutex;
        std::condition_variable arrived;
        int inFlight = 0;
    };
    const auto barrier = std::make_shared<Barrier>(); // outlives a failed test's late requests
    // Each handler holds its answer back until all eight requests have arrived, so the emulator
    // must serve them in parallel. inFlight is never lowered, which keeps the condition true for
    // handlers that wake late.
    emu.on("POST", "/sdk/send_completion_msg", [barrier](const kyextest::EmulatorRequest &) {
        std::unique_lock<std::mutex> lock(barrier->mutex);
        ++barrier->inFlight;
        barrier->arrived.notify_all();
        // wait_for() gives up the mutex while it waits, which lets the other handlers in. The time
        // limit turns queueing into a wrong number instead of a hang: if only six requests got
        // through at first, the first to time out would answer 6, not 8.
        barrier->arrived.wait_for(lock, std::chrono::seconds(10), [&] { return barrier->inFlight >= kChannels; });
        return EmulatorReply::json(QJsonObject{{"together", barrier->inFlight}, {"msg_finished", true}});
    });
    std::vector<INavimoChannel *> channels;
    for (int i = 0; i < kChannels; ++i) {
        channels.push_back(sdk.createSession());
        knavimo::KNavimoIpcArg arg{QStringLiteral("send_completion_msg"), {}};
        // The id string lives for one pass of the loop, so asyncCall() must fill it before it
        // returns and not write to it later.
        QString taskId;
        channels.back()->asyncCall(taskId, QStringLiteral("navimoIpcCall"), Q_ARG(const knavimo::KNavimoIpcArg &, arg),
                                   &receiver, QStringLiteral("onReply"));
    }
    ASSERT_TRUE(kyextest::waitFor([&] { return receiver.parts.size() == kChannels; }, 20000));
    for (const auto &part : receiver.parts)
        EXPECT_EQ(part.second.resultMap.value("together").toInt(), kChannels);
    // Only the channels made here are destroyed; the fixture's own one is left to TearDown().
    for (INavimoChannel *c : channels)
        sdk.destroy(c);
}

// A call sent just before its channel goes still reaches the service.
TEST_F(KNavimoSdkTest, aCallOutlivesItsChannel)
{
    // The test uses a channel of its own because TearDown() would destroy the fixture's channel a
    // second time.
    INavimoChannel *closing = sdk.createSession();
    knavimo::KNavimoIpcArg arg{QStringLiteral("close_session"), {}};
    QString taskId;
    closing->asyncCall(taskId, QStringLiteral("navimoIpcCall"), Q_ARG(const knavimo::KNavimoIpcArg &, arg), nullptr,
                       QString());
    // Nothing waits between the call and this line, so the request may not have left yet.
    // Destroying a channel must therefore not drop calls it has already accepted.
    sdk.destroy(closing);
    EXPECT_TRUE(emu.waitForRequests("/sdk/close_session", 1));
}

// These exports need neither a channel nor a service, so the test does without the fixture.
TEST(KNavimoSdkExports, errorMessagesAndPartialLibrary)
{
    Sdk sdk;
    QString message;
    sdk.initMessages();
    sdk.errorMessage(QStringLiteral("40302"), &message, 0);
    EXPECT_FALSE(message.isEmpty());
    // Without the clear, text left from the known code would hide that an unknown code gives an
    // empty message.
    message.clear();
    sdk.errorMessage(QStringLiteral("12345"), &message, 0);
    EXPECT_TRUE(message.isEmpty());
    // A setting named after the code supplies its text, and it takes effect on the next call
    // without initMessages() being run again.
    vrx::KPluginsSettings().setValue(QStringLiteral("knavimosdk/errorMessage/12345"), "scripted text");
    sdk.errorMessage(QStringLiteral("12345"), &message, 0);
    EXPECT_EQ(message, QStringLiteral("scripted text"));

    QLibrary partial(QStringLiteral(KYEXTEST_SDK_NOHISTORY_FILE));
    // resolve() returns null both for a library that does not load and for a missing export.
    // Loading first makes sure the null below means the export is absent.
    ASSERT_TRUE(partial.load()) << partial.errorString().toStdString();
    EXPECT_NE(partial.resolve("CreateNavimoSessionChannel"), nullptr);
    EXPECT_EQ(partial.resolve("CreateNavimoMsgHistoryChannel"), nullptr);
}
} // namespace

#include "tst_knavimosdk.moc"
