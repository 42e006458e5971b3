/*
 * Builds the JSON body that asks for one library picture, merging three origins: the caller's id
 * and download key, the caller's source fields, and the client identifiers read from
 * KMXqInfoCDetail on each call. It neither checks the values nor sends the request.
 */
#include "support/requests/kyexpictureadapterbody.h"

#include "mralite/kmxqinfocdetail.h"

#include <QJsonArray>

QJsonObject pictureAdapterBody(const QString &thirdId, const QString &downloadKey,
                               const KYexPictureAdapterSource &source)
{
    return QJsonObject{
        {QStringLiteral("download_key"), downloadKey},
        {QStringLiteral("channel"), source.channel},
        {QStringLiteral("sub_channel"), source.subChannel},
        {QStringLiteral("client_type"), source.clientType},
        {QStringLiteral("component"), source.component},
        {QStringLiteral("guid"), KMXqInfoCDetail::getGuid()},
        {QStringLiteral("hdid"), KMXqInfoCDetail::getHdid()},
        {QStringLiteral("uuid"), KMXqInfoCDetail::getUuid()},
        {QStringLiteral("dist"), QStringLiteral("1.1")},
        {QStringLiteral("version"), KMXqInfoCDetail::getVersion()},
        {QStringLiteral("origin"), QStringLiteral("sjzg")},
        {QStringLiteral("product_name"), QStringLiteral("zep-yex-pc")},
        {QStringLiteral("intention_code"), QStringLiteral("zep_yex_generate_ppt")},
        {QStringLiteral("extra"), QJsonObject{{QStringLiteral("platform"), 8}, {QStringLiteral("app_type"), 1}}},
        {QStringLiteral("ids"), QJsonArray{QJsonObject{{QStringLiteral("third_id"), thirdId},
                                                       {QStringLiteral("id"), 0},
                                                       {QStringLiteral("rid"), 0},
                                                       {QStringLiteral("sun_ids"), QJsonValue::Null}}}},
    };
}
