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

protected:
    qint64 readData(char *data, qint64 maxSize) override;
};
