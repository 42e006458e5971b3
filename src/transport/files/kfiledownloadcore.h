#pragma once
// The download records and the download-service side that the file
// downloaders share: a download named by the hex MD5 of its save path, its
// download-service task on one multi-download, the answer to its probe, the
// MD5 check of the downloaded file against the probe's ETag, cancelling, and
// the one report (succeeded or failed, then the record is gone) of each
// download. The downloaders send their probes through their own clients and
// judge the local file by their own rule; the rest happens here.
//
// Failure codes:
//   2  the downloaded file's MD5 differs from the probe's ETag
//   3  the download service reported an error other than a network error
//   4  the probe was cancelled, or the download was cancelled before the probe answered
//   8  the probe failed with another network error, or the download service
//      reported a network error
#include <QMap>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>

#include "gorrin/kdownloadmgr.h"

struct KFileDownloadItem
{
    QString downloadId;
    QString requestId; // of the probe
    QString url;
    QString savePath;
    QString etag;      // the probe's ETag without quotes; empty when no probe set it
    QVariantMap extra; // handed back unchanged in the reports
    bool cancelled = false;
    int priority = 3;
    TASKID task = 0;   // the running download-service task, 0 before it starts
};

namespace kfiledownload {
// Lower-case hex MD5 of the save path's UTF-8 bytes.
QString downloadIdOf(const QString &savePath);
// The "ETag" header of a reply without its double quotes; false without one.
bool replyEtag(QNetworkReply *reply, QString *etag);
// Failure code of a download-service error.
int failureCodeOf(const KDownloadErrorInfo &error);
} // namespace kfiledownload

class KFileDownloadCore : public QObject
{
    Q_OBJECT
public:
    // who names the downloader in log lines.
    KFileDownloadCore(const QString &who, QObject *parent);
    ~KFileDownloadCore() override;

    // The multi-download of the downloads' tasks (tag "YEX_AI_DOWNLOADER");
    // its results go to taskSucceeded and taskFailed. Null once it has gone
    // (the owner is being deleted).
    KMultiDownloadTasks *tasks() const { return m_tasks.data(); }
    bool isAlive() const { return !m_tasks.isNull(); }

    // Records a new download and gives its id; with a download of the same
    // path under way, gives its id (same URL: it reports to both callers) or
    // an empty id (another URL: refused). isNew tells whether it was recorded.
    QString add(const QString &url, const QString &savePath, int priority, const QVariantMap &extra, bool *isNew);
    bool contains(const QString &downloadId) const { return m_items.contains(downloadId); }
    const KFileDownloadItem *item(const QString &downloadId) const;
    void setProbe(const QString &downloadId, const QString &requestId);

    // Starts the download-service task (a host that makes none fails the
    // download with code 3, after this call).
    void startDownload(const QString &downloadId);
    // The probe of the download with that request id has answered: the local
    // file is current (success), or the download starts and its file must
    // match etag, or it fails (4 when cancelled, 8 on another network error).
    void probeAnswered(const QString &downloadId, const QString &requestId, const QString &etag, bool localFileCurrent,
                       QNetworkReply::NetworkError error);

    // Cancels only that download. abortProbe ends its probe by request id and
    // tells whether a running probe was ended (its answer then reports code
    // 4); otherwise the download reports code 4 here.
    void cancel(const QString &downloadId, const std::function<bool(const QString &requestId)> &abortProbe);
    QStringList downloadIds() const { return m_items.keys(); }

    // Results of the download service: the downloaded file is checked
    // against the probe's ETag, when one was set.
    void taskSucceeded(TASKID task, const QString &path);
    void taskFailed(TASKID task, const KDownloadErrorInfo &error);

signals:
    void succeeded(const QString &downloadId, const QString &url, const QString &savePath, const QVariantMap &extra);
    void failed(const QString &downloadId, int code, const QVariantMap &extra);

private:
    void reportSuccess(const QString &downloadId);
    void reportFailure(const QString &downloadId, int code);

    QString m_who;
    QPointer<KMultiDownloadTasks> m_tasks;
    QMap<QString, KFileDownloadItem> m_items;
    QMap<TASKID, QString> m_idByTask;
};
