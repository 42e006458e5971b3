#include "mralite/kmxqinfocdetail.h"

#include "vrx/kstandinreset.h"

#include <QHash>
#include <QMutex>

namespace {
struct Store
{
    QMutex mutex;
    QHash<QString, QString> values;
    bool firebase = false;
    Store()
    {
        reset();
        vrx::standin::addResetHook([] { kmxqinfo::control::reset(); });
    }
    void reset()
    {
        values = {{QStringLiteral("hdid"), QStringLiteral("hdid-test")},
                  {QStringLiteral("hdid3"), QStringLiteral("hdid3-test")},
                  {QStringLiteral("version"), QStringLiteral("12.1.0.16000")},
                  {QStringLiteral("mc"), QStringLiteral("mc-test")},
                  {QStringLiteral("uuid"), QStringLiteral("uuid-test")},
                  {QStringLiteral("guid"), QStringLiteral("guid-test")}};
        firebase = false;
    }
};

Store &store()
{
    static Store s;
    return s;
}

QString value(const char *name)
{
    Store &s = store();
    QMutexLocker lock(&s.mutex);
    return s.values.value(QLatin1String(name));
}
} // namespace

QString KMXqInfoCDetail::getHdid() { return value("hdid"); }
QString KMXqInfoCDetail::getHdid3() { return value("hdid3"); }
QString KMXqInfoCDetail::getVersion() { return value("version"); }
QString KMXqInfoCDetail::getMC() { return value("mc"); }
QString KMXqInfoCDetail::getUuid() { return value("uuid"); }
QString KMXqInfoCDetail::getGuid() { return value("guid"); }
bool KMXqInfoCDetail::isFirebasePlatform()
{
    Store &s = store();
    QMutexLocker lock(&s.mutex);
    return s.firebase;
}

namespace kmxqinfo {
namespace control {
void setValue(const QString &name, const QString &v)
{
    Store &s = store();
    QMutexLocker lock(&s.mutex);
    s.values.insert(name, v);
}
void setFirebasePlatform(bool firebase)
{
    Store &s = store();
    QMutexLocker lock(&s.mutex);
    s.firebase = firebase;
}
void reset()
{
    Store &s = store();
    QMutexLocker lock(&s.mutex);
    s.reset();
}
} // namespace control
} // namespace kmxqinfo
