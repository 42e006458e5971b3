#include "transport/files/kyexopenedfile.h"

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
    m_fd = -1;
}

bool KYexOpenedFile::open(const QString &path)
{
    close();
    m_path = path;
    m_resolved.clear();
    m_error.clear();
    auto refuse = [this](const QString &why) {
        m_error = why;
        close();
        return false;
    };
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
        fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return refuse(QString::fromLocal8Bit(std::strerror(errno)));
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
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    m_resolved = resolved;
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

qint64 KYexOpenedFile::ownerId() const
{
    struct stat st {};
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0)
        return -1;
    return qint64(st.st_uid);
}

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
    qint64 want = limit >= 0 ? qMin(size, limit) : size;
    want = qMin<qint64>(want, std::numeric_limits<int>::max() / 2);
    return readAt(0, want);
}

QString KYexOpenedFile::md5Hex() const
{
    if (m_fd < 0)
        return QString();
    // OpenSSL's digest over large reads: the checksum of a large file is on
    // the way of its upload.
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> md(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    bool ok = md && EVP_DigestInit_ex(md.get(), EVP_md5(), nullptr) == 1;
    QByteArray block(1 << 20, Qt::Uninitialized);
    qint64 offset = 0;
    for (qint64 n = 0; ok && (n = readAt(offset, block.data(), block.size())) != 0; offset += n)
        ok = n > 0 && EVP_DigestUpdate(md.get(), block.constData(), size_t(n)) == 1;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestSize = 0;
    if (!ok || EVP_DigestFinal_ex(md.get(), digest, &digestSize) != 1)
        return QString();
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(digest), int(digestSize)).toHex());
}

bool KYexOpenedFile::copyTo(const QString &target) const
{
    if (m_fd < 0 || target.isEmpty())
        return false;
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QByteArray block(1 << 20, Qt::Uninitialized);
    qint64 offset = 0;
    for (qint64 n = 0; (n = readAt(offset, block.data(), block.size())) != 0; offset += n) {
        if (n < 0 || out.write(block.constData(), n) != n)
            return false;
    }
    return offset == size() && out.commit();
}
