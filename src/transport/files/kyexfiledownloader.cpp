/*
 * Decides whether the file already on disk will do and leaves records and transfers to
 * KFileDownloadCore. download() adds a record, and a new one goes either to sendProbe() or
 * straight to the core's startDownload(). The probe's reply reaches onHeadFinished(), which
 * reduces it to an ETag, a yes or no and a network error for the core. Task results arrive from
 * the core's tasks() object and are handed back to the core, whose outcome signals are passed on
 * as this class's own.
 */
#include "transport/files/kyexfiledownloader.h"

#include "transport/files/kfiledownloadcore.h"

#include "transport/http/kxyexaigcnetwork.h"
#include "transport/http/kxyexserveraigcnetwork.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QNetworkReply>

bool checkFileMd5(const QString &path, const QString &expectedMd5)
{
    // With no expected text there is nothing to compare, so the file is not read at all.
    if (expectedMd5.isEmpty())
        return false;
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return false;
    QCryptographicHash hash(QCryptographicHash::Md5);
    // addData() reads the device to its end and returns false when it cannot, so the digest of a
    // partly read file is not compared.
    if (!hash.addData(&file))
        return false;
    return QString::fromLatin1(hash.result().toHex()).compare(expectedMd5, Qt::CaseInsensitive) == 0;
}

KYexFileDownloader::KYexFileDownloader(std::shared_ptr<KxYexServerAigcNetwork> network, QObject *parent)
    : IKYexFileDownloader(parent)
    , m_core(new KFileDownloadCore(QStringLiteral("KYexFileDownloader"), this))
    , m_network(std::move(network))
{
    connect(m_core->tasks(), &KMultiDownloadTasks::onSuccess, this, &KYexFileDownloader::onDownloadSuccess);
    connect(m_core->tasks(), &KMultiDownloadTasks::onError, this, &KYexFileDownloader::onDownloadFailure);
    connect(m_core, &KFileDownloadCore::succeeded, this, &IKYexFileDownloader::sigDownloadSuccess);
    connect(m_core, &KFileDownloadCore::failed, this, &IKYexFileDownloader::sigDownloadFailed);
}

KYexFileDownloader::~KYexFileDownloader() = default;

bool KYexFileDownloader::isDownloading(const QString &downloadId) const
{
    return m_core->contains(downloadId);
}

QString KYexFileDownloader::download(const QString &url, const QString &savePath, int priority,
                                     const QVariantMap &extra, bool probeExisting)
{
    bool isNew = false;
    const QString downloadId = m_core->add(url, savePath, priority, extra, &isNew);
    // isNew is false both for a joined download and for a refused one with its empty id; neither
    // may start another transfer.
    if (!isNew)
        return downloadId;
    if (probeExisting && QFileInfo::exists(savePath))
        sendProbe(downloadId);
    else
        m_core->startDownload(downloadId);
    return downloadId;
}

void KYexFileDownloader::sendProbe(const QString &downloadId)
{
    const KFileDownloadItem *item = m_core->item(downloadId);
    if (!item)
        return;
    // The request id goes into the record so that onHeadFinished() can recognise this probe's
    // answer; the downloadId entry is read back there as a property of the reply.
    m_core->setProbe(downloadId,
                     m_network->request(QStringLiteral("GET"), item->url, {{QStringLiteral("Range"), QStringLiteral("bytes=0-0")}},
                                        QByteArray(), this, QStringLiteral("onHeadFinished"),
                                        {{QStringLiteral("downloadId"), downloadId}}, false));
}

bool KYexFileDownloader::readHeadInfo(const QString &requestId, QString *etag, qint64 *total) const
{
    QNetworkReply *reply = m_network->replyOf(requestId);
    if (!kfiledownload::replyEtag(reply, etag))
        return false;
    // "bytes 0-0/1234" splits into "bytes 0-0" and "1234", so the total is 1234. A missing header
    // gives a single part, and an unknown total, "*", fails the conversion.
    const QStringList parts = QString::fromLatin1(reply->rawHeader("Content-Range")).split(QLatin1Char('/'));
    if (parts.size() != 2)
        return false;
    bool ok = false;
    *total = parts.at(1).trimmed().toLongLong(&ok);
    return ok;
}

void KYexFileDownloader::onHeadFinished(const QString &requestId, const QByteArray &data)
{
    Q_UNUSED(data);
    if (!m_core->isAlive())
        return;
    QNetworkReply *reply = m_network->replyOf(requestId);
    const QString downloadId = reply ? reply->property("downloadId").toString() : QString();
    const KFileDownloadItem *item = m_core->item(downloadId);
    // An answer counts only for the request the record holds now; one for a dropped record or an
    // earlier probe is ignored.
    if (!item || item->requestId != requestId)
        return;
    // Current when it has the size and the MD5 that the server announces.
    QString etag;
    qint64 total = -1;
    const bool known = readHeadInfo(requestId, &etag, &total);
    // The cheap test comes first: with 1000 bytes on disk and a total of 1200, no MD5 is computed.
    const bool current = known && QFileInfo(item->savePath).size() == total && checkFileMd5(item->savePath, etag);
    m_core->probeAnswered(downloadId, requestId, etag, current, reply->error());
}

void KYexFileDownloader::onDownloadSuccess(TASKID task, const QString &path, const QByteArray &data)
{
    Q_UNUSED(data);
    m_core->taskSucceeded(task, path);
}

void KYexFileDownloader::onDownloadFailure(TASKID task, const KDownloadErrorInfo &error)
{
    m_core->taskFailed(task, error);
}

void KYexFileDownloader::cancel(const QString &downloadId)
{
    // The callback's result tells the core whether a running reply was found and aborted.
    m_core->cancel(downloadId, [this](const QString &requestId) {
        QNetworkReply *probe = m_network->replyOf(requestId);
        if (probe)
            probe->abort();
        return probe != nullptr;
    });
}

void KYexFileDownloader::cancelAll()
{
    if (!m_core->isAlive())
        return;
    for (const QString &id : m_core->downloadIds())
        cancel(id);
}
