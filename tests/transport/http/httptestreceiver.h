#pragma once
// A receiver of the HTTP clients' deliveries that records every call, with
// what the client tells about the reply while the call runs.
#include "transport/http/kxyexaigcnetwork.h"
#include "transport/http/kxyexserveraigcnetwork.h"

#include <QJsonObject>
#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>

struct HttpDelivery
{
    QString requestId;
    QByteArray data;
    QJsonObject object;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    int status = 0;
    QByteArray etag; // the reply's "ETag" header
    bool replyKnown = false; // replyOf(requestId) gave the reply during the call
    QPointer<QNetworkReply> reply;
};

class HttpTestReceiver : public QObject
{
    Q_OBJECT
public:
    KxYexServerAigcNetwork *serverClient = nullptr; // set to read replies of that client
    QList<HttpDelivery> calls;
    std::function<void(const HttpDelivery &)> onCall;

public slots:
    void onBytes(const QString &requestId, const QByteArray &data)
    {
        HttpDelivery d;
        d.requestId = requestId;
        d.data = data;
        QNetworkReply *byId = serverClient ? serverClient->replyOf(requestId)
                                           : KxYexAigcNetwork::instance()->replyOf(requestId);
        QNetworkReply *reply = serverClient ? byId : KxYexAigcNetwork::instance()->currentReply();
        d.replyKnown = byId != nullptr;
        if (reply) {
            d.error = reply->error();
            d.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            d.etag = reply->rawHeader("ETag");
            d.reply = reply;
        }
        calls.append(d);
        if (onCall)
            onCall(d);
    }
    void onJson(QNetworkReply::NetworkError error, const QJsonObject &object)
    {
        HttpDelivery d;
        d.error = error;
        d.object = object;
        if (QNetworkReply *reply = KxYexAigcNetwork::instance()->currentReply()) {
            d.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            d.reply = reply;
        }
        calls.append(d);
        if (onCall)
            onCall(d);
    }
};
