#include "transport/http/kxrequestencrypt.h"

#include "transport/http/kxrequestsign.h"
#include "transport/shared/kxdeployment.h"

#include "mralite/kaccountsdk.h"
#include "mralite/kaesencrypt.h"
#include "mralite/kcoreapplication.h"
#include "mralite/kdomainmgr.h"
#include "mralite/kxloggerlite.h"
#include "vrx/khostconfig.h"
#include "vrx/ksettings.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QUrl>

namespace {
const char kLogTag[] = "kyexnavimobase";

KCoreApplication *coreApp()
{
    return qobject_cast<KCoreApplication *>(QCoreApplication::instance());
}

KDomainMgr *domainMgr()
{
    KCoreApplication *app = coreApp();
    return app ? app->getDomainMgr() : nullptr;
}

struct CipherMaterial
{
    QByteArray key;
    QByteArray iv;
    bool ok = false;
};

// The key material of the environment that isAIGCTestEnv selects. Nothing of
// it is ever written to the log.
CipherMaterial cipherMaterial()
{
    const bool test = isAIGCTestEnv();
    const char *keyName = test ? kxcipherkeys::testBodyCipherKey() : kxcipherkeys::bodyCipherKey();
    const char *ivName = test ? kxcipherkeys::testBodyCipherIv() : kxcipherkeys::bodyCipherIv();
    vrx::KPluginsSettings settings;
    settings.beginGroup(QStringLiteral("kyexaigc"));
    CipherMaterial m;
    m.key = QByteArray::fromBase64(settings.value(QLatin1String(keyName)).toString().toLatin1());
    m.iv = settings.value(QLatin1String(ivName)).toString().toUtf8();
    m.ok = m.key.size() == 32 && m.iv.size() == 16;
    if (!m.ok) {
        KxLoggerLite::writeError(QLatin1String(kLogTag),
                                 QStringLiteral("bodyCipher the key material (%1, %2) is missing or malformed "
                                                "in the settings group kyexaigc")
                                     .arg(QLatin1String(keyName), QLatin1String(ivName)));
    }
    return m;
}
} // namespace

bool isRequestEncryptionOn()
{
    if (!vrx::KHostConfig::supports(QStringLiteral("V7EncryptRequest")))
        return false;
    if (!QCoreApplication::instance())
        return false;
    KDomainMgr *mgr = domainMgr();
    return mgr && mgr->getConfigEncryptMode() != 0;
}

bool encipherRequestV7(const QString &baseUrl, const QString &apiPath, const QString &query, const QString &verb,
                       const QByteArray &body, KxV7Request &out)
{
    if (baseUrl.isEmpty() || !isRequestEncryptionOn())
        return false;
    QString newBody;
    if (!domainMgr()->encryptHttpData(baseUrl.toUtf8(), apiPath.toUtf8(), query.toUtf8(), verb.toUpper().toUtf8(),
                                      body, out.algorithm, out.encryptionParams, out.apiParams, newBody)) {
        KxLoggerLite::writeWarning(QLatin1String(kLogTag),
                                   QStringLiteral("encryptRequestV7 the domain manager did not encipher the request"));
        return false;
    }
    out.body = newBody.toUtf8();
    return true;
}

void encryptRequestV7(QNetworkRequest &request, const QString &verb, const QString &baseUrl,
                      QByteArray &body)
{
    const QString apiPath = request.url().toString(QUrl::RemoveQuery).remove(baseUrl);
    const QString query = request.url().query(QUrl::PrettyDecoded);
    KxV7Request v7;
    if (!encipherRequestV7(baseUrl, apiPath, query, verb, body, v7))
        return;
    request.setRawHeader("Encryption-Algorithm", v7.algorithm.toUtf8());
    request.setRawHeader("API-Parameters", v7.apiParams.toUtf8());
    request.setRawHeader("Encryption-Parameters", v7.encryptionParams.toUtf8());
    request.setUrl(QUrl(baseUrl));
    body = v7.body;
}

QByteArray decryptResponseV7(const QByteArray &data)
{
    if (!isRequestEncryptionOn())
        return data;
    QByteArray out;
    if (domainMgr()->decryptData(data, out))
        return out;
    return data;
}

QByteArray encryptBody(const QByteArray &data)
{
    const CipherMaterial m = cipherMaterial();
    if (!m.ok)
        return QByteArray();
    QString text;
    if (!KAesEncrypt::aesEncryptCBCMode(m.key, m.iv, data, text)) {
        KxLoggerLite::writeError(QLatin1String(kLogTag), QStringLiteral("encryptBody the cipher failed"));
        return QByteArray();
    }
    return text.toUtf8();
}

QByteArray decryptBody(const QByteArray &text, bool *ok)
{
    if (ok)
        *ok = false;
    const CipherMaterial m = cipherMaterial();
    if (!m.ok)
        return QByteArray();
    QByteArray out;
    if (!KAesEncrypt::aesDecryptCBCMode(m.key, m.iv, QString::fromUtf8(text), out)) {
        KxLoggerLite::writeWarning(QLatin1String(kLogTag),
                                   QStringLiteral("decryptBody the text does not decipher"));
        return QByteArray();
    }
    if (ok)
        *ok = true;
    return out;
}

QJsonObject decryptJsonResponse(const QByteArray &text)
{
    const QByteArray plain = decryptBody(text);
    if (plain.isEmpty())
        return QJsonObject();
    const QJsonDocument doc = QJsonDocument::fromJson(plain);
    return doc.isObject() ? doc.object() : QJsonObject();
}

QString csrfToken()
{
    if (!vrx::KHostConfig::supports(QStringLiteral("HeaderContainsCsrf")) || !isIntranetDeployment())
        return QString();
    KCoreApplication *app = coreApp();
    KAccountSDK *account = app ? app->getAccountSDK() : nullptr;
    if (!account)
        return QString();
    KAccountRecord record;
    account->fillAccountRecord(record);
    KDomainMgr *mgr = app->getDomainMgr();
    if (!mgr)
        return QString();
    return mgr->parseKeyFromCookie(record.loginCookie, QStringLiteral("csrf="));
}

void setCsrfHeader(QNetworkRequest &request)
{
    const QString token = csrfToken();
    if (!token.isEmpty())
        request.setRawHeader("X-CSRFToken", token.toUtf8());
}

QPair<QString, QString> csrfHeaderPair()
{
    const QString token = csrfToken();
    if (token.isEmpty())
        return {};
    return {QStringLiteral("X-CSRFToken"), token};
}
