#include "support/kyexjsonutils.h"

#include "mralite/jsonhelper.h"
#include "mralite/kxloggerlite.h"
#include "transport/shared/kyexgzip.h"

#include <QFile>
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
    return object.value(key).toInt(0);
}

namespace kyexsupport {
void readJsonConfigFile(const QString &path, QJsonObject &out)
{
    QFile file(path);
    if (file.exists() && file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        const QByteArray bytes = file.readAll();
        file.close();
        out = JsonHelper::convertStringToQJson(QString::fromUtf8(bytes));
        return;
    }
    KxLoggerLite::writeWarning(QStringLiteral("kyexaigcboxbase"),
                               QStringLiteral("config file: [%1] open failure").arg(path));
}
} // namespace kyexsupport

QString promptConfigText(const QString &key)
{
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
    return QJsonDocument::fromJson(inflated).array();
}
