/*
 * Reads and writes a slide file as a zip archive held in memory, made of one JSON object and a set
 * of media entries. The callbacks at the top let minizip work on a QByteArray instead of a file,
 * in both directions. read loads the file and hands it to readBytes, which checks the entries and
 * replaces the object's content only when the whole pass succeeds. write has writeBytes build the
 * complete archive before it touches the target path. Failures come back as false with a text set
 * through fail.
 */
#include "yexcore/kyexslidefile.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QSaveFile>

#include <unzip.h>
#include <zip.h>
#include <zlib.h>

#include <cstring>

namespace {

// One open handle on the buffer: the bytes are borrowed, the position is its own. pos stays
// between 0 and the buffer's size, because memSeek refuses targets outside and reads and writes
// advance it only over existing bytes.
struct MemoryStream
{
    QByteArray *data = nullptr;
    qint64 pos = 0;
    // Set once a write would pass the size cap and not cleared afterwards, so memError keeps
    // reporting it.
    bool error = false;
};

// The opaque pointer is the buffer memoryFunctions stored. File name and mode are ignored, so
// nothing is truncated here and a new archive needs an empty buffer. memClose frees the stream.
voidpf ZCALLBACK memOpen(voidpf opaque, const void *, int)
{
    auto *s = new MemoryStream;
    s->data = static_cast<QByteArray *>(opaque);
    return s;
}

uLong ZCALLBACK memRead(voidpf, voidpf stream, void *buf, uLong size)
{
    auto *s = static_cast<MemoryStream *>(stream);
    // A request past the end is cut to what is left: at position 90 of 100 bytes, asking for 20
    // returns 10. The short count tells minizip that the data ended.
    const qint64 left = qMax<qint64>(0, s->data->size() - s->pos);
    const qint64 n = qMin<qint64>(left, qint64(size));
    if (n > 0)
        std::memcpy(buf, s->data->constData() + s->pos, size_t(n));
    s->pos += n;
    return uLong(n);
}

uLong ZCALLBACK memWrite(voidpf, voidpf stream, const void *buf, uLong size)
{
    auto *s = static_cast<MemoryStream *>(stream);
    const qint64 end = s->pos + qint64(size);
    // Checked before the buffer grows. Returning 0 makes minizip see a short write, which surfaces
    // as an error in writeBytes.
    if (end > KYexSlideFile::kMaxTotalSize * 2) {
        s->error = true;
        return 0;
    }
    // Grows only when the write passes the end. minizip seeks back to fill in an entry's CRC and
    // sizes, and those writes must replace bytes in place without cutting off what follows.
    if (end > s->data->size())
        s->data->resize(int(end));
    std::memcpy(s->data->data() + s->pos, buf, size);
    s->pos = end;
    return size;
}

ZPOS64_T ZCALLBACK memTell(voidpf, voidpf stream)
{
    return ZPOS64_T(static_cast<MemoryStream *>(stream)->pos);
}

long ZCALLBACK memSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto *s = static_cast<MemoryStream *>(stream);
    qint64 base = 0;
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_CUR: base = s->pos; break;
    case ZLIB_FILEFUNC_SEEK_END: base = s->data->size(); break;
    default: base = 0; break;
    }
    // The offset type is unsigned, so a step back arrives wrapped and the cast makes it negative
    // again: 2^64 - 4 from position 10 gives 6. The exact end is a valid target, since appending
    // starts there.
    const qint64 target = base + qint64(offset);
    if (target < 0 || target > s->data->size())
        return -1;
    s->pos = target;
    return 0;
}

int ZCALLBACK memClose(voidpf, voidpf stream)
{
    delete static_cast<MemoryStream *>(stream);
    return 0;
}

int ZCALLBACK memError(voidpf, voidpf stream)
{
    return static_cast<MemoryStream *>(stream)->error ? 1 : 0;
}

// The buffer must outlive any archive opened with these functions, as the streams keep a pointer
// to it.
zlib_filefunc64_def memoryFunctions(QByteArray *data)
{
    zlib_filefunc64_def f;
    f.zopen64_file = memOpen;
    f.zread_file = memRead;
    f.zwrite_file = memWrite;
    f.ztell64_file = memTell;
    f.zseek64_file = memSeek;
    f.zclose_file = memClose;
    f.zerror_file = memError;
    f.opaque = data;
    return f;
}

// Returns false in every case, so a caller can report and leave in one statement; error may be
// null.
bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

bool isSafeEntryName(const QString &name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || name.contains(QLatin1Char(':')))
        return false;
    // The split catches "a/../b" by its ".." part and "a//b" by its empty one. A trailing slash
    // also leaves an empty part, so folder entries must be sorted out before this check.
    for (const QString &part : name.split(QLatin1Char('/'))) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    }
    return true;
}

enum class EntryRead { Ok, TooLarge, Corrupt };

// Reads the archive's current entry into content: at most limit bytes, and
// only when the bytes read have the CRC-32 the archive records for them.
// The recorded size only sizes the buffer beforehand (the data read decides):
// each block is read beside the buffer and appended, so the buffer is not
// grown and copied block by block with the unwritten rest of each block.
EntryRead readCurrentEntry(unzFile zip, qint64 limit, const unz_file_info64 &info, QByteArray *content)
{
    if (unzOpenCurrentFile(zip) != UNZ_OK)
        return EntryRead::Corrupt;
    // A recorded size above the limit is not an error yet; it only skips the reservation, so a
    // false size cannot cause a huge allocation.
    if (info.uncompressed_size <= quint64(limit))
        content->reserve(int(info.uncompressed_size));
    constexpr int kBlock = 64 * 1024;
    char block[kBlock];
    uLong crc = crc32(0L, Z_NULL, 0);
    int n = 0;
    bool tooLarge = false;
    for (;;) {
        n = unzReadCurrentFile(zip, block, unsigned(kBlock));
        if (n <= 0)
            break;
        // Tested before appending, so content never exceeds the limit; an entry of exactly limit
        // bytes still passes.
        if (content->size() + qint64(n) > limit) {
            tooLarge = true;
            break;
        }
        content->append(block, n);
        crc = crc32(crc, reinterpret_cast<const Bytef *>(block), uInt(n));
    }
    // Closed on every way out of the loop, because the entry has to be released before the archive
    // moves on.
    const int closeRc = unzCloseCurrentFile(zip);
    // Has to come before the CRC test: reading stopped early, so the CRC covers only part of the
    // data and would pass for corruption.
    if (tooLarge)
        return EntryRead::TooLarge;
    if (n < 0 || closeRc != UNZ_OK || crc != info.crc)
        return EntryRead::Corrupt;
    return EntryRead::Ok;
}

} // namespace

bool KYexSlideFile::isSafeMediaName(const QString &name)
{
    return isSafeEntryName(name) && !name.contains(QLatin1Char('/'));
}

bool KYexSlideFile::read(const QString &path, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("cannot open the slide file %1").arg(path));
    // Checked before readAll, so an oversized file is not loaded into memory.
    if (f.size() > kMaxTotalSize)
        return fail(error, QStringLiteral("the slide file %1 is too large").arg(path));
    return readBytes(f.readAll(), error);
}

bool KYexSlideFile::readBytes(const QByteArray &bytes, QString *error)
{
    // minizip's callbacks need a non-const buffer. The copy shares its bytes with the argument,
    // and reading does not detach it.
    QByteArray data = bytes;
    zlib_filefunc64_def functions = memoryFunctions(&data);
    unzFile zip = unzOpen2_64("memory", &functions);
    if (!zip)
        return fail(error, QStringLiteral("not a slide file (no zip archive)"));
    QJsonObject json;
    bool haveJson = false;
    QMap<QString, QByteArray> media;
    qint64 total = 0;
    // Errors inside the loop are kept here instead of returned, so that unzClose runs on every
    // path.
    QString problem;
    for (int rc = unzGoToFirstFile(zip); rc == UNZ_OK && problem.isEmpty(); rc = unzGoToNextFile(zip)) {
        char nameBuf[1024];
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(zip, &info, nameBuf, sizeof(nameBuf), nullptr, 0, nullptr, 0) != UNZ_OK) {
            problem = QStringLiteral("unreadable archive entry");
            break;
        }
        const QString name = QString::fromUtf8(nameBuf);
        if (name.endsWith(QLatin1Char('/')))
            continue; // folder entry
        if (!isSafeEntryName(name)) {
            problem = QStringLiteral("unsafe archive entry name \"%1\"").arg(name);
            break;
        }
        const bool isJson = name == jsonEntryName();
        // A name with a further slash after the media folder is not media, so such an entry is
        // passed over and not reported.
        const bool isMedia = name.startsWith(mediaFolder()) && isSafeMediaName(name.mid(mediaFolder().size()));
        if (!isJson && !isMedia)
            continue; // entries of later versions are passed over
        // The recorded size is not trusted (a Zip64 entry is recorded here as
        // 0xFFFFFFFF): the data is read to its end within the limits and its
        // CRC-32 decides, as unzip does.
        const qint64 limit = qMin(kMaxEntrySize, kMaxTotalSize - total);
        QByteArray content;
        const EntryRead read = readCurrentEntry(zip, limit, info, &content);
        if (read == EntryRead::TooLarge) {
            problem = QStringLiteral("archive entry \"%1\" is too large").arg(name);
            break;
        }
        if (read == EntryRead::Corrupt) {
            problem = QStringLiteral("archive entry \"%1\" is truncated or corrupt").arg(name);
            break;
        }
        // Lowers the limit of the next entry, so the total cannot pass kMaxTotalSize. With 10
        // bytes left, an entry of 10 bytes fits and one of 11 is too large.
        total += content.size();
        // If a name occurs twice in the archive, the later entry replaces the earlier, for the
        // JSON as for media.
        if (isJson) {
            QJsonParseError pe;
            const QJsonDocument doc = QJsonDocument::fromJson(content, &pe);
            if (pe.error != QJsonParseError::NoError || !doc.isObject()) {
                problem = QStringLiteral("%1 is not a JSON object").arg(name);
                break;
            }
            json = doc.object();
            haveJson = true;
        } else {
            media.insert(name.mid(mediaFolder().size()), content);
        }
    }
    unzClose(zip);
    if (!problem.isEmpty())
        return fail(error, problem);
    if (!haveJson)
        return fail(error, QStringLiteral("the slide file holds no %1").arg(jsonEntryName()));
    // Assigned only after all checks, so a failed read leaves the previous content in place.
    m_presentation = json;
    m_media = media;
    return true;
}

bool KYexSlideFile::writeBytes(QByteArray *bytes, QString *error) const
{
    if (!bytes)
        return fail(error, QStringLiteral("no output"));
    // Names are held to the rule readBytes applies, as a medium stored under another name would be
    // refused or passed over on reading. This runs before the archive is created, so there is
    // nothing to close on failure.
    for (auto it = m_media.begin(); it != m_media.end(); ++it) {
        if (!isSafeMediaName(it.key()))
            return fail(error, QStringLiteral("unsafe media name \"%1\"").arg(it.key()));
    }
    QByteArray data;
    zlib_filefunc64_def functions = memoryFunctions(&data);
    zipFile zip = zipOpen2_64("memory", APPEND_STATUS_CREATE, nullptr, &functions);
    if (!zip)
        return fail(error, QStringLiteral("cannot create the archive"));
    auto add = [&](const QString &name, const QByteArray &content) {
        zip_fileinfo info;
        // Zeroed fields carry no clock time, so the moment of saving does not enter the archive.
        std::memset(&info, 0, sizeof(info));
        const QByteArray n = name.toUtf8();
        if (zipOpenNewFileInZip64(zip, n.constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                  Z_DEFAULT_COMPRESSION, 0)
            != ZIP_OK)
            return false;
        const bool ok = zipWriteInFileInZip(zip, content.constData(), unsigned(content.size())) == ZIP_OK;
        // The close stands before ok, so that it runs even after a failed write; swapping the
        // operands would leave the entry open.
        return zipCloseFileInZip(zip) == ZIP_OK && ok;
    };
    bool ok = add(jsonEntryName(), QJsonDocument(m_presentation).toJson(QJsonDocument::Indented));
    for (auto it = m_media.begin(); ok && it != m_media.end(); ++it)
        ok = add(mediaFolder() + it.key(), it.value());
    // Same order for the same reason: zipClose writes the central directory and frees the handle,
    // and must run after a failed add too.
    ok = zipClose(zip, nullptr) == ZIP_OK && ok;
    if (!ok)
        return fail(error, QStringLiteral("cannot write the archive"));
    *bytes = data;
    return true;
}

bool KYexSlideFile::write(const QString &path, QString *error) const
{
    QByteArray data;
    if (!writeBytes(&data, error))
        return false;
    // QSaveFile writes to a temporary file and replaces the target only on commit. On a short
    // write the commit is skipped, and an existing file at the path survives.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return fail(error, QStringLiteral("cannot write %1").arg(path));
    if (f.write(data) != data.size() || !f.commit())
        return fail(error, QStringLiteral("cannot write %1").arg(path));
    return true;
}
