/*
 * Turns the recognised structure of a presentation into requests for replacement slides and
 * follows each one until its file is on disk. The analyse methods decide per page kind and call
 * requestClip, which lists the kind in m_pendingClipPages and posts the request. The reply goes
 * through readClipReply to downloadClip, which files the task in m_clipDownloads; a success moves
 * the result to m_clipPaths, and the one that empties the pending list emits sigFragmentsReady.
 * Failures leave through sigError. clear() has to run before the next analysis, because these
 * lists carry over from one import to the next.
 */
#include "conversion/kcustomtemplatefragments.h"

#include "conversion/kcustomgeneratehandle.h"

#include "intentions/templates/service/ktemplateservice.h"
#include "transport/shared/kxdeployment.h"
#include "transport/shared/kyexidentifiers.h"
#include "transport/bridges/downloadhelper.h"
#include "transport/bridges/kaiyexdispatcher.h"
#include "transport/files/kxdocdownloadmanger.h"
#include "transport/http/kxaiserverconfig.h"
#include "transport/http/kxyexaigcnetwork.h"
#include "transport/shared/kyexbaselog.h"

#include "mralite/kmxqinfocdetail.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QUrl>

namespace {
const char kFragmentPath[] = "beautify/mb/match/fragment";

QString who(const char *method)
{
    return QStringLiteral("KCustomGenerateHandle::") + QLatin1String(method);
}

// x, y, width, height of a 4-element array (0 for what is not a number).
bool rectangleOf(const QJsonArray &array, double rect[4])
{
    // A missing JSON value arrives as an empty list and fails here with rect untouched, which lets
    // requestClip try a second list on the same buffer.
    if (array.size() != 4)
        return false;
    for (int i = 0; i < 4; ++i)
        rect[i] = array.at(i).toDouble(0);
    return true;
}

QString fragmentUrl()
{
    if (isIntranetDeployment()) {
        const QString base = templateservice::intranetBase();
        // A base that already ends in a slash gets no second one, so the bases x and x/ both give
        // x/fenro/beautify/mb/match/fragment. The branch below adds its slash without such a test.
        return base + (base.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + QStringLiteral("fenro/")
            + QLatin1String(kFragmentPath);
    }
    return templateservice::domainBase() + QLatin1Char('/') + QLatin1String(kFragmentPath);
}
} // namespace

KCustomTemplateFragments::KCustomTemplateFragments(std::shared_ptr<kaiyexdispatcher::KaiYexDispatcher> dispatcher,
                                                   std::function<quint64()> userTemplate, QObject *parent)
    : QObject(parent), m_userTemplate(std::move(userTemplate)), m_dispatcher(std::move(dispatcher))
{
    m_downloads = new KMultiDownloadTasks(std::wstring(), this);
    connect(m_downloads, &KMultiDownloadTasks::onSuccess, this,
            [this](TASKID task, const QString &path, const QByteArray &) { onDownloadSuccess(task, path); });
    connect(m_downloads, &KMultiDownloadTasks::onError, this, &KCustomTemplateFragments::onDownloadFailed);
    m_elapsed.start();
}

quint64 KCustomTemplateFragments::userTemplate() const
{
    // Asked anew on each call, so that a comparison with a stored handle sees the template of that
    // moment.
    return m_userTemplate ? m_userTemplate() : 0;
}

TASKID KCustomTemplateFragments::startFileDownload(KMultiDownloadTasks *tasks, const QString &url,
                                                   const QString &savePath)
{
    // Template files and page fragments are opened into the user's document:
    // they are fetched over https only.
    if (!tasks || !KxDocDownloadManger::isHttpsFileAddress(url))
        return TASKID(-1);
    // exists() follows a link to its target and says no for a dangling one, hence the second test.
    // remove() takes away the link itself, so the download does not write through it to another
    // place.
    if (QFileInfo::exists(savePath) || QFileInfo(savePath).isSymLink())
        QFile::remove(savePath);
    KDownloadParams params;
    params.setUrl(url);
    params.setOperation(kdownload::OperationDownloadFile);
    params.setPriority(4);
    params.setEnableSSL(true);
    params.setEnableRetry(false);
    params.setSavePath(savePath);
    const TASKID task = KDownloadMgr::defaultInstance()->createTask(params);
    if (!task)
        return TASKID(-1);
    tasks->append(task);
    tasks->run();
    return task;
}

// Running downloads are not stopped; without an entry in m_clipDownloads their later success or
// failure is ignored. m_titleArea is kept and is replaced by the next analysis of the title page.
void KCustomTemplateFragments::clear()
{
    m_pendingClipPages.clear();
    m_clipDownloads.clear();
    m_clipPaths.clear();
    m_elapsed.restart();
}

// The title has to come before the end page, which uses the m_titleArea that the title's analysis
// stores.
void KCustomTemplateFragments::analysePages(const QJsonObject &structure, const QJsonArray &textArea)
{
    analyseContents(structure, textArea);
    analyseTitlePage(QStringLiteral("title"), structure, textArea);
    analyseTitlePage(QStringLiteral("sectionTitle"), structure, textArea);
    analyseEndPage(structure);
}

// An index of -1, also used when the value is missing, stands for a template without a contents
// page: a slide is requested that fits the text area. A page that has a diagram needs nothing. A
// page with a title but no diagram needs only the diagram: with index 2, hasTitle true and
// hasDiagram false, the request uses area2 and the kind diagram. With neither, a whole slide is
// requested for the page's own area.
void KCustomTemplateFragments::analyseContents(const QJsonObject &structure, const QJsonArray &textArea)
{
    const QJsonObject contents = structure.value(QStringLiteral("contents")).toObject();
    const bool hasTitle = contents.value(QStringLiteral("hasTitle")).toBool(false);
    const bool hasDiagram = contents.value(QStringLiteral("hasDiagram")).toBool(false);
    const int index = contents.value(QStringLiteral("index")).toInt(-1);
    if (index != -1 && hasDiagram)
        return;
    QJsonArray area = textArea;
    QString kind = QStringLiteral("slide");
    if (index != -1) {
        area = contents.value(hasTitle ? QStringLiteral("area2") : QStringLiteral("area")).toArray();
        if (hasTitle)
            kind = QStringLiteral("diagram");
    }
    QString direction = QStringLiteral("horizontal");
    if (hasTitle && m_dispatcher) {
        const QString reported =
            kaiyexdispatcher::dispatchServiceResultData(m_dispatcher->getTitleTextDirection(userTemplate(), index),
                                                        QStringLiteral("getTitleTextDirection"))
                .value(QStringLiteral("text_direction"))
                .toString();
        if (!reported.isEmpty())
            direction = reported;
    }
    requestClip(QStringLiteral("contents"), area, structure.value(QStringLiteral("slideRect")).toArray(), kind,
                direction);
}

void KCustomTemplateFragments::analyseTitlePage(const QString &pageType, const QJsonObject &structure,
                                                const QJsonArray &textArea)
{
    const QJsonObject page = structure.value(pageType).toObject();
    const bool hasTitle = page.value(QStringLiteral("hasTitle")).toBool(false);
    const int index = page.value(QStringLiteral("index")).toInt(-1);
    // Stored before the early return, because the end page needs the title area even when the
    // title page is good enough and no fragment is requested for it.
    if (pageType == QLatin1String("title"))
        m_titleArea = index != -1 ? page.value(QStringLiteral("area")).toArray() : textArea;
    if (index != -1 && hasTitle)
        return;
    requestClip(pageType, index == -1 ? textArea : page.value(QStringLiteral("area")).toArray(),
                structure.value(QStringLiteral("slideRect")).toArray(), QStringLiteral("slide"),
                QStringLiteral("horizontal"));
}

// An end page that the template has is accepted as it is. A missing one borrows the title page's
// area, or else the area given for the end page; if that is no rectangle, requestClip falls back
// to the whole slide.
void KCustomTemplateFragments::analyseEndPage(const QJsonObject &structure)
{
    const QJsonObject end = structure.value(QStringLiteral("endPage")).toObject();
    if (end.value(QStringLiteral("index")).toInt(-1) != -1)
        return;
    requestClip(QStringLiteral("endPage"),
                m_titleArea.isEmpty() ? end.value(QStringLiteral("area")).toArray() : m_titleArea,
                structure.value(QStringLiteral("slideRect")).toArray(), QStringLiteral("slide"),
                QStringLiteral("horizontal"));
}

void KCustomTemplateFragments::requestClip(const QString &slideType, const QJsonArray &contentPosition,
                                           const QJsonArray &slidePosition, const QString &mbType,
                                           const QString &textDirection)
{
    double rect[4] = {};
    // The second list is read only when the first is no rectangle, and the whole slide then serves
    // as the content area. If both fail, the kind is not added to the pending list and no request
    // goes out.
    if (!rectangleOf(contentPosition, rect) && !rectangleOf(slidePosition, rect)) {
        logError(who("requestClip"), QStringLiteral("Request clip failed, page type: %1!").arg(slideType));
        emit sigError(10);
        return;
    }
    const QVariantMap headers{{QStringLiteral("X-Client-Type"), QByteArray("zep-pc")},
                              {QStringLiteral("X-Client-Version"), KMXqInfoCDetail::getVersion().toUtf8()},
                              {QStringLiteral("X-Client-Entrance"), QByteArray("aigc")}};
    // content_position is sent as edges and not as a size: 10, 20, 300, 100 becomes 10, 20, 310,
    // 120. slide_position goes out as it was received, without this conversion.
    const QJsonObject body{
        {QStringLiteral("rmsp"), buildRmspParam(QStringLiteral("pc"), QStringLiteral("kyexnavimo"), QStringLiteral("app"))},
        {QStringLiteral("product_name"), QStringLiteral("zep-yex-pc")},
        {QStringLiteral("intention_code"), QStringLiteral("zep_yex_recommend_picture")},
        {QStringLiteral("slide_type"), slideType},
        {QStringLiteral("content_position"), QJsonArray{rect[0], rect[1], rect[0] + rect[2], rect[1] + rect[3]}},
        {QStringLiteral("slide_position"), slidePosition},
        {QStringLiteral("mb_type"), mbType},
        {QStringLiteral("text_direction"), textDirection},
        {QStringLiteral("policy"), QStringLiteral("aigc")}};
    m_pendingClipPages.append(slideType);
    // The reply slot is given as text, so renaming onClipRequestFinish needs a change here too;
    // the compiler does not notice a mismatch.
    KxYexAigcNetwork::instance()->request(QStringLiteral("POST"), fragmentUrl(), headers,
                                          QJsonDocument(body).toJson(QJsonDocument::Indented), this,
                                          QStringLiteral("onClipRequestFinish"), QVariantMap(), true, false,
                                          isIntranetDeployment() ? templateservice::intranetBase() : QString());
}

// Both failure branches leave the kind in m_pendingClipPages, so sigFragmentsReady stays silent
// until clear() prepares a new run. An unreadable reply does not even name its kind.
void KCustomTemplateFragments::onClipRequestFinish(const QString &requestId, const QByteArray &data)
{
    const ClipAnswer answer = readClipReply(data);
    if (!answer.readable) {
        // The reply itself is written only while the log switch is on.
        logError(who("onClipRequestFinish"),
                 QStringLiteral("parse clip response failed! requestId = ") + requestId + QStringLiteral(",data is ")
                     + (isBaseWriteLogOn() ? QString::fromUtf8(data) : QString()) + QStringLiteral(",error is ")
                     + answer.parseError);
        emit sigError(data.isEmpty() ? 19 : 10);
        emit sigMonitor(KCustomGenerateHandle::clipFailureFields(-1));
        return;
    }
    const int code = answer.code;
    if (code != 0) {
        logError(who("onClipRequestFinish"), QStringLiteral("requset clip failed! requestId = ") + requestId
                                                 + QStringLiteral(",msg = ") + answer.message);
        emit sigError(code == 403 ? 403 : 10);
        emit sigMonitor(KCustomGenerateHandle::clipFailureFields(code));
        return;
    }
    // The kind is taken from the reply and not from the request. It has to be spelled as it was
    // asked for, or the finished download does not remove it from the pending list.
    downloadClip(answer.slideType, answer.url);
}

KCustomTemplateFragments::ClipAnswer KCustomTemplateFragments::readClipReply(const QByteArray &data)
{
    ClipAnswer answer;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        answer.parseError = error.error != QJsonParseError::NoError ? error.errorString() : QStringLiteral("not an object");
        return answer;
    }
    answer.readable = true;
    const QJsonObject reply = document.object();
    // Only the number 0 can mean success: a missing code, the text "0" and the number 0.5 all
    // become -1.
    const QJsonValue codeValue = reply.value(QStringLiteral("code"));
    // A code that is not a whole number counts as a failure.
    answer.code = codeValue.isUndefined() ? -1 : codeValue.isDouble() ? codeValue.toInt(-1) : -1;
    answer.message = reply.value(QStringLiteral("msg")).toString();
    const QJsonObject fragment = reply.value(QStringLiteral("data")).toObject();
    answer.slideType = fragment.value(QStringLiteral("slide_type")).toString();
    answer.url = fragment.value(QStringLiteral("url")).toString();
    return answer;
}

QString KCustomTemplateFragments::clipFilePath(const QString &url)
{
    const QString name = DownloadHelper::safeFileName(QUrl(url).fileName());
    const QString folder = generatePptTempDir();
    if (name.isEmpty() || folder.isEmpty())
        return QString();
    // The suffix is added to the whole name, extension included, so page.bin becomes
    // page.bin.pptx. fileName() has already left out the query of the address.
    return folder + QStringLiteral("customtemplate_clip") + QDir::separator() + name
        + QStringLiteral(".pptx");
}

void KCustomTemplateFragments::downloadClip(const QString &slideType, const QString &url)
{
    const QString path = clipFilePath(url);
    const TASKID task = path.isEmpty() ? TASKID(-1) : startFileDownload(m_downloads, url, path);
    if (task == TASKID(-1)) {
        // Nothing will arrive for the type: the import hears that it failed.
        logError(who("downloadClip"), QStringLiteral("download clip failed! url = ")
                                          + (isBaseWriteLogOn() ? url : QString()));
        m_pendingClipPages.removeAll(slideType);
        emit sigError(10);
        return;
    }
    // The handle is kept with the task so that the result can be compared with the template that
    // is current when it arrives. The start time gives sigMonitor the duration of a failed
    // download.
    m_clipDownloads.insert(task, ClipDownload{userTemplate(), slideType, QTime::currentTime()});
}

void KCustomTemplateFragments::onDownloadSuccess(TASKID task, const QString &path)
{
    const auto found = m_clipDownloads.find(task);
    // A fragment of a template that is no longer the user's is dropped.
    if (found == m_clipDownloads.end() || found->templateHandle != userTemplate())
        return;
    const QString slideType = found->slideType;
    m_pendingClipPages.removeAll(slideType);
    m_clipPaths.insert(slideType, path);
    m_clipDownloads.erase(found);
    if (!m_pendingClipPages.isEmpty())
        return;
    logInfo(who("onDownloadSuccess"), QStringLiteral("onClipDownloadSuccess: %1 ms").arg(m_elapsed.elapsed()));
    m_elapsed.restart();
    emit sigFragmentsReady();
}

void KCustomTemplateFragments::onDownloadFailed(TASKID task, const KDownloadErrorInfo &error)
{
    const auto found = m_clipDownloads.find(task);
    if (found == m_clipDownloads.end())
        return;
    // Sent before the template check, so a failed download of an earlier template is still counted
    // although the page hears nothing of it.
    emit sigMonitor(KCustomGenerateHandle::downloadFailureFields(&error, QStringLiteral("template_clip"),
                                                                 found->start.msecsTo(QTime::currentTime())));
    // The failure of an earlier template's fragment does not end the import of this one.
    if (found->templateHandle != userTemplate())
        return;
    logError(who("onDownloadFailed"),
             QStringLiteral("download clip failed! url = ") + (isBaseWriteLogOn() ? error.url : QString()));
    m_pendingClipPages.removeAll(found->slideType);
    m_clipDownloads.erase(found);
    // A network error without an HTTP status gives 19; the same error with status 404, or an error
    // of another kind, gives 10.
    emit sigError(error.errorCode == kdownload::ErrorNetwork && error.httpStatus == 0 ? 19 : 10);
}
