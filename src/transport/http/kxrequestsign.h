#pragma once
// Request signing of the AI services, the HTTP date, the client request id
// and the two test-environment switches.
//
// A signed request carries "Date" and "Authorization: ZEP:<access id>:<signature>",
// the signature being Base64 of the hexadecimal HMAC-SHA1 digest over a few
// lower-cased fields of the request. The access id and the secret are read from
// the plug-in settings group "kyexaigc" (keys below); there is no built-in value:
// when one is missing, signing fails and the request is answered with an error.
#include <QByteArray>
#include <QDateTime>
#include <QHostAddress>
#include <QString>

// Keys of the signing credentials in the plug-in settings group "kyexaigc";
// the test environment ("isAIGCTestEnv") uses the "test" pair.
namespace kxsignkeys {
inline const char *accessId() { return "accessId"; }
inline const char *signingSecret() { return "signingSecret"; }
inline const char *testAccessId() { return "testAccessId"; }
inline const char *testSigningSecret() { return "testSigningSecret"; }
} // namespace kxsignkeys

// RFC 2104 HMAC-SHA1 of message under key, as 40 lower-case hexadecimal digits.
QString hmacSha1(QByteArray key, const QByteArray &message);

// The request signature: the non-empty fields, lower-cased and joined by "&",
// signed with the secret; Base64 of the hexadecimal digest text (56 characters).
QString buildRequestSignature(const QString &secret, const QString &f1, const QString &f2,
                              const QString &f3, const QString &f4, const QString &f5,
                              const QString &f6);

// "Tue, 05 Mar 2024 09:07:03 GMT" for the given moment, in English whatever
// the user's language.
QString httpDate(const QDateTime &moment);
QString httpDateNow();

// milliseconds "_" machine tag "_" first 12 hex digits of a new UUID. The tag
// (third and fourth octets of the local IPv4 address, else the last 6
// characters of the first id's UUID) is made once per process.
QString newClientRequestId();

// The plug-in settings "isAIGCTestEnv" and "isChatServerTestBEnv" of the group
// "kyexaigc", read now (false when absent).
bool readAIGCTestEnvSetting();
bool readChatServerTestBEnvSetting();
// readAIGCTestEnvSetting as read at the first call of the process.
bool isAIGCTestEnv();

// The access id and signing secret of the environment that isAIGCTestEnv
// selects; read from the settings at every call. ok is false (and a line is
// logged, without the values) when either is missing.
struct KxSigningCredentials
{
    QString accessId;
    QString secret;
    bool ok = false;
};
KxSigningCredentials signingCredentials();

namespace kxrequestsign {
// The machine tag of a client request id for an address and the UUID text of
// the first id made ("3.45", or the last 6 characters of uuidHex).
QString clientRequestIdTag(const QHostAddress &address, const QString &uuidHex);
} // namespace kxrequestsign
