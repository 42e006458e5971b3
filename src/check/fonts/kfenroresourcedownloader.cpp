#include "check/fonts/kfenroresourcedownloader.h"

#include "check/rules/kcheckgeometry.h"
#include "intentions/templates/service/ktemplateservice.h"
#include "support/system/kyexcryptowrappers.h"
#include "support/text/kyextextutils.h"
#include "transport/bridges/downloadhelper.h"
#include "transport/bridges/kyexunzip.h"
#include "transport/http/kxhttphost.h"
#include "transport/http/kxrequestsign.h"
#include "transport/http/kxyexaigcnetwork.h"
#include "transport/shared/kyexbaselog.h"

#include "mralite/kmxqinfocdetail.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRawFont>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>

namespace kyexnavimocheckppt {

namespace {
// What the files of one font package may hold together once unpacked.
constexpr qint64 kMaxFontPackageBytes = 256ll * 1024 * 1024;
const QString kWho = QStringLiteral("KFenroResourceDownloader");
const wchar_t *const kTag = L"checkppt download font";

bool isFontFileName(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix();
    return suffix.compare(QLatin1String("ttf"), Qt::CaseInsensitive) == 0
           || suffix.compare(QLatin1String("otf"), Qt::CaseInsensitive) == 0;
}

// Whether the file is a font the font engine can load: only such a file is
// taken (and so registered with the process); an archive's entry may hold anything.
bool loadsAsFont(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return QRawFont(file.readAll(), 12).isValid();
}

// The path of a name inside the hidden font folder; empty when the name
// leaves no plain file name.
QString hiddenFontPath(const QString &name)
{
    const QString safe = DownloadHelper::safeFileName(name);
    return safe.isEmpty() ? QString() : makeHiddenCacheDir() + safe;
}
} // namespace

FontServiceReply readFontServiceReply(const QByteArray &reply)
{
    FontServiceReply out;
    if (reply.isEmpty())
        return out;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(reply, &error);
    if (error.error != QJsonParseError::NoError)
        return out;
    const QJsonObject object = doc.object();
    const QJsonValue code = object.value(QStringLiteral("code"));
    if (code.isUndefined())
        out.code = 0;
    else if (code.isDouble())
        out.code = code.toInt(-1);
    else
        return out;
    for (const QJsonValue &entry : object.value(QStringLiteral("data")).toObject().value(QStringLiteral("lists")).toArray())
        out.storageUrls.append(entry.toObject().value(QStringLiteral("storage_url")).toString());
    return out;
}

KFenroResourceDownloader::KFenroResourceDownloader(QObject *parent) : QObject(parent)
{
    downloadTasks = new KMultiDownloadTasks(kTag, this);
    connect(downloadTasks, &KMultiDownloadTasks::onSuccess, this, &KFenroResourceDownloader::onDownloadSuccess);
    connect(downloadTasks, &KMultiDownloadTasks::onError, this, &KFenroResourceDownloader::onDownloadFailure);
}

KFenroResourceDownloader::~KFenroResourceDownloader()
{
    KxYexAigcNetwork::instance()->cancelAll(this);
}

void KFenroResourceDownloader::requestFontBatch(int cmdId, const KFenroFontInfo &font, QObject *receiver,
                                                const QString &slot)
{
    const QJsonObject body{
        {"download_key", templateservice::newDownloadKey()},
        {"channel", "newest_0_pptagent"},
        {"sub_channel", "pc_fenro_font19"},
        {"client_type", "pptagent_font"},
        {"component", "ppt_agent"},
        {"guid", KMXqInfoCDetail::getGuid()},
        {"hdid", KMXqInfoCDetail::getHdid()},
        {"uuid", KMXqInfoCDetail::getUuid()},
        {"dist", "1.1"},
        {"version", KMXqInfoCDetail::getVersion()},
        {"extra", QJsonObject{{"platform", 8}, {"app_type", 1}}},
        {"ids", QJsonArray{QJsonObject{{"third_id", QString()},
                                       {"id", font.id},
                                       {"resource_key_id", 0},
                                       {"origin", QString()},
                                       {"rid", font.rid},
                                       {"sun_ids", QJsonValue::Null}}}},
    };
    const QVariantMap headers{{QStringLiteral("zep-fenro-request-id"), newClientRequestId().toUtf8()},
                              {QStringLiteral("Content-Type"), QByteArray("application/json")},
                              {QStringLiteral("rmsp"), templateservice::rmsp().toUtf8()}};
    send(templateservice::domainBase() + QStringLiteral("/download/v2/adapter/batch/0"), headers,
         QJsonDocument(body).toJson(QJsonDocument::Indented), cmdId, font, receiver, slot);
}

void KFenroResourceDownloader::requestCloudFontToken(int cmdId, const KFenroFontInfo &font, QObject *receiver,
                                                     const QString &slot)
{
    const QJsonObject object{{"rid", font.rid},
                             {"id", font.id},
                             {"timestamp", QDateTime::currentSecsSinceEpoch()},
                             {"device_id", KMXqInfoCDetail::getHdid3()},
                             {"resource_key_id", 65}};
    const QByteArray body = QJsonDocument(object).toJson(QJsonDocument::Indented);
    const QByteArray token = aes256EcbEncryptBase64(body);
    if (token.isEmpty()) {
        logError(kWho + QStringLiteral("::requestCloudFontToken"),
                 QStringLiteral("the font request is not sent: its token cannot be made"));
        invoke(PendingRequest{cmdId, receiver, slot, font}, -1);
        return;
    }
    QUrl url(templateservice::domainBase() + QStringLiteral("/download/pre/v2/token/cloudfont"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("rmsp"), templateservice::rmsp());
    url.setQuery(query);
    // The content type is the one a POST without any goes out with; naming it
    // keeps the request as the service gets it and the network layer quiet.
    const QVariantMap headers{{QStringLiteral("zep-fenro-request-id"), newClientRequestId().toUtf8()},
                              {QStringLiteral("token"), token},
                              {QStringLiteral("caller"), QByteArray("pc_windows")},
                              {QStringLiteral("Content-Type"), QByteArray("application/x-www-form-urlencoded")}};
    send(url.toString(QUrl::FullyEncoded), headers, body, cmdId, font, receiver, slot);
}

void KFenroResourceDownloader::send(const QString &url, const QVariantMap &headers, const QByteArray &body,
                                    int cmdId, const KFenroFontInfo &font, QObject *receiver, const QString &slot)
{
    const QString requestId = KxYexAigcNetwork::instance()->request(
        QStringLiteral("POST"), url, headers, body, this, QStringLiteral("onRequestFontFinish"), QVariantMap(), true,
        false, QString());
    pendingRequests.insert(requestId, PendingRequest{cmdId, receiver, slot, font});
}

void KFenroResourceDownloader::onRequestFontFinish(const QString &requestId, const QByteArray &reply)
{
    if (!pendingRequests.contains(requestId))
        return;
    logVariantMap(kWho + QStringLiteral("::onRequestFontFinish"), {{QStringLiteral("reply"), QString::fromUtf8(reply)}});
    const FontServiceReply answered = readFontServiceReply(reply);
    if (answered.code != 0) {
        answer(requestId, answered.code);
        return;
    }
    bool started = false;
    for (const QString &url : answered.storageUrls)
        started = queueFontDownloads(requestId, url) || started;
    // A reply without a file to download gives no font.
    if (!started)
        answer(requestId, -1);
}

bool KFenroResourceDownloader::queueFontDownloads(const QString &requestId, const QString &url)
{
    // Font files are fetched only over https from the program's own service
    // hosts; the name is the url's last path part.
    if (!kxhttphost::isServiceHttpsUrl(QUrl(url, QUrl::StrictMode)) || !downloadTasks)
        return false;
    const QString pathPart = url.left(url.lastIndexOf(QLatin1Char('?')) == -1 ? url.size() : url.lastIndexOf(QLatin1Char('?')));
    const QString savePath = hiddenFontPath(pathPart.mid(pathPart.lastIndexOf(QLatin1Char('/')) + 1));
    if (savePath.isEmpty())
        return false;
    KDownloadParams params;
    params.setSavePath(savePath);
    params.setUrl(url);
    params.setOperation(5);
    params.setPriority(3);
    params.setEnableSSL(true);
    params.setTag(kTag);
    const TASKID task = KDownloadMgr::defaultInstance()->createTask(params);
    if (task == 0)
        return false;
    downloadTasks->append(task);
    taskRequests.insert(task, requestId);
    downloadTasks->run();
    return true;
}

QString KFenroResourceDownloader::placeFontFile(const QString &downloadedPath, const QString &fontName) const
{
    const QString safeName = DownloadHelper::safeFileName(fontName);
    const QString target = safeName.isEmpty() ? QString() : makeHiddenCacheDir() + safeName + QStringLiteral(".ttf");
    const QString folder = makeHiddenCacheDir();
    QString source;
    // An archive is unpacked into a folder of its own inside the hidden
    // folder, so that a refused or half-unpacked archive neither leaves files
    // behind nor replaces a font file already there; it goes with its files.
    QTemporaryDir unpacked(folder + QStringLiteral("unpack-XXXXXX"));
    if (isFontFileName(downloadedPath)) {
        source = downloadedPath;
    } else {
        QStringList names;
        const bool whole =
            unpacked.isValid() && unzipAll(downloadedPath, unpacked.path(), names, kMaxFontPackageBytes);
        if (downloadedPath != target)
            QFile::remove(downloadedPath);
        if (!whole || names.isEmpty())
            return QString();
        source = unpacked.path() + QLatin1Char('/') + names.first();
    }
    if (target.isEmpty() || !loadsAsFont(source)) {
        QFile::remove(source);
        return QString();
    }
    if (source != target) {
        QFile::remove(target);
        if (!QFile::rename(source, target)) {
            QFile::remove(source);
            return QString();
        }
    }
    return target;
}

void KFenroResourceDownloader::onDownloadSuccess(TASKID task, const QString &filePath, const QByteArray &)
{
    const QString requestId = taskRequests.take(task);
    if (requestId.isEmpty())
        return;
    auto pending = pendingRequests.find(requestId);
    if (pending == pendingRequests.end())
        return;
    const QString placed = placeFontFile(filePath, pending->font.name);
    if (placed.isEmpty()) {
        logError(kWho + QStringLiteral("::onDownloadSuccess"), QStringLiteral("the downloaded file gives no font file"));
        fileFailed(requestId, -1);
        return;
    }
    pending->font.filePath = placed;
    answer(requestId, 0);
}

void KFenroResourceDownloader::onDownloadFailure(TASKID task, const KDownloadErrorInfo &error)
{
    const QString requestId = taskRequests.take(task);
    if (!requestId.isEmpty() && pendingRequests.contains(requestId))
        fileFailed(requestId, error.errorCode);
}

void KFenroResourceDownloader::fileFailed(const QString &requestId, int code)
{
    if (!pendingRequests.contains(requestId))
        return;
    for (const QString &running : qAsConst(taskRequests)) {
        if (running == requestId)
            return;
    }
    answer(requestId, code);
}

void KFenroResourceDownloader::answer(const QString &requestId, int code)
{
    const PendingRequest request = pendingRequests.take(requestId);
    // The other files of an answered request are not needed any more.
    for (auto it = taskRequests.begin(); it != taskRequests.end();) {
        if (it.value() == requestId) {
            if (downloadTasks)
                downloadTasks->cancel(it.key());
            it = taskRequests.erase(it);
        } else {
            ++it;
        }
    }
    invoke(request, code);
}

void KFenroResourceDownloader::invoke(const PendingRequest &request, int code)
{
    if (!request.receiver)
        return;
    QMetaObject::invokeMethod(request.receiver.data(), request.callbackSlot.toLatin1().constData(),
                              Qt::DirectConnection, Q_ARG(int, request.cmdId), Q_ARG(int, code),
                              Q_ARG(kyexnavimocheckppt::KFenroFontInfo, request.font));
}

} // namespace kyexnavimocheckppt
