/*
 * Turns the steps of a generation session into named usage events. Data comes in by two routes:
 * the typed report methods build their own fields, while reportMap converts a ready map and
 * completes it through fillRequestFields. Both end in report(), which adds the session and
 * document fields, drops empty ones on Firebase and posts through postEvent. The action id links
 * events: a click request sets it and later events repeat it, so the click has to be reported
 * before the events that belong to it. The open position must likewise be set before reporting.
 */
#include "usage/kyexgeneratepptinfocollect.h"

#include "core/records/knavimoreplymsg.h"
#include "mralite/jsonhelper.h"
#include "mralite/kmxqinfocdetail.h"
#include "support/hostui/kyexpanelhost.h"
#include "transport/shared/kyexidentifiers.h"
#include "transport/shared/kyexbaselog.h"
#include "usage/kusageeventfields.h"

#include <QFileInfo>
#include <QStringList>

namespace {
const QString kGeneratePpt = QStringLiteral("generate_ppt");

QString text(const QVariantMap &map, const char *key)
{
    return map.value(QLatin1String(key)).toString();
}

// value() returns an empty string for an absent key, so absent and empty are treated alike. Places
// that must respect an empty value given by the caller use contains() instead.
bool missingOrEmpty(const KUsageEventFields &fields, const QString &key)
{
    return fields.value(key).isEmpty();
}

// Only finished and failed replies make events.
bool isReportable(const KNavimoReplyMsg &reply)
{
    const int status = reply.replyStatus();
    return status == ReplyStatusFinished || status == ReplyStatusError;
}

// "chat_sess_id" of the JSON object in the result map's "data" text.
QString dataSessionId(const QVariantMap &resultMap)
{
    // Text that holds no such key gives an empty session id, and the event is still sent.
    return JsonHelper::convertStringToQJson(text(resultMap, "data"))
        .value(QStringLiteral("chat_sess_id"))
        .toString();
}
} // namespace

QString aiInfoCollectEventName(int event)
{
    // The ids have a gap at 14; that one, like any other unlisted id, gets the empty name that
    // makes postEvent drop the event.
    switch (event) {
    case AiCreateRequest: return QStringLiteral("ai_createrequest");
    case AiRequestResult: return QStringLiteral("ai_requestresult");
    case AiResultUse: return QStringLiteral("ai_resultuse");
    case AiFinishRequest: return QStringLiteral("ai_finishrequest");
    case AiFuncResult: return QStringLiteral("ai_funcresult");
    case AiIntercept: return QStringLiteral("ai_intercept");
    case AiOpen: return QStringLiteral("ai_open");
    case AiFuncClick: return QStringLiteral("ai_funcclick");
    case AiFuncShow: return QStringLiteral("ai_funcshow");
    case AiClickRequest: return QStringLiteral("ai_clickrequest");
    case AiMonitor: return QStringLiteral("ai_monitor");
    case AiFileContent: return QStringLiteral("ai_filecontent");
    case AiResourceShow: return QStringLiteral("ai_resourceshow");
    case AiClick: return QStringLiteral("ai_click");
    case AiOverseaCommonEvent: return QStringLiteral("oversea_aicommon_event");
    default: return QString();
    }
}

// The track id is made once and repeated in each event until setTrackId replaces it. The document
// id is also fixed here, from the document active at construction, while the integrity value and
// cloud id are looked up anew at each report.
KYexGeneratePptInfoCollect::KYexGeneratePptInfoCollect()
    : m_trackId(newUuidKey()), m_documentId(activeDocumentPathMd5())
{
}

KYexGeneratePptInfoCollect::~KYexGeneratePptInfoCollect() = default;

QString KYexGeneratePptInfoCollect::requestSource() const
{
    return retry ? QStringLiteral("fail_retry") : QStringLiteral("request");
}

bool KYexGeneratePptInfoCollect::isFileEntry() const
{
    // Exact, case-sensitive matches against the stored position, so the answer depends on
    // setOpenPosition having run.
    return m_openPosition == QLatin1String("file_generate_ppt") || m_openPosition == QLatin1String("mindppt")
        || m_openPosition == QLatin1String("mindpptleft");
}

void KYexGeneratePptInfoCollect::setOpenPosition(const QString &position)
{
    if (position.isEmpty() || position == QLatin1String("toolbar_search"))
        m_openPosition = QStringLiteral("Homepage_TemplateSearch_AIgenerate");
    else
        m_openPosition = position;
}

void KYexGeneratePptInfoCollect::countSinglePageResource(int resourceId)
{
    // operator[] starts an unseen id at 0, so the first call stores 1. The counts are not reset by
    // reporting; they add up over the collector's life.
    ++m_singlePageResources[QString::number(resourceId)];
}

// Splits the counted ids by use: those used once are listed plain, those used more often get a
// letter for the count. With 12 used once, 7 twice and 9 three times, the fields are "12" and
// "a_7,b_9".
void KYexGeneratePptInfoCollect::addSinglePageResourceFields(KUsageEventFields &fields) const
{
    if (m_singlePageResources.isEmpty())
        return;
    QStringList single;
    QStringList repeated;
    // The map is ordered by its text keys, so "12" comes before "7" in the lists.
    for (auto it = m_singlePageResources.constBegin(); it != m_singlePageResources.constEnd(); ++it) {
        if (it.value() == 1)
            single << it.key();
        else if (it.value() > 1)
            repeated << QChar(it.value() + 95) + QLatin1Char('_') + it.key();
    }
    // Once anything was counted both fields are written, even if one of the lists is empty.
    fields.insert(QStringLiteral("single_page_resource_id"), single.join(QLatin1Char(',')));
    fields.insert(QStringLiteral("repeat_single_page_resource_id"), repeated.join(QLatin1Char(',')));
}

void KYexGeneratePptInfoCollect::mergeFieldMap(KUsageEventFields &fields, const QVariantMap &map)
{
    // Map values replace fields of the same name; values without a text form become empty strings.
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        fields.insert(it.key(), it.value().toString());
}

void KYexGeneratePptInfoCollect::reportMap(int event, const QVariantMap &map)
{
    KUsageEventFields fields;
    // The order matters: the map goes in first so that fillRequestFields can overwrite some of its
    // values and see which others are absent.
    mergeFieldMap(fields, map);
    fillRequestFields(event, fields);
    report(event, fields);
}

// Runs only on the reportMap route. Plain inserts overrule what the map brought, while the guarded
// ones just fill gaps. AiClickRequest also changes the collector, because the id made there is
// used by the events that follow.
void KYexGeneratePptInfoCollect::fillRequestFields(int event, KUsageEventFields &fields)
{
    switch (event) {
    case AiCreateRequest:
    case AiFinishRequest:
    case AiFuncShow:
    case AiResourceShow:
        fields.insert(QStringLiteral("action_id"), m_actionId);
        break;
    case AiRequestResult:
        // Fixed to "request" on this route, also while retry is set; reportRequestResult uses
        // requestSource() instead.
        fields.insert(QStringLiteral("request_source"), QStringLiteral("request"));
        fields.insert(QStringLiteral("action_id"), m_actionId);
        break;
    case AiResultUse:
        // Replaces any function code from the map with an empty one.
        fields.insert(QStringLiteral("function_code"), QString());
        fields.insert(QStringLiteral("request_source"), QStringLiteral("request"));
        fields.insert(QStringLiteral("action_id"), m_actionId);
        addSinglePageResourceFields(fields);
        break;
    case AiFuncClick:
        // A click may bring its own action id, which is kept but not stored in the collector.
        if (!fields.contains(QStringLiteral("action_id")))
            fields.insert(QStringLiteral("action_id"), m_actionId);
        break;
    case AiClickRequest:
        // A new id starts a new chain, replacing an "action_id" from the map. reportClickRequest
        // differs: it takes the id from its parameters.
        m_actionId = newUuidString();
        fields.insert(QStringLiteral("action_id"), m_actionId);
        if (missingOrEmpty(fields, QStringLiteral("ai_theme")))
            fields.insert(QStringLiteral("ai_theme"), kGeneratePpt);
        break;
    case AiMonitor:
        fields.insert(QStringLiteral("action_id"), m_actionId);
        if (missingOrEmpty(fields, QStringLiteral("ai_theme")))
            fields.insert(QStringLiteral("ai_theme"), kGeneratePpt);
        break;
    default:
        break;
    }
    // Guarantees that both keys exist for each event id, including those the switch does not name;
    // on Firebase report() removes them again if they are still empty.
    if (!fields.contains(QStringLiteral("request_id")))
        fields.insert(QStringLiteral("request_id"), QString());
    if (!fields.contains(QStringLiteral("session_id")))
        fields.insert(QStringLiteral("session_id"), QString());
}

void KYexGeneratePptInfoCollect::addDocumentFields(KUsageEventFields &fields) const
{
    // The result is ignored on purpose of continuing: without an active document the two identity
    // fields are missing and the event still goes out.
    kusageevent::addActiveDocumentFields(fields);
    if (missingOrEmpty(fields, QStringLiteral("docid")))
        fields.insert(QStringLiteral("docid"), m_documentId);
    if (missingOrEmpty(fields, QStringLiteral("file_volume"))) {
        const QString path = activeDocumentFullPath();
        const QFileInfo file(path);
        // An unsaved document without a path, or a path that is no regular file, counts as size 0.
        // The field is then "0", not empty, so it survives the removal of empty fields.
        const qint64 size = !path.isEmpty() && file.isFile() ? file.size() : 0;
        fields.insert(QStringLiteral("file_volume"), QString::number(size));
    }
}

void KYexGeneratePptInfoCollect::dropEmptyFieldsOnFirebase(KUsageEventFields &fields)
{
    if (!KMXqInfoCDetail::isFirebasePlatform())
        return;
    for (auto it = fields.begin(); it != fields.end();) {
        // erase() returns the next entry, so the iterator advances only in the other branch;
        // advancing in both would skip entries.
        if (it.value().isEmpty())
            it = fields.erase(it);
        else
            ++it;
    }
}

void KYexGeneratePptInfoCollect::postEvent(int event, const KUsageEventFields &fields, quint8 mode)
{
    const QString name = aiInfoCollectEventName(event);
    if (name.isEmpty()) {
        logError(QStringLiteral("KYexGeneratePptInfoCollect::report"),
                 QStringLiteral("event id %1 has no name; not sent").arg(event));
        return;
    }
    kyexpanels::postUsageEvent(name, fields, mode);
}

// The common last step of both routes. It changes the caller's map, and the sequence is fixed:
// fields are added first, empty ones removed next, and the post comes last so that it sends the
// finished set.
void KYexGeneratePptInfoCollect::report(int event, KUsageEventFields &fields)
{
    fields.insert(QStringLiteral("comp"), QStringLiteral("yex"));
    if (missingOrEmpty(fields, QStringLiteral("ai_type")))
        fields.insert(QStringLiteral("ai_type"), kGeneratePpt);
    // Track id and open position overwrite what the caller supplied, unlike "ai_type", which is
    // filled only when empty.
    fields.insert(QStringLiteral("track_id"), m_trackId);
    fields.insert(QStringLiteral("open_position"), m_openPosition);
    if (!KMXqInfoCDetail::isFirebasePlatform()) {
        fields.insert(QStringLiteral("rp"), QStringLiteral("1"));
        if (missingOrEmpty(fields, QStringLiteral("upload_file_id")))
            fields.insert(QStringLiteral("upload_file_id"), m_uploadFileId);
    }
    // Tested with contains(), so a suffix the caller passed as empty stays empty, whereas an empty
    // "upload_file_id" is replaced by the stored one.
    if (!fields.contains(QStringLiteral("upload_file_suffix")))
        fields.insert(QStringLiteral("upload_file_suffix"), m_uploadFileSuffix);
    addDocumentFields(fields);
    dropEmptyFieldsOnFirebase(fields);
    postEvent(event, fields, 0);
}

void KYexGeneratePptInfoCollect::reportOpen()
{
    KUsageEventFields fields;
    report(AiOpen, fields);
}

void KYexGeneratePptInfoCollect::reportClick()
{
    // The position is sent twice, as the function name here and as "open_position" in report().
    KUsageEventFields fields{{QStringLiteral("function_name"), m_openPosition},
                             {QStringLiteral("ai_app"), QString()},
                             {QStringLiteral("ai_theme"), kGeneratePpt},
                             {QStringLiteral("entry_type"), QStringLiteral("standalone")}};
    report(AiClick, fields);
}

void KYexGeneratePptInfoCollect::reportClickRequest(const QVariantMap &params)
{
    // Stored before the fields are built, since the same id goes into this event and into the
    // create, finish and result events after it. Parameters without the key clear the stored id.
    m_actionId = text(params, "action_id");
    KUsageEventFields fields{{QStringLiteral("request_source"), requestSource()},
                             {QStringLiteral("request_id"), text(params, "request_id")},
                             {QStringLiteral("session_id"), text(params, "session_id")},
                             {QStringLiteral("request_import_way"), QStringLiteral("command_click")},
                             {QStringLiteral("action_id"), m_actionId},
                             {QStringLiteral("page_num"), QStringLiteral("input_page_doc")},
                             {QStringLiteral("page_process"), QStringLiteral("first")},
                             {QStringLiteral("content_source"), QStringLiteral("file")},
                             {QStringLiteral("ai_theme"), kGeneratePpt},
                             {QStringLiteral("intention_code"), text(params, "intention_code")}};
    if (!KMXqInfoCDetail::isFirebasePlatform())
        fields.insert(QStringLiteral("file_num"), QStringLiteral("1"));
    report(AiClickRequest, fields);
}

void KYexGeneratePptInfoCollect::reportCreateRequest(const QString &functionCode, const QVariantMap &params)
{
    // Uses the content and retry flag that the owner set beforehand, and the action id left by the
    // last click request.
    KUsageEventFields fields{{QStringLiteral("ai_request_content"), requestContent},
                             {QStringLiteral("request_source"), requestSource()},
                             {QStringLiteral("request_id"), text(params, "request_id")},
                             {QStringLiteral("session_id"), text(params, "session_id")},
                             {QStringLiteral("function_code"), functionCode},
                             {QStringLiteral("request_import_way"), QStringLiteral("command_click")},
                             {QStringLiteral("intention_code"), text(params, "intention_code")},
                             {QStringLiteral("action_id"), m_actionId}};
    if (!KMXqInfoCDetail::isFirebasePlatform()) {
        // The type is sent only if the caller supplied the key; the content detail is sent
        // regardless, empty if absent.
        if (params.contains(QStringLiteral("generate_type")))
            fields.insert(QStringLiteral("generate_type"), text(params, "generate_type"));
        fields.insert(QStringLiteral("ai_request_content_detail"), text(params, "content_detail"));
    }
    report(AiCreateRequest, fields);
}

void KYexGeneratePptInfoCollect::reportFileContent(const QJsonObject &counts)
{
    QStringList types;
    QStringList numbers;
    // Both lists grow in the same pass, so the n-th number belongs to the n-th type. {"image": 3,
    // "table": "x"} gives "image,table" and "3,0", a value that is no integer counting as 0.
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) {
        types << it.key();
        numbers << QString::number(it.value().toInt(0));
    }
    KUsageEventFields fields{{QStringLiteral("request_id"), QString()},
                             {QStringLiteral("content_source"), QStringLiteral("file")},
                             {QStringLiteral("action_id"), m_actionId},
                             {QStringLiteral("content_type"), types.join(QLatin1Char(','))},
                             {QStringLiteral("content_num"), numbers.join(QLatin1Char(','))}};
    report(AiFileContent, fields);
}


void KYexGeneratePptInfoCollect::reportFinishRequest(const QString &contentDetail,
                                                     const knavimo::KNavimoIpcResult &result,
                                                     const QString &functionCode, bool discontinued)
{
    // Replies still in progress are left out here, so the caller may pass on each reply as it
    // comes.
    if (!isReportable(KNavimoReplyMsg(result, false)))
        return;
    const QVariantMap &map = result.resultMap;
    KUsageEventFields fields{
        {QStringLiteral("scene"), discontinued ? QStringLiteral("discontinue") : QStringLiteral("finish")},
        {QStringLiteral("duration"), text(map, "duration")},
        {QStringLiteral("request_id"), text(map, "taskId")},
        {QStringLiteral("request_source"), requestSource()},
        {QStringLiteral("session_id"), dataSessionId(map)},
        {QStringLiteral("function_code"), functionCode},
        {QStringLiteral("ai_theme"), kGeneratePpt},
        {QStringLiteral("content_detail"), contentDetail},
        {QStringLiteral("action_id"), m_actionId}};
    report(AiFinishRequest, fields);
}

void KYexGeneratePptInfoCollect::reportRequestResult(const QString &contentDetail,
                                                     const knavimo::KNavimoIpcResult &result,
                                                     const QString &functionCode)
{
    const KNavimoReplyMsg reply(result, false);
    if (!isReportable(reply))
        return;
    const QVariantMap &map = result.resultMap;
    KUsageEventFields fields;
    // Each missing level of the body yields an empty map or text, so a reply without content
    // simply ends up with none.
    const QString content = reply.msgBody().value(QStringLiteral("message")).toMap().value(QStringLiteral("content")).toString();
    if (!content.isEmpty())
        fields.insert(QStringLiteral("response_content"), content);
    // Decides success or failure from the result map's code, not from the reply status tested
    // above.
    kusageevent::addReplyResultFields(fields, map);
    fields.insert(QStringLiteral("duration"), text(map, "duration"));
    fields.insert(QStringLiteral("request_id"), text(map, "taskId"));
    fields.insert(QStringLiteral("request_source"), requestSource());
    fields.insert(QStringLiteral("session_id"), dataSessionId(map));
    if (!KMXqInfoCDetail::isFirebasePlatform())
        fields.insert(QStringLiteral("ai_request_content_detail"), contentDetail);
    fields.insert(QStringLiteral("function_code"), functionCode);
    fields.insert(QStringLiteral("action_id"), m_actionId);
    report(AiRequestResult, fields);
}
