/*
 * Builds the JSON body for one template id by joining fixed service fields with the client
 * identifiers read from KMXqInfoCDetail at the time of the call; it sends nothing itself.
 */
#include "support/requests/kthemedownloadrequest.h"

#include "mralite/kmxqinfocdetail.h"

#include <QJsonArray>

QJsonObject themeDownloadRequestBody(qint64 templateId)
{
    return QJsonObject{
        {QStringLiteral("ids"),
         QJsonArray{QJsonObject{{QStringLiteral("id"), templateId},
                                {QStringLiteral("extra"), QJsonObject{{QStringLiteral("file_type"), 113}}}}}},
        {QStringLiteral("rmsp"), QStringLiteral("pc_%1_app_%2_%3_%4")
                                     .arg(QStringLiteral("kyexnavimo"))
                                     .arg(KMXqInfoCDetail::getVersion())
                                     .arg(KMXqInfoCDetail::getMC())
                                     .arg(KMXqInfoCDetail::getHdid())},
        {QStringLiteral("mb_app"), 3},
        {QStringLiteral("resource_type"), QStringLiteral("qelt")},
        {QStringLiteral("mb_platform"), 8},
        {QStringLiteral("guid"), KMXqInfoCDetail::getGuid()},
        {QStringLiteral("hdid"), KMXqInfoCDetail::getHdid()},
        {QStringLiteral("uuid"), KMXqInfoCDetail::getUuid()},
        {QStringLiteral("client_type"), QStringLiteral("generatePpt_mb")},
        {QStringLiteral("dist"), QStringLiteral("1.1")}};
}
