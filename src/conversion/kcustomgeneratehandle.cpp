#include "conversion/kcustomgeneratehandle.h"

#include "panels/kyexpanelhost.h"
#include "support/kyexnavimoutillite.h"
#include "support/kyexremoteconfig.h"
#include "transport/bridges/kxaigatewayhelper.h"
#include "transport/files/kyexox5uploader.h"
#include "transport/http/kxaiserverconfig.h"
#include "transport/shared/kyexbaselog.h"

#include "hoxel/kxmainwindow.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMetaObject>

namespace {
const qint64 kTemplateProject = 55320;
const qint64 kDefaultLimitKb = 51200;
const char kThumbnailCallback[] = "yex_ai_requestThumbnailData_callback";

// The picture format of the content ("png", "jpeg", "gif", "bmp", "svg",
// "webp"); empty for anything else.
QString pictureFormat(QFile &file)
{
    const QByteArray head = file.peek(512);
    if (head.startsWith("RIFF") && head.mid(8, 4) == "WEBP")
        return QStringLiteral("webp");
    const QByteArray trimmed = head.trimmed();
    if (trimmed.startsWith("<svg") || (trimmed.startsWith("<?xml") && head.contains("<svg")))
        return QStringLiteral("svg");
    const QString format = QString::fromLatin1(QImageReader::imageFormat(&file)).toLower();
    static const QStringList known{QStringLiteral("png"), QStringLiteral("jpeg"), QStringLiteral("jpg"),
                                   QStringLiteral("gif"), QStringLiteral("bmp")};
    return known.contains(format) ? (format == QLatin1String("jpg") ? QStringLiteral("jpeg") : format) : QString();
}
} // namespace

KCustomGenerateHandle::KCustomGenerateHandle(QObject *owner) : QObject(owner)
{
}

KCustomGenerateHandle::~KCustomGenerateHandle() = default;

void KCustomGenerateHandle::cleanup()
{
    ++m_cleanups;
    m_queue.clear();
    m_running = false;
}

QStringList KCustomGenerateHandle::supportedSuffixes(int type)
{
    const char *key = type == 3 ? "logoSupportSuffix" : type == 4 ? "templateSupportSuffix" : "bgSupportSuffix";
    const RemoteConfigValuePtr item = remoteConfigItem(kTemplateProject, QString::fromLatin1(key));
    if (!isRemoteArray(item)) {
        if (type == 4)
            return {QStringLiteral("pptx"), QStringLiteral("ppt")};
        return {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png")};
    }
    QStringList suffixes;
    for (const QJsonValue &v : configValueToJsonValue(item).toArray()) {
        if (v.isString() && !v.toString().isEmpty())
            suffixes << v.toString();
    }
    return suffixes;
}

qint64 KCustomGenerateHandle::sizeLimitKb(int type)
{
    const char *key = type == 3 ? "logoPictureSize" : type == 4 ? "templatefilesize" : "bgPictureSize";
    return remoteInt(remoteConfigItem(kTemplateProject, QString::fromLatin1(key)), int(kDefaultLimitKb));
}

bool KCustomGenerateHandle::isChosenFile(const QString &path) const
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return !canonical.isEmpty() && m_chosenFiles.contains(canonical);
}

// --- the queue of template operations

HRESULT KCustomGenerateHandle::enqueue(int operation, const QString &method, const QString &requestId,
                                       const QVariantMap &args)
{
    m_queue.append({operation, method, requestId, args});
    if (!m_running) {
        m_running = true;
        QMetaObject::invokeMethod(this, &KCustomGenerateHandle::runNext, Qt::QueuedConnection);
    }
    return S_OK;
}

void KCustomGenerateHandle::runNext()
{
    if (m_queue.isEmpty()) {
        m_running = false;
        return;
    }
    const Request request = m_queue.takeFirst();
    finishOperation(request);
    if (m_queue.isEmpty())
        m_running = false;
    else
        QMetaObject::invokeMethod(this, &KCustomGenerateHandle::runNext, Qt::QueuedConnection);
}

void KCustomGenerateHandle::finishOperation(const Request &request)
{
    switch (request.operation) {
    case FillCurrentTemplate:
        emit sigJsApiEvent(QStringLiteral("yex_ai_insert_progress_callback"),
                           {{QStringLiteral("code"), 0}, {QStringLiteral("index"), 0}, {QStringLiteral("isFinish"), true}});
        break;
    case FillDefaultTemplate:
    case CreateUserTemplate:
    case ExportPreviews:
        emit sigJsApiEvent(QString::fromLatin1(kThumbnailCallback),
                           {{QStringLiteral("requestId"), request.requestId},
                            {QStringLiteral("code"), 0},
                            {QStringLiteral("slides"), QVariantList()}});
        break;
    case DefaultSchemeColor:
        emit sigJsApiEvent(QStringLiteral("yex_ai_get_template_scheme_color"),
                           {{QStringLiteral("requestId"), request.requestId},
                            {QStringLiteral("backgroundType"), 0},
                            {QStringLiteral("schemeColor"), QVariantList()}});
        break;
    default:
        break; // the apply and page-type operations do not call the page back
    }
}

HRESULT KCustomGenerateHandle::applyBackgroundFromCustom(const QString &requestId, const QString &path)
{
    return enqueue(ApplyCustom, QStringLiteral("changeMasterBackground"), requestId, {{QStringLiteral("imgPath"), path}});
}

HRESULT KCustomGenerateHandle::applyCoverFromCustom(const QString &requestId, const QString &path)
{
    return enqueue(ApplyCustom, QStringLiteral("changeTitlePageBackground"), requestId,
                   {{QStringLiteral("imgPath"), path}});
}

HRESULT KCustomGenerateHandle::applyLogoFromCustom(const QString &requestId, const QString &path, int position)
{
    return enqueue(ApplyCustom, QStringLiteral("insertCustomLogoForAllSlide"), requestId,
                   {{QStringLiteral("imgPath"), path},
                    {QStringLiteral("imgWidth"), 170},
                    {QStringLiteral("imgHeight"), 43},
                    {QStringLiteral("imgLeft"), 9},
                    {QStringLiteral("imgTop"), 6},
                    {QStringLiteral("logoPosType"), position}});
}

HRESULT KCustomGenerateHandle::applySchemeColorFromCustom(const QString &requestId, const QJsonArray &colors,
                                                          int backgroundType)
{
    return enqueue(ApplyCustom, QStringLiteral("applyMasterSchemeColors"), requestId,
                   {{QStringLiteral("theme_colors"), colors.toVariantList()},
                    {QStringLiteral("background_type"), backgroundType}});
}

HRESULT KCustomGenerateHandle::applySchemeColorForCover(const QString &requestId, const QJsonArray &colors,
                                                        int backgroundType)
{
    return enqueue(CoverSchemeColor, QStringLiteral("applyTitlePageSchemeColors"), requestId,
                   {{QStringLiteral("theme_colors"), colors.toVariantList()},
                    {QStringLiteral("background_type"), backgroundType}});
}

HRESULT KCustomGenerateHandle::cancelUploadTemplate()
{
    QList<Request> kept;
    for (const Request &r : m_queue) {
        if (r.operation != CreateUserTemplate)
            kept.append(r);
    }
    m_queue = kept;
    return S_OK;
}

HRESULT KCustomGenerateHandle::changePageType(const QString &requestId, int pageType)
{
    if ((pageType != 1 && pageType != 2) || pageType == m_pageType || (pageType == 1 && m_userTemplate.isEmpty()))
        return E_FAIL;
    m_pageType = pageType;
    return enqueue(ChangePageType, QString(), requestId, {{QStringLiteral("pageType"), pageType}});
}

QVariantMap KCustomGenerateHandle::deleteUserTemplate()
{
    if (m_pageType != 1 || m_userTemplate.isEmpty())
        return {{QStringLiteral("code"), 15}};
    m_userTemplate.clear();
    m_pageType = 2;
    return {{QStringLiteral("code"), 0}};
}

QVariantMap KCustomGenerateHandle::exportPreviewImg(const QString &requestId)
{
    enqueue(ExportPreviews, QString(), requestId, {});
    return {{QStringLiteral("code"), 0}};
}

HRESULT KCustomGenerateHandle::generatePptFromDefaultTemplate(const QJsonObject &body, const QString &requestId,
                                                              int imageFrom)
{
    m_lastOutline = body;
    m_lastRequestId = requestId;
    m_lastPictureSource = imageFrom;
    return enqueue(FillDefaultTemplate, QString(), requestId,
                   {{QStringLiteral("body"), body.toVariantMap()}, {QStringLiteral("imageFrom"), imageFrom}});
}

void KCustomGenerateHandle::getDefaultTemplateSchemeColor(const QString &requestId)
{
    enqueue(DefaultSchemeColor, QString(), requestId, {});
}

int KCustomGenerateHandle::getGenerateSlidesCount(int) const
{
    return 0; // no template presentation is open yet
}

HRESULT KCustomGenerateHandle::requestThumbnailData(const QString &path, const QJsonObject &body,
                                                    const QString &requestId)
{
    if (!isLoginOn()) {
        logError(QStringLiteral("KCustomGenerateHandle"), QStringLiteral("createTemplateFromWeb failed, Un Login Error!"));
        emit sigJsApiEvent(QString::fromLatin1(kThumbnailCallback),
                           {{QStringLiteral("requestId"), requestId},
                            {QStringLiteral("code"), 403},
                            {QStringLiteral("index"), 0},
                            {QStringLiteral("isFinish"), true}});
        return S_OK;
    }
    m_userTemplate = path;
    emit sigJsApiEvent(QStringLiteral("yex_ai_upload_template_finished_operation"),
                       {{QStringLiteral("requestId"), requestId},
                        {QStringLiteral("operation"), QStringLiteral("asynStart")},
                        {QStringLiteral("code"), 0}});
    return enqueue(CreateUserTemplate, QString(), requestId,
                   {{QStringLiteral("filePath"), path}, {QStringLiteral("body"), body.toVariantMap()}});
}

HRESULT KCustomGenerateHandle::sendInsertProgress()
{
    return enqueue(FillCurrentTemplate, QString(), QString(), {});
}

// --- dialogs and pictures

QVariantMap KCustomGenerateHandle::chooseFile(const QString &title, const QStringList &suffixes,
                                              const QString &defaultPath)
{
    Q_UNUSED(defaultPath)
    QVariantMap cloud;
    const QStringList files =
        KYexnavimoUtilLite::openHostFileDialog(kyexpanels::currentMainWindow(), title, title, suffixes, &cloud);
    if (files.isEmpty() || files.first().isEmpty())
        return {};
    QVariantMap chosen = cloud;
    chosen.insert(QStringLiteral("filePath"), files.first());
    chosen.insert(QStringLiteral("FileSize"), QFileInfo(files.first()).size());
    chosen.insert(QStringLiteral("isCloud"), !cloud.value(QStringLiteral("CloudFileId")).toString().isEmpty());
    const QString canonical = QFileInfo(files.first()).canonicalFilePath();
    if (!canonical.isEmpty())
        m_chosenFiles.insert(canonical);
    return chosen;
}

QVariantMap KCustomGenerateHandle::choosePicture(int type, const QString &, const QString &defaultPath)
{
    const QStringList suffixes = supportedSuffixes(type);
    if (suffixes.isEmpty())
        return {{QStringLiteral("code"), 14}};
    const QVariantMap chosen = chooseFile(tr("Choose Picture"), suffixes, defaultPath);
    if (chosen.isEmpty())
        return {{QStringLiteral("code"), -1}};
    const QString path = chosen.value(QStringLiteral("filePath")).toString();
    if (QFileInfo(path).size() / 1024 > sizeLimitKb(type))
        return {{QStringLiteral("code"), 17}};
    QVariantMap info = getPictureInfo(path, type);
    info.insert(QStringLiteral("isCloud"), chosen.value(QStringLiteral("isCloud")).toBool());
    return info;
}

QVariantMap KCustomGenerateHandle::chooseTemplateFile(const QString &)
{
    QVariantMap chosen = chooseFile(tr("Open File"), supportedSuffixes(4), QString());
    if (chosen.isEmpty())
        return {};
    QVariantMap answer{{QStringLiteral("code"), 0},
                       {QStringLiteral("CloudFileId"), chosen.value(QStringLiteral("CloudFileId")).toString()},
                       {QStringLiteral("CloudGroupIds"), chosen.value(QStringLiteral("CloudGroupIds")).toString()},
                       {QStringLiteral("filePath"), chosen.value(QStringLiteral("filePath"))},
                       {QStringLiteral("FileSize"), chosen.value(QStringLiteral("FileSize"))},
                       {QStringLiteral("isCloud"), chosen.value(QStringLiteral("isCloud"))}};
    return answer;
}

QVariantMap KCustomGenerateHandle::getPictureInfo(const QString &path, int type) const
{
    if (path.isEmpty())
        return {{QStringLiteral("code"), -1}};
    QVariantMap info{{QStringLiteral("filePath"), path}};
    QFile file(path);
    const qint64 size = QFileInfo(path).size();
    info.insert(QStringLiteral("fileSize"), size);
    if (size / 1024 > sizeLimitKb(type)) {
        info.insert(QStringLiteral("code"), 17);
        return info;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        info.insert(QStringLiteral("code"), 13);
        return info;
    }
    if (size == 0) {
        info.insert(QStringLiteral("code"), -1);
        return info;
    }
    const QString format = pictureFormat(file);
    if (format.isEmpty()) {
        info.insert(QStringLiteral("code"), 13);
        return info;
    }
    const QString mime = format == QLatin1String("svg") ? QStringLiteral("svg+xml") : format;
    info.insert(QStringLiteral("code"), 0);
    info.insert(QStringLiteral("data"), QStringLiteral("data:image/") + mime + QStringLiteral(";base64,")
                                            + QString::fromLatin1(file.readAll().toBase64()));
    return info;
}

QVariantMap KCustomGenerateHandle::getUserLoginInfo() const
{
    return {{QStringLiteral("isLoginOn"), isLoginOn()}};
}

// --- uploads

QVariantMap KCustomGenerateHandle::uploadFileToOx5(const QString &path)
{
    if (path.isEmpty())
        return {};
    if (!m_uploader) {
        m_uploader = new KYexOx5Uploader(this);
        connect(m_uploader, &KYexOx5Uploader::sigUploadSuccess, this,
                [this](const QString &key, const QString &, const QString &url) {
                    emit sigJsApiEvent(QStringLiteral("yex_ai_upload_file_callback"),
                                       {{QStringLiteral("code"), 0},
                                        {QStringLiteral("uploadId"), key},
                                        {QStringLiteral("fileUrl"), url}});
                });
        connect(m_uploader, &KYexOx5Uploader::sigUploadFailed, this, [this](const QString &key) {
            emit sigJsApiEvent(QStringLiteral("yex_ai_upload_file_callback"),
                               {{QStringLiteral("code"), 1}, {QStringLiteral("uploadId"), key}});
        });
    }
    const QString key = m_uploader->uploadFile(path);
    if (key.isEmpty())
        return {};
    return {{QStringLiteral("uploadId"), key}};
}

QVariantMap KCustomGenerateHandle::uploadUserTemplateToOx5(int pageType)
{
    if (pageType != 1 || m_userTemplate.isEmpty())
        return {{QStringLiteral("code"), -1}};
    const QVariantMap answer = uploadFileToOx5(m_userTemplate);
    return answer.isEmpty() ? QVariantMap{{QStringLiteral("code"), -1}} : answer;
}
