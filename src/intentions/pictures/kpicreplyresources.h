#pragma once
// Reading the answers of the image service and of the picture features'
// model requests: the pictures of a finished generation reply, whether a
// reply failed, and the text of a finished model reply.
#include "knavimosdk/knavimoipc.h"

#include <QMap>
#include <QString>
#include <QStringList>

namespace picreply {
// "msgId", "parentMsgId", "urls" and "generateFrom" of a finished reply whose
// task status is "FINISH"; empty unless at least one URL was found, and empty
// as a whole when any resource is not whole (not an object, or without
// "basic_info"."image_uri" or "ext_info"."generate_from").
QMap<QString, QStringList> readPicReplyResources(const knavimo::KNavimoIpcResult &result);
// The reply status is "error" or "process", or another status with
// "msg_failed" set.
bool replyFailed(const knavimo::KNavimoIpcResult &result);
// The service codes for which the picture features say that no suitable
// picture could be made (500, 50014, 403000004).
bool isUnsuitablePictureCode(int code);
// msg_body.message.content of a finished reply; empty otherwise.
QString replyMessageContent(const knavimo::KNavimoIpcResult &result);
// The reply data's "biz_body"."task_status" ("" when "biz_body" is no map).
QString replyTaskStatus(const knavimo::KNavimoIpcResult &result);
} // namespace picreply
