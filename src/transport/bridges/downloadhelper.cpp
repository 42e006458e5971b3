#include "transport/bridges/downloadhelper.h"

#include "transport/bridges/downloadcloudfilesarg.h"
#include "transport/shared/kyexbaselog.h"

#include "transport/shared/kxdeployment.h"
#include "transport/shared/kyexidentifiers.h"
#include "transport/shared/kyexpageboundary.h"

#include "mralite/kxapplication.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

namespace {
const QString kFailedText = QStringLiteral("The cloud document download failed.");
constexpr int kDefaultPollInterval = 1000;
constexpr int kDefaultAnswerTimeout = 60 * 1000;

KCloudDocChannel *cloudChannel()
{
    KxApplication *app = KxApplication::instance();
    return app ? app->cloudDocChannel() : nullptr;
}

KIntranetDownloadService *intranetService()
{
    KxApplication *app = KxApplication::instance();
    return app ? app->intranetDownloadService() : nullptr;
}

} // namespace

QString DownloadHelper::safeFileName(const QString &reported)
{
    return KYexPageBoundary::plainFileName(reported);
}

DownloadHelper::DownloadHelper(QObject *parent) : QObject(parent)
{
    m_pollTimer.setSingleShot(true);
    m_pollTimer.setInterval(kDefaultPollInterval);
    connect(&m_pollTimer, &QTimer::timeout, this, &DownloadHelper::onCheckDownloadState);
    m_answerTimer.setSingleShot(true);
    m_answerTimer.setInterval(kDefaultAnswerTimeout);
    connect(&m_answerTimer, &QTimer::timeout, this, &DownloadHelper::onAnswerTimeout);
}

DownloadHelper::~DownloadHelper() = default;

void DownloadHelper::setPollInterval(int milliseconds)
{
    m_pollTimer.setInterval(qMax(0, milliseconds));
}

void DownloadHelper::setPollLimit(int polls)
{
    m_pollLimit = qMax(1, polls);
}

void DownloadHelper::setAnswerTimeout(int milliseconds)
{
    m_answerTimer.setInterval(qMax(1, milliseconds));
}

DownloadHelper::StartResult DownloadHelper::downloadFile(const QString &fileId, const QString &targetPath)
{
    if (!cloudChannel())
        return StartResult::Failed;
    // The id is joined into the intranet service's task argument "id:target:":
    // a page-given id holding a separator would choose the target path.
    if (!KYexPageBoundary::isPlainId(fileId)) {
        logInfo(QStringLiteral("DownloadHelper::downloadFile"),
                QStringLiteral("The cloud file id is refused: it is no plain id."));
        return StartResult::Failed;
    }
    if (isIntranetDeployment() && !isOwnTarget(targetPath)) {
        logInfo(QStringLiteral("DownloadHelper::downloadFile"),
                QStringLiteral("The download target is refused: it lies outside the generation folder."));
        return StartResult::Failed;
    }
    if (!m_idle) {
        m_pending.append(qMakePair(fileId, targetPath));
        return StartResult::Queued;
    }
    return start(fileId, targetPath);
}

DownloadHelper::StartResult DownloadHelper::start(const QString &fileId, const QString &targetPath)
{
    KCloudDocChannel *channel = cloudChannel();
    if (!channel)
        return StartResult::Failed;
    if (isIntranetDeployment())
        return startIntranetDownload(fileId, targetPath) ? StartResult::Started : StartResult::Failed;

    const QString folder = generatePptTempDir();
    if (folder.isEmpty()) {
        logInfo(QStringLiteral("DownloadHelper::downloadFile"),
                QStringLiteral("The cloud file is not downloaded: the run has no folder."));
        return StartResult::Failed;
    }
    const KYexPageBoundary::FolderSnapshot before = KYexPageBoundary::FolderSnapshot::of(folder);
    zep::dromi::DownloadCloudFilesArg arg;
    arg.downloadPath = folder.toUtf8().toStdString();
    arg.fileIdList = {fileId.toUtf8().toStdString()};
    arg.historyId.clear();
    arg.extraParam = {{"source", "hyperDownload"}};

    logInfo(QStringLiteral("DownloadHelper::downloadFile"),
            QStringLiteral("The cloud file whose fileId is %1 starts to download.Download path:%2").arg(fileId, folder));

    KIpcTypedArg typed;
    typed.data = static_cast<const apache::thrift::TBase *>(&arg);
    typed.typeName = "DownloadCloudFilesArg";
    QString requestId;
    channel->call(requestId, QStringLiteral("downloadCloudFiles"), typed, this, QStringLiteral("onDownloaded"));
    if (requestId.isEmpty())
        return StartResult::Failed;
    m_fileId = fileId;
    m_requestId = requestId;
    m_taskId.clear();
    m_filePath.clear();
    m_before = before;
    m_polls = 0;
    m_idle = false;
    awaitAnswer(requestId);
    return StartResult::Started;
}

bool DownloadHelper::isOwnTarget(const QString &targetPath)
{
    // Where the intranet service writes: the service's own choice (no
    // target), or a plain file name directly in the generation folder.
    return targetPath.isEmpty() || KYexPageBoundary::isOwnTargetPath(targetPath, generatePptTempDir());
}

bool DownloadHelper::isOwnDownload(const QString &path)
{
    // A plain file name directly in the generation folder, and no link
    // there that would point elsewhere.
    return KYexPageBoundary::isOwnTargetPath(path, generatePptTempDir()) && !QFileInfo(path).isSymLink();
}

bool DownloadHelper::startIntranetDownload(const QString &fileId, const QString &targetPath)
{
    KIntranetDownloadService *service = intranetService();
    const QString folder = generatePptTempDir();
    if (!service || folder.isEmpty() || !KYexPageBoundary::isPlainId(fileId) || !isOwnTarget(targetPath))
        return false;
    const KYexPageBoundary::FolderSnapshot before = KYexPageBoundary::FolderSnapshot::of(folder);
    const QStringList args{QStringLiteral("%1:%2:%3").arg(fileId, targetPath, QString()),
                           QString::number(QCoreApplication::applicationPid()),
                           QString(),
                           QString(),
                           QString(),
                           QStringLiteral("true"),
                           QStringLiteral("false"),
                           QStringLiteral("true"),
                           QStringLiteral("false"),
                           QStringLiteral("false"),
                           QStringLiteral("false"),
                           QStringLiteral("true")};
    QString requestId;
    service->call(requestId, QStringLiteral("startFileDownTask"), args, this, QStringLiteral("onIntranetDownloaded"));
    if (requestId.isEmpty())
        return false;
    m_fileId = fileId;
    m_requestId = requestId;
    m_taskId.clear();
    m_filePath.clear();
    m_before = before;
    m_polls = 0;
    m_idle = false;
    awaitAnswer(requestId);
    return true;
}

bool DownloadHelper::takeAnswer(const QString &requestId)
{
    if (m_idle || requestId.isEmpty() || requestId != m_requestId)
        return false;
    m_answerTimer.stop();
    return true;
}

void DownloadHelper::awaitAnswer(const QString &requestId)
{
    m_requestId = requestId;
    m_answerTimer.start();
}

void DownloadHelper::schedulePoll()
{
    if (m_polls >= m_pollLimit) {
        logInfo(QStringLiteral("DownloadHelper::onCheckDownloadState"),
                QStringLiteral("The cloud document download did not finish after %1 state requests.").arg(m_polls));
        fail(QStringLiteral("DownloadHelper::onCheckDownloadState"));
        return;
    }
    m_pollTimer.start();
}

void DownloadHelper::onDownloaded(bool ok, const QString &requestId, const DownloadCloudFilesResult &result)
{
    // Only the answer to the running download's start request counts.
    if (!takeAnswer(requestId))
        return;
    if (ok && !result.taskIds.empty()) {
        m_taskId = QString::fromUtf8(result.taskIds.front().c_str());
        schedulePoll();
        return;
    }
    fail(QStringLiteral("DownloadHelper::onDownloaded"));
}

void DownloadHelper::onCheckDownloadState()
{
    if (m_idle)
        return;
    KCloudDocChannel *channel = cloudChannel();
    if (!channel) {
        fail(QStringLiteral("DownloadHelper::onCheckDownloadState"));
        return;
    }
    ++m_polls;
    const QStringList args{m_taskId};
    QString requestId;
    if (!isIntranetDeployment()) {
        KIpcTypedArg typed;
        typed.data = &args;
        typed.typeName = "QStringList";
        channel->call(requestId, QStringLiteral("getBatchDownloadCloudFilesState"), typed, this,
                      QStringLiteral("onCheckDownloaded"));
    } else if (KIntranetDownloadService *service = intranetService()) {
        service->call(requestId, QStringLiteral("getAllDowningFileProgress"), args, this,
                      QStringLiteral("onCheckIntranetDownloaded"));
    }
    if (requestId.isEmpty()) {
        fail(QStringLiteral("DownloadHelper::onCheckDownloadState"));
        return;
    }
    awaitAnswer(requestId);
}

void DownloadHelper::onCheckDownloaded(bool ok, const QString &requestId, const KRpcResponse &response)
{
    if (!takeAnswer(requestId))
        return;
    const QString who = QStringLiteral("DownloadHelper::onCheckDownloaded");
    if (!ok) {
        fail(who);
        return;
    }
    // "<status>|<JSON object>"; the JSON part is everything after the first "|".
    const QString text = response.values.value(QStringLiteral("jsonConten"));
    const int bar = text.indexOf(QLatin1Char('|'));
    if (bar < 0) {
        fail(who);
        return;
    }
    const QString status = text.left(bar);
    if (status != QLatin1String("finished") && status != QLatin1String("notask")) {
        schedulePoll();
        return;
    }
    const QVariantMap state =
        QJsonDocument::fromJson(text.mid(bar + 1).toUtf8()).object().toVariantMap();
    const QVariantList success = state.value(QStringLiteral("success")).toList();
    if (success.isEmpty()) {
        fail(who);
        return;
    }
    // The name the service reports is taken only when it is a whole file
    // name already: one cut to its last part or trimmed could name another
    // file of the folder. Any other name a document may have ("50% growth",
    // "Q3: plan") is its own.
    const QString name = success.first().toMap().value(QStringLiteral("filename")).toString();
    if (!KYexPageBoundary::isWholeFileName(name)) {
        logInfo(who, QStringLiteral("The downloaded cloud document has no usable file name."));
        fail(who);
        return;
    }
    const QString path = generatePptTempDir() + name;
    logInfo(who, QStringLiteral("The cloud document is downloaded successfully. Path:%1").arg(path));
    finish(true, path);
}

void DownloadHelper::onIntranetDownloaded(bool ok, const QString &requestId, const KRpcResponse &response)
{
    if (!takeAnswer(requestId))
        return;
    const QString error = response.values.value(QStringLiteral("error_description"));
    m_filePath = response.values.value(QStringLiteral("fileCachePath"));
    m_taskId = response.values.value(QStringLiteral("taskid"));
    // The service writes into the run's own folder only: an answer naming a
    // file elsewhere fails the download instead of handing that file on.
    if (!m_filePath.isEmpty() && !isOwnDownload(m_filePath)) {
        logInfo(QStringLiteral("DownloadHelper::onIntranetDownloaded"),
                QStringLiteral("The intranet download service named a file outside the generation folder."));
        fail(QStringLiteral("DownloadHelper::onIntranetDownloaded"));
        return;
    }
    if (ok && error.isEmpty() && !m_taskId.isEmpty()) {
        schedulePoll();
        return;
    }
    fail(QStringLiteral("DownloadHelper::onIntranetDownloaded"));
}

void DownloadHelper::onCheckIntranetDownloaded(bool ok, const QString &requestId, const KRpcResponse &response)
{
    if (!takeAnswer(requestId))
        return;
    const QString who = QStringLiteral("DownloadHelper::onCheckIntranetDownloaded");
    if (!ok) {
        fail(who);
        return;
    }
    const QString code = response.values.value(QStringLiteral("%1_error_code").arg(m_taskId));
    const QString description = response.values.value(QStringLiteral("%1_error_description").arg(m_taskId));
    if (code == QLatin1String("0") && description.isEmpty()) {
        const QString status = response.values.value(QStringLiteral("%1_status").arg(m_taskId));
        if (status != QLatin1String("finish")) {
            schedulePoll();
            return;
        }
        // A finished download whose start answer named no file has nothing to hand on.
        if (!m_filePath.isEmpty()) {
            finish(true, m_filePath);
            return;
        }
        logInfo(who, QStringLiteral("The intranet download service reported no file path."));
    }
    fail(who);
}

void DownloadHelper::onAnswerTimeout()
{
    if (m_idle)
        return;
    logInfo(QStringLiteral("DownloadHelper::onAnswerTimeout"),
            QStringLiteral("No answer to the download request %1.").arg(m_requestId));
    fail(QStringLiteral("DownloadHelper::onAnswerTimeout"));
}

void DownloadHelper::fail(const QString &who)
{
    logInfo(who, kFailedText);
    finish(false, QString());
}

void DownloadHelper::finish(bool ok, const QString &path)
{
    if (m_idle)
        return;
    m_pollTimer.stop();
    m_answerTimer.stop();
    // Only a file that this download wrote, in the run's own folder, counts
    // as a cloud file: a file that lay there before under the reported name
    // is not the download.
    if (ok && !isOwnDownload(path)) {
        logInfo(QStringLiteral("DownloadHelper::finish"),
                QStringLiteral("The downloaded file is not a file of the generation folder."));
        ok = false;
    } else if (ok && !m_before.isWrittenSince(path)) {
        logInfo(QStringLiteral("DownloadHelper::finish"),
                QStringLiteral("The download wrote no file under the reported name."));
        ok = false;
    }
    if (ok)
        KYexPageBoundary::notePath(path, KYexPageBoundary::PathOrigin::CloudFile);
    else if (!path.isEmpty())
        logInfo(QStringLiteral("DownloadHelper::finish"), kFailedText);
    QPointer<DownloadHelper> self(this);
    emit downloaded(ok, ok ? path : QString());
    if (!self)
        return;
    m_idle = true;
    m_fileId.clear();
    m_taskId.clear();
    m_requestId.clear();
    m_filePath.clear();
    m_before = KYexPageBoundary::FolderSnapshot();
    m_polls = 0;
    // The next pending download; one that cannot start is reported at once.
    while (m_idle && !m_pending.isEmpty()) {
        const QPair<QString, QString> next = m_pending.takeFirst();
        if (start(next.first, next.second) == StartResult::Started)
            return;
        emit downloaded(false, QString());
        if (!self)
            return;
    }
}
