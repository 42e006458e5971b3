// The chat proxy with its session creator and the text-generation AI session,
// through the SDK stand-in against the service emulator.
#include "core/sdk/kaiserverprotocol.h"
#include "core/sdk/kyexaisession.h"
#include "core/sdk/yexaigcproxy.h"

#include "kyextestutil.h"
#include "serviceemulator.h"

#include "transport/shared/kyexhostdocument.h"

#include "knavimosdk/knavimosdkcontrol.h"
#include "mra/kcomptr.h"
#include "mra/mradocument.h"
#include "yexcore/kyexhostcontrol.h"
#include "vrx/ksettings.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QSignalSpy>

using kyextest::EmulatorReply;
using kyextest::EmulatorRequest;

namespace {
class SdkReceiver : public QObject
{
    Q_OBJECT
public:
    QList<QPair<QString, knavimo::KNavimoIpcResult>> parts;
public slots:
    void onReply(const QString &taskId, const knavimo::KNavimoIpcResult &result) { parts.append({taskId, result}); }
};

QJsonObject finishedPart(const QJsonObject &data)
{
    return {{"data", data}, {"msg_finished", true}};
}

// Requests that reached the emulator for one IPC method (and, for generic
// requests, one API path).
QList<QJsonObject> sent(const kyextest::ServiceEmulator &emu, const QString &method, const QString &apiPath = {})
{
    QList<QJsonObject> out;
    for (const EmulatorRequest &r : emu.requests("/sdk/" + method)) {
        const QJsonObject body = r.json();
        if (apiPath.isEmpty() || body.value("ext").toObject().value("api_path").toString() == apiPath)
            out << body;
    }
    return out;
}

class AigcSessionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(emu.isListening());
        vrx::KPluginsSettings().setValue(QLatin1String(knavimosdk::control::kServiceUrlKey), emu.baseUrl().toString());
        emu.onJson("POST", "/sdk/get_chat_session",
                   finishedPart({{"chat_sess_id", "C1"}, {"sess_info", QJsonObject{{"expire_at", 1700000000123.0}}}}));
        emu.onJson("POST", "/sdk/close_session", QJsonObject{});
        emu.onJson("POST", "/sdk/send_completion_msg", finishedPart({{"msg_seq", "1"}}));
        emu.on("POST", "/sdk/__request__", [](const EmulatorRequest &r) {
            const QString path = r.json().value("ext").toObject().value("api_path").toString();
            if (path == "/office/v5/ai/sessions/create")
                return EmulatorReply::json(finishedPart({{"session_id", "S"}}));
            return EmulatorReply::json(finishedPart({{"path", path}}));
        });
    }
    static QJsonObject clientInfo() { return {{"sess_type", 2}, {"scenes", QJsonArray{}}}; }

    kyextest::ServiceEmulator emu;
};
} // namespace

TEST_F(AigcSessionsTest, PictureCallbackGetsIdAndExpiryQueued)
{
    QStringList got;
    bool inside = true;
    std::unique_ptr<yex_aigc::IYexAigcProxy> proxy(yex_aigc::createAigcProxy<KGenerateImgClient>(
        clientInfo(), [&](const QString &id, const QString &expireAt) {
            EXPECT_FALSE(inside);
            got << id << expireAt;
        }));
    inside = false;
    ASSERT_TRUE(kyextest::waitFor([&] { return !got.isEmpty(); }));
    EXPECT_EQ(got, (QStringList{"C1", "1700000000123"}));
    const QList<QJsonObject> requests = sent(emu, "get_chat_session");
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].value("data").toObject(), clientInfo());
    EXPECT_EQ(requests[0].value("ext").toObject(), (QJsonObject{{"use_http", true}, {"use_sse", false}}));
}

TEST_F(AigcSessionsTest, BoxCallbackGetsTheIdOnly)
{
    QStringList got;
    std::unique_ptr<yex_aigc::IYexAigcProxy> proxy(
        yex_aigc::createAigcProxy<IYexAigcBoxController>(clientInfo(), [&](const QString &id) { got << id; }));
    ASSERT_TRUE(kyextest::waitFor([&] { return !got.isEmpty(); }));
    EXPECT_EQ(got, QStringList{"C1"});
}

TEST_F(AigcSessionsTest, FailuresGiveEmptyTexts)
{
    const QList<QJsonObject> answers = {
        QJsonObject{{"error_code", 50008}, {"msg_finished", true}},
        QJsonObject{{"error_code", "E1"}, {"msg_finished", true}},
        QJsonObject{{"msg_failed", true}, {"msg_finished", true}},
        finishedPart({{"sess_info", QJsonObject{}}}),
    };
    for (const QJsonObject &answer : answers) {
        emu.onJson("POST", "/sdk/get_chat_session", answer);
        QStringList got;
        std::unique_ptr<yex_aigc::IYexAigcProxy> proxy(yex_aigc::createAigcProxy<KGenerateImgClient>(
            clientInfo(), [&](const QString &id, const QString &expireAt) { got << id << expireAt; }));
        ASSERT_TRUE(kyextest::waitFor([&] { return !got.isEmpty(); })) << QJsonDocument(answer).toJson().constData();
        EXPECT_EQ(got, (QStringList{"", ""}));
    }
    // Each proxy above closed its session when it went; those requests may
    // still be on their way.
    ASSERT_TRUE(emu.waitForRequests(QStringLiteral("/sdk/close_session"), int(answers.size())));
    ASSERT_TRUE(kyextest::waitUntilIdle());
    ASSERT_EQ(emu.requests(QStringLiteral("/sdk/close_session")).size(), answers.size());
    // Without parameters and without a document to describe nothing is sent,
    // and the callback still hears of it.
    KYexHostControl::reset();
    emu.clearRequests();
    QStringList got;
    std::unique_ptr<yex_aigc::IYexAigcProxy> proxy(
        yex_aigc::createAigcProxy<IYexAigcBoxController>(QJsonObject(), [&](const QString &id) { got << id; }));
    ASSERT_TRUE(kyextest::waitFor([&] { return !got.isEmpty(); }));
    EXPECT_EQ(got, QStringList{""});
    EXPECT_EQ(emu.requestCount(), 0);
}

TEST_F(AigcSessionsTest, EmptyParametersDescribeTheActiveDocument)
{
    KYexHostControl::reset();
    KComPtr<IKPresentation> p = KYexHostControl::openPresentation(
        QJsonObject{{"name", "deck.pptx"}, {"folder", "/docs"}, {"integrity", "I1"}, {"slides", QJsonArray{QJsonObject{}}}});
    ASSERT_TRUE(p);
    KComPtr<IKDocument> doc;
    ASSERT_TRUE(hostdoc::activeCoreDocument(doc.put()));
    const QJsonObject described = hostdoc::buildClientInfoJson(doc.get());
    ASSERT_FALSE(described.isEmpty());

    QStringList got;
    std::unique_ptr<yex_aigc::IYexAigcProxy> proxy(
        yex_aigc::createAigcProxy<IYexAigcBoxController>(QJsonObject(), [&](const QString &id) { got << id; }));
    ASSERT_TRUE(kyextest::waitFor([&] { return !got.isEmpty(); }));
    EXPECT_EQ(got, QStringList{"C1"});
    const QList<QJsonObject> requests = sent(emu, "get_chat_session");
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].value("data").toObject(), described);
}

TEST_F(AigcSessionsTest, CompletionCarriesTheSessionAndTheCallersExt)
{
    bool ready = false;
    std::unique_ptr<yex_aigc::IYexAigcProxy> proxy(
        yex_aigc::createAigcProxy<IYexAigcBoxController>(clientInfo(), [&](const QString &) { ready = true; }));
    ASSERT_TRUE(kyextest::waitFor([&] { return ready; }));
    SdkReceiver receiver;
    QString taskId;
    EXPECT_TRUE(proxy->sendCompletionMsg(taskId, {{"chat_sess_id", QJsonValue::Null}, {"q", 0}}, &receiver, "onReply",
                                         {{"action_id", "A7"}, {"privatization", true}}));
    EXPECT_FALSE(taskId.isEmpty());
    EXPECT_TRUE(proxy->sendCompletionMsg(taskId, {{"chat_sess_id", ""}, {"q", 1}}, &receiver, "onReply", {}));
    EXPECT_TRUE(proxy->sendCompletionMsg(taskId, {{"q", 2}}, &receiver, "onReply", {}));
    ASSERT_TRUE(kyextest::waitFor([&] { return receiver.parts.size() == 3; }));
    QList<QJsonObject> requests = sent(emu, "send_completion_msg");
    ASSERT_EQ(requests.size(), 3);
    std::sort(requests.begin(), requests.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return a.value("data").toObject().value("q").toInt() < b.value("data").toObject().value("q").toInt();
    });
    EXPECT_EQ(requests[0].value("data").toObject().value("chat_sess_id"), "C1");
    EXPECT_EQ(requests[0].value("ext").toObject(),
              (QJsonObject{{"api_header", QJsonObject{{"X-Action-ID", "A7"}}}, {"use_http", true}, {"use_sse", false},
                           {"privatization", true}}));
    EXPECT_EQ(requests[1].value("data").toObject().value("chat_sess_id"), "");
    EXPECT_FALSE(requests[2].value("data").toObject().contains("chat_sess_id"));
}

TEST_F(AigcSessionsTest, RequestBeforeTheSessionAnswersAtOnce)
{
    std::unique_ptr<yex_aigc::IYexAigcProxy> proxy(
        yex_aigc::createAigcProxy<IYexAigcBoxController>(clientInfo(), [](const QString &) {}));
    SdkReceiver receiver;
    QString taskId = "x";
    EXPECT_FALSE(proxy->sendRequest(taskId, {{"a", 1}}, &receiver, "onReply", {}));
    EXPECT_TRUE(taskId.isEmpty());
    ASSERT_EQ(receiver.parts.size(), 1);
    EXPECT_TRUE(receiver.parts[0].first.isEmpty());
    EXPECT_EQ(receiver.parts[0].second.code, 9);
    QString completionId = "x";
    EXPECT_FALSE(proxy->sendCompletionMsg(completionId, {}, &receiver, "onReply", {}));
    EXPECT_TRUE(completionId.isEmpty());
}

TEST_F(AigcSessionsTest, DeletingTheProxyClosesTheChatSession)
{
    // Also when the answer has not come yet: the answer is then dropped.
    emu.onReply("POST", "/sdk/get_chat_session",
                EmulatorReply::json(finishedPart({{"chat_sess_id", "C1"}})).withDelay(200));
    int calls = 0;
    auto *proxy = yex_aigc::createAigcProxy<IYexAigcBoxController>(clientInfo(), [&](const QString &) { ++calls; });
    ASSERT_TRUE(emu.waitForRequests("/sdk/get_chat_session", 1));
    delete proxy;
    ASSERT_TRUE(emu.waitForRequests("/sdk/close_session", 1));
    EXPECT_TRUE(kyextest::waitUntilIdle());
    EXPECT_EQ(calls, 0);
}

TEST_F(AigcSessionsTest, AiSessionCreatesSendsAndClosesItsOwnSession)
{
    auto *session = new KYexAiSession(nullptr, "key-1");
    QSignalSpy created(session, &KYexAiSession::sigSessionCreated);
    session->createSession();
    ASSERT_TRUE(kyextest::waitFor([&] { return created.count() == 1; }));
    EXPECT_EQ(session->sessionId(), "S");
    const QJsonObject create = sent(emu, "__request__", "/office/v5/ai/sessions/create").value(0);
    EXPECT_EQ(create.value("data").toObject().value("scene").toObject(),
              (QJsonObject{{"type", 2}, {"id", "key-1"}, {"symbol", "aigc"}}));
    EXPECT_EQ(create.value("data").toObject().value("filter").toObject().value("entry"), "ai_indoc");
    EXPECT_TRUE(create.value("data").toObject().contains("business_info"));
    EXPECT_EQ(create.value("ext").toObject().value("enable_v5"), true);
    EXPECT_FALSE(create.value("ext").toObject().contains("privatization"));

    KAIRequestCompletionsCompose record;
    record.stream = true;
    SdkReceiver receiver;
    EXPECT_FALSE(session->requestCompletionsCompose(&record, &receiver, "onReply").isEmpty());
    EXPECT_TRUE(session->requestCompletionsCompose(nullptr, &receiver, "onReply").isEmpty());
    ASSERT_TRUE(kyextest::waitFor([&] { return receiver.parts.size() == 1; }));
    const QJsonObject compose = sent(emu, "__request__", "/office/v5/ai/aigc/completions/compose").value(0);
    EXPECT_EQ(compose.value("ext").toObject().value("api_method"), "POST");
    EXPECT_EQ(compose.value("ext").toObject().value("enable_v5"), true);
    EXPECT_EQ(compose.value("data").toObject().value("stream"), true);

    delete session;
    ASSERT_TRUE(kyextest::waitFor([&] { return !sent(emu, "__request__", "/office/v5/ai/sessions/S/close").isEmpty(); }));
    EXPECT_TRUE(sent(emu, "__request__", "/office/v5/ai/sessions//close").isEmpty());
}

TEST_F(AigcSessionsTest, AiSessionErrorAnswersAreNotSessions)
{
    struct Case
    {
        QJsonValue code;
        bool created;
    };
    for (const Case &c : {Case{50019, false}, Case{"E9", false}, Case{0, true}, Case{"0", true}}) {
        emu.onJson("POST", "/sdk/__request__", QJsonObject{{"error_code", c.code}, {"data", QJsonObject{{"session_id", "S2"}}},
                                                           {"msg_finished", true}});
        emu.clearRequests();
        auto *session = new KYexAiSession(nullptr, "key-2");
        QSignalSpy created(session, &KYexAiSession::sigSessionCreated);
        session->createSession();
        ASSERT_TRUE(emu.waitForRequests(1));
        if (c.created)
            ASSERT_TRUE(kyextest::waitFor([&] { return created.count() > 0; }));
        ASSERT_TRUE(kyextest::waitUntilIdle());
        EXPECT_EQ(created.count(), c.created ? 1 : 0) << c.code.toVariant().toString().toStdString();
        delete session;
        // A session is closed when it goes (its close request crosses the
        // SDK's own thread); without a session nothing is closed.
        if (c.created)
            EXPECT_TRUE(kyextest::waitFor([&] { return emu.requestCount() >= 2; }));
        EXPECT_TRUE(kyextest::waitUntilIdle());
        EXPECT_EQ(emu.requestCount(), c.created ? 2 : 1);
    }
}

TEST_F(AigcSessionsTest, AiSessionAnswerWithoutAnIdIsNoSession)
{
    for (const QString &data : {QString(), QString("not json"), QString(R"({"session_id":""})"), QString(R"({"id":"S"})")}) {
        KYexAiSession session(nullptr, "key-4");
        QSignalSpy created(&session, &KYexAiSession::sigSessionCreated);
        QSignalSpy failed(&session, &KYexAiSession::sigSessionFailed);
        session.onCreateSessionResult(QString(), knavimo::KNavimoIpcResult(0, {{"data", data}, {"msg_finished", true}}));
        EXPECT_EQ(created.count(), 0) << data.toStdString();
        EXPECT_EQ(failed.count(), 1) << data.toStdString();
        EXPECT_TRUE(session.sessionId().isEmpty());
    }
}

// Run in a child process: the switch is read once per process.
TEST_F(AigcSessionsTest, ChildPrivatizationMark)
{
    if (qEnvironmentVariableIsEmpty("KYEX_CHILD_PRIVATIZATION"))
        GTEST_SKIP() << "runs in a child process";
    vrx::KPluginsSettings settings;
    settings.beginGroup("kyexaigc");
    settings.setValue("AiSerRequestDisableEncrypt", true);
    settings.sync();
    auto *session = new KYexAiSession(nullptr, "key-3");
    QSignalSpy created(session, &KYexAiSession::sigSessionCreated);
    session->createSession();
    ASSERT_TRUE(kyextest::waitFor([&] { return created.count() == 1; }));
    KAIRequestCompletionsCompose record;
    session->requestCompletionsCompose(&record, nullptr, QString());
    delete session;
    ASSERT_TRUE(kyextest::waitFor([&] { return sent(emu, "__request__").size() == 3; }));
    for (const QJsonObject &r : sent(emu, "__request__"))
        EXPECT_EQ(r.value("ext").toObject().value("privatization"), true);
}

TEST(AigcSessions, PrivatizationMarkFollowsTheSetting)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("KYEX_CHILD_PRIVATIZATION", "1");
    child.setProcessEnvironment(env);
    child.start(kyextest::testBinary(), {"--gtest_filter=AigcSessionsTest.ChildPrivatizationMark"});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QByteArray out = child.readAllStandardOutput();
    EXPECT_EQ(child.exitCode(), 0) << out.constData();
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.constData();
}

#include "tst_aigcsessions.moc"
