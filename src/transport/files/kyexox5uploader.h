#pragma once
// Uploads of local files to the AI services' object storage.
//
// KYexOx5Uploader names every upload by the hex MD5 of the file's content
// (the key), runs one Ox5UploadTask per key, and reports the file's URL once
// per path that asked for it. The file is opened once (KYexOpenedFile): its
// key and its size are taken once from that open file (KYexCheckedContent),
// whatever becomes of the path meanwhile, and every part is read from it
// within that size. A task creates the upload, sends the file in
// Base64 parts of the size the service dictates, completes it and asks for
// the file's information, which holds the URL. The parts are read on the
// host's thread pool and handed back to the GUI thread, where every request
// goes out through KxYexAigcNetwork.
//
// The first part goes alone: its reply says that the service takes the
// upload's parts. Every reply is read for the service's "error_code" first;
// a part's reply is tied to its part by its request: a reply that answers no
// part on its way, or that names another part's number, fails the upload,
// and the upload id a part's reply names is taken only when no later part
// has been answered yet. After it, two parts are on their way at once, so that the
// wire and the service are not idle while a reply travels back and the next
// part is sent: a part is read as soon as fewer than two are on their way,
// and goes out when read. So at most two parts' bodies are held at a time and
// a part's bytes are copied once, from the file into its body. The parts go
// out in their order; the completion goes once every part sent has been
// answered and the bytes read have reached the checked size, and only when
// the file is as it was checked and the bytes read have the checksum of the
// key: a file that changed on the way (its size, its times, a short read)
// fails the upload.
//
// Every started upload ends in exactly one signal: a file that cannot be
// opened, a create reply without a usable chunk size, a file that changed, or
// a read that makes no progress fail the upload (and free its waiting paths) instead of hanging or
// sending parts without end.
#include <QAtomicInteger>
#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "mralite/kasynctask.h"

#include <memory>

class KYexCheckedContent;
class KYexOpenedFile;

class KYexOx5Uploader : public QObject
{
    Q_OBJECT
public:
    explicit KYexOx5Uploader(QObject *parent = nullptr);
    ~KYexOx5Uploader() override;

    // Starts or joins the upload of the file; gives its key, or an empty key
    // when nothing was started (the file is missing, empty, unreadable, or
    // no regular file).
    // The result arrives later, by signal, with that key.
    QString uploadFile(const QString &path);
    // The same for a file the caller opened (and judged by that open file).
    QString uploadFile(std::shared_ptr<KYexOpenedFile> file);

    // Keys of the uploads under way and the paths waiting for each.
    QMap<QString, QStringList> waitingPaths() const { return m_waitingPaths; }

signals:
    void sigUploadSuccess(const QString &key, const QString &path, const QString &url);
    void sigUploadFailed(const QString &key);

public slots:
    void onUploadTaskSuccess(const QString &key, const QString &path, const QString &url);
    void onUploadFailed(const QString &key);

private:
    QMap<QString, QStringList> m_waitingPaths;
};

// The description of a file in the create request.
struct Ox5UploadFileInfo
{
    QString fileName; // the name up to its first dot
    qint64 size = 0;
    QString ext;      // the text after the last dot
    QString md5;
    QVariantMap toVariantMap() const;
};

class Ox5UploadTask : public QObject
{
    Q_OBJECT
public:
    // Reads one part of the owner's file on a pool thread and writes its
    // request body: head, the part's Base64 text, and the closing of the
    // object.
    class ReadFileAsyncTask : public KAsyncTask
    {
    public:
        // slot: the entry of the owner's sent bodies that this read may
        // write over.
        ReadFileAsyncTask(Ox5UploadTask *owner, int chunkSize, const QByteArray &head, int slot);
        ~ReadFileAsyncTask() override;
        void run() override;
        // Hands the part to the owner's thread by value: the pool still uses
        // this object after this call (and then deletes it).
        void onRunComplete() override;

        Ox5UploadTask *owner;
        int chunkSize;
        QByteArray head;
        int slot = 0;
        QByteArray chunkData; // the request body with the part's Base64 text
        qint64 bytesRead = 0;
        QString failure; // why nothing was read
    };

    enum Step { StepCreate = 0, StepParts = 1, StepComplete = 2, StepInfo = 3 };

    // With an owner, the requests go to the AI server's file API; the task
    // has no parent and deletes itself after its one signal. It uploads the
    // checked content it is given (setContent), and fails without one.
    Ox5UploadTask(const QString &key, const QString &path, QObject *owner);
    ~Ox5UploadTask() override;

    // Lower-case hex MD5 of the whole file, read in pieces; empty (and an
    // error line) when the file cannot be opened.
    static QString calculateMD5(const QString &path);

    // The checked content of the open file the parts are read from.
    void setContent(std::shared_ptr<KYexCheckedContent> content);
    void doStartUpload(const Ox5UploadFileInfo &info);
    void doStartChunkUpload();
    void doFinishUpload();
    void doQueryFileInfo();

    // 0 when the reply of the step is good (and its fields taken), -1 otherwise.
    int parseReplyData(int step, const QJsonObject &reply);
    // The header set of every request of the task.
    void buildHeaders(const QString &method, QMap<QString, QVariant> &headers) const;
    // A part request's body up to its Base64 text:
    // {"chunk_number":n,"upload_id":"…","data":"
    static QByteArray partBodyHead(const QString &uploadId, int chunkNumber);

    QString key() const { return m_taskKey; }
    QString apiUrl() const { return m_apiUrl; }
    int step() const { return m_step; }

signals:
    void sigUploadSuccess(const QString &key, const QString &path, const QString &url);
    void sigUploadFailed(const QString &key);

public slots:
    void onIntranetRequestFinished(const QString &requestId, const QByteArray &data);

private:
    // Parts on their way at once after the first part's reply.
    static constexpr int kPartsInFlight = 2;
    // Bodies kept for reuse, by chunk number modulo this.
    static constexpr int kBodySlots = 2;

    void startRead();
    void onChunkRead(const QByteArray &body, qint64 bytesRead, const QString &failure);
    void sendReadPart();
    // Sends what was read, reads the next part, or completes the upload, as
    // the parts on their way and the file's size allow.
    void continueParts();
    // Gives the request's id.
    QString send(const QString &method, const QString &url, const QByteArray &body);
    void fail(const QString &reason);
    // Deletes the task once no read of its file is under way.
    void release();

    QString m_taskKey;
    QString m_filePath;
    QString m_apiUrl;
    int m_step = StepCreate;
    QString m_fileId;
    std::shared_ptr<KYexCheckedContent> m_content; // every read, and the size, come from it
    QAtomicInteger<qint64> m_offset{0};
    int m_chunkSize = 0;
    int m_chunkNumber = 1; // the number of the next part to read
    QString m_uploadId;
    QString m_uploadFileId;
    QString m_fileUrl;
    QString m_previewLink;
    QList<QPointer<ReadFileAsyncTask>> m_readTasks;
    bool m_finished = false;

    // The part reads: one at a time, each when its part may go out.
    bool m_reading = false;
    bool m_released = false;    // delete when the read under way comes back
    int m_partsInFlight = 0;    // sent, not answered yet
    int m_partsAnswered = 0;
    QHash<QString, int> m_partRequests; // request id -> chunk number of the parts on their way
    int m_lastAnsweredPart = 0; // the highest chunk number answered so far
    int m_readNumber = 0;       // the chunk number of the read under way (or of the part read)
    QByteArray m_readHead;      // the head the part read (or being read) was given
    QByteArray m_readBody;      // a part read and not sent yet
    QByteArray m_readBuffer;    // a block of the file's bytes, reused (the reads' alone)
    // The bodies of the last parts sent, by chunk number modulo kBodySlots: a
    // read writes its body over the one of the part kBodySlots before it once
    // the HTTP client has let that go. Touched by the GUI thread only between
    // reads.
    QByteArray m_sentBodies[kBodySlots];
};
