#pragma once
// Protection of requests to the AI services, each switched by the host:
//  - request encryption of the host's domain configuration: path, query and
//    body are enciphered by the host's domain manager, the request goes to the
//    bare base address with three extra headers, replies are deciphered by the
//    same manager;
//  - the body cipher (AES-CBC) of the instruction, text and generation
//    services; its key and vector come from the plug-in settings group
//    "kyexaigc" (keys below), there is no built-in value;
//  - the CSRF token of a private deployment, sent as "X-CSRFToken".
#include <QByteArray>
#include <QJsonObject>
#include <QNetworkRequest>
#include <QPair>
#include <QString>

// Keys of the body cipher's key material in the plug-in settings group
// "kyexaigc": a 32-byte key as 44 Base64 characters and a 16-character vector;
// the test environment ("isAIGCTestEnv") uses the "test" pair.
namespace kxcipherkeys {
inline const char *bodyCipherKey() { return "bodyCipherKey"; }
inline const char *bodyCipherIv() { return "bodyCipherIv"; }
inline const char *testBodyCipherKey() { return "testBodyCipherKey"; }
inline const char *testBodyCipherIv() { return "testBodyCipherIv"; }
} // namespace kxcipherkeys

// True when the host configuration store supports "V7EncryptRequest", an
// application object exists and the domain manager's encryption mode is not 0.
bool isRequestEncryptionOn();

// The domain manager's cipher of a request to baseUrl + apiPath: false, with
// nothing changed, when the switch is off, baseUrl is empty or it refuses.
struct KxV7Request
{
    QString algorithm;
    QString encryptionParams;
    QString apiParams;
    QByteArray body;
};
bool encipherRequestV7(const QString &baseUrl, const QString &apiPath, const QString &query, const QString &verb,
                       const QByteArray &body, KxV7Request &out);

// Enciphers the request in place when the switch is on and baseUrl is not
// empty. False when the switch is on, baseUrl is not empty and the domain
// manager refuses: request and body are left unchanged and the caller must not
// send them, since the deployment asks for its requests enciphered. True
// otherwise (enciphered, or nothing to encipher).
bool encryptRequestV7(QNetworkRequest &request, const QString &verb, const QString &baseUrl,
                      QByteArray &body);
// The deciphered reply, or data unchanged (switch off, or not deciphered).
QByteArray decryptResponseV7(const QByteArray &data);

// The body cipher. encryptBody gives the cipher text (empty, with a log line,
// when the key material is missing). decryptBody gives the plain bytes; ok (when
// given) tells whether the text deciphered: a failure gives an empty array and
// a log line, never the bytes the cipher left behind.
QByteArray encryptBody(const QByteArray &data);
QByteArray decryptBody(const QByteArray &text, bool *ok = nullptr);
// The deciphered text read as a JSON object; an empty object when it does not
// decipher or is not a JSON object.
QJsonObject decryptJsonResponse(const QByteArray &text);

// The CSRF token of the user's login cookie in a private deployment whose host
// asks for it; an empty text otherwise. Worked out anew at every call.
QString csrfToken();
void setCsrfHeader(QNetworkRequest &request);
// ("X-CSRFToken", token), or two empty texts when there is no token.
QPair<QString, QString> csrfHeaderPair();
