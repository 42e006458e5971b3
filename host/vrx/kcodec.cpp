#include "vrx/kcodec.h"
#include "vrx/kcodeccontrol.h"
#include "vrx/kstandinreset.h"

#include <openssl/evp.h>

#include <memory>

namespace vrx {
namespace kcodec {
namespace {
vrx::standin::Recorder &rec()
{
    static vrx::standin::Recorder r;
    return r;
}
const bool g_reset = [] {
    vrx::standin::addResetHook([] { rec().reset(); });
    return true;
}();
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;
} // namespace

int GetAesEncryptResultLen(int dataLen)
{
    rec().record(QStringLiteral("GetAesEncryptResultLen"), {dataLen});
    if (rec().shouldFail(QStringLiteral("GetAesEncryptResultLen")) || dataLen < 0)
        return 0;
    return (dataLen / 16 + 1) * 16;
}

bool Aes256EcbPkcs5paddingEncrypt(const char *key, const char *data, char *out, int dataLen)
{
    rec().record(QStringLiteral("Aes256EcbPkcs5paddingEncrypt"), {dataLen});
    if (rec().shouldFail(QStringLiteral("Aes256EcbPkcs5paddingEncrypt")))
        return false;
    if (!key || !out || dataLen < 0 || (!data && dataLen > 0))
        return false;
    CipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_ecb(), nullptr,
                                   reinterpret_cast<const unsigned char *>(key), nullptr) != 1)
        return false;
    int len = 0;
    int total = 0;
    auto *dst = reinterpret_cast<unsigned char *>(out);
    if (dataLen > 0
        && EVP_EncryptUpdate(ctx.get(), dst, &len, reinterpret_cast<const unsigned char *>(data), dataLen) != 1)
        return false;
    total = len;
    if (EVP_EncryptFinal_ex(ctx.get(), dst + total, &len) != 1)
        return false;
    return true;
}

namespace control {
vrx::standin::Recorder &recorder()
{
    return rec();
}

QByteArray aes256EcbDecrypt(const QByteArray &key, const QByteArray &cipher)
{
    if (key.size() != 32 || cipher.isEmpty() || cipher.size() % 16 != 0)
        return QByteArray();
    CipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_ecb(), nullptr,
                                   reinterpret_cast<const unsigned char *>(key.constData()), nullptr) != 1)
        return QByteArray();
    QByteArray out(cipher.size() + 16, '\0');
    int len = 0;
    auto *dst = reinterpret_cast<unsigned char *>(out.data());
    if (EVP_DecryptUpdate(ctx.get(), dst, &len, reinterpret_cast<const unsigned char *>(cipher.constData()),
                          cipher.size()) != 1)
        return QByteArray();
    int total = len;
    if (EVP_DecryptFinal_ex(ctx.get(), dst + total, &len) != 1)
        return QByteArray();
    out.resize(total + len);
    return out;
}
} // namespace control
} // namespace kcodec
} // namespace vrx
