#pragma once
// Sending a request by its HTTP verb, as both service clients do.
#include <QByteArray>
#include <QNetworkRequest>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;

namespace kxhttpverb {
// A GET goes without a body: a body given for one becomes the query of the
// request's URL (and is cleared). Other verbs keep their body.
void moveGetBodyToQuery(const QString &verb, QNetworkRequest &request, QByteArray &body);
// Sends the request with that verb (upper case): GET, HEAD, POST, PUT and
// DELETE by their own calls, any other verb as a custom request carrying the
// body. The reply belongs to the access manager.
QNetworkReply *send(QNetworkAccessManager *manager, const QString &verb, const QNetworkRequest &request,
                    const QByteArray &body);
} // namespace kxhttpverb
