// The chat history session against the emulated chat server.
#include "core/intentions/kyexaihistorysession.h"

#include "kyextestutil.h"
#include "defaultscenario.h"
#include "serviceemulator.h"

#include "mralite/kdomainmgrcontrol.h"

#include <gtest/gtest.h>

#include <QAtomicInt>
#include <QDateTime>
#include <QJsonDocument>
#include <QSignalSpy>

using kyextest::EmulatorReply;
using kyextest::EmulatorRequest;

namespace {
// The captured part takes one path segment, so whatever id the create reply handed out matches, as
// long as it holds no slash. The same pattern both routes the apply requests and picks them out
// again in applies().
const QRegularExpression kApply(QStringLiteral("^/office/v5/ai/sessions/([^/]+)/history/apply$"));
const QRegularExpression kClose(QStringLiteral("^/office/v5/ai/sessions/([^/]+)/close$"));

// Each test gets its own emulator with the apply and close routes already answered. The create
// route is left open, because its reply is what the tests vary; a test sets it before it calls
// createSession().
class HistorySessionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(emu.isListening());
        kdomainmgr::control::setDomainUrl(QStringLiteral("aiapichatserverv5"), emu.baseUrl().toString());
        // The handler lives on in the emulator after SetUp() returns, so the lambda shares
        // ownership of the counter instead of referring to a local.
        auto counter = std::make_shared<QAtomicInt>(0);
        emu.on("POST", kApply, [counter](const EmulatorRequest &) {
            const int n = counter->fetchAndAddOrdered(1) + 1;
            // Ids follow the order of arrival: the first apply gets h1, the second h2, and so on.
            // The delay leaves a gap before h1 is known, so an answer sent without waiting for its
            // question could not carry the right parent id.
            return EmulatorReply::json(QJsonObject{{"data", QJsonObject{{"history_id", QStringLiteral("h%1").arg(n)}}}})
                .withDelay(50);
        });
        emu.on("POST", kClose, [](const EmulatorRequest &) { return EmulatorReply::json(QJsonObject{}); });
    }
    // The time goes into the reply as a JSON number, hence the double. Callers pass milliseconds
    // since the epoch, or 0.
    void createReply(double expireAt)
    {
        emu.onJson("POST", "/office/v5/ai/sessions/create",
                   QJsonObject{{"data", QJsonObject{{"session_id", "S1"}, {"expire_at", expireAt}}}});
    }
    // Keeps the order in which the emulator lists its requests and leaves out create and close, so
    // index 0 is the first history entry sent.
    QList<QJsonObject> applies() const
    {
        QList<QJsonObject> out;
        for (const EmulatorRequest &r : emu.requests()) {
            if (kApply.match(r.path).hasMatch())
                out << r.json();
        }
        return out;
    }
    // The tests use role 0 for a question and role 1 for an answer.
    static history::KYexAiHistoryMessage message(int role, const QString &text)
    {
        history::KYexAiHistoryMessage m(role);
        m.setTheme(0);
        m.setTextContent(text);
        return m;
    }

    // As a fixture member this outlives the locals of a test body, so a session on the stack is
    // destroyed while the server is still there.
    kyextest::ServiceEmulator emu;
};
} // namespace

TEST_F(HistorySessionTest, QueuedMessagesGoOneAfterTheOtherThenFinish)
{
    // One hour ahead (3600000 ms), so the session does not expire during the test.
    createReply(double(QDateTime::currentMSecsSinceEpoch() + 3600000));
    history::KYexAiHistorySession session(nullptr, "conv-1");
    QSignalSpy finished(&session, &history::KYexAiHistorySession::sigHistoryTaskFinish);
    // No event loop runs between here and waitFor(), so both messages are queued before the create
    // reply can be handled. That is why the pending count is exactly 2 below.
    const QString createId = session.createSession(1);
    const int first = session.applyHistory(message(0, "question"));
    session.applyHistoryAfter(first, message(1, "answer"));
    EXPECT_EQ(session.pendingCount(), 2);
    ASSERT_TRUE(kyextest::waitFor([&] { return finished.count() == 1; }));
    // The finish signal carries the id that createSession() returned, not the id of one of the
    // messages, and it comes once for the whole queue.
    EXPECT_EQ(finished.first().first().toString(), createId);
    const QList<QJsonObject> sent = applies();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0]["history"]["message"]["content"], "question");
    EXPECT_EQ(sent[1]["history"]["message"]["content"], "answer");
    // The answer is linked to the history entry of its request.
    EXPECT_EQ(sent[1]["parent_history_id"], "h1");
    // A task keeps the id of its latest entry. The question was stored as h1, then the answer
    // queued after the same task was stored as h2 and took its place.
    EXPECT_EQ(session.historyIdForTask(first), "h2");
    const EmulatorRequest create = emu.requests("/office/v5/ai/sessions/create").first();
    EXPECT_EQ(create.json().value("scene").toObject(),
              (QJsonObject{{"symbol", "aigc"}, {"id", "conv-1"}, {"type", 2}}));
    EXPECT_EQ(create.json().value("filter")["entry"], "aigc_img_generate");
    EXPECT_EQ(create.header("X-Product"), "zep-yex-pc");
    EXPECT_TRUE(create.hasHeader("X-Account-Auth"));
    // Request 0 is the create call and request 1 the first apply, whose path must hold the session
    // id taken from the create reply.
    EXPECT_TRUE(emu.requests().at(1).path.startsWith("/office/v5/ai/sessions/S1/"));
}

// Two question and answer pairs share one queue. The entries become q1 = h1, a1 = h2, q2 = h3 and
// a2 = h4, so a2 must name h3 as its parent and not h2, the entry stored just before q2.
TEST_F(HistorySessionTest, EntriesKeepTheirOwnTaskIds)
{
    // An expiry of 0 does not keep the queue from being sent.
    createReply(0);
    history::KYexAiHistorySession session(nullptr, "conv-2");
    QSignalSpy finished(&session, &history::KYexAiHistorySession::sigHistoryTaskFinish);
    session.createSession(0);
    const int a = session.applyHistory(message(0, "q1"));
    session.applyHistoryAfter(a, message(1, "a1"));
    const int b = session.applyHistory(message(0, "q2"));
    session.applyHistoryAfter(b, message(1, "a2"));
    ASSERT_TRUE(kyextest::waitFor([&] { return finished.count() == 1; }));
    const QList<QJsonObject> sent = applies();
    ASSERT_EQ(sent.size(), 4);
    EXPECT_EQ(sent[1]["parent_history_id"], "h1");
    EXPECT_EQ(sent[3]["parent_history_id"], "h3");
    EXPECT_EQ(session.historyIdForTask(a), "h2");
    EXPECT_EQ(session.historyIdForTask(b), "h4");
    // A task id that was never handed out gives an empty string.
    EXPECT_TRUE(session.historyIdForTask(12345).isEmpty());
}

// The four replies are a body that is no JSON, data without a session id, an HTTP 500, and an
// error code next to a usable session id. The last one shows that the error code wins: S9 must not
// be used.
TEST_F(HistorySessionTest, FailedCreateIsReportedAndNothingIsSent)
{
    const QList<EmulatorReply> replies = {EmulatorReply::text("not json"),
                                          EmulatorReply::json(QJsonObject{{"data", QJsonObject{}}}),
                                          EmulatorReply::json(QJsonObject{{"error_code", 500}}, 500),
                                          EmulatorReply::json(QJsonObject{{"error_code", "E1"}, {"data", QJsonObject{{"session_id", "S9"}}}})};
    for (const EmulatorReply &reply : replies) {
        // Cleared on each pass, so the count of 1 at the end covers this reply alone.
        emu.clearRequests();
        emu.onReply("POST", "/office/v5/ai/sessions/create", reply);
        // On the heap, so the test can run the destructor before it looks at the requests.
        auto *session = new history::KYexAiHistorySession(nullptr, "conv-3");
        QSignalSpy failed(session, &history::KYexAiHistorySession::sigHistorySessionFailed);
        const QString createId = session->createSession(0);
        session->applyHistory(message(0, "q"));
        ASSERT_TRUE(kyextest::waitFor([&] { return failed.count() == 1; }));
        EXPECT_EQ(failed.first().first().toString(), createId);
        // The queued message is neither sent nor dropped when the create call fails; it stays
        // pending.
        EXPECT_EQ(session->pendingCount(), 1);
        delete session;
        // The absence of a request can be judged only once the traffic has settled. A session that
        // never got an id has nothing to close, so the create call stays the only one.
        EXPECT_TRUE(kyextest::waitUntilIdle());
        EXPECT_EQ(emu.requestCount(), 1) << "only the create request";
    }
}

// The destructor sends the close request only while the session is still valid: with the expiry an
// hour ahead it does, with the expiry one second in the past it does not.
TEST_F(HistorySessionTest, ClosedOnDestructionUnlessExpired)
{
    for (const bool expired : {false, true}) {
        emu.clearRequests();
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        createReply(double(expired ? now - 1000 : now + 3600000));
        auto *session = new history::KYexAiHistorySession(nullptr, "conv-4");
        session->createSession(7);
        // The close path needs the session id, so the session must have taken in the create reply
        // before it is deleted.
        ASSERT_TRUE(kyextest::waitFor([&] { return !session->sessionId().isEmpty(); }));
        EXPECT_TRUE(emu.requests().first().json().value("filter").toObject().isEmpty());
        delete session;
        if (!expired) {
            // The close request goes out while the destructor runs but arrives later, hence the
            // wait instead of a direct check.
            ASSERT_TRUE(emu.waitForRequests("/office/v5/ai/sessions/S1/close", 1));
            EXPECT_EQ(emu.requests("/office/v5/ai/sessions/S1/close").first().json().value("session_id"), "S1");
        } else {
            EXPECT_TRUE(kyextest::waitUntilIdle());
            EXPECT_TRUE(emu.requests("/office/v5/ai/sessions/S1/close").isEmpty());
        }
    }
}

// Runs without the fixture, so the replies come from the default scenario and its ids. The
// question takes entry 1 and the answer entry 2, and the task again reports the later one.
TEST(HistoryDefaultScenario, ARoundTrip)
{
    kyextest::ServiceEmulator emu;
    kyextest::installDefaultScenario(emu);
    kdomainmgr::control::setDomainUrl(QStringLiteral("aiapichatserverv5"), emu.baseUrl().toString());
    auto *session = new history::KYexAiHistorySession(nullptr, "conv");
    QSignalSpy finished(session, &history::KYexAiHistorySession::sigHistoryTaskFinish);
    session->createSession(0);
    history::KYexAiHistoryMessage question(0);
    question.setTextContent("q");
    const int task = session->applyHistory(question);
    history::KYexAiHistoryMessage answer(1);
    answer.setTextContent("a");
    session->applyHistoryAfter(task, answer);
    ASSERT_TRUE(kyextest::waitFor([&] { return finished.count() == 1; }));
    EXPECT_EQ(session->historyIdForTask(task), "emu-history-entry-2");
    delete session;
    EXPECT_TRUE(emu.waitForRequests("/office/v5/ai/sessions/emu-history-1/close", 1));
}
