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
#include <mutex>

class KYexOpenedFile
{
public:
    // Which file the handle holds and how it is now: a change of its bytes
    // shows in its size or its modification time, a change of the file
    // itself (its links, its owner or mode) in its status-change time.
    struct State
    {
        bool valid = false;
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = -1;
        qint64 modifiedNs = 0;
        qint64 changedNs = 0;
        // What differs from an earlier state, for a reason text; empty when
        // nothing does.
        QString changeSince(const State &earlier) const;
    };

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
    // The open file's state now (not valid when closed).
    State state() const;
    // Its state when it was opened: what a check of the file at its open
    // judged, and what a copy takes.
    State openedState() const { return m_opened; }
    // The state of the file path names now, links followed (not valid when
    // nothing is there).
    static State stateOf(const QString &path);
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
    // Writes the file as it was opened (openedState()) to target, a new
    // file of the user's own, replaced whole or not at all: the bytes within
    // the opened size, read through KYexCheckedContent. A change of the file
    // since the open (its size, modification or status-change time, bytes
    // rewritten in place) or a short read fails the copy: nothing is left
    // at target, the reason is logged and put in *why; false.
    bool copyTo(const QString &target, QString *why = nullptr) const;

private:
    int m_fd = -1;
    QString m_path;
    QString m_resolved;
    QString m_error;
    State m_opened;
};

// What an upload sends of an open file: the size, the times and the
// checksum are taken once, from the handle, before the first part; every
// part is read within that size, in order, and adds to a checksum of what
// was read. The file is judged again at each part and before the upload is
// ended: a change of its size or times, a short read, or bytes whose
// checksum is not the one taken fail the upload with the reason.
//
// The parts are read by one thread at a time (a pool thread, in turn).
class KYexCheckedContent
{
public:
    // Takes the file's state and the checksum of its bytes; null (and the
    // reason in *why) when the file cannot be read or changes meanwhile.
    static std::shared_ptr<KYexCheckedContent> take(std::shared_ptr<const KYexOpenedFile> file, QString *why);
    // The same from a state taken earlier (the checksum may be computed on
    // a worker after the state was taken on the caller's thread).
    static std::shared_ptr<KYexCheckedContent> take(std::shared_ptr<const KYexOpenedFile> file,
                                                    const KYexOpenedFile::State &taken, QString *why);
    ~KYexCheckedContent();

    qint64 size() const { return m_state.size; }
    QString md5Hex() const { return m_md5; }

    // The part of max bytes at offset (fewer only at the checked size's
    // end; 0 at it), where the part before it ended: the count read, or -1
    // (and *why) when the file changed, was read short, or the offset is
    // not the next one.
    qint64 readPart(qint64 offset, char *data, qint64 max, QString *why);
    QByteArray readPart(qint64 offset, qint64 max, QString *why);
    // Empty when every byte of the checked size was read and nothing
    // changed (changeReason()); else why not.
    QString incompleteReason() const;
    // Empty when the file is still as it was taken and, once every byte was
    // read, those bytes have the checksum taken; else what changed.
    QString changeReason() const;

private:
    struct Digest;
    QString stateReason() const;
    KYexCheckedContent() = default;

    std::shared_ptr<const KYexOpenedFile> m_file;
    KYexOpenedFile::State m_state;
    QString m_md5;
    mutable std::mutex m_mutex; // the reads' digest and position
    std::unique_ptr<Digest> m_digest;
    qint64 m_read = 0;
    QString m_readMd5; // of the bytes read, once all are
};
