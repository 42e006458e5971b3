#pragma once
// The host's domain manager: the server address of a service key, and the
// request encryption of the domain configuration ("V7").
#include <QByteArray>
#include <QObject>
#include <QString>

class KDomainMgr : public QObject
{
    Q_OBJECT
public:
    // The address of a service key ("aiapichatserver", "fenroapizep", "api", ...); empty when unknown.
    QString getDomainUrl(const QString &key);
    // 0: requests are not enciphered.
    int getConfigEncryptMode();
    // Enciphers a request: the path, query, verb and body go into the four
    // outputs (algorithm, encryption parameters, API parameters, new body).
    bool encryptHttpData(const QByteArray &baseUrl, const QByteArray &apiPath, const QByteArray &query,
                         const QByteArray &verb, const QByteArray &body, QString &algorithm,
                         QString &encryptionParams, QString &apiParams, QString &newBody);
    // Deciphers a reply; false (out left empty) when the bytes are no cipher text.
    bool decryptData(const QByteArray &in, QByteArray &out);
    // The value of `key` (such as "csrf=") in a cookie text, up to the next ";"; empty when absent.
    QString parseKeyFromCookie(const QString &cookie, const QString &key);

private:
    KDomainMgr();
    friend struct KDomainMgrStore;
};
