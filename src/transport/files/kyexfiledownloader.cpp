#include "transport/files/kyexfiledownloader.h"

#include "transport/http/kxyexaigcnetwork.h"
#include "transport/http/kxyexserveraigcnetwork.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QNetworkReply>
#include <QTimer>

namespace {
const wchar_t kTag[] = L"YEX_AI_DOWNLOADER";
} // namespace

bool checkFileMd5(const QString &path, const QString &expectedMd5)
{
    if (expectedMd5.isEmpty())
        return false;
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return false;
    QCryptographicHash hash(QCryptographicHash::Md5);
    if (!hash.addData(&file))
        return false;
    return QString::fromLatin1(hash.result().toHex()).compare(expectedMd5, Qt::CaseInsensitive) == 0;
}

namespace kfiledownload {
QString downloadIdOf(const QString &savePath)
{
    return QString::fromLatin1(QCryptographicHash::hash(savePath.toUtf8(), QCryptographicHash::Md5).toHex());
}

TASKID startTask(KMultiDownloadTasks *tasks, const KFileDownloadItem &item)
{
    if (!tasks)
        return 0;
    KDownloadParams params;
    params.setSavePath(item.savePath);
    params.setUrl(item.url);
    params.setOperation(kdownload::OperationHttpGet);
    params.setPriority(item.priority);
    params.setEnableSSL(true);
    params.setTag(kTag);
    const TASKID task = KDownloadMgr::defaultInstance()->createTask(params);
    if (!task)
        return 0;
    tasks->append(task);
    tasks->run();
    return task;
}

bool replyEtag(QNetworkReply *reply, QString *etag)
{
    if (!reply || !reply->hasRawHeader("ETag"))
        return false;
    *etag = QString::fromLatin1(reply->rawHeader("ETag")).remove(QLatin1Char('"'));
    return true;
}

int failureCodeOf(const KDownloadErrorInfo &error)
{
    return error.errorCode == kdownload::ErrorNetwork ? 8 : 3;
}
} // namespace kfiledownload

KYexFileDownloader::KYexFileDownloader(std::shared_ptr<KxYexServerAigcNetwork> network, QObject *parent)
    : IKYexFileDownloader(parent)
    , m_network(std::move(network))
{
    m_tasks = new KMultiDownloadTasks(kTag, this);
    connect(m_tasks, &KMultiDownloadTasks::onSuccess, this, &KYexFileDownloader::onDownloadSuccess);
    connect(m_tasks, &KMultiDownloadTasks::onError, this, &KYexFileDownloader::onDownloadFailure);
}

KYexFileDownloader::~KYexFileDownloader() = default;

QString KYexFileDownloader::download(const QString &url, const QString &savePath, int priority,
                                     const QVariantMap &extra, bool probeExisting)
{
    const QString downloadId = kfiledownload::downloadIdOf(savePath);
    auto it = m_items.constFind(downloadId);
    if (it != m_items.constEnd()) {
        if (it->url == url)
            return downloadId; // the running download reports to both callers
        networkLogInfo(QStringLiteral("KYexFileDownloader::download"),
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
    if (probeExisting && QFileInfo::exists(savePath))
        sendProbe(downloadId);
    else
        startDownload(downloadId);
    return downloadId;
}

void KYexFileDownloader::startDownload(const QString &downloadId)
{
    auto it = m_items.find(downloadId);
    if (it == m_items.end())
        return;
    const TASKID task = kfiledownload::startTask(m_tasks, *it);
    if (!task) {
        // The host made no task: answer all the same, after this call.
        QTimer::singleShot(0, this, [this, downloadId] { reportFailure(downloadId, 3); });
        return;
    }
    it->task = task;
    m_idByTask.insert(task, downloadId);
}

void KYexFileDownloader::sendProbe(const QString &downloadId)
{
    auto it = m_items.find(downloadId);
    if (it == m_items.end())
        return;
    it->requestId = m_network->request(QStringLiteral("GET"), it->url, {{QStringLiteral("Range"), QStringLiteral("bytes=0-0")}},
                                       QByteArray(), this, QStringLiteral("onHeadFinished"),
                                       {{QStringLiteral("downloadId"), downloadId}}, false);
}

bool KYexFileDownloader::readHeadInfo(const QString &requestId, QString *etag, qint64 *total) const
{
    QNetworkReply *reply = m_network->replyOf(requestId);
    if (!kfiledownload::replyEtag(reply, etag))
        return false;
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
    if (!m_tasks)
        return;
    QNetworkReply *reply = m_network->replyOf(requestId);
    const QString downloadId = reply ? reply->property("downloadId").toString() : QString();
    auto it = m_items.find(downloadId);
    if (it == m_items.end() || it->requestId != requestId)
        return;
    QString etag;
    qint64 total = -1;
    const bool known = readHeadInfo(requestId, &etag, &total);
    if (known && QFileInfo(it->savePath).size() == total && checkFileMd5(it->savePath, etag)) {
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

void KYexFileDownloader::onDownloadSuccess(TASKID task, const QString &path, const QByteArray &data)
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

void KYexFileDownloader::onDownloadFailure(TASKID task, const KDownloadErrorInfo &error)
{
    const QString downloadId = m_idByTask.take(task);
    if (m_items.contains(downloadId))
        reportFailure(downloadId, kfiledownload::failureCodeOf(error));
}

void KYexFileDownloader::reportSuccess(const QString &downloadId)
{
    const KFileDownloadItem item = m_items.take(downloadId);
    emit sigDownloadSuccess(downloadId, item.url, item.savePath, item.extra);
}

void KYexFileDownloader::reportFailure(const QString &downloadId, int code)
{
    if (!m_items.contains(downloadId))
        return;
    const KFileDownloadItem item = m_items.take(downloadId);
    if (item.task)
        m_idByTask.remove(item.task);
    emit sigDownloadFailed(downloadId, code, item.extra);
}

void KYexFileDownloader::cancel(const QString &downloadId)
{
    if (!m_tasks)
        return;
    auto it = m_items.find(downloadId);
    if (it == m_items.end() || it->cancelled)
        return;
    it->cancelled = true;
    if (it->task) {
        // Only this download: its task reports through onDownloadFailure.
        m_tasks->cancel(it->task);
        return;
    }
    if (QNetworkReply *probe = m_network->replyOf(it->requestId)) {
        probe->abort(); // its answer reports code 4
        return;
    }
    // The probe still waits in the client's queue: its answer will find nothing.
    reportFailure(downloadId, 4);
}

void KYexFileDownloader::cancelAll()
{
    if (!m_tasks)
        return;
    const QStringList ids = m_items.keys();
    for (const QString &id : ids)
        cancel(id);
}
