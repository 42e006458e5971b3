#pragma once
// The host's JSON conversions between texts, JSON objects and variants.
#include <QJsonObject>
#include <QString>
#include <QVariant>

class JsonHelper
{
public:
    // The JSON object of the text; text that is not a JSON object gives an empty object.
    static QJsonObject convertStringToQJson(const QString &text);
    // Compact JSON text of the object.
    static QString convertQJsonToString(const QJsonObject &object);
    // Compact JSON text of a map, list or JSON value held by the variant; a
    // plain value gives its JSON form (a text as a quoted JSON string); an
    // invalid variant gives an empty text.
    static QString convertVariantToString(const QVariant &value);
    // Helpers over maps.
    static QVariantMap convertStringToVariantMap(const QString &text);
    static QString convertVariantMapToString(const QVariantMap &map);
};
