/*
 * Runs bytes through the host's AES routines with keys taken from the user-scope settings. Both
 * entry points follow one path: pluginSetting fetches a value as UTF-8 bytes, its size is checked,
 * and only then does a cipher see it. A failed check goes through logMissing, which names the
 * setting and not its content, and ends in an empty array.
 */
#include "support/system/kyexcryptowrappers.h"

#include "mralite/kaesencrypt.h"
#include "transport/shared/kyexbaselog.h"
#include "vrx/kcodec.h"
#include "vrx/ksettings.h"

#include <QString>

namespace {
QByteArray pluginSetting(const char *key)
{
    vrx::KPluginsSettings settings(QSettings::UserScope);
    settings.beginGroup(QStringLiteral("kyexaigc"));
    return settings.value(QLatin1String(key)).toString().toUtf8();
}

void logMissing(const char *who, const char *key)
{
    logError(QLatin1String(who),
             QStringLiteral("key material \"kyexaigc/%1\" is missing or malformed").arg(QLatin1String(key)));
}
} // namespace

QByteArray aesCbcCryptText(const QByteArray &data, bool encrypt)
{
    // AbortOnBase64DecodingErrors makes a stray character fail the whole decoding instead of being
    // skipped, so a damaged setting can't turn into a different key.
    const auto key = QByteArray::fromBase64Encoding(pluginSetting(kyexcryptokeys::aesCbcCryptTextKey()),
                                                    QByteArray::AbortOnBase64DecodingErrors);
    if (!key || key.decoded.size() != 32) {
        logMissing("aesCbcCryptText", kyexcryptokeys::aesCbcCryptTextKey());
        return QByteArray();
    }
    const QByteArray iv = pluginSetting(kyexcryptokeys::aesCbcCryptTextIv());
    if (iv.size() != 16) {
        logMissing("aesCbcCryptText", kyexcryptokeys::aesCbcCryptTextIv());
        return QByteArray();
    }
    if (encrypt) {
        QString cipher;
        KAesEncrypt::aesEncryptCBCMode(*key, iv, data, cipher);
        return cipher.toUtf8();
    }
    QByteArray plain;
    KAesEncrypt::aesDecryptCBCMode(*key, iv, QString::fromUtf8(data), plain);
    return plain;
}

QByteArray aes256EcbEncryptBase64(const QByteArray &data)
{
    // The cipher gets only raw pointers and the input length, so out must already have the size
    // the codec reports; zero or less ends the call here.
    const int size = vrx::kcodec::GetAesEncryptResultLen(data.size());
    if (size <= 0)
        return QByteArray();
    QByteArray out(size, '\0');
    const QByteArray key = pluginSetting(kyexcryptokeys::aes256EcbEncryptKey());
    if (key.size() != 32) {
        logMissing("aes256EcbEncryptBase64", kyexcryptokeys::aes256EcbEncryptKey());
        return QByteArray();
    }
    if (!vrx::kcodec::Aes256EcbPkcs5paddingEncrypt(key.constData(), data.constData(), out.data(), data.size()))
        return QByteArray();
    return out.toBase64();
}
