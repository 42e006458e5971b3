#pragma once
// Fields that several usage events share: the identity of the host's active
// document and the outcome of a service reply (the time of an event is
// localTimeText()).
#include <QHash>
#include <QString>
#include <QVariantMap>

namespace kusageevent {
// "integritycheckvalue" and "cloud_file_id" of the active document; false
// (nothing written) without one.
bool addActiveDocumentFields(QHash<QString, QString> &fields);
// "result" "success", or "fail" with "fail_reason" (the "error_code" text)
// and "fail_message" ("error_message") when the reply's code says failure.
void addReplyResultFields(QHash<QString, QString> &fields, const QVariantMap &resultMap);
} // namespace kusageevent
