#include "transport/http/kxfailednetworkreply.h"

#include <QTimer>

KxFailedNetworkReply::KxFailedNetworkReply(const QNetworkRequest &request,
                                           QNetworkAccessManager::Operation operation,
                                           NetworkError error, const QString &errorText,
                                           QObject *parent)
    : QNetworkReply(parent)
{
    setRequest(request);
    setUrl(request.url());
    setOperation(operation);
    setOpenMode(QIODevice::ReadOnly);
    setError(error, errorText);
    setFinished(true);
    QTimer::singleShot(0, this, [this, error] {
        emit errorOccurred(error);
        emit finished();
    });
}

void KxFailedNetworkReply::abort()
{
}

qint64 KxFailedNetworkReply::readData(char *, qint64)
{
    return -1;
}

KxFailedNetworkReply *KxFailedNetworkReply::cutShort(QNetworkReply *original, QObject *parent)
{
    return standIn(original, QNetworkReply::RemoteHostClosedError,
                   tr("The connection closed before the whole reply arrived."), parent);
}

KxFailedNetworkReply *KxFailedNetworkReply::tooLarge(QNetworkReply *original, QObject *parent)
{
    return standIn(original, QNetworkReply::UnknownContentError, tr("The reply is larger than this client accepts."),
                   parent);
}

KxFailedNetworkReply *KxFailedNetworkReply::standIn(QNetworkReply *original, NetworkError error, const QString &text,
                                                    QObject *parent)
{
    auto *reply = new KxFailedNetworkReply(original->request(), original->operation(), error, text, parent);
    reply->setUrl(original->url());
    for (const QNetworkReply::RawHeaderPair &header : original->rawHeaderPairs())
        reply->setRawHeader(header.first, header.second);
    for (const QNetworkRequest::Attribute attribute :
         {QNetworkRequest::HttpStatusCodeAttribute, QNetworkRequest::HttpReasonPhraseAttribute}) {
        reply->setAttribute(attribute, original->attribute(attribute));
    }
    return reply;
}

bool kxReplyTooLarge(const QNetworkReply *reply, qint64 receivedBytes, qint64 maxBytes)
{
    if (maxBytes <= 0 || !reply)
        return false;
    if (receivedBytes > maxBytes)
        return true;
    bool ok = false;
    const qint64 announced = reply->rawHeader("Content-Length").trimmed().toLongLong(&ok);
    return ok && announced > maxBytes;
}

bool kxReplyCutShort(const QNetworkReply *reply, qint64 receivedBytes)
{
    if (!reply || reply->error() != QNetworkReply::NoError || !reply->hasRawHeader("Content-Length"))
        return false;
    bool ok = false;
    const qint64 announced = reply->rawHeader("Content-Length").trimmed().toLongLong(&ok);
    return ok && receivedBytes < announced;
}
