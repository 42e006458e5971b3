#pragma once
// The usage-event collector of presentation generation: builds the events of
// one generation session, adds the fields every event carries (component,
// feature, track id, open position, document identity) and hands them to the
// host's usage-event entry. One collector belongs to one generation controller.
#include "knavimosdk/knavimoipc.h"

#include <QHash>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QVariantMap>

using KUsageEventFields = QHash<QString, QString>;

enum AiInfoCollectEvent {
    AiCreateRequest = 0,
    AiRequestResult = 1,
    AiResultUse = 2,
    AiFinishRequest = 3,
    AiFuncResult = 4,
    AiIntercept = 5,
    AiOpen = 6,
    AiFuncClick = 7,
    AiFuncShow = 8,
    AiClickRequest = 9,
    AiMonitor = 10,
    AiFileContent = 11,
    AiResourceShow = 12,
    AiClick = 13,
    AiOverseaCommonEvent = 15,
};

// The event name of an id; empty for an id without a name.
QString aiInfoCollectEventName(int event);

class KYexGeneratePptInfoCollect
{
public:
    KYexGeneratePptInfoCollect();
    virtual ~KYexGeneratePptInfoCollect();

    // Adds the common fields and sends; an id without a name is dropped (logged).
    virtual void report(int event, KUsageEventFields &fields);
    // Adds the request fields every event of the id carries.
    virtual void fillRequestFields(int event, KUsageEventFields &fields);

    // Written by the owner.
    bool retry = false;
    QString requestContent;

    QString trackId() const { return m_trackId; }
    QString actionId() const { return m_actionId; }
    QString recPictureStrategy() const { return m_recPictureStrategy; }
    QString fileWordCount() const { return m_fileWordCount; }
    QString uploadFileId() const { return m_uploadFileId; }
    QString openPosition() const { return m_openPosition; }
    QString documentId() const { return m_documentId; }
    // "fail_retry" while retrying, else "request".
    QString requestSource() const;
    // Whether the feature was opened from a file entry.
    bool isFileEntry() const;

    void setTrackId(const QString &id) { m_trackId = id; }
    void setUploadFileId(const QString &id) { m_uploadFileId = id; }
    void setUploadFileSuffix(const QString &suffix) { m_uploadFileSuffix = suffix; }
    QString uploadFileSuffix() const { return m_uploadFileSuffix; }
    void setFileWordCount(const QString &count) { m_fileWordCount = count; }
    void setActionId(const QString &id) { m_actionId = id; }
    void setRecPictureStrategy(const QString &strategy) { m_recPictureStrategy = strategy; }
    // "toolbar_search" and the empty text are kept as the template-search position.
    void setOpenPosition(const QString &position);

    void countSinglePageResource(int resourceId);
    void addSinglePageResourceFields(KUsageEventFields &fields) const;
    static void mergeFieldMap(KUsageEventFields &fields, const QVariantMap &map);
    // The map as an event of the id, through fillRequestFields and report.
    void reportMap(int event, const QVariantMap &fields);

    void reportOpen();
    void reportClick();
    void reportClickRequest(const QVariantMap &params);
    void reportCreateRequest(const QString &functionCode, const QVariantMap &params);
    void reportFileContent(const QJsonObject &counts);
    // Only finished and failed replies are reported.
    void reportFinishRequest(const QString &contentDetail, const knavimo::KNavimoIpcResult &result,
                             const QString &functionCode, bool discontinued);
    void reportRequestResult(const QString &contentDetail, const knavimo::KNavimoIpcResult &result,
                             const QString &functionCode);

protected:
    // "integritycheckvalue", "cloud_file_id" of the active presentation, the
    // caller's "docid" and "file_volume" unless empty; empties dropped on the
    // Firebase platform. Shared with the Figma collector.
    void addDocumentFields(KUsageEventFields &fields) const;
    static void dropEmptyFieldsOnFirebase(KUsageEventFields &fields);
    static void postEvent(int event, const KUsageEventFields &fields, quint8 mode);

    QString m_trackId;
    QString m_openPosition;
    QString m_uploadFileSuffix;
    QString m_uploadFileId;
    QString m_fileWordCount;
    QString m_recPictureStrategy;
    QString m_actionId;
    QString m_documentId;
    QMap<QString, int> m_singlePageResources;
};
