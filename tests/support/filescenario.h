#pragma once
// Emulator route sets for file transfers, with their state:
//  - EmulatorFileStore: files the emulator serves, held on disk (so large
//    files never sit in memory), with per-file reply tweaks;
//  - addFileRoutes: GET "/files/<name>" with ETag, Range and Content-Range,
//    PUT "/files/<name>" to store a body;
//  - addObjectStorageRoutes: the object-storage file API under
//    "/office/v5/ai/ext/file" (create, parts, complete, info), reassembling
//    the parts and checking size and MD5;
//  - addPartUploadRoutes: the chat server's part upload "/api/v1/upload",
//    which tells the client each next part ("nextpart", "nextsize").
// Each add… function returns the state object; the routes keep it alive.
#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <memory>
#include <mutex>

class QTemporaryDir;

namespace kyextest {
class ServiceEmulator;
struct EmulatorRequest;

class EmulatorFileStore
{
public:
    // Reply tweaks of one file on the file routes.
    struct Options
    {
        bool sendEtag = true;
        QByteArray etag;          // empty: the quoted lower-case MD5 of the content
        bool sendContentRange = true;
        QByteArray contentRange;  // empty: "bytes <first>-<last>/<total>" of the range asked
        int status = 0;           // not 0: answer this status with an empty body
        int dropAfterBytes = -1;  // cut the body after this many bytes
        int delayMs = 0;          // wait before answering
    };

    // An empty folder: a temporary one, removed with the store.
    explicit EmulatorFileStore(const QString &folder = QString());
    ~EmulatorFileStore();

    QString folder() const;
    // Adds or replaces a file; gives its path on disk.
    QString put(const QString &name, const QByteArray &content);
    // Adds bytes at the end of a file (made when missing); false on a write error.
    bool append(const QString &name, const QByteArray &bytes);
    bool rename(const QString &from, const QString &to);
    void remove(const QString &name);
    bool contains(const QString &name) const;
    // The path on disk of a file (empty when the name is not a plain file name).
    QString pathOf(const QString &name) const;
    qint64 size(const QString &name) const;
    QByteArray content(const QString &name) const;
    // Lower-case hex MD5 of the content; empty when missing. As an object
    // store keeps an object's digest, it is computed once per content (read
    // in pieces) and kept until the file changes: through this store, or on
    // disk (another size, modification or change time, or file).
    QString md5(const QString &name) const;

    void setOptions(const QString &name, const Options &options);
    Options options(const QString &name) const;

private:
    // What a kept digest was computed for.
    struct Digest
    {
        qint64 size = -1;
        qint64 modifiedNs = 0;
        qint64 changedNs = 0;
        quint64 inode = 0;
        QString md5;
        bool sameFile(const Digest &other) const
        {
            return size == other.size && modifiedNs == other.modifiedNs && changedNs == other.changedNs
                && inode == other.inode;
        }
    };
    static bool stat(const QString &path, Digest *digest);

    mutable std::mutex m_mutex;
    std::unique_ptr<QTemporaryDir> m_temp;
    QString m_folder;
    QHash<QString, Options> m_options;
    mutable QHash<QString, Digest> m_digests; // by name
    quint64 m_changes = 0;                    // writes, renames and removals through the store
};

// GET (and HEAD) "/files/<name>": the file with "ETag" (quoted MD5) and
// "Accept-Ranges"; with "Range: bytes=<a>-<b>" (b may be left out) the part
// with status 206 and "Content-Range: bytes <a>-<b>/<total>"; 404 when
// missing, 416 for a range past the end. PUT "/files/<name>" stores the body
// (201). A query after the name is ignored.
std::shared_ptr<EmulatorFileStore> addFileRoutes(ServiceEmulator &emu,
                                                 std::shared_ptr<EmulatorFileStore> store = {});
// "<base>/files/<name>" of the emulator.
QString emulatorFileUrl(const ServiceEmulator &emu, const QString &name);
// A presentation file of one slide whose one text shape holds the text.
QByteArray oneSlideFile(const QString &text);

// The object-storage service behind addObjectStorageRoutes.
class PartSink;

class EmulatorObjectStorage
{
public:
    struct Upload
    {
        QString uploadId;
        QString md5;          // as the create request gave it
        qint64 size = 0;
        QString ext;
        QString fileName;
        int nextChunk = 1;
        qint64 received = 0;
        QString fileId;       // set by complete
        int refusals = 0;     // parts refused so far
    };

    explicit EmulatorObjectStorage(std::shared_ptr<EmulatorFileStore> files);
    std::shared_ptr<EmulatorFileStore> files() const { return m_files; }

    // "chunk_size" of the create replies (default 64 KiB).
    void setChunkSize(int bytes);
    int chunkSize() const;
    // When on (the default), a create request whose MD5 names a stored file
    // is answered with that file's "upload_file_id" (no parts needed).
    void setReuseStoredContent(bool reuse);

    // Completed files: upload_file_id -> name in the file store.
    QMap<QString, QString> storedFiles() const;
    QList<Upload> uploads() const;

    // The route handlers (public so that tests can wrap them).
    QByteArray create(const EmulatorRequest &request, int *status);
    QByteArray part(const EmulatorRequest &request, int *status);
    QByteArray complete(const EmulatorRequest &request, int *status);
    QByteArray info(const EmulatorRequest &request, const QString &baseUrl, int *status);
    // Drops an upload under way (its parts are removed).
    QByteArray cancel(const EmulatorRequest &request, int *status);
    QStringList cancelledUploads() const;

    // A client may have several parts of an upload on their way at once,
    // each on its own connection: a part request whose body has begun to
    // arrive waits here, before the rest of its body is read, until the parts
    // before it have been taken (or one was refused, the upload is gone, or
    // a few seconds have passed), so that the parts are taken in their order
    // and the request log holds them in it. A part that comes with a number
    // beyond the next one and nothing before it is then refused as before.
    void waitForTurn(const QString &uploadId, int chunkNumber);

private:
    mutable std::mutex m_mutex;
    std::shared_ptr<EmulatorFileStore> m_files;
    int m_chunkSize = 64 * 1024;
    bool m_reuse = true;
    int m_counter = 0;
    QMap<QString, Upload> m_uploads;        // by upload id
    QMap<QString, QString> m_stored;        // file id -> store name
    QHash<QString, QString> m_fileIdByMd5;
    QStringList m_cancelled;
    std::condition_variable m_turn; // a part was taken or refused, an upload ended
    // The store and MD5 of each upload's parts, by upload id (checked at
    // completion without reading the file again).
    QHash<QString, std::shared_ptr<PartSink>> m_sinks;
};

// "POST <prefix>/uploads", "/uploads/parts", "/uploads/complete",
// "/uploads/cancel" and "GET <prefix>/info" with prefix
// "/office/v5/ai/ext/file"; the same requests enciphered by the host's
// domain manager ("V7") on "POST /". A create request with an empty "md5"
// (data in memory) is not checked against its content; the one part of an
// empty file carries "data": null. The "url" of an
// info reply is the file's address on the file routes of the same store
// (added too when no store is given; with a store, add its file routes with
// addFileRoutes). Bad requests answer 4xx with {"msg": …} and no "data".
std::shared_ptr<EmulatorObjectStorage> addObjectStorageRoutes(ServiceEmulator &emu,
                                                              std::shared_ptr<EmulatorFileStore> files = {});

// The chat server's part upload behind addPartUploadRoutes.
class EmulatorPartUpload
{
public:
    explicit EmulatorPartUpload(std::shared_ptr<EmulatorFileStore> files);
    std::shared_ptr<EmulatorFileStore> files() const { return m_files; }
    // Size of the parts the server asks for (default 64 KiB).
    void setPartSize(int bytes);
    // When set, requests must carry the "ZEP" Authorization of these
    // credentials over method, path, Date, Content-MD5, Content-Type and
    // "zep-pc", else the reply has code 401.
    void setCredentials(const QString &accessId, const QString &secret);
    // file_id -> store name of the finished uploads.
    QMap<QString, QString> finishedFiles() const;

    QByteArray open(const EmulatorRequest &request);
    QByteArray part(const EmulatorRequest &request, const QString &fileId);
    QByteArray finish(const EmulatorRequest &request, const QString &fileId, const QString &baseUrl);

private:
    struct Upload
    {
        qint64 size = 0;
        QString md5;
        int nextPart = 1;
        qint64 received = 0;
    };
    bool signatureOk(const EmulatorRequest &request) const;
    int nextSize(const Upload &upload) const;

    mutable std::mutex m_mutex;
    std::shared_ptr<EmulatorFileStore> m_files;
    int m_partSize = 64 * 1024;
    QString m_accessId;
    QString m_secret;
    int m_counter = 0;
    QMap<QString, Upload> m_uploads;
    QMap<QString, QString> m_finished;
};

// "POST /api/v1/upload" {"file_name", "size", "md5"} opens an upload
// (data: "file_id", "size", "nextpart" 1, "nextsize", "nextsleep" 0);
// "POST /api/v1/upload/<file_id>" with "Upload-Part" takes the part's raw
// bytes and answers the next part, or "nextpart" and "nextsize" 0 when the
// file is whole; "PUT /api/v1/upload/<file_id>" finishes it (data:
// "file_id", "file_url", "expires"). Every reply has "code", "msg" and
// "data"; a wrong part number or size answers code 1002. Without a store,
// one is made and its file routes added.
std::shared_ptr<EmulatorPartUpload> addPartUploadRoutes(ServiceEmulator &emu,
                                                        std::shared_ptr<EmulatorFileStore> files = {});

// The part uploader's signature check (see setCredentials).
bool isPartUploadSignatureValid(const EmulatorRequest &request, const QString &accessId, const QString &secret);
} // namespace kyextest
