/*
 * Turns the state of a notes box into usage events. Each report function copies what its event
 * needs from the record into a hash and passes it to sendNoteEvent, which adds the common fields
 * and posts it. The record is read at the moment of the call, so its ids, function code and file
 * range must be up to date by then. Nothing is queued or retried here.
 */
#include "usage/knoteusagerecord.h"

#include "core/records/knavimoreplymsg.h"
#include "transport/shared/kserviceerrorcode.h"
#include "mralite/kcoreapplication.h"
#include "mralite/kmxqinfoc.h"
#include "support/hostui/kyexpanelhost.h"
#include "transport/shared/kyexidentifiers.h"
#include "support/text/kyextextutils.h"
#include "usage/kusageeventfields.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVector>

// The track id is made once per constructed record and ties the events of one box together; a copy
// of the record keeps the same id.
KNoteUsageRecord::KNoteUsageRecord() : trackId(newUuidKey()) {}

QString noteEventName(int event)
{
    // The position in this list is the event number, so the order has to match KNoteEvent: 4 gives
    // "ai_resultuse". A new event needs an entry in both places.
    static const QVector<QString> names{
        QStringLiteral("ai_createrequest"), QStringLiteral("ai_finishrequest"), QStringLiteral("ai_clickrequest"),
        QStringLiteral("ai_requestresult"), QStringLiteral("ai_resultuse"),     QStringLiteral("ai_finishsession"),
        QStringLiteral("ai_funcshow"),      QStringLiteral("ai_open"),
    };
    return event >= 0 && event < names.size() ? names.at(event) : QString();
}

// The hash is taken by value, so the common fields never reach the caller's copy. They are
// inserted after the caller's own and win over equal keys.
void sendNoteEvent(int event, KNoteEventFields fields)
{
    const QString name = noteEventName(event);
    if (name.isEmpty())
        return;
    fields.insert(QStringLiteral("comp"), QStringLiteral("yex"));
    fields.insert(QStringLiteral("ai_type"), QStringLiteral("zep_ai"));
    fields.insert(QStringLiteral("rp"), QStringLiteral("1"));
    fields.insert(QStringLiteral("current_time"), localTimeText());
    kusageevent::addActiveDocumentFields(fields);
    auto *app = qobject_cast<KCoreApplication *>(QCoreApplication::instance());
    // Without a KCoreApplication instance or its collector the event is dropped silently.
    if (KMXqInfoC *dc = app ? app->getDcInfo() : nullptr)
        dc->postGeneralEvent(name, fields, 0, 0, 1, true);
}

void addNoteIdFields(const KNoteUsageRecord &record, KNoteEventFields &fields)
{
    fields.insert(QStringLiteral("track_id"), record.trackId);
    fields.insert(QStringLiteral("request_id"), record.requestId);
    fields.insert(QStringLiteral("session_id"), record.sessionId);
}

void reportNoteOpen(const KNoteUsageRecord &record)
{
    sendNoteEvent(NoteEventOpen, {{QStringLiteral("track_id"), record.trackId},
                                  {QStringLiteral("open_position"), record.openPosition}});
}

void reportNoteClickRequest(const KNoteUsageRecord &record)
{
    sendNoteEvent(NoteEventClickRequest, {{QStringLiteral("used_file_range"), record.usedFileRange},
                                          {QStringLiteral("track_id"), record.trackId},
                                          {QStringLiteral("open_position"), record.openPosition}});
}

void reportNoteCreateRequest(const KNoteUsageRecord &record)
{
    KNoteEventFields fields{{QStringLiteral("ai_request_content"), record.requestContent},
                            {QStringLiteral("used_file_range"), record.usedFileRange},
                            {QStringLiteral("function_code"), record.functionCode},
                            {QStringLiteral("open_position"), record.openPosition}};
    addNoteIdFields(record, fields);
    sendNoteEvent(NoteEventCreateRequest, fields);
}

void reportNoteFinishRequest(const KNoteUsageRecord &record, qint64 durationMs, int scene)
{
    KNoteEventFields fields;
    static const char *const scenes[] = {"finish", "stop", "discontinue"};
    // The bound is the length of scenes and has to change with it. Outside it the key is left out
    // altogether, while the duration and the ids are still sent.
    if (scene >= 0 && scene < 3)
        fields.insert(QStringLiteral("scene"), QLatin1String(scenes[scene]));
    fields.insert(QStringLiteral("duration"), QString::number(durationMs));
    fields.insert(QStringLiteral("open_position"), record.openPosition);
    addNoteIdFields(record, fields);
    sendNoteEvent(NoteEventFinishRequest, fields);
}

void reportNoteFinishSession(const KNoteUsageRecord &record)
{
    sendNoteEvent(NoteEventFinishSession, {{QStringLiteral("track_id"), record.trackId},
                                           {QStringLiteral("session_id"), record.sessionId},
                                           {QStringLiteral("scene"), QStringLiteral("discontinue")},
                                           {QStringLiteral("open_position"), record.openPosition}});
}

void reportNoteFuncShow(const KNoteUsageRecord &record, int page)
{
    // The check against 3 below must follow the length of this array. An unknown page still sends
    // the event, with "page_name" present but empty.
    static const char *const pages[] = {"input_page", "loading_page", "decide_page"};
    sendNoteEvent(NoteEventFuncShow,
                  {{QStringLiteral("track_id"), record.trackId},
                   {QStringLiteral("page_name"), page >= 0 && page < 3 ? QLatin1String(pages[page]) : QString()},
                   {QStringLiteral("session_id"), record.sessionId},
                   {QStringLiteral("open_position"), record.openPosition}});
}

// Reports the outcome of one request from its reply, with the record filling in what belongs to
// the box. A reply in any state other than finished or error returns early, so intermediate
// replies produce no event.
void reportNoteRequestResult(const KNoteUsageRecord &record, const knavimo::KNavimoIpcResult &reply)
{
    const KNavimoReplyMsg msg(reply, false);
    const int status = msg.replyStatus();
    if (status != ReplyStatusFinished && status != ReplyStatusError)
        return;
    // Filled by KServiceErrorCode::failed, which stands left of the || and so runs for an error
    // status too. That way a code named by the reply is still picked up.
    QString code;
    // A reply whose status is "error" failed even when it names no code.
    const bool failed = KServiceErrorCode::failed(reply.resultMap, &code) || status == ReplyStatusError;
    KNoteEventFields fields{{QStringLiteral("result"), failed ? QStringLiteral("fail") : QStringLiteral("success")}};
    // A failure without a code is sent as "fail" with no reason.
    if (failed && !code.isEmpty())
        fields.insert(QStringLiteral("fail_reason"), code);
    addNoteIdFields(record, fields);
    fields.insert(QStringLiteral("used_file_range"), record.usedFileRange);
    // Replaces the record's "request_id", which addNoteIdFields has just set, with the task the
    // reply belongs to. This insert has to stay after that call, or the event would carry the id
    // of the last request instead.
    fields.insert(QStringLiteral("request_id"), reply.resultMap.value(QStringLiteral("taskId")).toString());
    fields.insert(QStringLiteral("duration"), reply.resultMap.value(QStringLiteral("duration")).toString());
    const QString functionCode = msg.functionCode();
    // The reply's own function code comes first; the record's serves only when the reply has none.
    fields.insert(QStringLiteral("function_code"), functionCode.isEmpty() ? record.functionCode : functionCode);
    fields.insert(QStringLiteral("open_position"), record.openPosition);
    sendNoteEvent(NoteEventRequestResult, fields);
}

void reportNoteResultUse(const KNoteUsageRecord &record, int action)
{
    QString answer;
    // 5 has no case and ends in the default: the event is still sent, with an empty answer.
    switch (action) {
    case 0: answer = QStringLiteral("use"); break;
    case 1: answer = QStringLiteral("replace"); break;
    case 2: answer = QStringLiteral("abandon"); break;
    case 3: answer = QStringLiteral("rewrite"); break;
    case 4: answer = QStringLiteral("stop"); break;
    case 6: answer = QStringLiteral("decidepage_close"); break;
    case 7: answer = QStringLiteral("reask"); break;
    default: break;
    }
    KNoteEventFields fields{{QStringLiteral("function_code"), record.functionCode},
                            {QStringLiteral("used_file_range"), record.usedFileRange},
                            {QStringLiteral("answer_use"), answer},
                            {QStringLiteral("open_position"), record.openPosition}};
    addNoteIdFields(record, fields);
    sendNoteEvent(NoteEventResultUse, fields);
}

void setNoteUsedFileRange(KNoteUsageRecord &record, const QVariantMap &params, const std::set<int> &slides)
{
    bool ok = false;
    // ok turns false when "slideRange" is missing or is no number, and the record then keeps its
    // earlier range. With a number but no slides, the range is overwritten with an empty text.
    const int kind = params.value(QStringLiteral("slideRange")).toInt(&ok);
    if (ok)
        record.usedFileRange = noteUsedFileRangeText(kind, slides);
}

// For example, kind 4 with slides 2, 5 and 7 gives a "ppt_pagenums" of 3 and a "ppt_pagetype" of
// "selected_ppt". Only the count is written, not the slide numbers.
QString noteUsedFileRangeText(int rangeKind, const std::set<int> &slides)
{
    if (slides.empty())
        return QString();
    QString type;
    switch (rangeKind) {
    case 1: type = QStringLiteral("current_ppt"); break;
    case 2: type = QStringLiteral("all_ppt"); break;
    case 4: type = QStringLiteral("selected_ppt"); break;
    default: break;
    }
    // The cast to int is needed because QJsonValue has no constructor for size_t and the
    // conversion would be ambiguous.
    const QJsonObject object{{QStringLiteral("ppt_pagenums"), int(slides.size())},
                             {QStringLiteral("ppt_pagetype"), type}};
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented));
}
