/*
 * Converts between JS values and Qt maps or compact JSON text, and builds the result objects that
 * page calls answer with. The map conversions pass through QJsonObject, so a value that is not a
 * JSON object turns into an empty map and not into an error. The setRetVal overloads for text and
 * for value objects wrap their data and end in the KJSVariant one, which assembles the object.
 */
#include "mralite/kjsapiutil.h"

#include "mralite/kjsv8value.h"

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
    // The cast is needed because the interface's readers are not const; nothing is written through
    // it.
    return kjsvalue::toJson(const_cast<IJSONValue *>(value)).toObject().toVariantMap();
}

KJSVariant KJSApiUtil::variantMapToV8JsonValue(const QVariantMap &map)
{
    return KJSVariant(QJsonObject::fromVariantMap(map));
}

void KJSApiUtil::variantMapToV8JsonValue(const QVariantMap &map, IJSONValue **out)
{
    if (out)
        *out = KJSV8Value::create(QJsonObject::fromVariantMap(map));
}

bool KJSApiUtil::isJsonArgs(const KJSArgs &args, const KJSVariant &)
{
    return isJsonArgs(args);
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
    // Without this check fromVariant would make a JSON null of it, which setRetVal keeps as data.
    if (!value.isValid())
        return KJSVariant();
    return KJSVariant(QJsonValue::fromVariant(value));
}

void KJSApiUtil::setRetVal(KJSVariant &ret, bool ok, const QString &message, const KJSVariant &data)
{
    QJsonObject o;
    o.insert(QStringLiteral("ok"), ok);
    o.insert(QStringLiteral("message"), message);
    // A JSON null is not undefined and is stored as "data": null.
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
    // The JSON is copied out before the release, so ret stays valid even if that was the last
    // reference.
    setRetVal(ret, ok, message, KJSVariant::fromJsonValue(data));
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
