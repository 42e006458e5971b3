// Hybrid payload encryption with the host's AES and RSA helpers.
#include "core/sdk/kxaesrsaencrypt.h"

#include "mralite/kaesencrypt.h"
#include "mralite/kcryptocontrol.h"
#include "vrx/ksettings.h"

#include "kyextestopenssl.h"

#include <gtest/gtest.h>

namespace {
const QByteArray kIv = "0011223344556677";

void setIv(const QString &iv)
{
    vrx::KPluginsSettings settings;
    settings.beginGroup("kyexaigc");
    settings.setValue(QLatin1String(kxhybridkeys::hybridPayloadIv()), iv);
}
} // namespace

TEST(AesRsaEncrypt, ServiceCanDecipherAndEachCallHasItsOwnKey)
{
    setIv(QString::fromLatin1(kIv));
    QString publicKey, privateKey;
    ASSERT_TRUE(kcrypto::control::generateRsaKeyPair(publicKey, privateKey, 1024));
    QString cipherA, cipherB;
    QByteArray keyA, keyB;
    ASSERT_TRUE(aesRsaEncrypt("the slide", publicKey, cipherA, keyA));
    ASSERT_TRUE(aesRsaEncrypt("the slide", publicKey, cipherB, keyB));
    EXPECT_NE(cipherA, cipherB);
    EXPECT_NE(keyA, keyB);
    const QByteArray aesKey = kcrypto::control::rsaDecrypt(privateKey, QString::fromUtf8(keyA));
    ASSERT_EQ(aesKey.size(), 32);
    QByteArray plain;
    ASSERT_TRUE(KAesEncrypt::aesDecryptCBCMode(aesKey, kIv, cipherA, plain));
    EXPECT_EQ(plain, "the slide");
}

// OpenSSL's command line, as the service's side: it deciphers the key with
// its private key, then the payload with that key and the configured vector.
TEST(AesRsaEncrypt, OpensslDeciphersTheKeyThenThePayload)
{
    setIv(QString::fromLatin1(kIv));
    const kyextest::OpensslRsaKey rsa = kyextest::opensslRsaKey(2048);
    ASSERT_FALSE(rsa.publicKeyPem.isEmpty());
    QString cipher;
    QByteArray key;
    ASSERT_TRUE(aesRsaEncrypt("the slide, 第二页", rsa.publicKeyPem, cipher, key));
    const QByteArray aesKey = kyextest::opensslRsaDecrypt(rsa, QString::fromUtf8(key));
    ASSERT_EQ(aesKey.size(), 32) << aesKey.constData();
    EXPECT_EQ(kyextest::opensslAesCbcDecrypt(aesKey, kIv, cipher), QByteArray("the slide, 第二页"));
}

TEST(AesRsaEncrypt, AFailedStepLeavesNothingBehind)
{
    QString publicKey, privateKey;
    ASSERT_TRUE(kcrypto::control::generateRsaKeyPair(publicKey, privateKey, 1024));
    QString cipher = "stale";
    QByteArray key = "stale";
    EXPECT_FALSE(aesRsaEncrypt("x", publicKey, cipher, key)) << "no vector in the settings";
    EXPECT_TRUE(cipher.isEmpty());
    EXPECT_TRUE(key.isEmpty());
    setIv(QString::fromLatin1(kIv));
    for (const char *step : {"generateAesKey", "aesEncryptCBCMode", "rsaEncrypt"}) {
        kcrypto::control::recorder().failNext(step);
        cipher = "stale";
        key = "stale";
        EXPECT_FALSE(aesRsaEncrypt("x", publicKey, cipher, key)) << step;
        EXPECT_TRUE(cipher.isEmpty()) << step;
        EXPECT_TRUE(key.isEmpty()) << step;
    }
    EXPECT_FALSE(aesRsaEncrypt("x", "not a key", cipher, key));
}
