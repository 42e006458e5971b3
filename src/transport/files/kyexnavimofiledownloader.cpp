#include "transport/files/kyexnavimofiledownloader.h"

#include "transport/http/kxyexaigcnetwork.h"

#include <QNetworkReply>
#include <QTimer>

KYexNavimoFileDownloader::KYexNavimoFileDownloader(KxYexAigcNetwork *network, QObject *parent)
    : QObject(parent)
    , m_network(network ? network : KxYexAigcNetwork::instance())
{
    m_tasks = new KMultiDownloadTasks(L"YEX_AI_DOWNLOADER", this);
    connect(m_tasks, &KMultiDownloadTasks::onSuccess, this, &KYexNavimoFileDownloader::onDownloadSuccess);
    connect(m_tasks, &KMultiDownloadTasks::onError, this, &KYexNavimoFileDownloader::onDownloadFailure);
}

KYexNavimoFileDownloader::~KYexNavimoFileDownloader()
{
    m_network->cancelAll(this);
}

QString KYexNavimoFileDownloader::download(const QString &url, const QString &savePath, int priority,
                                           const QVariantMap &extra, bool probeExisting)
{
    const QString downloadId = kfiledownload::downloadIdOf(savePath);
    auto it = m_items.constFind(downloadId);
    if (it != m_items.constEnd()) {
        if (it->url == url)
            return downloadId;
        networkLogInfo(QStringLiteral("KYexNavimoFileDownloader::download"),
                       QStringLiteral("refused: %1 is being downloaded from another address").arg(savePath));
        return QString();
    }
    KFileDownloadItem item;
    item.downloadId = downloadId;
    item.url = url;
    item.savePath = savePath;
    item.extra = extra;
    item.priority = priority;
    m_items.insert(downloadId, item);
    if (probeExisting) {
        m_items[downloadId].requestId =
            m_network->request(QStringLiteral("GET"), url, {{QStringLiteral("Range"), QStringLiteral("bytes=0-0")}},
                               QByteArray(), this, QStringLiteral("onHeadFinished"),
                               {{QStringLiteral("downloadId"), downloadId}}, false, false, QString());
    } else {
        startDownload(downloadId);
    }
    return downloadId;
}

void KYexNavimoFileDownloader::startDownload(const QString &downloadId)
{
    auto it = m_items.find(downloadId);
    if (it == m_items.end())
        return;
    const TASKID task = kfiledownload::startTask(m_tasks, *it);
    if (!task) {
        QTimer::singleShot(0, this, [this, downloadId] { reportFailure(downloadId, 3); });
        return;
    }
    it->task = task;
    m_idByTask.insert(task, downloadId);
}

void KYexNavimoFileDownloader::onHeadFinished(const QString &requestId, const QByteArray &data)
{
    Q_UNUSED(data);
    if (!m_tasks)
        return;
    QNetworkReply *reply = m_network->replyOf(requestId);
    const QString downloadId = reply ? reply->property("downloadId").toString() : QString();
    auto it = m_items.find(downloadId);
    if (it == m_items.end() || it->requestId != requestId)
        return;
    QString etag;
    kfiledownload::replyEtag(reply, &etag);
    if (checkFileMd5(it->savePath, etag)) {
        reportSuccess(downloadId);
        return;
    }
    const QNetworkReply::NetworkError error = reply->error();
    if (!it->cancelled && error == QNetworkReply::NoError) {
        it->etag = etag;
        it->requestId.clear();
        startDownload(downloadId);
        return;
    }
    reportFailure(downloadId, it->cancelled || error == QNetworkReply::OperationCanceledError ? 4 : 8);
}

void KYexNavimoFileDownloader::onDownloadSuccess(TASKID task, const QString &path, const QByteArray &data)
{
    Q_UNUSED(data);
    const QString downloadId = m_idByTask.take(task);
    auto it = m_items.find(downloadId);
    if (it == m_items.end())
        return;
    if (!it->etag.isEmpty() && !checkFileMd5(path, it->etag)) {
        reportFailure(downloadId, 2);
        return;
    }
    reportSuccess(downloadId);
}

void KYexNavimoFileDownloader::onDownloadFailure(TASKID task, const KDownloadErrorInfo &error)
{
    const QString downloadId = m_idByTask.take(task);
    if (m_items.contains(downloadId))
        reportFailure(downloadId, kfiledownload::failureCodeOf(error));
}

void KYexNavimoFileDownloader::reportSuccess(const QString &downloadId)
{
    const KFileDownloadItem item = m_items.take(downloadId);
    emit sigDownloadSuccess(downloadId, item.url, item.savePath, item.extra);
}

void KYexNavimoFileDownloader::reportFailure(const QString &downloadId, int code)
{
    if (!m_items.contains(downloadId))
        return;
    const KFileDownloadItem item = m_items.take(downloadId);
    if (item.task)
        m_idByTask.remove(item.task);
    emit sigDownloadFailed(downloadId, code, item.extra);
}

void KYexNavimoFileDownloader::cancel(const QString &downloadId)
{
    if (!m_tasks)
        return;
    auto it = m_items.find(downloadId);
    if (it == m_items.end() || it->cancelled)
        return;
    it->cancelled = true;
    if (it->task) {
        m_tasks->cancel(it->task);
        return;
    }
    if (m_network->replyOf(it->requestId)) {
        m_network->cancel(it->requestId); // its answer reports code 4
        return;
    }
    // A probe still waiting is dropped without an answer: report here.
    m_network->cancel(it->requestId);
    reportFailure(downloadId, 4);
}

void KYexNavimoFileDownloader::cancelAll()
{
    const QStringList ids = m_items.keys();
    for (const QString &id : ids)
        cancel(id);
}
