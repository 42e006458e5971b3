#include "transport/http/kxyexaigcnetwork.h"

#include "transport/http/kxaiserverconfig.h"
#include "transport/http/kxfailednetworkreply.h"
#include "transport/http/kxhttphost.h"
#include "transport/http/kxhttpverb.h"
#include "transport/http/kxrequestencrypt.h"
#include "transport/http/kxrequestsign.h"
#include "transport/shared/kyexbaselog.h"

#include "vrx/khostconfig.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QTimer>
#include <QUrlQuery>

#include <memory>

namespace {

// The path put onto the private-deployment base with exactly one "/" between.
QString joinBase(const QString &base, const QString &path)
{
    if (base.isEmpty())
        return QString();
    return base.endsWith(QLatin1Char('/')) ? base + path : base + QLatin1Char('/') + path;
}

QUrl withPath(const QString &address, const QString &path)
{
    if (address.isEmpty())
        return QUrl();
    QUrl url(address);
    url.setPath(path);
    return url;
}

QString rmsp(const QString &prefix)
{
    return QStringLiteral("%1_%2_%3_%4")
        .arg(prefix, kxhttphost::productVersion(), kxhttphost::channelCode(), kxhttphost::hardwareId());
}
} // namespace

void networkLogInfo(const QString &who, const QString &text)
{
    logInfo(who, text);
}

KxYexAigcNetwork *KxYexAigcNetwork::instance()
{
    static KxYexAigcNetwork client;
    return &client;
}

KxYexAigcNetwork::KxYexAigcNetwork()
{
    int limit = networkMaxConcurrentCount();
    if (limit < 1) {
        // A limit below 1 would keep every generic request waiting for ever.
        networkLogInfo(QStringLiteral("KxYexAigcNetwork"),
                       QStringLiteral("networkMaxConcurrentCount %1 is below 1, using 1").arg(limit));
        limit = 1;
    }
    m_maxConcurrent = limit;
    m_accessManager = new QNetworkAccessManager(QCoreApplication::instance());
    connect(m_accessManager.data(), &QNetworkAccessManager::finished, this,
            &KxYexAigcNetwork::onRequestFinished);
}

KxYexAigcNetwork::~KxYexAigcNetwork() = default;

void KxYexAigcNetwork::setTransferTimeout(int ms)
{
    m_transferTimeoutMs = ms > 0 ? ms : 60000;
}

void KxYexAigcNetwork::setMaxReplySize(qint64 bytes)
{
    m_maxReplySize = bytes > 0 ? bytes : kDefaultMaxReplySize;
}

void KxYexAigcNetwork::setMaxEventSize(qint64 bytes)
{
    m_maxEventSize = bytes > 0 ? bytes : kDefaultMaxEventSize;
}

void KxYexAigcNetwork::prepare(QNetworkRequest &request) const
{
    // The transfer time-out is kept by track() (see watchTransfer).
    // Redirects are followed within the request's origin only; one to another
    // host ends the request with an error instead of passing as an answer.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::SameOriginRedirectPolicy);
}

QString KxYexAigcNetwork::request(const QString &method, const QString &url,
                                  const QVariantMap &headers, const QByteArray &body,
                                  QObject *receiver, const QString &slotName,
                                  const QVariantMap &replyProperties, bool sign, bool stream,
                                  const QString &encryptBaseUrl)
{
    PendingRequest p;
    p.method = method;
    p.url = url;
    p.headers = headers;
    p.body = body;
    p.sign = sign;
    p.stream = stream;
    p.receiver = receiver;
    p.slotName = slotName;
    p.requestId = newClientRequestId();
    p.replyProperties = replyProperties;
    p.encryptBaseUrl = encryptBaseUrl;
    if (m_replies.size() < m_maxConcurrent)
        sendRequest(p);
    else
        m_pending.append(p);
    return p.requestId;
}

void KxYexAigcNetwork::sendRequest(const PendingRequest &p)
{
    QNetworkRequest request{QUrl(p.url)};
    prepare(request);
    for (auto it = p.headers.constBegin(); it != p.headers.constEnd(); ++it)
        request.setRawHeader(it.key().toUtf8(), it.value().toString().toUtf8());
    setCsrfHeader(request);

    const QString verb = p.method.toUpper();
    ReplyRecord record;
    record.kind = 0;
    record.receiver = p.receiver;
    record.slotName = p.slotName;
    record.stream = p.stream;
    record.requestId = p.requestId;

    // A request that cannot go out as asked is answered by a failed reply.
    const auto notSent = [&](const QString &why, const QString &reason) {
        networkLogInfo(QStringLiteral("KxYexAigcNetwork::sendRequest"),
                       QStringLiteral("%1, request %2 not sent").arg(why, p.requestId));
        QNetworkReply *reply = failedReply(request, reason);
        track(reply, record);
        m_requestIds.insert(p.requestId, reply);
    };
    if (p.sign && !kxhttphost::signWithAuthProvider(request, verb, QUrl(p.url))) {
        notSent(QStringLiteral("no authorisation provider"), tr("The request cannot be signed: nobody is signed in."));
        return;
    }

    QByteArray body = p.body;
    kxhttpverb::moveGetBodyToQuery(verb, request, body);
    if (!encryptRequestV7(request, verb, p.encryptBaseUrl, body)) {
        // The deployment asks for enciphered requests: path, query and body
        // never go out in plain text.
        notSent(QStringLiteral("the request could not be enciphered"), tr("The request cannot be enciphered."));
        return;
    }

    QNetworkReply *reply = kxhttpverb::send(m_accessManager, verb, request, body);
    connect(reply, &QNetworkReply::sslErrors, this, &KxYexAigcNetwork::onSslErrors);
    if (p.stream)
        connect(reply, &QNetworkReply::readyRead, this, &KxYexAigcNetwork::onReadyRead);
    for (auto it = p.replyProperties.constBegin(); it != p.replyProperties.constEnd(); ++it)
        reply->setProperty(it.key().toUtf8().constData(), it.value().toString());
    track(reply, record);
    m_requestIds.insert(p.requestId, reply);
}

QNetworkReply *KxYexAigcNetwork::failedReply(const QNetworkRequest &request, const QString &reason)
{
    auto *reply = new KxFailedNetworkReply(request, QNetworkAccessManager::CustomOperation,
                                           QNetworkReply::AuthenticationRequiredError, reason, this);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onRequestFinished(reply); });
    return reply;
}

void KxYexAigcNetwork::watchTransfer(QNetworkReply *reply)
{
    // Ends a request that moves no data for the transfer time-out: no byte
    // of its body goes out and none of its reply comes in. Qt's own transfer
    // time-out restarts a timer through the event queue for every 16 KB of a
    // request body; this one notes the time of the last progress and only
    // looks at it when its timer fires.
    auto *timer = new QTimer(reply);
    timer->setSingleShot(true);
    auto lastMove = std::make_shared<QElapsedTimer>();
    lastMove->start();
    const auto moved = [lastMove] { lastMove->restart(); };
    connect(reply, &QNetworkReply::uploadProgress, timer, moved);
    connect(reply, &QNetworkReply::downloadProgress, timer, moved);
    connect(reply, &QNetworkReply::metaDataChanged, timer, moved);
    connect(reply, &QNetworkReply::readyRead, timer, moved);
    connect(reply, &QNetworkReply::finished, timer, &QTimer::stop);
    const int timeoutMs = m_transferTimeoutMs;
    connect(timer, &QTimer::timeout, this, [this, reply, timer, lastMove, timeoutMs] {
        const qint64 left = timeoutMs - lastMove->elapsed();
        if (left > 0)
            timer->start(int(left));
        else if (!reply->isFinished())
            abortReply(reply);
    });
    timer->start(timeoutMs);
}

void KxYexAigcNetwork::track(QNetworkReply *reply, ReplyRecord record)
{
    record.framer.setMaxEventSize(m_maxEventSize);
    if (!qobject_cast<KxFailedNetworkReply *>(reply))
        watchTransfer(reply);
    if (!record.stream && !qobject_cast<KxFailedNetworkReply *>(reply)) {
        // A whole body is held until the end: it may not grow past the limit.
        connect(reply, &QNetworkReply::downloadProgress, this, [this, reply](qint64 received, qint64) {
            if (kxReplyTooLarge(reply, received, m_maxReplySize))
                endTooLarge(reply);
        });
    }
    m_replies.insert(reply, std::move(record));
}

void KxYexAigcNetwork::endTooLarge(QNetworkReply *reply)
{
    auto it = m_replies.find(reply);
    if (it == m_replies.end() || it->tooLarge)
        return;
    it->tooLarge = true;
    networkLogInfo(QStringLiteral("KxYexAigcNetwork"),
                   QStringLiteral("request %1 ended: its reply is past the size this client accepts").arg(it->requestId));
    abortReply(reply);
}

void KxYexAigcNetwork::startNextPending()
{
    // One waiting request per finished reply.
    if (!m_pending.isEmpty() && m_replies.size() < m_maxConcurrent)
        sendRequest(m_pending.takeFirst());
}

void KxYexAigcNetwork::postServiceJson(int serviceId, const QJsonDocument &body, QObject *receiver,
                                       const QString &slotName, bool stream,
                                       const QString &encryptBaseUrl)
{
    QNetworkRequest request(serviceUrl(serviceId));
    prepare(request);
    ReplyRecord record;
    record.kind = serviceId;
    record.receiver = receiver;
    record.slotName = slotName;
    record.stream = stream;

    if (!setServiceHeaders(serviceId, request, QStringLiteral("POST"))) {
        networkLogInfo(QStringLiteral("KxYexAigcNetwork::postServiceJson"),
                       QStringLiteral("no authorisation provider, service %1 not posted").arg(serviceId));
        track(failedReply(request, tr("The request cannot be signed: nobody is signed in.")), record);
        return;
    }
    QByteArray data = body.toJson();
    if (!encryptRequestV7(request, QStringLiteral("POST"), encryptBaseUrl, data)) {
        networkLogInfo(QStringLiteral("KxYexAigcNetwork::postServiceJson"),
                       QStringLiteral("the request could not be enciphered, service %1 not posted").arg(serviceId));
        track(failedReply(request, tr("The request cannot be enciphered.")), record);
        return;
    }
    QNetworkReply *reply = m_accessManager->post(request, data);
    connect(reply, &QNetworkReply::readyRead, this, &KxYexAigcNetwork::onReadyRead);
    connect(reply, &QNetworkReply::sslErrors, this, &KxYexAigcNetwork::onSslErrors);
    track(reply, record);
}

QString KxYexAigcNetwork::signRequest(const QString &url, const QString &verb,
                                      QNetworkRequest &request, bool *ok)
{
    // Only the signed request follows redirects, and only within its origin.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::SameOriginRedirectPolicy);
    request.setUrl(QUrl(url));
    prepare(request);
    const QString requestId = newClientRequestId();
    bool signedOk = setServiceHeaders(ClientService, request, verb);
    const KxSigningCredentials credentials = signingCredentials();
    if (credentials.ok) {
        const QString date = httpDateNow();
        const QString signature = buildRequestSignature(
            credentials.secret, verb, request.url().path(QUrl::FullyDecoded), date, QString(),
            QStringLiteral("application/json"), QStringLiteral("zep-pc"));
        request.setRawHeader("Date", date.toUtf8());
        request.setRawHeader("Authorization",
                             QStringLiteral("ZEP:%1:%2").arg(credentials.accessId, signature).toUtf8());
    }
    // signingCredentials() has logged what is missing.
    signedOk = signedOk && credentials.ok;
    if (ok)
        *ok = signedOk;
    return requestId;
}

QString KxYexAigcNetwork::signedGet(const QString &url, QObject *receiver, const QString &slotName)
{
    QNetworkRequest request;
    bool ok = false;
    const QString requestId = signRequest(url, QStringLiteral("get"), request, &ok);
    ReplyRecord record;
    record.kind = ClientService;
    record.receiver = receiver;
    record.slotName = slotName;
    if (!ok) {
        track(failedReply(request, tr("The request cannot be signed.")), record);
        return requestId;
    }
    track(m_accessManager->get(request), record);
    return requestId;
}

QString KxYexAigcNetwork::signedPostEncrypted(const QString &url, const QJsonDocument &body,
                                              QObject *receiver, const QString &slotName)
{
    QNetworkRequest request;
    bool ok = false;
    const QString requestId = signRequest(url, QStringLiteral("post"), request, &ok);
    ReplyRecord record;
    record.kind = ClientService;
    record.receiver = receiver;
    record.slotName = slotName;
    const QByteArray cipher = ok ? encryptBody(body.toJson(QJsonDocument::Compact)) : QByteArray();
    if (!ok || cipher.isEmpty()) {
        track(failedReply(request, ok ? tr("The request body cannot be enciphered.")
                                      : tr("The request cannot be signed.")),
              record);
        return requestId;
    }
    track(m_accessManager->post(request, cipher), record);
    return requestId;
}

QUrl KxYexAigcNetwork::serviceUrl(int serviceId) const
{
    const QString fenro = kxhttphost::domainUrl(QStringLiteral("fenroapizep"));
    const bool intranet = kxhttphost::isIntranet();
    switch (serviceId) {
    case ThemeRecommendService: {
        QUrl url = withPath(fenro, QStringLiteral("/proxy/newyex/api/theme_mb/v1/chat_rec"));
        if (url.isEmpty())
            return url;
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("rmsp"), rmsp(QStringLiteral("pc_newslide_app")));
        url.setQuery(query);
        return url;
    }
    case PptGenerateService:
        if (intranet)
            return QUrl(joinBase(vrx::KHostConfig::value(QStringLiteral("DomainCfgs"), QStringLiteral("CfgV7Url")),
                                 QStringLiteral("fenro/v1/ppt_generator/generate_pptx")));
        return withPath(fenro, QStringLiteral("/v1/ppt_generator/generate_pptx"));
    case ThemeDownloadService: {
        if (intranet)
            return QUrl(joinBase(vrx::KHostConfig::value(QStringLiteral("DomainCfgs"), QStringLiteral("CfgV7Url")),
                                 QStringLiteral("fenro/download/v1/theme_mb/0")));
        QUrl url = withPath(fenro, vrx::KHostConfig::value(QStringLiteral("VOVARIvaredavOdi"),
                                                           QStringLiteral("FontDownloadUrl")));
        if (url.isEmpty())
            return url;
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("rmsp"), rmsp(QStringLiteral("pc_kaiyex_app")));
        url.setQuery(query);
        return url;
    }
    default:
        return QUrl();
    }
}

bool KxYexAigcNetwork::setServiceHeaders(int serviceId, QNetworkRequest &request,
                                         const QString &verb) const
{
    if (!kxhttphost::signWithAuthProvider(request, verb.toUpper(), request.url()))
        return false;
    request.setRawHeader("Content-Type", "application/json");
    const QByteArray requestId = newClientRequestId().toUtf8();
    setCsrfHeader(request);
    if (serviceId == ClientService) {
        request.setRawHeader("X-Client-Type", "zep-pc");
        request.setRawHeader("X-Component", "yex");
        request.setRawHeader("X-Client-Ver", kxhttphost::hostVersion().toUtf8());
        request.setRawHeader("X-Client-Chan", kxhttphost::distribNumber().toUtf8());
        request.setRawHeader("X-Client-Lang", kxhttphost::uiLanguage().toUtf8());
        request.setRawHeader("X-Device-Id", kxhttphost::deviceId().toUtf8());
        request.setRawHeader("X-Client-Request-ID", requestId);
        request.setRawHeader("X-Product", "ZEP");
    } else if (serviceId >= ThemeRecommendService && serviceId <= ThemeDownloadService) {
        request.setRawHeader("X-Request-Id", requestId);
        request.setRawHeader("X-Fenro-Version", "3.0");
        request.setRawHeader("X-Client-Type", "pcyex");
        request.setRawHeader("X-Client-Entrance", "aigc");
        request.setRawHeader("X-Client-Version", kxhttphost::hostVersion().toUtf8());
    }
    return true;
}

QNetworkReply *KxYexAigcNetwork::replyOf(const QString &requestId) const
{
    return m_requestIds.value(requestId, nullptr);
}

void KxYexAigcNetwork::deliverBytes(QNetworkReply *reply, const QPointer<QObject> &receiver,
                                    const QString &slot, const QString &requestId,
                                    const QByteArray &data)
{
    if (!receiver || slot.isEmpty())
        return;
    QNetworkReply *outer = m_delivering;
    m_delivering = reply;
    QMetaObject::invokeMethod(receiver.data(), slot.toLatin1().constData(), Qt::DirectConnection,
                              Q_ARG(QString, requestId), Q_ARG(QByteArray, data));
    m_delivering = outer;
}

void KxYexAigcNetwork::deliverJson(QNetworkReply *reply, const QPointer<QObject> &receiver,
                                   const QString &slot, QNetworkReply::NetworkError error,
                                   const QJsonObject &object)
{
    if (!receiver || slot.isEmpty())
        return;
    QNetworkReply *outer = m_delivering;
    m_delivering = reply;
    QMetaObject::invokeMethod(receiver.data(), slot.toLatin1().constData(), Qt::DirectConnection,
                              Q_ARG(QNetworkReply::NetworkError, error), Q_ARG(QJsonObject, object));
    m_delivering = outer;
}

void KxYexAigcNetwork::onReadyRead()
{
    auto *reply = qobject_cast<QNetworkReply *>(sender());
    auto it = m_replies.find(reply);
    if (!reply || it == m_replies.end() || !it->stream)
        return;
    if (!it->receiver)
        return; // nobody to hand the bytes to; they stay in the reply
    // A reply in plain text is read straight into the framer's buffer: an
    // event that spans reads is copied once, by the read. A reply the domain
    // manager deciphers comes as one array per read.
    const bool direct = !isRequestEncryptionOn();
    if (!direct) {
        const QByteArray raw = reply->readAll();
        it->received += raw.size();
        it->framer.push(decryptResponseV7(raw));
    }
    const QPointer<QObject> receiver = it->receiver;
    const QString slot = it->slotName;
    const QString requestId = it->requestId;
    const bool logContent = kxhttphost::contentLogEnabled();
    // One event at a time, each in the memory of the one before when the
    // receiver kept no copy of it.
    QByteArray event;
    for (;;) {
        // A receiver may cancel (or go away) inside its delivery call, and
        // the record may move when others are added: it is looked up again.
        it = m_replies.find(reply);
        if (it == m_replies.end() || !receiver)
            return;
        if (!it->framer.takeEvent(&event)) {
            if (!direct || it->framer.overflowed())
                break;
            const qint64 read = it->framer.readFrom(reply);
            if (read <= 0)
                break;
            it->received += read;
            continue;
        }
        if (logContent)
            networkLogInfo(QStringLiteral("KxYexAigcNetwork::onReadyRead"), QString::fromUtf8(event));
        deliverBytes(reply, receiver, slot, requestId, event);
    }
    if (it->framer.overflowed())
        endTooLarge(reply);
}

void KxYexAigcNetwork::onRequestFinished(QNetworkReply *reply)
{
    auto it = m_replies.find(reply);
    if (it == m_replies.end()) {
        // Not one of ours (or already handled): nothing to deliver.
        startNextPending();
        return;
    }
    const QByteArray raw = reply->readAll();
    ReplyRecord record = std::move(it.value());
    m_replies.erase(it);
    // The last bytes may come with the end, past any progress report.
    if (!record.stream && kxReplyTooLarge(reply, raw.size(), m_maxReplySize))
        record.tooLarge = true;
    // A body that came short of its announced length is a failure, whatever
    // Qt made of the close: the receiver sees a stand-in with the error. So
    // is one ended for its size, or a stream whose last bytes make an event
    // past the limit.
    const bool shortBody = !record.tooLarge && kxReplyCutShort(reply, record.received + raw.size());
    QByteArray data = record.tooLarge || shortBody ? QByteArray() : decryptResponseV7(raw);
    QList<QByteArray> tail; // a stream's last events
    if (record.stream && !record.tooLarge && !shortBody && reply->error() == QNetworkReply::NoError) {
        tail = record.framer.append(data);
        record.tooLarge = record.framer.overflowed();
    }
    KxFailedNetworkReply *cut = record.tooLarge ? KxFailedNetworkReply::tooLarge(reply, this)
        : shortBody                             ? KxFailedNetworkReply::cutShort(reply, this)
                                                : nullptr;
    QNetworkReply *shown = reply;
    if (cut) {
        shown = cut;
        data.clear();
        if (!record.requestId.isEmpty())
            m_requestIds.insert(record.requestId, cut);
    }
    const QNetworkReply::NetworkError error = shown->error();

    if (record.receiver) {
        if (record.kind == ClientService) {
            // A body that is not JSON is a failed answer, not an empty one.
            QJsonParseError parseError{};
            const QJsonObject object = QJsonDocument::fromJson(data, &parseError).object();
            const bool unreadable = parseError.error != QJsonParseError::NoError && !data.trimmed().isEmpty();
            deliverJson(shown, record.receiver, record.slotName,
                        error == QNetworkReply::NoError && unreadable ? QNetworkReply::UnknownContentError : error,
                        object);
        } else if (record.stream) {
            if (error == QNetworkReply::NoError) {
                const QByteArray rest = record.framer.takeRest();
                if (!rest.trimmed().isEmpty())
                    tail.append(rest);
                for (const QByteArray &event : tail) {
                    if (!record.receiver)
                        break;
                    if (kxhttphost::contentLogEnabled())
                        networkLogInfo(QStringLiteral("KxYexAigcNetwork::onRequestFinished"),
                                       QString::fromUtf8(event));
                    deliverBytes(shown, record.receiver, record.slotName, record.requestId, event);
                }
            }
            // The end of the stream (or its failure): one call with empty data.
            deliverBytes(shown, record.receiver, record.slotName, record.requestId, QByteArray());
        } else {
            deliverBytes(shown, record.receiver, record.slotName, record.requestId, data);
        }
    }
    if (!record.requestId.isEmpty())
        m_requestIds.remove(record.requestId);
    if (cut)
        cut->deleteLater();
    reply->deleteLater();
    startNextPending();
}

void KxYexAigcNetwork::onSslErrors(const QList<QSslError> &)
{
    if (auto *reply = qobject_cast<QNetworkReply *>(sender()))
        reply->abort();
}

void KxYexAigcNetwork::abortReply(QNetworkReply *reply)
{
    if (reply->isFinished()) {
        // A reply that never went out finishes by itself once control is back
        // in the event loop; it is answered then.
        return;
    }
    reply->abort();
}

void KxYexAigcNetwork::cancelAll(QObject *owner)
{
    if (!owner)
        return;
    for (int i = m_pending.size() - 1; i >= 0; --i) {
        if (m_pending.at(i).receiver == owner)
            m_pending.removeAt(i);
    }
    QList<QNetworkReply *> running;
    for (auto it = m_replies.constBegin(); it != m_replies.constEnd(); ++it) {
        if (it->receiver == owner)
            running.append(it.key());
    }
    for (QNetworkReply *reply : running) {
        if (m_replies.contains(reply))
            abortReply(reply);
    }
}

QStringList KxYexAigcNetwork::requestIdsOf(const QObject *receiver) const
{
    QStringList ids;
    for (const PendingRequest &p : m_pending) {
        if (receiver && p.receiver == receiver)
            ids.append(p.requestId);
    }
    for (const ReplyRecord &record : m_replies) {
        if (receiver && record.receiver == receiver && !record.requestId.isEmpty())
            ids.append(record.requestId);
    }
    return ids;
}

void KxYexAigcNetwork::cancel(const QString &requestId)
{
    for (int i = 0; i < m_pending.size(); ++i) {
        if (m_pending.at(i).requestId == requestId) {
            m_pending.removeAt(i);
            return;
        }
    }
    if (QNetworkReply *reply = m_requestIds.value(requestId, nullptr)) {
        if (m_replies.contains(reply))
            abortReply(reply);
    }
}
