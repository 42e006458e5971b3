#pragma once
// Downloads of a URL to a local path through the host's download service,
// named by the hex MD5 of the save path, with an optional probe: a ranged GET
// of one byte whose "ETag" (the file's MD5) and "Content-Range" total tell
// whether the local file is already current; otherwise the downloaded file
// must match the ETag.
//
// Failure codes of sigDownloadFailed:
//   2  the downloaded file's MD5 differs from the probe's ETag
//   3  the download service reported an error other than a network error
//   4  the probe was cancelled, or the download was cancelled before the probe answered
//   8  the probe failed with another network error, or the download service
//      reported a network error
//
// A second download to a save path that is under way joins it when the URL
// is the same; with another URL it is refused (an empty id), so that no
// caller is handed a file of a URL it did not ask for. cancel ends only the
// download it names.
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <memory>

#include "gorrin/kdownloadmgr.h"

class KxYexServerAigcNetwork;
class QNetworkReply;

// True only when the file exists, opens, the expected text is not empty and
// the lower-case hex MD5 of the whole file equals it, whatever its case.
bool checkFileMd5(const QString &path, const QString &expectedMd5);

struct KFileDownloadItem
{
    QString downloadId;
    QString requestId; // of the probe
    QString url;
    QString savePath;
    QString etag;      // the probe's ETag without quotes; empty when no probe set it
    QVariantMap extra; // handed back unchanged in the signals
    bool cancelled = false;
    int priority = 3;
    TASKID task = 0;   // the running download-service task, 0 before it starts
};

namespace kfiledownload {
// Lower-case hex MD5 of the save path's UTF-8 bytes.
QString downloadIdOf(const QString &savePath);
// Starts the download-service task of the item on tasks; 0 when the host
// made no task.
TASKID startTask(KMultiDownloadTasks *tasks, const KFileDownloadItem &item);
// The "ETag" header of a reply without its double quotes; false without one.
bool replyEtag(QNetworkReply *reply, QString *etag);
// Failure code of a download-service error.
int failureCodeOf(const KDownloadErrorInfo &error);
} // namespace kfiledownload

class IKYexFileDownloader : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    virtual QString download(const QString &url, const QString &savePath, int priority, const QVariantMap &extra,
                             bool probeExisting) = 0;
    virtual void cancel(const QString &downloadId) = 0;
    virtual void cancelAll() = 0;

signals:
    void sigDownloadSuccess(const QString &downloadId, const QString &url, const QString &savePath,
                            const QVariantMap &extra);
    void sigDownloadFailed(const QString &downloadId, int code, const QVariantMap &extra);
};

class KYexFileDownloader : public IKYexFileDownloader
{
    Q_OBJECT
public:
    KYexFileDownloader(std::shared_ptr<KxYexServerAigcNetwork> network, QObject *parent = nullptr);
    ~KYexFileDownloader() override;

    QString download(const QString &url, const QString &savePath, int priority, const QVariantMap &extra,
                     bool probeExisting) override;
    void cancel(const QString &downloadId) override;
    void cancelAll() override;

    bool isDownloading(const QString &downloadId) const { return m_items.contains(downloadId); }

public slots:
    void onHeadFinished(const QString &requestId, const QByteArray &data);
    void onDownloadSuccess(TASKID task, const QString &path, const QByteArray &data);
    void onDownloadFailure(TASKID task, const KDownloadErrorInfo &error);

private:
    bool readHeadInfo(const QString &requestId, QString *etag, qint64 *total) const;
    void startDownload(const QString &downloadId);
    void sendProbe(const QString &downloadId);
    void reportSuccess(const QString &downloadId);
    void reportFailure(const QString &downloadId, int code);

    QPointer<KMultiDownloadTasks> m_tasks;
    QMap<QString, KFileDownloadItem> m_items;
    QMap<TASKID, QString> m_idByTask;
    std::shared_ptr<KxYexServerAigcNetwork> m_network;
};
