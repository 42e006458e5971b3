#pragma once
// The manager of the slide picture tasks: it waits for the two fixed loading
// pictures ("img_loading.svg" and "loading_bg.png") and tells once both
// downloads have ended, whether they succeeded or failed.
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariantMap>

class KRequestImgMgr : public QObject
{
    Q_OBJECT
public:
    explicit KRequestImgMgr(QObject *parent = nullptr);

    // Files the download id of a loading picture under its file name.
    void addLoadingDownload(const QString &downloadId, const QString &fileName);
    bool isLoadingPictureDone() const { return m_loadingDone; }
    bool isBackgroundPictureDone() const { return m_backgroundDone; }

signals:
    void sigRequstImgReady();
    void sigSlideTaskFinished(int slideIndex);
    void sigJsApiEvent(QString eventName, QVariantMap data);

public slots:
    void onDownloadPicSuccess(QString downloadId, QString url, QString filePath, QVariantMap extra);
    void onDownloadPicFailed(QString downloadId, int code, QVariantMap extra);

private:
    void downloadEnded(const QString &downloadId);

    QMap<QString, QString> m_fileByDownload;
    bool m_loadingDone = false;
    bool m_backgroundDone = false;
};
