#include "vrx/kclientinfo.h"

#include <QCoreApplication>
#include <QHash>

#include "vrx/kstandinreset.h"

#include <QMutex>

namespace {
struct Store
{
    QMutex mutex;
    QString version;
    QString distrib;
    QString language;
    QString appName;
    QStringList userLanguages;
    QHash<QString, QString> serverUrls;
    Store()
    {
        reset();
        vrx::standin::addResetHook([] { vrx::clientinfo::reset(); });
    }
    void reset()
    {
        version = QStringLiteral("12.1.0.16000");
        distrib = QStringLiteral("00100.12345678");
        language = QStringLiteral("zh_CN");
        appName = QStringLiteral("yex");
        userLanguages = QStringList{QStringLiteral("zh_CN"), QStringLiteral("en_US")};
        serverUrls.clear();
    }
};

Store &store()
{
    static Store s;
    return s;
}

QString read(QString Store::*field)
{
    Store &s = store();
    QMutexLocker lock(&s.mutex);
    return s.*field;
}

void write(QString Store::*field, const QString &value)
{
    Store &s = store();
    QMutexLocker lock(&s.mutex);
    s.*field = value;
}
} // namespace

namespace vrx {
namespace info {
QString version() { return read(&Store::version); }
} // namespace info
namespace product {
QString distribNumber() { return read(&Store::distrib); }
QString serverUrl(const QString &key)
{
    Store &s = store();
    QMutexLocker lock(&s.mutex);
    return s.serverUrls.value(key);
}
} // namespace product
namespace i18n {
QString language(int format, bool flag)
{
    QString lang = read(&Store::language);
    if ((format == 1 || format == 2) && flag)
        lang.replace(QLatin1Char('_'), QLatin1Char('-'));
    return lang;
}

QStringList userLanguages(bool withInterfaceLanguage)
{
    Store &s = store();
    QMutexLocker lock(&s.mutex);
    QStringList list = s.userLanguages;
    if (!withInterfaceLanguage && !list.isEmpty())
        list.removeFirst();
    return list;
}
} // namespace i18n
QString appName() { return read(&Store::appName); }

namespace locale {
QString nameSeparator() { return QStringLiteral("_"); }
} // namespace locale
namespace lang {
QString nameSeparator() { return QStringLiteral("-"); }
} // namespace lang

QString kCachedTr(const char *context, const char *text)
{
    static QMutex mutex;
    static QHash<QString, QString> cache;
    const QString key = QString::fromUtf8(context) + QLatin1Char('\x1f') + QString::fromUtf8(text);
    QMutexLocker lock(&mutex);
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.insert(key, QCoreApplication::translate(context, text));
    return *it;
}

namespace clientinfo {
void setVersion(const QString &version) { write(&Store::version, version); }
void setDistribNumber(const QString &number) { write(&Store::distrib, number); }
void setLanguage(const QString &language) { write(&Store::language, language); }
void setAppName(const QString &name) { write(&Store::appName, name); }
void setUserLanguages(const QStringList &languages)
{
    Store &s = store();
    QMutexLocker lock(&s.mutex);
    s.userLanguages = languages;
}
void setServerUrl(const QString &key, const QString &url)
{
    Store &s = store();
    QMutexLocker lock(&s.mutex);
    s.serverUrls.insert(key, url);
}
void reset()
{
    Store &s = store();
    QMutexLocker lock(&s.mutex);
    s.reset();
}
} // namespace clientinfo
} // namespace vrx
