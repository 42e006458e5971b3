#pragma once
// A reply that never went out: it is finished from the start with an error,
// and emits finished() once control is back in the event loop. The HTTP
// clients answer a request that cannot be sent or signed with it, so that the
// receiver hears of the failure the same way as of any other failed reply.
#include <QNetworkAccessManager>
#include <QNetworkReply>

class KxFailedNetworkReply : public QNetworkReply
{
    Q_OBJECT
public:
    KxFailedNetworkReply(const QNetworkRequest &request, QNetworkAccessManager::Operation operation,
                         NetworkError error, const QString &errorText, QObject *parent = nullptr);
    void abort() override;

    // A finished failed reply standing for a reply that Qt took for complete
    // although its body came short (see kxReplyCutShort): the original's
    // request, HTTP status and headers, with RemoteHostClosedError.
    static KxFailedNetworkReply *cutShort(QNetworkReply *original, QObject *parent);

protected:
    qint64 readData(char *data, qint64 maxSize) override;
};

// Whether a reply that finished without an error brought fewer body bytes
// than its "Content-Length" announced: Qt 5 may take a connection closed in
// the middle of the body for the end of the reply. (Qt drops that header of
// replies it decompresses, so received bytes are compared with sent ones.)
bool kxReplyCutShort(const QNetworkReply *reply, qint64 receivedBytes);
