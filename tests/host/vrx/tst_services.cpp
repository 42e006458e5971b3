#include "mra/mrauserdir.h"
#include "vrx/kcodec.h"
#include "vrx/kcodeccontrol.h"
#include "vrx/khostconfig.h"
#include "vrx/khostconfigcontrol.h"
#include "vrx/konlineparams.h"
#include "vrx/konlineparamscontrol.h"

#include "kyextestutil.h"

#include <gtest/gtest.h>

#include <QSettings>

using namespace vrx;

TEST(HostOnlineParams, InvalidNullAndValue)
{
    const QString g = QStringLiteral("pc_yex_ai");
    EXPECT_FALSE(onlineparams::getParam_extra(g, QStringLiteral("totalWordCount")).isValid());
    onlineparams::control::setParam(g, QStringLiteral("totalWordCount"), 300);
    onlineparams::control::setParam(g, QStringLiteral("nullOne"), QVariant(QVariant::String));
    EXPECT_EQ(onlineparams::getParam_extra(g, QStringLiteral("totalWordCount")).toInt(), 300);
    const QVariant null = onlineparams::getParam_extra(g, QStringLiteral("nullOne"));
    EXPECT_TRUE(null.isValid());
    EXPECT_TRUE(null.isNull());
    EXPECT_FALSE(onlineparams::getParam_extra(QStringLiteral("other"), QStringLiteral("totalWordCount")).isValid());
    EXPECT_EQ(onlineparams::control::recorder().count(QStringLiteral("getParam_extra")), 4);

    onlineparams::control::recorder().failNext(QStringLiteral("getParam_extra"));
    EXPECT_FALSE(onlineparams::getParam_extra(g, QStringLiteral("totalWordCount")).isValid());
    EXPECT_TRUE(onlineparams::getParam_extra(g, QStringLiteral("totalWordCount")).isValid());
    onlineparams::control::setParam(g, QStringLiteral("totalWordCount"), QVariant());
    EXPECT_FALSE(onlineparams::getParam_extra(g, QStringLiteral("totalWordCount")).isValid());
}

TEST(HostOnlineParams, ClearedBeforeEveryTest)
{
    EXPECT_FALSE(onlineparams::getParam_extra(QStringLiteral("pc_yex_ai"), QStringLiteral("totalWordCount")).isValid());
    EXPECT_TRUE(onlineparams::control::recorder().calls().size() == 1);
}

TEST(HostConfigStore, ValuesSupportsAndPluginPrefix)
{
    EXPECT_EQ(KHostConfig::value(QStringLiteral("AIConfig"), QStringLiteral("version")), QString());
    EXPECT_FALSE(KHostConfig::supports(QStringLiteral("V7EncryptRequest")));
    hostconfig::setValue(QStringLiteral("AIConfig"), QStringLiteral("version"), QStringLiteral("vu"));
    hostconfig::setSupported(QStringLiteral("V7EncryptRequest"), true);
    hostconfig::setPathValue(kcc::pluginPerfix() + QStringLiteral("kzeposmari/dockpanelshow"), true);
    EXPECT_EQ(KHostConfig::value(QStringLiteral("AIConfig"), QStringLiteral("version")), QStringLiteral("vu"));
    EXPECT_TRUE(KHostConfig::supports(QStringLiteral("V7EncryptRequest")));
    EXPECT_TRUE(kcc::flushRead(kcc::pluginPerfix() + QStringLiteral("kzeposmari/dockpanelshow"), QVariant()).toBool());
    EXPECT_FALSE(KHostConfig::value(QStringLiteral("zepoffice/plugins/knps/isRemove"), false).toBool());
    EXPECT_TRUE(hostconfig::filePath().startsWith(kyextest::settingsFolder()));
    hostconfig::setSupported(QStringLiteral("V7EncryptRequest"), false);
    EXPECT_FALSE(KHostConfig::supports(QStringLiteral("V7EncryptRequest")));
}

// The store answers from memory; every change is on disk at once (another
// process reads the file), and the afresh read takes what another writer put
// into the file since.
TEST(HostConfigStore, ChangesReachTheFileAndFlushReadTakesTheFile)
{
    EXPECT_FALSE(KHostConfig::supports(QStringLiteral("YexNps")));
    hostconfig::setSupported(QStringLiteral("YexNps"), true);
    hostconfig::setPathValue(QStringLiteral("a/b/c"), QStringLiteral("x"));
    hostconfig::setPathValue(QStringLiteral("a/d"), QStringLiteral("y"));
    {
        QSettings file(hostconfig::filePath(), QSettings::IniFormat);
        EXPECT_TRUE(file.value(QStringLiteral("Supports/YexNps")).toBool());
        EXPECT_EQ(file.value(QStringLiteral("a/b/c")).toString(), QStringLiteral("x"));
    }
    // Removing a path removes what lies below it, in memory and in the file.
    hostconfig::setPathValue(QStringLiteral("a/b"), QVariant());
    EXPECT_FALSE(KHostConfig::value(QStringLiteral("a/b/c"), QVariant()).isValid());
    EXPECT_EQ(KHostConfig::value(QStringLiteral("a"), QStringLiteral("d")), QStringLiteral("y"));
    {
        QSettings file(hostconfig::filePath(), QSettings::IniFormat);
        EXPECT_FALSE(file.contains(QStringLiteral("a/b/c")));
        file.setValue(QStringLiteral("zepoffice/plugins/knps/isRemove"), true);
        file.sync();
    }
    EXPECT_TRUE(kcc::flushRead(kcc::pluginPerfix() + QStringLiteral("knps/isRemove"), false).toBool());
    EXPECT_TRUE(KHostConfig::supports(QStringLiteral("YexNps")));
}

TEST(HostCodec, Aes256EcbRoundTripAndFailures)
{
    const QByteArray key(32, 'k');
    const QByteArray data("font-name=Some Font");
    const int size = kcodec::GetAesEncryptResultLen(data.size());
    EXPECT_EQ(size, 32);
    EXPECT_EQ(kcodec::GetAesEncryptResultLen(16), 32);
    EXPECT_EQ(kcodec::GetAesEncryptResultLen(0), 16);
    QByteArray out(size, '\0');
    ASSERT_TRUE(kcodec::Aes256EcbPkcs5paddingEncrypt(key.constData(), data.constData(), out.data(), data.size()));
    EXPECT_EQ(kcodec::control::aes256EcbDecrypt(key, out), data);
    // The known answer of OpenSSL's command line:
    // printf 'font-name=Some Font' | openssl enc -aes-256-ecb -K 6b6b...6b (32 bytes of 'k')
    EXPECT_EQ(out.toHex(), QByteArray("358b89d6a1d735eb93be70237030dac826b68a3081f47c3f60a458c8d5a5e729"));
    EXPECT_TRUE(kcodec::control::aes256EcbDecrypt(QByteArray(32, 'x'), out) != data);

    kcodec::control::recorder().failNext(QStringLiteral("GetAesEncryptResultLen"));
    EXPECT_EQ(kcodec::GetAesEncryptResultLen(5), 0);
    kcodec::control::recorder().setFailing(QStringLiteral("Aes256EcbPkcs5paddingEncrypt"), true);
    EXPECT_FALSE(kcodec::Aes256EcbPkcs5paddingEncrypt(key.constData(), data.constData(), out.data(), data.size()));
    EXPECT_FALSE(kcodec::Aes256EcbPkcs5paddingEncrypt(nullptr, data.constData(), out.data(), data.size()));
}

TEST(HostUserDir, KindOneIsInsideTheTestFolder)
{
    char16_t buffer[260] = {};
    ASSERT_EQ(_mra_GetUserDirInfo(1, 0, buffer, 260), S_OK);
    const QString folder = QString::fromUtf16(buffer);
    EXPECT_EQ(folder, kyextest::settingsFolder() + QStringLiteral("/user"));
    EXPECT_EQ(_mra_GetUserDirInfo(2, 0, buffer, 260), E_INVALIDARG);
    EXPECT_EQ(_mra_GetUserDirInfo(1, 0, nullptr, 260), E_INVALIDARG);
    char16_t tiny[2] = {};
    EXPECT_EQ(_mra_GetUserDirInfo(1, 0, tiny, 2), E_FAIL);
}
