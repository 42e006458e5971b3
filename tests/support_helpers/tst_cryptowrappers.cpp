#include "support/system/kyexcryptowrappers.h"

#include "mralite/kcryptocontrol.h"
#include "mralite/kxloggerlitecontrol.h"
#include "vrx/kcodeccontrol.h"
#include "vrx/ksettings.h"

#include <gtest/gtest.h>

namespace {
// 32 bytes, the key length of AES-256; the IV below has 16, one AES block.
const QByteArray kAesKey("0123456789abcdef0123456789abcdef");
const QByteArray kIv("fedcba9876543210");

void setKey(const char *name, const QByteArray &value)
{
    vrx::KPluginsSettings settings;
    settings.setValue(QStringLiteral("kyexaigc/") + QLatin1String(name), QString::fromLatin1(value));
}

// True needs an error line that starts with the helper's name and holds neither key nor IV. No
// such line gives false, so a silent failure does not pass.
bool loggedWithoutSecrets(const char *who)
{
    for (const auto &line : kxloggerlite::linesOf(QStringLiteral("kyexnavimobase"), kxloggerlite::Error)) {
        if (line.text.startsWith(QLatin1String(who)))
            return !line.text.contains(QString::fromLatin1(kAesKey)) && !line.text.contains(QString::fromLatin1(kIv));
    }
    return false;
}
} // namespace

TEST(CryptoWrappers, AesCbcRoundTripWithKeysFromSettings)
{
    // The CBC key is stored as Base64 but its IV as plain characters.
    setKey(kyexcryptokeys::aesCbcCryptTextKey(), kAesKey.toBase64());
    setKey(kyexcryptokeys::aesCbcCryptTextIv(), kIv);
    const QByteArray plain = QString::fromUtf8(u8"文档 text").toUtf8();
    const QByteArray cipher = aesCbcCryptText(plain, true);
    ASSERT_FALSE(cipher.isEmpty());
    EXPECT_NE(cipher, plain);
    EXPECT_EQ(aesCbcCryptText(cipher, false), plain);
    // These 17 bytes are not a multiple of the 16-byte block, so they cannot be CBC output.
    EXPECT_TRUE(aesCbcCryptText("not a cipher text", false).isEmpty());

    kcrypto::control::recorder().failNext(QStringLiteral("aesEncryptCBCMode"));
    EXPECT_TRUE(aesCbcCryptText(plain, true).isEmpty());
}

// Starts without keys in the settings, so those stored by the test above must not carry over.
TEST(CryptoWrappers, AesCbcWithMissingOrMalformedKeysFails)
{
    EXPECT_TRUE(aesCbcCryptText("data", true).isEmpty());
    EXPECT_TRUE(loggedWithoutSecrets("aesCbcCryptText"));
    EXPECT_EQ(kcrypto::control::recorder().count(QStringLiteral("aesEncryptCBCMode")), 0);

    setKey(kyexcryptokeys::aesCbcCryptTextKey(), kAesKey.toBase64());
    EXPECT_TRUE(aesCbcCryptText("data", true).isEmpty()); // IV missing
    setKey(kyexcryptokeys::aesCbcCryptTextIv(), "short");
    EXPECT_TRUE(aesCbcCryptText("data", true).isEmpty());
    // With a good IV back in place, the malformed key is the only reason left to fail.
    setKey(kyexcryptokeys::aesCbcCryptTextIv(), kIv);
    setKey(kyexcryptokeys::aesCbcCryptTextKey(), "not*base64");
    EXPECT_TRUE(aesCbcCryptText("data", true).isEmpty());
    EXPECT_TRUE(loggedWithoutSecrets("aesCbcCryptText"));
}

TEST(CryptoWrappers, Aes256EcbBase64)
{
    // Unlike the CBC key, this one is stored as its 32 plain characters.
    setKey(kyexcryptokeys::aes256EcbEncryptKey(), kAesKey);
    const QByteArray out = aes256EcbEncryptBase64("font=Noto");
    ASSERT_FALSE(out.isEmpty());
    EXPECT_EQ(vrx::kcodec::control::aes256EcbDecrypt(kAesKey, QByteArray::fromBase64(out)), QByteArray("font=Noto"));

    // Encryption first asks for the output length and then encrypts; each step is made to fail on
    // its own.
    vrx::kcodec::control::recorder().failNext(QStringLiteral("GetAesEncryptResultLen"));
    EXPECT_TRUE(aes256EcbEncryptBase64("font=Noto").isEmpty());
    vrx::kcodec::control::recorder().failNext(QStringLiteral("Aes256EcbPkcs5paddingEncrypt"));
    EXPECT_TRUE(aes256EcbEncryptBase64("font=Noto").isEmpty());
}

TEST(CryptoWrappers, Aes256EcbWithoutKeyFails)
{
    EXPECT_TRUE(aes256EcbEncryptBase64("x").isEmpty());
    EXPECT_TRUE(loggedWithoutSecrets("aes256EcbEncryptBase64"));
    EXPECT_EQ(vrx::kcodec::control::recorder().count(QStringLiteral("Aes256EcbPkcs5paddingEncrypt")), 0);
    setKey(kyexcryptokeys::aes256EcbEncryptKey(), "too short");
    EXPECT_TRUE(aes256EcbEncryptBase64("x").isEmpty());
}
