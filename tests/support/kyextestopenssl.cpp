#include "kyextestopenssl.h"

#include "kyextestutil.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <gtest/gtest.h>

namespace kyextest {

OpensslRsaKey opensslRsaKey(int bits)
{
    OpensslRsaKey key;
    const QString folder = tempFolder();
    key.privateKeyFile = QDir(folder).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".pem"));
    runProgram(QStringLiteral("openssl"),
               {QStringLiteral("genpkey"), QStringLiteral("-algorithm"), QStringLiteral("RSA"), QStringLiteral("-pkeyopt"),
                QStringLiteral("rsa_keygen_bits:%1").arg(bits), QStringLiteral("-out"), key.privateKeyFile},
               folder);
    key.publicKeyPem = QString::fromLatin1(runProgram(QStringLiteral("openssl"),
                                                      {QStringLiteral("pkey"), QStringLiteral("-in"), key.privateKeyFile,
                                                       QStringLiteral("-pubout")},
                                                      folder));
    EXPECT_TRUE(key.publicKeyPem.startsWith(QStringLiteral("-----BEGIN PUBLIC KEY-----"))) << key.publicKeyPem.toStdString();
    return key;
}

QByteArray opensslRsaDecrypt(const OpensslRsaKey &key, const QString &cipherBase64)
{
    return runProgram(QStringLiteral("openssl"),
                      {QStringLiteral("pkeyutl"), QStringLiteral("-decrypt"), QStringLiteral("-inkey"), key.privateKeyFile,
                       QStringLiteral("-pkeyopt"), QStringLiteral("rsa_padding_mode:pkcs1")},
                      tempFolder(), QByteArray::fromBase64(cipherBase64.toLatin1()));
}

QByteArray opensslAesCbcDecrypt(const QByteArray &key, const QByteArray &iv, const QString &cipherBase64)
{
    return runProgram(QStringLiteral("openssl"),
                      {QStringLiteral("enc"), QStringLiteral("-d"), QStringLiteral("-aes-%1-cbc").arg(key.size() * 8),
                       QStringLiteral("-K"), QString::fromLatin1(key.toHex()), QStringLiteral("-iv"),
                       QString::fromLatin1(iv.toHex())},
                      tempFolder(), QByteArray::fromBase64(cipherBase64.toLatin1()));
}

} // namespace kyextest
