#include "transport/files/kyexox5uploader.h"
#include "transport/files/kyexopenedfile.h"
#include "transport/shared/kyexbase64.h"
#include "transport/shared/kyexjsonutils.h"

#include "transport/http/kxaiserverconfig.h"
#include "transport/http/kxhttphost.h"
#include "transport/http/kxrequestsign.h"
#include "transport/http/kxyexaigcnetwork.h"
#include "transport/shared/kyexbaselog.h"
#include "transport/shared/kserviceerrorcode.h"

#include "mralite/kthreadpool.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QUrlQuery>

#include <atomic>
#include <cstring>
#include <limits>
#include <memory>

namespace {
const QString kFileApiPath = QStringLiteral("/office/v5/ai/ext/file");
// The file's bytes are read into parts this much at a time (a multiple of 3,
// so that each block's Base64 text joins the next one's without padding).
constexpr int kReadBlock = 3 * 64 * 1024;

QJsonObject dataOf(const QJsonObject &reply)
{
    return reply.value(QStringLiteral("data")).toObject();
}

QString textOf(const QJsonObject &object, const QString &key)
{
    const QJsonValue v = object.value(key);
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return jsonIntegerText(v);
    return QString();
}

// The reply body as the log may show it: whole only while the content log is on.
QString loggedBody(const QByteArray &data)
{
    if (kxhttphost::contentLogEnabled())
        return QString::fromUtf8(data);
    return QStringLiteral("<%1 bytes>").arg(data.size());
}
} // namespace

// ---------------------------------------------------------------- uploader

KYexOx5Uploader::KYexOx5Uploader(QObject *parent)
    : QObject(parent)
{
}

KYexOx5Uploader::~KYexOx5Uploader() = default;

QString KYexOx5Uploader::uploadFile(const QString &path)
{
    // Opened once: the key, the size and every part come from this open file.
    QString error;
    std::shared_ptr<KYexOpenedFile> file = KYexOpenedFile::openShared(path, &error);
    if (!file) {
        logError(QStringLiteral("KYexOx5Uploader::uploadFile"), QStringLiteral("the file is not uploaded: %1").arg(error));
        return QString();
    }
    return uploadFile(std::move(file));
}

QString KYexOx5Uploader::uploadFile(std::shared_ptr<KYexOpenedFile> file)
{
    if (!file || !file->isOpen())
        return QString();
    const QString path = file->path();
    // The size and the key are taken once, here: the parts are read within
    // that size and the upload completes only for those bytes.
    QString error;
    std::shared_ptr<KYexCheckedContent> content = KYexCheckedContent::take(std::move(file), &error);
    if (!content) {
        logError(QStringLiteral("KYexOx5Uploader::uploadFile"), QStringLiteral("the file is not uploaded: %1").arg(error));
        return QString();
    }
    const qint64 size = content->size();
    if (size <= 0)
        return QString();
    const QString key = content->md5Hex();
    auto it = m_waitingPaths.find(key);
    if (it != m_waitingPaths.end()) {
        it->append(path);
        return key;
    }
    m_waitingPaths[key].append(path);
    auto *task = new Ox5UploadTask(key, path, this);
    connect(task, &Ox5UploadTask::sigUploadSuccess, this, &KYexOx5Uploader::onUploadTaskSuccess);
    connect(task, &Ox5UploadTask::sigUploadFailed, this, &KYexOx5Uploader::onUploadFailed);
    logInfo(QStringLiteral("KYexOx5Uploader::uploadFile"),
            QStringLiteral("Ox5Uploader::uploadFile, filePath:") + path + QStringLiteral(", taskId:") + key);
    task->setContent(std::move(content));
    const QFileInfo named(path);
    Ox5UploadFileInfo fileInfo;
    fileInfo.fileName = named.baseName();
    fileInfo.size = size;
    fileInfo.ext = named.suffix();
    fileInfo.md5 = key; // the checked content's MD5
    task->doStartUpload(fileInfo);
    return key;
}

void KYexOx5Uploader::onUploadTaskSuccess(const QString &key, const QString &path, const QString &url)
{
    logInfo(QStringLiteral("KYexOx5Uploader::onUploadTaskSuccess"),
            QStringLiteral("Ox5Uploader::uploadFile, file:") + path + QStringLiteral(" ,url:")
                + (kxhttphost::contentLogEnabled() ? url : QStringLiteral("<hidden>")));
    auto it = m_waitingPaths.find(key);
    if (it == m_waitingPaths.end())
        return;
    const QStringList paths = it.value();
    m_waitingPaths.erase(it);
    for (const QString &waiting : paths)
        emit sigUploadSuccess(key, waiting, url);
}

void KYexOx5Uploader::onUploadFailed(const QString &key)
{
    logError(QStringLiteral("KYexOx5Uploader::onUploadFailed"), QStringLiteral("Ox5Uploader::uploadFile, id:") + key);
    if (m_waitingPaths.remove(key) > 0)
        emit sigUploadFailed(key);
}

// ---------------------------------------------------------------- file info

QVariantMap Ox5UploadFileInfo::toVariantMap() const
{
    return QVariantMap{{QStringLiteral("ext"), ext},
                       {QStringLiteral("size"), size},
                       {QStringLiteral("file_name"), fileName},
                       {QStringLiteral("md5"), md5}};
}

// ---------------------------------------------------------------- read task

Ox5UploadTask::ReadFileAsyncTask::ReadFileAsyncTask(Ox5UploadTask *owner, int chunkSize, const QByteArray &head,
                                                     int slot)
    : owner(owner)
    , chunkSize(chunkSize)
    , head(head)
    , slot(slot)
{
    // The pool deletes it after its run: it still uses it after the run has
    // completed (it asks needRunAgain), so nobody else may delete it then.
}

Ox5UploadTask::ReadFileAsyncTask::~ReadFileAsyncTask() = default;

void Ox5UploadTask::ReadFileAsyncTask::run()
{
    // Only this read touches the owner's file and read buffer until it has
    // completed.
    KYexCheckedContent *file = owner->m_content.get();
    if (chunkSize <= 0 || !file)
        return;
    const qint64 offset = owner->m_offset.loadAcquire();
    const qint64 want = qMin<qint64>(chunkSize, file->size() - offset);
    // The body, Base64 (4 characters per 3 bytes) between head and "\"}",
    // must fit a byte array.
    if (want <= 0 || head.size() + (want + 2) / 3 * 4 + 3 > std::numeric_limits<int>::max() / 2)
        return;
    // The body of the part two before this one is written over once the
    // HTTP client has let it go (its reply has come, and then the part
    // before this one went out), so that a part's megabytes are not mapped
    // and faulted in afresh for every part. Still held, it is let go here
    // and this body gets memory of its own.
    const int wantedText = int((want + 2) / 3 * 4);
    QByteArray &spare = owner->m_sentBodies[slot];
    if (!spare.isNull() && spare.isDetached() && spare.capacity() >= head.size() + wantedText + 2) {
        // Pairs with the client's release of its last reference: its reads
        // of those bytes are over.
        std::atomic_thread_fence(std::memory_order_acquire);
        chunkData = std::move(spare);
    }
    spare = QByteArray();
    chunkData.resize(head.size() + wantedText + 2);
    char *out = chunkData.data();
    std::memcpy(out, head.constData(), size_t(head.size()));
    // The file's bytes come in blocks of a size that Base64 writes without
    // padding, each written out as text at once: the read buffer stays
    // small whatever the part size. A short read, or a file that changed,
    // fails the part.
    QByteArray &buffer = owner->m_readBuffer;
    if (buffer.size() < kReadBlock)
        buffer.resize(kReadBlock);
    bytesRead = 0;
    while (bytesRead < want) {
        const qint64 asked = qMin<qint64>(kReadBlock, want - bytesRead);
        const qint64 n = file->readPart(offset + bytesRead, buffer.data(), asked, &failure);
        if (n != asked) {
            if (failure.isEmpty())
                failure = QStringLiteral("the file was read short at %1").arg(offset + bytesRead);
            bytesRead = 0;
            chunkData = QByteArray();
            return;
        }
        // The block's text goes straight after the text before it.
        kyexbase64::encode(buffer.constData(), n, out + head.size() + bytesRead / 3 * 4);
        bytesRead += n;
    }
    owner->m_offset.fetchAndAddOrdered(bytesRead);
    const int textSize = int((bytesRead + 2) / 3 * 4);
    chunkData.resize(head.size() + textSize + 2);
    out = chunkData.data();
    out[head.size() + textSize] = '"';
    out[head.size() + textSize + 1] = '}';
}

void Ox5UploadTask::ReadFileAsyncTask::onRunComplete()
{
    // Taken out, so that the part is held once, by its request. The owner
    // outlives the read (it is deleted only once no read is under way).
    const QByteArray body = std::move(chunkData);
    chunkData = QByteArray();
    const qint64 n = bytesRead;
    const QString why = failure;
    Ox5UploadTask *o = owner;
    QMetaObject::invokeMethod(o, [o, body, n, why] { o->onChunkRead(body, n, why); }, Qt::QueuedConnection);
    KAsyncTask::onRunComplete();
}

// ---------------------------------------------------------------- task

Ox5UploadTask::Ox5UploadTask(const QString &key, const QString &path, QObject *owner)
    : m_taskKey(key)
    , m_filePath(path)
{
    if (owner)
        m_apiUrl = aiServerBaseUrl() + kFileApiPath;
    connect(this, &Ox5UploadTask::sigUploadSuccess, this, &Ox5UploadTask::release);
    connect(this, &Ox5UploadTask::sigUploadFailed, this, &Ox5UploadTask::release);
}

Ox5UploadTask::~Ox5UploadTask()
{
    // A read still under way uses this object: let it end first (the task
    // waits for its read before it deletes itself, so only at shutdown can
    // it go while it reads).
    bool reading = false;
    for (const QPointer<ReadFileAsyncTask> &read : qAsConst(m_readTasks))
        reading = reading || !read.isNull();
    if (reading)
        KThreadPool::globalInstance()->waitForDone();
    for (const QPointer<ReadFileAsyncTask> &read : qAsConst(m_readTasks))
        delete read.data();
}

QString Ox5UploadTask::calculateMD5(const QString &path)
{
    KYexOpenedFile file;
    if (!file.open(path)) {
        logError(QStringLiteral("calculateMD5"), QStringLiteral("Failed to open file: %1").arg(file.errorString()));
        return QString();
    }
    const QString md5 = file.md5Hex();
    if (md5.isEmpty())
        logError(QStringLiteral("calculateMD5"), QStringLiteral("Failed to read file: %1").arg(path));
    return md5;
}

void Ox5UploadTask::release()
{
    if (m_reading)
        m_released = true; // onChunkRead deletes it
    else
        deleteLater();
}

QByteArray Ox5UploadTask::partBodyHead(const QString &uploadId, int chunkNumber)
{
    // {"chunk_number":n,"upload_id":"…","data":"<Base64>"}: the Base64 text
    // needs no escaping, so it is written in without another copy through JSON.
    QByteArray head = QJsonDocument(QJsonObject{{QStringLiteral("upload_id"), uploadId},
                                                {QStringLiteral("chunk_number"), chunkNumber}})
                          .toJson(QJsonDocument::Compact);
    head.chop(1);
    head += ",\"data\":\"";
    return head;
}

void Ox5UploadTask::setContent(std::shared_ptr<KYexCheckedContent> content)
{
    m_content = std::move(content);
}

void Ox5UploadTask::buildHeaders(const QString &method, QMap<QString, QVariant> &headers) const
{
    Q_UNUSED(method);
    headers.insert(QStringLiteral("Date"), httpDateNow());
    headers.insert(QStringLiteral("Range"), QStringLiteral("bytes=0-0"));
    headers.insert(QStringLiteral("X-Client-Product"), QStringLiteral("ZEP"));
    headers.insert(QStringLiteral("X-Client-Type"), QStringLiteral("zep-pc"));
    headers.insert(QStringLiteral("X-Component"), QStringLiteral("yex"));
    headers.insert(QStringLiteral("X-Product"), QStringLiteral("zep-yex-pc"));
    headers.insert(QStringLiteral("X-Client-Ver"), kxhttphost::hostVersion());
    headers.insert(QStringLiteral("X-Client-Chan"), kxhttphost::distribNumber());
    headers.insert(QStringLiteral("X-Client-Lang"), kxhttphost::uiLanguage());
    headers.insert(QStringLiteral("X-Device-Id"), kxhttphost::deviceId());
    headers.insert(QStringLiteral("X-Client-Request-ID"), newClientRequestId());
    // The bodies are JSON (the information request has none).
    headers.insert(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
}

QString Ox5UploadTask::send(const QString &method, const QString &url, const QByteArray &body)
{
    QMap<QString, QVariant> headers;
    buildHeaders(method, headers);
    return KxYexAigcNetwork::instance()->request(method, url, headers, body, this,
                                                 QStringLiteral("onIntranetRequestFinished"), QVariantMap(), true,
                                                 false, aiServerBaseUrl());
}

void Ox5UploadTask::fail(const QString &reason)
{
    if (m_finished)
        return;
    m_finished = true;
    if (!reason.isEmpty())
        logError(QStringLiteral("Ox5UploadTask::onIntranetRequestFinished"), reason);
    m_readBody.clear();
    if (!m_reading) // else the read lets it go when it is back
        m_content.reset();
    emit sigUploadFailed(m_taskKey);
}

void Ox5UploadTask::doStartUpload(const Ox5UploadFileInfo &info)
{
    logInfo(QStringLiteral("Ox5UploadTask::doStartUpload"), QStringLiteral("doStartUpload"));
    m_offset.fetchAndStoreOrdered(0);
    m_step = StepCreate;
    if (!m_content) {
        // Reported after the caller has the key, so that it can match it.
        const QString reason =
            QStringLiteral("no checked content of %1, sigUploadFailed id:%2").arg(m_filePath, m_taskKey);
        QMetaObject::invokeMethod(this, [this, reason] { fail(reason); }, Qt::QueuedConnection);
        return;
    }
    const QByteArray body = QJsonDocument(QJsonObject::fromVariantMap(info.toVariantMap())).toJson(QJsonDocument::Compact);
    send(QStringLiteral("POST"), m_apiUrl + QStringLiteral("/uploads"), body);
}

void Ox5UploadTask::doStartChunkUpload()
{
    logInfo(QStringLiteral("Ox5UploadTask::doStartChunkUpload"), QStringLiteral("Ox5UploadTask::doStartChunkUpload"));
    m_step = StepParts;
    // The first part is read at once: a file that has changed since the
    // start fails the upload there instead of completing it.
    if (!m_reading && m_readBody.isNull() && m_partsInFlight == 0 && m_partsAnswered == 0)
        startRead();
    else
        continueParts();
}

void Ox5UploadTask::startRead()
{
    m_readNumber = m_chunkNumber++;
    m_readHead = partBodyHead(m_uploadId, m_readNumber);
    auto *read = new ReadFileAsyncTask(this, m_chunkSize, m_readHead, m_readNumber % kBodySlots);
    m_readTasks.append(read);
    m_reading = true;
    // The read completes on a pool thread: its part goes out from this
    // object's (the GUI) thread, where the HTTP client lives.
    KThreadPool::globalInstance()->start(read);
}

void Ox5UploadTask::onChunkRead(const QByteArray &body, qint64 bytesRead, const QString &failure)
{
    m_readTasks.removeAll(QPointer<ReadFileAsyncTask>()); // the reads the pool has deleted
    m_reading = false;
    if (m_finished) {
        m_content.reset();
        if (m_released)
            deleteLater();
        return;
    }
    if (bytesRead <= 0) {
        // A part is read only while bytes of the checked size are left: a
        // read without bytes is a file that changed or broke on the way.
        fail(QStringLiteral("no bytes read at offset %1 of %2 (%3), sigUploadFailed id:%4")
                 .arg(m_offset.loadAcquire())
                 .arg(m_filePath, failure.isEmpty() ? QStringLiteral("nothing read") : failure, m_taskKey));
        return;
    }
    m_readBody = body;
    continueParts();
}

void Ox5UploadTask::sendReadPart()
{
    QByteArray body = std::move(m_readBody);
    m_readBody = QByteArray();
    // A part reply since the read may have named another upload id: this
    // part goes with the latest one.
    const QByteArray head = partBodyHead(m_uploadId, m_readNumber);
    if (head != m_readHead)
        body = head + body.mid(m_readHead.size());
    const QString requestId = send(QStringLiteral("POST"), m_apiUrl + QStringLiteral("/uploads/parts"), body);
    m_partRequests.insert(requestId, m_readNumber);
    ++m_partsInFlight;
    // Kept, to be written over by a later read (see the read's run).
    m_sentBodies[m_readNumber % kBodySlots] = body;
}

void Ox5UploadTask::continueParts()
{
    if (m_finished || m_step != StepParts)
        return;
    // The first part goes alone; after its reply, kPartsInFlight at once.
    const int mostInFlight = m_partsAnswered == 0 ? 1 : kPartsInFlight;
    if (!m_readBody.isNull() && m_partsInFlight < mostInFlight)
        sendReadPart();
    if (m_reading || !m_readBody.isNull())
        return;
    // The next part goes while the bytes read are below the checked size; a
    // part is read only when it may go out at once.
    if (m_content && m_offset.loadAcquire() < m_content->size()) {
        if (m_partsInFlight < mostInFlight)
            startRead();
        return;
    }
    if (m_partsInFlight == 0)
        doFinishUpload();
}

void Ox5UploadTask::doFinishUpload()
{
    logInfo(QStringLiteral("Ox5UploadTask::doFinishUpload"), QStringLiteral("doFinishUpload"));
    // Completed only when the parts sent are the whole file as it was
    // checked: its size, its times and the checksum of the bytes read.
    const QString why = m_content ? m_content->incompleteReason() : QStringLiteral("the file is gone");
    if (!why.isEmpty()) {
        fail(QStringLiteral("%1, sigUploadFailed id:%2").arg(why, m_taskKey));
        return;
    }
    m_step = StepComplete;
    m_content.reset();
    const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("upload_id"), m_uploadId}}).toJson(QJsonDocument::Compact);
    send(QStringLiteral("POST"), m_apiUrl + QStringLiteral("/uploads/complete"), body);
}

void Ox5UploadTask::doQueryFileInfo()
{
    logInfo(QStringLiteral("Ox5UploadTask::doQueryFileInfo"), QStringLiteral("doQueryFileInfo"));
    if (m_fileId.isEmpty()) {
        logError(QStringLiteral("Ox5UploadTask::doQueryFileInfo"), QStringLiteral("upload file failed, uploadFileId is empty"));
        fail(QString());
        return;
    }
    m_step = StepInfo;
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("upload_file_id"), m_uploadFileId);
    send(QStringLiteral("GET"), m_apiUrl + QStringLiteral("/info"), query.toString(QUrl::FullyEncoded).toUtf8());
}

int Ox5UploadTask::parseReplyData(int step, const QJsonObject &reply)
{
    const QJsonObject data = dataOf(reply);
    switch (step) {
    case StepCreate:
        if (!data.contains(QStringLiteral("upload_id")) || !data.contains(QStringLiteral("chunk_size")))
            return -1;
        m_uploadId = textOf(data, QStringLiteral("upload_id"));
        m_chunkSize = data.value(QStringLiteral("chunk_size")).toInt();
        m_uploadFileId = textOf(data, QStringLiteral("upload_file_id"));
        m_chunkNumber = 1;
        return 0;
    case StepParts:
        // The parts' numbers are given as they are read (several may be on
        // their way at once).
        if (!data.contains(QStringLiteral("upload_id")))
            return -1;
        m_uploadId = textOf(data, QStringLiteral("upload_id"));
        return 0;
    case StepComplete:
        if (!data.contains(QStringLiteral("upload_file_id")))
            return -1;
        m_uploadFileId = textOf(data, QStringLiteral("upload_file_id"));
        return 0;
    case StepInfo:
        m_fileUrl = textOf(data, QStringLiteral("url"));
        m_previewLink = textOf(data, QStringLiteral("open_preview_link"));
        return 0;
    default:
        return -1;
    }
}

void Ox5UploadTask::onIntranetRequestFinished(const QString &requestId, const QByteArray &data)
{
    logInfo(QStringLiteral("Ox5UploadTask::onIntranetRequestFinished"),
            QStringLiteral("Ox5UploadTask::onIntranetRequestFinished, requestId:") + requestId + QStringLiteral(" ,data:")
                + loggedBody(data));
    if (m_finished)
        return;
    const QString failedLine = QStringLiteral("Ox5UploadTask::onIntranetRequestFinished, sigUploadFailed id:") + m_taskKey;
    QNetworkReply *reply = KxYexAigcNetwork::instance()->replyOf(requestId);
    if (!reply || reply->error() != QNetworkReply::NoError) {
        fail(failedLine);
        return;
    }
    const QJsonObject object = QJsonDocument::fromJson(data).object();
    QString code;
    if (KServiceErrorCode::failed(object, &code)) {
        fail(failedLine + QStringLiteral(", error_code:") + code);
        return;
    }
    // A part's reply belongs to the part its request carried, and says so
    // when it names a number.
    int part = 0;
    if (m_step == StepParts) {
        part = m_partRequests.take(requestId);
        const QString named = textOf(dataOf(object), QStringLiteral("chunk_number"));
        if (part <= 0 || (dataOf(object).contains(QStringLiteral("chunk_number")) && named != QString::number(part))) {
            fail(failedLine + QStringLiteral(", a reply of no part on its way"));
            return;
        }
    }
    const QString uploadId = m_uploadId;
    if (parseReplyData(m_step, object) != 0) {
        fail(failedLine);
        return;
    }
    // A late reply of an earlier part does not take back the upload id a
    // later part's reply named.
    if (m_step == StepParts) {
        if (part < m_lastAnsweredPart)
            m_uploadId = uploadId;
        else
            m_lastAnsweredPart = part;
    }
    switch (m_step) {
    case StepCreate:
        m_offset.fetchAndStoreOrdered(0);
        m_fileId = m_uploadFileId;
        if (!m_fileId.isEmpty()) {
            doQueryFileInfo(); // the service has the file already
        } else if (m_chunkSize <= 0) {
            fail(QStringLiteral("chunk size %1 is not positive, sigUploadFailed id:%2").arg(m_chunkSize).arg(m_taskKey));
        } else {
            doStartChunkUpload();
        }
        break;
    case StepParts:
        --m_partsInFlight;
        ++m_partsAnswered;
        // The next read writes over this part's body, which the reply holds
        // until it is deleted (after this call): it goes on once the reply
        // is gone, so that the read finds that memory free instead of
        // mapping a body of its own while this one waits to be freed.
        connect(reply, &QObject::destroyed, this, [this] { continueParts(); }, Qt::QueuedConnection);
        break;
    case StepComplete:
        m_fileId = m_uploadFileId;
        doQueryFileInfo();
        break;
    case StepInfo:
        if (!m_fileUrl.isEmpty()) {
            m_finished = true;
            emit sigUploadSuccess(m_taskKey, m_filePath, m_fileUrl);
        } else {
            logError(QStringLiteral("Ox5UploadTask::onIntranetRequestFinished"),
                     QStringLiteral("upload file failed, response is: %1")
                         .arg(kxhttphost::contentLogEnabled() ? QString::fromLatin1(data.constData())
                                                               : QStringLiteral("<%1 bytes>").arg(data.size())));
            fail(QString());
        }
        break;
    default:
        break;
    }
}
