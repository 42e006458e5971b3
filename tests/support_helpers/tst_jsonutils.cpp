/*
 * Checks the JSON helpers against small literals, a temporary config file and packed document
 * text. The helpers under test do not throw or return error codes here; a bad input shows up as a
 * fallback, an empty value or an output left alone, so the expectations are mainly about which of
 * these comes back. parse and gzip build the inputs in memory. The config case also reads the
 * captured log, since that is where an unreadable file is reported.
 */
#include "transport/shared/kyexjsonutils.h"

#include "mralite/kxloggerlitecontrol.h"

#include "kyextestutil.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>

#include <zlib.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {
// Malformed text gives an empty object rather than an error, so a typo in a literal appears as
// members that cannot be found.
QJsonObject parse(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// A gzip member (windowBits 31) of data.
QByteArray gzip(const QByteArray &data)
{
    z_stream stream{};
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
    // One deflate call with Z_FINISH must take the whole input, so the buffer starts at the upper
    // bound plus some spare bytes and is cut to total_out afterwards.
    QByteArray out(static_cast<int>(deflateBound(&stream, data.size())) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = data.size();
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = out.size();
    deflate(&stream, Z_FINISH);
    out.resize(static_cast<int>(stream.total_out));
    deflateEnd(&stream);
    return out;
}
} // namespace

TEST(JsonUtils, TypedGetters)
{
    const QJsonObject o = parse(R"({"arr":[1],"obj":{"a":1},"str":"s","b":true,"n":7,"f":2.5,"s5":"5","one":1})");
    EXPECT_EQ(getJsonArray(o, QStringLiteral("arr")).size(), 1);
    EXPECT_TRUE(getJsonArray(o, QStringLiteral("obj")).isEmpty());
    EXPECT_TRUE(getJsonArray(o, QStringLiteral("missing")).isEmpty());
    EXPECT_EQ(getJsonObject(o, QStringLiteral("obj")).value(QStringLiteral("a")).toInt(), 1);
    EXPECT_TRUE(getJsonObject(o, QStringLiteral("arr")).isEmpty());
    EXPECT_EQ(getJsonString(o, QStringLiteral("str")), QStringLiteral("s"));
    EXPECT_TRUE(getJsonString(o, QStringLiteral("n")).isEmpty());
    EXPECT_TRUE(getJsonBool(o, QStringLiteral("b"), false));
    EXPECT_FALSE(getJsonBool(o, QStringLiteral("one"), false));
    EXPECT_TRUE(getJsonBool(o, QStringLiteral("missing"), true));
    EXPECT_EQ(getJsonInt(o, QStringLiteral("n"), 3), 7);
    // A member that is present but no whole number gives 0, not the fallback: "5" and 2.5 both
    // yield 0 although 3 was passed. Only the absent member returns the caller's 7.
    EXPECT_EQ(getJsonInt(o, QStringLiteral("s5"), 3), 0);
    EXPECT_EQ(getJsonInt(o, QStringLiteral("f"), 3), 0);
    EXPECT_EQ(getJsonInt(o, QStringLiteral("missing"), 7), 7);
}

TEST(JsonUtils, ReadJsonConfigFile)
{
    const QString path = kyextest::tempFolder() + QStringLiteral("/c.cfg");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(u8"{\"k\": \"v\u4e2d\"}");
    // Closing flushes the buffered bytes, which the reader needs because it opens the path on its
    // own.
    file.close();
    // The old member proves that a successful read replaces the object instead of merging into it.
    QJsonObject out{{QStringLiteral("old"), 1}};
    kyexsupport::readJsonConfigFile(path, out);
    EXPECT_EQ(out.value(QStringLiteral("k")).toString(), QString::fromUtf8(u8"v\u4e2d"));
    EXPECT_FALSE(out.contains(QStringLiteral("old")));

    const QString missing = kyextest::tempFolder() + QStringLiteral("/none.cfg");
    // A file that cannot be opened leaves out with the content of the previous read and logs a
    // warning naming the path.
    kyexsupport::readJsonConfigFile(missing, out);
    EXPECT_EQ(out.value(QStringLiteral("k")).toString(), QString::fromUtf8(u8"v\u4e2d"));
    EXPECT_TRUE(kxloggerlite::contains(QStringLiteral("kyexaigcboxbase"),
                                       QStringLiteral("config file: [%1] open failure").arg(missing),
                                       kxloggerlite::Warning));
}

TEST(JsonUtils, PromptConfigText)
{
    // The shell's prompt configuration.
    EXPECT_EQ(promptConfigText(QStringLiteral("normal")), QStringLiteral("yex_normal"));
    EXPECT_EQ(promptConfigText(QStringLiteral("continue")), QStringLiteral("yex_generate_text_continue_prompt"));
    EXPECT_EQ(promptConfigText(QStringLiteral("secondSession")), QStringLiteral("yex_generate_text_sceond_session"));
    EXPECT_EQ(promptConfigText(QStringLiteral("number")), QString());
}

TEST(JsonUtils, ReadDocArray)
{
    const QString packed = QString::fromLatin1(gzip("[1,2]").toBase64());
    // An empty doc array does not count as content, so the packed text is used.
    QJsonObject o{{QStringLiteral("doc"), QJsonArray()}, {QStringLiteral("docGzip"), packed}};
    EXPECT_EQ(readDocArray(o), (QJsonArray{1, 2}));

    // docGzip still holds [1,2] here, so the result [3] shows that a filled doc array wins.
    o[QStringLiteral("doc")] = QJsonArray{3};
    EXPECT_EQ(readDocArray(o), QJsonArray{3});

    // qCompress puts a four-byte length before the zlib stream. Dropping it leaves plain zlib
    // data, which has to be accepted as well as gzip.
    const QString zlibPacked = QString::fromLatin1(qCompress(QByteArray("[4]")).mid(4).toBase64());
    EXPECT_EQ(readDocArray(QJsonObject{{QStringLiteral("docGzip"), zlibPacked}}), QJsonArray{4});

    EXPECT_TRUE(readDocArray(QJsonObject{{QStringLiteral("docGzip"), QStringLiteral("bm90IGd6aXAgZGF0YQ==")}}).isEmpty());
    const QString object = QString::fromLatin1(gzip("{\"a\":1}").toBase64());
    // This unpacks correctly, but to an object, and only an array is accepted.
    EXPECT_TRUE(readDocArray(QJsonObject{{QStringLiteral("docGzip"), object}}).isEmpty());
    QByteArray truncated = gzip("[1,2,3,4,5,6,7,8,9,10]");
    // A gzip member ends with eight bytes of checksum and length. Removing six leaves the
    // compressed data whole but the stream unfinished, and no partly read array may come back.
    truncated.chop(6);
    EXPECT_TRUE(readDocArray(QJsonObject{{QStringLiteral("docGzip"), QString::fromLatin1(truncated.toBase64())}}).isEmpty());
    EXPECT_TRUE(readDocArray(QJsonObject()).isEmpty());
}

TEST(JsonUtils, WholeNumbersOfAnySize)
{
    struct Case
    {
        QJsonValue value;
        qint64 int64;
        int int32;
        QString text;
    };
    const double nan = std::nan("");
    // Fractions are cut toward zero, so -7.9 gives -7. 3000000000 fits 64 bits but not int, so
    // only jsonTruncatedInt falls back to 99. The lowest 64-bit value is refused too, although it
    // is representable.
    const std::vector<Case> cases = {
        {QJsonValue(42), 42, 42, QStringLiteral("42")},
        {QJsonValue(-7.9), -7, -7, QStringLiteral("-7")},
        {QJsonValue(3000000000.0), 3000000000LL, 99, QStringLiteral("3000000000")},
        {QJsonValue(-2147483648.0), -2147483648LL, std::numeric_limits<int>::min(), QStringLiteral("-2147483648")},
        // Replies carry numbers no integer holds: the fallback, never a wrapped value.
        {QJsonValue(1e30), 99, 99, QString()},
        {QJsonValue(-9223372036854775808.0), 99, 99, QString()},
        {QJsonValue(9223372036854775808.0), 99, 99, QString()},
        {QJsonValue(nan), 99, 99, QString()},
        {QJsonValue(QStringLiteral("12")), 99, 99, QString()},
        {QJsonValue(), 99, 99, QString()},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(jsonTruncatedInt64(c.value, 99), c.int64) << c.value.toDouble();
        EXPECT_EQ(jsonTruncatedInt(c.value, 99), c.int32) << c.value.toDouble();
        EXPECT_EQ(jsonIntegerText(c.value), c.text) << c.value.toDouble();
    }
}
