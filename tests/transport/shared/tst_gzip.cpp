// Inflating gzip members and zlib streams: same output for both, and failures
// for short, damaged and truncated input.
#include "transport/shared/kyexgzip.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QStringList>

#include <zlib.h>

namespace {

// Compresses with zlib itself; windowBits 15 gives a zlib stream, 31 a gzip member.
QByteArray deflateWith(const QByteArray &data, int windowBits)
{
    z_stream s{};
    EXPECT_EQ(deflateInit2(&s, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
    QByteArray out(int(deflateBound(&s, uLong(data.size()))) + 32, '\0');
    s.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    s.avail_in = uInt(data.size());
    s.next_out = reinterpret_cast<Bytef *>(out.data());
    s.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&s, Z_FINISH), Z_STREAM_END);
    out.resize(int(s.total_out));
    deflateEnd(&s);
    return out;
}

QByteArray sampleData(int size)
{
    QByteArray data;
    QRandomGenerator rng(42);
    while (data.size() < size)
        data += QByteArray::number(rng.bounded(1000)) + " slide title, ";
    data.resize(size);
    return data;
}

TEST(GzipUncompress, GzipAndZlibGiveTheSameOutput)
{
    // Sizes around the 1024-byte output blocks, and a large reply.
    for (int size : {1, 1023, 1024, 1025, 4096, 300000}) {
        const QByteArray data = sampleData(size);
        QByteArray fromGzip = "stale";
        QByteArray fromZlib;
        EXPECT_TRUE(gzipUncompress(deflateWith(data, 15 + 16), fromGzip)) << size;
        EXPECT_TRUE(gzipUncompress(deflateWith(data, 15), fromZlib)) << size;
        EXPECT_EQ(fromGzip, data) << size;
        EXPECT_EQ(fromZlib, data) << size;
    }
}

QStringList g_warnings;
void keepWarnings(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type == QtWarningMsg)
        g_warnings.append(text);
}

TEST(GzipUncompress, ShortInputIsRefusedWithAWarning)
{
    g_warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepWarnings);
    QByteArray out = "stale";
    const bool ok = gzipUncompress(QByteArray("\x1f\x8b\x08\x00", 4), out);
    qInstallMessageHandler(previous);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(out.isEmpty());
    EXPECT_EQ(g_warnings, QStringList{"uncompress: Input data is truncated"});
}

TEST(GzipUncompress, EmptyPayloadInflatesToNothing)
{
    QByteArray out = "stale";
    EXPECT_TRUE(gzipUncompress(deflateWith(QByteArray(), 31), out));
    EXPECT_TRUE(out.isEmpty());
}

TEST(GzipUncompress, FailuresLeaveOutEmpty)
{
    const QByteArray data = sampleData(20000);
    const QByteArray gz = deflateWith(data, 31);
    QByteArray damaged = gz;
    damaged[12] = char(damaged[12] ^ 0x5a);
    damaged[13] = char(damaged[13] ^ 0xa5);
    QByteArray badCrc = gz;
    badCrc[badCrc.size() - 6] = char(badCrc[badCrc.size() - 6] ^ 0xff);

    struct Case
    {
        const char *name;
        QByteArray input;
    };
    const Case cases[] = {
        {"empty", QByteArray()},
        {"four bytes", gz.left(4)},
        {"not compressed", QByteArray("plain text reply")},
        {"damaged", damaged},
        {"checksum", badCrc},
        {"truncated mid-data", gz.left(gz.size() / 2)},
        {"truncated in trailer", gz.left(gz.size() - 3)},
        {"zlib truncated", deflateWith(data, 15).chopped(2)},
    };
    for (const Case &c : cases) {
        QByteArray out = "stale";
        EXPECT_FALSE(gzipUncompress(c.input, out)) << c.name;
        EXPECT_TRUE(out.isEmpty()) << c.name;
    }
}

} // namespace
