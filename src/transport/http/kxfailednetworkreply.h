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
    // The same for a reply ended because its body (or one streamed event)
    // grew past what the client accepts: UnknownContentError.
    static KxFailedNetworkReply *tooLarge(QNetworkReply *original, QObject *parent);

protected:
    qint64 readData(char *data, qint64 maxSize) override;

private:
    static KxFailedNetworkReply *standIn(QNetworkReply *original, NetworkError error, const QString &text,
                                         QObject *parent);
};

// Whether a reply's body is past maxBytes (0: no limit), by the bytes
// received so far or by the length the reply announces.
bool kxReplyTooLarge(const QNetworkReply *reply, qint64 receivedBytes, qint64 maxBytes);

// Whether a reply that finished without an error brought fewer body bytes
// than its "Content-Length" announced: Qt 5 may take a connection closed in
// the middle of the body for the end of the reply. (Qt drops that header of
// replies it decompresses, so received bytes are compared with sent ones.)
bool kxReplyCutShort(const QNetworkReply *reply, qint64 receivedBytes);
