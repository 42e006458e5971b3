/*
 * Reads task status, pictures, failure and text out of a request's result. Each function that
 * needs the reply wraps the result anew and keeps no state, so they can be called in any order.
 * readPicReplyResources is the strictest: it checks the result code, the reply's status and the
 * task status before it looks at a resource.
 */
#include "intentions/pictures/kpicreplyresources.h"

#include "core/records/knavimoreplymsg.h"
#include "core/sdk/knavimoclientsessionproxy.h"
#include "transport/shared/kserviceerrorcode.h"

#include <QJsonArray>
#include <QJsonObject>

namespace picreply {

QString replyTaskStatus(const knavimo::KNavimoIpcResult &result)
{
    const KNavimoReplyMsg reply(result, false);
    const QJsonValue biz = reply.data().value(QStringLiteral("biz_body"));
    if (!biz.isObject())
        return QString();
    // Going through QVariant also accepts a status sent as a number, which QJsonValue::toString
    // would turn into an empty text.
    return biz.toObject().value(QStringLiteral("task_status")).toVariant().toString();
}

QMap<QString, QStringList> readPicReplyResources(const knavimo::KNavimoIpcResult &result)
{
    QMap<QString, QStringList> out;
    if (result.code == 9)
        return out;
    const KNavimoIpcReply ipc(result);
    if (ipc.status != KNavimoIpcReply::Finished)
        return out;
    // A finished reply is not enough; the task it reports on must have ended too, and the
    // comparison is case-sensitive.
    if (replyTaskStatus(result) != QLatin1String("FINISH"))
        return out;
    const KNavimoReplyMsg reply(result, false);
    const QJsonObject data = reply.data();
    const QString msgId = data.value(QStringLiteral("msg_seq")).toVariant().toString();
    const QString parentId = data.value(QStringLiteral("parent_msg_seq")).toVariant().toString();
    const QJsonValue resources = data.value(QStringLiteral("msg_body")).toObject().value(QStringLiteral("resources"));
    QStringList urls;
    QStringList sources;
    if (resources.isArray()) {
        for (const QJsonValue &element : resources.toArray()) {
            // Leaves the function, not just the loop: if the third resource is broken, the two
            // URLs already collected are given up.
            if (!element.isObject())
                return {};
            const QJsonObject resource = element.toObject();
            const QJsonValue basic = resource.value(QStringLiteral("basic_info"));
            const QJsonValue ext = resource.value(QStringLiteral("ext_info"));
            if (!basic.isObject() || !ext.isObject())
                return {};
            const QJsonObject basicInfo = basic.toObject();
            const QJsonObject extInfo = ext.toObject();
            // Presence is enough here. A value that is no string lets the resource pass but adds
            // nothing to its list.
            if (!basicInfo.contains(QStringLiteral("image_uri")) || !extInfo.contains(QStringLiteral("generate_from")))
                return {};
            const QJsonValue uri = basicInfo.value(QStringLiteral("image_uri"));
            const QJsonValue from = extInfo.value(QStringLiteral("generate_from"));
            if (uri.isString())
                urls.append(uri.toString());
            if (from.isString())
                sources.append(from.toString());
        }
    }
    // A missing or empty resource list ends here as well. A map that is not empty therefore has
    // all four keys.
    if (urls.isEmpty())
        return out;
    out.insert(QStringLiteral("msgId"), {msgId});
    out.insert(QStringLiteral("parentMsgId"), {parentId});
    out.insert(QStringLiteral("urls"), urls);
    out.insert(QStringLiteral("generateFrom"), sources);
    return out;
}

bool replyFailed(const knavimo::KNavimoIpcResult &result)
{
    const KNavimoReplyMsg reply(result, false);
    const int status = reply.replyStatus();
    if (status == ReplyStatusError || status == ReplyStatusProcess)
        return true;
    // A missing "msg_failed" counts as false, because an invalid QVariant converts to false.
    return result.resultMap.value(QStringLiteral("msg_failed")).toBool();
}

bool isUnsuitablePictureCode(int code)
{
    return code == 500 || code == servicecode::Unparsable || code == servicecode::ContentRefused;
}

QString replyMessageContent(const knavimo::KNavimoIpcResult &result)
{
    const KNavimoReplyMsg reply(result, false);
    if (reply.replyStatus() != ReplyStatusFinished)
        return QString();
    // Missing levels turn into empty maps and finally into an empty text, so no test is needed in
    // between.
    return reply.msgBody().value(QStringLiteral("message")).toMap().value(QStringLiteral("content")).toString();
}

} // namespace picreply
