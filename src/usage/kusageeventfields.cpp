#include "usage/kusageeventfields.h"

#include "core/records/kserviceerrorcode.h"
#include "support/hostui/kyexpanelhost.h"

#include <QDateTime>

namespace kusageevent {
bool addActiveDocumentFields(QHash<QString, QString> &fields)
{
    QString integrity;
    QString cloudFileId;
    if (!kyexpanels::activeDocumentInfo(&integrity, &cloudFileId))
        return false;
    fields.insert(QStringLiteral("integritycheckvalue"), integrity);
    fields.insert(QStringLiteral("cloud_file_id"), cloudFileId);
    return true;
}

QString currentTimeText()
{
    // The text changes once a second: it is made again only when the second
    // has changed, not for every event (the local time asks the system for
    // its time zone each time).
    thread_local qint64 second = -1;
    thread_local QString text;
    const qint64 now = QDateTime::currentMSecsSinceEpoch() / 1000;
    if (now != second) {
        text = QDateTime::fromSecsSinceEpoch(now).toString(QStringLiteral("yyyy-MM-dd  hh:mm:ss"));
        second = now;
    }
    return text;
}

void addReplyResultFields(QHash<QString, QString> &fields, const QVariantMap &resultMap)
{
    QString code;
    if (KServiceErrorCode::failed(resultMap, &code)) {
        fields.insert(QStringLiteral("result"), QStringLiteral("fail"));
        fields.insert(QStringLiteral("fail_reason"), code);
        fields.insert(QStringLiteral("fail_message"), resultMap.value(QStringLiteral("error_message")).toString());
    } else {
        fields.insert(QStringLiteral("result"), QStringLiteral("success"));
    }
}
} // namespace kusageevent
