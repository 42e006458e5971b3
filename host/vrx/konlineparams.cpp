#include "vrx/konlineparams.h"
#include "vrx/konlineparamscontrol.h"
#include "vrx/kstandinreset.h"

#include <QHash>
#include <QMutex>

namespace vrx {
namespace onlineparams {
namespace {
struct Store
{
    QMutex mutex;
    QHash<QString, QVariant> values; // "group\nkey"
    vrx::standin::Recorder recorder;
};
Store &store()
{
    static Store s;
    return s;
}
QString slot(const QString &group, const QString &key)
{
    return group + QLatin1Char('\n') + key;
}
const bool g_reset = [] {
    vrx::standin::addResetHook([] { control::clear(); });
    return true;
}();
} // namespace

QVariant getParam_extra(const QString &group, const QString &key)
{
    Store &s = store();
    s.recorder.record(QStringLiteral("getParam_extra"), {group, key});
    if (s.recorder.shouldFail(QStringLiteral("getParam_extra")))
        return QVariant();
    QMutexLocker lock(&s.mutex);
    return s.values.value(slot(group, key));
}

namespace control {
void setParam(const QString &group, const QString &key, const QVariant &value)
{
    Store &s = store();
    QMutexLocker lock(&s.mutex);
    if (value.isValid())
        s.values.insert(slot(group, key), value);
    else
        s.values.remove(slot(group, key));
}

void clear()
{
    Store &s = store();
    {
        QMutexLocker lock(&s.mutex);
        s.values.clear();
    }
    s.recorder.reset();
}

vrx::standin::Recorder &recorder()
{
    return store().recorder;
}
} // namespace control
} // namespace onlineparams
} // namespace vrx
