#pragma once
// The client of the presentation generation service. Four jobs go through it,
// each a short chain of signed requests with encrypted bodies:
//  - a document is uploaded in chunks (start, parts, complete; cancel on stop);
//  - an uploaded document becomes an outline, streamed or as a server task
//    that a worker polls;
//  - slides are generated from an outline, streamed;
//  - pasted text becomes an outline, streamed.
// Results leave the client only as signals. Every reply carries the type and
// the identity of its own request: a stop gives the client a new identity, so
// replies of earlier requests are dropped, and a reply is handled by the type
// it was sent with, whatever job runs now. Streams are read line by line
// across pieces; a stream that ends inside an event reports -1 once. Every
// request has a time-out that also bounds the gap between stream pieces.
// Bodies, pieces and events are logged only while the content log is on.
#include "mralite/kasynctask.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QNetworkRequest>
#include <QObject>
#include <QPair>
#include <QSslError>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QVector>

#include <atomic>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

struct GeneratePptxStartResponse
{
    int total = 0;
};

struct GeneratePptxResultResponse
{
    QString file_url;
    int slide_index = 0;
    QString slide_type;
    QString task_id;
    QString thumb_url;
};

struct ThemeFontItem
{
    int file_size = 0;
    int id = 0;
    QString md5;
    QString name;
    QStringList option_cdn_url_list;
    QString storage_url;
};
using GeneratePptxThemeResponse = QList<ThemeFontItem>;

struct OutlineLine
{
    int level = 0;
    QString text;
};

struct FileStartUploadParam
{
    QString storeType;
    QString fileType;
    qint64 fileSize = 0;
    QString fileName;
    QString business;
};

// What the client shares with its workers: written and read atomically.
struct KGeneratepptClientShared
{
    std::atomic<bool> alive{true};
    std::atomic<bool> stopped{false};
    std::atomic<bool> outlineTaskRunning{false};
    std::atomic<qint64> uploadedBytes{0};
    // Grows with every stop: a poller of an earlier generation ends.
    std::atomic<int> generation{0};
};

// The poller of an outline task: posts the prepared poll on its own network
// object (fresh headers each time) until the task ends, is stopped, or the
// client is gone. Progress and the end reach the client by queued signals.
class KOutlineTaskPoller : public KAsyncTask
{
    Q_OBJECT
public:
    KOutlineTaskPoller(std::shared_ptr<KGeneratepptClientShared> shared, const QString &url, const QByteArray &body,
                       int timeoutMs);
    void run() override;

    // The progress text of a queued (status 1) or running (status 2) task.
    static QString progressText(int status, int index);

signals:
    void progress(const QString &text);
    void taskEnded(bool success, int code, const QJsonObject &result);

private:
    std::shared_ptr<KGeneratepptClientShared> m_shared;
    QString m_url;
    QByteArray m_body;
    int m_timeoutMs;
    int m_generation;
};

class KYexCheckedContent;
class KYexOpenedFile;

class KYexAigcGeneratepptClient : public QObject
{
    Q_OBJECT
public:
    enum DoRequestType {
        StartUpload = 0,
        UploadPart = 1,
        FinishUpload = 2,
        GeneratePptFromOutlines = 4,
        Transform2OutlineFromDocTask = 6,
        Transform2OutlineFromDocSse = 7,
        Transform2OutlineFromPasteSse = 9,
    };
    Q_ENUM(DoRequestType)

    explicit KYexAigcGeneratepptClient(QObject *parent = nullptr);
    ~KYexAigcGeneratepptClient() override;

    // Jobs.
    // source is the data itself (sourceIsData) or a local file's path, which
    // is opened once here; the checksum and every part come from that open
    // file.
    void startUpload(const QString &storeType, const QString &business, const QByteArray &source, bool sourceIsData);
    // The upload of a file the caller has opened (and judged by its handle).
    void startUpload(const QString &storeType, const QString &business, std::shared_ptr<KYexOpenedFile> file);
    void doTransform2OutlineFromDocAsync(QVariantMap params, bool skipFileFields, bool useSse);
    void doGeneratePptFromOutlines(const QVariantMap &params);
    void doTransform2OutlineFromPasteGenerateSse(const QVariantMap &params);

    void stopAllRequest();
    void setStop(bool stop);
    bool isStopped() const { return m_shared->stopped; }
    DoRequestType getRequestType() const { return m_requestType; }
    // The X-Client-Request-ID of the last request sent.
    QString currentRequestId() const { return m_clientRequestId; }
    QString fileId() const { return m_fileId; }
    QString taskId() const { return m_taskId; }
    GeneratePptxStartResponse startInfo() const { return m_startInfo; }
    GeneratePptxThemeResponse themeFonts() const { return m_themeFonts; }
    int getFileWords() const { return m_fileWords; }
    QString getRootNodeText() const;
    QPair<int, QString> getPartialErr() const;
    const QVector<OutlineLine> &outlineLines() const { return m_outlineLines; }
    // The time-out of every request, which also bounds the gap between two
    // pieces of a stream (60 s unless set).
    void setRequestTimeout(int ms) { m_timeoutMs = ms; }
    // The largest reply body and the largest streamed line this client takes
    // (the shared client's limits unless set); past them the request fails
    // with -1 and the rest of the reply is dropped.
    void setMaxReplySize(qint64 bytes) { m_maxReplySize = bytes; }
    void setMaxEventSize(qint64 bytes) { m_maxEventSize = bytes; }

    // Hands a piece of a streamed reply of the given type to the stream's
    // framing and parser, as a reply of the current identity would.
    void handleStreamPiece(DoRequestType type, const QByteArray &piece);
    // Ends the stream of the given type: its last line, or -1 once when the
    // stream ended inside an event.
    void endStream(DoRequestType type);

    // The remote switch "useServerDoc2Ppt" (a true bool item of the document
    // project), read once per process.
    static bool useServerDoc2Ppt();
    // The common header set (signature "ZEP:<id>:<signature>" over verb, path,
    // Date, contentMd5, "application/json" and "zep-pc"); false, with nothing
    // set, when the signing credentials are missing. Safe on any thread.
    static bool buildHeaders(QNetworkRequest &request, const QString &verb, const QString &contentMd5, int type,
                             QString *clientRequestId);

signals:
    void sigRequestFinished(KYexAigcGeneratepptClient::DoRequestType type, int code);
    // A stream ended cleanly: every event it sent has been handled.
    void sigStreamEnded(KYexAigcGeneratepptClient::DoRequestType type);
    void sigGeneratePptStartInfo(const GeneratePptxStartResponse &info);
    void sigGeneratePptTheme(const GeneratePptxThemeResponse &fonts);
    void sigGeneratePptResult(const GeneratePptxResultResponse &result);
    void sigSendSseOutline(const QString &text);
    void sigSendSseOutlineFromPaste(const QString &text);
    void sigSendErrorCode(int code);
    void sigSendFileContent(const QJsonObject &counts);
    void sigRequestResult(int duration, int code);
    void sigPasteLanguageType(const QString &language);

private slots:
    void onRequestFinished(QNetworkReply *reply);
    void onRequestReadyRead();
    void onSslErrors(const QList<QSslError> &errors);

private:
    qint64 maxReplySize() const;
    qint64 maxEventSize() const;

    struct PendingRequest
    {
        QNetworkRequest request;
        QByteArray body;
        QString verb;
        int retries = 0;
    };
    // One chunk read, shared by the client and the worker that reads it.
    struct ChunkRead
    {
        std::atomic<bool> ok{true};
        bool inFlight = false;
        QString uploadId;
        int chunkSize = 0;
        QByteArray data;
        QString failure; // why the part could not be read
    };
    class ReadFileAsyncTask;
    class Md5AsyncTask;

    QString baseUrl() const;
    bool prepare(QNetworkRequest &request, const QString &path, const QString &verb);
    void sendRequest(QNetworkRequest &request, const QString &verb, const QByteArray &body);
    // An upload request (verb "POST") enciphered by the deployment's request
    // cipher when that is on; a refused cipher fails the step with -1 and
    // sends nothing.
    void sendUploadRequest(DoRequestType type, QNetworkRequest &request, QByteArray body);
    // The request of a stream or outline job: params enciphered, "post".
    void sendJobRequest(const QString &path, const QVariantMap &params, bool withActionId);
    qint64 uploadSize() const;
    void connectReply(QNetworkReply *reply);
    void failLater(DoRequestType type, int code);
    int parseReply(QNetworkReply *reply, QJsonObject &json, QByteArray &body);
    bool isCurrentRequest(QNetworkReply *reply) const;
    static DoRequestType typeOf(QNetworkReply *reply);
    static bool isStreamType(DoRequestType type);

    // Upload.
    // Takes the file's size and checksum from the open file, then starts.
    // The start of every upload: a fresh request identity and the shared
    // state of a new upload.
    FileStartUploadParam newUploadParam(const QString &storeType, const QString &business);
    void failUnreadableUpload(const QString &why);
    void startFileUpload(FileStartUploadParam param, std::shared_ptr<KYexOpenedFile> file);
    void doStartUpload(const FileStartUploadParam &param, const QString &md5);
    void readNextChunk();
    void sendUploadPart(const std::shared_ptr<ChunkRead> &read);
    void doFinishUpload();
    void cancelUpload();
    void parseUploadReply(DoRequestType type, const QJsonObject &json);
    void postCancel(const QString &path, const QJsonObject &body, bool encrypted);

    // Streams.
    int handleStreamLine(DoRequestType type, const QByteArray &line, bool *handled);
    int onTransform2OutlineReadyReadSse(const QJsonObject &event);
    int onTransform2OutlineReadyReadFromPasteGenerateSse(const QJsonObject &event);
    int parseGeneratePptxEvent(const QJsonObject &event);
    void emitOutline(bool paste, const QJsonObject &text);
    // The items of a document outline's section event and of its content
    // event (pages numbered from 2).
    static QJsonArray buildSectionOutline(const QJsonObject &event);
    static QJsonArray buildContentOutline(const QJsonObject &event);
    // A task's progress text goes to the page as a streamed outline message.
    void emitOutlineProgress(const QString &text);
    // One record of a generation event; false when one of its keys is missing.
    static bool parseThemeFontItem(const QJsonObject &object, ThemeFontItem &item);
    static bool parseGeneratePptxResult(const QJsonObject &object, GeneratePptxResultResponse &result);
    // The items of a pasted-text event of sections or of pages; a page takes
    // the number its section got.
    QJsonArray buildPasteOutline(const QJsonObject &event, bool sections);
    // The level of a "1-2-3" position (its number of parts); section (when
    // set) becomes the first two parts joined, empty with fewer parts.
    static int parsePastePosition(const QString &position, QString *section);

    // Outline task.
    void onOutlineTaskCreated(const QJsonObject &json);
    void onOutlineTaskFinished(bool success, int code, const QJsonObject &result);
    void parseOutlineResult(const QJsonObject &result);
    void collectOutlineLines(const QJsonObject &node, int level);
    void cancelOutlineTask();

    QNetworkAccessManager *m_networkManager = nullptr;
    QNetworkAccessManager *m_cancelManager = nullptr;
    DoRequestType m_requestType = StartUpload;
    QByteArray m_uploadSource;
    QString m_fileId;
    QString m_taskId;
    QString m_clientRequestId;
    QJsonObject m_lastResult;
    QVector<OutlineLine> m_outlineLines;
    bool m_uploadIsData = false;
    // The checked content of a file upload (its size and checksum taken once).
    std::shared_ptr<KYexCheckedContent> m_uploadContent;
    GeneratePptxThemeResponse m_themeFonts;
    GeneratePptxStartResponse m_startInfo;
    std::shared_ptr<KGeneratepptClientShared> m_shared;
    QString m_topic;
    QByteArray m_sseBuffer;
    int m_fileWords = 0;
    QElapsedTimer m_pasteStart;
    QMap<QNetworkReply *, PendingRequest> m_pendingRequests;
    QMap<QString, int> m_pastePageNumbers;
    int m_chunkSize = 0;
    int m_chunkNumber = 0;
    QString m_uploadId;
    QString m_uploadFileId;
    QString m_requestIdentity;
    // Grows with every outline job: the end of a task poller started for an
    // earlier job is not reported.
    int m_outlineRun = 0;
    QList<std::shared_ptr<ChunkRead>> m_readTasks;
    int m_timeoutMs = 60000;
    // An error object opened or broke the stream: its further pieces are not read.
    bool m_streamFailed = false;
    qint64 m_maxReplySize = 0; // 0: the shared client's limit
    qint64 m_maxEventSize = 0;
};

Q_DECLARE_METATYPE(GeneratePptxStartResponse)
Q_DECLARE_METATYPE(GeneratePptxResultResponse)
Q_DECLARE_METATYPE(GeneratePptxThemeResponse)
