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
