/*
 * Enciphers a payload with a newly generated AES key and that key with the given RSA public key,
 * filling the outputs only after both steps have succeeded.
 */
#include "core/sdk/kxaesrsaencrypt.h"

#include "transport/shared/kyexbaselog.h"

#include "mralite/kaesencrypt.h"
#include "mralite/krsaencrypt.h"
#include "vrx/ksettings.h"

bool aesRsaEncrypt(const QString &text, const QString &publicKey, QString &cipherText, QByteArray &encryptedKey)
{
    const QString who = QStringLiteral("aesRsaEncrypt");
    cipherText.clear();
    encryptedKey.clear();

    vrx::KPluginsSettings settings;
    settings.beginGroup(QStringLiteral("kyexaigc"));
    const QByteArray iv = settings.value(QLatin1String(kxhybridkeys::hybridPayloadIv())).toString().toUtf8();
    // Counted in bytes after the UTF-8 conversion, since CBC needs a vector of one 16-byte AES
    // block. Sixteen characters with one two-byte letter among them make 17 bytes and are refused.
    if (iv.size() != 16) {
        logError(who, QStringLiteral("the vector %1 is missing or malformed in the settings group kyexaigc")
                          .arg(QLatin1String(kxhybridkeys::hybridPayloadIv())));
        return false;
    }
    QString key;
    if (!KAesEncrypt::generateAesKey(key, 32) || key.size() != 32) {
        logError(who, QStringLiteral("no AES key could be made"));
        return false;
    }
    QString cipher;
    if (!KAesEncrypt::aesEncryptCBCMode(key.toUtf8(), iv, text.toUtf8(), cipher) || cipher.isEmpty()) {
        logError(who, QStringLiteral("the payload could not be enciphered"));
        return false;
    }
    QString wrappedKey;
    // What gets wrapped is the key's text in UTF-8, the same bytes that served as the AES key
    // above.
    if (!KRsaEncrypt::rsaEncrypt(publicKey, key.toUtf8(), wrappedKey) || wrappedKey.isEmpty()) {
        logError(who, QStringLiteral("the AES key could not be enciphered with the public key"));
        return false;
    }
    cipherText = cipher;
    encryptedKey = wrappedKey.toUtf8();
    return true;
}
