/*
 * Converts between JSON text, JSON objects and Qt variants by way of QJsonDocument, with the map
 * helpers built on the two object conversions.
 */
#include "mralite/jsonhelper.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

QJsonObject JsonHelper::convertStringToQJson(const QString &text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    // A top-level array such as [1,2] is refused like malformed text. Callers cannot tell either
    // from a real empty object, since all three give an empty result.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return QJsonObject();
    return doc.object();
}

QString JsonHelper::convertQJsonToString(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QString JsonHelper::convertVariantToString(const QVariant &value)
{
    if (!value.isValid())
        return QString();
    const QJsonValue json = QJsonValue::fromVariant(value);
    if (json.isObject())
        return QString::fromUtf8(QJsonDocument(json.toObject()).toJson(QJsonDocument::Compact));
    if (json.isArray())
        return QString::fromUtf8(QJsonDocument(json.toArray()).toJson(QJsonDocument::Compact));
    // A scalar: wrap it in an array and strip the brackets.
    QByteArray text = QJsonDocument(QJsonArray{json}).toJson(QJsonDocument::Compact);
    // The text "a" is serialised as ["a"], 5 bytes; taking 3 bytes from index 1 leaves "a" with
    // its quotes.
    return QString::fromUtf8(text.mid(1, text.size() - 2));
}

QVariantMap JsonHelper::convertStringToVariantMap(const QString &text)
{
    return convertStringToQJson(text).toVariantMap();
}

QString JsonHelper::convertVariantMapToString(const QVariantMap &map)
{
    return convertQJsonToString(QJsonObject::fromVariantMap(map));
}
