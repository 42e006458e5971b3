// The service emulator seen from a Qt Network client: routes, JSON, status
// codes, streams, dropped connections, slow replies, the request log and TLS.
#include "defaultscenario.h"
#include "kyextestutil.h"
#include "serviceemulator.h"
#include "emulatorthreads.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QHttpMultiPart>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslSocket>

#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <QHostAddress>
#include <QTcpSocket>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include <dirent.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

using kyextest::EmulatorReply;
using kyextest::EmulatorRequest;
using kyextest::ServiceEmulator;

namespace {

// What run() saw of one reply. status and error are filled in by the finished handler, so after a
// timeout they still read 0 and NoError; finished is the field that tells a timeout from an
// answer.
struct Result
{
    int status = 0;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray body;
    // Bytes picked up by the finished handler go to body alone, so the chunks joined together can
    // be shorter than body.
    QList<QByteArray> chunks;       // body as it arrived, one entry per readyRead
    QList<qint64> chunkTimesMs;     // when each chunk arrived
    // Counted from the moment run() starts its clock, not from when the request was issued; stays
    // -1 if readyRead never fires.
    qint64 firstByteMs = -1;
    bool finished = false;
};

// How many connections the socket of this process listening on the port
// holds before it accepts them, -1 when no socket listens there.
int acceptQueueOf(int port)
{
    // Linux lists the open descriptors of the process here by number. The entries "." and ".."
    // fail the toInt() below, and descriptors that are no sockets fail getsockopt().
    DIR *fds = opendir("/proc/self/fd");
    if (!fds)
        return -1;
    int queue = -1;
    while (dirent *entry = readdir(fds)) {
        bool ok = false;
        const int fd = QByteArray(entry->d_name).toInt(&ok);
        int listening = 0;
        socklen_t size = sizeof listening;
        sockaddr_in local{};
        socklen_t localSize = sizeof local;
        // The order matters: fd is meaningless until ok holds, and sin_port may be read once the
        // family is known to be AF_INET. A listener bound to an IPv6 address is passed over. The
        // kernel gives the port in network byte order, hence ntohs().
        if (!ok || getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) != 0 || !listening
            || getsockname(fd, reinterpret_cast<sockaddr *>(&local), &localSize) != 0 || local.sin_family != AF_INET
            || ntohs(local.sin_port) != port)
            continue;
        tcp_info info{};
        socklen_t infoSize = sizeof info;
        // If this call fails, queue keeps its -1, the same answer as for a port without a
        // listener.
        if (getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &infoSize) == 0)
            queue = int(info.tcpi_sacked); // a listening socket's longest accept queue
        break;
    }
    closedir(fds);
    return queue;
}

// googletest builds a new fixture for each test, so connections and TLS settings cached by nam do
// not carry over. nam outlives the emulators that the tests create as locals, so a reply may still
// be open when its emulator goes.
class EmulatorTest : public ::testing::Test
{
protected:
    QNetworkAccessManager nam;

    // Turns an asynchronous reply into a plain return value: the handlers fill a shared Result
    // while waitFor() waits for finished or the deadline. They are connected after the request was
    // issued, so a reply that has already emitted finished would be waited for in vain.
    Result run(QNetworkReply *reply, int timeoutMs = 5000)
    {
        // Shared, not local, because after a timeout the reply is still alive and may signal once
        // more before deleteLater() takes effect. The handlers then write to memory they own a
        // share of instead of a stack frame that is gone.
        auto result = std::make_shared<Result>();
        auto clock = std::make_shared<QElapsedTimer>();
        clock->start();
        QObject::connect(reply, &QNetworkReply::readyRead, [reply, result, clock] {
            const QByteArray part = reply->readAll();
            if (result->firstByteMs < 0)
                result->firstByteMs = clock->elapsed();
            result->chunks.append(part);
            result->chunkTimesMs.append(clock->elapsed());
            result->body += part;
        });
        // The closing readAll() takes bytes that no readyRead announced. A reply without a status
        // line has no status attribute, and toInt() turns that into 0.
        QObject::connect(reply, &QNetworkReply::finished, [reply, result] {
            result->body += reply->readAll();
            result->status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            result->error = reply->error();
            result->finished = true;
        });
        kyextest::waitFor([result] { return result->finished; }, timeoutMs);
        // run() disposes of the reply, so callers must not hold on to it. What they need beyond
        // Result, such as a header, they take in a finished handler of their own.
        reply->deleteLater();
        return *result;
    }

    Result get(const QUrl &url) { return run(nam.get(QNetworkRequest(url))); }
    Result post(const QUrl &url, const QByteArray &body, const QByteArray &type = "application/json")
    {
        QNetworkRequest req(url);
        req.setHeader(QNetworkRequest::ContentTypeHeader, type);
        return run(nam.post(req, body));
    }
};

TEST_F(EmulatorTest, ListensOnLoopbackWithAFreePort)
{
    ServiceEmulator a;
    ServiceEmulator b;
    ASSERT_TRUE(a.isListening());
    ASSERT_TRUE(b.isListening());
    EXPECT_NE(a.port(), b.port());
    EXPECT_EQ(a.baseUrl().host(), "127.0.0.1");
    EXPECT_EQ(a.baseUrl().scheme(), "http");
    // The part after the question mark must stay a query. Set as a path, it would be encoded as
    // %3F and the two strings would differ.
    EXPECT_EQ(a.url("/x?y=1").toString(), a.baseUrl().toString() + "/x?y=1");
}

// Many clients connecting at once (twenty sessions) wait in the queue for the
// server to accept them instead of being turned away to retry a second later.
TEST_F(EmulatorTest, QueuesManyConnectionsArrivingAtOnce)
{
    ServiceEmulator http;
    ServiceEmulator https(ServiceEmulator::Https);
    ASSERT_TRUE(http.isListening());
    ASSERT_TRUE(https.isListening());
    // A listener that is not found gives -1 and fails here too. Linux caps the queue at
    // net.core.somaxconn, so a machine set below 128 fails whatever length the emulator asks for.
    EXPECT_GE(acceptQueueOf(http.port()), 128);
    EXPECT_GE(acceptQueueOf(https.port()), 128);
}

TEST_F(EmulatorTest, AnswersCannedJsonWithStatus)
{
    ServiceEmulator emu;
    emu.onJson("POST", "/v1/ok", QJsonObject{{"error_code", 0}, {"data", "hi"}});
    emu.onJson("POST", "/v1/denied", QByteArray(R"({"error_code":"403"})"), 403);
    emu.onStatus("GET", "/v1/gone", 500, "boom");

    const Result ok = post(emu.url("/v1/ok"), "{}");
    EXPECT_EQ(ok.status, 200);
    EXPECT_EQ(QJsonDocument::fromJson(ok.body).object().value("data").toString(), "hi");

    const Result denied = post(emu.url("/v1/denied"), "{}");
    EXPECT_EQ(denied.status, 403);
    EXPECT_EQ(denied.body, R"({"error_code":"403"})");

    const Result gone = get(emu.url("/v1/gone"));
    EXPECT_EQ(gone.status, 500);
    EXPECT_EQ(gone.body, "boom");
    // Qt reports an error for a 500 although the reply arrived whole, which is why the body can
    // still be compared above.
    EXPECT_NE(gone.error, QNetworkReply::NoError);

    const Result unknown = get(emu.url("/nowhere"));
    EXPECT_EQ(unknown.status, 404);
    // Method is part of the route.
    EXPECT_EQ(get(emu.url("/v1/ok")).status, 404);
}

TEST_F(EmulatorTest, ComputedRepliesSeeTheRequestAndRegexCaptures)
{
    ServiceEmulator emu;
    // The pattern ends in $, so it can match only if the path is handed over without its query.
    // Group 1 of /echo/alice is "alice"; group 0 would be the whole path. The query value arrives
    // decoded, "a%20b" as "a b".
    emu.on("POST", QRegularExpression("^/echo/(\\w+)$"), [](const EmulatorRequest &r) {
        return EmulatorReply::json(QJsonObject{{"name", r.captures.value(1)},
                                               {"topic", r.json().value("topic")},
                                               {"q", r.queryValue("q")},
                                               {"token", QString::fromUtf8(r.header("x-token"))}})
            .withHeader("X-Served-By", "emulator");
    });
    QNetworkRequest req(emu.url("/echo/alice?q=a%20b"));
    // Sent as X-Token and looked up as x-token: the handler's lookup has to ignore case, as HTTP
    // header names do.
    req.setRawHeader("X-Token", "t1");
    req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    QNetworkReply *reply = nam.post(req, R"({"topic":"cats"})");
    QByteArray servedBy;
    // Qt calls slots in the order they were connected, so this one runs before run()'s own handler
    // sets finished, and servedBy is filled before run() can return.
    QObject::connect(reply, &QNetworkReply::finished, [&] { servedBy = reply->rawHeader("X-Served-By"); });
    const Result res = run(reply);
    ASSERT_EQ(res.status, 200);
    const QJsonObject o = QJsonDocument::fromJson(res.body).object();
    EXPECT_EQ(o.value("name").toString(), "alice");
    EXPECT_EQ(o.value("topic").toString(), "cats");
    EXPECT_EQ(o.value("q").toString(), "a b");
    EXPECT_EQ(o.value("token").toString(), "t1");
    EXPECT_EQ(servedBy, "emulator");
}

// One path asked three times: the default scenario answers, then the later 503 wins, then
// clearRoutes() leaves 404. Clearing removes the default route as well; it does not bring it back.
TEST_F(EmulatorTest, LaterRouteOverridesEarlierOne)
{
    ServiceEmulator emu;
    kyextest::installDefaultScenario(emu);
    EXPECT_EQ(QJsonDocument::fromJson(get(emu.url("/health")).body).object().value("status"), "ok");
    emu.onStatus("GET", "/health", 503);
    EXPECT_EQ(get(emu.url("/health")).status, 503);
    emu.clearRoutes();
    EXPECT_EQ(get(emu.url("/health")).status, 404);
}

TEST_F(EmulatorTest, LogsEveryRequest)
{
    ServiceEmulator emu;
    emu.onJson("*", "/log", QJsonObject{});
    QNetworkRequest req(emu.url("/log?a=1&b=two"));
    req.setRawHeader("Authorization", "Bearer x");
    req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    // Nobody reads this reply, so it is left to die with the fixture's manager.
    nam.put(req, R"({"k":"v"})")->setParent(&nam);
    // Waiting here fixes the order of the log: the PUT is entry 0 before /other is sent and
    // becomes entry 1.
    ASSERT_TRUE(emu.waitForRequests(1));
    get(emu.url("/other"));
    ASSERT_EQ(emu.requestCount(), 2);

    // value() gives an empty request when the log has no such entry, so a miss shows up as failed
    // expectations instead of a crash.
    const EmulatorRequest r = emu.requests("/log").value(0);
    EXPECT_EQ(r.method, "PUT");
    EXPECT_EQ(r.path, "/log");
    EXPECT_EQ(r.queryValue("a"), "1");
    EXPECT_EQ(r.queryValue("b"), "two");
    EXPECT_EQ(r.header("authorization"), "Bearer x");
    EXPECT_EQ(r.json().value("k").toString(), "v");
    EXPECT_EQ(emu.requests().value(1).path, "/other");  // unrouted requests are logged too

    emu.clearRequests();
    EXPECT_EQ(emu.requestCount(), 0);
    // The wait counts from the cleared log. If the two earlier requests still counted, it would
    // return true at once instead of running out after 50 ms.
    EXPECT_FALSE(emu.waitForRequests(1, 50));
}

TEST_F(EmulatorTest, LogsMultipartBodiesRaw)
{
    ServiceEmulator emu;
    emu.onJson("POST", "/upload", QJsonObject{});
    auto *multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader, R"(form-data; name="file"; filename="a.txt")");
    part.setBody("file-content-123");
    multi->append(part);
    QNetworkReply *reply = nam.post(QNetworkRequest(emu.url("/upload")), multi);
    // Qt reads the parts while it sends and does not take ownership, so they must live as long as
    // the reply. As its child they are freed with it.
    multi->setParent(reply);
    EXPECT_EQ(run(reply).status, 200);
    const EmulatorRequest r = emu.requests().value(0);
    EXPECT_TRUE(r.header("Content-Type").startsWith("multipart/form-data; boundary="));
    EXPECT_TRUE(r.body.contains("file-content-123"));
    EXPECT_TRUE(r.body.contains(R"(filename="a.txt")"));
}

TEST_F(EmulatorTest, StreamsEventsChunkByChunk)
{
    struct Case
    {
        // True leaves out the blank line after the last event, so the body ends in "data: 3"
        // itself.
        bool lastOpen;
        QByteArray expected;
    };
    const Case cases[] = {
        {false, "data: 1\n\ndata: 2\n\ndata: 3\n\n"},
        {true, "data: 1\n\ndata: 2\n\ndata: 3"},
    };
    for (const Case &c : cases) {
        ServiceEmulator emu;
        emu.onStream("POST", "/stream", {"data: 1", "data: 2", "data: 3"}, 60, c.lastOpen);
        const Result res = post(emu.url("/stream"), "{}");
        EXPECT_EQ(res.status, 200);
        EXPECT_EQ(res.error, QNetworkReply::NoError);
        EXPECT_EQ(res.body, c.expected);
        // The events arrive apart, not as one block.
        ASSERT_GE(res.chunks.size(), 3) << res.body.constData();
        // Three events have two pauses of 60 between them, 120 in all. A single pause would miss
        // the bound of 80, while the 40 to spare allow for a first chunk that is noticed late. The
        // size check before this also keeps first() and last() off an empty list.
        EXPECT_GE(res.chunkTimesMs.last() - res.chunkTimesMs.first(), 80);
    }
}

// What a client reads from a plain socket until the emulator closes it.
QByteArray rawGet(quint16 port, const QByteArray &path)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(5000))
        return QByteArray();
    // HTTP/1.1 keeps a connection open unless told otherwise and this request does not ask for a
    // close, so the loop below ends when the emulator drops the connection or after 5 seconds of
    // silence.
    socket.write("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    QByteArray got;
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(5000))
        got += socket.readAll();
    // Bytes that came together with the close are still buffered when the state leaves
    // ConnectedState and the loop stops; this last read fetches them.
    return got + socket.readAll();
}

TEST_F(EmulatorTest, DropsConnectionMidBodyAndMidEvent)
{
    ServiceEmulator emu;
    emu.onReply("*", "/body", EmulatorReply::text("0123456789").droppedAfter(4));
    emu.onReply("*", "/events", EmulatorReply::stream({"data: first", "data: second"}).droppedInEvent(1));

    // On the wire: the announced length is not reached; the chunked stream
    // stops inside its second event, without the closing zero-size chunk.
    const QByteArray rawBody = rawGet(emu.port(), "/body");
    EXPECT_TRUE(rawBody.contains("Content-Length: 10\r\n")) << rawBody.constData();
    EXPECT_TRUE(rawBody.endsWith("\r\n\r\n0123")) << rawBody.constData();
    const QByteArray rawEvents = rawGet(emu.port(), "/events");
    EXPECT_TRUE(rawEvents.contains("Transfer-Encoding: chunked")) << rawEvents.constData();
    EXPECT_TRUE(rawEvents.contains("data: first\n\n\r\n")) << rawEvents.constData();
    // The cut chunk is itself well formed: size 6, the six bytes "data: " of the twelve in "data:
    // second", and its line end. What tells a client of the cut is the missing closing chunk.
    EXPECT_TRUE(rawEvents.endsWith("\r\n6\r\ndata: \r\n")) << rawEvents.constData();
    EXPECT_FALSE(rawEvents.contains("\r\n0\r\n\r\n"));

    // A Qt client gets the bytes before the cut and an error, for POST and GET.
    for (const char *method : {"POST", "GET"}) {
        const bool isPost = QByteArray(method) == "POST";
        const Result body = isPost ? post(emu.url("/body"), "{}") : get(emu.url("/body"));
        EXPECT_NE(body.error, QNetworkReply::NoError) << method;
        // "0123" is the receiver, so the client may have kept any prefix of it, even nothing, but
        // no byte beyond the fourth.
        EXPECT_TRUE(QByteArray("0123").startsWith(body.body)) << method << body.body.constData();

        const Result events = isPost ? post(emu.url("/events"), "{}") : get(emu.url("/events"));
        EXPECT_NE(events.error, QNetworkReply::NoError) << method;
        EXPECT_TRUE(events.body.startsWith("data: first\n\n")) << method << events.body.constData();
        EXPECT_FALSE(events.body.contains("second")) << method;
    }
    // A cut in the first event still sends a byte with the close.
    emu.onReply("POST", "/first", EmulatorReply::stream({"x"}).droppedInEvent(0));
    const Result first = post(emu.url("/first"), "{}");
    EXPECT_NE(first.error, QNetworkReply::NoError);
    // One character cannot be halved, so it arrives whole but without the blank line that would
    // end the event; the error alone shows the cut.
    EXPECT_EQ(first.body, "x");
}

TEST_F(EmulatorTest, SlowReplyDelaysTheFirstByte)
{
    ServiceEmulator emu;
    emu.onReply("GET", "/slow", EmulatorReply::json(QJsonObject{{"a", 1}}).withDelay(300));
    QElapsedTimer clock;
    clock.start();
    const Result res = get(emu.url("/slow"));
    EXPECT_EQ(res.status, 200);
    // The clock starts before the request, so connecting can only add to the time. The 20 below
    // the delay of 300 are room for a timer that fires slightly early.
    EXPECT_GE(clock.elapsed(), 280);
    // The request is logged when it arrives, before the delay ends.
    emu.onReply("GET", "/slower", EmulatorReply::text("x").withDelay(30000));
    QNetworkReply *reply = nam.get(QNetworkRequest(emu.url("/slower")));
    // Waits by path, because /slow is already in the log and a count of one over all requests
    // would be met at once.
    ASSERT_TRUE(emu.waitForRequests("/slower", 1, 15000));
    EXPECT_FALSE(reply->isFinished());
    reply->abort();
    reply->deleteLater();
}

// Waiting until idle lasts as long as the emulator holds a reply (a slow one,
// a stream, one the client gave up on) and no longer; the counts tell what it
// received and answered.
TEST_F(EmulatorTest, IdleOnlyOnceEveryRequestIsAnswered)
{
    ServiceEmulator emu;
    emu.onReply("GET", "/slow", EmulatorReply::text("late").withDelay(300));
    emu.onStream("GET", "/stream", {"data: 1", "data: 2"}, 150);
    emu.onReply("GET", "/dropped", EmulatorReply::text("never read").withDelay(300));
    // An emulator that has received nothing counts as idle; otherwise a wait before the first
    // request would run to its deadline.
    EXPECT_TRUE(emu.hasAnsweredAll());
    EXPECT_TRUE(kyextest::waitUntilIdle());

    QList<QNetworkReply *> replies{nam.get(QNetworkRequest(emu.url("/slow"))),
                                   nam.get(QNetworkRequest(emu.url("/stream")))};
    QNetworkReply *dropped = nam.get(QNetworkRequest(emu.url("/dropped")));
    int finished = 0;
    for (QNetworkReply *reply : replies)
        QObject::connect(reply, &QNetworkReply::finished, [&finished] { ++finished; });
    ASSERT_TRUE(emu.waitForRequests(3));
    // Aborted only after the emulator has logged all three. A request given up before it arrived
    // might never be received, and the counts of 3 below would not hold.
    dropped->abort();
    EXPECT_FALSE(emu.hasAnsweredAll());
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(kyextest::waitUntilIdle());
    // The longest hold is 300, and part of it has passed by the time the clock starts; the bound
    // of 250 allows 50 for that.
    EXPECT_GE(clock.elapsed(), 250);
    // Idle has to mean more than that the emulator has sent its replies: the client's finished
    // handlers must have run by then too.
    EXPECT_EQ(finished, 2);
    EXPECT_TRUE(emu.hasAnsweredAll());
    EXPECT_TRUE(ServiceEmulator::allHaveAnsweredAll());
    EXPECT_EQ(emu.receivedCount(), 3);
    // The dropped request counts as answered although its client read nothing. If it did not,
    // received and answered would never meet again and waits for idle would time out.
    EXPECT_EQ(emu.answeredCount(), 3);
    for (QNetworkReply *reply : replies)
        EXPECT_EQ(reply->readAll().isEmpty(), false);
    qDeleteAll(replies);
    delete dropped;

    // A reply held longer than the deadline: the wait says so.
    emu.onReply("GET", "/held", EmulatorReply::text("x").withDelay(2000));
    // Declared after emu and so destroyed before it: the client lets go first, and the emulator is
    // then taken down with this reply's delay possibly still running.
    std::unique_ptr<QNetworkReply> held(nam.get(QNetworkRequest(emu.url("/held"))));
    ASSERT_TRUE(emu.waitForRequests(4));
    EXPECT_FALSE(kyextest::waitUntilIdle(300));
    EXPECT_FALSE(ServiceEmulator::allHaveAnsweredAll());
    EXPECT_EQ(emu.receivedCount() - emu.answeredCount(), 1);
}

TEST_F(EmulatorTest, ShutsDownWhileRepliesAreStillPending)
{
    QElapsedTimer clock;
    {
        ServiceEmulator emu;
        emu.onReply("GET", "/slow", EmulatorReply::text("x").withDelay(10000));
        emu.onStream("GET", "/stream", {"a", "b", "c"}, 10000);
        QNetworkReply *r1 = nam.get(QNetworkRequest(emu.url("/slow")));
        QNetworkReply *r2 = nam.get(QNetworkRequest(emu.url("/stream")));
        ASSERT_TRUE(emu.waitForRequests(2));
        r1->setParent(&nam);
        r2->setParent(&nam);
        clock.start(); // the emulator goes now, with both replies still held back
    }
    // Half of the 10000 that both replies are held for, so a destructor that sat out either of
    // them would fail here.
    EXPECT_LT(clock.elapsed(), 5000);
}

// Once stopped, the emulator answers nothing: a reply it was still holding
// back ends with the connection closed (never a reply it did not make), a
// later client finds no one listening, and no handler runs again.
TEST_F(EmulatorTest, AStoppedEmulatorClosesTheConnectionsAndRunsNoHandler)
{
    auto emu = std::make_unique<ServiceEmulator>();
    // The handler holds its own share of the counter, so the count stays valid however long the
    // emulator keeps the handler. It is atomic so that the handler may run on a thread other than
    // the test's.
    auto handled = std::make_shared<std::atomic<int>>(0);
    emu->on("GET", "/held", [handled](const EmulatorRequest &) {
        ++*handled;
        return EmulatorReply::text("x").withDelay(10000);
    });
    Result held;
    QNetworkReply *reply = nam.get(QNetworkRequest(emu->url("/held")));
    ASSERT_TRUE(emu->waitForRequests(1));
    // Read while the emulator still listens; the late client below needs the number after the
    // listener has gone.
    const quint16 port = emu->port();
    QElapsedTimer clock;
    clock.start();
    emu->stop();
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_TRUE(emu->isStopping());
    EXPECT_FALSE(emu->isListening());
    held = run(reply);
    ASSERT_TRUE(held.finished);
    EXPECT_NE(held.error, QNetworkReply::NoError);
    EXPECT_EQ(held.status, 0) << "no status line goes out";

    QTcpSocket late;
    late.connectToHost(QHostAddress::LocalHost, port);
    // A refused connection is a good outcome and skips the block. If something does accept, the
    // test still demands that no byte comes back within 300 ms.
    if (late.waitForConnected(2000)) {
        late.write("GET /held HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        late.waitForBytesWritten(2000);
        EXPECT_FALSE(late.waitForReadyRead(300) && late.bytesAvailable() > 0);
    }
    EXPECT_EQ(*handled, 1);
    // This also needs no other emulator to be running in the process, which the tests in this file
    // ensure by keeping theirs local.
    EXPECT_EQ(ServiceEmulator::stopAll(), 0) << "a stopped emulator is not stopped again";
    emu.reset();
}

// A reply held back, or a stream between two events, ends as soon as its
// client has left: the emulator is idle again long before the reply's time.
TEST_F(EmulatorTest, AReplyTheClientGaveUpOnEndsWhenTheClientLeaves)
{
    ServiceEmulator emu;
    emu.onReply("GET", "/held", EmulatorReply::text("never read").withDelay(60000));
    emu.onStream("GET", "/stuck", {"data: 1", "data: 2"}, 60000);
    QNetworkReply *held = nam.get(QNetworkRequest(emu.url("/held")));
    QNetworkReply *stuck = nam.get(QNetworkRequest(emu.url("/stuck")));
    ASSERT_TRUE(emu.waitForRequests(2));
    held->abort();
    stuck->abort();
    // The deadline of 20 seconds is a third of the 60 that both replies are held for, so idle can
    // be reached in time only if the clients' leaving ended them.
    EXPECT_TRUE(kyextest::waitUntilIdle(20000));
    EXPECT_EQ(emu.answeredCount(), 2);
    delete held;
    delete stuck;
}

TEST_F(EmulatorTest, ServesHttpsWithAThrowAwayCertificate)
{
    ServiceEmulator emu(ServiceEmulator::Https);
    ASSERT_TRUE(emu.isListening());
    EXPECT_EQ(emu.baseUrl().scheme(), "https");
    ASSERT_FALSE(emu.certificate().isNull());
    emu.onJson("GET", "/secure", QJsonObject{{"ok", true}});

    // Untrusted: the TLS handshake fails.
    const Result untrusted = get(emu.url("/secure"));
    EXPECT_EQ(untrusted.error, QNetworkReply::SslHandshakeFailedError);

    // Trusted through the request's own configuration.
    QNetworkRequest req(emu.url("/secure"));
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    // This replaces the list of authorities instead of adding to it, so the success below cannot
    // come from a certificate the system trusts.
    conf.setCaCertificates({emu.certificate()});
    req.setSslConfiguration(conf);
    // (A manager keeps its first TLS configuration per host, hence a new one.)
    QNetworkAccessManager fresh;
    const Result trusted = run(fresh.get(req));
    EXPECT_EQ(trusted.status, 200);
    EXPECT_EQ(trusted.body, R"({"ok":true})");
}

// The certificate is a leaf for the loopback names only: a process that
// trusts it trusts it for those names and trusts nothing its key might sign.
TEST_F(EmulatorTest, TheCertificateIsALeafForTheLoopbackNamesOnly)
{
    ServiceEmulator emu(ServiceEmulator::Https);
    ASSERT_TRUE(emu.isListening());
    const QSslCertificate cert = emu.certificate();
    ASSERT_FALSE(cert.isNull());
    const QByteArray pem = cert.toPem();
    // The BIO reads straight from pem's memory without copying it, so pem has to outlive it. The
    // parsed X509 is independent of both and needs its own X509_free().
    BIO *bio = BIO_new_mem_buf(pem.constData(), pem.size());
    X509 *x509 = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    ASSERT_TRUE(x509);
    // Zero means no authority. The function has several nonzero answers for different kinds of
    // authority, so comparing with 1 would miss some of them.
    EXPECT_EQ(X509_check_ca(x509), 0) << "no certificate authority";
    X509_free(x509);

    QStringList names;
    const auto alt = cert.subjectAlternativeNames();
    // An address can be written in several ways, ::1 also as eight groups; going through
    // QHostAddress gives one spelling to compare.
    for (auto it = alt.begin(); it != alt.end(); ++it)
        names << (it.key() == QSsl::IpAddressEntry ? QHostAddress(it.value()).toString() : it.value());
    names.sort();
    EXPECT_EQ(names, QStringList({"127.0.0.1", "::1", "localhost"}));

    // Trusted for the loopback names, refused for any other.
    emu.onJson("GET", "/secure", QJsonObject{{"ok", true}});
    struct Case
    {
        const char *name;
        bool trusted;
    };
    for (const Case &c : {Case{"127.0.0.1", true}, Case{"localhost", true}, Case{"service.example", false}}) {
        QSslSocket socket;
        QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
        conf.setCaCertificates({cert});
        socket.setSslConfiguration(conf);
        // All three cases connect to the same address, and the last argument is the name the
        // certificate is checked against. That way service.example needs no name lookup, and
        // nothing but the name decides the outcome.
        socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), emu.baseUrl().port(), QString::fromLatin1(c.name));
        const bool encrypted = socket.waitForEncrypted(10000);
        EXPECT_EQ(encrypted, c.trusted) << c.name << ": " << socket.errorString().toStdString();
        socket.abort();
    }
}

TEST_F(EmulatorTest, TrustInProcessCoversEveryClient)
{
    // Changes this process's default TLS configuration: runs in a child.
    if (qEnvironmentVariableIsSet("KYEX_EMULATOR_CHILD")) {
        ServiceEmulator emu(ServiceEmulator::Https);
        emu.onStream("GET", "/s", {"data: 1", "data: 2"}, 20, true);
        // Has to come before the manager's first request, since a manager keeps the first TLS
        // configuration it used for a host.
        emu.trustCertificateInProcess();
        QNetworkAccessManager other;
        const Result res = run(other.get(QNetworkRequest(emu.url("/s"))));
        EXPECT_EQ(res.error, QNetworkReply::NoError);
        EXPECT_EQ(res.body, "data: 1\n\ndata: 2");
        // Without this return the child would go on to start a child of its own, and so on without
        // end.
        return;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("KYEX_EMULATOR_CHILD", "1");
    // The child is picked by this string, so it has to change together with the suite or test
    // name. The variable is set in the child's environment alone; the parent's later tests do not
    // see it.
    kyextest::expectChildTestPasses(QStringLiteral("EmulatorTest.TrustInProcessCoversEveryClient"), env);
}

} // namespace

// A client that accepts gzip gets small replies as they are and larger ones
// compressed.
TEST_F(EmulatorTest, CompressesOnlyLargerReplies)
{
    ServiceEmulator emu;
    emu.onReply("GET", "/small", EmulatorReply::json(QJsonObject{{"data", QJsonObject{{"upload_id", "u-1"}}}}));
    emu.onReply("GET", "/large", EmulatorReply::json(QJsonObject{{"text", QString(4096, QLatin1Char('a'))}}));
    for (const auto &c : {std::make_pair("/small", false), std::make_pair("/large", true)}) {
        // A plain socket shows the header as it was sent. QNetworkAccessManager negotiates gzip by
        // itself and hands over the body already unpacked.
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, emu.port());
        ASSERT_TRUE(socket.waitForConnected(5000));
        // Asking for a close is what ends the wait below, which looks for the unconnected state
        // and not for a complete body.
        socket.write(QByteArray("GET ") + c.first + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept-Encoding: gzip, deflate\r\nConnection: close\r\n\r\n");
        QByteArray answer;
        kyextest::waitFor([&] {
            answer += socket.readAll();
            return socket.state() == QAbstractSocket::UnconnectedState;
        }, 5000);
        answer += socket.readAll();
        const QByteArray head = answer.left(answer.indexOf("\r\n\r\n")).toLower();
        ASSERT_TRUE(head.startsWith("http/1.1 200")) << c.first;
        EXPECT_EQ(head.contains("content-encoding: gzip"), c.second) << c.first;
    }
}

namespace {
// Keeps the thread on the CPU for at least the given thread CPU time.
void spinFor(double seconds)
{
    timespec start{}, now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
    // volatile keeps the compiler from dropping a loop whose sum nobody uses.
    volatile unsigned sink = 0;
    do {
        for (int i = 0; i < 10000; ++i)
            sink = sink + unsigned(i);
        // The nanosecond difference in the condition below may be negative and the sum still comes
        // out right: from 1.9 s to 2.1 s is 1 - 0.8 = 0.2.
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    } while (double(now.tv_sec - start.tv_sec) + double(now.tv_nsec - start.tv_nsec) / 1e9 < seconds);
}
} // namespace

// A benchmark leaves the emulator's CPU time out of the client's: a thread of
// the emulator that has ended still counts, and a thread of the client never does.
TEST(EmulatorThreads, TheirTimeCountsAfterTheyEndAndNoOtherThreadsDoes)
{
    // The total covers the whole process and keeps growing, emulators of earlier tests included,
    // so the checks below compare differences from this value.
    const double before = kyextest::emulatorCpuSeconds();
    std::thread client([] { spinFor(0.05); });
    client.join();
    EXPECT_LT(kyextest::emulatorCpuSeconds() - before, 0.02);

    std::mutex mutex;
    std::condition_variable wake;
    bool spun = false, release = false;
    std::thread service([&] {
        // Declared first in the thread, so it covers the spinning and is destroyed last. It needs
        // a name: an unnamed temporary would be gone before spinFor() starts.
        const kyextest::EmulatorThreadScope scope("emulator-test");
        spinFor(0.05);
        std::unique_lock<std::mutex> lock(mutex);
        spun = true;
        wake.notify_all();
        // Parks the thread with its CPU time spent but the thread still alive, so that "running"
        // is taken before it can end. Waiting costs next to no CPU time.
        wake.wait(lock, [&] { return release; });
    });
    {
        std::unique_lock<std::mutex> lock(mutex);
        wake.wait(lock, [&] { return spun; });
    }
    const double running = kyextest::emulatorCpuSeconds() - before;
    {
        std::lock_guard<std::mutex> lock(mutex);
        release = true;
    }
    wake.notify_all();
    service.join();
    const double ended = kyextest::emulatorCpuSeconds() - before;
    EXPECT_GE(running, 0.05);
    EXPECT_GE(ended, running);
    // The time must be kept when the thread ends but not added twice: counted twice, 0.05 would
    // become at least 0.10, well past the margin of 0.02.
    EXPECT_LT(ended, running + 0.02);
}
