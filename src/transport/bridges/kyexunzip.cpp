#include "transport/bridges/kyexunzip.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <zlib.h>

namespace {
// Entry names are read into a buffer of this size; longer ones are cut.
constexpr int kNameBufferSize = 260;
constexpr int kCopyBlockSize = 8192;

// The cleaned absolute path for the entry name inside folder, or an empty
// text when the name is empty, absolute, or leaves the folder.
QString targetPathFor(const QDir &folder, const QString &name)
{
    if (name.isEmpty() || QDir::isAbsolutePath(name) || name.startsWith(QLatin1Char('/'))
        || name.startsWith(QLatin1Char('\\')))
        return QString();
    const QString root = QDir::cleanPath(folder.absolutePath());
    const QString target = QDir::cleanPath(folder.absoluteFilePath(name));
    const QString rootPrefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    if (target.startsWith(rootPrefix))
        return target;
    // "sub/.." names the folder itself: acceptable only as a folder entry.
    if (target == root && name.endsWith(QLatin1Char('/')))
        return target;
    return QString();
}
} // namespace

int extractCurrentEntry(unzFile archive, const QDir &targetFolder, QString &entryName, qint64 maxBytes)
{
    char rawName[kNameBufferSize] = {};
    unz_file_info64 info{};
    // One byte is kept for the terminator: names longer than 259 bytes are cut.
    int status = unzGetCurrentFileInfo64(archive, &info, rawName, kNameBufferSize - 1, nullptr, 0, nullptr, 0);
    if (status != UNZ_OK)
        return status;
    const QString name = QString::fromUtf8(rawName);

    const QString target = targetPathFor(targetFolder, name);
    if (target.isEmpty())
        return UNZ_PARAMERROR;
    if (name.endsWith(QLatin1Char('/')))
        return UNZ_OK;  // a folder entry: folders are made for the files in them
    // A recorded size over the limit is refused before anything is written
    // (0xFFFFFFFF stands for a size kept elsewhere: the bytes decide).
    if (maxBytes >= 0 && info.uncompressed_size != 0xFFFFFFFFu && qint64(info.uncompressed_size) > maxBytes)
        return UNZ_BADZIPFILE;

    if (!QDir().mkpath(QFileInfo(target).absolutePath()))
        return UNZ_INTERNALERROR;
    status = unzOpenCurrentFilePassword(archive, nullptr);
    if (status != UNZ_OK)
        return status;

    // Written beside the target and moved into place only when the whole
    // entry was read and its checksum matched.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) {
        unzCloseCurrentFile(archive);
        return UNZ_INTERNALERROR;
    }
    QByteArray block(kCopyBlockSize, Qt::Uninitialized);
    uLong crc = crc32(0L, Z_NULL, 0);
    qint64 written = 0;
    for (;;) {
        const int read = unzReadCurrentFile(archive, block.data(), unsigned(block.size()));
        if (read == 0)
            break;
        if (read < 0) {
            status = read;
            break;
        }
        written += read;
        if (maxBytes >= 0 && written > maxBytes) {
            status = UNZ_BADZIPFILE;
            break;
        }
        if (out.write(block.constData(), read) != read) {
            status = -1;
            break;
        }
        crc = crc32(crc, reinterpret_cast<const Bytef *>(block.constData()), uInt(read));
    }
    const int closeStatus = unzCloseCurrentFile(archive);
    if (status == UNZ_OK)
        status = closeStatus;
    // minizip checks the CRC itself only when exactly the recorded size was
    // read, which an over-claimed size or a Zip64 entry (recorded here as
    // 0xFFFFFFFF) never is: the bytes written are checked here.
    if (status == UNZ_OK && crc != info.crc)
        status = UNZ_CRCERROR;
    if (status != UNZ_OK) {
        out.cancelWriting();
        return status;
    }
    if (!out.commit())
        return UNZ_INTERNALERROR;
    entryName = name;
    return UNZ_OK;
}

bool unzipAll(const QString &zipPath, const QString &targetFolder, QStringList &names, qint64 maxTotalBytes)
{
    const QByteArray localPath = QFile::encodeName(zipPath);
    unzFile archive = unzOpen64(localPath.constData());
    if (!archive)
        return false;
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(archive, &global) != UNZ_OK) {
        unzClose(archive);
        return false;
    }
    const QDir folder(targetFolder);
    int status = UNZ_OK;
    for (ZPOS64_T i = 0; i < global.number_entry; ++i) {
        QString name;
        status = extractCurrentEntry(archive, folder, name, maxTotalBytes);
        if (status != UNZ_OK)
            break;
        if (!name.isEmpty()) {
            names.append(name);
            if (maxTotalBytes >= 0)
                maxTotalBytes -= QFileInfo(folder.absoluteFilePath(name)).size();
        }
        if (i + 1 < global.number_entry) {
            status = unzGoToNextFile(archive);
            if (status != UNZ_OK)
                break;
        }
    }
    unzClose(archive);
    return status == UNZ_OK;
}
