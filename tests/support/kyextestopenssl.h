#pragma once
// OpenSSL's own command line as the other side of a cipher: keys it makes
// and what it deciphers, so that a test of the program's ciphers does not
// check them against themselves. The openssl program is installed by
// scripts/setup; a step that fails fails the running test.
#include <QByteArray>
#include <QString>

namespace kyextest {
struct OpensslRsaKey
{
    QString publicKeyPem;   // "-----BEGIN PUBLIC KEY-----" ...
    QString privateKeyFile; // the private key in a PEM file of the test's temporary folder
};
// A fresh RSA key pair of the size given, made by openssl.
OpensslRsaKey opensslRsaKey(int bits = 2048);
// The bytes that openssl deciphers from Base64 text enciphered with the
// public key (PKCS #1 v1.5 padding).
QByteArray opensslRsaDecrypt(const OpensslRsaKey &key, const QString &cipherBase64);
// The bytes that openssl deciphers from Base64 text enciphered with AES in
// CBC mode (the key's size chooses AES-128, -192 or -256; PKCS #7 padding).
QByteArray opensslAesCbcDecrypt(const QByteArray &key, const QByteArray &iv, const QString &cipherBase64);
} // namespace kyextest
