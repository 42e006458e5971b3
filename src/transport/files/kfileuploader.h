#pragma once
// Uploads of a file to the AI chat server's file API in parts whose number
// and size the server dictates in each reply ("nextpart", "nextsize"). Every
// request goes out on the uploader's own access manager, signed with a
// "ZEP:<access id>:<signature>" Authorization over the body's Content-MD5,
// and then by the host account's authorisation provider. The parts are read
// on the host's thread pool by KReadBinaryDataTask and handed back to the GUI
// thread; one part is read only after the previous one was answered. A part
// size from a reply is clamped to the bytes left in the file, so that a reply
// cannot make the uploader reserve more memory than the file holds; a reply
// body past kMaxReplySize fails the upload with code 2.
//
// The file's size and checksum are taken once, at the start; every part is
// read within that size, and the upload is ended only when the bytes sent
// are the whole file as it was checked (KYexCheckedContent): a file that
// changes on the way fails the upload with code 1.
//
// sigUploadFaild codes: 1 a part was not read from the file, or the file
// changed while it was uploaded; 2 a request
// failed (network error, or it could not be signed); 3 a reply without
// "code", "msg" or "data"; 4 a reply whose "data" lacks a key of its step;
// any other value is the server's non-zero "code".
#include <QByteArray>
#include <QMap>
#include <QNetworkRequest>
#include <QObject>
#include <QString>

#include "mralite/kasynctask.h"

#include <memory>

class KYexCheckedContent;
class QJsonObject;
class QNetworkAccessManager;
class QNetworkReply;

struct KFileUploadPart
{
    int nextPart = 0;
    qint64 offset = 0;
    int nextSize = 0;
    int nextSleep = 0; // kept, not used
    QString filePath;
    QString fileId;
};

struct KFileUploadRequest
{
    int sendCount = 0;
    QString path;   // URL path
    QString method; // lower case: "post" or "put"
    QByteArray body;
    QString slotName;
    QMap<QString, QString> headers;
};

struct CloudFile
{
    int expires = 0;
    QString fileId;
    QString fileUrl;
};
Q_DECLARE_METATYPE(CloudFile)

class KReadBinaryDataTask : public KAsyncTask
{
    Q_OBJECT
public:
    // Reads from the open file of the upload.
    KReadBinaryDataTask(qint64 offset, qint64 size, std::shared_ptr<KYexCheckedContent> content);
    ~KReadBinaryDataTask() override;
    void run() override;
    void onRunComplete() override;

signals:
    void sigSucceed(const QByteArray &data);
    void sigFaild(const QString &reason);

private:
    bool m_succeeded = false;
    QByteArray m_data;
    QString m_reason;
    qint64 m_offset;
    qint64 m_size;
    std::shared_ptr<KYexCheckedContent> m_content;
};

class KFileUploader : public QObject
{
    Q_OBJECT
public:
    // The uploader of one file.
    explicit KFileUploader(const QString &filePath, QObject *parent = nullptr);
    ~KFileUploader() override;

    // Opens the upload: POST "/api/v1/upload" with {"file_name", "size",
    // "md5"}; the server's answer goes to onStartUpload. A missing or empty
    // file, or one that is no regular file, fails with code 1 (after this
    // call). The file is opened here once: its checksum, its size and every
    // part come from that open file.
    void startUpload();

    void sendRequest(KFileUploadRequest request);
    void readPart(const KFileUploadPart &part);
    void uploadPart(const KFileUploadPart &part, const QByteArray &data);
    void finishUpload(const QString &fileId);
    static int replyCode(const QJsonObject &object);
    // false (and no request made) when the request cannot be signed.
    bool buildSignedRequest(const KFileUploadRequest &request, QNetworkRequest *out) const;
    static QMap<QString, QString> buildHeaders();

    KFileUploadPart part() const { return m_part; }
    static constexpr qint64 kMaxReplySize = 1 << 20;
    int pendingCount() const { return m_pendingRequests.size(); }

signals:
    void sigUploadSucceed(const CloudFile &file);
    void sigUploadFaild(int code);

public slots:
    void onRequestFinished(QNetworkReply *reply);
    void onStartUpload(QNetworkReply *reply);
    void onUpload(QNetworkReply *reply);
    void onFinishUpload(QNetworkReply *reply);

private:
    bool readReply(QNetworkReply *reply, QJsonObject *data, const QStringList &required);
    void fail(int code, const QString &reason = QString());
    // The part size a reply asks for, at most the bytes left in the file
    // from the part's offset (0 when nothing is left).
    int partSize(double asked) const;

    QNetworkAccessManager *m_networkManager;
    QMap<QNetworkReply *, KFileUploadRequest> m_pendingRequests;
    KFileUploadPart m_part;
    std::shared_ptr<KYexCheckedContent> m_content;
    bool m_finished = false;
};
