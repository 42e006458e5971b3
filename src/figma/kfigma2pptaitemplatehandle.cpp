#include "figma/kfigma2pptaitemplatehandle.h"

#include "figma/kfigma2ppthandle.h"
#include "transport/files/kxdocdownloadmanger.h"
#include "transport/shared/kyexidentifiers.h"
#include "transport/files/kyexfiledownloader.h"
#include "transport/http/kxaiserverconfig.h"
#include "transport/http/kxhttphost.h"
#include "transport/http/kxyexaigcnetwork.h"
#include "transport/http/kxyexserveraigcnetwork.h"
#include "transport/shared/kyexbaselog.h"

#include "mralite/kmxqinfocdetail.h"
#include "mralite/kvivaror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QUuid>

#include <cmath>
#include <memory>

namespace {
const char kReplyWho[] = "KFigma2PPTAITemplateHandle::onRequestThemeTemplateFinished";
const char kFailedWho[] = "KFigma2PPTAITemplateHandle::onDownloadFailed";
constexpr int kMonitorEvent = 10;
constexpr int kTemplateDownloadKind = 4;

// A whole decimal number (an id that names cache files); false for anything else.
bool wholeNumberText(const QJsonValue &value, QString *text)
{
    if (value.isDouble()) {
        const double d = value.toDouble();
        if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) > 9007199254740992.0)
            return false;
        *text = QString::number(qint64(d));
        return true;
    }
    if (!value.isString())
        return false;
    bool ok = false;
    const qint64 n = value.toString().toLongLong(&ok, 10);
    if (!ok || QString::number(n) != value.toString())
        return false;
    *text = value.toString();
    return true;
}

QVariantMap downloadRecord(const QJsonObject &file, const QString &rid, const QString &localPath, bool isPptx)
{
    return QVariantMap{{"themeId", rid},
                       {"url", file.value(QStringLiteral("storage_url")).toString()},
                       {"md5", file.value(QStringLiteral("md5")).toString()},
                       {"size", file.value(QStringLiteral("file_size")).toInt(0)},
                       {"localPath", localPath},
                       {"finished", false},
                       {"pptx", isPptx},
                       {"id", QString()}};
}
} // namespace

KFigmaTemplateReply parseTemplateResource(const QByteArray &reply, const QString &cacheDir)
{
    KFigmaTemplateReply result;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(reply, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        result.code = -1;
        return result;
    }
    const QJsonObject root = doc.object();
    result.code = root.value(QStringLiteral("code")).toInt(0);
    if (result.code != 0)
        return result;
    QJsonObject theme;
    for (const QJsonValue &item : root.value(QStringLiteral("data")).toObject().value(QStringLiteral("lists")).toArray()) {
        if (item.isObject()) {
            theme = item.toObject();
            result.hasTheme = true;
            break;
        }
    }
    if (!result.hasTheme)
        return result;
    // The id names the cache files: only a whole number may.
    result.validRid = wholeNumberText(theme.value(QStringLiteral("rid")), &result.rid);
    if (!result.validRid)
        return result;
    int assets = 0;
    auto add = [&](const QJsonObject &file) {
        bool isPptx = false;
        const QString url = file.value(QStringLiteral("storage_url")).toString();
        KFigma2PPTHandle::noteHandedOutResource(url);
        const QString name = KFigma2PPTAITemplateHandle::templateFileName(url, result.rid, assets + 1, isPptx);
        if (!isPptx)
            ++assets;
        result.records.append(downloadRecord(file, result.rid, cacheDir + name, isPptx));
    };
    add(theme);
    for (const QJsonValue &item : theme.value(QStringLiteral("rely_file_list")).toArray()) {
        const QJsonObject file = item.toObject();
        if (file.value(QStringLiteral("rest_type")).toString() == QLatin1String("cloudfont"))
            result.fonts.append(file.toVariantMap());
        else
            add(file);
    }
    return result;
}

KFigma2PPTAITemplateHandle::KFigma2PPTAITemplateHandle(IKDocument *, QObject *parent)
    : QObject(parent)
{
}

KFigma2PPTAITemplateHandle::~KFigma2PPTAITemplateHandle()
{
    KxYexAigcNetwork::instance()->cancelAll(this);
    if (m_downloader)
        m_downloader->cancelAll();
}

int KFigma2PPTAITemplateHandle::downloadAITemplate(const QString &themeId, int matchPictureType,
                                                   const QJsonObject &multiPageJsonObj, const QJsonArray &figmaList,
                                                   bool isToEnglish, const QJsonObject &extra, int slideInex)
{
    m_stopped = false;
    m_reported = false;
    KxYexAigcNetwork::instance()->cancelAll(this);
    if (m_downloader)
        m_downloader->cancelAll();
    m_params = QVariantMap{{"themeId", themeId},
                           {"matchPictureType", matchPictureType},
                           {"multiPageJsonObj", multiPageJsonObj},
                           {"figmaList", figmaList},
                           {"isToEnglish", isToEnglish},
                           {"extra", extra},
                           {"slideInex", qint64(slideInex)}};
    requestThemeTemplate(themeId);
    return 0;
}

void KFigma2PPTAITemplateHandle::requestThemeTemplate(const QString &themeId)
{
    QString rid;
    if (!wholeNumberText(QJsonValue(themeId), &rid)) {
        // Nothing is asked for an id the service cannot know.
        logError(QLatin1String(kReplyWho), QStringLiteral("the theme id is not a number"));
        fail(-1);
        return;
    }
    const QJsonObject extra = m_params.value(QStringLiteral("extra")).toJsonObject();
    const QString product = extra.value(QStringLiteral("product_name")).toString();
    const QString intention = extra.value(QStringLiteral("intention_code")).toString();
    const QJsonObject body{
        {"resources", QJsonArray{QJsonObject{{"rid", rid.toLongLong()}}}},
        {"download_key", QUuid::createUuid().toString(QUuid::Id128)},
        {"channel", "trunda-aippt-pc"},
        {"sub_channel", "trunda-aippt-pc"},
        {"client_type", "1-trunda-trunda-zep-aippt-pc"},
        {"component", "trunda-aippt-pc"},
        {"guid", kxhttphost::clientGuid()},
        {"hdid", kxhttphost::hardwareId()},
        {"uuid", KMXqInfoCDetail::getUuid()},
        {"dist", "1.1"},
        {"ai_request_params",
         QJsonObject{{"product_name", product.isEmpty() ? QStringLiteral("zep-yex-pc") : product},
                     {"intention_code", intention.isEmpty() ? QStringLiteral("zep_yex_generate_ppt") : intention}}}};
    m_startTime = QTime::currentTime();
    const QString id = KxYexAigcNetwork::instance()->request(
        QStringLiteral("POST"),
        kxhttphost::domainUrl(QStringLiteral("fenroapizep")) + QStringLiteral("/download/beautify/v2/ai_ppt/5"),
        QVariantMap{{"Content-Type", "application/json"}}, QJsonDocument(body).toJson(QJsonDocument::Indented), this,
        QStringLiteral("onRequestThemeTemplateFinished"), QVariantMap(), true, false);
    m_params.insert(QStringLiteral("requestId"), id);
}

void KFigma2PPTAITemplateHandle::sendUsage(const QString &type, const QString &result, const QVariant &failCode)
{
    QVariantMap fields{{"request_type", type},
                       {"total_duration", m_startTime.isValid() ? m_startTime.msecsTo(QTime::currentTime()) : 0},
                       {"request_result", result}};
    if (failCode.isValid())
        fields.insert(QStringLiteral("fail_code"), failCode);
    emit sigSendFigmaInfoCollect(kMonitorEvent, fields);
}

void KFigma2PPTAITemplateHandle::fail(int code)
{
    if (m_reported)
        return;
    m_reported = true;
    emit sigTemplateDownloaded(templateResultCode(code), m_params);
}

void KFigma2PPTAITemplateHandle::onRequestThemeTemplateFinished(const QString &requestId, const QByteArray &reply)
{
    if (m_stopped || requestId != m_params.value(QStringLiteral("requestId")).toString())
        return;
    QNetworkReply *network = KxYexAigcNetwork::instance()->currentReply();
    const bool transferFailed = network && network->error() != QNetworkReply::NoError;
    const QString cacheDir = templateCacheDir();
    const KFigmaTemplateReply parsed =
        transferFailed || cacheDir.isEmpty() ? KFigmaTemplateReply{-1} : parseTemplateResource(reply, cacheDir);
    int code = parsed.code;
    if (code == 0) {
        sendUsage(QStringLiteral("template_ai"), QStringLiteral("success"));
        if (parsed.hasTheme && parsed.validRid) {
            QVariantList records = parsed.records;
            m_startTime = QTime::currentTime();
            for (QVariant &value : records) {
                QVariantMap record = value.toMap();
                const QString id = downloadFile(record);
                record.insert(QStringLiteral("id"), id);
                if (id.isEmpty())
                    record.insert(QStringLiteral("finished"), true);
                value = record;
            }
            if (!parsed.fonts.isEmpty())
                emit sigDownloadTemplateFont(QVariantMap{{"fontLists", parsed.fonts}});
            m_params.insert(QStringLiteral("downloadInfo"), records);
            checkFinished(records, m_params);
            return;
        }
        // A theme without files, or whose id names no cache file.
        code = parsed.hasTheme ? -1 : 0;
    }
    sendUsage(QStringLiteral("template_ai"), QStringLiteral("fail"), code);
    fail(code);
    const QString bytes = kxhttphost::contentLogEnabled() ? QString::fromUtf8(reply.left(100)) : QStringLiteral("-");
    logError(QLatin1String(kReplyWho), QStringLiteral("requestId:%1, bytes:%2").arg(requestId, bytes));
}

QString KFigma2PPTAITemplateHandle::downloadFile(QVariantMap &record)
{
    if (!m_downloader) {
        auto *downloader = new KYexFileDownloader(std::make_shared<KxYexServerAigcNetwork>(), this);
        connect(downloader, &IKYexFileDownloader::sigDownloadSuccess, this,
                &KFigma2PPTAITemplateHandle::onDownloadFinished, Qt::QueuedConnection);
        connect(downloader, &IKYexFileDownloader::sigDownloadFailed, this,
                &KFigma2PPTAITemplateHandle::onDownloadFailed, Qt::QueuedConnection);
        m_downloader = downloader;
    }
    const QString path = record.value(QStringLiteral("localPath")).toString();
    const QString md5 = record.value(QStringLiteral("md5")).toString();
    const QFileInfo cached(path);
    if (cached.isFile() && cached.size() == record.value(QStringLiteral("size")).toLongLong() && !md5.isEmpty()
        && checkFileMd5(path, md5))
        return QString();
    // The template and its files are opened into the user's document: they
    // are fetched over https only.
    const QString url = record.value(QStringLiteral("url")).toString();
    QString id;
    if (KxDocDownloadManger::isHttpsFileAddress(url))
        id = m_downloader->download(url, path, kTemplateDownloadKind, record, false);
    else
        logError(QLatin1String(kFailedWho), QStringLiteral("a template file is not downloaded: not an https address"));
    if (id.isEmpty()) {
        // A download that cannot start fails like any other.
        id = QStringLiteral("unstarted:") + path;
        QMetaObject::invokeMethod(this, [this, id, record] { onDownloadFailed(id, -1, record); },
                                  Qt::QueuedConnection);
    }
    return id;
}

bool KFigma2PPTAITemplateHandle::isTaskOfRun(const QString &taskId) const
{
    for (const QVariant &value : m_params.value(QStringLiteral("downloadInfo")).toList()) {
        if (!taskId.isEmpty() && value.toMap().value(QStringLiteral("id")).toString() == taskId)
            return true;
    }
    return false;
}

void KFigma2PPTAITemplateHandle::onDownloadFinished(const QString &taskId, const QString &, const QString &savedPath,
                                                    const QVariantMap &record)
{
    // Downloads of an earlier run say nothing about this one.
    if (m_stopped || !isTaskOfRun(taskId))
        return;
    const QString md5 = record.value(QStringLiteral("md5")).toString();
    if (!md5.isEmpty() && !checkFileMd5(savedPath, md5)) {
        // A file that is not the one the service described is not used, nor kept.
        if (QFileInfo(savedPath).absolutePath() == QFileInfo(templateCacheDir()).absolutePath())
            QFile::remove(savedPath);
        onDownloadFailed(taskId, -1, record);
        return;
    }
    sendUsage(QStringLiteral("template_download"), QStringLiteral("success"));
    QVariantList records = m_params.value(QStringLiteral("downloadInfo")).toList();
    for (QVariant &value : records) {
        QVariantMap r = value.toMap();
        if (r.value(QStringLiteral("id")).toString() == taskId) {
            r.insert(QStringLiteral("finished"), true);
            value = r;
            break;
        }
    }
    m_params.insert(QStringLiteral("downloadInfo"), records);
    checkFinished(records, m_params);
}

void KFigma2PPTAITemplateHandle::onDownloadFailed(const QString &taskId, int errorCode, const QVariantMap &record)
{
    if (m_stopped || !isTaskOfRun(taskId))
        return;
    sendUsage(QStringLiteral("template_download"), QStringLiteral("fail"), errorCode);
    logError(QLatin1String(kFailedWho), QStringLiteral("Download failed. ThemeId: %1, ErrorCode: %2")
                                            .arg(record.value(QStringLiteral("themeId")).toString())
                                            .arg(errorCode));
    fail(errorCode);
}

void KFigma2PPTAITemplateHandle::checkFinished(QVariantList &records, QVariantMap &params)
{
    QStringList keep;
    QString templatePath;
    for (const QVariant &value : qAsConst(records)) {
        const QVariantMap record = value.toMap();
        if (!record.value(QStringLiteral("finished")).toBool())
            return;
        const QString path = record.value(QStringLiteral("localPath")).toString();
        if (!path.isEmpty())
            keep.append(path);
        if (record.value(QStringLiteral("pptx")).toBool())
            templatePath = path;
    }
    if (m_stopped || m_reported)
        return;
    m_reported = true;
    params.insert(QStringLiteral("tempaltePath"), templatePath);
    emit sigTemplateDownloaded(0, params);
    clearTemplateCache(keep, templateCacheLimit());
}

void KFigma2PPTAITemplateHandle::stopDownload()
{
    m_stopped = true;
    KxYexAigcNetwork::instance()->cancelAll(this);
    if (m_downloader)
        m_downloader->cancelAll();
}

QString KFigma2PPTAITemplateHandle::templateCacheDir()
{
    // Empty without a user folder: nothing is cached, nothing cleared.
    const QString dir = figmaResourceDir();
    if (dir.isEmpty())
        return QString();
    QDir().mkpath(dir);
    return QDir::cleanPath(dir) + QDir::separator();
}

QString KFigma2PPTAITemplateHandle::templateFileName(const QString &url, const QString &rid, int assetNumber,
                                                     bool &isPptx)
{
    isPptx = url.endsWith(QLatin1String(".pptx"), Qt::CaseInsensitive);
    return isPptx ? rid + QStringLiteral(".pptx") : QStringLiteral("assets_%1_%2.zip").arg(rid).arg(assetNumber);
}

void KFigma2PPTAITemplateHandle::clearTemplateCache(const QStringList &keepPaths, int limit)
{
    const QString cacheDir = templateCacheDir();
    if (cacheDir.isEmpty())
        return;
    QDir dir(cacheDir);
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Time | QDir::Reversed);
    QFileInfoList candidates;
    for (const QFileInfo &file : files) {
        const QString name = file.fileName();
        if (name.endsWith(QLatin1String(".pptx"), Qt::CaseInsensitive)
            || (name.startsWith(QLatin1String("assets_"), Qt::CaseInsensitive)
                && name.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive)))
            candidates.append(file);
    }
    int count = candidates.size();
    for (const QFileInfo &file : qAsConst(candidates)) {
        if (count <= limit)
            break;
        bool kept = false;
        for (const QString &keep : keepPaths) {
            const QFileInfo k(keep);
            if (file.fileName().compare(k.fileName(), Qt::CaseInsensitive) == 0
                || file.absoluteFilePath().compare(k.absoluteFilePath(), Qt::CaseInsensitive) == 0) {
                kept = true;
                break;
            }
        }
        if (kept)
            continue;
        QFile::remove(file.absoluteFilePath());
        --count;
    }
}

int KFigma2PPTAITemplateHandle::templateResultCode(int code)
{
    switch (code) {
    case 400000100:
    case 400000101:
    case 400000102:
    case 400000103:
    case 400000104:
    case 400000105:
    case 403020100:
    case 403020104:
    case 500010200:
        return 500;
    default:
        return 401;
    }
}

int KFigma2PPTAITemplateHandle::readTemplateCacheLimit()
{
    const RemoteConfigValuePtr item = remoteConfigItem(67323, QStringLiteral("maxTemplateCache"));
    if (remoteNumberIsWhole(item))
        return int(std::lround(item->numberValue));
    return 100;
}

int KFigma2PPTAITemplateHandle::templateCacheLimit()
{
    static const int limit = readTemplateCacheLimit();
    return limit;
}
