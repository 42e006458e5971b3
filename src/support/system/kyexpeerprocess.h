#pragma once
// The process at the other end of a connected local socket, held so that a
// signal reaches that process and never another that got its id since.
//
// Where the kernel gives process handles (pidfds) the handle is taken from
// the socket itself (the process that connected) or, on older kernels, opened
// by the peer's id and kept only when that process was already running when
// the connection was taken. Without process handles the id is kept with the
// process's start time, and a signal goes only while the id still names a
// process started then.
#include <QtGlobal>

class KYexPeerProcess
{
public:
    KYexPeerProcess() = default;
    ~KYexPeerProcess();
    KYexPeerProcess(const KYexPeerProcess &) = delete;
    KYexPeerProcess &operator=(const KYexPeerProcess &) = delete;

    // Takes the peer of the connected socket socketFd, whose connection was
    // taken at acceptedAt (bootTicks()). False when the socket names no peer
    // or the peer's id names a process started after that.
    bool take(int socketFd, qint64 acceptedAt);
    void release();

    qint64 pid() const { return m_pid; }
    qint64 userId() const { return m_uid; }
    // Sends sig to the held process; false when none is held or it is gone.
    bool signal(int sig) const;

    // The time since boot in clock ticks (the unit of a process's start time).
    static qint64 bootTicks();
    // The start time (bootTicks()) of the process with this id; -1 when none.
    static qint64 startTicks(qint64 pid);

private:
    int m_pidfd = -1;
    qint64 m_pid = 0;
    qint64 m_uid = -1;
    qint64 m_start = -1; // the start time, where the kernel gives no handle
};
