/*
 * Encrypts short messages under an RSA public key and, for the control side, makes key pairs and
 * decrypts again. A public key goes through pemOf, which brings it into PEM form, then through
 * publicKeyOf, which parses it or hands back the key this thread parsed last. Both directions use
 * PKCS#1 v1.5 padding and Base64 cipher text, so what rsaEncrypt returns can be given straight to
 * rsaDecrypt. OpenSSL objects are held in unique_ptr aliases with their own free functions, so the
 * early returns release them.
 */
#include "mralite/krsaencrypt.h"
#include "mralite/kcryptocontrol.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <memory>

namespace {
using Pkey = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using PkeyCtx = std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)>;
using Bio = std::unique_ptr<BIO, decltype(&BIO_free)>;

// Text that already has a BEGIN line is returned trimmed but otherwise unchanged, and label is
// then ignored. A bare Base64 body is cut into 64-character lines: 392 characters give six full
// lines and one of 8.
QByteArray pemOf(const QString &key, const char *label)
{
    QByteArray text = key.trimmed().toLatin1();
    if (text.contains("-----BEGIN"))
        return text;
    QByteArray pem = QByteArray("-----BEGIN ") + label + "-----\n";
    for (int i = 0; i < text.size(); i += 64)
        pem += text.mid(i, 64) + '\n';
    pem += QByteArray("-----END ") + label + "-----\n";
    return pem;
}

// The key read from pem. Reading a PEM key costs far more than one
// encryption, and callers use the same service key for every request: the
// last key read is kept per thread.
EVP_PKEY *publicKeyOf(const QByteArray &pem)
{
    struct Last
    {
        QByteArray pem;
        Pkey key{nullptr, &EVP_PKEY_free};
    };
    // The returned pointer is borrowed from this slot. It stays valid until the same thread asks
    // for a different key, so callers must not free or store it.
    thread_local Last last;
    if (last.key && last.pem == pem)
        return last.key.get();
    // The BIO reads from pem's own buffer without copying it, so pem has to outlive bio.
    Bio bio(BIO_new_mem_buf(pem.constData(), pem.size()), &BIO_free);
    if (!bio)
        return nullptr;
    Pkey key(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr), &EVP_PKEY_free);
    if (!key)
        return nullptr;
    // Text and key are replaced together, and only after a successful parse; a bad key leaves the
    // previous pair usable.
    last.pem = pem;
    last.key = std::move(key);
    return last.key.get();
}

QString bioText(BIO *bio)
{
    char *data = nullptr;
    // The data pointer belongs to the BIO; fromLatin1 copies the bytes, so the string outlives it.
    const long len = BIO_get_mem_data(bio, &data);
    return QString::fromLatin1(data, static_cast<int>(len));
}
} // namespace

bool KRsaEncrypt::rsaEncrypt(const QString &publicKey, const QByteArray &data, QString &out)
{
    auto &rec = kcrypto::control::recorder();
    // The call is recorded before anything can fail, so failed attempts are recorded too. Clearing
    // out next means a false return leaves it empty.
    rec.record(QStringLiteral("rsaEncrypt"), {data.size()});
    out.clear();
    if (rec.shouldFail(QStringLiteral("rsaEncrypt")))
        return false;
    EVP_PKEY *key = publicKeyOf(pemOf(publicKey, "PUBLIC KEY"));
    if (!key)
        return false;
    PkeyCtx ctx(EVP_PKEY_CTX_new(key, nullptr), &EVP_PKEY_CTX_free);
    if (!ctx || EVP_PKEY_encrypt_init(ctx.get()) != 1
        || EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) != 1)
        return false;
    // With a null output, the first call only reports the buffer size needed, 256 bytes for a
    // 2048-bit key. The padding takes at least 11 bytes, so such a key accepts at most 245 bytes
    // of data.
    size_t len = 0;
    const auto *in = reinterpret_cast<const unsigned char *>(data.constData());
    if (EVP_PKEY_encrypt(ctx.get(), nullptr, &len, in, data.size()) != 1)
        return false;
    QByteArray cipher(static_cast<int>(len), '\0');
    if (EVP_PKEY_encrypt(ctx.get(), reinterpret_cast<unsigned char *>(cipher.data()), &len, in, data.size()) != 1)
        return false;
    cipher.resize(static_cast<int>(len));
    out = QString::fromLatin1(cipher.toBase64());
    return true;
}

namespace kcrypto {
namespace control {
bool generateRsaKeyPair(QString &publicKeyPem, QString &privateKeyPem, int bits)
{
    Pkey key(EVP_RSA_gen(static_cast<unsigned int>(bits)), &EVP_PKEY_free);
    if (!key)
        return false;
    Bio pub(BIO_new(BIO_s_mem()), &BIO_free);
    Bio priv(BIO_new(BIO_s_mem()), &BIO_free);
    if (!pub || !priv || PEM_write_bio_PUBKEY(pub.get(), key.get()) != 1
        || PEM_write_bio_PrivateKey(priv.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
        return false;
    // Both strings are assigned only once both PEM writes have succeeded; on failure the caller's
    // strings keep their values.
    publicKeyPem = bioText(pub.get());
    privateKeyPem = bioText(priv.get());
    return true;
}

QByteArray rsaDecrypt(const QString &privateKeyPem, const QString &cipherBase64)
{
    // Unlike the public key, the private key must be complete PEM text, since it does not pass
    // through pemOf.
    const QByteArray pem = privateKeyPem.toLatin1();
    Bio bio(BIO_new_mem_buf(pem.constData(), pem.size()), &BIO_free);
    if (!bio)
        return QByteArray();
    Pkey key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr), &EVP_PKEY_free);
    if (!key)
        return QByteArray();
    const QByteArray cipher = QByteArray::fromBase64(cipherBase64.toLatin1());
    PkeyCtx ctx(EVP_PKEY_CTX_new(key.get(), nullptr), &EVP_PKEY_CTX_free);
    if (!ctx || EVP_PKEY_decrypt_init(ctx.get()) != 1
        || EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) != 1)
        return QByteArray();
    size_t len = 0;
    const auto *in = reinterpret_cast<const unsigned char *>(cipher.constData());
    if (EVP_PKEY_decrypt(ctx.get(), nullptr, &len, in, cipher.size()) != 1)
        return QByteArray();
    QByteArray plain(static_cast<int>(len), '\0');
    if (EVP_PKEY_decrypt(ctx.get(), reinterpret_cast<unsigned char *>(plain.data()), &len, in, cipher.size()) != 1)
        return QByteArray();
    // The size query gives an upper bound, and the second call sets len to the real length. With a
    // 2048-bit key a 16-byte message gets a 256-byte buffer, cut here to 16.
    plain.resize(static_cast<int>(len));
    return plain;
}
} // namespace control
} // namespace kcrypto
