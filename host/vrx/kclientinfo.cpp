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
    QHash<QString, QString> translations; // by translationKey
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
        translations.clear();
    }
};

QString translationKey(const QString &context, const QString &text, const QString &disambiguation)
{
    return context + QLatin1Char('\x1f') + text + QLatin1Char('\x1f') + disambiguation;
}

// The host's Chinese names of its built-in layouts.
QString hostLayoutName(const QString &key)
{
    static const QHash<QString, QString> names{
        {translationKey("yex_yexcore", "Title Only", "YX_LAYOUT_TITLEONLY"), QStringLiteral("仅标题")},
        {translationKey("yex_yexcore", "Blank", "YX_LAYOUT_BLANK"), QStringLiteral("空白")},
        {translationKey("yex_yexcore", "Title and Content", "YX_LAYOUT_OBJECT"), QStringLiteral("标题和内容")},
        {translationKey("yex_yexcore", "Content Only", "YX_LAYOUT_CONTENTONLY"), QStringLiteral("仅内容")}};
    return names.value(key);
}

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

QString kCachedTr(const char *context, const char *text, const char *disambiguation, int n)
{
    const QString key = translationKey(QString::fromUtf8(context), QString::fromUtf8(text),
                                       QString::fromUtf8(disambiguation));
    Store &s = store();
    QMutexLocker lock(&s.mutex);
    auto it = s.translations.constFind(key);
    if (it != s.translations.constEnd())
        return *it;
    if (s.language.startsWith(QLatin1String("zh"))) {
        const QString name = hostLayoutName(key);
        if (!name.isEmpty())
            return name;
    }
    return QCoreApplication::translate(context, text, disambiguation, n);
}

namespace clientinfo {
void setTranslation(const QString &context, const QString &text, const QString &disambiguation,
                    const QString &translation)
{
    Store &s = store();
    QMutexLocker lock(&s.mutex);
    const QString key = translationKey(context, text, disambiguation);
    if (translation.isEmpty())
        s.translations.remove(key);
    else
        s.translations.insert(key, translation);
}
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
