#include "transport/http/kxyexserveraigcnetwork.h"

#include "transport/http/kxfailednetworkreply.h"
#include "transport/http/kxhttphost.h"
#include "transport/http/kxhttpverb.h"
#include "transport/http/kxrequestsign.h"
#include "transport/http/kxuniqueid.h"

#include "mralite/kxloggerlite.h"

#include <QDateTime>
#include <QNetworkAccessManager>
#include <QUuid>

KxYexServerAigcNetwork::KxYexServerAigcNetwork()
    : m_accessManager(new QNetworkAccessManager(this))
{
    connect(m_accessManager, &QNetworkAccessManager::finished, this,
            &KxYexServerAigcNetwork::onRequestFinished);
}

KxYexServerAigcNetwork::~KxYexServerAigcNetwork()
{
    // Replies still running go with the access manager; nobody is answered.
    m_replies.clear();
    m_requestIds.clear();
}

void KxYexServerAigcNetwork::setTransferTimeout(int ms)
{
    m_transferTimeoutMs = ms > 0 ? ms : 60000;
}

void KxYexServerAigcNetwork::setMaxReplySize(qint64 bytes)
{
    m_maxReplySize = bytes > 0 ? bytes : kDefaultMaxReplySize;
}

QString KxYexServerAigcNetwork::newRequestId()
{
    const QString uuid = QString::fromLatin1(QUuid::createUuid().toByteArray(QUuid::Id128)).toLower();
    if (m_idTag.isEmpty())
        m_idTag = QLatin1Char('_') + kxrequestsign::clientRequestIdTag(localIPv4Address(), uuid) + QLatin1Char('_');
    return QString::number(QDateTime::currentMSecsSinceEpoch()) + m_idTag + uuid.left(12);
}

QString KxYexServerAigcNetwork::request(const QString &method, const QString &url,
                                        const QVariantMap &headers, const QByteArray &body,
                                        QObject *receiver, const QString &slotName,
                                        const QVariantMap &replyProperties, bool sign)
{
    const QString requestId = newRequestId();
    if (m_replies.size() >= m_maxConcurrent) {
        PendingRequest p;
        p.method = method;
        p.url = url;
        p.headers = headers;
        p.body = body;
        p.sign = sign;
        p.receiver = receiver;
        p.slotName = slotName;
        p.requestId = requestId;
        p.replyProperties = replyProperties;
        m_pending.append(p);
    } else {
        doRequest(requestId, method, url, headers, body, receiver, slotName, sign, replyProperties);
    }
    return requestId;
}

void KxYexServerAigcNetwork::doRequest(const QString &requestId, const QString &method,
                                       const QString &url, const QVariantMap &headers,
                                       const QByteArray &body, QObject *receiver,
                                       const QString &slotName, bool sign,
                                       const QVariantMap &replyProperties)
{
    QNetworkRequest request{QUrl(url)};
    request.setTransferTimeout(m_transferTimeoutMs);
    // Redirects are followed within the request's origin only; one to another
    // host ends the request with an error.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    for (auto it = headers.constBegin(); it != headers.constEnd(); ++it)
        request.setRawHeader(it.key().toUtf8(), it.value().toString().toUtf8());
    const QString verb = method.toUpper();
    ReplyRecord record{receiver, slotName, requestId, false};

    if (sign && !kxhttphost::signWithAuthProvider(request, verb, QUrl(url))) {
        KxLoggerLite::writeInfo(QStringLiteral("kyexnavimobase"),
                                QStringLiteral("KxYexServerAigcNetwork::doRequest no authorisation provider, "
                                               "request %1 not sent").arg(requestId));
        auto *reply = new KxFailedNetworkReply(request, QNetworkAccessManager::CustomOperation,
                                               QNetworkReply::AuthenticationRequiredError,
                                               tr("The request cannot be signed: nobody is signed in."), this);
        connect(reply, &QNetworkReply::finished, this, [this, reply] { onRequestFinished(reply); });
        m_replies.insert(reply, record);
        m_requestIds.insert(requestId, reply);
        return;
    }

    QByteArray data = body;
    kxhttpverb::moveGetBodyToQuery(verb, request, data);
    QNetworkReply *reply = kxhttpverb::send(m_accessManager, verb, request, data);
    for (auto it = replyProperties.constBegin(); it != replyProperties.constEnd(); ++it)
        reply->setProperty(it.key().toUtf8().constData(), it.value().toString());
    // The body is held until the end: it may not grow past the limit.
    connect(reply, &QNetworkReply::downloadProgress, this, [this, reply](qint64 received, qint64) {
        auto found = m_replies.find(reply);
        if (found == m_replies.end() || found->tooLarge || !kxReplyTooLarge(reply, received, m_maxReplySize))
            return;
        found->tooLarge = true;
        reply->abort();
    });
    m_replies.insert(reply, record);
    m_requestIds.insert(requestId, reply);
}

void KxYexServerAigcNetwork::doNextPendingRequest()
{
    if (m_pending.isEmpty())
        return;
    const PendingRequest p = m_pending.takeFirst();
    doRequest(p.requestId, p.method, p.url, p.headers, p.body, p.receiver, p.slotName, p.sign,
              p.replyProperties);
}

QNetworkReply *KxYexServerAigcNetwork::replyOf(const QString &requestId) const
{
    return m_requestIds.value(requestId, nullptr);
}

void KxYexServerAigcNetwork::onRequestFinished(QNetworkReply *reply)
{
    auto it = m_replies.find(reply);
    if (it == m_replies.end()) {
        doNextPendingRequest();
        return;
    }
    const QByteArray data = reply->readAll();
    ReplyRecord record = it.value();
    m_replies.erase(it);
    // The last bytes may come with the end, past any progress report.
    record.tooLarge = record.tooLarge || kxReplyTooLarge(reply, data.size(), m_maxReplySize);
    // A body that came short of its announced length is a failure, whatever
    // Qt made of the close: the receiver reads the error of a stand-in.
    // So is one ended for its size.
    KxFailedNetworkReply *cut = record.tooLarge                    ? KxFailedNetworkReply::tooLarge(reply, this)
        : kxReplyCutShort(reply, data.size()) ? KxFailedNetworkReply::cutShort(reply, this)
                                              : nullptr;
    if (cut)
        m_requestIds.insert(record.requestId, cut);
    if (record.receiver && !record.slotName.isEmpty()) {
        QMetaObject::invokeMethod(record.receiver.data(), record.slotName.toLatin1().constData(),
                                  Qt::DirectConnection, Q_ARG(QString, record.requestId),
                                  Q_ARG(QByteArray, cut ? QByteArray() : data));
    }
    if (cut)
        cut->deleteLater();
    m_requestIds.remove(record.requestId);
    reply->deleteLater();
    doNextPendingRequest();
}

void KxYexServerAigcNetwork::abortAll()
{
    m_pending.clear();
    const QList<QString> ids = m_requestIds.keys();
    for (const QString &id : ids) {
        QNetworkReply *reply = m_requestIds.value(id, nullptr);
        if (reply && m_replies.contains(reply) && !reply->isFinished())
            reply->abort();
    }
}
