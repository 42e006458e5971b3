#include "serviceemulator.h"
#include "emulatorthreads.h"

#include <httplib.h>

#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QSslConfiguration>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <map>
#include <functional>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <vector>

#include <dirent.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

namespace kyextest {

// ---------------------------------------------------------------- request

QByteArray EmulatorRequest::header(const QByteArray &name) const
{
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return QByteArray();
}

bool EmulatorRequest::hasHeader(const QByteArray &name) const
{
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString EmulatorRequest::queryValue(const QString &name) const
{
    return query.queryItemValue(name, QUrl::FullyDecoded);
}

QJsonObject EmulatorRequest::json() const
{
    return jsonDocument().object();
}

QJsonDocument EmulatorRequest::jsonDocument() const
{
    return QJsonDocument::fromJson(body);
}

// ---------------------------------------------------------------- reply

EmulatorReply EmulatorReply::json(const QJsonValue &value, int status)
{
    QJsonDocument doc;
    if (value.isArray())
        doc = QJsonDocument(value.toArray());
    else
        doc = QJsonDocument(value.toObject());
    return json(doc, status);
}

EmulatorReply EmulatorReply::json(const QJsonDocument &doc, int status)
{
    return raw(doc.toJson(QJsonDocument::Compact), "application/json", status);
}

EmulatorReply EmulatorReply::raw(const QByteArray &body, const QByteArray &contentType, int status)
{
    EmulatorReply r;
    r.status = status;
    r.body = body;
    r.contentType = contentType;
    return r;
}

EmulatorReply EmulatorReply::text(const QByteArray &body, int status)
{
    return raw(body, "text/plain; charset=utf-8", status);
}

EmulatorReply EmulatorReply::code(int status, const QByteArray &body)
{
    return raw(body, "text/plain; charset=utf-8", status);
}

EmulatorReply EmulatorReply::stream(const QList<QByteArray> &events, int eventDelayMs, bool lastEventOpen)
{
    EmulatorReply r;
    r.contentType = "text/event-stream";
    r.streamed = true;
    r.events = events;
    r.eventDelayMs = eventDelayMs;
    r.lastEventOpen = lastEventOpen;
    return r;
}

EmulatorReply EmulatorReply::pieces(const QList<QByteArray> &pieces, int pieceDelayMs)
{
    EmulatorReply r = stream(pieces, pieceDelayMs);
    r.piecesAsIs = true;
    return r;
}

QList<QByteArray> EmulatorReply::cut(const QByteArray &bytes, int n)
{
    QList<QByteArray> out;
    for (int i = 0; i < bytes.size(); i += qMax(1, n))
        out.append(bytes.mid(i, qMax(1, n)));
    return out;
}

EmulatorReply &EmulatorReply::heldOpen(int ms)
{
    holdOpenMs = ms;
    return *this;
}

EmulatorReply EmulatorReply::file(const QString &path, const QByteArray &contentType, qint64 offset,
                                  qint64 length, int status)
{
    EmulatorReply r;
    r.status = status;
    r.contentType = contentType;
    r.bodyFile = path;
    r.bodyFileOffset = offset;
    r.bodyFileLength = length;
    return r;
}

EmulatorReply &EmulatorReply::withStatus(int code)
{
    status = code;
    return *this;
}

EmulatorReply &EmulatorReply::withHeader(const QByteArray &name, const QByteArray &value)
{
    headers.append(qMakePair(name, value));
    return *this;
}

EmulatorReply &EmulatorReply::withDelay(int ms)
{
    delayMs = ms;
    return *this;
}

EmulatorReply &EmulatorReply::droppedAfter(int bodyBytes)
{
    dropAfterBytes = bodyBytes;
    return *this;
}

EmulatorReply &EmulatorReply::droppedInEvent(int eventIndex)
{
    dropInEvent = eventIndex;
    return *this;
}

// ---------------------------------------------------------------- certificate

namespace {

struct Credentials
{
    EVP_PKEY *key = nullptr;
    X509 *cert = nullptr;
    QByteArray pem;

    ~Credentials()
    {
        X509_free(cert);
        EVP_PKEY_free(key);
    }

    bool addExtension(int nid, const char *value)
    {
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
        X509_EXTENSION *ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
        if (!ext)
            return false;
        const bool ok = X509_add_ext(cert, ext, -1) == 1;
        X509_EXTENSION_free(ext);
        return ok;
    }

    // A self-signed leaf certificate for the loopback names only (127.0.0.1,
    // localhost, ::1), valid for a week. It is no certificate authority: a
    // process that trusts it trusts nothing its key might sign. With a flaw
    // it ended yesterday, begins tomorrow, names another host only, or names
    // its host by its common name alone.
    bool generate(ServiceEmulator::CertificateFlaw flaw = ServiceEmulator::CertificateFlaw::None)
    {
        using Flaw = ServiceEmulator::CertificateFlaw;
        key = EVP_EC_gen("P-256");
        cert = X509_new();
        if (!key || !cert)
            return false;
        X509_set_version(cert, 2);
        unsigned char serial[8];
        RAND_bytes(serial, sizeof serial);
        BIGNUM *bn = BN_bin2bn(serial, sizeof serial, nullptr);
        BN_set_negative(bn, 0);
        BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert));
        BN_free(bn);
        const long day = 24 * 3600;
        const long notBefore = flaw == Flaw::Expired ? -7 * day : flaw == Flaw::NotYetValid ? day : -3600;
        const long notAfter = flaw == Flaw::Expired ? -day : flaw == Flaw::NotYetValid ? 7 * day : 7 * day;
        X509_gmtime_adj(X509_getm_notBefore(cert), notBefore);
        X509_gmtime_adj(X509_getm_notAfter(cert), notAfter);
        const char *const commonName = flaw == Flaw::OtherName ? "other.example" : "127.0.0.1";
        const char *const names = flaw == Flaw::OtherName ? "DNS:other.example" : "IP:127.0.0.1,DNS:localhost,IP:::1";
        X509_set_pubkey(cert, key);
        X509_NAME *name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char *>("kyex test emulator"), -1, -1, 0);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char *>(commonName), -1, -1, 0);
        // A name of its own: a process that trusts several emulators finds
        // each one's certificate by its name.
        const QByteArray unit = QByteArray(reinterpret_cast<const char *>(serial), sizeof serial).toHex();
        X509_NAME_add_entry_by_txt(name, "OU", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char *>(unit.constData()), -1, -1, 0);
        X509_set_issuer_name(cert, name);
        // No key usage extension: one without "keyCertSign" would keep the
        // certificate from standing as its own trust anchor, and CA:FALSE
        // already forbids it to sign certificates.
        if (!addExtension(NID_basic_constraints, "critical,CA:FALSE")
            || !addExtension(NID_ext_key_usage, "serverAuth")
            || !addExtension(NID_subject_key_identifier, "hash")
            || (flaw != Flaw::NoAlternativeNames && !addExtension(NID_subject_alt_name, names)))
            return false;
        if (X509_sign(cert, key, EVP_sha256()) == 0)
            return false;
        BIO *bio = BIO_new(BIO_s_mem());
        PEM_write_bio_X509(bio, cert);
        char *data = nullptr;
        const long len = BIO_get_mem_data(bio, &data);
        pem = QByteArray(data, int(len));
        BIO_free(bio);
        return true;
    }
};

struct Route
{
    QString method;
    QString exactPath;
    QRegularExpression pattern;
    bool isPattern = false;
    EmulatorHandler handler;
};

QByteArray qb(const std::string &s)
{
    return QByteArray(s.data(), int(s.size()));
}

std::string sb(const QByteArray &b)
{
    return std::string(b.constData(), size_t(b.size()));
}

// The header under which the real content type of a multipart request is
// kept while the server reads its body as raw bytes.
const char kOriginalContentType[] = "X-Kyex-Emulator-Content-Type";

// Whether fd is the socket of the connection a request came on (by its two
// ports).
bool isConnectionOf(int fd, const httplib::Request &req)
{
    sockaddr_in local{};
    sockaddr_in peer{};
    socklen_t localSize = sizeof local;
    socklen_t peerSize = sizeof peer;
    return getsockname(fd, reinterpret_cast<sockaddr *>(&local), &localSize) == 0 && local.sin_family == AF_INET
           && ntohs(local.sin_port) == req.local_port
           && getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &peerSize) == 0
           && ntohs(peer.sin_port) == req.remote_port;
}

// The socket of the connection a request came on, -1 when none is found. A
// worker serves one connection at a time, all its requests one after another:
// the socket found last on this thread is tried first, before the process's
// open files are searched.
int connectionSocket(const httplib::Request &req)
{
    thread_local int last = -1;
    if (last >= 0 && isConnectionOf(last, req))
        return last;
    DIR *fds = opendir("/proc/self/fd");
    if (!fds)
        return -1;
    int found = -1;
    while (dirent *entry = readdir(fds)) {
        bool ok = false;
        const int fd = QByteArray(entry->d_name).toInt(&ok);
        if (!ok || !isConnectionOf(fd, req))
            continue;
        found = fd;
        break;
    }
    closedir(fds);
    last = found;
    return found;
}

// Ends the connection a request came on without a reply (the worker serving
// it then fails to write and closes it): for requests reaching an emulator
// that has stopped.
void closeConnectionOf(const httplib::Request &req)
{
    const int socket = connectionSocket(req);
    if (socket >= 0)
        ::shutdown(socket, SHUT_RDWR);
}

// Sends the acknowledgement of what was received now, if one is due.
void acknowledgeNow(int socket)
{
    int on = 1;
    setsockopt(socket, IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
}

// Set by the worker that runs a request's handler, so that the end of its
// connection counts as the request answered.
thread_local bool t_requestSeen = false;
// The request the worker is answering, while it does.
thread_local const httplib::Request *t_request = nullptr;
// The socket that request came on, found as the request arrives (a client
// that has reset its connection can no longer be found by its ports).
thread_local int t_socket = -1;

// Whether the client has closed the connection it sent the request on.
bool clientLeft(int socket)
{
    pollfd p{socket, POLLRDHUP, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR));
}

// Replies below this size are sent uncompressed whatever the client accepts.
constexpr int kCompressMin = 1024;

// The emulator's workers: one more is made whenever a request finds none
// free, up to kMostWorkers, and all stay until the server stops. Each slow
// reply (a scripted delay, a model latency) holds its worker the whole time,
// so many sessions at once need as many workers as they have requests
// waiting; an emulator that serves one test at a time makes only a few.
//
// Each job serves one connection (the server answers one request per
// connection) and ends when the reply is sent or the connection is gone:
// open counts the connections accepted and not yet done with.
class GrowingThreadPool : public httplib::TaskQueue
{
public:
    static constexpr size_t kMostWorkers = 256;

    GrowingThreadPool(std::atomic<int> &open, std::atomic<int> &answered, std::function<void()> jobDone)
        : m_open(open)
        , m_answered(answered)
        , m_jobDone(std::move(jobDone))
    {
    }

    void enqueue(std::function<void()> job) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_shutdown)
            return; // the server has stopped accepting
        ++m_open;
        m_jobs.push_back(std::move(job));
        if (m_jobs.size() > m_idle && m_workers.size() < kMostWorkers)
            m_workers.emplace_back([this] { work(); });
        else
            m_wake.notify_one();
    }

    void shutdown() override
    {
        std::vector<std::thread> workers;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_shutdown = true;
            workers.swap(m_workers);
        }
        m_wake.notify_all();
        for (std::thread &worker : workers)
            worker.join();
    }

private:
    void work()
    {
        const EmulatorThreadScope scope("emulator");
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                ++m_idle;
                m_wake.wait(lock, [this] { return m_shutdown || !m_jobs.empty(); });
                --m_idle;
                if (m_jobs.empty())
                    return; // shut down with nothing left to do
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            t_requestSeen = false;
            job();
            t_request = nullptr;
            t_socket = -1;
            m_jobDone();
            if (t_requestSeen)
                ++m_answered;
            --m_open;
        }
    }

    std::atomic<int> &m_open;
    std::atomic<int> &m_answered;
    std::function<void()> m_jobDone;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    std::vector<std::thread> m_workers;
    size_t m_idle = 0;
    bool m_shutdown = false;
};

// A cut goes out as the bytes before it together with the close, a moment
// after what came before: a Qt 5 client then reports it as an error. A close
// that reaches it alone, after the bytes before it were read, it may take for
// the normal end of the reply.
constexpr int kDropPauseMs = 50;

} // namespace

// ---------------------------------------------------------------- emulator

struct ServiceEmulator::Private
{
    Scheme scheme = Http;
    CertificateFlaw flaw = CertificateFlaw::None;
    std::unique_ptr<Credentials> credentials;
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    int port = 0;
    int listener = -1; // the server's listening socket, once made

    mutable std::mutex mutex;
    QList<Route> routes;
    ServiceEmulator::ReplyFilter filter;
    QList<EmulatorRequest> log;
    int loggedBodyLimit = -1;

    std::mutex stopMutex;
    std::condition_variable stopCv;
    std::atomic<bool> stopping{false};

    // The request each worker is serving ("POST /path"), while it does.
    std::map<std::thread::id, QString> serving; // guarded by mutex

    // Connections accepted and not yet answered and closed; requests whose
    // handler ran, and those whose reply went out whole or was cut as the
    // route asked (a reply the client gave up on counts once its connection
    // is gone).
    std::atomic<int> openConnections{0};
    std::atomic<int> received{0};
    int arrivals = 0; // requests logged so far (under mutex): the arrival of the next is one more
    std::atomic<int> answered{0};

    // Waits ms milliseconds unless the emulator is shutting down or the
    // client has left (a reply held back, or a stream between two events,
    // ends then, as a service's does); returns false when either happened.
    bool pause(int ms)
    {
        if (ms <= 0)
            return !stopping;
        const int socket = t_request ? t_socket : -1;
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        std::unique_lock<std::mutex> lock(stopMutex);
        for (;;) {
            const auto now = std::chrono::steady_clock::now();
            if (now >= until)
                return !stopping;
            auto slice = std::chrono::duration_cast<std::chrono::milliseconds>(until - now) + std::chrono::milliseconds(1);
            if (socket >= 0)
                slice = std::min(slice, std::chrono::milliseconds(20));
            if (stopCv.wait_for(lock, slice, [this] { return stopping.load(); }))
                return false;
            if (socket >= 0 && clientLeft(socket))
                return false;
        }
    }

    void handle(const httplib::Request &req, const QByteArray &body, httplib::Response &res,
                std::shared_ptr<EmulatorBodyWatcher> watcher = {});
    void start(quint16 wanted);
    // The two halves of stop(): stopping many emulators, all are told first
    // and then waited for, so that their workers end together.
    void beginStop();
    void finishStop();
    QStringList servingNow() const;
    std::shared_ptr<EmulatorBodyWatcher> watcherFor(const httplib::Request &req);

    struct BodyWatch
    {
        QString method;
        QString path;
        std::function<std::shared_ptr<EmulatorBodyWatcher>()> make;
    };
    QList<BodyWatch> bodyWatches; // guarded by mutex
};

namespace {
// Every emulator alive in the process, so that a test can ask whether all of
// them have answered what they were asked.
std::mutex g_emulatorsMutex;
std::vector<const ServiceEmulator *> g_emulators;
} // namespace

void ServiceEmulator::Private::start(quint16 wanted)
{
    if (scheme == Https) {
        credentials = std::make_unique<Credentials>();
        if (!credentials->generate(flaw))
            return;
        server = std::make_unique<httplib::SSLServer>(credentials->cert, credentials->key);
    } else {
        server = std::make_unique<httplib::Server>();
    }
    if (!server->is_valid())
        return;
    server->new_task_queue = [this] {
        return new GrowingThreadPool(openConnections, answered, [this] {
            std::lock_guard<std::mutex> lock(mutex);
            serving.erase(std::this_thread::get_id());
        });
    };
    server->set_socket_options([this](socket_t socket) {
        httplib::default_socket_options(socket);
        listener = socket;
    });
    // One request per connection: the emulator then never waits on an idle
    // client connection when it shuts down.
    server->set_keep_alive_max_count(1);
    server->set_keep_alive_timeout(1);
    server->set_read_timeout(5, 0);
    server->set_write_timeout(5, 0);
    // Replies go out as they are written, not held back until the client has
    // acknowledged what came before.
    server->set_tcp_nodelay(true);
    // Multipart bodies are logged as raw bytes: hide their content type from
    // the server's own form parser and restore it in the log.
    server->set_pre_routing_handler([this](const httplib::Request &req, httplib::Response &) {
        // A stopped emulator answers nothing: the connection is closed.
        if (stopping) {
            closeConnectionOf(req);
            return httplib::Server::HandlerResponse::Handled;
        }
        // A "Range" header is the route's business (the file routes answer
        // it); the server itself must not cut other replies to the range.
        const_cast<httplib::Request &>(req).ranges.clear();
        if (req.is_multipart_form_data()) {
            auto &mutableReq = const_cast<httplib::Request &>(req);
            const std::string original = req.get_header_value("Content-Type");
            for (auto it = mutableReq.headers.begin(); it != mutableReq.headers.end();) {
                if (QByteArray::fromStdString(it->first).compare("Content-Type", Qt::CaseInsensitive) == 0)
                    it = mutableReq.headers.erase(it);
                else
                    ++it;
            }
            mutableReq.headers.emplace("Content-Type", "application/octet-stream");
            mutableReq.headers.emplace(kOriginalContentType, original);
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    auto h = [this](const httplib::Request &req, httplib::Response &res) { handle(req, qb(req.body), res); };
    auto withBody = [this](const httplib::Request &req, httplib::Response &res, const httplib::ContentReader &reader) {
        // A worker that takes one large body after another (parts of an
        // upload) reads each into the memory of the one before, once nothing
        // else holds that (the log keeps bodies cut to their limit, or whole):
        // its megabytes are not mapped and faulted in afresh for every body.
        thread_local QByteArray spare;
        QByteArray body;
        const qint64 announced = QByteArray::fromStdString(req.get_header_value("Content-Length")).toLongLong();
        if (announced > 0 && announced < (1ll << 30)) {
            if (!spare.isNull() && spare.isDetached() && spare.capacity() >= announced) {
                body = std::move(spare);
                body.resize(0);
            } else {
                body.reserve(int(announced));
            }
        }
        spare = QByteArray();
        // Qt's HTTP client sends with Nagle's algorithm on: the end of a body
        // waits until what came before is acknowledged, so acknowledge as the
        // body is read instead of after the delayed-acknowledgement time.
        // On a connection that served requests before, the kernel no longer
        // acknowledges at once: the client would hold the body back until
        // the acknowledgement of the headers comes, a delayed one.
        const int socket = connectionSocket(req);
        if (socket >= 0)
            acknowledgeNow(socket);
        const std::shared_ptr<EmulatorBodyWatcher> watcher = watcherFor(req);
        const bool whole = reader([&](const char *data, size_t size) {
            body.append(data, int(size));
            if (socket >= 0)
                acknowledgeNow(socket);
            if (watcher)
                watcher->piece(body);
            return true;
        });
        if (!whole) {
            res.status = 400;
            return;
        }
        handle(req, body, res, watcher);
        if (body.capacity() >= (64 << 10))
            spare = std::move(body);
    };
    const std::string any = ".*";
    server->Get(any, h);
    server->Post(any, withBody);
    server->Put(any, withBody);
    server->Patch(any, withBody);
    server->Delete(any, h);
    server->Options(any, h);

    if (wanted == 0) {
        port = server->bind_to_any_port("127.0.0.1");
    } else {
        port = server->bind_to_port("127.0.0.1", wanted) ? wanted : -1;
    }
    if (port <= 0) {
        port = 0;
        return;
    }
    // The server listens with a queue of five connections. Clients that
    // connect at once (twenty sessions, each opening its connections) fill
    // it before the server accepts them, and the kernel drops the handshakes
    // beyond it: those clients retry a second later. Listening again on the
    // bound socket lets the queue hold as many as the system allows.
    if (listener >= 0)
        ::listen(listener, SOMAXCONN);
    thread = std::thread([this] {
        const EmulatorThreadScope scope("emulator");
        server->listen_after_bind();
    });
    // stop() only works on a running server: wait until it runs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!server->is_running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
}

std::shared_ptr<EmulatorBodyWatcher> ServiceEmulator::Private::watcherFor(const httplib::Request &req)
{
    std::function<std::shared_ptr<EmulatorBodyWatcher>()> make;
    {
        const QString method = QString::fromStdString(req.method);
        const QString path = QString::fromStdString(req.path);
        std::lock_guard<std::mutex> lock(mutex);
        for (const BodyWatch &w : qAsConst(bodyWatches)) {
            if (w.path == path && w.method.compare(method, Qt::CaseInsensitive) == 0)
                make = w.make;
        }
    }
    return make ? make() : nullptr;
}

void ServiceEmulator::Private::handle(const httplib::Request &req, const QByteArray &body, httplib::Response &res,
                                      std::shared_ptr<EmulatorBodyWatcher> watcher)
{
    t_requestSeen = true;
    t_request = &req;
    t_socket = connectionSocket(req);
    ++received;
    EmulatorRequest r;
    r.method = QString::fromStdString(req.method);
    r.path = QString::fromStdString(req.path);
    const std::string &target = req.target;
    const auto q = target.find('?');
    if (q != std::string::npos)
        r.query = QUrlQuery(QString::fromStdString(target.substr(q + 1)));
    std::string originalType;
    for (const auto &h : req.headers) {
        if (h.first == kOriginalContentType) {
            originalType = h.second;
            continue;
        }
        r.headers.append(qMakePair(qb(h.first), qb(h.second)));
    }
    if (!originalType.empty()) {
        for (auto &h : r.headers) {
            if (h.first.compare("Content-Type", Qt::CaseInsensitive) == 0)
                h.second = qb(originalType);
        }
    }
    r.body = body;
    r.bodyWatcher = std::move(watcher);
    r.receivedMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::steady_clock::now().time_since_epoch())
                       .count();

    EmulatorHandler handler;
    {
        std::lock_guard<std::mutex> lock(mutex);
        serving[std::this_thread::get_id()] = r.method + QLatin1Char(' ') + r.path;
        for (int i = routes.size() - 1; i >= 0 && !handler; --i) {
            const Route &route = routes.at(i);
            if (route.method != QLatin1String("*") && route.method.compare(r.method, Qt::CaseInsensitive) != 0
                && !(r.method == QLatin1String("HEAD") && route.method == QLatin1String("GET")))
                continue;
            if (route.isPattern) {
                const QRegularExpressionMatch m = route.pattern.match(r.path);
                if (m.hasMatch()) {
                    r.captures = m.capturedTexts();
                    handler = route.handler;
                }
            } else if (route.exactPath == r.path) {
                r.captures = QStringList{r.path};
                handler = route.handler;
            }
        }
        // The log keeps the request as received, not what a watcher made of it.
        r.arrival = ++arrivals;
        EmulatorRequest logged = r;
        logged.bodyWatcher.reset();
        if (loggedBodyLimit >= 0 && logged.body.size() > loggedBodyLimit)
            logged.body.truncate(loggedBodyLimit);
        log.append(logged);
    }

    EmulatorReply reply;
    ServiceEmulator::ReplyFilter filter;
    {
        std::lock_guard<std::mutex> lock(mutex);
        filter = this->filter;
    }
    if (handler) {
        reply = handler(r);
        if (filter)
            reply = filter(r, reply);
    } else {
        reply = EmulatorReply::json(QJsonObject{{QStringLiteral("error"), QStringLiteral("no route")},
                                                {QStringLiteral("path"), r.path}},
                                    404);
    }

    if (!pause(reply.delayMs)) {
        closeConnectionOf(req);
        return;
    }

    res.status = reply.status;
    for (const auto &h : reply.headers)
        res.set_header(sb(h.first), sb(h.second));
    const std::string contentType = sb(reply.contentType);

    if (reply.streamed) {
        auto events = reply.events;
        const int delay = reply.eventDelayMs;
        const bool lastOpen = reply.lastEventOpen;
        const int dropIn = reply.dropInEvent;
        const bool asIs = reply.piecesAsIs;
        const int holdOpen = reply.holdOpenMs;
        res.set_chunked_content_provider(contentType, [this, events, delay, lastOpen, dropIn, asIs, holdOpen](
                                                          size_t, httplib::DataSink &sink) {
            for (int i = 0; i < events.size(); ++i) {
                if (!pause(delay))
                    return false;
                QByteArray chunk = events.at(i);
                if (i == dropIn) {
                    if (!pause(kDropPauseMs))
                        return false;
                    chunk.truncate((chunk.size() + 1) / 2);  // at least one byte goes with the close
                    if (!chunk.isEmpty())
                        sink.write(chunk.constData(), size_t(chunk.size()));
                    return false;  // closes the connection mid-event
                }
                if (!asIs && (i + 1 < events.size() || !lastOpen))
                    chunk += "\n\n";
                if (!chunk.isEmpty() && !sink.write(chunk.constData(), size_t(chunk.size())))
                    return false;
            }
            if (holdOpen > 0 && !pause(holdOpen))
                return false;
            sink.done();
            return true;
        });
        return;
    }

    if (!reply.bodyFile.isEmpty()) {
        auto file = std::make_shared<QFile>(reply.bodyFile);
        const qint64 fileSize = file->open(QIODevice::ReadOnly) ? file->size() : -1;
        const qint64 start = qMax<qint64>(0, reply.bodyFileOffset);
        if (fileSize < 0 || start > fileSize) {
            res.status = 500;
            res.set_content("cannot read the body file", "text/plain");
            return;
        }
        const qint64 length = reply.bodyFileLength < 0 ? fileSize - start : qMin(reply.bodyFileLength, fileSize - start);
        const qint64 keep = reply.dropAfterBytes >= 0 ? qMin<qint64>(reply.dropAfterBytes, length) : length;
        const bool drop = reply.dropAfterBytes >= 0;
        res.set_content_provider(size_t(length), contentType,
                                 [this, file, start, keep, drop](size_t offset, size_t want, httplib::DataSink &sink) {
                                     if (qint64(offset) >= keep)
                                         return !drop; // a cut closes the connection here
                                     const qint64 n = qMin<qint64>(qint64(want), qMin<qint64>(keep - qint64(offset), 256 * 1024));
                                     if (!file->seek(start + qint64(offset)))
                                         return false;
                                     const QByteArray bytes = file->read(n);
                                     if (bytes.isEmpty())
                                         return false;
                                     if (drop && qint64(offset) + bytes.size() >= keep && !pause(kDropPauseMs))
                                         return false;
                                     return sink.write(bytes.constData(), size_t(bytes.size()));
                                 });
        return;
    }

    if (reply.dropAfterBytes >= 0) {
        const std::string body = sb(reply.body);
        const size_t keep = std::min(body.size(), size_t(reply.dropAfterBytes));
        res.set_content_provider(body.size(), contentType, [this, body, keep](size_t offset, size_t, httplib::DataSink &sink) {
            if (keep > 0 && !pause(kDropPauseMs))
                return false;
            if (offset < keep)
                sink.write(body.data() + offset, keep - offset);
            return false;  // closes the connection before the announced length
        });
        return;
    }

    // A small reply goes out as it is, as servers commonly send them: setting
    // up a compressor (and the client's decompressor) for a few dozen bytes
    // takes longer than sending them.
    if (reply.body.size() < kCompressMin) {
        auto &headers = const_cast<httplib::Request &>(req).headers;
        for (auto it = headers.begin(); it != headers.end();) {
            if (QByteArray::fromStdString(it->first).compare("Accept-Encoding", Qt::CaseInsensitive) == 0)
                it = headers.erase(it);
            else
                ++it;
        }
    }
    if (reply.body.isEmpty() && reply.status >= 300)
        res.set_content(std::string(), contentType);
    else
        res.set_content(sb(reply.body), contentType);
}

ServiceEmulator::ServiceEmulator(Scheme scheme)
    : ServiceEmulator(scheme, 0)
{
}

ServiceEmulator::ServiceEmulator(Scheme scheme, quint16 port)
    : d(std::make_unique<Private>())
{
    d->scheme = scheme;
    d->start(port);
    std::lock_guard<std::mutex> lock(g_emulatorsMutex);
    g_emulators.push_back(this);
}

ServiceEmulator::ServiceEmulator(CertificateFlaw flaw)
    : d(std::make_unique<Private>())
{
    d->scheme = Https;
    d->flaw = flaw;
    d->start(0);
    std::lock_guard<std::mutex> lock(g_emulatorsMutex);
    g_emulators.push_back(this);
}

ServiceEmulator::~ServiceEmulator()
{
    {
        std::lock_guard<std::mutex> lock(g_emulatorsMutex);
        g_emulators.erase(std::remove(g_emulators.begin(), g_emulators.end(), this), g_emulators.end());
    }
    stop();
    d->server.reset();
}

void ServiceEmulator::Private::beginStop()
{
    {
        std::lock_guard<std::mutex> lock(stopMutex);
        stopping = true;
    }
    stopCv.notify_all();
    // Takes no new connection; the workers end the ones they hold.
    if (thread.joinable())
        server->stop();
}

void ServiceEmulator::Private::finishStop()
{
    // The listener ends once every worker has.
    if (thread.joinable())
        thread.join();
}

QStringList ServiceEmulator::Private::servingNow() const
{
    std::map<QString, int> counts;
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (const auto &s : serving)
            ++counts[s.second];
    }
    QStringList out;
    for (const auto &c : counts)
        out << (c.second == 1 ? c.first : QStringLiteral("%1 (%2 times)").arg(c.first).arg(c.second));
    return out;
}

void ServiceEmulator::stop()
{
    d->beginStop();
    d->finishStop();
}

bool ServiceEmulator::isStopping() const
{
    return d->stopping;
}

int ServiceEmulator::stopAll()
{
    std::vector<ServiceEmulator *> running;
    {
        std::lock_guard<std::mutex> lock(g_emulatorsMutex);
        for (const ServiceEmulator *e : g_emulators) {
            if (e->d->thread.joinable())
                running.push_back(const_cast<ServiceEmulator *>(e));
        }
    }
    for (ServiceEmulator *e : running) {
        const QStringList open = e->d->servingNow();
        const int connections = e->d->openConnections;
        if (connections > 0 || !open.isEmpty()) {
            fprintf(stderr, "service emulator on port %d stopped with %d connection(s) open%s%s\n", e->d->port,
                    connections, open.isEmpty() ? "" : ", serving: ", qPrintable(open.join(QStringLiteral(", "))));
        }
        e->d->beginStop();
    }
    for (ServiceEmulator *e : running)
        e->d->finishStop();
    return int(running.size());
}

void ServiceEmulator::keepConnectionsAlive(int requests)
{
    if (d->server)
        d->server->set_keep_alive_max_count(size_t(qMax(1, requests)));
}

bool ServiceEmulator::isListening() const
{
    return d->port > 0 && d->thread.joinable();
}

quint16 ServiceEmulator::port() const
{
    return quint16(d->port);
}

ServiceEmulator::Scheme ServiceEmulator::scheme() const
{
    return d->scheme;
}

QUrl ServiceEmulator::baseUrl() const
{
    QUrl u;
    u.setScheme(d->scheme == Https ? QStringLiteral("https") : QStringLiteral("http"));
    u.setHost(QStringLiteral("127.0.0.1"));
    u.setPort(d->port);
    return u;
}

QUrl ServiceEmulator::url(const QString &pathAndQuery) const
{
    QUrl u = baseUrl();
    const int q = pathAndQuery.indexOf(QLatin1Char('?'));
    u.setPath(q < 0 ? pathAndQuery : pathAndQuery.left(q));
    if (q >= 0)
        u.setQuery(pathAndQuery.mid(q + 1));
    return u;
}

void ServiceEmulator::on(const QString &method, const QString &path, EmulatorHandler handler)
{
    Route r;
    r.method = method.toUpper();
    r.exactPath = path;
    r.handler = std::move(handler);
    std::lock_guard<std::mutex> lock(d->mutex);
    d->routes.append(r);
}

void ServiceEmulator::on(const QString &method, const QRegularExpression &path, EmulatorHandler handler)
{
    Route r;
    r.method = method.toUpper();
    r.pattern = path;
    r.isPattern = true;
    r.handler = std::move(handler);
    std::lock_guard<std::mutex> lock(d->mutex);
    d->routes.append(r);
}

void ServiceEmulator::onReply(const QString &method, const QString &path, const EmulatorReply &reply)
{
    on(method, path, [reply](const EmulatorRequest &) { return reply; });
}

void ServiceEmulator::onJson(const QString &method, const QString &path, const QJsonValue &value, int status)
{
    onReply(method, path, EmulatorReply::json(value, status));
}

void ServiceEmulator::onJson(const QString &method, const QString &path, const QByteArray &json, int status)
{
    onReply(method, path, EmulatorReply::raw(json, "application/json", status));
}

void ServiceEmulator::onStatus(const QString &method, const QString &path, int status, const QByteArray &body)
{
    onReply(method, path, EmulatorReply::code(status, body));
}

void ServiceEmulator::onStream(const QString &method, const QString &path, const QList<QByteArray> &events,
                               int eventDelayMs, bool lastEventOpen)
{
    onReply(method, path, EmulatorReply::stream(events, eventDelayMs, lastEventOpen));
}

void ServiceEmulator::clearRoutes()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->routes.clear();
    d->bodyWatches.clear();
}

void ServiceEmulator::watchBody(const QString &method, const QString &path,
                                std::function<std::shared_ptr<EmulatorBodyWatcher>()> make)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->bodyWatches.append({method, path, std::move(make)});
}

void ServiceEmulator::setReplyFilter(ReplyFilter filter)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->filter = std::move(filter);
}

QList<EmulatorRequest> ServiceEmulator::requests() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->log;
}

QList<EmulatorRequest> ServiceEmulator::requests(const QString &path) const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    QList<EmulatorRequest> out;
    for (const auto &r : d->log) {
        if (r.path == path)
            out.append(r);
    }
    return out;
}

int ServiceEmulator::requestCount() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->log.size();
}

void ServiceEmulator::setLoggedBodyLimit(int bytes)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->loggedBodyLimit = bytes;
}

void ServiceEmulator::clearRequests()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->log.clear();
}

QList<EmulatorRequest> ServiceEmulator::takeRequests()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    QList<EmulatorRequest> out;
    out.swap(d->log);
    return out;
}

int ServiceEmulator::receivedCount() const
{
    return d->received;
}

int ServiceEmulator::answeredCount() const
{
    return d->answered;
}

bool ServiceEmulator::hasAnsweredAll() const
{
    // Answered last: a request counted as received is then never missed.
    const int open = d->openConnections;
    const int answered = d->answered;
    return open == 0 && answered == d->received;
}

bool ServiceEmulator::allHaveAnsweredAll()
{
    std::lock_guard<std::mutex> lock(g_emulatorsMutex);
    return std::all_of(g_emulators.begin(), g_emulators.end(),
                       [](const ServiceEmulator *e) { return e->hasAnsweredAll(); });
}

namespace {
bool runEventsUntil(const std::function<bool()> &pred, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!pred()) {
        if (deadline.hasExpired())
            return pred();
        if (QCoreApplication::instance()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        if (!pred())
            QThread::usleep(500);
    }
    return true;
}
} // namespace

bool ServiceEmulator::waitForRequests(int n, int timeoutMs)
{
    return runEventsUntil([this, n] { return requestCount() >= n; }, timeoutMs);
}

bool ServiceEmulator::waitForRequests(const QString &path, int n, int timeoutMs)
{
    return runEventsUntil([this, path, n] { return requests(path).size() >= n; }, timeoutMs);
}

QSslCertificate ServiceEmulator::certificate() const
{
    if (!d->credentials)
        return QSslCertificate();
    return QSslCertificate(d->credentials->pem, QSsl::Pem);
}

void ServiceEmulator::trustCertificateInProcess() const
{
    const QSslCertificate cert = certificate();
    if (cert.isNull())
        return;
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    QList<QSslCertificate> cas = conf.caCertificates();
    if (!cas.contains(cert)) {
        cas.append(cert);
        conf.setCaCertificates(cas);
        QSslConfiguration::setDefaultConfiguration(conf);
    }
}

} // namespace kyextest
