#include "vrx/kstandinreset.h"

#include <QAtomicInt>
#include <QList>
#include <QMutex>

namespace vrx {
namespace standin {
namespace {
QMutex &hookMutex()
{
    static QMutex m;
    return m;
}
QList<std::function<void()>> &hooks()
{
    static QList<std::function<void()>> list;
    return list;
}
QAtomicInt g_workUnderWay;

QList<std::function<void()>> &endHooks()
{
    static QList<std::function<void()>> list;
    return list;
}
} // namespace

void addResetHook(const std::function<void()> &hook)
{
    QMutexLocker lock(&hookMutex());
    hooks().append(hook);
}

void resetAll()
{
    QList<std::function<void()>> copy;
    {
        QMutexLocker lock(&hookMutex());
        copy = hooks();
    }
    for (const auto &hook : copy)
        hook();
}

void addEndHook(const std::function<void()> &hook)
{
    QMutexLocker lock(&hookMutex());
    endHooks().append(hook);
}

void endAll()
{
    QList<std::function<void()>> taken;
    {
        QMutexLocker lock(&hookMutex());
        taken.swap(endHooks());
    }
    for (int i = taken.size() - 1; i >= 0; --i)
        taken.at(i)();
}
WorkUnderWay::WorkUnderWay()
{
    g_workUnderWay.ref();
}

WorkUnderWay::~WorkUnderWay()
{
    g_workUnderWay.deref();
}

int WorkUnderWay::count()
{
    return g_workUnderWay.loadAcquire();
}
} // namespace standin
} // namespace vrx
