/*
 * Adds the service-supplied fields and the shared context to usage events before they are posted.
 * Replies are first reduced to text maps held in the object; fillRequestFields then merges the
 * matching map into an event's hash, and report adds the common fields and posts it.
 * Event-specific fields therefore have to be in the hash before report runs.
 */
#include "usage/kfigmainfocollect.h"

#include "support/config/kyexremoteconfig.h"

#include <cmath>

namespace {
void storeTexts(QVariantMap &into, const QJsonObject &members)
{
    // A member that is not a JSON string is stored as an empty text. Keys from earlier replies
    // stay unless this one names them again.
    for (auto it = members.constBegin(); it != members.constEnd(); ++it)
        into.insert(it.key(), it.value().toString());
}

void mergeTexts(KUsageEventFields &fields, const QVariantMap &map)
{
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        fields.insert(it.key(), it.value().toString());
}
} // namespace

KFigmaInfoCollect::KFigmaInfoCollect() = default;
KFigmaInfoCollect::~KFigmaInfoCollect() = default;

void KFigmaInfoCollect::setResultUseFields(const QJsonObject &reply)
{
    const QJsonObject members = reply.value(QStringLiteral("ai_resultuse")).toObject();
    if (!members.isEmpty())
        storeTexts(m_resultUseFields, members);
}

void KFigmaInfoCollect::setThemeMonitorFields(const QJsonObject &reply)
{
    const QJsonObject members = reply.value(QStringLiteral("ai_monitor")).toObject();
    const QString figmaId = reply.value(QStringLiteral("figmaId")).toString();
    // Checked before operator[], which would otherwise create an entry for a reply without members
    // or without an id.
    if (!members.isEmpty() && !figmaId.isEmpty())
        storeTexts(m_themeMonitorFields[figmaId], members);
}

quint8 KFigmaInfoCollect::infoCollectMode()
{
    const RemoteConfigValuePtr item = remoteConfigItem(60798, QStringLiteral("infoCollectMode"));
    if (!remoteNumberIsWhole(item))
        return 3;
    const double rounded = std::round(item->numberValue);
    // The mask wraps instead of clamping: 259 gives 3 and 256 gives 0.
    return static_cast<quint8>(static_cast<qint64>(rounded) & 0xff);
}

quint8 KFigmaInfoCollect::cachedInfoCollectMode()
{
    // The first call decides for the whole process, so a fallback of 3 also stays.
    static const quint8 mode = infoCollectMode();
    return mode;
}

void KFigmaInfoCollect::fillRequestFields(int event, KUsageEventFields &fields)
{
    switch (event) {
    case AiResultUse:
        fields.insert(QStringLiteral("function_code"), QString());
        fields.insert(QStringLiteral("request_source"), QStringLiteral("request"));
        fields.insert(QStringLiteral("action_id"), m_actionId);
        // Merged last, so a stored "function_code" replaces the empty one above.
        mergeTexts(fields, m_resultUseFields);
        break;
    case AiFuncClick:
        if (!fields.contains(QStringLiteral("action_id")))
            fields.insert(QStringLiteral("action_id"), m_actionId);
        break;
    case AiMonitor:
        fields.insert(QStringLiteral("action_id"), m_actionId);
        fields.insert(QStringLiteral("ai_theme"), QStringLiteral("generate_ppt"));
        mergeTexts(fields, m_themeMonitorFields.value(fields.value(QStringLiteral("theme_resource_id"))));
        break;
    default:
        break;
    }
}

void KFigmaInfoCollect::report(int event, KUsageEventFields &fields)
{
    fields.insert(QStringLiteral("comp"), QStringLiteral("yex"));
    fields.insert(QStringLiteral("ai_type"), QStringLiteral("generate_ppt"));
    fields.insert(QStringLiteral("track_id"), m_trackId);
    fields.insert(QStringLiteral("open_position"), m_openPosition);
    if (!fields.contains(QStringLiteral("upload_file_suffix")))
        fields.insert(QStringLiteral("upload_file_suffix"), m_uploadFileSuffix);
    fields.insert(QStringLiteral("file_size"), m_fileWordCount);
    addDocumentFields(fields);
    // Has to follow the inserts above, which may add empty texts.
    dropEmptyFieldsOnFirebase(fields);
    postEvent(event, fields, cachedInfoCollectMode());
}
