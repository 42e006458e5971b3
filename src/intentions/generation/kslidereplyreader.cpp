/*
 * Digs single values out of reply JSON whose nesting is not fixed. The text is parsed once,
 * findMember searches it recursively and also opens strings that contain JSON, and the public
 * readers accept a hit only when it has the expected type. Bad JSON needs no separate handling: it
 * becomes a null value in which nothing is found.
 */
#include "intentions/generation/kslidereplyreader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace slidereply {
namespace {

// Nested JSON texts are opened this deep at most.
constexpr int kMaxDepth = 16;

QJsonValue parsed(const QString &text)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return QJsonValue();
    if (doc.isObject())
        return doc.object();
    if (doc.isArray())
        return doc.array();
    return QJsonValue();
}

// The first member of that name, depth first in document order.
QJsonValue findMember(const QJsonValue &value, const QString &name, int depth)
{
    // Each object, array or opened string costs one level, which bounds the recursion on deeply
    // nested replies.
    if (depth > kMaxDepth)
        return QJsonValue(QJsonValue::Undefined);
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        // An object's own member wins over nested ones: looking for "x", {"a":{"x":1},"x":2} gives
        // 2. Nested members are then visited in QJsonObject's sorted key order.
        const auto it = object.constFind(name);
        if (it != object.constEnd())
            return it.value();
        for (auto member = object.constBegin(); member != object.constEnd(); ++member) {
            const QJsonValue found = findMember(member.value(), name, depth + 1);
            if (!found.isUndefined())
                return found;
        }
    } else if (value.isArray()) {
        for (const QJsonValue &item : value.toArray()) {
            const QJsonValue found = findMember(item, name, depth + 1);
            if (!found.isUndefined())
                return found;
        }
    } else if (value.isString()) {
        const QString text = value.toString().trimmed();
        if (text.startsWith(QLatin1Char('{')) || text.startsWith(QLatin1Char('[')))
            return findMember(parsed(text), name, depth + 1);
    }
    return QJsonValue(QJsonValue::Undefined);
}

QJsonValue member(const QString &data, const QString &name)
{
    return findMember(parsed(data), name, 0);
}

// The address when it is https with a host and on one line; empty otherwise.
QString httpsAddress(const QJsonValue &value)
{
    if (!value.isString())
        return QString();
    const QString address = value.toString();
    const QUrl url(address, QUrl::StrictMode);
    // Line breaks are looked for in the raw text because that, not the parsed QUrl, is returned.
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()
        || address.contains(QLatin1Char('\n')) || address.contains(QLatin1Char('\r')))
        return QString();
    return address;
}
} // namespace

// Only the first hit counts; if it is rejected, no later "file_url" is tried.
QString slideFileAddress(const QString &data)
{
    return httpsAddress(member(data, QStringLiteral("file_url")));
}

QString slideFileAddress(const QJsonObject &data)
{
    return httpsAddress(findMember(data, QStringLiteral("file_url"), 0));
}

bool templateStyle(const QString &data, QString &category, int &index)
{
    const QJsonValue document = parsed(data);
    // The two lookups are independent, so the values may come from different objects.
    const QJsonValue cat = findMember(document, QStringLiteral("cat"), 0);
    const QJsonValue tdx = findMember(document, QStringLiteral("tdx"), 0);
    if (!cat.isString() || !tdx.isDouble())
        return false;
    category = cat.toString();
    // toInt gives 0 for a number that is not whole, such as 2.5.
    index = tdx.toInt();
    return true;
}

} // namespace slidereply
