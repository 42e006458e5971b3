/*
 * Encrypts and decrypts with AES in CBC mode through OpenSSL, carrying the ciphertext as base64
 * text, and generates random alphanumeric keys. The KAesEncrypt methods record each call, let the
 * recorder force a failure and then do the work, with cbc() serving both directions. The KAesCodec
 * methods wrap them and return the result directly, so a failure shows only as an empty value.
 */
#include "mralite/kaesencrypt.h"
#include "mralite/kcryptocontrol.h"
#include "vrx/kstandinreset.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

namespace kcrypto {
namespace control {
// A local static, so it is ready even when first reached during the static initialisation of
// another source.
vrx::standin::Recorder &recorder()
{
    static vrx::standin::Recorder r;
    return r;
}
} // namespace control
} // namespace kcrypto

namespace {
// Its initialiser runs for the side effect of adding the reset hook; the value itself carries no
// information.
const bool g_reset = [] {
    vrx::standin::addResetHook([] { kcrypto::control::recorder().reset(); });
    return true;
}();

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// The key size is in bytes and alone selects the AES variant; other sizes give null, which cbc()
// reports as failure.
const EVP_CIPHER *cbcCipher(int keySize)
{
    switch (keySize) {
    case 16:
        return EVP_aes_128_cbc();
    case 24:
        return EVP_aes_192_cbc();
    case 32:
        return EVP_aes_256_cbc();
    default:
        return nullptr;
    }
}

// Leaves out unchanged on failure. OpenSSL's default padding is in force, so encrypting 20 bytes
// gives 32, and empty input gives one block of 16.
bool cbc(bool encrypt, const QByteArray &key, const QByteArray &iv, const QByteArray &in, QByteArray &out)
{
    const EVP_CIPHER *cipher = cbcCipher(key.size());
    if (!cipher || iv.size() != 16)
        return false;
    // Padded ciphertext is at least one block long and always a whole number of blocks.
    if (!encrypt && (in.isEmpty() || in.size() % 16 != 0))
        return false;
    CipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!ctx
        || EVP_CipherInit_ex(ctx.get(), cipher, nullptr, reinterpret_cast<const unsigned char *>(key.constData()),
                             reinterpret_cast<const unsigned char *>(iv.constData()), encrypt ? 1 : 0)
               != 1)
        return false;
    // Update and Final together write at most one block more than the input, which the 32 spare
    // bytes cover.
    QByteArray buffer(in.size() + 32, '\0');
    auto *dst = reinterpret_cast<unsigned char *>(buffer.data());
    int len = 0;
    if (!in.isEmpty()
        && EVP_CipherUpdate(ctx.get(), dst, &len, reinterpret_cast<const unsigned char *>(in.constData()), in.size())
               != 1)
        return false;
    int total = len;
    // Writes the last padded block when encrypting. When decrypting it checks and removes the
    // padding, and fails if that is malformed, as it usually is with a wrong key.
    if (EVP_CipherFinal_ex(ctx.get(), dst + total, &len) != 1)
        return false;
    buffer.resize(total + len);
    out = buffer;
    return true;
}
} // namespace

// The length is in characters. Each is ASCII and so one byte in UTF-8, which means 16, 24 or 32
// characters give a key size that cbcCipher accepts. On failure key is left empty.
bool KAesEncrypt::generateAesKey(QString &key, int length)
{
    auto &rec = kcrypto::control::recorder();
    rec.record(QStringLiteral("generateAesKey"), {length});
    key.clear();
    if (rec.shouldFail(QStringLiteral("generateAesKey")) || length <= 0)
        return false;
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray random(length, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(random.data()), length) != 1)
        return false;
    for (int i = 0; i < length; ++i)
        key.append(QLatin1Char(alphabet[static_cast<unsigned char>(random.at(i)) % 62]));
    return true;
}

QString KAesEncrypt::generateAesKey(int length)
{
    QString key;
    generateAesKey(key, length);
    return key;
}

bool KAesEncrypt::aesEncryptCBCMode(const QByteArray &key, const QByteArray &iv, const QByteArray &data, QString &out)
{
    auto &rec = kcrypto::control::recorder();
    // Only the sizes are recorded, never the key or the data.
    rec.record(QStringLiteral("aesEncryptCBCMode"), {key.size(), iv.size(), data.size()});
    out.clear();
    if (rec.shouldFail(QStringLiteral("aesEncryptCBCMode")))
        return false;
    QByteArray cipher;
    if (!cbc(true, key, iv, data, cipher))
        return false;
    out = QString::fromLatin1(cipher.toBase64());
    return true;
}

bool KAesEncrypt::aesDecryptCBCMode(const QByteArray &key, const QByteArray &iv, const QString &text, QByteArray &out)
{
    auto &rec = kcrypto::control::recorder();
    rec.record(QStringLiteral("aesDecryptCBCMode"), {key.size(), iv.size(), text.size()});
    out.clear();
    if (rec.shouldFail(QStringLiteral("aesDecryptCBCMode")))
        return false;
    // Without the abort option, characters outside the base64 alphabet would be skipped; with it,
    // one stray character makes the call fail.
    const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return false;
    return cbc(false, key, iv, *decoded, out);
}

// An empty result always means failure, since even empty data encrypts to one padded block.
QString KAesCodec::aesEncryptCBCMode(const QByteArray &key, const QByteArray &iv, const QByteArray &data)
{
    QString out;
    KAesEncrypt::aesEncryptCBCMode(key, iv, data, out);
    return out;
}

// An empty result is ambiguous here: it is either a failure or the decryption of empty data. Use
// KAesEncrypt where the difference matters.
QByteArray KAesCodec::aesDecryptCBCMode(const QByteArray &key, const QByteArray &iv, const QString &text)
{
    QByteArray out;
    KAesEncrypt::aesDecryptCBCMode(key, iv, text, out);
    return out;
}
