/*
 * Asks for a target path, registers the picture bytes as host media and writes that media to the
 * path, either byte for byte or as a re-encoded bitmap. savePictureAs runs the sequence and gives
 * up at the first step that fails; writePictureFile picks the form of the output and commitWrite
 * puts it on disk. The name counter and the remembered folder are plain variables without a lock,
 * so calls belong on one thread.
 */
#include "intentions/pictures/kpicturesave.h"

#include "intentions/pictures/kopensavedlgparams.h"
#include "mra/kcomptr.h"
#include "mralite/kfiledialogservice.h"
#include "intentions/pictures/kpictureopen.h"
#include "transport/shared/kyexhostqueries.h"
#include "support/slides/kyexpictures.h"
#include "transport/shared/kyexbaselog.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSaveFile>
#include <QtMath>

#include <algorithm>
#include <functional>
#include <string>

namespace picturesave {
namespace {
int s_nameCounter = 1;
// Drive and folder of the last save; a folder of more than 255 characters
// (its buffer holds 256 with the terminator) is not remembered.
QString s_folder;
constexpr int kFolderCapacity = 256;

struct SuffixFormat
{
    const char *suffix;
    int type;
    const char *unchangedFormat;
    const char *rasterFormat;
};
const SuffixFormat kFormats[] = {
    {"png", kPicturePng, "png", "png"}, {"jpg", kPictureJpeg, "jpeg", "jpg"}, {"tif", kPictureTiff, "tiff", "tif"},
    {"bmp", kPictureBmp, "bmp", "bmp"}, {"wmf", kPictureWmf, "wmf", "wmf"},   {"emf", kPictureEmf, "emf", "emf"},
};

// Compares case sensitively. Null means a suffix outside the table, which writePictureFile answers
// with png encoding.
const SuffixFormat *formatOf(const QString &suffix)
{
    for (const SuffixFormat &f : kFormats) {
        if (suffix == QLatin1String(f.suffix))
            return &f;
    }
    return nullptr;
}

// The folder part of a chosen path, with its separator.
QString folderOf(const QString &path)
{
    // The later of the two separators wins, so a path that mixes them is cut correctly:
    // "C:/a\b.png" gives "C:/a\".
    const int cut = qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return cut < 0 ? QString() : path.left(cut + 1);
}

QString chosenBaseName(const QString &path)
{
    const int cut = qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    QString name = path.mid(cut + 1);
    // Only the last dot is cut: "a.b.png" becomes "a.b", and a name without a dot stays whole.
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    return name;
}

// Writes through a temporary file that replaces the target only when complete.
bool commitWrite(const QString &path, const std::function<bool(QIODevice *)> &write)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // The callback has to return false on a short or failed write; cancelling then drops the
    // temporary file and leaves an existing target as it was.
    if (!write(&file)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
} // namespace

QString defaultPictureName()
{
    return QCoreApplication::translate("mra_dguil", "Picture", "DgUil_Cmd_SaveAsPictureNameBase") +
           QString::number(s_nameCounter);
}

QString rememberedFolder()
{
    return s_folder;
}

bool suffixKeepsAlpha(const QString &suffix)
{
    // This is a deny list, so an unknown or empty suffix counts as keeping alpha.
    return suffix != QLatin1String("gif") && suffix != QLatin1String("jpg") && suffix != QLatin1String("bmp");
}

rvn::NativeBitmap flattenOnWhite(const rvn::NativeBitmap &bitmap, bool plainGraphics, bool keepDpi)
{
    Q_UNUSED(plainGraphics)
    auto dpm = [](double dpi) { return dpi < 1 ? 0 : qRound(dpi / 0.0254); };
    // Converts to dots per metre: 96 dpi is 96 / 0.0254 = 3779.5, rounded to 3780. A resolution
    // below 1 becomes 0, the same value as when it is not kept.
    const int x = keepDpi ? dpm(bitmap.dpiX()) : 0;
    const int y = keepDpi ? dpm(bitmap.dpiY()) : 0;
    rvn::NativeBitmap flat = rvn::NativeBitmap::create(QSize(bitmap.width(), bitmap.height()), 5, x, y);
    // Without a canvas the caller gets the source back unflattened, not a null bitmap.
    if (flat.isNull())
        return bitmap;
    // White has to be laid down before the picture is drawn over it, or transparent areas would
    // have nothing white to show.
    flat.fill(0xFFFFFFFFu);
    flat.drawOver(bitmap, QPoint(0, 0));
    return flat;
}

HRESULT writePictureFile(const QString &path, IKMediaObject *media, bool limitTo150Dpi, QIODevice *device)
{
    // A null media and a media without the picture interface both end as an empty pointer and so
    // as E_FAIL.
    KComPtr<IKPictureMediaInfo> info = media ? KComPtr<IKMediaObject>(media).query<IKPictureMediaInfo>()
                                             : KComPtr<IKPictureMediaInfo>();
    if (!info)
        return E_FAIL;
    int type = kPictureUnknown;
    info->getPictureType(&type);
    const QString suffix = QFileInfo(path).suffix();
    const SuffixFormat *format = formatOf(suffix);
    QImage image;
    info->getImage(&image);
    const double dpiX = image.dotsPerMeterX() * 0.0254;
    const double dpiY = image.dotsPerMeterY() * 0.0254;
    // The bound is 151 because 150 dpi stored as 5906 dots per metre reads back as 5906 * 0.0254 =
    // 150.01, which still has to pass as within the limit.
    if (format && type == format->type && (!limitTo150Dpi || (dpiX < 151 && dpiY < 151))) {
        QByteArray data;
        info->getData(&data);
        // Comparing the written count with the full size turns a short write into a failure, which
        // makes commitWrite cancel.
        return commitWrite(path, [&](QIODevice *out) { return out->write(data) == data.size(); }) ? S_OK : E_FAIL;
    }
    if (image.isNull())
        return E_FAIL;
    rvn::NativeBitmap bitmap = rvn::NativeBitmap::fromImage(image, rvn::GraphicsMainOrRaster);
    static const int kFlattened[] = {kPictureEmf, kPictureWmf, kPicturePng, kPictureTiff, kPictureSvg};
    // The resolution is kept while flattening because the limit below reads it from the new
    // bitmap; with 0 there, the reduction could be skipped.
    if (!suffixKeepsAlpha(suffix) && std::find(std::begin(kFlattened), std::end(kFlattened), type) != std::end(kFlattened))
        bitmap = flattenOnWhite(bitmap, false, true);
    if (limitTo150Dpi && (bitmap.dpiX() > 150 || bitmap.dpiY() > 150)) {
        // Each axis scales by its own resolution: 3000 pixels at 300 dpi become 1500, while an
        // axis at 100 dpi is divided by 150 and keeps its size. The minimum of 1 keeps a very thin
        // picture from losing a side.
        const int w = qMax(1, int(bitmap.width() * 150 / qMax(150.0, bitmap.dpiX())));
        const int h = qMax(1, int(bitmap.height() * 150 / qMax(150.0, bitmap.dpiY())));
        bitmap = bitmap.resized(w, h, 0x1712);
    }
    const QByteArray rasterFormat = format ? QByteArray(format->rasterFormat) : QByteArray("png");
    // When saving to the given device succeeds, nothing is written to the path; when it fails, the
    // path is written instead.
    if (device && bitmap.save(device, suffix.toLatin1().constData()))
        return S_OK;
    return commitWrite(path, [&](QIODevice *out) { return bitmap.save(out, rasterFormat.constData()); }) ? S_OK : E_FAIL;
}

int savePictureAs(const QByteArray &picture, bool *failed)
{
    if (failed)
        *failed = false;
    IKApplication *app = hostCoreApplication();
    if (!app || !FireDocSaveAsEnable(app, true))
        return 1;
    const QString defaultName = defaultPictureName();
    const QString initialDir = s_folder.isEmpty() ? applicationDefaultSaveFolder() : s_folder;
    KOpenSaveDlgParams params;
    params.setDialogParams(
        defaultName, QStringLiteral("jpg"), QString(),
        QCoreApplication::translate("mra_dguil",
                                    "JPEG File Interchange Format(*.jpg)|*.jpg|Portable Network Graphics(*.png)|*.png|"
                                    "Tag Image File Format(*.tif)|*.tif|Windows Bitmap(*.bmp)|*.bmp",
                                    "DgUil_Cmd_SaveAsPictureFile"),
        0, QCoreApplication::translate("mra_dguil", "Save as Picture", "DgUil_Cmd_SaveAsPicture"), 0x86006,
        initialDir, false, 0, QString(), QString());
    params.setValue(QStringLiteral("BusinessFrom"), QStringLiteral("FD_Yex_SaveToPicture"));
    KFileDialogService *service = fileDialogService();
    if (!service)
        return 1;
    IROStringsMap *result = nullptr;
    if (service->showDialog(kFileDialogSaveAsPicture, &params, &result) < 1 || !result)
        return 1;
    BSTR path;
    if (FAILED(result->getValueOf(QStringLiteral("FileNames"), &path)) || path.isEmpty())
        return 1;
    const QString folder = folderOf(path);
    // The folder is remembered as soon as it is chosen, even if the write fails later. One that is
    // too long leaves the former folder in place.
    if (folder.size() < kFolderCapacity)
        s_folder = folder;
    BSTR openText;
    bool numeric = false;
    // Only a positive whole number such as "1" asks for opening; a missing value, "0" or "true"
    // does not.
    const bool open = SUCCEEDED(result->getValueOf(QStringLiteral("OpenSavedFile"), &openText)) &&
                      openText.toInt(&numeric) > 0 && numeric;
    KComPtr<IKMediaObject> media;
    // From here on a failure also sets *failed, since the user has already chosen a target.
    if (!addPictureMedia(picture, media.put()) || !media) {
        if (failed)
            *failed = true;
        return 1;
    }
    const HRESULT written = writePictureFile(path, media.get(), true);
    if (FAILED(written)) {
        logInfo(QStringLiteral("picturesave::savePictureAs"), QStringLiteral("write failed"));
        if (failed)
            *failed = true;
        return 1;
    }
    // The proposal moves on only once a file was written under it.
    if (chosenBaseName(path) == defaultName)
        ++s_nameCounter;
    if (open) {
        // A refusal of the safe launcher is final: the file is not handed
        // to the URL opener, which would bypass the launch checks.
        openSavedPicture(path);
    }
    return 0;
}

} // namespace picturesave
