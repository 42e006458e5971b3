/*
 * Opens a local file once and ties later reads, checksums and copies to that handle. open()
 * resolves the path, checks that the handle holds the file found there and records its state as
 * the baseline. KYexCheckedContent::take() hashes the file against such a state; its readPart()
 * then hands out the bytes in order while hashing them again, and incompleteReason() gives the
 * final verdict. copyTo() runs this whole sequence and puts the target in place only at its end.
 * Failures come back as reason texts, so an empty reason means success.
 */
#include "transport/files/kyexopenedfile.h"

#include "transport/shared/kyexbaselog.h"

#include <openssl/evp.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

KYexOpenedFile::~KYexOpenedFile()
{
    close();
}

void KYexOpenedFile::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    // Forgetting the number makes a second close() harmless; the system may have given the same
    // number to another file by then.
    m_fd = -1;
}

bool KYexOpenedFile::open(const QString &path)
{
    // The previous file is let go first, so after a failed open() the object is closed and its
    // opened state is not valid.
    close();
    m_path = path;
    m_resolved.clear();
    m_error.clear();
    m_opened = State();
    auto refuse = [this](const QString &why) {
        m_error = why;
        close();
        return false;
    };
    // A null character would end the C string early: "/a/b", a null and ".txt" would open "/a/b".
    if (path.isEmpty() || !QFileInfo(path).isAbsolute() || path.contains(QChar(0)))
        return refuse(QStringLiteral("no absolute path"));
    const QString resolved = QFileInfo(path).canonicalFilePath();
    if (resolved.isEmpty())
        return refuse(QStringLiteral("the file does not exist"));
    const QByteArray native = QFile::encodeName(resolved);
    // The resolved path names the file itself: a link put at its end since
    // is not followed, and a fifo does not block the open.
    int fd = -1;
    do {
        // O_CLOEXEC keeps the handle out of programs this process starts, and O_NOCTTY keeps a
        // terminal from becoming its controlling terminal. A call interrupted by a signal is
        // repeated.
        fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return refuse(QString::fromLocal8Bit(std::strerror(errno)));
    // Stored before the checks below, so that refuse() closes the descriptor on each of their
    // failures.
    m_fd = fd;
    struct stat opened {};
    struct stat named {};
    if (::fstat(fd, &opened) != 0)
        return refuse(QString::fromLocal8Bit(std::strerror(errno)));
    if (!S_ISREG(opened.st_mode))
        return refuse(QStringLiteral("not a regular file"));
    // The open file is still the one the resolved path names (nothing was
    // moved there between resolving and opening).
    if (::lstat(native.constData(), &named) != 0 || !S_ISREG(named.st_mode) || named.st_dev != opened.st_dev
        || named.st_ino != opened.st_ino)
        return refuse(QStringLiteral("the file changed while it was opened"));
    // Non-blocking mode was wanted for the open alone, so it is taken off again before any read.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    m_resolved = resolved;
    // This state is the baseline that copyTo() later compares with.
    m_opened = state();
    return true;
}

std::shared_ptr<KYexOpenedFile> KYexOpenedFile::openShared(const QString &path, QString *error)
{
    auto file = std::make_shared<KYexOpenedFile>();
    if (file->open(path))
        return file;
    if (error)
        *error = file->errorString();
    return nullptr;
}

qint64 KYexOpenedFile::size() const
{
    struct stat st {};
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0)
        return -1;
    return qint64(st.st_size);
}

namespace {
KYexOpenedFile::State stateOfStat(const struct stat &st)
{
    KYexOpenedFile::State state;
    state.valid = true;
    state.device = quint64(st.st_dev);
    state.inode = quint64(st.st_ino);
    state.size = qint64(st.st_size);
    // The cast comes before the multiplication so that the product is computed in 64 bits. For
    // example, 2 s and 5 ns become 2000000005.
    state.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    state.changedNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return state;
}
} // namespace

KYexOpenedFile::State KYexOpenedFile::state() const
{
    struct stat st {};
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0)
        return State();
    return stateOfStat(st);
}

// Built by the same helper as state(), so changeSince() can compare the two and show whether a
// path still names the open file.
KYexOpenedFile::State KYexOpenedFile::stateOf(const QString &path)
{
    struct stat st {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return State();
    return stateOfStat(st);
}

QString KYexOpenedFile::State::changeSince(const State &earlier) const
{
    // A state that could not be read counts as a change, so an empty result needs two valid
    // states.
    if (!valid || !earlier.valid)
        return QStringLiteral("the file cannot be read");
    // Identity is compared before size and times, because those of a different file would give a
    // misleading reason. Only the first difference found is reported.
    if (device != earlier.device || inode != earlier.inode)
        return QStringLiteral("it is another file");
    if (size != earlier.size)
        return QStringLiteral("its size changed from %1 to %2 bytes").arg(earlier.size).arg(size);
    if (modifiedNs != earlier.modifiedNs)
        return QStringLiteral("its modification time changed");
    if (changedNs != earlier.changedNs)
        return QStringLiteral("its status-change time changed");
    return QString();
}

qint64 KYexOpenedFile::ownerId() const
{
    struct stat st {};
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0)
        return -1;
    return qint64(st.st_uid);
}

// Repeats pread() until max bytes are there or the file ends, since one call may return less: for
// max 10 it may deliver 6, then 4. pread() leaves the handle's position alone, so reads at
// different offsets do not disturb each other.
qint64 KYexOpenedFile::readAt(qint64 offset, char *data, qint64 max) const
{
    if (m_fd < 0 || offset < 0 || max < 0)
        return -1;
    qint64 total = 0;
    while (total < max) {
        const ssize_t n = ::pread(m_fd, data + total, size_t(max - total), off_t(offset + total));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // Bytes already read are delivered despite the error; a caller sees a short count
            // here, and -1 only when nothing was read.
            return total > 0 ? total : -1;
        }
        if (n == 0)
            break;
        total += n;
    }
    return total;
}

QByteArray KYexOpenedFile::readAt(qint64 offset, qint64 max) const
{
    // An empty result stands for a refused max, an error and the end of the file alike; callers
    // that must tell them apart use the other overload.
    if (max <= 0 || max > std::numeric_limits<int>::max())
        return QByteArray();
    QByteArray data(int(max), Qt::Uninitialized);
    const qint64 n = readAt(offset, data.data(), max);
    if (n <= 0)
        return QByteArray();
    data.resize(int(n));
    return data;
}

QByteArray KYexOpenedFile::readAll(qint64 limit) const
{
    const qint64 size = this->size();
    if (size < 0)
        return QByteArray();
    // A negative limit means none. With a size of 5000 and a limit of 1000, 1000 bytes are wanted;
    // the next line keeps the count within what a QByteArray's int size can hold.
    qint64 want = limit >= 0 ? qMin(size, limit) : size;
    want = qMin<qint64>(want, std::numeric_limits<int>::max() / 2);
    return readAt(0, want);
}

namespace {
// An MD5 taken piece by piece (OpenSSL's digest over large reads: the
// checksum of a large file is on the way of its upload).
struct Md5Digest
{
    Md5Digest()
        : md(EVP_MD_CTX_new(), &EVP_MD_CTX_free)
    {
        // ok is the digest's whole error state: once a step fails it stays false, add() does
        // nothing more and finish() returns an empty text.
        ok = md && EVP_DigestInit_ex(md.get(), EVP_md5(), nullptr) == 1;
    }
    void add(const char *data, qint64 size)
    {
        ok = ok && EVP_DigestUpdate(md.get(), data, size_t(size)) == 1;
    }
    // The lower-case hex text; empty on an error.
    QString finish()
    {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int digestSize = 0;
        if (!ok || EVP_DigestFinal_ex(md.get(), digest, &digestSize) != 1)
            return QString();
        // A finished context cannot be continued, so a later add() is skipped and a second
        // finish() returns an empty text.
        ok = false;
        return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(digest), int(digestSize)).toHex());
    }
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> md;
    bool ok = false;
};

// The MD5 of the file's first size bytes (all it holds when size is -1);
// empty on an error or when the file ends before size.
QString md5Of(const KYexOpenedFile &file, qint64 size)
{
    if (!file.isOpen())
        return QString();
    Md5Digest md;
    QByteArray block(1 << 20, Qt::Uninitialized);
    qint64 offset = 0;
    // With a size of 2500000 the blocks are 1048576, 1048576 and 402848 bytes. With a size of 0
    // the loop is skipped and the result is the MD5 of no bytes, which is not an empty text and so
    // is no error to take().
    while (size < 0 || offset < size) {
        const qint64 want = size < 0 ? block.size() : qMin<qint64>(block.size(), size - offset);
        const qint64 n = file.readAt(offset, block.data(), want);
        // Reaching the end while a given size is still unmet means that the file became shorter.
        if (n < 0 || (n == 0 && size >= 0))
            return QString();
        if (n == 0)
            break;
        md.add(block.constData(), n);
        offset += n;
    }
    return md.finish();
}
} // namespace

QString KYexOpenedFile::md5Hex() const
{
    return md5Of(*this, -1);
}

// Reads the file twice: take() hashes it, then the loop reads it again for writing, and the two
// checksums must agree before the commit.
bool KYexOpenedFile::copyTo(const QString &target, QString *why) const
{
    auto refuse = [&](const QString &reason) {
        logError(QStringLiteral("KYexOpenedFile::copyTo"),
                 QStringLiteral("%1 is not copied to %2: %3").arg(m_path, target, reason));
        if (why)
            *why = reason;
        return false;
    };
    if (m_fd < 0 || target.isEmpty())
        return refuse(QStringLiteral("no open file or no target"));
    // The content checked from the state of the open; the handle is this
    // object's, held only for the copy.
    QString reason = state().changeSince(m_opened);
    if (!reason.isEmpty())
        return refuse(QStringLiteral("the file changed since it was opened: %1").arg(reason));
    // The shared pointer is built with an empty owner, so it points at this object without
    // counting or deleting it. The content must therefore not outlive this call.
    const std::shared_ptr<KYexCheckedContent> content =
        KYexCheckedContent::take(std::shared_ptr<const KYexOpenedFile>(std::shared_ptr<void>(), this), m_opened, &reason);
    if (!content)
        return refuse(reason);
    // QSaveFile collects the bytes in a temporary file that replaces the target at commit(); each
    // return before that leaves an existing target as it was.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return refuse(out.errorString());
    // Access is narrowed to the owner before the first byte is written.
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QByteArray block(1 << 20, Qt::Uninitialized);
    qint64 offset = 0;
    // readPart() accepts only the offset where the last part ended, so the offset grows by exactly
    // the count returned. Zero means that the checked size is reached.
    for (qint64 n = 0; (n = content->readPart(offset, block.data(), block.size(), &reason)) != 0; offset += n) {
        if (n < 0)
            return refuse(reason); // the save file is dropped unwritten
        if (out.write(block.constData(), n) != n)
            return refuse(out.errorString());
    }
    // The loop's end does not prove the content: a checksum that differs from the one taken shows
    // up here, not in readPart().
    reason = content->incompleteReason();
    if (!reason.isEmpty())
        return refuse(reason);
    if (!out.commit())
        return refuse(out.errorString());
    return true;
}

// ---------------------------------------------------------------- checked content

struct KYexCheckedContent::Digest : Md5Digest
{
};

// Defined here because the unique_ptr needs the complete Digest, which the header only declares.
KYexCheckedContent::~KYexCheckedContent() = default;

std::shared_ptr<KYexCheckedContent> KYexCheckedContent::take(std::shared_ptr<const KYexOpenedFile> file, QString *why)
{
    // The state is read before the pointer is moved away. A null file yields an invalid state,
    // which the other overload refuses.
    const KYexOpenedFile::State state = file ? file->state() : KYexOpenedFile::State();
    return take(std::move(file), state, why);
}

std::shared_ptr<KYexCheckedContent> KYexCheckedContent::take(std::shared_ptr<const KYexOpenedFile> file,
                                                             const KYexOpenedFile::State &taken, QString *why)
{
    auto refuse = [why](const QString &reason) {
        if (why)
            *why = reason;
        return std::shared_ptr<KYexCheckedContent>();
    };
    if (!file || !file->isOpen() || !taken.valid)
        return refuse(QStringLiteral("the file cannot be read"));
    // Hashing stops at the taken size, so bytes appended later do not enter the checksum; the
    // state comparison that follows reports them.
    const QString md5 = md5Of(*file, taken.size);
    if (md5.isEmpty())
        return refuse(QStringLiteral("the file cannot be read to its end"));
    const QString changed = file->state().changeSince(taken);
    if (!changed.isEmpty())
        return refuse(QStringLiteral("the file changed while its checksum was taken: %1").arg(changed));
    // The constructor is private, so std::make_shared cannot be used.
    std::shared_ptr<KYexCheckedContent> content(new KYexCheckedContent);
    content->m_file = std::move(file);
    content->m_state = taken;
    content->m_md5 = md5;
    content->m_digest = std::make_unique<Digest>();
    // With size 0, every byte counts as read from the start, and changeReason() would otherwise
    // compare an empty text with the checksum and report a change.
    if (taken.size == 0)
        content->m_readMd5 = md5; // nothing to read
    return content;
}

// Takes no lock, because its callers already hold m_mutex, which cannot be locked twice by one
// thread.
QString KYexCheckedContent::stateReason() const
{
    const QString changed = m_file->state().changeSince(m_state);
    return changed.isEmpty() ? QString() : QStringLiteral("the file changed while it was read: %1").arg(changed);
}

QString KYexCheckedContent::changeReason() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const QString changed = stateReason();
    if (!changed.isEmpty())
        return changed;
    // Catches bytes rewritten without a visible change of size or times. Before the last byte is
    // read there is no checksum to compare.
    if (m_read == m_state.size && m_readMd5 != m_md5)
        return QStringLiteral("the file changed while it was read: the bytes read are not those whose checksum was taken");
    return QString();
}

qint64 KYexCheckedContent::readPart(qint64 offset, char *data, qint64 max, QString *why)
{
    auto refuse = [why](const QString &reason) {
        if (why)
            *why = reason;
        return qint64(-1);
    };
    std::lock_guard<std::mutex> lock(m_mutex);
    // The running digest depends on byte order, so after 4096 bytes only offset 4096 is accepted;
    // gaps, repeats and swapped parts are refused.
    if (offset != m_read || max < 0)
        return refuse(QStringLiteral("the part at %1 is not the one after the %2 bytes read").arg(offset).arg(m_read));
    QString changed = stateReason();
    if (!changed.isEmpty())
        return refuse(changed);
    // With a size of 10000, offset 8192 and max 4096, 1808 bytes are wanted. At offset 10000
    // nothing is read and the result is 0.
    const qint64 want = qMin(max, m_state.size - offset);
    const qint64 n = want > 0 ? m_file->readAt(offset, data, want) : 0;
    if (n != want) {
        // The state is asked again because a file cut short during the read explains the failure
        // better than the byte counts do.
        changed = stateReason();
        return refuse(changed.isEmpty()
                          ? QStringLiteral("the file was read short: %1 of %2 bytes at %3").arg(qMax<qint64>(n, 0)).arg(want).arg(offset)
                          : changed);
    }
    // Digest and position move on only after a full read, so a failed part leaves both as they
    // were.
    m_digest->add(data, n);
    m_read += n;
    // A further call at the end gets here again with n at 0; without the isEmpty() test, a second
    // finish() would overwrite the checksum with an empty text.
    if (m_read == m_state.size && m_readMd5.isEmpty())
        m_readMd5 = m_digest->finish();
    return n;
}

QByteArray KYexCheckedContent::readPart(qint64 offset, qint64 max, QString *why)
{
    // The buffer is sized by what is left, not by max. An offset past the end gives 0 here and is
    // then refused by the other overload.
    const qint64 want = qBound<qint64>(0, qMin(max, m_state.size - offset), std::numeric_limits<int>::max());
    QByteArray data(int(want), Qt::Uninitialized);
    const qint64 n = readPart(offset, data.data(), want, why);
    // The result is empty on failure and at the end alike; *why is written only on failure.
    if (n < 0)
        return QByteArray();
    data.resize(int(n));
    return data;
}

QString KYexCheckedContent::incompleteReason() const
{
    // Called before the lock below, since changeReason() locks the same mutex itself and would
    // otherwise block for good.
    const QString changed = changeReason();
    if (!changed.isEmpty())
        return changed;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_read != m_state.size)
        return QStringLiteral("%1 of the file's %2 bytes were read").arg(m_read).arg(m_state.size);
    return QString();
}
