/*
 * Provides the apartments behind the task library: two kinds post to an event loop through a
 * receiver object, the third starts tasks on Qt's global thread pool. Each post raises a shared
 * counter, atomic because tasks may be posted from several threads.
 */
#include "mralite/kasynccontrol.h"

#include "vrx/kstandinreset.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <QThreadPool>

#include <atomic>

namespace kasync {

namespace {

std::atomic<bool> s_mainAvailable{true};
std::atomic<int> s_posted{0};

// Initialised when the library is loaded, so the hook is in place before any apartment is used.
const bool s_resetHook = [] {
    vrx::standin::addResetHook([] { control::reset(); });
    return true;
}();

// Runs tasks on the event loop of the thread its receiver lives in.
class EventLoopApartment : public Apartment
{
public:
    explicit EventLoopApartment(QObject *receiver) : m_receiver(receiver) {}
    void post(std::function<void()> task) override
    {
        ++s_posted;
        QMetaObject::invokeMethod(m_receiver, std::move(task), Qt::QueuedConnection);
    }

private:
    QObject *m_receiver;
};

class PoolApartment : public Apartment
{
public:
    void post(std::function<void()> task) override
    {
        ++s_posted;
        QThreadPool::globalInstance()->start(std::move(task));
    }
};

} // namespace

Apartment::~Apartment() = default;

Apartment *mainApartment()
{
    // Null also before the application object exists, since its thread's event loop is what runs
    // the tasks.
    if (!s_mainAvailable || !QCoreApplication::instance())
        return nullptr;
    static EventLoopApartment *main = new EventLoopApartment(QCoreApplication::instance());
    return main;
}

Apartment *currentApartment()
{
    if (!QAbstractEventDispatcher::instance(QThread::currentThread()))
        return nullptr;
    // Created on the calling thread, the receiver belongs to it, so queued tasks run there. It is
    // destroyed when the thread ends, and tasks still queued for it are dropped.
    thread_local QObject receiver;
    thread_local EventLoopApartment apartment(&receiver);
    return &apartment;
}

Apartment *defaultMultiThreadedApartment()
{
    static PoolApartment *pool = new PoolApartment;
    return pool;
}

namespace control {

void setMainApartmentAvailable(bool available)
{
    s_mainAvailable = available;
}

int postedCount()
{
    return s_posted;
}

void reset()
{
    s_mainAvailable = true;
    s_posted = 0;
}

} // namespace control
} // namespace kasync
