/*
 * Writes the active document's identity and a reply's outcome into a map the caller owns, keeping
 * no state of its own.
 */
#include "usage/kusageeventfields.h"

#include "transport/shared/kserviceerrorcode.h"
#include "support/hostui/kyexpanelhost.h"


namespace kusageevent {
bool addActiveDocumentFields(QHash<QString, QString> &fields)
{
    QString integrity;
    QString cloudFileId;
    // Both ids land in locals first, so the false return leaves the map untouched.
    if (!kyexpanels::activeDocumentInfo(&integrity, &cloudFileId))
        return false;
    fields.insert(QStringLiteral("integritycheckvalue"), integrity);
    fields.insert(QStringLiteral("cloud_file_id"), cloudFileId);
    return true;
}

void addReplyResultFields(QHash<QString, QString> &fields, const QVariantMap &resultMap)
{
    QString code;
    if (KServiceErrorCode::failed(resultMap, &code)) {
        fields.insert(QStringLiteral("result"), QStringLiteral("fail"));
        fields.insert(QStringLiteral("fail_reason"), code);
        fields.insert(QStringLiteral("fail_message"), resultMap.value(QStringLiteral("error_message")).toString());
    } else {
        // Success adds no fail keys, nor does it remove any the caller had put in.
        fields.insert(QStringLiteral("result"), QStringLiteral("success"));
    }
}
} // namespace kusageevent
