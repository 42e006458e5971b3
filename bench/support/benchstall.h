#pragma once
// The longest time that one piece of work held the GUI thread: one event's
// handling (a reply slot, an insertion, a bubble), from its delivery to the
// next event's delivery or to the loop's going back to wait, whichever comes
// first; and the longest nested event loop, during which every slot under
// it waits for the innermost one to return. Either is the longest that
// anything with work ready on the thread (another session, the user's
// input) could have been held up: its stall.
//
// An event's handling is counted in the GUI thread's CPU time (what the work
// costs; the wall time, which also holds the time the machine gave the
// thread to other programs, is kept beside it). Make the probe on the GUI
// thread outside any event loop of the run (its nested loops are counted from
// one level above the loop level it was made at).
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QThread>

#include <algorithm>
#include <ctime>

// CPU time of the calling thread in nanoseconds.
inline qint64 benchThreadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

class BenchStallProbe : public QObject
{
public:
    BenchStallProbe()
    {
        m_baseLevel = QThread::currentThread()->loopLevel();
        m_clock.start();
        auto *dispatcher = QAbstractEventDispatcher::instance();
        // The loop goes back to wait (or looks for more): the piece under way
        // ends here.
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { endPiece(); });
        connect(dispatcher, &QAbstractEventDispatcher::awake, this, [this] { endPiece(); });
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~BenchStallProbe() override { QCoreApplication::instance()->removeEventFilter(this); }

    double longestEventMs() const { return double(m_longestEventCpuNs) / 1e6; }
    double longestEventWallMs() const { return double(m_longestEventWallNs) / 1e6; }
    double longestNestedMs() const { return double(m_longestNestedNs) / 1e6; }
    // The longest of the two: the stall.
    double longestStallMs() const { return std::max(longestEventMs(), longestNestedMs()); }

    bool eventFilter(QObject *, QEvent *) override
    {
        const qint64 now = m_clock.nsecsElapsed();
        const qint64 cpu = benchThreadCpuNs();
        closePiece(now, cpu);
        m_lastWall = now;
        m_lastCpu = cpu;
        // The loop this event came from; one above the run's own is nested.
        const bool nested = QThread::currentThread()->loopLevel() > m_baseLevel + 1;
        if (nested && m_nestedSince < 0)
            m_nestedSince = now;
        if (!nested && m_nestedSince >= 0) {
            m_longestNestedNs = std::max(m_longestNestedNs, now - m_nestedSince);
            m_nestedSince = -1;
        }
        return false;
    }

private:
    void closePiece(qint64 now, qint64 cpu)
    {
        if (m_lastWall < 0)
            return;
        m_longestEventWallNs = std::max(m_longestEventWallNs, now - m_lastWall);
        m_longestEventCpuNs = std::max(m_longestEventCpuNs, cpu - m_lastCpu);
    }
    void endPiece()
    {
        closePiece(m_clock.nsecsElapsed(), benchThreadCpuNs());
        m_lastWall = -1;
    }

    QElapsedTimer m_clock;
    int m_baseLevel = 0;
    qint64 m_lastWall = -1;
    qint64 m_lastCpu = 0;
    qint64 m_nestedSince = -1;
    qint64 m_longestEventCpuNs = 0;
    qint64 m_longestEventWallNs = 0;
    qint64 m_longestNestedNs = 0;
};
