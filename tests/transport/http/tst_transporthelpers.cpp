// Body cipher, CSRF token, AI server addresses and configuration getters,
// AI-gateway headers, the sign-in check and the request limit's remote setting.
#include "transport/bridges/kxaigatewayhelper.h"
#include "transport/http/kxaiserverconfig.h"
#include "transport/http/kxrequestencrypt.h"
#include "transport/http/kxyexaigcnetwork.h"

#include "kyextestutil.h"

#include "mralite/kaccountsdkcontrol.h"
#include "mralite/kdomainmgrcontrol.h"
#include "mralite/kvivarorcontrol.h"
#include "mralite/kxloggerlitecontrol.h"
#include "mralite/mralitefeatures.h"
#include "vrx/khostconfigcontrol.h"
#include "vrx/ksettings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

namespace {
// Stores the key as Base64 and the IV as plain characters in the kyexaigc group, under the names
// that kxcipherkeys gives. A test that expects encryptBody to succeed calls this first.
void setCipherSettings()
{
    vrx::KPluginsSettings settings;
    settings.beginGroup(QStringLiteral("kyexaigc"));
    settings.setValue(QLatin1String(kxcipherkeys::bodyCipherKey()),
                      QString::fromLatin1(QByteArray("0123456789abcdef0123456789abcdef").toBase64()));
    settings.setValue(QLatin1String(kxcipherkeys::bodyCipherIv()), QStringLiteral("fedcba9876543210"));
}
} // namespace

// Each step reuses the text made by the first encryptBody call or a broken one, so both failure
// kinds of decryptJsonResponse (unreadable cipher text, and readable text that is not an object)
// are seen to end in the same empty object.
TEST(BodyCipher, RoundTripAndFailures)
{
    setCipherSettings();
    const QByteArray cipher = encryptBody("{\"a\":1}");
    // An empty array is how encryptBody reports failure. Stopping here keeps the decrypting checks
    // below from running on nothing.
    ASSERT_FALSE(cipher.isEmpty());
    EXPECT_NE(cipher, QByteArray("{\"a\":1}"));
    bool ok = false;
    EXPECT_EQ(decryptBody(cipher, &ok), QByteArray("{\"a\":1}"));
    EXPECT_TRUE(ok);
    EXPECT_EQ(decryptJsonResponse(cipher).value("a"), 1);
    // Not a cipher text: nothing comes out, and the failure is told.
    EXPECT_TRUE(decryptBody("not a cipher text", &ok).isEmpty());
    EXPECT_FALSE(ok);
    EXPECT_TRUE(decryptJsonResponse("not a cipher text").isEmpty());
    // A plain text that is a JSON array gives an empty object.
    EXPECT_TRUE(decryptJsonResponse(encryptBody("[1,2]")).isEmpty());
}

// Writes no cipher settings itself, so it needs a start with no key stored. The log is cleared
// first, so that the line found below comes from this call.
TEST(BodyCipher, MissingKeyMaterialFailsWithALogLineAndNoSecret)
{
    kxloggerlite::clear();
    EXPECT_TRUE(encryptBody("x").isEmpty());
    EXPECT_TRUE(kxloggerlite::containsFragment("kyexnavimobase", "bodyCipherKey"));
}

// Neither the V7EncryptRequest switch nor an encrypt mode is set here. The true result therefore
// means that the request may be sent, not that it was enciphered.
TEST(RequestEncryption, OffLeavesEverythingAsItWas)
{
    QNetworkRequest request(QUrl("http://127.0.0.1:1/api/x?q=1"));
    request.setRawHeader("X-A", "1");
    QByteArray body = "{}";
    EXPECT_TRUE(encryptRequestV7(request, "POST", "http://127.0.0.1:1", body)) << "nothing to encipher";
    EXPECT_EQ(request.url().toString(), "http://127.0.0.1:1/api/x?q=1");
    EXPECT_EQ(request.rawHeaderList(), QList<QByteArray>{"X-A"});
    EXPECT_EQ(body, "{}");
    EXPECT_EQ(decryptResponseV7("abc"), "abc");
}

TEST(RequestEncryption, RefusalIsToldAndLeavesTheRequestUnchanged)
{
    // The switch and the mode are both needed to get as far as encryptHttpData, which the recorder
    // then makes fail.
    vrx::hostconfig::setSupported("V7EncryptRequest", true);
    kdomainmgr::control::setEncryptMode(1);
    kdomainmgr::control::recorder().setFailing("encryptHttpData", true);
    QNetworkRequest request(QUrl("http://127.0.0.1:1/api/x?q=1"));
    QByteArray body = "{}";
    // Returns true although the cipher call is set to fail: without a base address that failure
    // never counts.
    EXPECT_TRUE(encryptRequestV7(request, "POST", QString(), body)) << "no base address: nothing to encipher";
    EXPECT_FALSE(encryptRequestV7(request, "POST", "http://127.0.0.1:1", body)) << "the caller must not send it";
    // After a refusal the address, headers and body must all be as before. A leftover
    // Encryption-Algorithm header would announce an encryption that did not take place.
    EXPECT_EQ(request.url().toString(), "http://127.0.0.1:1/api/x?q=1");
    EXPECT_FALSE(request.hasRawHeader("Encryption-Algorithm"));
    EXPECT_EQ(body, "{}");
}

// Three things must come together for a token: a csrf entry in the login cookie, the
// HeaderContainsCsrf switch and feature 0x40000. The test adds the feature last and then takes the
// switch away, so each of these two is seen to block the token alone.
TEST(CsrfToken, OnlyInAPrivateDeploymentThatAsksForIt)
{
    KAccountRecord record;
    // The csrf entry stands between two others, so the token has to end at the semicolon: tok123,
    // without the path entry.
    record.loginCookie = QStringLiteral("sid=1; csrf=tok123; path=/");
    kaccountsdk::control::setRecord(record);
    vrx::hostconfig::setSupported("HeaderContainsCsrf", true);
    EXPECT_TRUE(csrfToken().isEmpty()) << "standard deployment";
    QNetworkRequest plain;
    setCsrfHeader(plain);
    // With no token the header is left out altogether, not set to an empty value.
    EXPECT_FALSE(plain.hasRawHeader("X-CSRFToken"));

    mralite::control::setSupported(0x40000, true);
    EXPECT_EQ(csrfToken(), "tok123");
    QNetworkRequest request;
    setCsrfHeader(request);
    EXPECT_EQ(request.rawHeader("X-CSRFToken"), "tok123");
    EXPECT_EQ(csrfHeaderPair(), qMakePair(QStringLiteral("X-CSRFToken"), QStringLiteral("tok123")));
    vrx::hostconfig::setSupported("HeaderContainsCsrf", false);
    EXPECT_EQ(csrfHeaderPair(), qMakePair(QString(), QString()));
}

// The order of the steps matters, as each adds one setting to those before. The standard
// deployment takes the aiapichatserver address; with feature 0x40000 the ai address wins, and
// without one the root address with /aiserver appended is used.
TEST(AiServerConfig, BaseAddressByDeployment)
{
    kdomainmgr::control::setDomainUrl("aiapichatserver", "https://chat.example");
    kdomainmgr::control::setDomainUrl("root", "https://root.example");
    EXPECT_EQ(resolveAiServerBaseUrl(), "https://chat.example");
    mralite::control::setSupported(0x40000, true);
    EXPECT_EQ(resolveAiServerBaseUrl(), "https://root.example/aiserver");
    kdomainmgr::control::setDomainUrl("ai", "https://ai.example");
    EXPECT_EQ(resolveAiServerBaseUrl(), "https://ai.example");
    // The chat address does not follow the deployment: it stays the same with the feature on and
    // an ai address set.
    EXPECT_EQ(aiChatServerUrl(), "https://chat.example");
    // Without a domain manager the result is empty; no built-in address steps in.
    kdomainmgr::control::setAvailable(false);
    EXPECT_TRUE(resolveAiServerBaseUrl().isEmpty());
}

TEST(AiServerConfig, RequestLimitFromTheRemoteConfiguration)
{
    struct Case
    {
        QJsonValue item;
        int expected;
    };
    // A whole number is taken as it is, while a string, null or boolean is not converted and gives
    // 8. The object form is a number with a tolerance: 6.9996 lies 0.0004 from 7, within 0.001, so
    // it counts as 7.
    const Case cases[] = {{7, 7},
                          {7.5, 8},
                          {"7", 8},
                          {QJsonValue(QJsonValue::Null), 8},
                          {true, 8},
                          {QJsonObject{{"$number", 6.9996}, {"$tolerance", 0.001}}, 7}};
    for (const Case &c : cases) {
        kvivaror::control::setListData(60798, QJsonArray{QJsonObject{{"networkMaxConcurrentCount", c.item}}});
        EXPECT_EQ(readNetworkMaxConcurrentCount(), c.expected) << QJsonDocument(QJsonArray{c.item}).toJson().constData();
    }
    // A project that is absent altogether gives the same 8 as an unusable value.
    kvivaror::control::removeProject(60798);
    EXPECT_EQ(readNetworkMaxConcurrentCount(), 8);
}

// Run in a child process: the shared client reads its limit once per process.
TEST(AiServerConfig, ChildSharedClientLimit)
{
    // The variable is set only by the parent test below. In an ordinary run the shared client may
    // already exist with another limit.
    if (qEnvironmentVariableIsEmpty("KYEX_CHILD_LIMIT"))
        GTEST_SKIP() << "runs in a child process";
    // Must come before the first instance() call, because a later change would no longer reach the
    // client.
    kvivaror::control::setListData(60798, QJsonArray{QJsonObject{{"networkMaxConcurrentCount", 3}}});
    EXPECT_EQ(KxYexAigcNetwork::instance()->maxConcurrent(), 3);
}

TEST(AiServerConfig, SharedClientTakesItsLimitFromTheRemoteSetting)
{
    QProcess child;
    // setProcessEnvironment replaces the child's whole environment, so the variable is added to a
    // copy of the current one.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("KYEX_CHILD_LIMIT", "1");
    child.setProcessEnvironment(env);
    child.start(kyextest::testBinary(), {"--gtest_filter=AiServerConfig.ChildSharedClientLimit"});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QByteArray out = child.readAllStandardOutput();
    EXPECT_EQ(child.exitCode(), 0) << out.constData();
    // The exit code alone is not enough: a run whose only test was skipped, or whose filter
    // matched nothing, also exits with 0. This text shows that the test really ran.
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.constData();
}

TEST(AiServerConfig, DefaultInstructionIdsByEdition)
{
    EXPECT_EQ(buildAiConfigModelIds().first(), "941439133341978624");
    vrx::hostconfig::setValue("AIConfig", "version", "vu");
    const QVector<QString> vu = buildAiConfigModelIds();
    // Stops the test on a wrong size, since first() and last() need a vector that is not empty.
    ASSERT_EQ(vu.size(), 7);
    EXPECT_EQ(vu.first(), "1069383092268957696");
    EXPECT_EQ(vu.last(), "1069382626491498496");
}

TEST(AiServerConfig, JsonConfigFile)
{
    // The entry serves both halves of the test: it must survive the missing file, and must be gone
    // after the good one, because a successful read replaces the object and does not merge into
    // it.
    QJsonObject out{{"kept", true}};
    kxloggerlite::clear();
    const QString missing = kyextest::tempFolder() + "/missing.json";
    readJsonConfigFile(missing, out);
    EXPECT_EQ(out.value("kept"), true);
    EXPECT_EQ(kxloggerlite::linesOf("kyexnavimo").size(), 1);
    EXPECT_TRUE(kxloggerlite::contains("kyexnavimo", QStringLiteral("config file: [%1] open failure").arg(missing)));
    QFile file(kyextest::tempFolder() + "/cfg.json");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{\"a\": 2}");
    // Closing flushes the text to disk before readJsonConfigFile opens the file by name.
    file.close();
    readJsonConfigFile(file.fileName(), out);
    EXPECT_EQ(out, QJsonObject({{"a", 2}}));
}

TEST(AiGateway, HeaderSet)
{
    const QVariantMap a = aiGatewayHeaders();
    const QVariantMap b = aiGatewayHeaders();
    // The count together with the 15 names below pins the exact set, so an added header fails the
    // test as well as a lost one.
    EXPECT_EQ(a.size(), 15);
    for (const char *name : {"X-Api-Ver", "X-Client-Type", "X-Component", "X-Client-Ver", "Date", "x-client-request-id",
                             "x-client-chan", "x-device-id", "x-client-lang", "x-client-entrance", "X-Client-Guid",
                             "X-Client-Product", "Content-Type", "Accept", "Connection"})
        EXPECT_TRUE(a.contains(name)) << name;
    EXPECT_EQ(a.value("X-Api-Ver"), "0.2.0");
    EXPECT_EQ(a.value("x-client-lang"), "zh-CN");
    EXPECT_TRUE(a.value("Date").toString().endsWith(" GMT"));
    // The id is made anew at each call, so headers must not be kept and reused for another
    // request.
    EXPECT_NE(a.value("x-client-request-id"), b.value("x-client-request-id"));
}

TEST(AiGateway, SignedInOnlyWhenTheAccountSaysSo)
{
    struct Case
    {
        int loginState;
        bool expected;
    };
    for (const Case c : {Case{1, true}, Case{2, false}, Case{0, false}, Case{3, false}}) {
        KAccountRecord record;
        record.loginState = c.loginState;
        kaccountsdk::control::setRecord(record);
        EXPECT_EQ(isLoginOn(), c.expected) << c.loginState;
    }
    KAccountRecord signedIn;
    signedIn.loginState = 1;
    kaccountsdk::control::setRecord(signedIn);
    // The record still says signed in, so the false result comes from the missing account alone.
    // The account is put back before the next step for the same reason.
    kaccountsdk::control::setAccountAvailable(false);
    EXPECT_FALSE(isLoginOn());
    kaccountsdk::control::setAccountAvailable(true);
    kaccountsdk::control::setAvailable(false);
    EXPECT_FALSE(isLoginOn());
}
