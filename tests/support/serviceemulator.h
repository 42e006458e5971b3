#pragma once
// A small HTTP(S) service emulator for tests, the demo and the standalone
// emulator program. It listens on 127.0.0.1 on a free port in its own thread,
// answers routes (method + exact path or regular expression) with canned or
// computed replies, and logs every request it receives.
//
//     kyextest::ServiceEmulator emu;
//     emu.onJson("POST", "/v1/outline", QJsonObject{{"error_code", 0}});
//     emu.onStream("POST", "/v1/chat", {"data: {\"a\":1}", "data: [DONE]"}, 20);
//     emu.on("GET", QRegularExpression("^/files/(\\w+)$"), [](const kyextest::EmulatorRequest &r) {
//         return kyextest::EmulatorReply::text(r.path.toUtf8());
//     });
//     ... point the code under test at emu.baseUrl() ...
//     ASSERT_TRUE(emu.waitForRequests(1));
//     EXPECT_EQ(emu.requests().first().json().value("topic"), "cats");
//
// A request's "Range" header is left to the routes: replies go out as the
// handler made them (the file routes of filescenario.h answer ranges).
//
// Handlers run on the emulator's own threads: they must only touch data that
// is safe to share (capture by value, or guard it).
#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

#include <functional>
#include <memory>

namespace kyextest {

// Reads a request's body while it arrives (see ServiceEmulator::watchBody):
// piece() is called on the emulator's thread after each piece, with the body
// received so far; the route's handler finds the watcher in the request.
class EmulatorBodyWatcher
{
public:
    virtual ~EmulatorBodyWatcher() = default;
    virtual void piece(const QByteArray &bodySoFar) = 0;
};

// One request as the emulator received it.
struct EmulatorRequest
{
    QString method;                                 // "GET", "POST", ...
    QString path;                                   // decoded path, without the query
    QUrlQuery query;                                // the query as sent
    QList<QPair<QByteArray, QByteArray>> headers;   // in the order received
    QByteArray body;                                // raw body (multipart bodies too)
    QStringList captures;                           // regular-expression captures of the route (0 = whole path)
    qint64 receivedMs = 0;                          // when it was received: std::chrono::steady_clock, in ms
    int arrival = 0;                                // its place in the order the emulator logged its requests, from 1
    std::shared_ptr<EmulatorBodyWatcher> bodyWatcher; // what watchBody made for it, else null

    // Value of a header (case-insensitive name), empty when absent.
    QByteArray header(const QByteArray &name) const;
    bool hasHeader(const QByteArray &name) const;
    // Value of a query item, empty when absent.
    QString queryValue(const QString &name) const;
    // The body parsed as a JSON object (empty when it is not one).
    QJsonObject json() const;
    QJsonDocument jsonDocument() const;
};

// What the emulator sends back. Built with the static makers and refined with
// the with…() calls:
//     EmulatorReply::json(obj).withDelay(200)          // slow reply
//     EmulatorReply::text("partial body").droppedAfter(4)  // connection closed mid-body
//     EmulatorReply::stream({"data: 1", "data: 2"}, 10).droppedInEvent(1)
struct EmulatorReply
{
    int status = 200;
    QByteArray contentType = "application/json";
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;       // plain replies
    int delayMs = 0;       // wait before the first byte (status line) is sent

    // Streamed replies (chunked transfer): each event is written as its own
    // chunk followed by a blank line ("\n\n"), eventDelayMs before each one.
    bool streamed = false;
    QList<QByteArray> events;
    int eventDelayMs = 0;
    bool lastEventOpen = false;  // the last event goes without its closing blank line
    bool piecesAsIs = false;     // events are raw pieces: no blank line is added after any
    int holdOpenMs = 0;          // after the last event the stream stays open this long

    // Dropped connections: the connection is closed without finishing the reply.
    // Plain replies announce the full Content-Length and stop after dropAfterBytes
    // bytes of body (0: right after the headers); streams stop in the middle of
    // event dropInEvent (the first half of its bytes, at least one, is written;
    // the events before it are complete). The last bytes go out together with
    // the close, shortly after what came before, so that a Qt client reports
    // the cut as an error (Qt 5 may take a close that comes alone for the end
    // of the reply). Qt may send a cut GET again (the log then holds it twice).
    int dropAfterBytes = -1;
    int dropInEvent = -1;

    // Large bodies: the body is read from this file while it is sent,
    // bodyFileLength bytes from bodyFileOffset (-1: to the end of the file),
    // so the emulator never holds it whole. dropAfterBytes applies to it too.
    // A file that cannot be read answers 500.
    QString bodyFile;
    qint64 bodyFileOffset = 0;
    qint64 bodyFileLength = -1;

    static EmulatorReply json(const QJsonValue &value, int status = 200);
    static EmulatorReply json(const QJsonDocument &doc, int status = 200);
    static EmulatorReply raw(const QByteArray &body, const QByteArray &contentType, int status = 200);
    static EmulatorReply text(const QByteArray &body, int status = 200);
    static EmulatorReply code(int status, const QByteArray &body = QByteArray());
    static EmulatorReply stream(const QList<QByteArray> &events, int eventDelayMs = 0,
                                bool lastEventOpen = false);
    // A stream of raw pieces, cut anywhere (no blank lines added).
    static EmulatorReply pieces(const QList<QByteArray> &pieces, int pieceDelayMs = 0);
    // The bytes cut into pieces of n bytes (the last one shorter).
    static QList<QByteArray> cut(const QByteArray &bytes, int n);
    static EmulatorReply file(const QString &path, const QByteArray &contentType, qint64 offset = 0,
                              qint64 length = -1, int status = 200);

    EmulatorReply &withStatus(int code);
    EmulatorReply &withHeader(const QByteArray &name, const QByteArray &value);
    EmulatorReply &withDelay(int ms);
    EmulatorReply &droppedAfter(int bodyBytes);
    EmulatorReply &droppedInEvent(int eventIndex);
    EmulatorReply &heldOpen(int ms);
};

using EmulatorHandler = std::function<EmulatorReply(const EmulatorRequest &)>;

class ServiceEmulator
{
public:
    enum Scheme { Http, Https };
    // Https only: what is wrong with the certificate the emulator presents
    // (its own throw-away one, for the loopback names and valid for a week,
    // when nothing is). NoAlternativeNames: no alternative names at all, the
    // common name 127.0.0.1 only.
    enum class CertificateFlaw { None, Expired, NotYetValid, OtherName, NoAlternativeNames };

    // Starts listening at once; isListening() tells whether that worked.
    explicit ServiceEmulator(Scheme scheme = Http);
    // Same, on a given port (0 = a free one).
    ServiceEmulator(Scheme scheme, quint16 port);
    // Https on a free port, presenting a certificate with that flaw.
    explicit ServiceEmulator(CertificateFlaw flaw);
    ~ServiceEmulator();
    ServiceEmulator(const ServiceEmulator &) = delete;
    ServiceEmulator &operator=(const ServiceEmulator &) = delete;

    bool isListening() const;
    quint16 port() const;
    Scheme scheme() const;
    // "http://127.0.0.1:<port>" or "https://127.0.0.1:<port>".
    QUrl baseUrl() const;
    // baseUrl() with the given path (and query, if the text has one).
    QUrl url(const QString &pathAndQuery) const;

    // Routes. method is "GET", "POST", ... or "*" for any. A route added later
    // wins over an earlier one that matches the same request, so a test can
    // override a route of the default scenario. Unknown routes answer 404.
    void on(const QString &method, const QString &path, EmulatorHandler handler);
    void on(const QString &method, const QRegularExpression &path, EmulatorHandler handler);
    void onReply(const QString &method, const QString &path, const EmulatorReply &reply);
    void onJson(const QString &method, const QString &path, const QJsonValue &value, int status = 200);
    void onJson(const QString &method, const QString &path, const QByteArray &json, int status = 200);
    void onStatus(const QString &method, const QString &path, int status, const QByteArray &body = QByteArray());
    void onStream(const QString &method, const QString &path, const QList<QByteArray> &events,
                  int eventDelayMs = 0, bool lastEventOpen = false);
    void clearRoutes();
    // Bodies of requests with this method and exact path are shown, piece by
    // piece as they arrive, to a watcher that make() gives for each request
    // (a route can so do its work on a large body while the rest is still on
    // the wire). The body is received and logged as before.
    void watchBody(const QString &method, const QString &path,
                   std::function<std::shared_ptr<EmulatorBodyWatcher>()> make);

    // Replaces the replies of the routes: every reply a route made goes
    // through the filter before it is sent (tests turn healthy replies into
    // faults this way without knowing the route). An empty filter removes it.
    using ReplyFilter = std::function<EmulatorReply(const EmulatorRequest &, const EmulatorReply &)>;
    void setReplyFilter(ReplyFilter filter);

    // The request log, oldest first.
    QList<EmulatorRequest> requests() const;
    QList<EmulatorRequest> requests(const QString &path) const;  // only those to this path
    int requestCount() const;
    void clearRequests();
    // Bodies longer than this many bytes are cut to it in the request log (the
    // handlers still get the whole body); -1, the default, keeps them whole.
    void setLoggedBodyLimit(int bytes);
    // The log so far, which is then emptied.
    QList<EmulatorRequest> takeRequests();
    // Runs the Qt event loop until at least n requests (to path, if given) were
    // received or timeoutMs passed; returns whether they arrived.
    bool waitForRequests(int n, int timeoutMs = 15000);
    bool waitForRequests(const QString &path, int n, int timeoutMs = 15000);

    // Serves up to this many requests on one client connection, as a
    // service does, instead of one (call before the first request). Its
    // end then waits up to a second for the connections a client keeps
    // idle: for emulators that live as long as their process.
    void keepConnectionsAlive(int requests);
    // Requests received since the start (clearRequests() leaves these), and
    // those answered: the reply went out as the route made it (whole, cut or
    // dropped), or the client went away before.
    int receivedCount() const;
    int answeredCount() const;
    // No connection is open and every request received was answered.
    bool hasAnsweredAll() const;
    // hasAnsweredAll() for every emulator alive in the process.
    static bool allHaveAnsweredAll();

    // Stops serving: no new connection is taken, a request already received
    // gets its connection closed instead of a reply, and the listener and
    // every worker have ended when it returns. Nothing else works after it;
    // the destructor stops an emulator still running.
    void stop();
    // Whether stop() has begun: a handler that works long, as a slow service
    // does, gives up once it is.
    bool isStopping() const;
    // Stops every emulator alive in the process, those kept by a static or
    // never deleted too: a test program calls it once its tests have run,
    // while the application and the statics its handlers use still exist.
    // Requests still open then are listed on stderr (their client outlived
    // the test that sent them). Returns how many emulators were stopped.
    static int stopAll();

    // Https only: the throw-away certificate the emulator presents (made at
    // start-up for 127.0.0.1 and localhost).
    QSslCertificate certificate() const;
    // Adds the certificate to the process's default TLS configuration, so that
    // every QNetworkAccessManager of this process trusts the emulator.
    void trustCertificateInProcess() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace kyextest
