#include "vrx/kstandinreset.h"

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
} // namespace standin
} // namespace vrx
