/*
 * Keeps the supported feature flags in a process-wide set, with one mutex around each read and
 * change.
 */
#include "mralite/mralitefeatures.h"
#include "vrx/kstandinreset.h"

#include <QMutex>
#include <QSet>

namespace mralite {
namespace {
QMutex &featureMutex()
{
    static QMutex m;
    return m;
}
QSet<int> &features()
{
    static QSet<int> set;
    return set;
}
const bool g_reset = [] {
    vrx::standin::addResetHook([] { control::clearSupported(); });
    return true;
}();
} // namespace

bool isSupported(int feature)
{
    QMutexLocker lock(&featureMutex());
    // Flags are compared as whole numbers, not bit by bit: with only 0x40000 set, asking for
    // 0x40001 gives false.
    return features().contains(feature);
}

namespace control {
void setSupported(int feature, bool supported)
{
    QMutexLocker lock(&featureMutex());
    if (supported)
        features().insert(feature);
    else
        features().remove(feature);
}

void clearSupported()
{
    QMutexLocker lock(&featureMutex());
    features().clear();
}
} // namespace control
} // namespace mralite
