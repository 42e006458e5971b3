#include "mralite/kaesencrypt.h"
#include "mralite/kcryptocontrol.h"
#include "mralite/kdatacollection.h"
#include "mralite/kmxqinfoc.h"
#include "mralite/kmxqinfocdetail.h"
#include "mralite/kdomainmgr.h"
#include "mralite/kdomainmgrcontrol.h"
#include "mralite/kfontlibrary.h"
#include "mralite/kfontlibrarycontrol.h"
#include "mralite/kuserappdatapath.h"
#include "mralite/kxonlinefontcontroller.h"
#include "mralite/kxonlinefontcontrollercontrol.h"
#include "mralite/krsaencrypt.h"
#include "mralite/kvivaror.h"
#include "mralite/kvivarorcontrol.h"
#include "mralite/kxapplication.h"
#include "mralite/mralitefeatures.h"

#include "kyextestopenssl.h"
#include "kyextestutil.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

TEST(HostApplication, ShellObjectsAnswerNullUntilSet)
{
    ASSERT_NE(kxApp, nullptr);
    EXPECT_EQ(kxApp->coreApplication(), nullptr);
    EXPECT_EQ(kxApp->currentMainWindow(), nullptr);
    EXPECT_EQ(kxApp->childProcess(), nullptr);
    EXPECT_NE(kxApp->getDomainMgr(), nullptr);
    kdomainmgr::control::setAvailable(false);
    EXPECT_EQ(kxApp->getDomainMgr(), nullptr);
}

TEST(HostFeatures, IntranetFlagIsScriptable)
{
    EXPECT_FALSE(mralite::isSupported(0x40000));
    mralite::control::setSupported(0x40000, true);
    EXPECT_TRUE(mralite::isSupported(0x40000));
    EXPECT_FALSE(mralite::isSupported(0x20000));
}

TEST(HostVivaror, MapAndListFormsFromJson)
{
    using namespace kvivaror::control;
    setMapData(44322, QJsonObject{{QStringLiteral("totalWordCount"), 300},
                                  {QStringLiteral("flag"), true},
                                  {QStringLiteral("exact"), QJsonObject{{QStringLiteral("$number"), 12.0000001},
                                                                        {QStringLiteral("$tolerance"), 0.001}}},
                                  {QStringLiteral("arr"), QJsonArray{QStringLiteral("3"), 5.6, QJsonValue()}},
                                  {QStringLiteral("odd"), QJsonObject{{QStringLiteral("$kind"), 9}}}});
    setListData(60798, QJsonArray{QJsonObject{{QStringLiteral("defaultppt"), true}}, QJsonObject{}});
    setListData(1, QJsonArray{QJsonValue()});

    KVivaror *v = KVivaror::getInstance();
    ASSERT_NE(v, nullptr);
    auto data = v->getData(44322);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->items.value(QStringLiteral("totalWordCount"))->kind, RemoteConfigValue::Number);
    EXPECT_EQ(data->items.value(QStringLiteral("totalWordCount"))->numberValue, 300.0);
    EXPECT_TRUE(data->items.value(QStringLiteral("flag"))->boolValue);
    EXPECT_DOUBLE_EQ(data->items.value(QStringLiteral("exact"))->tolerance, 0.001);
    const auto arr = data->items.value(QStringLiteral("arr"));
    ASSERT_EQ(arr->elements.size(), 3);
    EXPECT_EQ(arr->elements[0]->kind, RemoteConfigValue::Text);
    EXPECT_TRUE(arr->elements[2].isNull());
    EXPECT_EQ(data->items.value(QStringLiteral("odd"))->kind, 9);
    EXPECT_FALSE(v->getData(128, 44322));
    EXPECT_FALSE(v->getData(99999));

    auto list = v->getData(128, 60798);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->records.size(), 2);
    EXPECT_TRUE(list->records[0]->items.value(QStringLiteral("defaultppt"))->boolValue);
    EXPECT_TRUE(v->getData(128, 1)->records.first().isNull());
    EXPECT_FALSE(v->getData(7, 60798));
    EXPECT_EQ(recorder().count(QStringLiteral("getListData")), 4);

    recorder().failNext(QStringLiteral("getData"));
    EXPECT_FALSE(v->getData(44322));
    setAvailable(false);
    EXPECT_EQ(KVivaror::getInstance(), nullptr);
}

TEST(HostVivaror, ItemsChangeMidTestAndFixtureLoads)
{
    using namespace kvivaror::control;
    setListItem(68480, QStringLiteral("k"), valueFromJson(QJsonValue(1)));
    setListItem(68480, QStringLiteral("k"), valueFromJson(QJsonValue(2)));
    EXPECT_EQ(KVivaror::getInstance()->getData(128, 68480)->records.first()->items.value(QStringLiteral("k"))->numberValue, 2.0);
    setMapItem(5, QStringLiteral("n"), number(1.5, 0.1));
    EXPECT_DOUBLE_EQ(KVivaror::getInstance()->getData(5)->items.value(QStringLiteral("n"))->tolerance, 0.1);

    const QString path = kyextest::tempFolder() + QStringLiteral("/remote.json");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"map":{"49422":{"IsShowAIPrivacySecurity":true}},"list":{"59491":[{"isYexAIOutlineEditVisible":false}]}})");
    file.close();
    ASSERT_TRUE(loadFixture(path));
    EXPECT_TRUE(KVivaror::getInstance()->getData(49422)->items.value(QStringLiteral("IsShowAIPrivacySecurity"))->boolValue);
    EXPECT_TRUE(KVivaror::getInstance()->getData(128, 59491));
    EXPECT_FALSE(loadFixture(path + QStringLiteral(".missing")));
}

TEST(HostVivaror, ProjectInitSubscription)
{
    KVivaror *v = KVivaror::getInstance();
    bool ready = true, ok = true;
    v->checkProjectInited(128, ready, ok);
    EXPECT_FALSE(ready);
    EXPECT_FALSE(ok);
    QObject context;
    QList<QPair<qint64, bool>> calls;
    v->subscribeProjectInit(128, &context, [&](qint64 id, bool success) { calls.append({id, success}); });
    kvivaror::control::setProjectInited(60, true);
    kvivaror::control::setProjectInited(128, true);
    ASSERT_TRUE(kyextest::waitFor([&] { return !calls.isEmpty(); }));
    EXPECT_EQ(calls.first().first, 128);
    EXPECT_TRUE(calls.first().second);
    v->checkProjectInited(128, ready, ok);
    EXPECT_TRUE(ready && ok);
}

TEST(HostDomainMgr, AddressesAndEncryptMode)
{
    KDomainMgr *mgr = kxApp->getDomainMgr();
    EXPECT_EQ(mgr->getDomainUrl(QStringLiteral("fenroapizep")), QString());
    kdomainmgr::control::setDomainUrl(QStringLiteral("fenroapizep"), QStringLiteral("http://127.0.0.1:1234"));
    kdomainmgr::control::setFallbackUrl(QStringLiteral("http://127.0.0.1:9"));
    EXPECT_EQ(mgr->getDomainUrl(QStringLiteral("fenroapizep")), QStringLiteral("http://127.0.0.1:1234"));
    EXPECT_EQ(mgr->getDomainUrl(QStringLiteral("api")), QStringLiteral("http://127.0.0.1:9"));
    EXPECT_EQ(mgr->getConfigEncryptMode(), 0);
    kdomainmgr::control::setEncryptMode(1);
    EXPECT_EQ(mgr->getConfigEncryptMode(), 1);
    EXPECT_EQ(kdomainmgr::control::recorder().callsOf(QStringLiteral("getDomainUrl")).first().args.first().toString(),
              QStringLiteral("fenroapizep"));
}

TEST(HostDomainMgr, ReversibleRequestCipherAndReplies)
{
    KDomainMgr *mgr = kxApp->getDomainMgr();
    QString algorithm, encParams, apiParams, newBody;
    ASSERT_TRUE(mgr->encryptHttpData("http://h", "/v1/x", "a=1&b=2", "POST", "{\"k\":1}", algorithm, encParams,
                                     apiParams, newBody));
    EXPECT_FALSE(algorithm.isEmpty());
    EXPECT_FALSE(apiParams.contains(QStringLiteral("/v1/x")));
    const auto decoded = kdomainmgr::control::decodeRequest(apiParams, newBody.toUtf8());
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.path, QStringLiteral("/v1/x"));
    EXPECT_EQ(decoded.query, QStringLiteral("a=1&b=2"));
    EXPECT_EQ(decoded.verb, QStringLiteral("POST"));
    EXPECT_EQ(decoded.body, QByteArray("{\"k\":1}"));

    QByteArray plain;
    EXPECT_TRUE(mgr->decryptData(kdomainmgr::control::encryptReply("reply"), plain));
    EXPECT_EQ(plain, QByteArray("reply"));
    EXPECT_FALSE(mgr->decryptData("plain text", plain));
    EXPECT_TRUE(plain.isEmpty());

    kdomainmgr::control::recorder().failNext(QStringLiteral("encryptHttpData"));
    EXPECT_FALSE(mgr->encryptHttpData("h", "/p", "", "GET", "", algorithm, encParams, apiParams, newBody));
}

TEST(HostDomainMgr, CookieKeys)
{
    KDomainMgr *mgr = kxApp->getDomainMgr();
    const QString csrf = QStringLiteral("csrf=");
    EXPECT_EQ(mgr->parseKeyFromCookie(QStringLiteral("sid=1; csrf=abc; x=2"), csrf), QStringLiteral("abc"));
    EXPECT_EQ(mgr->parseKeyFromCookie(QStringLiteral("csrf=tok"), csrf), QStringLiteral("tok"));
    EXPECT_EQ(mgr->parseKeyFromCookie(QStringLiteral("xcsrf=no; csrf=yes"), csrf), QStringLiteral("yes"));
    EXPECT_EQ(mgr->parseKeyFromCookie(QStringLiteral("sid=1"), csrf), QString());
    EXPECT_EQ(mgr->parseKeyFromCookie(QString(), csrf), QString());
}

TEST(HostCrypto, AesCbcRoundTripKeySizesAndFailures)
{
    const QByteArray iv(16, 'i');
    for (int size : {16, 24, 32}) {
        const QByteArray key(size, 'k');
        QString cipher;
        ASSERT_TRUE(KAesEncrypt::aesEncryptCBCMode(key, iv, "hello world", cipher)) << size;
        QByteArray plain;
        ASSERT_TRUE(KAesEncrypt::aesDecryptCBCMode(key, iv, cipher, plain));
        EXPECT_EQ(plain, QByteArray("hello world"));
        EXPECT_EQ(KAesCodec::aesDecryptCBCMode(key, iv, KAesCodec::aesEncryptCBCMode(key, iv, "x")), QByteArray("x"));
    }
    QString cipher;
    EXPECT_FALSE(KAesEncrypt::aesEncryptCBCMode(QByteArray(10, 'k'), iv, "x", cipher));
    EXPECT_FALSE(KAesEncrypt::aesEncryptCBCMode(QByteArray(32, 'k'), QByteArray(3, 'i'), "x", cipher));
    QByteArray plain("stale");
    EXPECT_FALSE(KAesEncrypt::aesDecryptCBCMode(QByteArray(32, 'k'), iv, QStringLiteral("not base64 !"), plain));
    EXPECT_TRUE(plain.isEmpty());
    KAesEncrypt::aesEncryptCBCMode(QByteArray(32, 'k'), iv, "secret", cipher);
    EXPECT_FALSE(KAesEncrypt::aesDecryptCBCMode(QByteArray(32, 'w'), iv, cipher, plain) && plain == "secret");

    QString key;
    ASSERT_TRUE(KAesEncrypt::generateAesKey(key, 32));
    EXPECT_EQ(key.size(), 32);
    EXPECT_NE(key, KAesEncrypt::generateAesKey(32));
    kcrypto::control::recorder().failNext(QStringLiteral("aesEncryptCBCMode"));
    EXPECT_FALSE(KAesEncrypt::aesEncryptCBCMode(QByteArray(32, 'k'), iv, "x", cipher));
    EXPECT_TRUE(cipher.isEmpty());
}

// Known answers computed once by OpenSSL's own command line, e.g.
// printf 'hello world' | openssl enc -aes-128-cbc -K 6b6b...6b -iv 6969...69 -base64 -A
TEST(HostCrypto, AesCbcGivesOpensslsCipherTexts)
{
    const QByteArray iv(16, 'i');
    const struct
    {
        int keySize;
        QByteArray plain;
        QString cipher;
    } vectors[] = {
        {16, "hello world", "EQDjSrgUGYwypxdk+eUFEw=="},
        {24, "hello world", "IRSgUif+cnVJXO/ZHXiKwg=="},
        {32, "hello world", "ioKNFMhJ1U5QPG7Ri3bZnA=="},
        {32, "0123456789abcdef", "Rx5kzFEEgumDBeMJG3j9vU8soT1Btfzmh7yfnEsaLxk="},
    };
    for (const auto &v : vectors) {
        SCOPED_TRACE(v.plain.toStdString() + " under a key of " + std::to_string(v.keySize));
        const QByteArray key(v.keySize, 'k');
        QString cipher;
        ASSERT_TRUE(KAesEncrypt::aesEncryptCBCMode(key, iv, v.plain, cipher));
        EXPECT_EQ(cipher, v.cipher);
        EXPECT_EQ(KAesCodec::aesEncryptCBCMode(key, iv, v.plain), v.cipher);
        QByteArray plain;
        ASSERT_TRUE(KAesEncrypt::aesDecryptCBCMode(key, iv, v.cipher, plain));
        EXPECT_EQ(plain, v.plain);
        EXPECT_EQ(KAesCodec::aesDecryptCBCMode(key, iv, v.cipher), v.plain);
    }
}

// What the helper enciphers under a key that openssl made, openssl deciphers.
TEST(HostCrypto, RsaCipherTextsDecipherWithOpenssl)
{
    const kyextest::OpensslRsaKey key = kyextest::opensslRsaKey(2048);
    ASSERT_FALSE(key.publicKeyPem.isEmpty());
    QString cipher;
    ASSERT_TRUE(KRsaEncrypt::rsaEncrypt(key.publicKeyPem, "aes-key-32", cipher));
    EXPECT_EQ(QByteArray::fromBase64(cipher.toLatin1()).size(), 256);
    EXPECT_EQ(kyextest::opensslRsaDecrypt(key, cipher), QByteArray("aes-key-32"));
}

TEST(HostCrypto, RsaEncryptWithPemOrBareKey)
{
    QString pub, priv;
    ASSERT_TRUE(kcrypto::control::generateRsaKeyPair(pub, priv, 1024));
    QString cipher;
    ASSERT_TRUE(KRsaEncrypt::rsaEncrypt(pub, "aes-key-32", cipher));
    EXPECT_EQ(kcrypto::control::rsaDecrypt(priv, cipher), QByteArray("aes-key-32"));

    QString bare = pub;
    bare.remove(QStringLiteral("-----BEGIN PUBLIC KEY-----")).remove(QStringLiteral("-----END PUBLIC KEY-----"));
    bare.remove(QLatin1Char('\n'));
    ASSERT_TRUE(KRsaEncrypt::rsaEncrypt(bare, "k2", cipher));
    EXPECT_EQ(kcrypto::control::rsaDecrypt(priv, cipher), QByteArray("k2"));

    EXPECT_FALSE(KRsaEncrypt::rsaEncrypt(QStringLiteral("garbage"), "x", cipher));
    EXPECT_TRUE(cipher.isEmpty());
    kcrypto::control::recorder().failNext(QStringLiteral("rsaEncrypt"));
    EXPECT_FALSE(KRsaEncrypt::rsaEncrypt(pub, "x", cipher));
}

TEST(HostDataCollection, UsageEventsAndGeneralEventsAreRecorded)
{
    kxApp->postUsageEvent(QStringLiteral("ai_open"), {{QStringLiteral("comp"), QStringLiteral("yex")}}, 3);
    const auto usage = kdatacollection::control::eventsNamed(QStringLiteral("ai_open"));
    ASSERT_EQ(usage.size(), 1);
    EXPECT_EQ(usage[0].fields.value(QStringLiteral("comp")), QStringLiteral("yex"));
    EXPECT_EQ(usage[0].flags, 3);

    ASSERT_NE(kxApp->getDcInfo(), nullptr);
    kxApp->getDcInfo()->postGeneralEvent(QStringLiteral("nps_showstate"), {}, 0, 0, 1000, true);
    ASSERT_EQ(kmxqinfoc::control::eventsNamed(QStringLiteral("nps_showstate")).size(), 1);
    EXPECT_EQ(kmxqinfoc::control::events().first().probability, 1000u);
    kmxqinfoc::control::setAbsent(true);
    EXPECT_EQ(kxApp->getDcInfo(), nullptr);

    EXPECT_FALSE(KMXqInfoCDetail::isFirebasePlatform());
    kmxqinfo::control::setFirebasePlatform(true);
    EXPECT_TRUE(KMXqInfoCDetail::isFirebasePlatform());
    EXPECT_EQ(KMXqInfoCDetail::getHdid3(), QStringLiteral("hdid3-test"));
}

TEST(HostVivaror, DataByIdAndLateProjectLoad)
{
    using namespace kvivaror::control;
    setIdData(60, 53334, QJsonArray{QJsonObject{{QStringLiteral("yex"), QStringLiteral("777")}}});
    KVivaror *v = KVivaror::getInstance();
    auto data = v->getData(53334, 60);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->records.first()->items.value(QStringLiteral("yex"))->textValue, QStringLiteral("777"));
    EXPECT_FALSE(v->getData(53335, 60));

    bool ready = true, ok = true;
    v->checkProjectInited(60, ready, ok);
    EXPECT_FALSE(ready);
    QObject context;
    QList<QPair<qint64, bool>> calls;
    v->subscribeProjectInit(60, &context, [&](qint64 id, bool success) { calls.append({id, success}); });
    setProjectInited(60, true);
    ASSERT_TRUE(kyextest::waitFor([&] { return !calls.isEmpty(); }));
    EXPECT_EQ(calls.first(), qMakePair(qint64(60), true));
}

TEST(HostFonts, PrivateFontsAreAddedByFileAndRemovedByName)
{
    const QString font = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf");
    const QString notAFont = kyextest::tempFolder() + QStringLiteral("/note.ttf");
    QFile file(notAFont);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a font");
    file.close();
    EXPECT_EQ(KFT_AddPrivateFont(notAFont.utf16(), 1, 0, 0, 0, 256, 1), 0);
    EXPECT_EQ(KFT_AddPrivateFont(font.utf16(), 1, 0, 0, 0, 256, 1), 1);
    EXPECT_EQ(kfontlibrary::control::privateFamilies(), QStringList{"DejaVu Serif"});
    EXPECT_EQ(KFT_RemovePrivateFont(QStringLiteral("DejaVu Sans").utf16()), 0);
    EXPECT_EQ(KFT_RemovePrivateFont(QStringLiteral("DejaVu Serif").utf16()), 1);
    EXPECT_TRUE(kfontlibrary::control::privateFamilies().isEmpty());
    const auto calls = kfontlibrary::control::recorder().calls();
    ASSERT_EQ(calls.size(), 4);
    EXPECT_EQ(calls[1].args, (QVariantList{font, 1, 0, 0, 0, 256, 1}));
    EXPECT_EQ(calls[3].name, "KFT_RemovePrivateFont");
}

TEST(HostFonts, OnlineFontsAndTheAppDataFolderAreScriptable)
{
    EXPECT_EQ(KxOnlineFontController::instance()->indexOfFont("Emu Sans"), -1);
    konlinefonts::control::setFonts({"Emu Serif", "Emu Sans"});
    EXPECT_EQ(KxOnlineFontController::instance()->indexOfFont("Emu Sans"), 1);
    EXPECT_EQ(KxOnlineFontController::instance()->indexOfFont("emu sans"), -1);
    EXPECT_EQ(_XGetOSUserAppDataPath(), kyextest::settingsFolder() + "/appdata");
    kappdatapath::control::setFolder("/data/users/emu");
    EXPECT_EQ(_XGetOSUserAppDataPath(), "/data/users/emu");
}
