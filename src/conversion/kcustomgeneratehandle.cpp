#include "conversion/kcustomgeneratehandle.h"

#include "conversion/kcustomgenerateppt.h"
#include "conversion/kcustomtemplatefragments.h"
#include "generation/ikgenerationrun.h"
#include "intentions/pictures/kyexairecognize.h"
#include "intentions/templates/service/requestslidetemplateid.h"
#include "support/requests/kthemedownloadrequest.h"
#include "support/system/kyexfileattributes.h"
#include "transport/shared/kyexhostqueries.h"
#include "transport/shared/kyexidentifiers.h"
#include "support/config/kyexremoteconfig.h"
#include "support/text/kyextextutils.h"
#include "transport/bridges/downloadhelper.h"
#include "transport/bridges/kaiyexdispatcher.h"
#include "transport/bridges/kxaigatewayhelper.h"
#include "transport/files/kyexopenedfile.h"
#include "transport/files/kyexox5uploader.h"
#include "transport/http/kxyexaigcnetwork.h"
#include "transport/shared/kyexbaselog.h"
#include "usage/kyexgeneratepptinfocollect.h"

#include "support/hostui/kyexpanelhost.h"

#include "hoxel/kxmainwindow.h"
#include "mralite/kdomainmgr.h"
#include "mralite/kcoreapplication.h"
#include "mralite/kxapplication.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QJsonDocument>
#include <QUrl>

namespace {
const qint64 kConfigProject = 55320;
enum { kEventMonitor = 10 };
const char kWho[] = "KCustomGenerateHandle";

QString who(const char *method)
{
    return QStringLiteral("%1::%2").arg(QLatin1String(kWho), QLatin1String(method));
}

const qint64 kDefaultLimitKb = 51200;
const char kUploadCallback[] = "yex_ai_upload_file_callback";

// Empty without the run's folder (no user folder): every copy then fails.
QString newPrivateCopyPath()
{
    const QString folder = generatePptTempDir();
    return folder.isEmpty() ? QString() : folder + newUuidKey() + QStringLiteral(".pptx");
}
} // namespace

namespace {
IKCustomGenerateHandle *makeCustomGenerateHandle(IKDocument *hostDocument,
                                                 std::shared_ptr<KTransactionController> transaction,
                                                 std::shared_ptr<KYexNavimoDispatcher> navimoDispatcher,
                                                 QObject *parent)
{
    return new KCustomGenerateHandle(hostDocument, std::move(transaction), std::move(navimoDispatcher), parent);
}

// Generation boxes make their custom-template flow through this factory.
const bool kFactorySet = (IKCustomGenerateHandle::setFactory(&makeCustomGenerateHandle), true);
} // namespace

KCustomGenerateHandle::KCustomGenerateHandle(IKDocument *hostDocument,
                                             std::shared_ptr<KTransactionController> transaction,
                                             std::shared_ptr<KYexNavimoDispatcher> navimoDispatcher, QObject *parent)
    : IKCustomGenerateHandle(parent), m_owner(parent)
{
    m_uploader = std::make_shared<KYexOx5Uploader>();
    m_templateIdRequest = new RequestSlideTemplateId(this);
    m_dispatcher = std::make_shared<kaiyexdispatcher::KaiYexDispatcher>(hostCoreApplication());
    m_recognizer = new KYexAiRecognize(m_dispatcher, m_uploader, this);
    m_filler = new KCustomGeneratePpt(m_dispatcher, hostDocument, std::move(transaction),
                                      std::move(navimoDispatcher), this);
    m_downloadTasks = new KMultiDownloadTasks(std::wstring(), this);
    m_fragments = new KCustomTemplateFragments(m_dispatcher, [this] { return m_userTemplate; }, this);
    connect(m_fragments, &KCustomTemplateFragments::sigError, this, &KCustomGenerateHandle::onHandleError);
    connect(m_fragments, &KCustomTemplateFragments::sigMonitor, this,
            [this](const QVariantMap &fields) { reportMonitor(fields); });

    connect(m_filler, &KCustomGeneratePpt::sigShowGeneratePptFinishedToast, this,
            &KCustomGenerateHandle::sigShowGeneratePptFinishedToast);
    connect(m_filler, &KCustomGeneratePpt::sigOccurException, this, &KCustomGenerateHandle::onHandleError);
    connect(m_filler, &KCustomGeneratePpt::sigGenerateProgress, this, &KCustomGenerateHandle::onGenerateProgress);
    connect(m_filler, &KCustomGeneratePpt::sigSendInfoCollect, this, &KCustomGenerateHandle::onSendInfoCollect);
    connect(m_downloadTasks, &KMultiDownloadTasks::onSuccess, this, &KCustomGenerateHandle::onDownloadSuccess);
    connect(m_downloadTasks, &KMultiDownloadTasks::onError, this, &KCustomGenerateHandle::onDownloadFailed);
    connect(m_templateIdRequest, &RequestSlideTemplateId::sigFinished, this,
            &KCustomGenerateHandle::onRequestIdSuccess);
    connect(m_templateIdRequest, &RequestSlideTemplateId::sigRequestError, this,
            &KCustomGenerateHandle::onRequestIdFailed);
    connect(m_filler, &KCustomGeneratePpt::sigExportImgFinish, this, &KCustomGenerateHandle::onExportImgFinish);
    connect(m_recognizer, &KYexAiRecognize::sigProgress, this, &KCustomGenerateHandle::onRecognizeProgress);
    connect(m_recognizer, &KYexAiRecognize::sigFailed, this, &KCustomGenerateHandle::onRecognizeFailed);
    connect(m_recognizer, &KYexAiRecognize::sigSuccess, this, &KCustomGenerateHandle::onRecognizeSuccess);
    connect(m_fragments, &KCustomTemplateFragments::sigFragmentsReady, this,
            &KCustomGenerateHandle::createThemeTemplate);
    connect(m_uploader.get(), &KYexOx5Uploader::sigUploadSuccess, this, &KCustomGenerateHandle::onOx5UploaderSuccess);
    connect(m_uploader.get(), &KYexOx5Uploader::sigUploadFailed, this, &KCustomGenerateHandle::onOx5UploaderFailed);
    m_cloudDownloader = new DownloadHelper(this);
    connect(m_cloudDownloader, &DownloadHelper::downloaded, this, &KCustomGenerateHandle::onCloudFileDownloadFinished);

    requestDefaultTemplate();
}

KCustomGenerateHandle::~KCustomGenerateHandle() = default;

void KCustomGenerateHandle::onSendInfoCollect(AiInfoCollectEvent event, const QVariantMap &fields)
{
    if (auto *owner = IKGenerationRun::of(m_owner.data()))
        if (KYexGeneratePptInfoCollect *collect = owner->context().infoCollect)
            collect->reportMap(event, fields);
}

void KCustomGenerateHandle::onOx5UploaderSuccess(const QString &key, const QString &, const QString &url)
{
    const int joined = m_pageUploads.take(key);
    for (int i = 0; i < joined; ++i) {
        emit sigJsApiEvent(QString::fromLatin1(kUploadCallback),
                           {{QStringLiteral("code"), 0}, {QStringLiteral("uploadId"), key}, {QStringLiteral("fileUrl"), url}});
    }
}

void KCustomGenerateHandle::onOx5UploaderFailed(const QString &key)
{
    const int joined = m_pageUploads.take(key);
    for (int i = 0; i < joined; ++i) {
        emit sigJsApiEvent(QString::fromLatin1(kUploadCallback),
                           {{QStringLiteral("code"), 1}, {QStringLiteral("uploadId"), key}});
    }
}

void KCustomGenerateHandle::cleanup()
{
    if (m_filler)
        m_filler->stopGenerate();
    for (quint64 *handle : {&m_previousUserTemplate, &m_userTemplate, &m_defaultTemplate}) {
        if (*handle)
            m_dispatcher->closeYexFile(*handle);
        *handle = 0;
    }
    m_currentTemplate = 0;
}

void KCustomGenerateHandle::enqueueOperation(int kind, const QString &path, const QJsonObject &params,
                                             const QString &requestId, const QVariantMap &options, int value,
                                             std::shared_ptr<KYexOpenedFile> file)
{
    for (PendingOperation &entry : m_pendingOperations) {
        if (entry.kind != kind)
            continue;
        if (!params.isEmpty())
            entry.params = params;
        if (!path.isEmpty()) {
            entry.path = path;
            entry.file = file;
        }
        if (!requestId.isEmpty())
            entry.requestId = requestId;
        for (auto it = options.constBegin(); it != options.constEnd(); ++it)
            entry.options.insert(it.key(), it.value());
        if (value != 0)
            entry.value = value;
        return;
    }
    m_pendingOperations.push_back({kind, requestId, params, path, std::move(file), options, value});
}

void KCustomGenerateHandle::runNext()
{
    m_runningOperation = 0;
    while (!m_pendingOperations.empty()) {
        // An entry that cannot start now stays first in line.
        if (m_pendingOperations.front().kind == OpGenerateFromTemplate && !m_filler)
            return;
        const PendingOperation entry = m_pendingOperations.front();
        m_pendingOperations.pop_front();
        switch (entry.kind) {
        case OpGenerateFromDefault:
            generatePptFromDefaultTemplate(entry.params, entry.requestId,
                                           entry.options.value(QStringLiteral("imageFrom"), m_imageFrom).toInt());
            return;
        case OpCreateTemplate:
            asynCreateTemplateFromWeb(entry.path, entry.file, entry.params, entry.requestId);
            return;
        case OpDefaultSchemeColor:
            getDefaultTemplateSchemeColor(entry.requestId);
            return;
        case OpChangePageType: {
            const quint64 selected = entry.value == 1 ? m_userTemplate : entry.value == 2 ? m_defaultTemplate : 0;
            if (selected && selected != m_currentTemplate)
                m_currentTemplate = selected;
            continue;
        }
        case OpApplyCustom:
        case OpCoverSchemeColor:
        case OpExportPreview:
            runCustomisation(entry);
            continue;
        case OpGenerateFromTemplate:
            m_callbackEvent = QStringLiteral("yex_ai_insert_progress_callback");
            m_runningOperation = OpGenerateFromTemplate;
            m_filler->generateIntoTemplate(m_currentTemplate, m_generateParams, m_currentTemplate == m_defaultTemplate);
            return;
        default:
            // Kinds whose operations are not served by this handle are dropped.
            continue;
        }
    }
}

HRESULT KCustomGenerateHandle::changePageType(const QString &requestId, int pageType)
{
    // Only the user's template (1) and the default template (2) are page types.
    if (pageType != 1 && pageType != 2)
        return E_FAIL;
    if (m_runningOperation) {
        enqueueOperation(OpChangePageType, QString(), m_generateParams, requestId, {}, pageType);
        return S_OK;
    }
    const quint64 selected = pageType == 1 ? m_userTemplate : pageType == 2 ? m_defaultTemplate : 0;
    if (selected && selected != m_currentTemplate) {
        m_currentTemplate = selected;
        runNext();
        return S_OK;
    }
    runNext();
    return E_FAIL;
}

HRESULT KCustomGenerateHandle::cancelUploadTemplate()
{
    if (m_importStage != StageIdle)
        m_importStage = StageCancelled;
    m_pendingOperations.remove_if([](const PendingOperation &entry) { return entry.kind == OpCreateTemplate; });
    return S_OK;
}

HRESULT KCustomGenerateHandle::requestThumbnailData(std::shared_ptr<KYexOpenedFile> file, const QString &filePath,
                                                    const QJsonObject &params, const QString &requestId)
{
    if (m_runningOperation) {
        enqueueOperation(OpCreateTemplate, filePath, params, requestId, {}, 0, std::move(file));
        return S_OK;
    }
    m_runningOperation = OpCreateTemplate;
    m_importStage = StageLoading;
    QMetaObject::invokeMethod(
        this, [this, filePath, file, params, requestId] { asynCreateTemplateFromWeb(filePath, file, params, requestId); },
        Qt::QueuedConnection);
    return S_OK;
}

HRESULT KCustomGenerateHandle::stopGeneratePpt()
{
    if (m_runningOperation)
        m_pendingOperations.remove_if(
            [](const PendingOperation &entry) { return entry.kind == OpGenerateFromTemplate; });
    if (!m_filler)
        return E_FAIL;
    m_filler->stopGenerate();
    // A stopped insertion run frees the queue; requests made after it run.
    if (m_runningOperation == OpGenerateFromTemplate)
        runNext();
    return S_OK;
}

void KCustomGenerateHandle::onGenerateProgress(int index, int code, bool isFinish)
{
    emit sigJsApiEvent(QStringLiteral("yex_ai_insert_progress_callback"),
                       {{QStringLiteral("code"), code}, {QStringLiteral("index"), index},
                        {QStringLiteral("isFinish"), isFinish}});
    // The first inserted page marks the presentation as generated.
    if (index == 1)
        emit presentationGenerated();
    // The end of an insertion run frees the queue.
    if (isFinish && m_runningOperation == OpGenerateFromTemplate)
        runNext();
}

HRESULT KCustomGenerateHandle::openTemplateHandbookUrl()
{
    return E_FAIL;
}

HRESULT KCustomGenerateHandle::generatePptFromDefaultTemplate(const QJsonObject &params, const QString &requestId,
                                                             int imageFrom)
{
    m_lastOutline = params;
    m_lastRequestId = requestId;
    m_lastPictureSource = imageFrom;
    if (m_runningOperation) {
        // The queued entry keeps its own picture source, the newest one asked.
        enqueueOperation(OpGenerateFromDefault, QString(), params, requestId, {{QStringLiteral("imageFrom"), imageFrom}},
                         0);
        return S_OK;
    }
    m_callbackEvent = QStringLiteral("yex_ai_requestThumbnailData_callback");
    m_requestId = requestId;
    m_imageFrom = imageFrom;
    // A failure without a recorded reason is reported as the template being unavailable.
    auto fail = [this] {
        if (!m_defaultTemplateError)
            m_defaultTemplateError = 5;
        onHandleError(m_defaultTemplateError);
        requestDefaultTemplate();
        return E_FAIL;
    };
    if (!m_dispatcher || !m_defaultTemplate || !m_filler) {
        logError(who("generatePptFromDefaultTemplate"),
                 QStringLiteral("generatePptFromDefaultTemplate failed, error code: %1!").arg(m_defaultTemplateError));
        return fail();
    }
    m_filler->removeTemplate(m_defaultTemplate);
    if (m_currentTemplate == m_defaultTemplate)
        m_currentTemplate = 0;
    m_dispatcher->closeYexFile(m_defaultTemplate);
    m_defaultTemplate = 0;
    const QString copy = newPrivateCopyPath();
    if (!copyCheckedDefaultTemplate(copy)) {
        logError(who("generatePptFromDefaultTemplate"),
                 QStringLiteral("generatePptFromDefaultTemplate failed, Copy Default File Failed, Code: %1!").arg(0));
        return fail();
    }
    int code = 0;
    int slides = 0;
    m_defaultTemplate = m_dispatcher->copyYexFile(copy, QString(), QString::number(-1), code, slides);
    if (!m_defaultTemplate) {
        logError(who("generatePptFromDefaultTemplate"),
                 QStringLiteral("generatePptFromDefaultTemplate failed, Open Default File Failed, Code: %1!").arg(code));
        return fail();
    }
    // A preview of the default template carries the default logo.
    m_filler->setLogo(QString(), 170, 43, 9, 6, 0);
    m_currentTemplate = m_defaultTemplate;
    m_runningOperation = OpGenerateFromDefault;
    m_generateParams = params;
    m_readyCount = false;
    m_templateIds.clear();
    m_idRequestTime = QTime::currentTime();
    m_templateIdRequest->request(m_generateParams);
    continueWhenReady();
    return S_OK;
}

HRESULT KCustomGenerateHandle::generatePptFromTemplate()
{
    if (m_runningOperation) {
        enqueueOperation(OpGenerateFromTemplate, QString(), m_generateParams, QString(), {}, 0);
        return S_OK;
    }
    if (!m_filler)
        return E_FAIL;
    m_callbackEvent = QStringLiteral("yex_ai_insert_progress_callback");
    m_runningOperation = OpGenerateFromTemplate;
    m_filler->generateIntoTemplate(m_currentTemplate, m_generateParams, m_currentTemplate == m_defaultTemplate);
    return S_OK;
}

void KCustomGenerateHandle::rollBackUserTemplate()
{
    if (m_userTemplate) {
        if (m_filler)
            m_filler->removeTemplate(m_userTemplate);
        m_dispatcher->closeYexFile(m_userTemplate);
    }
    m_userTemplate = m_previousUserTemplate;
    m_previousUserTemplate = 0;
    m_userTemplatePath = m_previousUserTemplatePath;
    m_previousUserTemplatePath.clear();
}

bool KCustomGenerateHandle::endCancelledImport()
{
    // A cancelled import of the user's template gives the earlier one back
    // and lets the queue go on.
    if (m_importStage != StageCancelled || m_currentTemplate != m_userTemplate)
        return false;
    rollBackUserTemplate();
    m_currentTemplate = m_userTemplate ? m_userTemplate : m_defaultTemplate;
    m_importStage = StageIdle;
    runNext();
    return true;
}

void KCustomGenerateHandle::continueWhenReady()
{
    if (endCancelledImport())
        return;
    if (m_currentTemplate == m_userTemplate)
        m_importStage = StageFilling;
    if (m_readyCount) {
        if (m_filler) {
            m_filler->prepareTemplate(m_currentTemplate, m_generateParams, m_imageFrom,
                                      m_currentTemplate == m_defaultTemplate);
            m_filler->generatePreview(m_currentTemplate);
        }
    } else {
        m_readyCount = true;
    }
}

void KCustomGenerateHandle::onRequestIdSuccess(const QVariantList &slides)
{
    for (const QVariant &element : slides)
        m_templateIds.push_back(parseTemplateSlideId(element));
    if (m_filler)
        m_filler->setTemplateIds(m_templateIds);
    continueWhenReady();
}

void KCustomGenerateHandle::onRequestIdFailed(int code)
{
    logError(who("onRequestIdFailed"), QStringLiteral("Request Id failed, error code: %1!").arg(code));
    m_defaultTemplateError = code == -1 ? 19 : 11;
    onHandleError(m_defaultTemplateError);
    reportMonitor({{QStringLiteral("request_type"), QStringLiteral("template_idlist")},
                   {QStringLiteral("request_result"), QStringLiteral("fail")},
                   {QStringLiteral("fail_code"), code},
                   {QStringLiteral("total_duration"), m_idRequestTime.msecsTo(QTime::currentTime())}});
}

void KCustomGenerateHandle::onHandleError(int code)
{
    const bool inserting = m_runningOperation == OpGenerateFromTemplate;
    int reported = inserting ? mapAiErrorCode(code) : code;
    if (code == 403020100)
        reported = 40005;
    if (!m_callbackEvent.isEmpty() && !m_requestId.isEmpty())
        emit sigJsApiEvent(m_callbackEvent, {{QStringLiteral("requestId"), m_requestId},
                                             {QStringLiteral("code"), reported},
                                             {QStringLiteral("index"), 1},
                                             {QStringLiteral("isFinish"), false}});
    m_importStage = StageIdle;
    if (inserting) {
        m_pendingOperations.remove_if(
            [](const PendingOperation &entry) { return entry.kind == OpGenerateFromTemplate; });
        if (m_filler)
            m_filler->stopGenerate();
    }
    runNext();
}

// Default template -----------------------------------------------------------

void KCustomGenerateHandle::requestDefaultTemplate()
{
    m_runningOperation = OpDefaultTemplate;
    const QJsonObject body = themeDownloadRequestBody(defaultTemplateId());
    m_defaultRequestTime = QTime::currentTime();
    KxYexAigcNetwork::instance()->postServiceJson(KxYexAigcNetwork::ThemeDownloadService, QJsonDocument(body), this,
                                                  QStringLiteral("onRequestDefaultTemplateFinished"), false,
                                                  intranetServiceUrl(4));
}

QString KCustomGenerateHandle::templateCachePath(const QString &url, const QString &folder)
{
    // The cache lives in the user's own generation folder, never in the shared
    // temporary folder, where another local user could plant a link in its
    // place; without that folder there is no cache (empty).
    const QString base = generatePptTempDir();
    if (base.isEmpty())
        return QString();
    return QDir(base + QStringLiteral("customtemplate")).absolutePath() + QDir::separator() + folder
        + QDir::separator() + QUrl(url).fileName();
}

void KCustomGenerateHandle::onRequestDefaultTemplateFinished(QString requestId, QByteArray data)
{
    Q_UNUSED(requestId);
    auto fail = [this, &data] {
        m_defaultTemplateError = data.isEmpty() ? 19 : 5;
        runNext();
    };
    const DefaultTemplateRecord record = readDefaultTemplateRecord(data);
    if (!record.readable)
        return fail();
    const int code = record.code;
    if (code != 1000000) {
        reportMonitor({{QStringLiteral("request_type"), QStringLiteral("template_defaulturl")},
                       {QStringLiteral("request_result"), QStringLiteral("fail")},
                       {QStringLiteral("fail_code"), code},
                       {QStringLiteral("total_duration"), m_defaultRequestTime.msecsTo(QTime::currentTime())}});
        return fail();
    }
    if (record.storageUrl.isEmpty())
        return fail();
    const QString md5 = record.md5;
    const QString storageUrl = record.storageUrl;
    m_defaultTemplatePath = templateCachePath(storageUrl, QStringLiteral("defaulttemplate"));
    if (m_defaultTemplatePath.isEmpty()) {
        logError(who("onRequestDefaultTemplateFinished"),
                 QStringLiteral("the host gave no user folder: the default template is not downloaded"));
        return fail();
    }
    m_defaultTemplateMd5 = md5;
    const QFileInfo cache(m_defaultTemplatePath);
    // The cache folder is used only when every level of it is a folder of the
    // user's own; otherwise nothing there is read or removed and the template
    // is downloaded to a private copy path.
    const bool ownCache =
        !ownSubFolder(generatePptTempDir(), QStringLiteral("customtemplate/defaulttemplate")).isEmpty();
    if (!ownCache)
        logError(who("onRequestDefaultTemplateFinished"),
                 QStringLiteral("the template cache folder is not the user's own folder; it is not used"));

    // The cached file is opened once: the checksum compared and the copy
    // used are of the same open file.
    m_defaultTemplateFile.reset();
    auto cached = std::make_shared<KYexOpenedFile>();
    if (ownCache && cache.exists() && !cache.isSymLink() && cache.isFile() && cached->open(m_defaultTemplatePath)
        && cached->md5Hex().compare(md5, Qt::CaseInsensitive) == 0) {
        m_defaultTemplateFile = cached;
        if (!m_defaultTemplate) {
            const QString copy = newPrivateCopyPath();
            if (!copyCheckedDefaultTemplate(copy)) {
                logError(who("onRequestDefaultTemplateFinished"),
                         QStringLiteral("Copy Default File Failed, Data: ")
                             + (isBaseWriteLogOn() ? QString::fromUtf8(data) : QString()));
                runNext();
                return;
            }
            m_defaultTemplate = openPrivateCopy(copy);
        }
        m_currentTemplate = m_defaultTemplate;
        readDefaultTemplateSchemeColors();
        runNext();
        return;
    }

    const QDir folder = cache.absoluteDir();
    if (ownCache) {
        const QFileInfoList entries = folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
        for (const QFileInfo &entry : entries) {
            // A link is removed itself; what it points to is left alone.
            if (!QFile::remove(entry.absoluteFilePath()))
                logInfo(who("onRequestDefaultTemplateFinished"),
                        QStringLiteral("Failed to remove cache template file: %1").arg(entry.fileName()));
        }
    }
    const QFileInfo left(m_defaultTemplatePath);
    if (!ownCache
        || ((left.exists() || left.isSymLink()) && (left.isSymLink() || (left.permissions() & QFile::WriteUser))))
        m_defaultTemplatePath = newPrivateCopyPath();
    m_defaultTemplateTaskId = startDownload(storageUrl, m_defaultTemplatePath);
    if (m_defaultTemplateTaskId == TASKID(-1) || m_defaultTemplateTaskId == 0) {
        m_defaultTemplateError = 5;
        runNext();
    }
}

KCustomGenerateHandle::DefaultTemplateRecord KCustomGenerateHandle::readDefaultTemplateRecord(const QByteArray &data)
{
    DefaultTemplateRecord record;
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(data, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return record;
    record.readable = true;
    const QJsonObject reply = document.object();
    record.code = reply.value(QStringLiteral("code")).toInt(-1);
    if (record.code != 1000000)
        return record;
    const QJsonArray lists = reply.value(QStringLiteral("data")).toObject().value(QStringLiteral("lists")).toArray();
    const QJsonObject first = lists.isEmpty() ? QJsonObject() : lists.first().toObject();
    if (first.isEmpty())
        return record;
    const QString storageUrl = first.value(QStringLiteral("storage_url")).toString();
    const QString fileName = QUrl(storageUrl).fileName();
    // The file name comes from the service: only a plain base name is joined to the cache folder.
    if (fileName.isEmpty() || fileName == QLatin1String(".") || fileName == QLatin1String("..")
        || fileName.contains(QLatin1Char('\\')))
        return record;
    record.md5 = first.value(QStringLiteral("md5")).toString();
    record.storageUrl = storageUrl;
    return record;
}

TASKID KCustomGenerateHandle::startDownload(const QString &url, const QString &savePath)
{
    const TASKID task = KCustomTemplateFragments::startFileDownload(m_downloadTasks, url, savePath);
    if (task != TASKID(-1))
        m_downloadStartTime = QTime::currentTime();
    return task;
}

void KCustomGenerateHandle::onDownloadSuccess(TASKID task, const QString &path, const QByteArray &data)
{
    Q_UNUSED(data);
    if (task != m_defaultTemplateTaskId)
        return;
    m_defaultTemplateTaskId = TASKID(-1);
    if (m_defaultTemplate) {
        if (m_currentTemplate == m_defaultTemplate)
            m_currentTemplate = 0;
        m_dispatcher->closeYexFile(m_defaultTemplate);
        m_defaultTemplate = 0;
    }
    const QString downloaded = path.isEmpty() ? m_defaultTemplatePath : path;
    // The file is used only when it is the one the service described: the
    // checksum and the copy are of one open file.
    auto file = std::make_shared<KYexOpenedFile>();
    m_defaultTemplateFile.reset();
    if (!file->open(downloaded) || file->md5Hex().compare(m_defaultTemplateMd5, Qt::CaseInsensitive) != 0) {
        logError(who("onDownloadSuccess"), QStringLiteral("the downloaded default template does not match its MD5"));
        QFile::remove(downloaded);
        m_defaultTemplateError = 5;
        runNext();
        return;
    }
    m_defaultTemplateFile = file;
    const QString copy = newPrivateCopyPath();
    if (!copyCheckedDefaultTemplate(copy)) {
        logError(who("onDownloadSuccess"), QStringLiteral("Download Default Document Failed!"));
        m_defaultTemplateError = 5;
        runNext();
        return;
    }
    m_defaultTemplate = openPrivateCopy(copy);
    if (!m_defaultTemplate) {
        m_defaultTemplateError = 5;
        runNext();
        return;
    }
    readDefaultTemplateSchemeColors();
    runNext();
}

void KCustomGenerateHandle::onDownloadFailed(TASKID task, const KDownloadErrorInfo &error)
{
    if (task != m_defaultTemplateTaskId)
        return;
    m_defaultTemplateTaskId = TASKID(-1);
    m_defaultTemplateError = (error.errorCode == kdownload::ErrorNetwork && error.httpStatus == 0) ? 19 : 5;
    runNext();
    logError(who("onDownloadFailed"), QStringLiteral("download default template failed!"));
    reportMonitor(downloadFailureFields(&error, QStringLiteral("template_default"),
                                        m_downloadStartTime.msecsTo(QTime::currentTime())));
}

bool KCustomGenerateHandle::copyCheckedDefaultTemplate(const QString &target) const
{
    // The copy is of the file whose MD5 was checked, and it is used only
    // when it still is what was checked (the file may have been rewritten
    // in place since).
    if (!m_defaultTemplateFile || !m_defaultTemplateFile->copyTo(target))
        return false;
    KYexOpenedFile copy;
    if (copy.open(target) && copy.md5Hex().compare(m_defaultTemplateMd5, Qt::CaseInsensitive) == 0)
        return true;
    logError(who("copyCheckedDefaultTemplate"), QStringLiteral("the default template changed since it was checked"));
    QFile::remove(target);
    return false;
}

quint64 KCustomGenerateHandle::openPrivateCopy(const QString &source)
{
    int code = 0;
    int slides = 0;
    return m_dispatcher->copyYexFile(source, QString(), QString::number(-1), code, slides);
}

void KCustomGenerateHandle::readDefaultTemplateSchemeColors()
{
    if (!m_defaultTemplate)
        return;
    const QJsonObject result = kaiyexdispatcher::dispatchServiceResultData(
        m_dispatcher->getMasterSchemeColors(m_defaultTemplate), QStringLiteral("getMasterSchemeColors"));
    m_defaultSchemeColors.insert(QStringLiteral("theme_colors"), QJsonArray());
    m_defaultSchemeColors.insert(QStringLiteral("background_type"), 1);
    if (result.contains(QStringLiteral("schemeColor")))
        m_defaultSchemeColors.insert(QStringLiteral("theme_colors"), result.value(QStringLiteral("schemeColor")));
    if (result.contains(QStringLiteral("backgroundType")))
        m_defaultSchemeColors.insert(QStringLiteral("background_type"), result.value(QStringLiteral("backgroundType")));
}

int KCustomGenerateHandle::getDefaultTemplateSchemeColor(const QString &requestId)
{
    if (m_runningOperation) {
        enqueueOperation(OpDefaultSchemeColor, QString(), QJsonObject(), requestId, {}, 0);
        return 0;
    }
    const QJsonValue type = m_defaultSchemeColors.value(QStringLiteral("background_type"));
    emit sigJsApiEvent(QStringLiteral("yex_ai_get_template_scheme_color"),
                       {{QStringLiteral("requestId"), requestId},
                        {QStringLiteral("backgroundType"), type.isUndefined() ? 1 : type.isDouble() ? type.toInt() : 0},
                        {QStringLiteral("schemeColor"),
                         m_defaultSchemeColors.value(QStringLiteral("theme_colors")).toArray().toVariantList()}});
    runNext();
    return 0;
}

void KCustomGenerateHandle::reportMonitor(const QVariantMap &fields)
{
    auto *owner = IKGenerationRun::of(m_owner.data());
    if (KYexGeneratePptInfoCollect *collect = owner ? owner->context().infoCollect : nullptr)
        collect->reportMap(kEventMonitor, fields);
}

// Configuration and records ---------------------------------------------------

int KCustomGenerateHandle::slideCountLimit()
{
    return remoteInt(remoteConfigItem(kConfigProject, QStringLiteral("slideCountLimit")), 50);
}

int KCustomGenerateHandle::pageShapeLimit()
{
    return remoteInt(remoteConfigItem(kConfigProject, QStringLiteral("pageShapeLimit")), 100);
}

qint64 KCustomGenerateHandle::defaultTemplateId()
{
    return remoteInt(remoteConfigItem(kConfigProject, QStringLiteral("defaultTemplateID")), 3332429);
}

QString KCustomGenerateHandle::templateHandbookLink()
{
    const RemoteConfigValuePtr item = remoteConfigItem(kConfigProject, QStringLiteral("templateHandbookLink"));
    if (item && item->kind == 2)
        return remoteText(item);
    KxApplication *app = KxApplication::instance();
    KDomainMgr *domains = app ? app->getDomainMgr() : nullptr;
    return (domains ? domains->getDomainUrl(QStringLiteral("ptabbix")) : QString()) + QStringLiteral("/s/QYZ2GRY2ADABC");
}

TemplateSlideId KCustomGenerateHandle::parseTemplateSlideId(const QVariant &element)
{
    const QVariantMap map = element.toMap();
    TemplateSlideId id;
    id.slide_index = map.value(QStringLiteral("slide_index")).toInt();
    id.slide_id = map.value(QStringLiteral("slide_id")).toInt();
    id.diagram_id = map.value(QStringLiteral("diagram_id")).toInt();
    return id;
}

QVariantMap KCustomGenerateHandle::downloadFailureFields(const KDownloadErrorInfo *error, const QString &requestType,
                                                         int milliseconds)
{
    return {{QStringLiteral("request_type"), requestType},
            {QStringLiteral("request_result"), QStringLiteral("fail")},
            {QStringLiteral("fail_code"), error ? error->httpStatus : 0},
            {QStringLiteral("total_duration"), milliseconds}};
}

QVariantMap KCustomGenerateHandle::clipFailureFields(int code)
{
    return {{QStringLiteral("request_type"), QStringLiteral("template_clipurl")},
            {QStringLiteral("request_result"), QStringLiteral("fail")},
            {QStringLiteral("fail_code"), code}};
}

int KCustomGenerateHandle::getGenerateSlidesCount(int pageType) const
{
    const quint64 handle = pageType == 1 ? m_userTemplate : pageType == 2 ? m_defaultTemplate : 0;
    return handle && m_filler ? m_filler->slideCountOf(handle) : 0;
}

// Dialogs, pictures, uploads and sign-in -------------------------------------

namespace {
struct FileKindLimits
{
    QStringList suffixes;
    qint64 limitKb = 0;
};

// The allowed suffixes and size limit of each file kind (1 to 4), read from
// the remote configuration once per process on first use.
const QHash<int, FileKindLimits> &fileKindLimits()
{
    static const QHash<int, FileKindLimits> table = [] {
        QHash<int, FileKindLimits> kinds;
        for (int type : {4, 1, 2, 3}) {
            const char *suffixKey = type == 3 ? "logoSupportSuffix" : type == 4 ? "templateSupportSuffix" : "bgSupportSuffix";
            const char *sizeKey = type == 3 ? "logoPictureSize" : type == 4 ? "templatefilesize" : "bgPictureSize";
            FileKindLimits limits;
            const RemoteConfigValuePtr item = remoteConfigItem(kConfigProject, QString::fromLatin1(suffixKey));
            if (!isRemoteArray(item)) {
                limits.suffixes = KCustomGenerateHandle::defaultSupportSuffixes(type);
            } else {
                for (const QJsonValue &v : configValueToJsonValue(item).toArray()) {
                    if (v.isString() && !v.toString().isEmpty())
                        limits.suffixes << v.toString();
                }
            }
            limits.limitKb = remoteInt(remoteConfigItem(kConfigProject, QString::fromLatin1(sizeKey)), int(kDefaultLimitKb));
            kinds.insert(type, limits);
        }
        return kinds;
    }();
    return table;
}
} // namespace

// A kind outside 1 to 4 has no suffix and the limit 0.
QStringList KCustomGenerateHandle::supportSuffixes(int type)
{
    return fileKindLimits().value(type).suffixes;
}

qint64 KCustomGenerateHandle::fileSizeLimit(int type)
{
    return fileKindLimits().value(type).limitKb;
}

QStringList KCustomGenerateHandle::defaultSupportSuffixes(int type)
{
    static const QStringList templateSuffixes{QStringLiteral("pptx"), QStringLiteral("ppt")};
    static const QStringList pictureSuffixes{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png")};
    return type == 4 ? templateSuffixes : pictureSuffixes;
}

QVariantMap KCustomGenerateHandle::getUserLoginInfo() const
{
    return {{QStringLiteral("isLoginOn"), isLoginOn()}};
}

QVariantMap KCustomGenerateHandle::uploadFileToOx5(const QString &path)
{
    if (path.isEmpty() || !m_uploader)
        return {};
    return uploadFileToOx5(KYexOpenedFile::openShared(path));
}

QVariantMap KCustomGenerateHandle::uploadFileToOx5(std::shared_ptr<KYexOpenedFile> file)
{
    if (!file || !m_uploader)
        return {};
    const QString key = m_uploader->uploadFile(std::move(file));
    if (key.isEmpty())
        return {};
    ++m_pageUploads[key];
    return {{QStringLiteral("uploadId"), key}};
}

QVariantMap KCustomGenerateHandle::uploadUserTemplateToOx5(int pageType)
{
    // The page names a preview picture of the last export by its index.
    if (!m_uploader || pageType < 0 || pageType >= m_previewImages.size())
        return {{QStringLiteral("code"), -1}};
    return uploadFileToOx5(m_previewImages.at(pageType));
}
