#pragma once
// A local file read through one handle.
//
// A road that reads a file the user chose (an upload, its checksum, a
// document, a picture) opens it here once and takes every byte, checksum and
// size from that open file: a path swapped for a link, or for another file,
// after the open changes nothing of what is read. The open itself takes the
// file the path names only when it is a regular file reached without a link
// at its end; a path that goes through links is resolved first, and the open
// is of the resolved path, so that the file read is the one whose resolved
// path a check judges (resolvedPath()).
//
// Reads go by offset (no shared position), so that a worker thread may read
// parts while the owner's thread asks the size.
#include <QByteArray>
#include <QString>

#include <memory>

class KYexOpenedFile
{
public:
    KYexOpenedFile() = default;
    ~KYexOpenedFile();
    KYexOpenedFile(const KYexOpenedFile &) = delete;
    KYexOpenedFile &operator=(const KYexOpenedFile &) = delete;

    // Opens path for reading. False (and errorString()) when the path is
    // empty or relative, names nothing, a folder, a device or a pipe, or
    // when the file at the resolved path changed between resolving and
    // opening it (a link put there, another file moved there).
    bool open(const QString &path);
    // open() as a shared object: null when the open fails (the reason in
    // *error when given).
    static std::shared_ptr<KYexOpenedFile> openShared(const QString &path, QString *error = nullptr);
    void close();

    bool isOpen() const { return m_fd >= 0; }
    // The path as given and the resolved path the handle was opened by.
    QString path() const { return m_path; }
    QString resolvedPath() const { return m_resolved; }
    QString errorString() const { return m_error; }

    // The open file's size now (read from the handle); -1 when closed.
    qint64 size() const;
    // The user id owning the open file; -1 when closed.
    qint64 ownerId() const;
    // Up to max bytes from offset into data; the count read, 0 at the end,
    // -1 on an error.
    qint64 readAt(qint64 offset, char *data, qint64 max) const;
    // max bytes (fewer at the end) from offset.
    QByteArray readAt(qint64 offset, qint64 max) const;
    // Everything the file holds, at most limit bytes (empty on an error).
    QByteArray readAll(qint64 limit = -1) const;
    // The lower-case hex MD5 of the whole file; empty on an error.
    QString md5Hex() const;
    // Writes everything the open file holds to target (a new file of the
    // user's own, replaced whole or not at all); false on an error.
    bool copyTo(const QString &target) const;

private:
    int m_fd = -1;
    QString m_path;
    QString m_resolved;
    QString m_error;
};
