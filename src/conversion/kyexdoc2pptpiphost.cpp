#include "conversion/kyexdoc2pptpiphost.h"

#include "transport/shared/kyexbaselog.h"
#include "vrx/kprocess.h"
#include "vrx/ksettings.h"

#include <QDir>
#include <QEventLoop>
#include <QHash>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QRandomGenerator>
#include <QTimer>
#include <QUuid>

#include <algorithm>

#include <openssl/crypto.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
const QString kSeparator = QStringLiteral("|||||");
// Peers connected at once that have not proven themselves yet.
constexpr std::size_t kMaxPeers = 64;

// A new one-time secret: 32 random bytes as hex.
QByteArray newSecret()
{
    quint32 words[8];
    QRandomGenerator::system()->fillRange(words);
    return QByteArray(reinterpret_cast<const char *>(words), sizeof words).toHex();
}

// A connected pair of local sockets holding the start's secret: the child
// inherits one end, the secret already waiting in it. Nothing names the pair,
// and unlike a pipe a socket cannot be opened again through another
// process's /proc/<pid>/fd, so no other process reads the secret before the
// child does; this end is closed once written, the child's when the start
// is over.
class SecretSocket
{
public:
    explicit SecretSocket(const QByteArray &secret)
    {
        int fds[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
            return;
        const bool written = ::send(fds[0], secret.constData(), size_t(secret.size()), MSG_NOSIGNAL) == secret.size();
        ::close(fds[0]);
        if (written)
            m_fd = fds[1];
        else
            ::close(fds[1]);
    }
    ~SecretSocket() { close(); }
    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    SecretSocket(const SecretSocket &) = delete;
    SecretSocket &operator=(const SecretSocket &) = delete;
    // The child's end, kept open across the start of a program; -1 on an error.
    int inheritableFd()
    {
        const int flags = m_fd >= 0 ? ::fcntl(m_fd, F_GETFD) : -1;
        if (flags < 0 || ::fcntl(m_fd, F_SETFD, flags & ~FD_CLOEXEC) != 0)
            return -1;
        return m_fd;
    }

private:
    int m_fd = -1;
};
} // namespace

KYexDoc2PptPipHostCore::KYexDoc2PptPipHostCore(const KYexDoc2PptPipHost *host)
    : m_host(host)
{
}

bool KYexDoc2PptPipHostCore::stopRequested() const
{
    return m_host && m_host->isStopped();
}

void KYexDoc2PptPipHostCore::finish()
{
    m_finished = true;
    // May come from another thread: the wait is woken on its own.
    QMetaObject::invokeMethod(this, [this] { wake(); }, Qt::QueuedConnection);
}

void KYexDoc2PptPipHostCore::wake()
{
    if (m_wait)
        m_wait->quit();
}

// Runs this thread's event loop until woken (by the signals connected to it,
// the deadline or a stop of the host) with user input left alone. A stop
// asked for before the wait begins is seen by the check after the connection.
void KYexDoc2PptPipHostCore::wait(QEventLoop &loop, int msecs, const std::function<bool()> &done)
{
    QTimer deadline;
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    if (m_host)
        connect(m_host, &KYexDoc2PptPipHost::stopRequested, &loop, &QEventLoop::quit);
    if (done() || stopRequested())
        return;
    m_wait = &loop;
    deadline.start(msecs);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    m_wait = nullptr;
}

KYexDoc2PptPipHostCore::~KYexDoc2PptPipHostCore() = default;

int KYexDoc2PptPipHostCore::errorCodeOfName(const QString &name)
{
    static const QHash<QString, int> codes{{QStringLiteral("emptyFile"), 0},
                                           {QStringLiteral("networkFailed"), 3},
                                           {QStringLiteral("parameterFailed"), 4},
                                           {QStringLiteral("timeoutFailed"), 5},
                                           {QStringLiteral("errorEncoding"), 6},
                                           {QStringLiteral("exceedCharacterLimit"), 7},
                                           {QStringLiteral("fileEncrypt"), 8},
                                           {QStringLiteral("fileCorrupt"), 9},
                                           {QStringLiteral("belowCharacterMinLimit"), 12}};
    return codes.value(name, 13);
}

void KYexDoc2PptPipHostCore::setErrorFromName(const QString &name)
{
    m_errorCode = errorCodeOfName(name);
}

bool KYexDoc2PptPipHostCore::isWholeReply(const QByteArray &bytes)
{
    const int at = bytes.lastIndexOf(kSeparator.toLatin1());
    if (at < 0)
        return false;
    const QString status = QString::fromUtf8(bytes.mid(at + kSeparator.size()));
    if (status != QLatin1String("ok") && errorCodeOfName(status) == 13)
        return false;
    // A separator inside the payload's text is inside one of its JSON strings.
    const QByteArray payload = bytes.left(at);
    if (payload.trimmed().isEmpty())
        return true;
    QJsonParseError error{};
    QJsonDocument::fromJson(payload, &error);
    return error.error == QJsonParseError::NoError;
}

bool KYexDoc2PptPipHostCore::readReply(const QString &buffer, QString *payload, int *code)
{
    payload->clear();
    *code = 13;
    // The status follows the last separator: the payload is document text and
    // may itself hold the separator.
    const int at = buffer.lastIndexOf(kSeparator);
    if (at < 0)
        return false;
    const QString status = buffer.mid(at + kSeparator.size());
    if (status == QLatin1String("ok")) {
        *payload = buffer.left(at);
        return true;
    }
    *code = errorCodeOfName(status);
    return false;
}

int KYexDoc2PptPipHostCore::replyTimeoutMs()
{
    bool ok = false;
    const int seconds = vrx::KPluginsSettings().value(QStringLiteral("kyexaigc/docFeaturesTimeoutSeconds")).toInt(&ok);
    return (ok && seconds > 0 ? seconds : 120) * 1000;
}

bool KYexDoc2PptPipHostCore::waitForChild(QLocalServer &server, int msecs)
{
    QEventLoop loop;
    connect(&server, &QLocalServer::newConnection, this, [this, &server] { takePeers(server); });
    takePeers(server);
    wait(loop, msecs, [this] { return m_socket != nullptr; });
    disconnect(&server, nullptr, this, nullptr);
    // Whoever else connected is dropped unread, and so is everyone at a stop.
    while (!m_peers.empty())
        dropPeer(m_peers.front().socket);
    if (m_socket && stopRequested()) {
        // The child loses its socket and ends on its own; its handle goes now.
        disconnect(m_socket, nullptr, this, nullptr);
        m_socket->abort();
        m_socket = nullptr;
        m_child.release();
    }
    return m_socket != nullptr;
}

void KYexDoc2PptPipHostCore::takePeers(QLocalServer &server)
{
    while (server.hasPendingConnections()) {
        QLocalSocket *peer = server.nextPendingConnection();
        if (m_socket) {
            peer->abort();
            continue;
        }
        // Many peers that say nothing do not crowd the child out: the
        // oldest is dropped.
        if (m_peers.size() >= kMaxPeers)
            dropPeer(m_peers.front().socket);
        m_peers.push_back({peer, KYexPeerProcess::bootTicks()});
        connect(peer, &QLocalSocket::readyRead, this, [this, peer] { checkProof(peer); });
        connect(peer, &QLocalSocket::disconnected, this, [this, peer] { dropPeer(peer); });
        checkProof(peer);
    }
}

// The child writes the secret before anything else; a peer is read no
// further than that until it has proven itself, and then only as the child.
void KYexDoc2PptPipHostCore::checkProof(QLocalSocket *peer)
{
    auto found = std::find_if(m_peers.begin(), m_peers.end(), [peer](const Peer &p) { return p.socket == peer; });
    if (found == m_peers.end() || m_socket || peer->bytesAvailable() < m_secret.size())
        return;
    const qint64 acceptedAt = found->acceptedAt;
    const QByteArray proof = peer->read(m_secret.size());
    const bool proven = proof.size() == m_secret.size()
                        && CRYPTO_memcmp(proof.constData(), m_secret.constData(), size_t(m_secret.size())) == 0;
    // The socket is user-only, and the peer's credentials are checked once more.
    if (!proven || !m_child.take(int(peer->socketDescriptor()), acceptedAt) || m_child.userId() != qint64(getuid())) {
        logInfo(QStringLiteral("KYexDoc2PptPipHostCore::checkProof"),
                QStringLiteral("a peer that did not prove itself the document reader is dropped"));
        m_child.release();
        dropPeer(peer);
        return;
    }
    m_peers.erase(found);
    disconnect(peer, nullptr, this, nullptr);
    m_socket = peer;
    wake();
}

void KYexDoc2PptPipHostCore::dropPeer(QLocalSocket *peer)
{
    auto found = std::find_if(m_peers.begin(), m_peers.end(), [peer](const Peer &p) { return p.socket == peer; });
    if (found == m_peers.end())
        return;
    m_peers.erase(found);
    disconnect(peer, nullptr, this, nullptr);
    peer->abort();
    peer->deleteLater();
}

void KYexDoc2PptPipHostCore::endChild()
{
    // Only the process that proved itself, through the handle taken then:
    // an id given to another process since is never reached. SIGKILL ends a
    // child that is stopped as well.
    m_child.signal(SIGKILL);
    m_child.release();
}

HRESULT KYexDoc2PptPipHostCore::requestFeatures(const QString &request)
{
    if (m_started)
        return S_OK;
    QLocalServer server;
    server.setSocketOptions(QLocalServer::UserAccessOption);
    const QString name = QUuid::createUuid().toString();
    bool listening = false;
    for (int attempt = 0; attempt < 99 && !listening; ++attempt) {
        listening = server.listen(name);
        if (!listening)
            QThread::msleep(1);
    }
    if (!listening)
        return E_FAIL;

    // The secret this start's child proves itself with reaches only the
    // started program: through a socket it inherits, whose descriptor (no
    // secret) is on its command line.
    m_secret = newSecret();
    SecretSocket secret(m_secret);
    const int secretFd = secret.inheritableFd();
    if (secretFd < 0)
        return E_FAIL;
    const bool shell = KProcess::runsInHostShell();
    const QString folder = KProcess::launchFolder() + QDir::separator();
    QString program = folder + (shell ? KProcess::launchName() : QStringLiteral("zep"));
    QStringList arguments;
    if (shell)
        arguments << QStringLiteral("/vintrahub") << QStringLiteral("/zep");
    arguments << QStringLiteral("/w") << QStringLiteral("/nosplash") << QStringLiteral("-doc2ppt=") + server.fullServerName()
              << QStringLiteral("-doc2pptkey=%1").arg(secretFd);
    const bool started = KProcess::StartDetach(program, arguments, QString());
    secret.close();
    if (!started)
        return E_FAIL;
    if (!waitForChild(server, shell ? 10000 : 5000))
        return E_FAIL;
    connect(m_socket, &QLocalSocket::readyRead, this, &KYexDoc2PptPipHostCore::ReceivedData);
    connect(m_socket, &QLocalSocket::disconnected, this, &KYexDoc2PptPipHostCore::OnError);
    connect(m_socket, &QLocalSocket::errorOccurred, this,
            &KYexDoc2PptPipHostCore::OnError);
    m_started = true;
    if (request.isEmpty()) {
        m_finished = true; // no request: the close that follows is no child's end
        m_socket->abort();
        return E_FAIL;
    }
    ++m_requestSerial;
    m_socket->write(QStringLiteral("%1||||%2").arg(m_requestSerial).arg(request).toUtf8());
    m_socket->flush();

    // Woken by the reply, the socket's end or error, the deadline or a stop.
    QEventLoop loop;
    wait(loop, replyTimeoutMs(), [this] { return m_finished.load(); });
    // The deadline passed or the user stopped: the child, started on its
    // own, is ended here instead of being left reading (or stopped) for ever.
    const bool answered = m_finished.exchange(true);
    disconnect(m_socket, nullptr, this, nullptr);
    if (!answered) {
        logInfo(QStringLiteral("KYexDoc2PptPipHostCore::requestFeatures"),
                QStringLiteral("the document reader gave no reply in time or was stopped: it is ended"));
        endChild();
    }
    m_socket->abort();
    server.close();
    return m_result;
}

void KYexDoc2PptPipHostCore::ReceivedData()
{
    if (m_finished)
        return;
    while (m_socket->bytesAvailable() > 0)
        m_bytes += m_socket->readAll();
    // A reply may come in several writes: it is whole once its payload and
    // its status are.
    if (isWholeReply(m_bytes))
        takeReply();
}

void KYexDoc2PptPipHostCore::OnError()
{
    if (m_finished)
        return;
    // What the child wrote before it closed is its reply. A child that ends
    // without one (it crashed or was killed while reading) could not read
    // the document: the user is told it cannot be loaded.
    if (m_socket->bytesAvailable() > 0)
        m_bytes += m_socket->readAll();
    if (m_bytes.contains(kSeparator.toLatin1())) {
        takeReply();
    } else {
        m_result = E_FAIL;
        m_errorCode = errorCodeOfName(QStringLiteral("fileCorrupt"));
    }
    m_finished = true;
    wake();
}

void KYexDoc2PptPipHostCore::takeReply()
{
    int code = 13;
    m_result = readReply(QString::fromUtf8(m_bytes), &m_reply, &code) ? S_OK : E_FAIL;
    m_errorCode = m_result == S_OK ? 13 : code;
    m_finished = true;
    wake();
}

KYexDoc2PptPipHost::KYexDoc2PptPipHost() = default;
KYexDoc2PptPipHost::~KYexDoc2PptPipHost() = default;

KYexDoc2PptPipHostCore *KYexDoc2PptPipHost::newCore()
{
    m_core = std::make_unique<KYexDoc2PptPipHostCore>(this);
    return m_core.get();
}

void KYexDoc2PptPipHost::onDisconnet()
{
    m_stopped = true;
    emit stopRequested();
}
