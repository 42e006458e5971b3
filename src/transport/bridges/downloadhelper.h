#pragma once
// Downloads one cloud document at a time to the local disk through the host's
// inter-process channel (or, in the intranet build, through the host's
// download service), polls the download's state once a second and reports the
// local path with `downloaded`. Further requests wait in a queue.
//
// A download succeeds only for a file this download wrote: a regular file
// directly in the run's folder, reported under a name that is already a
// plain file name (a name that would need cutting or trimming is refused),
// and not there as it is now when the download started.
#include "mralite/kclouddocchannel.h"
#include "transport/shared/kyexpageboundary.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTimer>

class DownloadHelper : public QObject
{
    Q_OBJECT
public:
    enum class StartResult {
        Failed,  // nothing was started, nothing will be reported
        Started, // the download runs; `downloaded` reports its end
        Queued,  // another download runs; this one starts after it and is reported the same way
    };

    explicit DownloadHelper(QObject *parent = nullptr);
    ~DownloadHelper() override;

    StartResult downloadFile(const QString &fileId, const QString &targetPath);
    // A handed-over name reduced to a plain file name that stays in its
    // folder; empty when nothing safe is left. (A name the download service
    // reports is not reduced: one that is not plain already is refused.)
    static QString safeFileName(const QString &reported);

    bool isIdle() const { return m_idle; }
    int pendingCount() const { return m_pending.size(); }

    // Polling: the interval between state requests (1000 ms), how many state
    // requests a download may take before it counts as failed, and how long
    // an answer (to the start or a state request) may take.
    void setPollInterval(int milliseconds);
    void setPollLimit(int polls);
    void setAnswerTimeout(int milliseconds);

signals:
    // The path of the downloaded file when ok; an empty text on failure.
    void downloaded(bool ok, const QString &path);

public slots:
    void onDownloaded(bool ok, const QString &requestId, const DownloadCloudFilesResult &result);
    void onCheckDownloaded(bool ok, const QString &requestId, const KRpcResponse &response);
    void onIntranetDownloaded(bool ok, const QString &requestId, const KRpcResponse &response);
    void onCheckIntranetDownloaded(bool ok, const QString &requestId, const KRpcResponse &response);
    void onCheckDownloadState();

private:
    StartResult start(const QString &fileId, const QString &targetPath);
    bool startIntranetDownload(const QString &fileId, const QString &targetPath);
    static bool isOwnTarget(const QString &targetPath);
    // Whether path is where a download of this run may have put a file.
    static bool isOwnDownload(const QString &path);
    void schedulePoll();
    void awaitAnswer(const QString &requestId);
    // True for the answer to the request awaited (the answer timer then stops);
    // false for any other, and while idle.
    bool takeAnswer(const QString &requestId);
    // Ends the running download: reports it (once), frees the helper and
    // starts the next pending download.
    void finish(bool ok, const QString &path);
    void fail(const QString &who);
    void onAnswerTimeout();

    QString m_fileId;
    QString m_taskId;
    QString m_requestId;
    QString m_filePath;
    // The run's folder when the running download started.
    KYexPageBoundary::FolderSnapshot m_before;
    bool m_idle = true;
    int m_polls = 0;
    int m_pollLimit = 600;
    QTimer m_pollTimer;
    QTimer m_answerTimer;
    QList<QPair<QString, QString>> m_pending;
};
