#pragma once
// Fields that several usage events share: the identity of the host's active
// document, the time of the event and the outcome of a service reply.
#include <QHash>
#include <QString>
#include <QVariantMap>

namespace kusageevent {
// "integritycheckvalue" and "cloud_file_id" of the active document; false
// (nothing written) without one.
bool addActiveDocumentFields(QHash<QString, QString> &fields);
// The local time as the events carry it: "yyyy-MM-dd  hh:mm:ss" (two blanks).
QString currentTimeText();
// "result" "success", or "fail" with "fail_reason" (the "error_code" text)
// and "fail_message" ("error_message") when the reply's code says failure.
void addReplyResultFields(QHash<QString, QString> &fields, const QVariantMap &resultMap);
} // namespace kusageevent
