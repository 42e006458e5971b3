#include "mralite/kjsapiutil.h"

#include <QJsonDocument>

bool KJSApiUtil::isJsonArgs(const KJSArgs &args)
{
    return !args.isEmpty() && args[0].isJsonObject();
}

QVariantMap KJSApiUtil::v8JsonValueToQVariantMap(const KJSVariant &value)
{
    return value.toJson().toObject().toVariantMap();
}

QVariantMap KJSApiUtil::v8JsonValueToQVariantMap(const IJSONValue *value)
{
    return value ? value->toQJsonValue().toObject().toVariantMap() : QVariantMap();
}

KJSVariant KJSApiUtil::variantMapToV8JsonValue(const QVariantMap &map)
{
    return KJSVariant(QJsonObject::fromVariantMap(map));
}

QString KJSApiUtil::convertQVariantMapToJsonString(const QVariantMap &map)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(map)).toJson(QJsonDocument::Compact));
}

QString KJSApiUtil::convertQJsonObjectToJsonString(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

KJSVariant KJSApiUtil::ConvertQVariantToJSVariant(const QVariant &value)
{
    if (!value.isValid())
        return KJSVariant();
    return KJSVariant(QJsonValue::fromVariant(value));
}

void KJSApiUtil::setRetVal(KJSVariant &ret, bool ok, const QString &message, const KJSVariant &data)
{
    QJsonObject o;
    o.insert(QStringLiteral("ok"), ok);
    o.insert(QStringLiteral("message"), message);
    if (!data.isUndefined())
        o.insert(QStringLiteral("data"), data.toJson());
    ret = KJSVariant(o);
}

void KJSApiUtil::setRetVal(KJSVariant &ret, bool ok, const QString &message, const QString &data)
{
    setRetVal(ret, ok, message, KJSVariant(QJsonValue(data)));
}

void KJSApiUtil::setRetVal(KJSVariant &ret, bool ok, const QString &message, IJSONValue *data)
{
    setRetVal(ret, ok, message, data ? KJSVariant(data->toQJsonValue()) : KJSVariant());
    if (data)
        data->Release();
}

void KJSApiUtil::setRetCode(KJSVariant &ret, int code, const QString &text, const QJsonValue &json)
{
    QJsonObject o;
    o.insert(QStringLiteral("code"), code);
    o.insert(QStringLiteral("msg"), text);
    if (!json.isUndefined())
        o.insert(QStringLiteral("data"), json);
    ret = KJSVariant(o);
}
