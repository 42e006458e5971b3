#include "support/system/kyexpeerprocess.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <ctime>

#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#ifndef SO_PEERPIDFD
#define SO_PEERPIDFD 77
#endif

namespace {
int pidfdOpen(qint64 pid)
{
#ifdef SYS_pidfd_open
    return int(::syscall(SYS_pidfd_open, pid_t(pid), 0));
#else
    Q_UNUSED(pid);
    errno = ENOSYS;
    return -1;
#endif
}

int pidfdSendSignal(int pidfd, int sig)
{
#ifdef SYS_pidfd_send_signal
    return int(::syscall(SYS_pidfd_send_signal, pidfd, sig, nullptr, 0));
#else
    Q_UNUSED(pidfd);
    Q_UNUSED(sig);
    errno = ENOSYS;
    return -1;
#endif
}
} // namespace

KYexPeerProcess::~KYexPeerProcess()
{
    release();
}

void KYexPeerProcess::release()
{
    if (m_pidfd >= 0)
        ::close(m_pidfd);
    m_pidfd = -1;
    m_pid = 0;
    m_uid = -1;
    m_start = -1;
}

qint64 KYexPeerProcess::bootTicks()
{
    timespec now{};
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    const long hz = ::sysconf(_SC_CLK_TCK);
    return qint64(now.tv_sec) * hz + qint64(now.tv_nsec) * hz / 1000000000;
}

qint64 KYexPeerProcess::startTicks(qint64 pid)
{
    if (pid <= 0)
        return -1;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // The name in parentheses may hold spaces: the fields follow its last ')'.
    const int close = line.lastIndexOf(')');
    if (close < 0)
        return -1;
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    // The start time is the 22nd field, the 20th after the name.
    bool ok = false;
    const qint64 start = fields.size() > 19 ? fields.at(19).toLongLong(&ok) : -1;
    return ok ? start : -1;
}

bool KYexPeerProcess::take(int socketFd, qint64 acceptedAt)
{
    release();
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(socketFd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.pid <= 0)
        return false;
    // The handle of the process that connected, kept by the socket itself.
    int pidfd = -1;
    size = sizeof pidfd;
    if (::getsockopt(socketFd, SOL_SOCKET, SO_PEERPIDFD, &pidfd, &size) != 0)
        pidfd = -1;
    const bool fromSocket = pidfd >= 0;
    if (!fromSocket)
        pidfd = pidfdOpen(peer.pid);
    if (pidfd < 0 && errno != ENOSYS)
        return false; // the process is gone
    if (!fromSocket) {
        // Opened by the id: the process it names now must have been running
        // when the connection was taken, or the id was given again since.
        const qint64 start = startTicks(peer.pid);
        if (start < 0 || start > acceptedAt) {
            if (pidfd >= 0)
                ::close(pidfd);
            return false;
        }
        if (pidfd < 0)
            m_start = start;
    }
    m_pidfd = pidfd;
    m_pid = peer.pid;
    m_uid = peer.uid;
    return true;
}

bool KYexPeerProcess::signal(int sig) const
{
    if (m_pidfd >= 0)
        return pidfdSendSignal(m_pidfd, sig) == 0;
    // No handle: only while the id still names the process started then.
    if (m_pid <= 0 || m_start < 0 || startTicks(m_pid) != m_start)
        return false;
    return ::kill(pid_t(m_pid), sig) == 0;
}
