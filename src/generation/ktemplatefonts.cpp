/*
 * Builds font records from two sources, the template service's JSON reply and the page's own list,
 * and passes both through appendRecord(), which checks the address and sets the common members.
 * Entries it turns down are skipped without an error, so the result may be shorter than the source
 * list.
 */
#include "generation/ktemplatefonts.h"

#include "generation/kgenerationstream.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The record is taken by value, so the caller's entry stays as it was while "file_url" and
// "font_type" are set, replacing members of the same name.
bool appendRecord(QVariantList &fonts, QJsonObject record, const QJsonValue &storageUrl)
{
    if (!isHttpAddress(storageUrl.toString()))
        return false;
    record.insert(QStringLiteral("file_url"), storageUrl);
    record.insert(QStringLiteral("font_type"), 1);
    fonts.append(record.toVariantMap());
    return true;
}

} // namespace

TemplateFontReply parseTemplateFontReply(const QByteArray &body)
{
    TemplateFontReply reply;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return reply;
    reply.parsed = true;
    const QJsonObject root = doc.object();
    // A code counts when "msg" stands beside it; otherwise hasCode stays false and code 0.
    if (root.contains(QStringLiteral("msg")) && root.contains(QStringLiteral("code"))) {
        reply.hasCode = true;
        const QJsonValue code = root.value(QStringLiteral("code"));
        // The code may come as a number or as text: "1000000" and 1000000 give the same value, and
        // text that is no number gives 0.
        reply.code = code.isString() ? code.toString().toInt() : code.toInt();
    }
    const QJsonArray lists = root.value(QStringLiteral("data")).toObject().value(QStringLiteral("lists")).toArray();
    // Fonts are read from the first list alone. A reply without them still counts as parsed, with
    // an empty font list.
    if (lists.isEmpty() || !lists.first().toObject().contains(QStringLiteral("extra")))
        return reply;
    const QJsonArray fontList =
        lists.first().toObject().value(QStringLiteral("extra")).toObject().value(QStringLiteral("font_list")).toArray();
    for (const QJsonValue &entry : fontList) {
        const QJsonObject font = entry.toObject();
        appendRecord(reply.fonts, font, font.value(QStringLiteral("storage_url")));
    }
    return reply;
}

QVariantList pageFontRecords(const QVariantList &fontLists)
{
    QVariantList fonts;
    for (const QVariant &entry : fontLists) {
        QJsonObject record = QJsonObject::fromVariantMap(entry.toMap());
        const QJsonValue storageUrl = record.value(QStringLiteral("storage_url"));
        // Inserting an undefined value into a QJsonObject removes the key, so a missing source
        // member is written as an explicit null and "name" is present in the record.
        record.insert(QStringLiteral("name"), record.value(QStringLiteral("resource_name")).isUndefined()
                                                  ? QJsonValue(QJsonValue::Null)
                                                  : record.value(QStringLiteral("resource_name")));
        record.insert(QStringLiteral("id"), record.value(QStringLiteral("rid")).isUndefined()
                                                ? QJsonValue(QJsonValue::Null)
                                                : record.value(QStringLiteral("rid")));
        appendRecord(fonts, record, storageUrl);
    }
    return fonts;
}
