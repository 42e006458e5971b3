#pragma once
// The host's AES helpers. Keys of 16, 24 or 32 bytes select AES-128, -192 or
// -256; the vector has 16 bytes; PKCS#7 padding; cipher texts are Base64 text.
#include <QByteArray>
#include <QString>

class KAesEncrypt
{
public:
    // A random key of `length` letters and digits.
    static bool generateAesKey(QString &key, int length);
    static QString generateAesKey(int length);
    static bool aesEncryptCBCMode(const QByteArray &key, const QByteArray &iv, const QByteArray &data, QString &out);
    // out is cleared first and stays empty on failure.
    static bool aesDecryptCBCMode(const QByteArray &key, const QByteArray &iv, const QString &text, QByteArray &out);
};

// The same CBC cipher with the result as its return value (empty on failure).
class KAesCodec
{
public:
    static QString aesEncryptCBCMode(const QByteArray &key, const QByteArray &iv, const QByteArray &data);
    static QByteArray aesDecryptCBCMode(const QByteArray &key, const QByteArray &iv, const QString &text);
};
