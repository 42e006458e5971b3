// The page's file choice: the host's cloud file dialog for pictures and the
// template presentation, pictures read into data URLs, and files picked in
// the cloud tab fetched into the generation folder one at a time.
#include "conversion/kcustomgeneratehandle.h"
#include "support/hostui/kyexpanelhost.h"
#include "transport/shared/kyexidentifiers.h"
#include "support/system/kyexfileattributes.h"
#include "panels/hostui/kyexnavimoutillite.h"
#include "transport/bridges/downloadhelper.h"
#include "transport/files/kyexopenedfile.h"
#include "transport/shared/kyexpageboundary.h"

#include "hoxel/kxmainwindow.h"

#include "yexcore/drawingpicture.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>

namespace {
QVariantMap codeOnly(int code)
{
    return {{QStringLiteral("code"), code}};
}

// Formats the page shows as they are; anything else is sent as PNG.
bool isPageFormat(const QString &format)
{
    static const QStringList formats{QStringLiteral("png"), QStringLiteral("jpeg"), QStringLiteral("jpg"),
                                     QStringLiteral("gif"), QStringLiteral("bmp"),  QStringLiteral("svg"),
                                     QStringLiteral("webp")};
    return formats.contains(format);
}

// The picture at a size the page can show: small ones doubled, very large
// ones brought down to 4096 on their longer side.
bool renderPictureAsPng(const QImage &picture, QByteArray *png)
{
    // Doubling needs just one short side, so 300x200 becomes 600x400 and 2000x200 becomes
    // 4000x400. Shrinking looks at both sides after that: 8000x3000 is scaled by 4096/8000 to
    // 4096x1536, while 5000x2000 keeps its size since its height is not above 2160.
    int w = picture.width();
    int h = picture.height();
    if (w < 1 || h < 1)
        return false;
    if (w < 360 || h < 240) {
        w *= 2;
        h *= 2;
    }
    if ((w > 4096 && h > 2160) || (w > 2160 && h > 4096)) {
        const double longer = qMax(w, h);
        w = int(w * 4096.0 / longer);
        h = int(h * 4096.0 / longer);
    }
    QImage canvas(w, h, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.drawImage(QRect(0, 0, w, h), picture);
    painter.end();
    QBuffer buffer(png);
    buffer.open(QIODevice::WriteOnly);
    canvas.save(&buffer, "png");
    return !png->isEmpty();
}

} // namespace

// Runs before getPictureInfo on both routes, local pick and finished download, because that method
// answers 13 for a file that KYexPageBoundary does not count as chosen or written.
void KCustomGenerateHandle::rememberChosen(const QString &path)
{
    KYexPageBoundary::notePath(path, KYexPageBoundary::PathOrigin::UserChosen);
}

QStringList KCustomGenerateHandle::openCloudFileDialog(const QString &title, const QStringList &suffixes,
                                                       QVariantMap *cloud)
{
    return KYexnavimoUtilLite::openHostFileDialog(kyexpanels::currentMainWindow(), title, title, suffixes, cloud,
                                                  KYexnavimoUtilLite::HostFileDialogCaller::TemplatePage);
}

// A local file is answered at once with its content. A cloud file gets only its path and isCloud
// here; the content follows in the yex_ai_get_cloud_file_info event, which carries the same
// requestId. Without suffixes for the type the answer is 14, and without a picked file -1.
QVariantMap KCustomGenerateHandle::choosePicture(int type, const QString &requestId, const QString &)
{
    const QStringList suffixes = supportSuffixes(type);
    if (suffixes.isEmpty())
        return codeOnly(14);
    QVariantMap cloud;
    const QString title = tr("Choose Picture");
    const QStringList files = openCloudFileDialog(title, suffixes, &cloud);
    if (files.isEmpty() || files.first().isEmpty())
        return codeOnly(-1);
    // Kept because a finished cloud download no longer knows the type; onCloudFileDownloadFinished
    // passes this value to getPictureInfo for the size limit. A dismissed dialog returns above and
    // leaves the earlier value.
    m_pictureKind = type;
    const QString path = files.first();
    const QString cloudId = cloud.value(QStringLiteral("CloudFileId")).toString();
    if (cloudId.isEmpty()) {
        rememberChosen(path);
        QVariantMap info = getPictureInfo(path, type);
        info.insert(QStringLiteral("isCloud"), false);
        return info;
    }
    // Checked ahead of the download so that an oversized file is not fetched at all. The limit
    // counts units of 1024 bytes and the division rounds down: with a limit of 10, 11263 bytes
    // pass and 11264 do not. A size that is no number becomes 0 and passes; the file is measured
    // again once it is on disk.
    if (cloud.value(QStringLiteral("FileSize")).toString().toLongLong() / 1024 > fileSizeLimit(type))
        return {{QStringLiteral("filePath"), path}, {QStringLiteral("code"), 17}};
    // If no other download is running and this one cannot start, or its file was already fetched
    // in this run, the event is emitted inside this call, before the answer below is returned.
    enqueueCloudDownload({true, requestId, cloudId, path, cloud.value(QStringLiteral("CloudGroupId")).toString()});
    return {{QStringLiteral("filePath"), path}, {QStringLiteral("code"), 0}, {QStringLiteral("isCloud"), true}};
}

// Works like choosePicture with type 4, except that a dismissed dialog gives an empty map without
// a code and the answer describes the file without its content.
QVariantMap KCustomGenerateHandle::chooseTemplateFile(const QString &requestId)
{
    const QStringList suffixes = supportSuffixes(4);
    if (suffixes.isEmpty())
        return {};
    QVariantMap cloud;
    const QString title = tr("Open File");
    const QStringList files = openCloudFileDialog(title, suffixes, &cloud);
    if (files.isEmpty() || files.first().isEmpty())
        return {};
    const QString path = files.first();
    const QString cloudId = cloud.value(QStringLiteral("CloudFileId")).toString();
    if (cloudId.isEmpty()) {
        rememberChosen(path);
        QVariantMap info = templateFileInfo(path);
        info.insert(QStringLiteral("isCloud"), false);
        return info;
    }
    if (cloud.value(QStringLiteral("FileSize")).toString().toLongLong() / 1024 > fileSizeLimit(4))
        return {{QStringLiteral("filePath"), path}, {QStringLiteral("code"), 17}};
    enqueueCloudDownload({false, requestId, cloudId, path, cloud.value(QStringLiteral("CloudGroupIds")).toString()});
    return {{QStringLiteral("filePath"), path}, {QStringLiteral("code"), 0}, {QStringLiteral("isCloud"), true}};
}

QVariantMap KCustomGenerateHandle::templateFileInfo(const QString &path)
{
    if (path.isEmpty())
        return {};
    const qint64 size = QFileInfo(path).size();
    // The limit is tested first, then emptiness. QFileInfo gives size 0 for a file that does not
    // exist, so a missing file and an empty one both end as -1.
    const int code = size / 1024 > fileSizeLimit(4) ? 17 : size != 0 ? 0 : -1;
    return {{QStringLiteral("filePath"), path}, {QStringLiteral("fileSize"), size}, {QStringLiteral("code"), code}};
}

QVariantMap KCustomGenerateHandle::getPictureInfo(const QString &path, int type) const
{
    if (path.isEmpty())
        return codeOnly(-1);
    QVariantMap info{{QStringLiteral("filePath"), path}};
    // Opened once: the size, the check and the bytes are all of this open file.
    KYexOpenedFile file;
    const bool opened = file.open(path);
    const qint64 size = opened ? file.size() : 0;
    info.insert(QStringLiteral("fileSize"), size);
    // Tested before readAll so that an oversized file is not loaded into memory. A file that did
    // not open counts as size 0, passes here and is answered with 13 below.
    if (size / 1024 > fileSizeLimit(type)) {
        info.insert(QStringLiteral("code"), 17);
        return info;
    }
    // The page may only read back the files it was given.
    if (!opened || !KYexPageBoundary::isChosenOrWrittenFile(file)) {
        info.insert(QStringLiteral("code"), 13);
        return info;
    }
    QByteArray bytes = file.readAll();
    if (bytes.isEmpty()) {
        info.insert(QStringLiteral("code"), -1);
        return info;
    }
    const rvn::VariantImage picture = rvn::VariantImage::fromRawData(bytes);
    QString format = picture.rawFormat();
    if (format != QLatin1String("svg")) {
        if (!isPageFormat(format)) {
            QByteArray png;
            if (!renderPictureAsPng(picture.image(), &png)) {
                info.insert(QStringLiteral("code"), 13);
                return info;
            }
            bytes = png;
        }
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        reader.setDecideFormatFromContent(true);
        // The name for the data URL comes from the bytes that are really sent, so a picture
        // converted above is announced as png and not under its former format.
        format = QString::fromLatin1(reader.format()).toLower();
        if (format.isEmpty() || !reader.canRead()) {
            info.insert(QStringLiteral("code"), 13);
            return info;
        }
    }
    const QString prefix = format == QLatin1String("svg") ? QStringLiteral("data:image/svg+xml")
                                                          : QStringLiteral("data:image/") + format;
    info.insert(QStringLiteral("data"), prefix + QStringLiteral(";base64,") + QString::fromLatin1(bytes.toBase64()));
    info.insert(QStringLiteral("code"), 0);
    return info;
}

// One request runs at a time because m_cloudRequestId and m_cloudPictureName describe only the
// running one; others wait in the queue in their order of arrival. Once the flag is set, each way
// out has to reach onCloudFileDownloadFinished, or the queue stands still.
void KCustomGenerateHandle::enqueueCloudDownload(const CloudFileRequest &request)
{
    if (m_cloudDownloadRunning) {
        m_cloudDownloadQueue.push_back(request);
        return;
    }
    m_cloudRequestId = request.requestId;
    m_cloudDownloadRunning = true;
    // The dialog's path text names the file; only its plain name is used here.
    const QString name = DownloadHelper::safeFileName(request.filePath);
    const QString folder = generatePptTempDir();
    // The folder text must already end in a separator, since the name is appended directly. If
    // either part is empty, the path stays empty and the request is reported as failed.
    const QString path = name.isEmpty() || folder.isEmpty() ? QString() : folder + name;
    if (request.isPicture)
        m_cloudPictureName = name;
    else
        m_userTemplatePath = path;
    if (path.isEmpty()) {
        onCloudFileDownloadFinished(false, QString());
        return;
    }
    // Only a file that a cloud download of this run wrote is taken as
    // downloaded, never one that lay there under the dialog's name before.
    if (KYexPageBoundary::isNotedPath(path, KYexPageBoundary::PathOrigin::CloudFile)) {
        onCloudFileDownloadFinished(true, path);
        return;
    }
    if (m_cloudDownloader->downloadFile(request.cloudFileId, path) == DownloadHelper::StartResult::Failed)
        onCloudFileDownloadFinished(false, QString());
}

void KCustomGenerateHandle::onCloudFileDownloadFinished(bool ok, const QString &path)
{
    // A picture is recognised by the file name that enqueueCloudDownload stored for it. A failed
    // download is reported with isImg false whatever its kind, so the page has to go by requestId.
    const bool isImg = ok && QFileInfo(path).fileName() == m_cloudPictureName;
    QVariantMap payload{{QStringLiteral("isImg"), isImg}, {QStringLiteral("requestId"), m_cloudRequestId}};
    if (!ok) {
        payload.insert(QStringLiteral("code"), 12);
    } else {
        rememberChosen(path);
        const QVariantMap info = isImg ? getPictureInfo(path, m_pictureKind) : templateFileInfo(path);
        for (auto it = info.constBegin(); it != info.constEnd(); ++it)
            payload.insert(it.key(), it.value());
    }
    emit sigJsApiEvent(QStringLiteral("yex_ai_get_cloud_file_info"), payload);
    startNextCloudDownload();
}

void KCustomGenerateHandle::startNextCloudDownload()
{
    // Cleared first, otherwise enqueueCloudDownload would put the request back at the end of the
    // queue and start nothing.
    m_cloudDownloadRunning = false;
    if (m_cloudDownloadQueue.empty())
        return;
    // Copied before the pop, which destroys the front element.
    const CloudFileRequest next = m_cloudDownloadQueue.front();
    m_cloudDownloadQueue.pop_front();
    enqueueCloudDownload(next);
}
