/*
 * Starts downloads through the host's download service and routes each result back to whoever
 * asked. The three download methods check the address, fill the parameters in prepareDownload,
 * create a task and note its id in a map of their kind: slide, tag or URL. onDownloadSuccess and
 * onDownloadFailure look the id up to choose the callback and its arguments, and take the entry
 * out. Callers that want the same URL saved share one task through m_waitersByUrl. Requests that
 * fail before a task exists are answered from the event loop by later().
 */
#include "transport/files/kxdocdownloadmanger.h"

#include "transport/shared/kyexidentifiers.h"
#include "transport/shared/kyexpageboundary.h"
#include "transport/http/kxyexaigcnetwork.h"

#include "vrx/kdirs.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>

namespace {
const wchar_t kTag[] = L"YexAi download.";
} // namespace

// The constructor chosen decides what the manager can answer: this one serves downloadSlide, the
// other downloadTagged and downloadFile. With no QObject parent, the creator has to end its
// lifetime.
KxDocDownloadManger::KxDocDownloadManger(QObject *unused, SlideCallback callback)
    : QObject(nullptr)
    , m_slideCallback(std::move(callback))
{
    Q_UNUSED(unused);
}

KxDocDownloadManger::KxDocDownloadManger(QObject *unused, TagCallback callback)
    : QObject(nullptr)
    , m_tagCallback(std::move(callback))
{
    Q_UNUSED(unused);
}

KxDocDownloadManger::~KxDocDownloadManger() = default;

// "files/deck.pptx?v=1" gives "deck.pptx". The cut is at the last question mark; an earlier one
// stays and becomes "_".
QString KxDocDownloadManger::saveNameOfUrl(const QString &url)
{
    const int query = url.lastIndexOf(QLatin1Char('?'));
    const QString path = query < 0 ? url : url.left(query);
    QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    static const QRegularExpression unsafe(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
    name.replace(unsafe, QStringLiteral("_"));
    // No name of dots alone (".", "..") and no hidden or trailing-dot names.
    while (name.startsWith(QLatin1Char('.')) || name.startsWith(QLatin1Char(' ')))
        name.remove(0, 1);
    while (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' ')))
        name.chop(1);
    // The end is kept, not the start, so that a suffix such as ".pptx" survives.
    if (name.size() > 200)
        name = name.right(200);
    // A path that ends in a slash leaves nothing to use as a name.
    return name.isEmpty() ? QStringLiteral("download") : name;
}

// The hash covers the whole URL with its query, so "deck.pptx?v=1" and "deck.pptx?v=2" land in
// different folders. The result is empty when there is no generation folder, and downloadFile
// answers that as a failure.
QString KxDocDownloadManger::savePathOfUrl(const QString &url)
{
    const QString base = generatePptTempDir();
    if (base.isEmpty())
        return QString();
    const QString folder =
        QDir(base).filePath(QString::fromLatin1(QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Md5).toHex()));
    return folder + QLatin1Char('/') + saveNameOfUrl(url);
}

void KxDocDownloadManger::later(std::function<void()> call)
{
    // The call runs after the current one has returned, and is dropped if the manager is destroyed
    // first, so the lambdas may capture this.
    QTimer::singleShot(0, this, std::move(call));
}

void KxDocDownloadManger::prepareDownload(const QString &url, KDownloadParams &params)
{
    // The task group is made on first use and its signals are connected once. The download methods
    // use m_multiTasks without a check, so they must come through here first.
    if (!m_multiTasks) {
        m_multiTasks = new KMultiDownloadTasks(kTag, this);
        connect(m_multiTasks, &KMultiDownloadTasks::onSuccess, this, &KxDocDownloadManger::onDownloadSuccess);
        connect(m_multiTasks, &KMultiDownloadTasks::onError, this, &KxDocDownloadManger::onDownloadFailure);
    }
    params.setUrl(url);
    params.setOperation(kdownload::OperationHttpGet);
    params.setPriority(3);
    params.setEnableSSL(true);
    params.setTag(kTag);
}

TASKID KxDocDownloadManger::startTask(const KDownloadParams &params)
{
    return KDownloadMgr::defaultInstance()->createTask(params);
}

bool KxDocDownloadManger::isHttpsFileAddress(const QString &url)
{
    return KYexPageBoundary::isHttpsFileAddress(url);
}

void KxDocDownloadManger::downloadSlide(int slideIndex, const QString &url)
{
    // A slide file is opened and inserted into the user's document: it is
    // fetched over https only, never from a plain-text connection.
    KDownloadParams params;
    TASKID task = 0;
    if (isHttpsFileAddress(url)) {
        prepareDownload(url, params);
        task = startTask(params);
    } else {
        networkLogInfo(QStringLiteral("KxDocDownloadManger::downloadSlide"),
                       QStringLiteral("slideIndex = %1, not an https address").arg(slideIndex));
    }
    // A task id of 0 stands for no task, whether the address was refused or the host created none.
    if (!task) {
        networkLogInfo(QStringLiteral("KxDocDownloadManger::downloadSlide"),
                       QStringLiteral("slideIndex = %1, no download task").arg(slideIndex));
        later([this, slideIndex] {
            if (m_slideCallback)
                m_slideCallback(slideIndex, QByteArray(), kdownload::ErrorBadParams);
        });
        return;
    }
    // Entered before run(), so a result that arrives at once already finds its slide.
    m_slideByTask.insert(task, slideIndex);
    m_multiTasks->append(task);
    m_multiTasks->run();
}

void KxDocDownloadManger::downloadTagged(const QVariant &tag, const QString &url)
{
    // A tagged download is a picture put into the user's deck: https only,
    // as for slide and template files.
    KDownloadParams params;
    TASKID task = 0;
    if (isHttpsFileAddress(url)) {
        prepareDownload(url, params);
        task = startTask(params);
    } else {
        networkLogInfo(QStringLiteral("KxDocDownloadManger::downloadTagged"), QStringLiteral("not an https address"));
    }
    if (!task) {
        networkLogInfo(QStringLiteral("KxDocDownloadManger::downloadTagged"), QStringLiteral("no download task"));
        // The tag is copied into the call and handed back unchanged, so the owner can match the
        // failure to its request.
        later([this, tag] {
            if (m_tagCallback)
                m_tagCallback(tag, QByteArray(), false);
        });
        return;
    }
    m_tagByTask.insert(task, tag);
    m_multiTasks->append(task);
    m_multiTasks->run();
}

void KxDocDownloadManger::downloadFile(const QVariant &id, const QString &url)
{
    if (!isHttpsFileAddress(url)) {
        networkLogInfo(QStringLiteral("KxDocDownloadManger::downloadFile"), QStringLiteral("not an https address"));
        later([this, id] {
            if (m_tagCallback)
                m_tagCallback(id, QByteArray(), false);
        });
        return;
    }
    KDownloadParams params;
    prepareDownload(url, params);
    const QString savePath = savePathOfUrl(url);
    if (savePath.isEmpty() || vrx::dirs::inBlackDownloadDir(savePath)) {
        networkLogInfo(QStringLiteral("KxDocDownloadManger::downloadFile"),
                       QStringLiteral("the folder of %1 is closed to downloads").arg(savePath));
        later([this, id] {
            if (m_tagCallback)
                m_tagCallback(id, QByteArray(), false);
        });
        return;
    }
    params.setSavePath(savePath);
    // A file this run saved for the address is handed out again; one that
    // was there before is nothing this run wrote.
    if (QFileInfo(savePath).isFile() && KYexPageBoundary::isNotedPath(savePath, KYexPageBoundary::PathOrigin::Written)) {
        if (m_tagCallback)
            m_tagCallback(id, savePath.toUtf8(), true);
        return;
    }
    // Looked up before the insert, which would make it true for the first caller too. With three
    // calls for one URL, the first starts the task, the others only join, and one result answers
    // all three.
    const bool running = m_waitersByUrl.contains(url);
    m_waitersByUrl.insert(url, id);
    if (running)
        return;
    const TASKID task = startTask(params);
    if (!task) {
        networkLogInfo(QStringLiteral("KxDocDownloadManger::downloadFile"), QStringLiteral("no download task"));
        // Callers that join before this runs are answered with it. The URL then has no waiters
        // left, so a later call tries a new task.
        later([this, url] { answerFileWaiters(url, QByteArray(), false); });
        return;
    }
    m_urlByTask.insert(task, url);
    m_multiTasks->append(task);
    m_multiTasks->run();
}

bool KxDocDownloadManger::cancel()
{
    // With no task group yet there is nothing to cancel, which counts as success.
    return m_multiTasks ? m_multiTasks->cancel() : true;
}

void KxDocDownloadManger::answerFileWaiters(const QString &url, const QByteArray &data, bool ok)
{
    // values() gives the last to join first.
    const QList<QVariant> ids = m_waitersByUrl.values(url);
    // Removed before the callbacks run: one that asks for the same URL again becomes a new waiter
    // and is not wiped out here.
    m_waitersByUrl.remove(url);
    QPointer<KxDocDownloadManger> self(this);
    for (const QVariant &id : ids) {
        // A callback may destroy the manager, so self is tested before any member is touched.
        if (!self || !m_tagCallback)
            return;
        m_tagCallback(id, data, ok);
    }
}

void KxDocDownloadManger::onDownloadSuccess(TASKID task, const QString &path, const QByteArray &data)
{
    if (m_slideByTask.contains(task) && m_slideCallback) {
        // Taken out before the callback, which may start further downloads on this manager.
        const int slideIndex = m_slideByTask.take(task);
        networkLogInfo(QStringLiteral("KxDocDownloadManger::onDownloadSuccess"),
                       QStringLiteral("slideIndex = %1").arg(slideIndex));
        // The error code 0 marks success for a slide.
        m_slideCallback(slideIndex, data, 0);
    } else if (m_tagByTask.contains(task) && m_tagCallback) {
        const QVariant tag = m_tagByTask.take(task);
        m_tagCallback(tag, data, true);
    } else if (m_urlByTask.contains(task) && m_tagCallback) {
        const QString url = m_urlByTask.take(task);
        // Noted before the waiters are answered, so that a callback asking for the same URL again
        // can be given the saved file. They receive the path, not the bytes.
        KYexPageBoundary::notePath(path, KYexPageBoundary::PathOrigin::Written);
        answerFileWaiters(url, path.toUtf8(), true);
    }
}

// Only slides get the error code; tags and file waiters just get false. The path of a failed file
// is not noted here as written.
void KxDocDownloadManger::onDownloadFailure(TASKID task, const KDownloadErrorInfo &error)
{
    if (m_slideByTask.contains(task) && m_slideCallback) {
        const int slideIndex = m_slideByTask.take(task);
        networkLogInfo(QStringLiteral("KxDocDownloadManger::onDownloadFailure"),
                       QStringLiteral("slideIndex = %1, error = %2").arg(slideIndex).arg(error.errorCode));
        m_slideCallback(slideIndex, QByteArray(), error.errorCode);
    } else if (m_tagByTask.contains(task) && m_tagCallback) {
        const QVariant tag = m_tagByTask.take(task);
        m_tagCallback(tag, QByteArray(), false);
    } else if (m_urlByTask.contains(task) && m_tagCallback) {
        const QString url = m_urlByTask.take(task);
        answerFileWaiters(url, QByteArray(), false);
    }
}
