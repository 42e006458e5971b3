/*
 * Matches ended downloads to the names filed by addLoadingDownload and raises one flag for each
 * loading picture; success and failure share the path through downloadEnded.
 */
#include "intentions/pictures/krequestimgmgr.h"

KRequestImgMgr::KRequestImgMgr(QObject *parent) : QObject(parent) {}

void KRequestImgMgr::addLoadingDownload(const QString &downloadId, const QString &fileName)
{
    if (!downloadId.isEmpty())
        m_fileByDownload.insert(downloadId, fileName);
}

void KRequestImgMgr::onDownloadPicSuccess(QString downloadId, QString, QString, QVariantMap)
{
    downloadEnded(downloadId);
}

void KRequestImgMgr::onDownloadPicFailed(QString downloadId, int, QVariantMap)
{
    downloadEnded(downloadId);
}

void KRequestImgMgr::downloadEnded(const QString &downloadId)
{
    if (!m_fileByDownload.contains(downloadId))
        return;
    // Taking the id out makes a second report for the same download fall through the check above.
    const QString name = m_fileByDownload.take(downloadId);
    if (name == QLatin1String("img_loading.svg"))
        m_loadingDone = true;
    else if (name == QLatin1String("loading_bg.png"))
        m_backgroundDone = true;
    if (m_loadingDone && m_backgroundDone)
        emit sigRequstImgReady();
}
