#include "transport/http/kxhttpverb.h"

#include <QBuffer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrl>
#include <QUrlQuery>

namespace kxhttpverb {

void moveGetBodyToQuery(const QString &verb, QNetworkRequest &request, QByteArray &body)
{
    if (verb != QLatin1String("GET") || body.isEmpty())
        return;
    QUrl withQuery = request.url();
    withQuery.setQuery(QUrlQuery(QString::fromUtf8(body)));
    request.setUrl(withQuery);
    body.clear();
}

QNetworkReply *send(QNetworkAccessManager *manager, const QString &verb, const QNetworkRequest &request,
                    const QByteArray &body)
{
    if (verb == QLatin1String("GET"))
        return manager->get(request);
    if (verb == QLatin1String("HEAD"))
        return manager->head(request);
    if (verb == QLatin1String("POST"))
        return manager->post(request, body);
    if (verb == QLatin1String("PUT"))
        return manager->put(request, body);
    if (verb == QLatin1String("DELETE"))
        return manager->deleteResource(request);
    auto *buffer = new QBuffer;
    buffer->setData(body);
    buffer->open(QIODevice::ReadOnly);
    QNetworkReply *reply = manager->sendCustomRequest(request, verb.toUtf8(), buffer);
    buffer->setParent(reply);
    return reply;
}

} // namespace kxhttpverb
