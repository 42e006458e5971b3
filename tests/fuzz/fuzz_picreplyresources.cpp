// The replies of the image service read for their pictures: arbitrary reply
// JSON as the "data" text of a finished, a failed and an unfinished result.
// Pictures come only from whole resources, and only from a finished reply
// whose task status is "FINISH".
#include "fuzzsupport.h"

#include "intentions/pictures/kpicreplyresources.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
// The resources of the reply that hold both an "image_uri" and a "generate_from".
int wholeResources(const QByteArray &input)
{
    const QJsonArray resources = QJsonDocument::fromJson(input)
                                     .object()
                                     .value(QStringLiteral("msg_body"))
                                     .toObject()
                                     .value(QStringLiteral("resources"))
                                     .toArray();
    int whole = 0;
    for (const QJsonValue &r : resources) {
        const QJsonObject o = r.toObject();
        if (o.value(QStringLiteral("basic_info")).toObject().contains(QStringLiteral("image_uri"))
            && o.value(QStringLiteral("ext_info")).toObject().contains(QStringLiteral("generate_from")))
            ++whole;
        else
            return -1;
    }
    return whole;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    kyexfuzz::ensureApp();
    const QByteArray input = kyexfuzz::bytes(data, size);
    const QVariantMap finished{{QStringLiteral("data"), QString::fromUtf8(input)}, {QStringLiteral("msg_finished"), true}};
    const QMap<QString, QStringList> pictures = picreply::readPicReplyResources(knavimo::KNavimoIpcResult(0, finished));
    if (!pictures.isEmpty()) {
        const int whole = wholeResources(QString::fromUtf8(input).toUtf8());
        kyexfuzz::check(whole > 0, "pictures come only from a reply whose resources are all whole");
        kyexfuzz::check(pictures.value(QStringLiteral("urls")).size() <= whole, "one URL at most per resource");
        kyexfuzz::check(pictures.value(QStringLiteral("msgId")).size() == 1, "one message id");
        kyexfuzz::check(picreply::replyTaskStatus(knavimo::KNavimoIpcResult(0, finished)) == QLatin1String("FINISH"),
                        "pictures only from a finished task");
    }
    (void)picreply::replyMessageContent(knavimo::KNavimoIpcResult(0, finished));
    (void)picreply::replyFailed(knavimo::KNavimoIpcResult(0, finished));

    QVariantMap failed = finished;
    failed.insert(QStringLiteral("error_code"), int(size % 7));
    kyexfuzz::check(picreply::readPicReplyResources(knavimo::KNavimoIpcResult(0, failed)).isEmpty() || size % 7 == 0,
                    "a failed reply has no pictures");
    QVariantMap running = finished;
    running.insert(QStringLiteral("msg_finished"), false);
    kyexfuzz::check(picreply::readPicReplyResources(knavimo::KNavimoIpcResult(0, running)).isEmpty(),
                    "an unfinished reply has no pictures");
    kyexfuzz::check(picreply::readPicReplyResources(knavimo::KNavimoIpcResult(9, finished)).isEmpty(),
                    "a result of code 9 has no pictures");
    return 0;
}
