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
#include <QTimer>
#include <QUuid>

#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
const QString kSeparator = QStringLiteral("|||||");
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
    connect(&server, &QLocalServer::newConnection, &loop, &QEventLoop::quit);
    wait(loop, msecs, [&server] { return server.hasPendingConnections(); });
    return !stopRequested() && server.hasPendingConnections();
}

// Only a child of the same user may answer: the socket is user-only, and the
// peer's credentials are checked once more.
bool KYexDoc2PptPipHostCore::isSameUserPeer()
{
    ucred peer{};
    socklen_t size = sizeof peer;
    if (getsockopt(int(m_socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
        return false;
    if (peer.uid != getuid())
        return false;
    m_childPid = peer.pid;
    return true;
}

void KYexDoc2PptPipHostCore::endChild()
{
    // Still connected, so the process id is still the child's (a process
    // that holds the other end of the socket cannot have been replaced).
    // SIGKILL ends a child that is stopped as well.
    if (m_childPid > 0 && m_childPid != getpid())
        ::kill(m_childPid, SIGKILL);
    m_childPid = 0;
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

    const bool shell = KProcess::runsInHostShell();
    const QString folder = KProcess::launchFolder() + QDir::separator();
    QString program = folder + (shell ? KProcess::launchName() : QStringLiteral("zep"));
    QStringList arguments;
    if (shell)
        arguments << QStringLiteral("/vintrahub") << QStringLiteral("/zep");
    arguments << QStringLiteral("/w") << QStringLiteral("/nosplash") << QStringLiteral("-doc2ppt=") + server.fullServerName();
    if (!KProcess::StartDetach(program, arguments, QString()))
        return E_FAIL;
    if (!waitForChild(server, shell ? 10000 : 5000) || !server.hasPendingConnections())
        return E_FAIL;
    m_socket = server.nextPendingConnection();
    if (!isSameUserPeer()) {
        m_socket->abort();
        return E_FAIL;
    }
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
