#pragma once
// What the requests to the template service share: its addresses, the client
// header sets, the new download keys and the hybrid encryption of a slide,
// outline or presentation under the service's RSA public key.
//
// The public key is the plug-in setting "templateServiceRsaPublicKey" of the
// group "kyexaigc" (no built-in value); without it nothing is encrypted and
// the request is not sent.
#include <QJsonObject>
#include <QString>
#include <QVariantMap>

namespace templateservice {
inline const char *rsaPublicKeySetting() { return "templateServiceRsaPublicKey"; }

// The domain manager's address for "fenroapizep" (empty without one).
QString domainBase();
// "DomainCfgs"/"CfgV7Url" of the host configuration store.
QString intranetBase();
// Base and path of a request that the intranet deployment sends to its own
// service: (CfgV7Url, "fenro" + path) there, else (domainBase, path).
QString deploymentBase();
QString deploymentUrl(const QString &path);

// "X-Fenro-Version", "X-Client-Type", "X-Client-Entrance", "X-Client-Version",
// "X-Client-Plugin-Version", "Content-Type" and, when asked, "rmsp".
QVariantMap clientHeaders(bool withRmsp);
// "Content-Type" and "rmsp" alone.
QVariantMap batchHeaders();
QString rmsp();

// A new UUID as 32 lower-case hexadecimal digits.
QString newDownloadKey();

// Writes the object as indented JSON and encrypts it; false (and a log line
// naming who) when the key is missing or a cipher step fails.
bool encryptJson(const QJsonObject &object, const QString &who, QString &cipherText, QString &encryptedKey);

// The value of a plug-in setting of the group "kyexaigc"; empty when absent.
QString secretSetting(const QString &key);
} // namespace templateservice
