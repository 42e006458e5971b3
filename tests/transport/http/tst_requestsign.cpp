// Request signature, HTTP date, client request ids and unique ids.
#include "transport/http/kxrequestsign.h"
#include "transport/http/kxuniqueid.h"

#include "kyextestutil.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>

namespace {
QByteArray bytes(int n, char c)
{
    return QByteArray(n, c);
}
} // namespace

// RFC 2202 test cases for HMAC-SHA1.
TEST(RequestSign, HmacSha1MatchesRfc2202)
{
    struct Case
    {
        QByteArray key;
        QByteArray data;
        const char *digest;
    };
    const Case cases[] = {
        {bytes(20, 0x0b), "Hi There", "b617318655057264e28bc0b6fb378c8ef146be00"},
        {"Jefe", "what do ya want for nothing?", "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
        {bytes(20, char(0xaa)), bytes(50, char(0xdd)), "125d7342b9ac11cd91a39af48aa17b4f63f175d3"},
        {QByteArray::fromHex("0102030405060708090a0b0c0d0e0f10111213141516171819"), bytes(50, char(0xcd)),
         "4c9007f4026250c6bc8414f9bf50c86c2d7235da"},
        {bytes(20, 0x0c), "Test With Truncation", "4c1a03424b55e07fe7f27be1d58bb9324a9a5a04"},
        // 80-byte keys are hashed first.
        {bytes(80, char(0xaa)), "Test Using Larger Than Block-Size Key - Hash Key First",
         "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
        {bytes(80, char(0xaa)), "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data",
         "e8e99d0f45237d786d6bbaa7965c7808bbff1a91"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(hmacSha1(c.key, c.data), QString::fromLatin1(c.digest)) << c.data.constData();
}

TEST(RequestSign, KeyOfExactlyOneBlockIsNotHashed)
{
    // A 64-byte key is used as it is: its digest as key gives another result.
    const QByteArray key = bytes(64, 'k');
    const QByteArray hashedKey = QCryptographicHash::hash(key, QCryptographicHash::Sha1);
    EXPECT_NE(hmacSha1(key, "message"), hmacSha1(hashedKey, "message"));
    EXPECT_EQ(hmacSha1(key, "message").size(), 40);
    // ... while a longer key and its digest are the same key.
    const QByteArray longKey = bytes(65, 'k');
    EXPECT_EQ(hmacSha1(longKey, "message"),
              hmacSha1(QCryptographicHash::hash(longKey, QCryptographicHash::Sha1), "message"));
}

TEST(RequestSign, SignatureSkipsEmptyFieldsAndLowerCases)
{
    const QString secret = QStringLiteral("test-secret");
    const QString signature = buildRequestSignature(secret, "GET", "/Api/X", "", "", "Application/Json", "zep-pc");
    const QString expected = QString::fromLatin1(
        hmacSha1(secret.toUtf8(), "get&/api/x&application/json&zep-pc").toUtf8().toBase64());
    EXPECT_EQ(signature, expected);
    EXPECT_EQ(signature.size(), 56);
    EXPECT_TRUE(signature.endsWith(QLatin1String("==")));
}

TEST(RequestSign, HttpDateIsEnglishAnd24Hour)
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(httpDate(QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3), Qt::UTC)),
              QStringLiteral("Tue, 05 Mar 2024 09:07:03 GMT"));
    EXPECT_EQ(httpDate(QDateTime(QDate(2024, 3, 5), QTime(21, 7, 3), Qt::UTC)),
              QStringLiteral("Tue, 05 Mar 2024 21:07:03 GMT"));
    // A local time is written in UTC.
    const QDateTime plusTwo(QDate(2024, 3, 5), QTime(23, 7, 3), Qt::OffsetFromUTC, 2 * 3600);
    EXPECT_EQ(httpDate(plusTwo), QStringLiteral("Tue, 05 Mar 2024 21:07:03 GMT"));
    QLocale::setDefault(saved);
    EXPECT_TRUE(httpDateNow().endsWith(QLatin1String(" GMT")));
}

TEST(RequestSign, ClientRequestIdTag)
{
    EXPECT_EQ(kxrequestsign::clientRequestIdTag(QHostAddress("10.1.3.45"), "0123456789abcdef0123456789abcdef"),
              QStringLiteral("3.45"));
    EXPECT_EQ(kxrequestsign::clientRequestIdTag(QHostAddress(), "0123456789abcdef0123456789abcdef"),
              QStringLiteral("abcdef"));
    EXPECT_EQ(kxrequestsign::clientRequestIdTag(QHostAddress("::1"), "0123456789abcdef0123456789abcdef"),
              QStringLiteral("abcdef"));
}

TEST(RequestSign, ClientRequestIdsShareOneTag)
{
    const QRegularExpression form(QStringLiteral("^(\\d+)_([0-9.a-f]+)_([0-9a-f]{12})$"));
    QSet<QString> tags;
    QSet<QString> ids;
    for (int i = 0; i < 50; ++i) {
        const QString id = newClientRequestId();
        const QRegularExpressionMatch m = form.match(id);
        ASSERT_TRUE(m.hasMatch()) << id.toStdString();
        tags.insert(m.captured(2));
        ids.insert(id);
    }
    EXPECT_EQ(tags.size(), 1);
    EXPECT_EQ(ids.size(), 50);
    const QHostAddress local = localIPv4Address();
    if (!local.isNull()) {
        const quint32 v = local.toIPv4Address();
        EXPECT_EQ(*tags.begin(), QStringLiteral("%1.%2").arg((v >> 8) & 0xff).arg(v & 0xff));
    }
}

TEST(UniqueId, TagOfAddressOrRandomNumber)
{
    EXPECT_EQ(kxuniqueid::tagFor(QHostAddress("10.20.30.40"), 0), "30.40");
    // Without an IPv4 address: six digits, zero padded.
    EXPECT_EQ(kxuniqueid::tagFor(QHostAddress(), 0), "000000");
    EXPECT_EQ(kxuniqueid::tagFor(QHostAddress(), 185000), "000043");
    EXPECT_EQ(kxuniqueid::tagFor(QHostAddress(), 0xffffffffu), "999999");
    EXPECT_EQ(kxuniqueid::tagFor(QHostAddress("::1"), 0x80000000u), "500000");
}

TEST(UniqueId, IdsOfOneProcess)
{
    const std::string a = generateUniqueId();
    const std::string b = generateUniqueId();
    const QRegularExpression form(QStringLiteral("^-?\\d+_([0-9.]+)_([0-9a-f]{12})$"));
    const auto ma = form.match(QString::fromStdString(a));
    const auto mb = form.match(QString::fromStdString(b));
    ASSERT_TRUE(ma.hasMatch()) << a;
    ASSERT_TRUE(mb.hasMatch()) << b;
    EXPECT_EQ(ma.captured(1), mb.captured(1));
    EXPECT_NE(ma.captured(2), mb.captured(2));
}
