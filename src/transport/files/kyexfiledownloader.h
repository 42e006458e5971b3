#pragma once
// Downloads of a URL to a local path through the host's download service,
// named by the hex MD5 of the save path, with an optional probe: a ranged GET
// of one byte whose "ETag" (the file's MD5) and "Content-Range" total tell
// whether the local file is already current; otherwise the downloaded file
// must match the ETag.
//
// Failure codes of sigDownloadFailed: those of KFileDownloadCore, which
// keeps the records and runs the download-service side.
//
// A second download to a save path that is under way joins it when the URL
// is the same; with another URL it is refused (an empty id), so that no
// caller is handed a file of a URL it did not ask for. cancel ends only the
// download it names.
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <memory>

#include "gorrin/kdownloadmgr.h"

class KFileDownloadCore;
class KxYexServerAigcNetwork;

// True only when the file exists, opens, the expected text is not empty and
// the lower-case hex MD5 of the whole file equals it, whatever its case.
bool checkFileMd5(const QString &path, const QString &expectedMd5);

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

    bool isDownloading(const QString &downloadId) const;

public slots:
    void onHeadFinished(const QString &requestId, const QByteArray &data);
    void onDownloadSuccess(TASKID task, const QString &path, const QByteArray &data);
    void onDownloadFailure(TASKID task, const KDownloadErrorInfo &error);

private:
    bool readHeadInfo(const QString &requestId, QString *etag, qint64 *total) const;
    void sendProbe(const QString &downloadId);

    KFileDownloadCore *m_core;
    std::shared_ptr<KxYexServerAigcNetwork> m_network;
};
