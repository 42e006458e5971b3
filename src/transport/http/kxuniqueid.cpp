#include "transport/http/kxuniqueid.h"

#include <QDateTime>
#include <QNetworkInterface>
#include <QRandomGenerator64>
#include <QUuid>

QHostAddress localIPv4Address()
{
    const QList<QHostAddress> addresses = QNetworkInterface::allAddresses();
    for (const QHostAddress &address : addresses) {
        if (!address.isLoopback() && address.protocol() == QAbstractSocket::IPv4Protocol)
            return address;
    }
    return QHostAddress();
}

namespace kxuniqueid {

std::string tagFor(const QHostAddress &address, quint32 randomValue)
{
    if (address.isNull() || address.protocol() != QAbstractSocket::IPv4Protocol) {
        const quint64 n = (quint64(randomValue) * 1000000ull) >> 32; // 0 .. 999999
        return QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0')).toStdString();
    }
    const quint32 v = address.toIPv4Address();
    return QStringLiteral("%1.%2").arg((v >> 8) & 0xff).arg(v & 0xff).toStdString();
}

QString shortUuid()
{
    return QString::fromLatin1(QUuid::createUuid().toByteArray(QUuid::Id128)).toLower().left(12);
}

} // namespace kxuniqueid

std::string uniqueIdPrefix()
{
    return kxuniqueid::tagFor(localIPv4Address(), quint32(QRandomGenerator64::global()->generate()));
}

std::string generateUniqueId()
{
    static const std::string prefix = "_" + uniqueIdPrefix() + "_";
    return std::to_string(QDateTime::currentMSecsSinceEpoch()) + prefix
           + kxuniqueid::shortUuid().toStdString();
}
