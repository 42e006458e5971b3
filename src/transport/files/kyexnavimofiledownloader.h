#pragma once
// A variant of KYexFileDownloader whose probe goes through the shared client
// KxYexAigcNetwork and is sent whenever asked for: the local file is current
// when its MD5 equals the probe's ETag (sizes are not compared). Same
// records, download-service tasks, MD5 check and failure codes (2, 3, 4, 8):
// those of KFileDownloadCore, which both downloaders use.
#include <QObject>
#include <QString>
#include <QVariantMap>

#include "transport/files/kyexfiledownloader.h"

class KFileDownloadCore;
class KxYexAigcNetwork;

class KYexNavimoFileDownloader : public QObject
{
    Q_OBJECT
public:
    explicit KYexNavimoFileDownloader(KxYexAigcNetwork *network, QObject *parent = nullptr);
    ~KYexNavimoFileDownloader() override;

    QString download(const QString &url, const QString &savePath, int priority, const QVariantMap &extra,
                     bool probeExisting);
    void cancel(const QString &downloadId);
    void cancelAll();

signals:
    void sigDownloadSuccess(const QString &downloadId, const QString &url, const QString &savePath,
                            const QVariantMap &extra);
    void sigDownloadFailed(const QString &downloadId, int code, const QVariantMap &extra);

public slots:
    void onHeadFinished(const QString &requestId, const QByteArray &data);
    void onDownloadSuccess(TASKID task, const QString &path, const QByteArray &data);
    void onDownloadFailure(TASKID task, const KDownloadErrorInfo &error);

private:
    KFileDownloadCore *m_core;
    KxYexAigcNetwork *m_network;
};
