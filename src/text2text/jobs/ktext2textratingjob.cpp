/*
 * Posts a like or dislike for one answer and ends with the outcome of the network reply. start
 * runs straight through credentials, headers, signature and encryption, and each stage that can
 * fail ends the job before the post. The headers and the signature share several values, which
 * have to stay the same on both sides.
 */
#include "text2text/jobs/ktext2textratingjob.h"

#include "transport/http/kxaiserverconfig.h"
#include "transport/http/kxhttphost.h"
#include "transport/http/kxrequestencrypt.h"
#include "transport/http/kxrequestsign.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

KText2TextRatingJob::KText2TextRatingJob(QNetworkAccessManager *network, const QString &bubbleId,
                                         const QString &sessionId, bool liked, QObject *parent)
    : KYexJob(parent), m_network(network), m_bubbleId(bubbleId), m_sessionId(sessionId), m_liked(liked)
{
    // Connected in the constructor, so a job that fails inside start is deleted as well.
    connect(this, &KYexJob::finished, this, &QObject::deleteLater);
}

void KText2TextRatingJob::start()
{
    begin();
    // The signing pair comes from the settings; without it nothing is sent.
    const KxSigningCredentials credentials = signingCredentials();
    if (!credentials.ok) {
        finishError(QStringLiteral("no signing credentials"));
        return;
    }
    const QString url = aiServerBaseUrl() + QStringLiteral("/api/v2/session/message/feedback");
    QNetworkRequest request{QUrl(url)};
    if (!kxhttphost::signWithAuthProvider(request, QStringLiteral("POST"), QUrl(url))) {
        finishError(QStringLiteral("the request could not be signed"));
        return;
    }
    request.setRawHeader("Content-Type", "application/json");
    request.setRawHeader("X-Client-Type", "zep-pc");
    request.setRawHeader("X-Component", "yex");
    request.setRawHeader("X-Client-Request-ID", newClientRequestId().toUtf8());
    request.setRawHeader("X-Client-Ver", kxhttphost::hostVersion().toUtf8());
    request.setRawHeader("X-Client-Chan", kxhttphost::distribNumber().toUtf8());
    request.setRawHeader("X-Client-Lang", kxhttphost::uiLanguage().toUtf8());
    request.setRawHeader("X-Device-Id", kxhttphost::deviceId().toUtf8());
    // Taken once and used for both the signature and the Date header; a second reading of the
    // clock could differ and the two would no longer match.
    const QString date = httpDateNow();
    // Only the encoded path is signed, without scheme and host. The content type and client type
    // passed below repeat the header values set above, so a change to one needs the same change in
    // the other.
    const QString path = QString::fromLatin1(QUrl(url).path(QUrl::FullyEncoded).toLatin1());
    const QString signature = buildRequestSignature(credentials.secret, QStringLiteral("post"), path, date, QString(),
                                                    QStringLiteral("application/json"), QStringLiteral("zep-pc"));
    request.setRawHeader("Date", date.toUtf8());
    // The header names the access id and carries the signature; the secret itself is only an input
    // to the signature.
    request.setRawHeader("Authorization", QStringLiteral("ZEP:%1:%2").arg(credentials.accessId, signature).toUtf8());
    // A like is sent as score 1, a dislike as score 0, with an empty remark in both cases.
    const QJsonObject body{{QStringLiteral("bubble_id"), m_bubbleId},
                           {QStringLiteral("chat_sess_id"), m_sessionId},
                           {QStringLiteral("feedback"), QJsonObject{{QStringLiteral("remark"), QString()},
                                                                    {QStringLiteral("score"), m_liked ? 1 : 0}}}};
    const QByteArray cipher = encryptBody(QJsonDocument(body).toJson(QJsonDocument::Compact));
    // An empty result counts as failed encryption; the plain body is not sent in its place.
    if (cipher.isEmpty()) {
        finishError(QStringLiteral("the rating could not be encrypted"));
        return;
    }
    // The reply is tied to its own deletion and not to the job, so it goes away even if the job is
    // destroyed first.
    QNetworkReply *reply = m_network->post(request, cipher);
    // The answer is not read; the reply goes when it is done.
    connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
    // deleteLater waits for the event loop, so the reply can still be read here. With the job as
    // context, the lambda is not called once the job is gone.
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        if (reply->error() == QNetworkReply::NoError)
            finishSuccess();
        else
            finishError(reply->errorString());
    });
}
