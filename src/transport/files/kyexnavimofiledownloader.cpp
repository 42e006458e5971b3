/*
 * Gives the core what it needs to choose between keeping the local file and downloading it. A new
 * record from download() either starts at once or waits for a probe, whose reply onHeadFinished()
 * checks against the local file before calling probeAnswered(). Results of the transfers
 * themselves pass through the two task slots back into the core, and the core's signals are
 * emitted again from here. The record's request id ties a probe to its download.
 */
#include "transport/files/kyexnavimofiledownloader.h"

#include "transport/files/kfiledownloadcore.h"
#include "transport/http/kxyexaigcnetwork.h"

#include <QNetworkReply>

// A null network selects the shared instance. The pointer is not owned here, and the client must
// outlive this object because the destructor still calls it.
KYexNavimoFileDownloader::KYexNavimoFileDownloader(KxYexAigcNetwork *network, QObject *parent)
    : QObject(parent)
    , m_core(new KFileDownloadCore(QStringLiteral("KYexNavimoFileDownloader"), this))
    , m_network(network ? network : KxYexAigcNetwork::instance())
{
    connect(m_core->tasks(), &KMultiDownloadTasks::onSuccess, this, &KYexNavimoFileDownloader::onDownloadSuccess);
    connect(m_core->tasks(), &KMultiDownloadTasks::onError, this, &KYexNavimoFileDownloader::onDownloadFailure);
    connect(m_core, &KFileDownloadCore::succeeded, this, &KYexNavimoFileDownloader::sigDownloadSuccess);
    connect(m_core, &KFileDownloadCore::failed, this, &KYexNavimoFileDownloader::sigDownloadFailed);
}

KYexNavimoFileDownloader::~KYexNavimoFileDownloader()
{
    // Requests name this object as their receiver, so they are cancelled before it goes away.
    m_network->cancelAll(this);
}

QString KYexNavimoFileDownloader::download(const QString &url, const QString &savePath, int priority,
                                           const QVariantMap &extra, bool probeExisting)
{
    bool isNew = false;
    const QString downloadId = m_core->add(url, savePath, priority, extra, &isNew);
    if (!isNew)
        return downloadId;
    // No look at the disk is needed first: for a missing file checkFileMd5() returns false, and
    // the probe's answer then reports it as not current.
    if (probeExisting) {
        m_core->setProbe(downloadId,
                         m_network->request(QStringLiteral("GET"), url, {{QStringLiteral("Range"), QStringLiteral("bytes=0-0")}},
                                            QByteArray(), this, QStringLiteral("onHeadFinished"),
                                            {{QStringLiteral("downloadId"), downloadId}}, false, false, QString()));
    } else {
        m_core->startDownload(downloadId);
    }
    return downloadId;
}

void KYexNavimoFileDownloader::onHeadFinished(const QString &requestId, const QByteArray &data)
{
    Q_UNUSED(data);
    if (!m_core->isAlive())
        return;
    QNetworkReply *reply = m_network->replyOf(requestId);
    const QString downloadId = reply ? reply->property("downloadId").toString() : QString();
    const KFileDownloadItem *item = m_core->item(downloadId);
    // Drops an answer whose record is gone or now holds another request id.
    if (!item || item->requestId != requestId)
        return;
    // Current when its MD5 is the probe's ETag; sizes are not compared.
    QString etag;
    // The result can be ignored, since an ETag left empty makes checkFileMd5() return false.
    kfiledownload::replyEtag(reply, &etag);
    m_core->probeAnswered(downloadId, requestId, etag, checkFileMd5(item->savePath, etag), reply->error());
}

void KYexNavimoFileDownloader::onDownloadSuccess(TASKID task, const QString &path, const QByteArray &data)
{
    Q_UNUSED(data);
    m_core->taskSucceeded(task, path);
}

void KYexNavimoFileDownloader::onDownloadFailure(TASKID task, const KDownloadErrorInfo &error)
{
    m_core->taskFailed(task, error);
}

void KYexNavimoFileDownloader::cancel(const QString &downloadId)
{
    m_core->cancel(downloadId, [this](const QString &requestId) {
        // A probe still waiting in the client's queue is dropped without an answer.
        const bool running = m_network->replyOf(requestId) != nullptr;
        // The reply is looked up before this call, because afterwards the lookup could no longer
        // tell a running probe from a queued one.
        m_network->cancel(requestId);
        return running;
    });
}

void KYexNavimoFileDownloader::cancelAll()
{
    for (const QString &id : m_core->downloadIds())
        cancel(id);
}
