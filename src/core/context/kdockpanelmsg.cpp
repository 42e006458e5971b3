#include "core/context/kdockpanelmsg.h"

#include <QUuid>

const char kDockEventReqCurrentFileInfo[] = "event_req_current_file_info";
const char kDockEventAsyncGetMxqData[] = "event_async_get_mxq_data";
const char kDockEventDetachMxqSharedMemory[] = "event_detach_mxq_data_shared_memory";
const char kDockEventAsyncStopGetMxqData[] = "event_async_stop_get_mxq_data";

KDockPanelEventMsg KDockPanelEventMsg::fromJson(const QJsonObject &json)
{
    KDockPanelEventMsg msg;
    msg.stream = json.value(QStringLiteral("stream")).toBool(false);
    msg.msgFinished = json.value(QStringLiteral("msg_finished")).toBool(false);
    msg.taskId = json.value(QStringLiteral("task_id")).toString();
    const QJsonObject data = json.value(QStringLiteral("data")).toObject();
    msg.eventName = data.value(QStringLiteral("event_name")).toString();
    msg.basicInfo.fromJson(data.value(QStringLiteral("basic_info")).toObject());
    msg.businessInfo = data.value(QStringLiteral("business_info")).toObject();
    return msg;
}

QJsonObject KDockPanelEventMsg::toJson() const
{
    QJsonObject data;
    data.insert(QStringLiteral("event_name"), eventName);
    data.insert(QStringLiteral("basic_info"), basicInfo.toJson());
    data.insert(QStringLiteral("business_info"), businessInfo);
    QJsonObject json;
    json.insert(QStringLiteral("stream"), stream);
    json.insert(QStringLiteral("msg_finished"), msgFinished);
    json.insert(QStringLiteral("is_notify"), true);
    json.insert(QStringLiteral("task_id"), taskId);
    json.insert(QStringLiteral("data"), data);
    return json;
}

KDockPanelReplyMsg KDockPanelReplyMsg::fromJson(const QJsonObject &json)
{
    KDockPanelReplyMsg msg;
    msg.code = json.value(QStringLiteral("code")).toString();
    msg.msg = json.value(QStringLiteral("msg")).toString();
    msg.taskId = json.value(QStringLiteral("task_id")).toString();
    msg.msgFinished = json.value(QStringLiteral("msg_finished")).toBool(true);
    const QJsonObject data = json.value(QStringLiteral("data")).toObject();
    msg.basicInfo.fromJson(data.value(QStringLiteral("basic_info")).toObject());
    msg.businessInfo = data.value(QStringLiteral("business_info")).toObject();
    return msg;
}

QJsonObject KDockPanelReplyMsg::toJson() const
{
    QJsonObject data;
    data.insert(QStringLiteral("basic_info"), basicInfo.toJson());
    data.insert(QStringLiteral("business_info"), businessInfo);
    QJsonObject json;
    json.insert(QStringLiteral("code"), code);
    json.insert(QStringLiteral("msg"), msg);
    json.insert(QStringLiteral("task_id"), taskId);
    json.insert(QStringLiteral("is_notify"), false);
    json.insert(QStringLiteral("msg_finished"), msgFinished);
    json.insert(QStringLiteral("data"), data);
    return json;
}

int dockPanelDataTypeFromName(const QString &name)
{
    if (name == QLatin1String("text"))
        return 0;
    if (name == QLatin1String("image"))
        return 1;
    if (name == QLatin1String("chart"))
        return 2;
    return -1;
}

KDockPanelBizData KDockPanelBizData::fromJson(const QJsonObject &bizData)
{
    KDockPanelBizData d;
    d.isSharedMemory = bizData.value(QStringLiteral("is_shared_memory")).toBool(false);
    d.dataType = dockPanelDataTypeFromName(bizData.value(QStringLiteral("data_type")).toString());
    d.originData = bizData.value(QStringLiteral("origin_data")).toString();
    const QJsonObject shared = bizData.value(QStringLiteral("shared_memory_data")).toObject();
    d.sharedMemorySize = shared.value(QStringLiteral("size")).toInt(0);
    d.sharedMemoryKey = shared.value(QStringLiteral("key")).toString();
    return d;
}

bool isNotifyMessage(const QJsonObject &json)
{
    return json.value(QStringLiteral("is_notify")).toBool(false);
}

bool isDocumentDataEvent(const QString &eventName)
{
    return eventName == QLatin1String(kDockEventReqCurrentFileInfo)
           || eventName == QLatin1String(kDockEventAsyncGetMxqData)
           || eventName == QLatin1String(kDockEventDetachMxqSharedMemory)
           || eventName == QLatin1String(kDockEventAsyncStopGetMxqData);
}

QString createUuidText()
{
    return QUuid::createUuid().toString();
}
