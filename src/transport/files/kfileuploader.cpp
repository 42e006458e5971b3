/*
 * Sends a file as a chain of requests in which each reply triggers the next step. startUpload
 * posts the description, onStartUpload picks the first part, then readPart, uploadPart and
 * onUpload go round until a reply names no further part; finishUpload and onFinishUpload close the
 * upload. Requests pass through sendRequest, which files them in m_pendingRequests with the name
 * of the slot for the answer, and onRequestFinished calls that slot. m_part carries the position
 * between steps, m_content is the open file shared with the read tasks, and m_finished keeps late
 * results from starting anything or reporting a second end.
 */
#include "transport/files/kfileuploader.h"

#include "transport/files/kyexopenedfile.h"
#include "transport/http/kxaiserverconfig.h"
#include "transport/http/kxfailednetworkreply.h"
#include "transport/http/kxhttphost.h"
#include "transport/http/kxrequestsign.h"
#include "transport/shared/kyexbaselog.h"

#include "mralite/kthreadpool.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QUrl>

#include <limits>

namespace {
const QString kUploadPath = QStringLiteral("/api/v1/upload");
constexpr int kTransferTimeoutMs = 60000;
} // namespace

// ---------------------------------------------------------------- read task

KReadBinaryDataTask::KReadBinaryDataTask(qint64 offset, qint64 size, std::shared_ptr<KYexCheckedContent> content)
    : m_offset(offset)
    , m_size(size)
    , m_content(std::move(content))
{
}

KReadBinaryDataTask::~KReadBinaryDataTask() = default;

void KReadBinaryDataTask::run()
{
    // partSize gives 0 when the file is used up or the server asks for nothing, so such a part
    // ends here as a failed read and no empty request is sent.
    if (m_size <= 0 || !m_content) {
        m_reason = QStringLiteral("no part of %1 bytes to read").arg(m_size);
        return;
    }
    m_data = m_content->readPart(m_offset, m_size, &m_reason);
    // A short read would send a part of another size than the server asked for.
    m_succeeded = m_data.size() == m_size;
    if (!m_succeeded && m_reason.isEmpty())
        m_reason = QStringLiteral("the part at %1 was read short").arg(m_offset);
}

void KReadBinaryDataTask::onRunComplete()
{
    // m_succeeded starts as false, so the early return in run() is reported as a failure too, with
    // the reason set there.
    if (m_succeeded)
        emit sigSucceed(m_data);
    else
        emit sigFaild(m_reason);
    KAsyncTask::onRunComplete();
}

// ---------------------------------------------------------------- uploader

KFileUploader::KFileUploader(const QString &filePath, QObject *parent)
    : QObject(parent)
    , m_networkManager(new QNetworkAccessManager(this))
{
    // Lets CloudFile travel through queued signal connections, which copy their arguments by
    // registered type.
    qRegisterMetaType<CloudFile>("CloudFile");
    m_part.filePath = filePath;
    // One connection on the manager serves the replies of all steps; m_pendingRequests tells them
    // apart.
    connect(m_networkManager, &QNetworkAccessManager::finished, this, &KFileUploader::onRequestFinished);
}

KFileUploader::~KFileUploader()
{
    // keys() returns a separate list, so the loop stays valid even if the map changes while a
    // reply is aborted.
    for (QNetworkReply *reply : m_pendingRequests.keys()) {
        reply->disconnect(this);
        reply->abort();
    }
}

void KFileUploader::fail(int code, const QString &reason)
{
    // Only the first end counts: after a failure or a success, later calls do nothing.
    if (m_finished)
        return;
    // Set before the signal, so that a slot which leads back into the uploader finds it already
    // ended.
    m_finished = true;
    // Drops only the uploader's hold on the file. A read task still running has its own shared
    // pointer and can complete; sendRequest then discards its part.
    m_content.reset();
    logError(QStringLiteral("KFileUploader::sigUploadFaild"),
             reason.isEmpty() ? QStringLiteral("code %1").arg(code) : QStringLiteral("code %1: %2").arg(code).arg(reason));
    emit sigUploadFaild(code);
}

void KFileUploader::startUpload()
{
    const QFileInfo info(m_part.filePath);
    QString why;
    std::shared_ptr<KYexOpenedFile> file = KYexOpenedFile::openShared(m_part.filePath, &why);
    m_content = file ? KYexCheckedContent::take(std::move(file), &why) : nullptr;
    const qint64 size = m_content ? m_content->size() : 0;
    if (size <= 0) {
        if (m_content)
            why = QStringLiteral("the file is empty");
        m_content.reset();
        // Reported from the event loop, with the uploader as context: the caller has returned from
        // startUpload by then, and nothing is called if the uploader is destroyed first.
        QTimer::singleShot(0, this, [this, why] { fail(1, why); });
        return;
    }
    const QString md5 = m_content->md5Hex();
    KFileUploadRequest request;
    request.path = kUploadPath;
    request.method = QStringLiteral("post");
    // The size goes in as a double, which is exact for whole numbers up to 2^53.
    request.body = QJsonDocument(QJsonObject{{QStringLiteral("file_name"), info.fileName()},
                                             {QStringLiteral("size"), double(size)},
                                             {QStringLiteral("md5"), md5}})
                       .toJson(QJsonDocument::Compact);
    // The name must match a slot of this class and an entry of allowedSlots in onRequestFinished;
    // renaming the slot means changing all three.
    request.slotName = QStringLiteral("onStartUpload");
    sendRequest(request);
}

// buildSignedRequest reads Date and Content-Type back from this map for the signature, so the
// values sent and the values signed are the same. Calling this a second time for one request would
// give another date and request id.
QMap<QString, QString> KFileUploader::buildHeaders()
{
    return {{QStringLiteral("X-Client-Type"), QStringLiteral("zep-pc")},
            {QStringLiteral("X-Component"), QStringLiteral("yex")},
            {QStringLiteral("X-Product"), QStringLiteral("zep-yex-pc")},
            {QStringLiteral("X-Client-Ver"), kxhttphost::hostVersion()},
            {QStringLiteral("X-Client-Chan"), kxhttphost::distribNumber()},
            {QStringLiteral("X-Client-Lang"), kxhttphost::uiLanguage()},
            {QStringLiteral("X-Device-Id"), kxhttphost::deviceId()},
            {QStringLiteral("X-Client-Request-ID"), newClientRequestId()},
            {QStringLiteral("Date"), httpDateNow()},
            {QStringLiteral("Content-Type"), QStringLiteral("application/json")}};
}

// Writes to out only on success; after false it is unchanged.
bool KFileUploader::buildSignedRequest(const KFileUploadRequest &request, QNetworkRequest *out) const
{
    const KxSigningCredentials credentials = signingCredentials();
    if (!credentials.ok)
        return false;
    QUrl url(aiChatServerUrl());
    // setPath replaces whatever path the server URL has; the scheme, host and port are kept.
    url.setPath(request.path);
    QNetworkRequest r(url);
    const QMap<QString, QString> headers = buildHeaders();
    for (auto it = headers.constBegin(); it != headers.constEnd(); ++it)
        r.setRawHeader(it.key().toUtf8(), it.value().toUtf8());
    // A request without a body, such as the closing put, is signed and sent with an empty digest,
    // not with the MD5 of zero bytes. The same string goes into the signature and the Content-MD5
    // header.
    const QString contentMd5 = request.body.isEmpty()
        ? QString()
        : QString::fromLatin1(QCryptographicHash::hash(request.body, QCryptographicHash::Md5).toHex());
    // The method is signed in the lower case that the request holds, although sendRequest puts it
    // on the wire in upper case.
    const QString signature =
        buildRequestSignature(credentials.secret, request.method, request.path, headers.value(QStringLiteral("Date")),
                              contentMd5, headers.value(QStringLiteral("Content-Type")), QStringLiteral("zep-pc"));
    r.setRawHeader("Authorization", QStringLiteral("ZEP:%1:%2").arg(credentials.accessId, signature).toUtf8());
    r.setRawHeader("Content-MD5", contentMd5.toLatin1());
    // Signed by the account as well, when the host has a provider.
    kxhttphost::signWithAuthProvider(r, request.method.toUpper(), url);
    // The time runs while no bytes move, so a large part on a slow line may take longer than this
    // in total. When it expires the reply ends with an error, which becomes code 2.
    r.setTransferTimeout(kTransferTimeoutMs);
    *out = r;
    return true;
}

void KFileUploader::sendRequest(KFileUploadRequest request)
{
    // A part whose read completes after the upload has ended stops here.
    if (m_finished)
        return;
    QNetworkRequest r;
    if (!buildSignedRequest(request, &r)) {
        logError(QStringLiteral("KFileUploader::sendRequest"), QStringLiteral("the request cannot be signed"));
        // Deferred, so that startUpload never emits the failure before it returns.
        QTimer::singleShot(0, this, [this] { fail(2); });
        return;
    }
    // These are set after signing and are no input of the signature. A header named like a signed
    // one, such as Date, would replace its value and no longer match.
    for (auto it = request.headers.constBegin(); it != request.headers.constEnd(); ++it)
        r.setRawHeader(it.key().toUtf8(), it.value().toUtf8());
    QNetworkReply *reply = m_networkManager->sendCustomRequest(r, request.method.toUpper().toLatin1(), request.body);
    // The replies are small JSON objects: one past the limit is not read.
    connect(reply, &QNetworkReply::downloadProgress, this, [reply](qint64 received, qint64) {
        // The abort finishes the reply with an error, and onRequestFinished turns that into code
        // 2.
        if (kxReplyTooLarge(reply, received, kMaxReplySize))
            reply->abort();
    });
    ++request.sendCount;
    // A reply that is not in this map is ignored by onRequestFinished, so each request sent has to
    // be entered here.
    m_pendingRequests.insert(reply, request);
}

void KFileUploader::readPart(const KFileUploadPart &part)
{
    auto *task = new KReadBinaryDataTask(part.offset, part.nextSize, m_content);
    // The task completes on a pool thread: the part goes out from here.
    connect(task, &KReadBinaryDataTask::sigSucceed, this, [this, part](const QByteArray &data) { uploadPart(part, data); },
            Qt::QueuedConnection);
    connect(task, &KReadBinaryDataTask::sigFaild, this, [this](const QString &why) { fail(1, why); },
            Qt::QueuedConnection);
    KThreadPool::globalInstance()->start(task);
}

void KFileUploader::uploadPart(const KFileUploadPart &part, const QByteArray &data)
{
    KFileUploadRequest request;
    // The file id from the first reply names the upload in the path; the Upload-Part header says
    // which part the body is.
    request.path = QStringLiteral("%1/%2").arg(kUploadPath, part.fileId);
    request.method = QStringLiteral("post");
    request.body = data;
    request.slotName = QStringLiteral("onUpload");
    request.headers.insert(QStringLiteral("Upload-Part"), QString::number(part.nextPart));
    sendRequest(request);
}

void KFileUploader::finishUpload(const QString &fileId)
{
    // Ended (when the server says so) only while the file is as it was
    // checked, and what was sent is the bytes the checksum names.
    const QString why = m_content ? m_content->changeReason() : QStringLiteral("the file is gone");
    if (!why.isEmpty()) {
        fail(1, why);
        return;
    }
    // No part is read after this point, so the file is released before the closing request goes
    // out.
    m_content.reset();
    KFileUploadRequest request;
    request.path = QStringLiteral("%1/%2").arg(kUploadPath, fileId);
    request.method = QStringLiteral("put");
    request.slotName = QStringLiteral("onFinishUpload");
    sendRequest(request);
}

// With a file of 2500 bytes and the offset at 2000, 500 bytes are left: asking for 1000 gives 500,
// asking for 300 gives 300.
int KFileUploader::partSize(double asked) const
{
    // Capped at the largest int because KFileUploadPart::nextSize is an int.
    const qint64 left =
        qBound<qint64>(0, (m_content ? m_content->size() : 0) - m_part.offset, std::numeric_limits<int>::max());
    if (!(asked > 0)) // also a value that is not a number
        return 0;
    // Compared as doubles before the cast, since converting a double beyond the int range is
    // undefined.
    return asked < double(left) ? int(asked) : int(left);
}

// A body that is not a JSON object parses to an empty object, so it gives 3 as well.
int KFileUploader::replyCode(const QJsonObject &object)
{
    if (!object.contains(QStringLiteral("code")) || !object.contains(QStringLiteral("msg"))
        || !object.contains(QStringLiteral("data")))
        return 3;
    return object.value(QStringLiteral("code")).toInt(0);
}

void KFileUploader::onRequestFinished(QNetworkReply *reply)
{
    // Deletion waits for the event loop, so the slot called below can still read the reply.
    reply->deleteLater();
    if (!m_pendingRequests.contains(reply))
        return;
    // Taken out before the slot runs, so pendingCount no longer includes this request when the
    // next one is sent.
    const KFileUploadRequest request = m_pendingRequests.take(reply);
    // HTTP error statuses count as errors here too, so the body of such a reply is not parsed.
    if (reply->error() != QNetworkReply::NoError) {
        fail(2);
        return;
    }
    // Only the three reply slots of this class are called by name.
    static const QStringList allowedSlots{QStringLiteral("onStartUpload"), QStringLiteral("onUpload"),
                                   QStringLiteral("onFinishUpload")};
    if (!allowedSlots.contains(request.slotName))
        return;
    // The direct call runs the slot to its end before this method returns.
    QMetaObject::invokeMethod(this, request.slotName.toLatin1().constData(), Qt::DirectConnection,
                              Q_ARG(QNetworkReply *, reply));
}

// The shared gate of the reply slots: it checks size, then code, then keys, and reports the first
// failure itself, so on false the caller just returns.
bool KFileUploader::readReply(QNetworkReply *reply, QJsonObject *data, const QStringList &required)
{
    if (m_finished)
        return false;
    const QByteArray body = reply->readAll();
    // Checked again on the complete body, apart from the progress check in sendRequest.
    if (kxReplyTooLarge(reply, body.size(), kMaxReplySize)) {
        fail(2);
        return false;
    }
    const QJsonObject object = QJsonDocument::fromJson(body).object();
    const int code = replyCode(object);
    if (code != 0) {
        fail(code);
        return false;
    }
    *data = object.value(QStringLiteral("data")).toObject();
    for (const QString &key : required) {
        if (!data->contains(key)) {
            fail(4);
            return false;
        }
    }
    return true;
}

void KFileUploader::onStartUpload(QNetworkReply *reply)
{
    QJsonObject data;
    if (!readReply(reply, &data,
                   {QStringLiteral("file_id"), QStringLiteral("size"), QStringLiteral("nextpart"),
                    QStringLiteral("nextsize"), QStringLiteral("nextsleep")}))
        return;
    m_part.fileId = data.value(QStringLiteral("file_id")).toString();
    m_part.offset = 0;
    // Read as a double because toInt gives 0 for a number outside the int range, while partSize
    // can clamp it.
    m_part.nextSize = partSize(data.value(QStringLiteral("nextsize")).toDouble());
    m_part.nextPart = data.value(QStringLiteral("nextpart")).toInt();
    m_part.nextSleep = data.value(QStringLiteral("nextsleep")).toInt();
    readPart(m_part);
}

void KFileUploader::onUpload(QNetworkReply *reply)
{
    QJsonObject data;
    if (!readReply(reply, &data,
                   {QStringLiteral("size"), QStringLiteral("nextpart"), QStringLiteral("nextsize"),
                    QStringLiteral("nextsleep")}))
        return;
    const int nextSize = data.value(QStringLiteral("nextsize")).toInt();
    const int nextPart = data.value(QStringLiteral("nextpart")).toInt();
    // Both values at zero are the server's sign that it wants no more parts.
    if (nextSize == 0 && nextPart == 0) {
        finishUpload(m_part.fileId);
        return;
    }
    m_part.nextPart = nextPart;
    // The order matters: the offset moves by the size just sent before nextSize is replaced, and
    // partSize measures from the new offset. With 2500 bytes and parts of 1000, the offsets are 0,
    // 1000 and 2000, and the last size is 500.
    m_part.offset += m_part.nextSize;
    m_part.nextSize = partSize(data.value(QStringLiteral("nextsize")).toDouble());
    m_part.nextSleep = data.value(QStringLiteral("nextsleep")).toInt();
    readPart(m_part);
}

void KFileUploader::onFinishUpload(QNetworkReply *reply)
{
    QJsonObject data;
    if (!readReply(reply, &data, {QStringLiteral("file_id"), QStringLiteral("file_url")}))
        return;
    CloudFile file;
    // Not among the required keys: a reply without it gives 0.
    file.expires = data.value(QStringLiteral("expires")).toInt(0);
    file.fileId = data.value(QStringLiteral("file_id")).toString();
    file.fileUrl = data.value(QStringLiteral("file_url")).toString();
    // Set before the signal, so that nothing can report a failure after the success.
    m_finished = true;
    emit sigUploadSucceed(file);
}
