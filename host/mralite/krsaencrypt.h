#pragma once
// The host's RSA helper: PKCS#1 v1.5 encryption under a public key given as
// PEM text (or as the Base64 body of one); the cipher text is Base64 text.
#include <QByteArray>
#include <QString>

class KRsaEncrypt
{
public:
    static bool rsaEncrypt(const QString &publicKey, const QByteArray &data, QString &out);
};
