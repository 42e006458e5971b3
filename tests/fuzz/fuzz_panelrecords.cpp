// The panel request and reply records: a JSON text (the panel's message map,
// a session service answer, or a reply record's own output form) read into
// each record, which is then read out and written again.
#include "fuzzsupport.h"

#include "core/records/knavimoreplymsg.h"
#include "core/records/knavimorequestmsg.h"

#include <QJsonDocument>
#include <QJsonObject>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    kyexfuzz::ensureApp();
    const QJsonDocument doc = QJsonDocument::fromJson(kyexfuzz::bytes(data, size));
    const QJsonObject object = doc.object();
    const QVariantMap map = object.toVariantMap();

    KNavimoRequestMsg request(map);
    request.setUserMessage(QStringLiteral("text"), QStringLiteral("md"));
    request.setStream(true);
    (void)request.functionCode();
    (void)request.toJsonBytes();

    for (const bool audit : {false, true}) {
        KNavimoReplyMsg fromResult(knavimo::KNavimoIpcResult(object.value(QStringLiteral("code")).toInt(), map), audit);
        KNavimoReplyMsg fromData(map, audit);
        for (KNavimoReplyMsg *reply : {&fromResult, &fromData}) {
            (void)reply->functionCode();
            (void)reply->replyStatus();
            (void)reply->errorCode();
            (void)reply->errorMessage();
            (void)reply->bizBody();
            (void)reply->msgBody();
            (void)reply->bubbleTemplate();
            const QJsonObject out = reply->toJson();
            KNavimoReplyMsg again(out);
            (void)again.toVariantMap();
        }
    }
    KNavimoReplyMsg own(object);
    (void)own.replyStatus();
    (void)own.bubbleTemplate();
    (void)own.toJson();
    return 0;
}
