#pragma once
// The host's converters between JS values and Qt values, and the setter of
// the return value that the JS core hands back to a page.
#include "mralite/kjscore.h"

#include <QJsonObject>
#include <QVariant>
#include <QVariantMap>

class KJSApiUtil
{
public:
    // At least one argument, the first a JSON object.
    static bool isJsonArgs(const KJSArgs &args);
    static bool isJsonArgs(const KJSArgs &args, const KJSVariant &aux);
    static QVariantMap v8JsonValueToQVariantMap(const KJSVariant &value);
    static QVariantMap v8JsonValueToQVariantMap(const IJSONValue *value);
    static KJSVariant variantMapToV8JsonValue(const QVariantMap &map);
    // A new value object of the map in *out (one reference, the caller's).
    static void variantMapToV8JsonValue(const QVariantMap &map, IJSONValue **out);
    static QString convertQVariantMapToJsonString(const QVariantMap &map);
    static QString convertQJsonObjectToJsonString(const QJsonObject &object);
    static KJSVariant ConvertQVariantToJSVariant(const QVariant &value);

    // The page's return value: {"ok": ok, "message": message, "data": data}
    // (data left out when undefined).
    static void setRetVal(KJSVariant &ret, bool ok, const QString &message, const KJSVariant &data = KJSVariant());
    static void setRetVal(KJSVariant &ret, bool ok, const QString &message, const QString &data);
    // Takes the value's JSON (read through its interface) as data and
    // releases the caller's reference to it.
    static void setRetVal(KJSVariant &ret, bool ok, const QString &message, IJSONValue *data);
    // The code form used by the instruction-centre objects:
    // {"code": code, "msg": text, "data": json} (data left out when undefined).
    static void setRetCode(KJSVariant &ret, int code, const QString &text, const QJsonValue &json = QJsonValue::Undefined);
};
