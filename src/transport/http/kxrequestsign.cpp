#include "transport/http/kxrequestsign.h"

#include "transport/http/kxuniqueid.h"

#include "mralite/kxloggerlite.h"
#include "vrx/ksettings.h"

#include <QCryptographicHash>
#include <QLocale>
#include <QMessageAuthenticationCode>
#include <QStringList>
#include <QUuid>

namespace {
const char kGroup[] = "kyexaigc";

QVariant pluginSetting(const char *key, const QVariant &defaultValue = QVariant())
{
    vrx::KPluginsSettings settings;
    settings.beginGroup(QLatin1String(kGroup));
    return settings.value(QLatin1String(key), defaultValue);
}
} // namespace

QString hmacSha1(QByteArray key, const QByteArray &message)
{
    // QMessageAuthenticationCode follows RFC 2104: a key longer than the
    // 64-byte block is replaced by its digest, a shorter one padded with zeros.
    return QString::fromLatin1(
        QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Sha1).toHex());
}

QString buildRequestSignature(const QString &secret, const QString &f1, const QString &f2,
                              const QString &f3, const QString &f4, const QString &f5,
                              const QString &f6)
{
    QStringList parts;
    for (const QString *field : {&f1, &f2, &f3, &f4, &f5, &f6}) {
        if (!field->isEmpty())
            parts << field->toLower();
    }
    const QString digest = hmacSha1(secret.toUtf8(), parts.join(QLatin1Char('&')).toUtf8());
    return QString::fromLatin1(digest.toUtf8().toBase64());
}

QString httpDate(const QDateTime &moment)
{
    static const QLocale english(QLocale::English);
    return english.toString(moment.toUTC(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss"))
           + QStringLiteral(" GMT");
}

QString httpDateNow()
{
    return httpDate(QDateTime::currentDateTimeUtc());
}

namespace kxrequestsign {
QString clientRequestIdTag(const QHostAddress &address, const QString &uuidHex)
{
    QString tag;
    if (!address.isNull() && address.protocol() == QAbstractSocket::IPv4Protocol) {
        const quint32 v = address.toIPv4Address();
        tag = QStringLiteral("%1.%2").arg((v >> 8) & 0xff).arg(v & 0xff);
    }
    if (tag.isEmpty())
        tag = uuidHex.right(6);
    return tag;
}
} // namespace kxrequestsign

QString newClientRequestId()
{
    const QString uuid = QString::fromLatin1(QUuid::createUuid().toByteArray(QUuid::Id128)).toLower();
    static const QString tag = QLatin1Char('_')
                               + kxrequestsign::clientRequestIdTag(localIPv4Address(), uuid)
                               + QLatin1Char('_');
    return QString::number(QDateTime::currentMSecsSinceEpoch()) + tag + uuid.left(12);
}

bool readAIGCTestEnvSetting()
{
    return pluginSetting("isAIGCTestEnv", false).toBool();
}

bool readChatServerTestBEnvSetting()
{
    return pluginSetting("isChatServerTestBEnv", false).toBool();
}

bool isAIGCTestEnv()
{
    static const bool value = readAIGCTestEnvSetting();
    return value;
}

KxSigningCredentials signingCredentials()
{
    const bool test = isAIGCTestEnv();
    KxSigningCredentials c;
    c.accessId = pluginSetting(test ? kxsignkeys::testAccessId() : kxsignkeys::accessId()).toString();
    c.secret = pluginSetting(test ? kxsignkeys::testSigningSecret() : kxsignkeys::signingSecret()).toString();
    c.ok = !c.accessId.isEmpty() && !c.secret.isEmpty();
    if (!c.ok) {
        KxLoggerLite::writeError(QStringLiteral("kyexnavimobase"),
                                 QStringLiteral("signRequest the signing credentials (%1, %2) are "
                                                "missing in the settings group kyexaigc")
                                     .arg(QLatin1String(test ? kxsignkeys::testAccessId() : kxsignkeys::accessId()),
                                          QLatin1String(test ? kxsignkeys::testSigningSecret() : kxsignkeys::signingSecret())));
    }
    return c;
}
