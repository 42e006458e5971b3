/*
 * Talks to the AI service to upload a document in parts, turn a document or pasted text into an
 * outline, and stream the generated slides. A starting call resets the run's state and sets
 * m_requestType; prepare() signs the request and sendRequest() sends it. Whole replies come back
 * through onRequestFinished(), streams through onRequestReadyRead(), which has them cut into lines
 * for handleStreamLine(). Checksums, chunk reads and task polling run on pool workers that share
 * m_shared with the client. The request identity, m_outlineRun and the shared generation let
 * results of an earlier run be dropped.
 */
#include "generation/kyexaigcgeneratepptclient.h"
#include "transport/files/kyexopenedfile.h"

#include "generation/ikfigma2ppt.h"
#include "transport/shared/kyexidentifiers.h"
#include "transport/shared/kyexjsonutils.h"
#include "support/config/kyexremoteconfig.h"
#include "transport/http/kxaiserverconfig.h"
#include "transport/http/kxfailednetworkreply.h"
#include "transport/http/kxhttphost.h"
#include "transport/http/kxrequestencrypt.h"
#include "transport/http/kxrequestsign.h"
#include "transport/http/kxyexaigcnetwork.h"
#include "transport/shared/kyexbaselog.h"

#include "mralite/kthreadpool.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSet>
#include <QThread>

namespace {
const char kWriter[] = "KYexAigcGeneratepptClient::";
const QString kIdentityKey = QStringLiteral("request_Identify");
const QString kTypeKey = QStringLiteral("request_type");
// Set on a reply the client ended because its body grew too large.
const char *const kTooLargeKey = "kyexReplyTooLarge";
const QString kUploadPath = QStringLiteral("/office/v5/ai/ext/file/uploads");
const QString kOutlineSsePath = QStringLiteral("/v1/transform/file/sse/generate_outlines_from_file");
const QString kOutlineTaskPath = QStringLiteral("/v2/transform/file/generate_outlines_from_file");
const QString kPastePath = QStringLiteral("/v2/transform/text/sse/generate_outlines_from_text");
const QString kSlidesPath = QStringLiteral("/v1/transform/file/generate_ppts_from_outlines");

// HTTP statuses and service codes stand in one list because readReplyCode() folds both into one
// number.
const int kRetryCodes[] = {500, 429, 502, 503, 40001, 40002, 40003, 52102, 52103, 52104, 52101, 52105};

QString writer(const char *method)
{
    return QLatin1String(kWriter) + QLatin1String(method);
}

// User content and reply bodies go to the log only while the content log is on.
void logContent(const char *method, const QString &text)
{
    if (kxhttphost::contentLogEnabled())
        logInfo(writer(method), text);
}

QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QString compactText(const QJsonObject &object)
{
    return QString::fromUtf8(compact(object));
}

// A reply's or event's "code": a number, or a text holding one; a value of
// another kind counts as a failure (-1). Absent: 0.
int codeOf(const QJsonValue &value)
{
    if (value.isUndefined() || value.isNull())
        return 0;
    if (value.isDouble())
        return jsonTruncatedInt(value, -1);
    if (value.isString()) {
        bool ok = false;
        // Surrounding blanks are allowed: " 40001 " gives 40001, while "abc" gives -1 and so
        // counts as a failure.
        const int code = value.toString().trimmed().toInt(&ok);
        return ok ? code : -1;
    }
    return -1;
}

// The service's ids may come as numbers or text; they are kept as text, the form in which they are
// sent back.
QString textOf(const QJsonValue &value)
{
    if (value.isDouble())
        return jsonIntegerText(value);
    return value.toString();
}

bool isRetryCode(int code)
{
    for (int retry : kRetryCodes) {
        if (code == retry)
            return true;
    }
    return false;
}

// ok needs both a successful deciphering and a JSON object. On failure the returned object may be
// empty, which looks like an event without members, so callers have to test ok first.
QJsonObject decryptedObject(const QJsonValue &data, bool *ok)
{
    bool deciphered = false;
    const QByteArray plain = decryptBody(data.toString().toUtf8(), &deciphered);
    const QJsonDocument doc = QJsonDocument::fromJson(plain);
    *ok = deciphered && doc.isObject();
    return doc.object();
}

// The form in which outline pieces reach the page, for instance
// {"code":0,"finish":false,"topic":"Growth"}; finish is true on the closing one.
QJsonObject outlineText(bool finish, const QString &key, const QJsonValue &value)
{
    return {{QStringLiteral("code"), 0}, {QStringLiteral("finish"), finish}, {key, value}};
}

// Without the object the answer is 0 and an empty text. The caller goes by the text, not by the
// code, to tell whether a part failed.
QPair<int, QString> readPartialErr(const QJsonObject &event)
{
    if (!event.value(QStringLiteral("PartialErr")).isObject())
        return {0, QString()};
    const QJsonObject err = event.value(QStringLiteral("PartialErr")).toObject();
    return {err.value(QStringLiteral("partial_failed_code")).toInt(),
            err.value(QStringLiteral("partial_failed_msg")).toString()};
}

// The HTTP status, then the JSON "code" of a body that is an object holding
// one; an HTTP error status stands whatever the body says.
int readReplyCode(int status, const QByteArray &body, QJsonObject &json)
{
    int code = status;
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (doc.isObject())
        json = doc.object();
    if (json.contains(QStringLiteral("code"))) {
        // Status 200 with {"code":40001} gives 40001, but status 503 with the same body stays 503.
        // Status 0 means that no HTTP status came. A good reply thus ends as 0 or, without a
        // "code", as 200, and callers accept both.
        if (status == 0 || status == 200)
            code = codeOf(json.value(QStringLiteral("code")));
    }
    return code;
}
} // namespace

// ---------------------------------------------------------------- worker tasks

class KYexAigcGeneratepptClient::Md5AsyncTask : public KAsyncTask
{
public:
    // Filled by the worker and read by the client after the task's queued completion signal, so
    // the two do not touch it at the same time. A null content means failure, with the reason in
    // error.
    struct Result
    {
        std::shared_ptr<KYexCheckedContent> content;
        QString error;
    };
    // The checksum of the file as the state taken on the caller's thread
    // found it.
    Md5AsyncTask(std::shared_ptr<const KYexOpenedFile> file, const KYexOpenedFile::State &state,
                 std::shared_ptr<Result> result)
        : m_file(std::move(file)), m_state(state), m_result(std::move(result))
    {
    }
    void run() override
    {
        m_result->content = KYexCheckedContent::take(m_file, m_state, &m_result->error);
    }

private:
    // Shared ownership keeps the file open while the worker reads it, even if the client has
    // dropped the upload.
    std::shared_ptr<const KYexOpenedFile> m_file;
    KYexOpenedFile::State m_state;
    std::shared_ptr<Result> m_result;
};

// Reads one part at the shared upload position and leaves it as Base64 in the record. The position
// is read at the start and moved at the end, so two reads of an upload must not overlap; the
// client asks for the next part after the previous one was answered.
class KYexAigcGeneratepptClient::ReadFileAsyncTask : public KAsyncTask
{
public:
    // Reads from the data (content null) or from the checked file.
    ReadFileAsyncTask(std::shared_ptr<ChunkRead> read, std::shared_ptr<KGeneratepptClientShared> shared,
                      const QByteArray &source, std::shared_ptr<KYexCheckedContent> content)
        : m_read(std::move(read)), m_shared(std::move(shared)), m_source(source), m_content(std::move(content))
    {
    }
    void run() override
    {
        // Returns with empty data and no failure text when the read was stopped or has nothing to
        // read from; sendUploadPart() tells these cases apart.
        if (!m_read->ok || (!m_content && m_source.isEmpty()) || m_read->chunkSize <= 0)
            return;
        const qint64 offset = m_shared->uploadedBytes;
        QByteArray data;
        if (!m_content) {
            // The last part is shorter: 2500 bytes in chunks of 1000 give parts of 1000, 1000 and
            // 500. At the end of the data the part stays empty.
            if (offset < m_source.size())
                data = m_source.mid(int(offset), m_read->chunkSize);
        } else {
            QString why;
            // A reason in why ends the read before the position moves, so a failed part is not
            // counted as uploaded.
            data = m_content->readPart(offset, m_read->chunkSize, &why);
            if (!why.isEmpty()) {
                m_read->failure = why;
                return;
            }
        }
        // A stop during the read leaves the upload's position as it was.
        if (!m_read->ok)
            return;
        // Counts the raw bytes, not the longer Base64 text, because the position is compared with
        // the size of the source.
        m_shared->uploadedBytes += data.size();
        m_read->data = data.toBase64();
    }

private:
    std::shared_ptr<ChunkRead> m_read;
    std::shared_ptr<KGeneratepptClientShared> m_shared;
    QByteArray m_source;
    std::shared_ptr<KYexCheckedContent> m_content;
};

// The generation is noted when the poller is made, on the client's thread. stopAllRequest() raises
// it, so this poller ends even if a new run has cleared the stopped flag by then. It is read
// through the member m_shared, since the parameter has already been moved from; m_shared must
// therefore be declared before m_generation.
KOutlineTaskPoller::KOutlineTaskPoller(std::shared_ptr<KGeneratepptClientShared> shared, const QString &url,
                                       const QByteArray &body, int timeoutMs)
    : m_shared(std::move(shared)), m_url(url), m_body(body), m_timeoutMs(timeoutMs),
      m_generation(m_shared->generation)
{
}

// Status 1 is waiting in the queue, 2 is running. The queue place is passed on while waiting:
// status 1 with index 4 gives "index":4 and isEnqueued true, status 2 gives "index":0 and
// isRunning true.
QString KOutlineTaskPoller::progressText(int status, int index)
{
    return compactText({{QStringLiteral("code"), 0},
                        {QStringLiteral("finish"), false},
                        {QStringLiteral("index"), status == 1 ? index : 0},
                        {QStringLiteral("isEnqueued"), status == 1},
                        {QStringLiteral("isRunning"), status == 2}});
}

// Asks for the task's state until it is done, fails or is stopped, blocking its worker thread
// meanwhile. It ends with one taskEnded signal, except when the client has gone, in which case it
// returns silently.
void KOutlineTaskPoller::run()
{
    const QString who = writer("Transform2OutlineFromDocAsyncTask::doRun");
    const auto ended = [this] { return !m_shared->alive || m_shared->stopped || m_shared->generation != m_generation; };
    // A manager of its own, because a QNetworkAccessManager must be used in the thread it lives in
    // and the client's belongs to another.
    QNetworkAccessManager network;
    bool success = false;
    int code = 0;
    QJsonObject result;
    for (;;) {
        if (!m_shared->alive)
            return;
        if (ended()) {
            code = -2;
            logInfo(who, QStringLiteral("Transform2OutlineFromDocAsyncTask stopped"));
            break;
        }
        // Every poll is signed anew: the date and the request id change.
        QNetworkRequest request{QUrl(m_url)};
        if (!KYexAigcGeneratepptClient::buildHeaders(request, QStringLiteral("post"), QString(),
                                                     KYexAigcGeneratepptClient::Transform2OutlineFromDocTask,
                                                     nullptr)) {
            code = -1;
            break;
        }
        // The local event loop below waits for finished without a limit of its own; this timeout
        // makes a silent server end the request.
        request.setTransferTimeout(m_timeoutMs);
        QNetworkReply *reply = network.post(request, m_body);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        reply->deleteLater();
        // The client may have been destroyed while the loop ran.
        if (!m_shared->alive)
            return;
        if (ended()) {
            // A stop during the poll: whatever came back is not this task's any more.
            code = -2;
            break;
        }
        const QByteArray body = decryptResponseV7(reply->readAll());
        QJsonObject json;
        code = readReplyCode(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), body, json);
        if (kxhttphost::contentLogEnabled())
            logInfo(who, QStringLiteral("Transform2OutlineFromDocAsyncTask response data = %1").arg(QString::fromUtf8(body)));
        if (reply->error() != QNetworkReply::NoError) {
            // An empty body holds no service code, so 401 is reported for it; with a body, the
            // code read above stands.
            if (body.isEmpty())
                code = 401;
            break;
        }
        if (body.isEmpty()) {
            code = 401;
            break;
        }
        // 0 is the service's own success code, 200 the HTTP status of a reply that names no code.
        // Both become 0 below, which is also the code taskEnded carries on success.
        if (code != 0 && code != 200)
            break;
        code = 0;
        bool ok = false;
        const QJsonObject data = decryptedObject(json.value(QStringLiteral("data")), &ok);
        if (!json.contains(QStringLiteral("data")) || !ok) {
            code = -1;
            break;
        }
        const int status = data.value(QStringLiteral("status")).toInt();
        const int index = data.value(QStringLiteral("index")).toInt();
        // In seconds, 1 when the service names none. The wait at the end of the round goes in
        // steps of 50 ms, so an interval of 3 takes 60 steps and a stop is noticed within about
        // one step.
        const int interval = data.value(QStringLiteral("advised_interval")).toInt(1);
        if (status == 3) {
            success = true;
            // Cleared as soon as the task is done, so that a later stop does not post a cancel for
            // it.
            m_shared->outlineTaskRunning = false;
            result = data.value(QStringLiteral("result")).toObject();
            logInfo(who, QStringLiteral("Transform2OutlineFromDocAsyncTask succeed"));
            break;
        }
        // A reply without a status reads as 0 and ends here as well, instead of being polled on.
        if (status != 1 && status != 2) {
            code = -2;
            logInfo(who, QStringLiteral("Transform2OutlineFromDocAsyncTask Code:%1").arg(status));
            break;
        }
        emit progress(progressText(status, index));
        // The advised pause, cut short by a stop.
        for (int waited = 0; waited < interval * 1000 && !ended(); waited += 50)
            QThread::msleep(50);
    }
    emit taskEnded(success, code, result);
}

// ---------------------------------------------------------------- client

KYexAigcGeneratepptClient::KYexAigcGeneratepptClient(QObject *parent)
    : QObject(parent), m_shared(std::make_shared<KGeneratepptClientShared>())
{
    // Queued connections copy the signal arguments, and Qt needs these types registered for that.
    qRegisterMetaType<KYexAigcGeneratepptClient::DoRequestType>("KYexAigcGeneratepptClient::DoRequestType");
    qRegisterMetaType<GeneratePptxStartResponse>();
    qRegisterMetaType<GeneratePptxResultResponse>();
    qRegisterMetaType<GeneratePptxThemeResponse>();
    m_networkManager = new QNetworkAccessManager(this);
    // One handler serves the replies of this manager, retries included. Cancel requests go through
    // m_cancelManager, so their replies do not arrive here.
    connect(m_networkManager, &QNetworkAccessManager::finished, this, &KYexAigcGeneratepptClient::onRequestFinished);
}

KYexAigcGeneratepptClient::~KYexAigcGeneratepptClient()
{
    // Workers hold m_shared themselves, so it outlives the client. alive tells the poller to end
    // without a signal, and clearing ok keeps unfinished reads from moving the upload position.
    m_shared->alive = false;
    m_shared->stopped = true;
    for (const auto &read : qAsConst(m_readTasks))
        read->ok = false;
}

bool KYexAigcGeneratepptClient::useServerDoc2Ppt()
{
    static const bool on = remoteBool(remoteConfigItem(44314, QStringLiteral("useServerDoc2Ppt")), false);
    return on;
}

QString KYexAigcGeneratepptClient::baseUrl() const
{
    return aiServerBaseUrl();
}

// Uses no member of the client, which lets the poller call it from its worker thread. Without
// signing credentials it returns false before a header is set, and the caller must not send the
// request.
bool KYexAigcGeneratepptClient::buildHeaders(QNetworkRequest &request, const QString &verb, const QString &contentMd5,
                                             int type, QString *clientRequestId)
{
    const KxSigningCredentials credentials = signingCredentials();
    if (!credentials.ok) {
        logError(writer("setHeaders"), QStringLiteral("the signing credentials are missing: the request is not sent"));
        return false;
    }
    // The same string goes into the signature and the Date header; formatting the time twice could
    // give two different values.
    const QString date = httpDateNow();
    // Signed are the verb as spelled by the caller, the decoded path of the URL, the date, the
    // checksum text and the content type. What is set on the request below has to agree with
    // these, so a change to one side needs the other changed too.
    const QString signature =
        buildRequestSignature(credentials.secret, verb, request.url().path(QUrl::FullyDecoded), date, contentMd5,
                              QStringLiteral("application/json"), QStringLiteral("zep-pc"));
    const QString requestId = newClientRequestId();
    if (clientRequestId)
        *clientRequestId = requestId;
    logInfo(writer("setHeaders"), QStringLiteral("request type = %1, request id = %2").arg(type).arg(requestId));
    request.setRawHeader("X-Client-Type", "zep-pc");
    request.setRawHeader("X-Component", "yex");
    request.setRawHeader("X-Product", "zep-yex-pc");
    request.setRawHeader("X-Client-Ver", kxhttphost::hostVersion().toUtf8());
    request.setRawHeader("X-Client-Chan", kxhttphost::distribNumber().toUtf8());
    request.setRawHeader("X-Client-Lang", kxhttphost::uiLanguage().toUtf8());
    request.setRawHeader("X-Device-Id", kxhttphost::deviceId().toUtf8());
    request.setRawHeader("X-Client-Request-ID", requestId.toUtf8());
    request.setRawHeader("Date", date.toUtf8());
    request.setRawHeader("Authorization",
                         QStringLiteral("ZEP:%1:%2").arg(credentials.accessId, signature).toUtf8());
    // Parts may carry a checksum header; a null string means none was given. The other request
    // types name the entrance and the client instead.
    if (type == UploadPart) {
        if (!contentMd5.isNull())
            request.setRawHeader("Content-MD5", contentMd5.toUtf8());
    } else {
        request.setRawHeader("X-Client-Entrance", "pczelk");
        request.setRawHeader("X-Client-Guid", kxhttphost::clientGuid().toUtf8());
    }
    request.setRawHeader("Content-Type", "application/json");
    setCsrfHeader(request);
    // Done last, when the request already carries the headers set above.
    kxhttphost::signWithAuthProvider(request, verb.toUpper(), request.url());
    return true;
}

bool KYexAigcGeneratepptClient::prepare(QNetworkRequest &request, const QString &path, const QString &verb)
{
    // The URL has to be set first, since buildHeaders() signs the path it reads from the request.
    request.setUrl(QUrl(baseUrl() + path));
    return buildHeaders(request, verb, QString(), m_requestType, &m_clientRequestId);
}

void KYexAigcGeneratepptClient::failLater(DoRequestType type, int code)
{
    // The flag is set at once, but the signal waits for the event loop, so a caller hears of the
    // failure after its own call has returned. If a stop or a new upload has changed the identity
    // by then, the failure is dropped.
    m_shared->stopped = true;
    const QString identity = m_requestIdentity;
    QMetaObject::invokeMethod(
        this,
        [this, type, code, identity] {
            if (identity == m_requestIdentity)
                emit sigRequestFinished(type, code);
        },
        Qt::QueuedConnection);
}

void KYexAigcGeneratepptClient::sendRequest(QNetworkRequest &request, const QString &verb, const QByteArray &body)
{
    // Identity and type travel with the request. When the reply comes, the members may already
    // describe a later step, so isCurrentRequest() and typeOf() read them from here.
    request.setAttribute(QNetworkRequest::User,
                         QVariantMap{{kIdentityKey, m_requestIdentity}, {kTypeKey, int(m_requestType)}});
    request.setTransferTimeout(m_timeoutMs);
    QNetworkReply *reply = m_networkManager->sendCustomRequest(request, verb.toUpper().toUtf8(), body);
    // Request and body are kept so that onRequestFinished() can send them once more; the 0 counts
    // the retries made.
    m_pendingRequests.insert(reply, PendingRequest{request, body, verb, 0});
    connectReply(reply);
}

void KYexAigcGeneratepptClient::sendUploadRequest(DoRequestType type, QNetworkRequest &request, QByteArray body)
{
    if (!encryptRequestV7(request, QStringLiteral("POST"), baseUrl(), body)) {
        // The deployment asks for enciphered requests: the document never
        // goes out in plain text, the upload fails instead.
        logError(writer("sendUploadRequest"), QStringLiteral("the upload request could not be enciphered: it is not sent"));
        failLater(type, -1);
        return;
    }
    sendRequest(request, QStringLiteral("POST"), body);
}

void KYexAigcGeneratepptClient::sendJobRequest(const QString &path, const QVariantMap &params, bool withActionId)
{
    QNetworkRequest request;
    // Enciphered before signing starts; an empty result means that failed, and nothing is sent.
    // The failure is reported under m_requestType, so callers set that first.
    const QByteArray body = encryptBody(compact(QJsonObject::fromVariantMap(params)));
    if (body.isEmpty() || !prepare(request, path, QStringLiteral("post"))) {
        failLater(m_requestType, -1);
        return;
    }
    if (withActionId && params.contains(QStringLiteral("action_id")))
        request.setRawHeader("X-Action-ID", params.value(QStringLiteral("action_id")).toString().toLatin1());
    sendRequest(request, QStringLiteral("post"), body);
}

// In raw bytes. For a file it is the size of the checked content, and 0 once that content has been
// released.
qint64 KYexAigcGeneratepptClient::uploadSize() const
{
    if (m_uploadIsData)
        return m_uploadSource.size();
    return m_uploadContent ? m_uploadContent->size() : 0;
}

void KYexAigcGeneratepptClient::connectReply(QNetworkReply *reply)
{
    // readyRead and sslErrors belong to the single reply and must be connected for a retry again;
    // finished is heard through the manager.
    connect(reply, &QNetworkReply::readyRead, this, &KYexAigcGeneratepptClient::onRequestReadyRead);
    connect(reply, &QNetworkReply::sslErrors, this, &KYexAigcGeneratepptClient::onSslErrors);
}

int KYexAigcGeneratepptClient::parseReply(QNetworkReply *reply, QJsonObject &json, QByteArray &body)
{
    if (!reply)
        return -1;
    // readAll() empties the reply, so body and json must serve whatever comes later.
    body = decryptResponseV7(reply->readAll());
    return readReplyCode(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), body, json);
}

// Compares the identity the reply was sent under with the current one. stopAllRequest() and a new
// upload change the current one, which makes earlier replies outdated without aborting them.
bool KYexAigcGeneratepptClient::isCurrentRequest(QNetworkReply *reply) const
{
    return reply->request().attribute(QNetworkRequest::User).toMap().value(kIdentityKey).toString()
           == m_requestIdentity;
}

// The type at sending time, not m_requestType, which moves on as soon as the next step starts.
KYexAigcGeneratepptClient::DoRequestType KYexAigcGeneratepptClient::typeOf(QNetworkReply *reply)
{
    return DoRequestType(reply->request().attribute(QNetworkRequest::User).toMap().value(kTypeKey).toInt());
}

bool KYexAigcGeneratepptClient::isStreamType(DoRequestType type)
{
    return type == GeneratePptFromOutlines || type == Transform2OutlineFromDocSse
           || type == Transform2OutlineFromPasteSse;
}

void KYexAigcGeneratepptClient::onSslErrors(const QList<QSslError> &)
{
    // An untrusted server ends the request like any failed one.
    if (auto *reply = qobject_cast<QNetworkReply *>(sender()))
        reply->abort();
}

void KYexAigcGeneratepptClient::onRequestFinished(QNetworkReply *reply)
{
    reply->deleteLater();
    // Taken out before the identity test, so that outdated replies leave no entry behind.
    const PendingRequest pending = m_pendingRequests.take(reply);
    if (!isCurrentRequest(reply))
        return;
    const DoRequestType type = typeOf(reply);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->property(kTooLargeKey).toBool()) {
        // Ended for a body past what the client takes: a failure, never retried.
        if (!m_streamFailed && !m_shared->stopped) {
            m_shared->stopped = true;
            emit sigRequestFinished(type, -1);
        }
        return;
    }
    // A stream answered with another status is no stream: it falls through and is read as one
    // whole reply with its error code.
    if (isStreamType(type) && status == 200) {
        // The stream's pieces were handled as they came.
        const QByteArray rest = reply->isOpen() ? reply->readAll() : QByteArray();
        // Bytes may have arrived after the last readyRead. An aborted reply may be closed already,
        // hence the isOpen() test above.
        if (!rest.isEmpty())
            handleStreamPiece(type, rest);
        if (m_streamFailed)
            return;
        if (reply->error() != QNetworkReply::NoError) {
            m_shared->stopped = true;
            // A break inside an event gives -1, one between events 401. A held "data: {\"co"
            // counts as inside.
            const bool inEvent = !m_sseBuffer.trimmed().isEmpty();
            m_sseBuffer.clear();
            emit sigRequestFinished(type, inEvent ? -1 : 401);
            return;
        }
        endStream(type);
        return;
    }
    QJsonObject json;
    QByteArray body;
    const int code = parseReply(reply, json, body);
    // A slide request that brought nothing back is reported at once and not sent a second time.
    // This stands before the stopped test.
    if (type == GeneratePptFromOutlines && body.isEmpty() && reply->error() != QNetworkReply::NoError) {
        emit sigRequestFinished(type, 401);
        return;
    }
    if (m_shared->stopped)
        return;
    // An empty body is retried too unless the code is 200, so a timeout with status 0 and no data
    // gets a second try like status 503.
    if (isRetryCode(code) || (body.isEmpty() && code != 200)) {
        logInfo(writer("onRequestFinished"),
                QStringLiteral("retry request: %1, error: %2, response data: %3")
                    .arg(QString::fromUtf8(pending.request.rawHeader("X-Client-Request-ID")), reply->errorString(),
                         kxhttphost::contentLogEnabled() ? QString::fromUtf8(body) : QString()));
        // The second sending is entered with retries 1, so a further failure goes on to the report
        // below. It repeats the stored request with the same headers, the date and request id
        // among them.
        if (pending.retries < 1 && !pending.verb.isEmpty()) {
            QNetworkReply *again = m_networkManager->sendCustomRequest(pending.request, pending.verb.toUpper().toUtf8(),
                                                                        pending.body);
            m_pendingRequests.insert(again, PendingRequest{pending.request, pending.body, pending.verb, 1});
            connectReply(again);
            return;
        }
        m_shared->stopped = true;
        emit sigRequestFinished(type, body.isEmpty() ? 401 : code);
        return;
    }
    logContent("onRequestFinished",
               QStringLiteral("request type = %1, response data = %2").arg(int(type)).arg(QString::fromUtf8(body)));
    // 200 is left over when the body names no code of its own; both values are a success.
    if (code != 0 && code != 200) {
        m_shared->stopped = true;
        emit sigRequestFinished(type, code);
        return;
    }
    switch (type) {
    case StartUpload:
    case UploadPart:
    case FinishUpload:
        parseUploadReply(type, json);
        break;
    case Transform2OutlineFromDocTask:
        onOutlineTaskCreated(json);
        break;
    default:
        break;
    }
}

// Streams are consumed here piece by piece. Other replies are left in the reply's buffer for
// onRequestFinished(), and here their size is watched.
void KYexAigcGeneratepptClient::onRequestReadyRead()
{
    auto *reply = qobject_cast<QNetworkReply *>(sender());
    if (!reply || reply->error() != QNetworkReply::NoError || !isCurrentRequest(reply))
        return;
    const DoRequestType type = typeOf(reply);
    // Other replies, and streams answered with an error status, are read whole
    // when they finish, up to the largest body the client takes.
    if (!isStreamType(type) || reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200) {
        if (kxReplyTooLarge(reply, reply->bytesAvailable(), maxReplySize())) {
            // Marked before abort(), because the finished handler reads the mark to tell this end
            // from a network failure.
            reply->setProperty(kTooLargeKey, true);
            reply->abort();
        }
        return;
    }
    // Read even when the stream has failed, so that the bytes do not pile up in the reply.
    const QByteArray piece = reply->readAll();
    if (m_streamFailed)
        return;
    logContent("onRequestReadyRead", QString::fromUtf8(piece) + QLatin1Char('\n'));
    handleStreamPiece(type, piece);
    if (m_streamFailed)
        reply->abort(); // nothing more of this stream is read
}

qint64 KYexAigcGeneratepptClient::maxReplySize() const
{
    // A positive member value replaces the default of the network class; 0 means not set.
    return m_maxReplySize > 0 ? m_maxReplySize : KxYexAigcNetwork::kDefaultMaxReplySize;
}

qint64 KYexAigcGeneratepptClient::maxEventSize() const
{
    return m_maxEventSize > 0 ? m_maxEventSize : KxYexAigcNetwork::kDefaultMaxEventSize;
}

void KYexAigcGeneratepptClient::handleStreamPiece(DoRequestType type, const QByteArray &piece)
{
    if (m_streamFailed || piece.isEmpty())
        return;
    // The part kept from earlier pieces holds no line end: the search goes on
    // from where it stopped.
    int from = 0;
    // With "data: {\"a\"" held, which is 10 bytes, and ":1}\n" arriving, the search starts at 10
    // and finds the line end at 13; the line is then bytes 0 to 12.
    int searchFrom = m_sseBuffer.size();
    m_sseBuffer += piece;
    bool handledAny = false;
    int end;
    while ((end = m_sseBuffer.indexOf('\n', searchFrom)) >= 0) {
        if (end - from > maxEventSize())
            break; // failed below, with the line still held
        const QByteArray line = m_sseBuffer.mid(from, end - from);
        // from marks the first byte not yet handled. The buffer itself is left alone until the
        // loop ends, so handling many lines does not shift the rest each time.
        from = searchFrom = end + 1;
        bool handled = false;
        const int result = handleStreamLine(type, line, &handled);
        // handleStreamLine() has already reported this failure itself, so no second signal
        // follows.
        if (m_streamFailed) {
            m_sseBuffer.clear();
            return;
        }
        handledAny = handledAny || handled;
        if (result != 0) {
            // A failed event ends the piece: nothing after it in this piece
            // is read, so the run hears nothing more once told it failed.
            m_sseBuffer.clear();
            emit sigRequestFinished(type, result);
            return;
        }
    }
    // Drops the handled lines in one go and keeps the unfinished one for the next piece.
    m_sseBuffer.remove(0, from);
    if (m_sseBuffer.size() > maxEventSize()) {
        // A line that grows past what the client takes fails the stream once.
        m_sseBuffer.clear();
        m_streamFailed = true;
        m_shared->stopped = true;
        emit sigRequestFinished(type, -1);
        return;
    }
    // One success signal per piece, however many events it held: three events in a piece send
    // their own data signals and then a single 0.
    if (handledAny)
        emit sigRequestFinished(type, 0);
}

// Deals with what is left when a stream closes without a network error. sigStreamEnded follows
// when nothing was left or the leftover was a good event; after a failure the listener has heard
// sigRequestFinished instead.
void KYexAigcGeneratepptClient::endStream(DoRequestType type)
{
    const QByteArray rest = m_sseBuffer.trimmed();
    m_sseBuffer.clear();
    if (m_streamFailed)
        return;
    if (!rest.isEmpty()) {
        // The last event may come without a line end; an event cut short counts once.
        bool handled = false;
        const int result = handleStreamLine(type, rest, &handled);
        if (m_streamFailed)
            return;
        emit sigRequestFinished(type, handled ? result : -1);
        if (!handled || result != 0)
            return;
    }
    emit sigStreamEnded(type);
}

// Answers 0 for a good event and for a line to be ignored, and sets handled to tell the two apart.
// Another value is a failure the caller has to report, except when m_streamFailed is set: then it
// was reported here, so callers test that flag before the result.
int KYexAigcGeneratepptClient::handleStreamLine(DoRequestType type, const QByteArray &text, bool *handled)
{
    const QByteArray line = text.trimmed();
    // Taking the text from the first to the last brace drops a "data:" prefix, and blank lines or
    // lines with just an event name fall out because they hold no braces.
    const int open = line.indexOf('{');
    const int close = line.lastIndexOf('}');
    if (open < 0 || close < open)
        return 0;
    const QJsonDocument doc = QJsonDocument::fromJson(line.mid(open, close - open + 1));
    if (!doc.isObject())
        return 0;
    *handled = true;
    const QJsonObject outer = doc.object();
    const int outerCode = codeOf(outer.value(QStringLiteral("code")));
    // An object such as {"code":40003} with no "data" ends the whole stream, not just this event.
    // The 0 returned with it is no success.
    if (!outer.contains(QStringLiteral("data")) && outer.contains(QStringLiteral("code")) && outerCode != 0) {
        // A plain error object in place of the stream.
        m_shared->stopped = true;
        m_streamFailed = true;
        emit sigRequestFinished(type, outerCode);
        return 0;
    }
    if (!outer.contains(QStringLiteral("code")) || !outer.contains(QStringLiteral("data")))
        return -1;
    // For slides a failing outer code ends the event here. Outline events go on, because their
    // handlers judge the code inside the deciphered data.
    if (type == GeneratePptFromOutlines && outerCode != 0)
        return outerCode;
    bool ok = false;
    const QJsonObject event = decryptedObject(outer.value(QStringLiteral("data")), &ok);
    if (!ok)
        return -1;
    switch (type) {
    case GeneratePptFromOutlines:
        return parseGeneratePptxEvent(event);
    case Transform2OutlineFromDocSse:
        return onTransform2OutlineReadyReadSse(event);
    case Transform2OutlineFromPasteSse:
        return onTransform2OutlineReadyReadFromPasteGenerateSse(event);
    default:
        return 0;
    }
}

// Both outline streams use the same text form; the signal alone tells the listener which one it
// came from.
void KYexAigcGeneratepptClient::emitOutline(bool paste, const QJsonObject &text)
{
    if (paste)
        emit sigSendSseOutlineFromPaste(compactText(text));
    else
        emit sigSendSseOutline(compactText(text));
}

// ---------------------------------------------------------------- stop

void KYexAigcGeneratepptClient::setStop(bool stop)
{
    // Sets just the flag. Requests under way are not aborted; whole replies are then ignored in
    // onRequestFinished(), and the poller ends at its next test.
    m_shared->stopped = stop;
}

void KYexAigcGeneratepptClient::stopAllRequest()
{
    // Flag and generation change before the cancel is posted, so the poller takes whatever it gets
    // back as no longer its own.
    m_shared->stopped = true;
    ++m_shared->generation;
    cancelOutlineTask();
    // From here on the replies under way and failures still queued by failLater() no longer match
    // and are dropped.
    m_requestIdentity = newUuidKey();
    m_sseBuffer.clear();
    QSet<QString> cancelled;
    for (auto it = m_readTasks.begin(); it != m_readTasks.end();) {
        const std::shared_ptr<ChunkRead> read = *it;
        read->ok = false;
        // A record that is not in flight has no completion to wait for and can go at once. One in
        // flight stays listed until sendUploadPart() removes it.
        if (!read->inFlight) {
            it = m_readTasks.erase(it);
            continue;
        }
        // One cancel per upload id, however many of its reads are listed.
        if (!cancelled.contains(read->uploadId)) {
            cancelUpload();
            cancelled.insert(read->uploadId);
        }
        // A second stop then finds this read as not in flight and erases it without posting
        // another cancel.
        read->inFlight = false;
        ++it;
    }
}

// Sends a cancel and forgets it: no listener hears whether it worked. The outline task takes a
// body enciphered by encryptBody(), the upload one prepared by encryptRequestV7().
void KYexAigcGeneratepptClient::postCancel(const QString &path, const QJsonObject &object, bool encrypted)
{
    QNetworkRequest request{QUrl(baseUrl() + path)};
    // The verb is signed as spelled, so it follows the other requests of each kind: "POST" for
    // uploads and "post" for jobs.
    if (!buildHeaders(request, encrypted ? QStringLiteral("post") : QStringLiteral("POST"), QString(), m_requestType,
                      nullptr))
        return;
    QByteArray body = encrypted ? encryptBody(compact(object)) : compact(object);
    if (!encrypted && !encryptRequestV7(request, QStringLiteral("POST"), baseUrl(), body)) {
        logError(writer("postCancel"), QStringLiteral("the cancel request could not be enciphered: it is not sent"));
        return;
    }
    request.setTransferTimeout(m_timeoutMs);
    if (!m_cancelManager)
        m_cancelManager = new QNetworkAccessManager(this);
    QNetworkReply *reply = m_cancelManager->post(request, body);
    connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
}

// ---------------------------------------------------------------- upload

void KYexAigcGeneratepptClient::startUpload(const QString &storeType, const QString &business,
                                            const QByteArray &source, bool sourceIsData)
{
    // The source is either the JSON data itself or the UTF-8 path of a file. For a path
    // m_uploadIsData stays false, and the parts come from the checked content instead of these
    // bytes.
    m_uploadSource = source;
    m_uploadIsData = sourceIsData;
    FileStartUploadParam param = newUploadParam(storeType, business);
    if (sourceIsData) {
        param.fileType = QStringLiteral("json");
        param.fileSize = source.size();
        // Data has no file name, so the current time in seconds stands in for one. The checksum
        // text is left empty too, and the upload starts without a worker.
        param.fileName = QString::number(QDateTime::currentSecsSinceEpoch());
        doStartUpload(param, QString());
        return;
    }
    // The file is opened once: its checksum, its size and every part come
    // from this open file, whatever becomes of the path meanwhile.
    QString error;
    std::shared_ptr<KYexOpenedFile> file = KYexOpenedFile::openShared(QString::fromUtf8(source), &error);
    if (!file) {
        failUnreadableUpload(QStringLiteral(" (%1)").arg(error));
        return;
    }
    startFileUpload(param, std::move(file));
}

void KYexAigcGeneratepptClient::startUpload(const QString &storeType, const QString &business,
                                            std::shared_ptr<KYexOpenedFile> file)
{
    m_uploadSource = file ? QFile::encodeName(file->path()) : QByteArray();
    m_uploadIsData = false;
    FileStartUploadParam param = newUploadParam(storeType, business);
    // A null or closed file fails through the same queued signal as an unreadable path.
    // newUploadParam() has run by then, so the failure belongs to the new identity and gets
    // through.
    if (!file || !file->isOpen()) {
        failUnreadableUpload(QString());
        return;
    }
    startFileUpload(param, std::move(file));
}

FileStartUploadParam KYexAigcGeneratepptClient::newUploadParam(const QString &storeType,
                                                              const QString &business)
{
    FileStartUploadParam param;
    param.storeType = storeType;
    param.business = business;
    // The new identity cuts off replies, checksum results and queued failures of the upload
    // before. Stopped flag and position are cleared for the new one, so this must run before the
    // rest of a start.
    m_requestIdentity = newUuidKey();
    m_shared->stopped = false;
    m_shared->uploadedBytes = 0;
    m_requestType = StartUpload;
    return param;
}

void KYexAigcGeneratepptClient::failUnreadableUpload(const QString &why)
{
    logError(writer("doStartUpload"), QStringLiteral("the file cannot be read: the upload ends") + why);
    m_uploadContent.reset();
    m_shared->stopped = true;
    failLater(StartUpload, -1);
}

void KYexAigcGeneratepptClient::startFileUpload(FileStartUploadParam param, std::shared_ptr<KYexOpenedFile> file)
{
    m_uploadContent.reset();
    // Taken while file is still held here: it is moved into the task further down.
    const QFileInfo info(file->path());
    // The size and the times are taken now, from the handle; the checksum
    // on a worker, of the file as it was now. Every part is read within that
    // size and the upload ends only for the bytes of that checksum.
    const KYexOpenedFile::State state = file->state();
    param.fileType = info.suffix();
    param.fileSize = state.size;
    // baseName() stops at the first dot and suffix() starts after the last: "report.v2.docx" is
    // sent as "report" with the type "docx".
    param.fileName = info.baseName();
    auto result = std::make_shared<Md5AsyncTask::Result>();
    auto *task = new Md5AsyncTask(std::move(file), state, result);
    // Another upload may start while the checksum is being taken; the result then carries an old
    // identity and is ignored.
    const QString identity = m_requestIdentity;
    connect(
        task, &KAsyncTask::signalRunComplete, this,
        [this, result, param, identity] {
            if (identity != m_requestIdentity)
                return;
            if (!result->content) {
                logError(writer("doStartUpload"),
                         QStringLiteral("the file cannot be read: the upload ends (%1)").arg(result->error));
                m_shared->stopped = true;
                emit sigRequestFinished(StartUpload, -1);
                return;
            }
            // Kept for the parts that follow. The start request needs the checksum, so it goes out
            // from here and not before the worker is done.
            m_uploadContent = result->content;
            doStartUpload(param, m_uploadContent->md5Hex());
        },
        Qt::QueuedConnection);
    KThreadPool::globalInstance()->start(task);
}

void KYexAigcGeneratepptClient::doStartUpload(const FileStartUploadParam &param, const QString &md5)
{
    logInfo(writer("doStartUpload"),
            QStringLiteral("FileStartUploadParam = { fileName = %1, fileSize = %2, fileType = %3, business = %4, "
                           "storeType = %5 }")
                .arg(kxhttphost::contentLogEnabled() ? param.fileName : QStringLiteral("<hidden>"))
                .arg(param.fileSize)
                .arg(param.fileType, param.business, param.storeType));
    m_requestType = StartUpload;
    QNetworkRequest request;
    if (!prepare(request, kUploadPath, QStringLiteral("POST"))) {
        failLater(StartUpload, -1);
        return;
    }
    // The size goes in as a double, the number type of QJsonValue, which is exact for whole
    // numbers up to 2 to the power of 53.
    QByteArray body = compact({{QStringLiteral("ext"), param.fileType},
                               {QStringLiteral("size"), double(param.fileSize)},
                               {QStringLiteral("file_name"), param.fileName},
                               {QStringLiteral("md5"), md5}});
    sendUploadRequest(StartUpload, request, body);
}

// Drives the upload: the start reply gives id and chunk size, each part reply asks for the next
// part or the end, and the finish reply gives the file id that the outline request uses.
void KYexAigcGeneratepptClient::parseUploadReply(DoRequestType type, const QJsonObject &json)
{
    const QJsonObject data = json.value(QStringLiteral("data")).toObject();
    switch (type) {
    case StartUpload:
        m_chunkNumber = 0;
        m_uploadFileId.clear();
        // A chunk size that is not positive would never move the upload on.
        if (!data.contains(QStringLiteral("upload_id")) || !data.contains(QStringLiteral("chunk_size"))
            || data.value(QStringLiteral("chunk_size")).toInt() <= 0) {
            emit sigRequestFinished(StartUpload, -1);
            return;
        }
        m_uploadId = textOf(data.value(QStringLiteral("upload_id")));
        m_chunkSize = data.value(QStringLiteral("chunk_size")).toInt();
        m_uploadFileId = textOf(data.value(QStringLiteral("upload_file_id")));
        m_chunkNumber = 1;
        m_shared->uploadedBytes = 0;
        m_fileId = m_uploadFileId;
        // An upload_file_id in the start reply means the service needs no parts. The upload then
        // counts as finished at once, and FinishUpload is signalled before StartUpload.
        if (!m_fileId.isEmpty()) {
            m_uploadContent.reset();
            m_requestType = FinishUpload;
            emit sigRequestFinished(FinishUpload, 0);
        } else {
            readNextChunk();
        }
        emit sigRequestFinished(StartUpload, 0);
        return;
    case UploadPart:
        if (!data.contains(QStringLiteral("upload_id"))) {
            emit sigRequestFinished(UploadPart, -1);
            return;
        }
        // The id is taken anew from the reply, so the next part and the finish request use the
        // latest one.
        m_uploadId = textOf(data.value(QStringLiteral("upload_id")));
        ++m_chunkNumber;
        // The position was moved when the part was read. With 2500 bytes in chunks of 1000 it
        // stands at 2500 after part 3, and the upload is finished.
        if (m_shared->uploadedBytes >= uploadSize())
            doFinishUpload();
        else
            readNextChunk();
        // Sent after the next step has begun, so m_requestType may already be another one; the
        // type is named here for that reason.
        emit sigRequestFinished(UploadPart, 0);
        return;
    case FinishUpload:
        if (!data.contains(QStringLiteral("upload_file_id"))) {
            emit sigRequestFinished(FinishUpload, -1);
            return;
        }
        m_uploadFileId = textOf(data.value(QStringLiteral("upload_file_id")));
        ++m_chunkNumber;
        // doTransform2OutlineFromDocAsync() puts this id into its parameters when the caller gives
        // none.
        m_fileId = m_uploadFileId;
        emit sigRequestFinished(FinishUpload, 0);
        return;
    default:
        return;
    }
}

void KYexAigcGeneratepptClient::readNextChunk()
{
    // prepare() takes the type from this member later, and UploadPart selects the headers of a
    // part.
    m_requestType = UploadPart;
    auto read = std::make_shared<ChunkRead>();
    read->uploadId = m_uploadId;
    read->chunkSize = m_chunkSize;
    m_readTasks.append(read);
    // The task shares the checked content, so the file stays open for it even when the client lets
    // go of its own reference.
    auto *task = new ReadFileAsyncTask(read, m_shared, m_uploadSource, m_uploadIsData ? nullptr : m_uploadContent);
    // The chunk comes back to this thread in the shared record, which the
    // task leaves behind when the pool deletes it.
    connect(task, &KAsyncTask::signalRunComplete, this, [this, read] { sendUploadPart(read); }, Qt::QueuedConnection);
    // Marked before the task starts, so that a stop arriving now posts a cancel for this upload.
    read->inFlight = true;
    KThreadPool::globalInstance()->start(task);
}

void KYexAigcGeneratepptClient::sendUploadPart(const std::shared_ptr<ChunkRead> &read)
{
    // The read is over, whatever came of it. ok is false when the run was stopped meanwhile; then
    // nothing is sent or reported, since the stop has dealt with it.
    m_readTasks.removeOne(read);
    if (!read->ok)
        return;
    // Moved out and cleared so that the record, which lives on in the connection, does not hold on
    // to the large Base64 text.
    const QByteArray data = std::move(read->data);
    read->data = QByteArray();
    if (!read->failure.isEmpty()) {
        // The file changed since its checksum was taken, or broke.
        logError(writer("sendUploadPart"), QStringLiteral("the part cannot be read: the upload ends (%1)").arg(read->failure));
        m_shared->stopped = true;
        m_uploadContent.reset();
        emit sigRequestFinished(UploadPart, -1);
        return;
    }
    // An empty part is an error while bytes remain. For an empty source 0 < 0 is false, so one
    // part with "data":null goes out and its reply leads on to the finish.
    if (data.isEmpty() && m_shared->uploadedBytes < uploadSize()) {
        // Nothing could be read although bytes remain: the upload fails
        // instead of sending empty parts without end.
        logError(writer("sendUploadPart"), QStringLiteral("no bytes read: the upload ends"));
        m_shared->stopped = true;
        emit sigRequestFinished(UploadPart, -1);
        return;
    }
    QNetworkRequest request;
    if (!prepare(request, kUploadPath + QStringLiteral("/parts"), QStringLiteral("POST"))) {
        failLater(UploadPart, -1);
        return;
    }
    // {"chunk_number":n,"upload_id":"…","data":"<Base64>"}: the Base64 text
    // needs no escaping and goes in without another copy through JSON.
    QByteArray body = compact({{QStringLiteral("chunk_number"), m_chunkNumber}, {QStringLiteral("upload_id"), m_uploadId}});
    // Cuts off the closing brace so that the data member can be added by hand; the text appended
    // below closes the object again.
    body.chop(1);
    // Nine characters stand before the Base64 text and two after it, so 12 spare bytes let the
    // large text go in without growing the buffer again.
    body.reserve(body.size() + data.size() + 12);
    if (data.isEmpty())
        body += ",\"data\":null}";
    else
        body += ",\"data\":\"" + data + "\"}";
    sendUploadRequest(UploadPart, request, body);
}

void KYexAigcGeneratepptClient::doFinishUpload()
{
    logInfo(writer("doFinishUpload"), QStringLiteral("doFinishUpload"));
    m_requestType = FinishUpload;
    // Ended only when the parts sent are the whole file as it was checked.
    const QString why = m_uploadIsData || !m_uploadContent ? QString() : m_uploadContent->incompleteReason();
    // The reason has to be asked for first; this drops the client's hold on the content before the
    // finish request goes out.
    m_uploadContent.reset();
    if (!why.isEmpty()) {
        logError(writer("doFinishUpload"), QStringLiteral("the upload is not ended: %1").arg(why));
        failLater(FinishUpload, -1);
        return;
    }
    QNetworkRequest request;
    if (!prepare(request, kUploadPath + QStringLiteral("/complete"), QStringLiteral("POST"))) {
        failLater(FinishUpload, -1);
        return;
    }
    QByteArray body = compact({{QStringLiteral("upload_id"), m_uploadId}});
    sendUploadRequest(FinishUpload, request, body);
}

void KYexAigcGeneratepptClient::cancelUpload()
{
    postCancel(kUploadPath + QStringLiteral("/cancel"), {{QStringLiteral("upload_id"), m_uploadId}}, false);
}

// ---------------------------------------------------------------- outline of a document

void KYexAigcGeneratepptClient::doTransform2OutlineFromDocAsync(QVariantMap params, bool skipFileFields, bool useSse)
{
    logVariantMap(writer("doTransform2OutlineFromDocAsync"), params);
    m_shared->stopped = false;
    // Results of an earlier poller carry the old number and are dropped by the handler set in
    // onOutlineTaskCreated().
    ++m_outlineRun;
    m_streamFailed = false;
    m_outlineLines.clear();
    m_topic.clear();
    m_sseBuffer.clear();
    m_requestType = useSse ? Transform2OutlineFromDocSse : Transform2OutlineFromDocTask;
    m_fileWords = 0;
    // Values the caller has set win over those of the last upload. The extension is what follows
    // the last dot of the file id: "abc.docx" gives "docx".
    if (!skipFileFields) {
        if (!params.contains(QStringLiteral("file_id")))
            params.insert(QStringLiteral("file_id"), m_fileId);
        if (!params.contains(QStringLiteral("ext")))
            params.insert(QStringLiteral("ext"), m_fileId.mid(m_fileId.lastIndexOf(QLatin1Char('.')) + 1));
    }
    // The stream brings the outline in events on this one request. The other path just creates a
    // task, whose reply starts a poller that waits for the result.
    sendJobRequest(useSse ? kOutlineSsePath : kOutlineTaskPath + QStringLiteral("/create"), params, true);
}

int KYexAigcGeneratepptClient::onTransform2OutlineReadyReadSse(const QJsonObject &event)
{
    logContent("onTransform2OutlineReadyReadSse", QStringLiteral("response data: %1").arg(compactText(event)));
    const QString type = event.value(QStringLiteral("type")).toString();
    const int code = codeOf(event.value(QStringLiteral("code")));
    // The service's own code goes out by sigSendErrorCode; the -1 then makes the stream report a
    // general failure as well.
    if (code != 0) {
        emit sigSendErrorCode(code);
        return -1;
    }
    if (type.isEmpty()
        || (type != QLatin1String("generate_outlines_finish") && !event.contains(QStringLiteral("outlines"))))
        return -1;
    if (type == QLatin1String("generate_outlines_section")) {
        // The topic is sent once per run, ahead of the first section items; m_topic is cleared
        // when a run starts.
        if (m_topic.isEmpty() && event.contains(QStringLiteral("topic"))) {
            m_topic = event.value(QStringLiteral("topic")).toString();
            emitOutline(false, outlineText(false, QStringLiteral("topic"), m_topic));
        }
        emitOutline(false, outlineText(false, QStringLiteral("outline"), buildSectionOutline(event)));
    } else if (type == QLatin1String("generate_outlines_content")) {
        emitOutline(false, outlineText(false, QStringLiteral("outline"), buildContentOutline(event)));
    } else if (type == QLatin1String("generate_outlines_finish")) {
        // The closing message has finish true and an empty text in place of the list of items.
        emitOutline(false, outlineText(true, QStringLiteral("outline"), QString()));
        return 0;
    } else {
        return 0;
    }
    // A partial failure is reported after the items that did come were sent, and it does not end
    // the stream.
    const QPair<int, QString> partial = readPartialErr(event);
    if (!partial.second.isEmpty())
        emit sigSendErrorCode(partial.first);
    return 0;
}

QJsonArray KYexAigcGeneratepptClient::buildSectionOutline(const QJsonObject &event)
{
    QJsonArray items;
    for (const QJsonValue &v : event.value(QStringLiteral("outlines")).toArray()) {
        const QJsonObject o = v.toObject();
        items.append(QJsonObject{{QStringLiteral("level"), o.value(QStringLiteral("level")).toInt()},
                                 {QStringLiteral("content"), o.value(QStringLiteral("text")).toString()}});
    }
    return items;
}

QJsonArray KYexAigcGeneratepptClient::buildContentOutline(const QJsonObject &event)
{
    QJsonArray items;
    for (const QJsonValue &v : event.value(QStringLiteral("outlines")).toArray()) {
        const QJsonObject o = v.toObject();
        // page_index 0 becomes pageIndex 2. An entry with the title "Market" and the lines "Size",
        // "" and "Growth" gives three items for that page: the title at level 3 and two lines at
        // level 4, the empty one being left out.
        const int page = o.value(QStringLiteral("page_index")).toInt() + 2;
        const QString title = o.value(QStringLiteral("title")).toString();
        if (!title.isEmpty())
            items.append(QJsonObject{{QStringLiteral("pageIndex"), page},
                                     {QStringLiteral("level"), 3},
                                     {QStringLiteral("content"), title}});
        for (const QJsonValue &line : o.value(QStringLiteral("content")).toArray()) {
            if (!line.toString().isEmpty())
                items.append(QJsonObject{{QStringLiteral("pageIndex"), page},
                                         {QStringLiteral("level"), 4},
                                         {QStringLiteral("content"), line.toString()}});
        }
    }
    return items;
}

void KYexAigcGeneratepptClient::emitOutlineProgress(const QString &text)
{
    emit sigSendSseOutline(text);
}

// Takes the task id from the reply of the create request and puts a poller on a worker to wait for
// the result.
void KYexAigcGeneratepptClient::onOutlineTaskCreated(const QJsonObject &json)
{
    bool ok = false;
    const QJsonObject data = decryptedObject(json.value(QStringLiteral("data")), &ok);
    if (!ok || !data.contains(QStringLiteral("task_id"))) {
        emit sigRequestFinished(Transform2OutlineFromDocTask, -1);
        return;
    }
    m_taskId = textOf(data.value(QStringLiteral("task_id")));
    emit sigSendFileContent(data.value(QStringLiteral("object_count_data")).toObject());
    // Set before the poller starts, so that a stop from here on posts a cancel for this task.
    m_shared->outlineTaskRunning = true;
    // Enciphered once and used for each query; just the headers are made anew per poll.
    const QByteArray body = encryptBody(compact({{QStringLiteral("task_id"), m_taskId}}));
    auto *poller = new KOutlineTaskPoller(m_shared, baseUrl() + kOutlineTaskPath + QStringLiteral("/query"), body,
                                          m_timeoutMs);
    connect(poller, &KOutlineTaskPoller::progress, this, &KYexAigcGeneratepptClient::emitOutlineProgress,
            Qt::QueuedConnection);
    // Captured by value: when the result arrives, m_outlineRun may already belong to a later run,
    // and the two are compared.
    const int run = m_outlineRun;
    connect(
        poller, &KOutlineTaskPoller::taskEnded, this,
        [this, run](bool success, int code, const QJsonObject &result) {
            if (run == m_outlineRun)
                onOutlineTaskFinished(success, code, result);
        },
        Qt::QueuedConnection);
    KThreadPool::globalInstance()->start(poller);
}

void KYexAigcGeneratepptClient::onOutlineTaskFinished(bool success, int code, const QJsonObject &result)
{
    // The result is stored before the signal goes out, so a listener can read the lines, the root
    // text and the partial error from its handler. On failure the values of an earlier result stay
    // as they were.
    if (success) {
        m_fileWords = result.value(QStringLiteral("file_words")).toInt();
        parseOutlineResult(result);
    }
    emit sigRequestFinished(Transform2OutlineFromDocTask, code);
}

void KYexAigcGeneratepptClient::parseOutlineResult(const QJsonObject &result)
{
    // The whole object is kept for getRootNodeText() and getPartialErr(). The root is no line
    // itself; its children start at level 1.
    m_lastResult = result;
    m_outlineLines.clear();
    for (const QJsonValue &child :
         result.value(QStringLiteral("root_node")).toObject().value(QStringLiteral("children")).toArray()) {
        if (child.isObject())
            collectOutlineLines(child.toObject(), 1);
    }
}

void KYexAigcGeneratepptClient::collectOutlineLines(const QJsonObject &node, int level)
{
    // Nodes at level 2 are taken in any case, others unless is_tier_null is true. A node left out
    // still has its children visited, so the lines keep the order of the tree: a level 1 node
    // marked null with one child gives just the child, at level 2.
    if (level == 2 || !node.value(QStringLiteral("is_tier_null")).toBool())
        m_outlineLines.append(OutlineLine{level, node.value(QStringLiteral("text")).toString()});
    for (const QJsonValue &child : node.value(QStringLiteral("children")).toArray()) {
        if (child.isObject())
            collectOutlineLines(child.toObject(), level + 1);
    }
}

QString KYexAigcGeneratepptClient::getRootNodeText() const
{
    return m_lastResult.value(QStringLiteral("root_node")).toObject().value(QStringLiteral("text")).toString();
}

QPair<int, QString> KYexAigcGeneratepptClient::getPartialErr() const
{
    const QJsonObject err = m_lastResult.value(QStringLiteral("PartialErr")).toObject();
    // Both members must be there, otherwise the result counts as having no partial error.
    if (!err.contains(QStringLiteral("partial_failed_code")) || !err.contains(QStringLiteral("partial_failed_msg")))
        return {0, QString()};
    return {err.value(QStringLiteral("partial_failed_code")).toInt(),
            err.value(QStringLiteral("partial_failed_msg")).toString()};
}

void KYexAigcGeneratepptClient::cancelOutlineTask()
{
    // Reads and clears the flag in one step, so repeated stops post one cancel, and a task the
    // poller has seen finished gets none.
    if (!m_shared->outlineTaskRunning.exchange(false))
        return;
    postCancel(kOutlineTaskPath + QStringLiteral("/cancel"), {{QStringLiteral("task_id"), m_taskId}}, true);
}

// ---------------------------------------------------------------- slides from outlines

void KYexAigcGeneratepptClient::doGeneratePptFromOutlines(const QVariantMap &params)
{
    m_shared->stopped = false;
    m_streamFailed = false;
    // Drops the unfinished line an earlier stream may have left, which would otherwise be joined
    // to the first event of this one.
    m_sseBuffer.clear();
    // The fonts of this generation only.
    m_themeFonts.clear();
    m_requestType = GeneratePptFromOutlines;
    sendJobRequest(kSlidesPath, params, false);
}

bool KYexAigcGeneratepptClient::parseThemeFontItem(const QJsonObject &o, ThemeFontItem &item)
{
    // The members are checked before the first one is copied, so on false the item is untouched.
    // Presence is what counts; a member of another kind reads as 0 or an empty text.
    for (const char *key : {"file_size", "id", "md5", "name", "option_cdn_url_list", "storage_url"}) {
        if (!o.contains(QLatin1String(key)))
            return false;
    }
    item.file_size = o.value(QStringLiteral("file_size")).toInt();
    item.id = o.value(QStringLiteral("id")).toInt();
    item.md5 = o.value(QStringLiteral("md5")).toString();
    item.name = o.value(QStringLiteral("name")).toString();
    for (const QJsonValue &url : o.value(QStringLiteral("option_cdn_url_list")).toArray())
        item.option_cdn_url_list.append(url.toString());
    item.storage_url = o.value(QStringLiteral("storage_url")).toString();
    return true;
}

bool KYexAigcGeneratepptClient::parseGeneratePptxResult(const QJsonObject &pptx, GeneratePptxResultResponse &result)
{
    // A slide lacking one of these members is refused, and the event then fails the stream piece
    // with -1.
    for (const char *key : {"file_url", "slide_index", "slide_type", "task_id", "thumb_url"}) {
        if (!pptx.contains(QLatin1String(key)))
            return false;
    }
    result.file_url = pptx.value(QStringLiteral("file_url")).toString();
    result.slide_index = pptx.value(QStringLiteral("slide_index")).toInt();
    result.slide_type = pptx.value(QStringLiteral("slide_type")).toString();
    result.task_id = pptx.value(QStringLiteral("task_id")).toString();
    result.thumb_url = pptx.value(QStringLiteral("thumb_url")).toString();
    return true;
}

// Answers 0 for events it does not know, so new event types pass by, and -1 for a known event that
// lacks a member it needs.
int KYexAigcGeneratepptClient::parseGeneratePptxEvent(const QJsonObject &event)
{
    logContent("parseGeneratePptxEvents", QStringLiteral("response data: %1").arg(compactText(event)));
    const QString type = event.value(QStringLiteral("type")).toString();
    const QJsonObject pptx = event.value(QStringLiteral("pptx_data")).toObject();
    if (type == QLatin1String("generate_pptx_theme_font")) {
        for (const QJsonValue &v : event.value(QStringLiteral("font_list")).toArray()) {
            ThemeFontItem item;
            if (!parseThemeFontItem(v.toObject(), item))
                return -1;
            // Noted before the signals go out, so the addresses are on record by the time a
            // listener asks for them.
            IKFigma2Ppt::noteHandedOutResource(item.storage_url);
            for (const QString &url : qAsConst(item.option_cdn_url_list))
                IKFigma2Ppt::noteHandedOutResource(url);
            m_themeFonts.append(item);
        }
        // Carries the fonts gathered so far in this generation, not just those of this event, so a
        // listener should replace its list and not append to it.
        emit sigGeneratePptTheme(m_themeFonts);
    } else if (type == QLatin1String("generate_pptx_result")) {
        GeneratePptxResultResponse result;
        if (!parseGeneratePptxResult(pptx, result))
            return -1;
        IKFigma2Ppt::noteHandedOutResource(result.file_url);
        IKFigma2Ppt::noteHandedOutResource(result.thumb_url);
        emit sigGeneratePptResult(result);
    } else if (type == QLatin1String("generate_pptx_start")) {
        if (!pptx.contains(QStringLiteral("total")))
            return -1;
        m_startInfo.total = pptx.value(QStringLiteral("total")).toInt();
        emit sigGeneratePptStartInfo(m_startInfo);
    }
    return 0;
}

// ---------------------------------------------------------------- outline of pasted text

void KYexAigcGeneratepptClient::doTransform2OutlineFromPasteGenerateSse(const QVariantMap &params)
{
    // The starting point for the duration in milliseconds that sigRequestResult reports at the
    // finish or on an error.
    m_pasteStart.start();
    logVariantMap(writer("doTransform2OutlineFromPasteGenerateSse"), params);
    m_shared->stopped = false;
    ++m_outlineRun;
    m_streamFailed = false;
    m_outlineLines.clear();
    m_topic.clear();
    m_sseBuffer.clear();
    // The page numbers belong to one outline; the sections of this run fill them again.
    m_pastePageNumbers.clear();
    m_requestType = Transform2OutlineFromPasteSse;
    sendJobRequest(kPastePath, params, true);
}

int KYexAigcGeneratepptClient::onTransform2OutlineReadyReadFromPasteGenerateSse(const QJsonObject &event)
{
    logContent("onTransform2OutlineReadyReadFromPasteGenerateSse",
               QStringLiteral("response data: %1").arg(compactText(event)));
    const QString type = event.value(QStringLiteral("type")).toString();
    const bool sections = type == QLatin1String("generate_outlines_result_sections");
    // Sent before the code is looked at, so the language is known even when the event reports an
    // error.
    if (sections && event.contains(QStringLiteral("outline_language")))
        emit sigPasteLanguageType(event.value(QStringLiteral("outline_language")).toString());
    const int code = codeOf(event.value(QStringLiteral("code")));
    if (code != 0) {
        emit sigSendErrorCode(code);
        // This stream reports its end with the time taken as well, here with the service's code
        // and at the finish with 0.
        emit sigRequestResult(int(m_pasteStart.isValid() ? m_pasteStart.elapsed() : 0), code);
        return -1;
    }
    if (type.isEmpty()
        || (type != QLatin1String("generate_outlines_finish") && !event.contains(QStringLiteral("outline_list"))))
        return -1;
    if (type == QLatin1String("generate_outlines_finish")) {
        emitOutline(true, outlineText(true, QStringLiteral("outline"), QString()));
        emit sigRequestResult(int(m_pasteStart.isValid() ? m_pasteStart.elapsed() : 0), 0);
        return 0;
    }
    // Unknown event types with an outline_list are ignored and do not fail the stream.
    if (!sections && type != QLatin1String("generate_outlines_result_pages"))
        return 0;
    if (sections && m_topic.isEmpty() && event.contains(QStringLiteral("topic"))) {
        m_topic = event.value(QStringLiteral("topic")).toString();
        emitOutline(true, outlineText(false, QStringLiteral("topic"), m_topic));
    }
    emitOutline(true, outlineText(false, QStringLiteral("outline"), buildPasteOutline(event, sections)));
    return 0;
}

int KYexAigcGeneratepptClient::parsePastePosition(const QString &position, QString *section)
{
    const QStringList parts = position.split(QLatin1Char('-'));
    // The level is the number of parts between the dashes: "1-2-3" gives level 3 and the section
    // "1-2", while "1" gives level 1 and an empty section.
    if (section)
        *section = parts.size() >= 2 ? parts.mid(0, 2).join(QLatin1Char('-')) : QString();
    return parts.size();
}

QJsonArray KYexAigcGeneratepptClient::buildPasteOutline(const QJsonObject &event, bool sections)
{
    QJsonArray items;
    // Raised before it is used, so the first entry gets page 2: the positions "1", "1-1" and "1-2"
    // get 2, 3 and 4.
    int counter = 1;
    for (const QJsonValue &v : event.value(QStringLiteral("outline_list")).toArray()) {
        const QJsonObject o = v.toObject();
        const QString position = o.value(QStringLiteral("position")).toString();
        QString section;
        const int level = parsePastePosition(position, &section);
        const QString content = o.value(QStringLiteral("content")).toString();
        if (sections) {
            m_pastePageNumbers.insert(position, ++counter);
            items.append(QJsonObject{{QStringLiteral("level"), level}, {QStringLiteral("content"), content}});
        } else {
            // Looks up the page its section was given earlier: "1-2-1" belongs to "1-2" and so to
            // page 4 in that numbering. The sections event therefore has to come before the pages;
            // an unknown section gets 0.
            const int page = m_pastePageNumbers.value(section, 0);
            m_pastePageNumbers.insert(section, page);
            items.append(QJsonObject{{QStringLiteral("pageIndex"), page},
                                     {QStringLiteral("level"), level},
                                     {QStringLiteral("content"), content}});
        }
    }
    return items;
}
