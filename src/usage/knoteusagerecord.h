#pragma once
// Usage events of the speaker-notes features: the record of one notes box
// (its track id, the run's requirement, the last request, the slides used,
// the chat session and where the box was opened from) and the free functions
// that build and send the feature's eight events to the host's data
// collection. Every event is a name and a hash of text fields.
#include "knavimosdk/knavimoipc.h"

#include <QHash>
#include <QString>
#include <QVariantMap>

#include <set>

using KNoteEventFields = QHash<QString, QString>;

class KNoteUsageRecord
{
public:
    // A new record with a fresh track id (upper-case UUID without braces and dashes).
    KNoteUsageRecord();

    void setRequestContent(const QString &content) { requestContent = content; }
    void setFunctionCode(const QString &code) { functionCode = code; }

    QString trackId;        // "track_id"
    QString requestContent; // "ai_request_content"
    QString requestId;      // "request_id"
    QString functionCode;   // "function_code"
    QString usedFileRange;  // "used_file_range"
    QString sessionId;      // "session_id"
    QString openPosition;   // "open_position"
};

// Event numbers of the feature.
enum KNoteEvent {
    NoteEventCreateRequest = 0, // "ai_createrequest"
    NoteEventFinishRequest = 1, // "ai_finishrequest"
    NoteEventClickRequest = 2,  // "ai_clickrequest"
    NoteEventRequestResult = 3, // "ai_requestresult"
    NoteEventResultUse = 4,     // "ai_resultuse"
    NoteEventFinishSession = 5, // "ai_finishsession"
    NoteEventFuncShow = 6,      // "ai_funcshow"
    NoteEventOpen = 7,          // "ai_open"
};

// The name of an event number; empty outside the table.
QString noteEventName(int event);

// Adds "comp", "ai_type", "rp", "current_time" and, while the host has an
// active document, its "integritycheckvalue" and "cloud_file_id", then hands
// the event to the host's data collection. A number without a name is not sent.
void sendNoteEvent(int event, KNoteEventFields fields);
// "track_id", "request_id" and "session_id" of the record.
void addNoteIdFields(const KNoteUsageRecord &record, KNoteEventFields &fields);

void reportNoteOpen(const KNoteUsageRecord &record);
void reportNoteClickRequest(const KNoteUsageRecord &record);
void reportNoteCreateRequest(const KNoteUsageRecord &record);
// scene: 0 "finish", 1 "stop", 2 "discontinue"; other numbers send no scene.
void reportNoteFinishRequest(const KNoteUsageRecord &record, qint64 durationMs, int scene);
void reportNoteFinishSession(const KNoteUsageRecord &record);
// page: 0 "input_page", 1 "loading_page", 2 "decide_page"; others give an empty name.
void reportNoteFuncShow(const KNoteUsageRecord &record, int page);
// Only finished and failed replies are reported.
void reportNoteRequestResult(const KNoteUsageRecord &record, const knavimo::KNavimoIpcResult &reply);
// action: 0 "use", 1 "replace", 2 "abandon", 3 "rewrite", 4 "stop",
// 6 "decidepage_close", 7 "reask"; others give an empty "answer_use".
void reportNoteResultUse(const KNoteUsageRecord &record, int action);

// The used file range of the record from the box parameters' "slideRange"
// (a number) and the slides of the run; unchanged without a number.
void setNoteUsedFileRange(KNoteUsageRecord &record, const QVariantMap &params, const std::set<int> &slides);
// {"ppt_pagenums": count, "ppt_pagetype": "current_ppt" (1), "all_ppt" (2),
// "selected_ppt" (4) or ""} as indented JSON; empty for an empty set.
QString noteUsedFileRangeText(int rangeKind, const std::set<int> &slides);
