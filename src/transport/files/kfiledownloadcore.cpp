#include "transport/files/kfiledownloadcore.h"

#include "transport/files/kyexfiledownloader.h"
#include "transport/http/kxyexaigcnetwork.h"

#include <QCryptographicHash>
#include <QTimer>

namespace {
const wchar_t kTag[] = L"YEX_AI_DOWNLOADER";
} // namespace

namespace kfiledownload {
QString downloadIdOf(const QString &savePath)
{
    return QString::fromLatin1(QCryptographicHash::hash(savePath.toUtf8(), QCryptographicHash::Md5).toHex());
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

KFileDownloadCore::KFileDownloadCore(const QString &who, QObject *parent)
    : QObject(parent)
    , m_who(who)
{
    m_tasks = new KMultiDownloadTasks(kTag, this);
}

KFileDownloadCore::~KFileDownloadCore() = default;

QString KFileDownloadCore::add(const QString &url, const QString &savePath, int priority, const QVariantMap &extra,
                               bool *isNew)
{
    *isNew = false;
    const QString downloadId = kfiledownload::downloadIdOf(savePath);
    auto it = m_items.constFind(downloadId);
    if (it != m_items.constEnd()) {
        if (it->url == url)
            return downloadId; // the running download reports to both callers
        networkLogInfo(m_who + QStringLiteral("::download"),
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
    *isNew = true;
    return downloadId;
}

const KFileDownloadItem *KFileDownloadCore::item(const QString &downloadId) const
{
    auto it = m_items.constFind(downloadId);
    return it == m_items.constEnd() ? nullptr : &it.value();
}

void KFileDownloadCore::setProbe(const QString &downloadId, const QString &requestId)
{
    auto it = m_items.find(downloadId);
    if (it != m_items.end())
        it->requestId = requestId;
}

void KFileDownloadCore::startDownload(const QString &downloadId)
{
    auto it = m_items.find(downloadId);
    if (it == m_items.end())
        return;
    TASKID task = 0;
    if (m_tasks) {
        KDownloadParams params;
        params.setSavePath(it->savePath);
        params.setUrl(it->url);
        params.setOperation(kdownload::OperationHttpGet);
        params.setPriority(it->priority);
        params.setEnableSSL(true);
        params.setTag(kTag);
        task = KDownloadMgr::defaultInstance()->createTask(params);
    }
    if (!task) {
        // The host made no task: answer all the same, after this call.
        QTimer::singleShot(0, this, [this, downloadId] { reportFailure(downloadId, 3); });
        return;
    }
    m_tasks->append(task);
    m_tasks->run();
    it->task = task;
    m_idByTask.insert(task, downloadId);
}

void KFileDownloadCore::probeAnswered(const QString &downloadId, const QString &requestId, const QString &etag,
                                      bool localFileCurrent, QNetworkReply::NetworkError error)
{
    auto it = m_items.find(downloadId);
    if (it == m_items.end() || it->requestId != requestId)
        return;
    if (localFileCurrent) {
        reportSuccess(downloadId);
        return;
    }
    if (!it->cancelled && error == QNetworkReply::NoError) {
        it->etag = etag;
        it->requestId.clear();
        startDownload(downloadId);
        return;
    }
    reportFailure(downloadId, it->cancelled || error == QNetworkReply::OperationCanceledError ? 4 : 8);
}

void KFileDownloadCore::taskSucceeded(TASKID task, const QString &path)
{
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

void KFileDownloadCore::taskFailed(TASKID task, const KDownloadErrorInfo &error)
{
    const QString downloadId = m_idByTask.take(task);
    if (m_items.contains(downloadId))
        reportFailure(downloadId, kfiledownload::failureCodeOf(error));
}

void KFileDownloadCore::reportSuccess(const QString &downloadId)
{
    if (!m_items.contains(downloadId))
        return;
    const KFileDownloadItem item = m_items.take(downloadId);
    if (item.task)
        m_idByTask.remove(item.task);
    emit succeeded(downloadId, item.url, item.savePath, item.extra);
}

void KFileDownloadCore::reportFailure(const QString &downloadId, int code)
{
    if (!m_items.contains(downloadId))
        return;
    const KFileDownloadItem item = m_items.take(downloadId);
    if (item.task)
        m_idByTask.remove(item.task);
    emit failed(downloadId, code, item.extra);
}

void KFileDownloadCore::cancel(const QString &downloadId, const std::function<bool(const QString &requestId)> &abortProbe)
{
    if (!m_tasks)
        return;
    auto it = m_items.find(downloadId);
    if (it == m_items.end() || it->cancelled)
        return;
    it->cancelled = true;
    if (it->task) {
        // Only this download: its task reports through taskFailed.
        m_tasks->cancel(it->task);
        return;
    }
    const QString requestId = it->requestId;
    if (abortProbe(requestId))
        return; // its answer reports code 4
    // The probe still waits in the client's queue: its answer will find nothing.
    reportFailure(downloadId, 4);
}
