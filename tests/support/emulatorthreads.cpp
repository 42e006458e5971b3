/*
 * Totals the CPU time of marked threads: a live one is read through its own clock, an ended one
 * from the sum its scope left behind.
 */
#include "emulatorthreads.h"

#include <pthread.h>
#include <time.h>

#include <map>
#include <mutex>

namespace kyextest {
namespace {
struct Registry
{
    std::mutex mutex;
    std::map<pthread_t, clockid_t> running;
    double endedSeconds = 0;
};

Registry &registry()
{
    static Registry *r = new Registry; // lives as long as any thread may end
    return *r;
}

double secondsOf(clockid_t clock)
{
    timespec t{};
    if (clock_gettime(clock, &t) != 0)
        return 0;
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}
} // namespace

EmulatorThreadScope::EmulatorThreadScope(const char *name)
{
    // Linux takes at most 15 characters; a longer name is rejected and the old one stays.
    pthread_setname_np(pthread_self(), name);
    clockid_t clock;
    if (pthread_getcpuclockid(pthread_self(), &clock) != 0)
        return;
    Registry &r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.running[pthread_self()] = clock;
}

EmulatorThreadScope::~EmulatorThreadScope()
{
    Registry &r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    const auto it = r.running.find(pthread_self());
    if (it == r.running.end())
        return;
    // Taken while the thread still runs, under the lock a reader takes.
    r.endedSeconds += secondsOf(CLOCK_THREAD_CPUTIME_ID);
    // Adding and erasing under one lock lets a reader count this thread exactly once and never
    // read a finished thread's clock.
    r.running.erase(it);
}

double emulatorCpuSeconds()
{
    Registry &r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // With 1.5 from ended threads and live clocks at 0.25 and 0.5, the result is 2.25.
    double seconds = r.endedSeconds;
    for (const auto &thread : r.running)
        seconds += secondsOf(thread.second);
    return seconds;
}

} // namespace kyextest
