#pragma once
// The messages of the host's AI dock panel and application shell about an
// open document: the request or event, the answer, and the descriptor of
// exported document data.
#include "core/context/kcurrentfileinfo.h"

#include <QJsonObject>
#include <QString>

// Event names of the dock panel that ask for document data.
extern const char kDockEventReqCurrentFileInfo[];    // "event_req_current_file_info"
extern const char kDockEventAsyncGetMxqData[];       // "event_async_get_mxq_data"
extern const char kDockEventDetachMxqSharedMemory[]; // "event_detach_mxq_data_shared_memory"
extern const char kDockEventAsyncStopGetMxqData[];   // "event_async_stop_get_mxq_data"

struct KDockPanelEventMsg
{
    bool stream = false;
    bool msgFinished = true;
    QString taskId;
    QString eventName;
    KCurrentFileInfo basicInfo;
    QJsonObject businessInfo;

    // A message without "msg_finished" reads as not finished.
    static KDockPanelEventMsg fromJson(const QJsonObject &json);
    // Always writes "is_notify": true.
    QJsonObject toJson() const;
};

struct KDockPanelReplyMsg
{
    bool msgFinished = true;
    QString code; // error code as text; empty means success
    QString msg;
    QString taskId;
    KCurrentFileInfo basicInfo;
    QJsonObject businessInfo;

    static KDockPanelReplyMsg fromJson(const QJsonObject &json);
    // Always writes "is_notify": false.
    QJsonObject toJson() const;
};

// Data types of exported document data: "text" 0, "image" 1, "chart" 2,
// anything else -1 (exact, case-sensitive).
int dockPanelDataTypeFromName(const QString &name);

struct KDockPanelBizData
{
    bool isSharedMemory = false;
    int dataType = -1;
    QString originData;
    int sharedMemorySize = 0;
    QString sharedMemoryKey;

    // Reads the "biz_data" object of a reply's business information.
    static KDockPanelBizData fromJson(const QJsonObject &bizData);
};

// "is_notify" as bool, false when missing.
bool isNotifyMessage(const QJsonObject &json);
// True exactly for the four document-data event names (case-sensitive).
bool isDocumentDataEvent(const QString &eventName);
// A new random UUID in braces.
QString createUuidText();
