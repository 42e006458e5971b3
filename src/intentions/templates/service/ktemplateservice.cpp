#include "intentions/templates/service/ktemplateservice.h"

#include "core/sdk/kxaesrsaencrypt.h"
#include "transport/shared/kyexidentifiers.h"
#include "transport/http/kxaiserverconfig.h"
#include "transport/http/kxhttphost.h"
#include "transport/shared/kyexbaselog.h"
#include "transport/shared/kxdeployment.h"

#include "mralite/kmxqinfocdetail.h"
#include "vrx/khostconfig.h"
#include "vrx/ksettings.h"

#include <QJsonDocument>

namespace templateservice {

QString domainBase()
{
    return kxhttphost::domainUrl(QStringLiteral("fenroapizep"));
}

QString intranetBase()
{
    return vrx::KHostConfig::value(QStringLiteral("DomainCfgs"), QStringLiteral("CfgV7Url"));
}

QString deploymentBase()
{
    return isIntranetDeployment() ? intranetBase() : domainBase();
}

QString deploymentUrl(const QString &path)
{
    if (isIntranetDeployment())
        return intranetBase() + QStringLiteral("fenro") + path;
    return domainBase() + path;
}

QString rmsp()
{
    return buildRmspParam(QStringLiteral("pc"), QStringLiteral("kyexnavimo"), QStringLiteral("app"));
}

QVariantMap clientHeaders(bool withRmsp)
{
    QVariantMap headers{
        {QStringLiteral("X-Fenro-Version"), QByteArray("3.0")},
        {QStringLiteral("X-Client-Type"), QByteArray("pcyex")},
        {QStringLiteral("X-Client-Entrance"), QByteArray("aigc")},
        {QStringLiteral("X-Client-Version"), KMXqInfoCDetail::getVersion().toUtf8()},
        {QStringLiteral("X-Client-Plugin-Version"), pluginVersion().toUtf8()},
        {QStringLiteral("Content-Type"), QByteArray("application/json")},
    };
    if (withRmsp)
        headers.insert(QStringLiteral("rmsp"), rmsp().toUtf8());
    return headers;
}

QVariantMap batchHeaders()
{
    return {{QStringLiteral("Content-Type"), QByteArray("application/json")},
            {QStringLiteral("rmsp"), rmsp().toUtf8()}};
}

QString newDownloadKey()
{
    return newUuidString();
}

QString secretSetting(const QString &key)
{
    vrx::KPluginsSettings settings;
    settings.beginGroup(QStringLiteral("kyexaigc"));
    return settings.value(key).toString();
}

bool encryptJson(const QJsonObject &object, const QString &who, QString &cipherText, QString &encryptedKey)
{
    cipherText.clear();
    encryptedKey.clear();
    const QString publicKey = secretSetting(QLatin1String(rsaPublicKeySetting()));
    if (publicKey.isEmpty()) {
        logError(who, QStringLiteral("the setting %1 of the group kyexaigc is missing")
                          .arg(QLatin1String(rsaPublicKeySetting())));
        return false;
    }
    QByteArray key;
    if (!aesRsaEncrypt(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented)), publicKey,
                       cipherText, key)) {
        logError(who, QStringLiteral("the content could not be encrypted"));
        return false;
    }
    encryptedKey = QString::fromUtf8(key);
    return true;
}
} // namespace templateservice
