/*
 * Builds the usage events of picture generation as flat string maps and posts them through the
 * application object. Events about creating a request start from base fields gathered once in the
 * constructor and add the values prepared by trackFields. Result events are put together anew from
 * the reply, the track information and the document passed in. Both kinds share the document
 * fields and the style description.
 */
#include "intentions/pictures/kgenpicusage.h"

#include "core/records/knavimoreplymsg.h"
#include "transport/shared/kserviceerrorcode.h"
#include "mra/mradocument.h"
#include "mralite/kcoreapplication.h"
#include "transport/http/kxaiserverconfig.h"
#include "transport/shared/kyexhostqueries.h"

#include <QCoreApplication>

void KGenPicUsage::addDocumentFields(IKDocument *document, QHash<QString, QString> &fields)
{
    // Without a host application or a document the two keys stay absent rather than being added
    // with empty values.
    if (!hostCoreApplication() || !document)
        return;
    CloudFileEntry entry;
    document->getCloudFileEntry(&entry);
    BSTR integrity;
    document->getIntegrityCheckValue(&integrity);
    fields.insert(QStringLiteral("integritycheckvalue"), integrity);
    fields.insert(QStringLiteral("cloud_file_id"), entry.cloudFileId);
}

KGenPicUsage::KGenPicUsage(IKDocument *document)
{
    m_usageBase.insert(QStringLiteral("comp"), QStringLiteral("yex"));
    m_usageBase.insert(QStringLiteral("ai_type"), QStringLiteral("generate_picture"));
    m_usageBase.insert(QStringLiteral("rp"), QStringLiteral("1"));
    m_usageBase.insert(QStringLiteral("plugin_name"), QStringLiteral("kyexnavimo"));
    m_usageBase.insert(QStringLiteral("plugin_version"), pluginVersion());
    // The document ids are read once, here, so events built on this base carry the values from
    // construction time; result events ask the document again.
    addDocumentFields(document, m_usageBase);
}

QVariantMap KGenPicUsage::trackFields(const GenPicRecord &record, const QString &functionCode,
                                      const QString &requestId, const QString &content) const
{
    // The track information is kept per bubble, so all requests of one bubble report the same
    // action and track ids.
    const PicTrackInfo track = trackOf(record.bubbleId);
    return {{QStringLiteral("open_position"), track.entry},
            {QStringLiteral("content_source"), QStringLiteral("input_content")},
            {QStringLiteral("action_id"), track.actionId},
            {QStringLiteral("track_id"), track.trackId},
            {QStringLiteral("function_name"), QStringLiteral("generate_picture")},
            {QStringLiteral("function_code"), functionCode},
            {QStringLiteral("request_id"), requestId},
            {QStringLiteral("ai_request_content"), content},
            {QStringLiteral("page_name"), QStringLiteral("generate_begin")}};
}

QString KGenPicUsage::contentDetail(const GenPicRecord &record)
{
    // One style "Sketch" with ratio type "square" gives "Sketch,square". Two or more styles give
    // the fixed label instead of a name, and no style gives an empty text even if a ratio type is
    // set.
    if (record.styles.isEmpty())
        return QString();
    if (record.styles.size() == 1)
        return record.styles.first().first + QLatin1Char(',') + record.ratioType;
    return QStringLiteral("智能推荐") + QLatin1Char(',') + record.ratioType;
}

namespace {
void postUsage(const QString &name, const QHash<QString, QString> &fields)
{
    // The cast gives null when the running application is not a KCoreApplication; the event is
    // then dropped silently.
    if (auto *app = qobject_cast<KCoreApplication *>(QCoreApplication::instance()))
        app->postUsageEvent(name, fields, 0);
}
} // namespace

void KGenPicUsage::reportPicCreateRequest(const QString &eventName, const QVariantMap &fields,
                                          const GenPicRecord &record) const
{
    // Works on a copy, so that one event's fields do not leak into the next through the base.
    QHash<QString, QString> out = m_usageBase;
    // Just the listed keys are taken over from the caller's map; one that is missing there is sent
    // as an empty string.
    for (const char *key : {"open_position", "content_source", "action_id", "track_id", "function_name",
                            "function_code", "request_id"})
        out.insert(QLatin1String(key), fields.value(QLatin1String(key)).toString());
    out.insert(QStringLiteral("intention_code"), QStringLiteral("zep_yex_generate_picture"));
    // The request text and the style description go out with this event alone; under another name
    // the event carries neither.
    if (eventName == QLatin1String("ai_createrequest")) {
        if (!record.styles.isEmpty())
            out.insert(QStringLiteral("content_detail"), contentDetail(record));
        out.insert(QStringLiteral("request_source"), QStringLiteral("request"));
        out.insert(QStringLiteral("ai_request_content"), fields.value(QStringLiteral("ai_request_content")).toString());
    }
    postUsage(eventName, out);
}

void KGenPicUsage::reportPicRequestResult(const QString &eventName, const knavimo::KNavimoIpcResult &result,
                                          const PicTrackInfo &track, const GenPicRecord &record, IKDocument *document,
                                          const QString &intentionCode)
{
    const KNavimoReplyMsg reply(result, false);
    const int status = reply.replyStatus();
    const QVariantMap &map = result.resultMap;
    QHash<QString, QString> out;
    out.insert(QStringLiteral("comp"), QStringLiteral("yex"));
    out.insert(QStringLiteral("ai_type"), QStringLiteral("generate_picture"));
    out.insert(QStringLiteral("rp"), QStringLiteral("1"));
    out.insert(QStringLiteral("plugin_name"), QStringLiteral("kyexnavimo"));
    out.insert(QStringLiteral("plugin_version"), pluginVersion());
    out.insert(QStringLiteral("open_position"), track.entry);
    out.insert(QStringLiteral("action_id"), track.actionId);
    out.insert(QStringLiteral("track_id"), track.trackId);
    out.insert(QStringLiteral("page_name"), QStringLiteral("finish_page"));
    addDocumentFields(document, out);
    // fail_reason is inserted even if its text is empty, and its mere presence marks the failure
    // further down.
    if (status == ReplyStatusError) {
        out.insert(QStringLiteral("fail_reason"), KServiceErrorCode::plainText(map));
        out.insert(QStringLiteral("fail_message"), map.value(QStringLiteral("error_message")).toString());
    }
    // A reply with another status, such as one still running, is posted with the general fields
    // only: no request id, function code or result.
    if (status == ReplyStatusError || status == ReplyStatusFinished) {
        // The function code is the first non-empty one of: the reply's own, the map's funcCode,
        // the caller's intentionCode, and a fixed default. With the first two empty and
        // intentionCode "x", "x" is sent.
        QString code = reply.functionCode();
        if (code.isEmpty())
            code = map.value(QStringLiteral("funcCode")).toString();
        if (code.isEmpty())
            code = intentionCode;
        if (code.isEmpty())
            code = QStringLiteral("nature_language");
        out.insert(QStringLiteral("request_id"), map.value(QStringLiteral("taskId")).toString());
        out.insert(QStringLiteral("session_id"), reply.value(QStringLiteral("chat_sess_id")).toString());
        if (eventName == QLatin1String("ai_requestresult")) {
            // Within this branch the status is either error or finished, so a missing fail_reason
            // means finished. Testing for the key rather than its value keeps an error without
            // text from being reported as a success.
            if (!out.contains(QStringLiteral("fail_reason")))
                out.insert(QStringLiteral("result"), QStringLiteral("success"));
            out.insert(QStringLiteral("intention_code"), QStringLiteral("zep_yex_generate_picture"));
            out.insert(QStringLiteral("function_code"), code);
            out.insert(QStringLiteral("duration"), map.value(QStringLiteral("duration")).toString());
            if (!record.styles.isEmpty())
                out.insert(QStringLiteral("content_detail"), contentDetail(record));
        }
    }
    postUsage(eventName, out);
}
