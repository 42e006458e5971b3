/*
 * Reads JSON members without trusting their type: a value of the wrong kind becomes an empty value
 * or a fallback instead of an error. Numbers are range-checked as doubles before they are cast.
 * The file reader feeds the cached prompt texts, and readDocArray accepts a reply's array either
 * plain or packed, using gzipUncompress for the latter.
 */
#include "transport/shared/kyexjsonutils.h"

#include "mralite/jsonhelper.h"
#include "mralite/kxloggerlite.h"
#include "transport/shared/kyexgzip.h"

#include <QFile>

#include <limits>
#include <QJsonDocument>

QJsonArray getJsonArray(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    return value.isArray() ? value.toArray() : QJsonArray();
}

QJsonObject getJsonObject(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    return value.isObject() ? value.toObject() : QJsonObject();
}

QString getJsonString(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? value.toString() : QString();
}

bool getJsonBool(const QJsonObject &object, const QString &key, bool defaultValue)
{
    const QJsonValue value = object.value(key);
    return value.isBool() ? value.toBool() : defaultValue;
}

int getJsonInt(const QJsonObject &object, const QString &key, int defaultValue)
{
    if (!object.contains(key))
        return defaultValue;
    // The default covers only an absent key: with default 5, a member "7" held as a string gives
    // 0.
    return object.value(key).toInt(0);
}

qint64 jsonTruncatedInt64(const QJsonValue &value, qint64 fallback)
{
    if (!value.isDouble())
        return fallback;
    const double d = value.toDouble();
    // 2^63 itself is out of range; every double below it converts.
    if (!(d > -9223372036854775808.0 && d < 9223372036854775808.0))
        return fallback;
    return qint64(d);
}

int jsonTruncatedInt(const QJsonValue &value, int fallback)
{
    if (!value.isDouble())
        return fallback;
    const double d = value.toDouble();
    // The bounds lie one outside the int range and are exclusive, so fractions at the edge still
    // truncate into it: 2147483647.9 gives 2147483647, while 2147483648 gives the fallback. NaN
    // fails both comparisons, which is why the test is written negated.
    if (!(d > double(std::numeric_limits<int>::min()) - 1.0 && d < double(std::numeric_limits<int>::max()) + 1.0))
        return fallback;
    return int(d);
}

QString jsonIntegerText(const QJsonValue &value)
{
    // The smallest qint64 can mark "no number" because jsonTruncatedInt64 excludes -2^63 itself.
    // So 12.9 gives "12", 0 gives "0" and a string gives an empty text.
    const qint64 none = std::numeric_limits<qint64>::min();
    const qint64 n = jsonTruncatedInt64(value, none);
    return n == none ? QString() : QString::number(n);
}

namespace kyexsupport {
void readJsonConfigFile(const QString &path, QJsonObject &out)
{
    QFile file(path);
    if (file.exists() && file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        const QByteArray bytes = file.readAll();
        file.close();
        // Once the file opens, out is replaced whatever its text holds; only a failed open keeps
        // the caller's values.
        out = JsonHelper::convertStringToQJson(QString::fromUtf8(bytes));
        return;
    }
    KxLoggerLite::writeWarning(QStringLiteral("kyexaigcboxbase"),
                               QStringLiteral("config file: [%1] open failure").arg(path));
}
} // namespace kyexsupport

QString promptConfigText(const QString &key)
{
    // Filled on the first call and kept for the whole run, so a failed load is not tried again and
    // every key then reads as empty.
    static const QJsonObject prompts = [] {
        QJsonObject object;
        kyexsupport::readJsonConfigFile(QStringLiteral(":/yexnavimo/prompt.cfg"), object);
        return object;
    }();
    return prompts.value(key).toString();
}

QJsonArray readDocArray(const QJsonObject &object)
{
    const QJsonArray doc = object.value(QStringLiteral("doc")).toArray();
    if (!doc.isEmpty())
        return doc;
    const QString packed = object.value(QStringLiteral("docGzip")).toString();
    if (packed.isEmpty())
        return doc;
    QByteArray inflated;
    if (!gzipUncompress(QByteArray::fromBase64(packed.toUtf8()), inflated))
        return QJsonArray();
    // Inflated bytes that are not JSON, or whose top level is not an array, also end as an empty
    // array.
    return QJsonDocument::fromJson(inflated).array();
}
