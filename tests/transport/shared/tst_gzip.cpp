// Inflating gzip members and zlib streams: same output for both, every member
// of gzip data read as gzip -dc reads it, and failures for short, damaged and
// truncated input.
#include "transport/shared/kyexgzip.h"

#include "kyextestutil.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QStringList>

#include <zlib.h>

namespace {

// Compresses with zlib itself; windowBits 15 gives a zlib stream, 31 a gzip member.
QByteArray deflateWith(const QByteArray &data, int windowBits)
{
    // Zeroing the structure leaves the allocator fields null, which makes zlib use its own
    // allocation functions.
    z_stream s{};
    EXPECT_EQ(deflateInit2(&s, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // The bound leaves room for the worst case, so a single deflate call with Z_FINISH can reach
    // Z_STREAM_END.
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

// The fixed seed makes the result repeatable: the same size gives the same bytes at each call. The
// loop overshoots by part of a phrase and the resize cuts it to the exact size.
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
        // Old content in the output shows that gzipUncompress replaces it and does not append to
        // it.
        QByteArray fromGzip = "stale";
        QByteArray fromZlib;
        EXPECT_TRUE(gzipUncompress(deflateWith(data, 15 + 16), fromGzip)) << size;
        EXPECT_TRUE(gzipUncompress(deflateWith(data, 15), fromZlib)) << size;
        EXPECT_EQ(fromGzip, data) << size;
        EXPECT_EQ(fromZlib, data) << size;
    }
}

// A Qt message handler is a plain function pointer and cannot capture a local list, so the
// warnings are collected here. Clear it before installing the handler.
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
    // The previous handler goes back before the checks, so it is restored even if one of them
    // fails.
    qInstallMessageHandler(previous);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(out.isEmpty());
    EXPECT_EQ(g_warnings, QStringList{"uncompress: Input data is truncated"});
}

// An empty output is a success here, so callers must go by the return value and not by the size of
// the output.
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
    // The gzip header that zlib writes takes 10 bytes, so bytes 12 and 13 lie in the compressed
    // data.
    damaged[12] = char(damaged[12] ^ 0x5a);
    damaged[13] = char(damaged[13] ^ 0xa5);
    QByteArray badCrc = gz;
    // A gzip member ends in 8 bytes, four of checksum and then four of length. The sixth byte from
    // the end is thus the third of the checksum, and the data before it stays intact.
    badCrc[badCrc.size() - 6] = char(badCrc[badCrc.size() - 6] ^ 0xff);

    struct Case
    {
        const char *name;
        QByteArray input;
    };
    // The two cuts near the end leave the compressed data whole. Three bytes off the gzip text
    // keep the checksum and one byte of the length; two bytes off the zlib text halve its 4-byte
    // checksum. Output already inflated must still be thrown away.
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

// Compressed by a real writer (Debian's gzip or pigz) from its standard input.
QByteArray compressWith(const QString &program, const QByteArray &data, const QStringList &options = {})
{
    return kyextest::runProgram(program, QStringList(options) << "-c", QString(), data);
}

// What gzip -dc makes of the bytes, and its exit status (2: a warning only).
QByteArray gzipDecompress(const QByteArray &in, int *exitCode)
{
    return kyextest::runProgram("gzip", {"-dc"}, QString(), in, exitCode);
}

TEST(GzipUncompress, ReadsEveryMemberAsGzipDoes)
{
    const QByteArray a = sampleData(3000);
    const QByteArray b = sampleData(70000).toUpper();
    const QByteArray c = "last member\n";
    const QByteArray gzA = compressWith("gzip", a);
    const QByteArray pigzB = compressWith("pigz", b);

    struct Case
    {
        const char *name;
        QByteArray input;
        QByteArray plain;
    };
    // Bytes after the last member that do not start another one are ignored, be they zeros or
    // text, and a member with no content does not end the reading.
    const Case cases[] = {
        {"gzip", gzA, a},
        {"pigz", pigzB, b},
        {"pigz in independent blocks", compressWith("pigz", b, {"-i", "-b", "32"}), b},
        {"gzip then pigz", gzA + pigzB, a + b},
        {"empty first member", compressWith("gzip", QByteArray()) + gzA, a},
        {"three members", gzA + pigzB + compressWith("gzip", c, {"-9"}), a + b + c},
        {"trailing zeros", gzA + QByteArray(512, '\0'), a},
        {"trailing garbage", gzA + pigzB + "not gzip\n", a + b},
    };
    for (const Case &k : cases) {
        int gzipStatus = -1;
        // The expected text is first checked against gzip itself, so the table cannot drift from
        // the behaviour it stands for. Trailing garbage makes gzip warn, hence status 2 is
        // accepted.
        EXPECT_EQ(gzipDecompress(k.input, &gzipStatus), k.plain) << k.name;
        EXPECT_TRUE(gzipStatus == 0 || gzipStatus == 2) << k.name;
        QByteArray out = "stale";
        EXPECT_TRUE(gzipUncompress(k.input, out)) << k.name;
        EXPECT_EQ(out, k.plain) << k.name;
    }
}

// Success is all or nothing: the first member is sound in each case, yet its bytes must not be
// handed out once a later one fails.
TEST(GzipUncompress, DamagedOrCutLaterMemberFailsTheWholeCall)
{
    const QByteArray first = compressWith("gzip", sampleData(5000));
    const QByteArray second = compressWith("pigz", sampleData(40000).toUpper());
    // Takes the array by value, so the original member stays whole for the other cases.
    auto flipped = [](QByteArray bytes, int at) {
        bytes[at] = char(bytes[at] ^ 0x5a);
        return bytes;
    };

    struct Case
    {
        const char *name;
        QByteArray input;
    };
    // A single byte that could begin the magic counts as a cut member, not as trailing garbage.
    // Counting from the end, byte 6 falls in the checksum and byte 2 in the length; index 2 from
    // the start is the method byte, right after the two magic bytes.
    const Case cases[] = {
        {"second cut in its data", first + second.left(second.size() / 2)},
        {"second cut in its trailer", first + second.chopped(3)},
        {"second cut after the magic", first + second.left(2)},
        {"second cut after one byte", first + second.left(1)},
        {"second damaged", first + flipped(second, second.size() / 2)},
        {"second with a wrong checksum", first + flipped(second, second.size() - 6)},
        {"second with a wrong length", first + flipped(second, second.size() - 2)},
        {"second of an unknown method", first + flipped(second, 2)},
        {"middle damaged", first + flipped(second, second.size() / 2) + first},
    };
    for (const Case &k : cases) {
        int gzipStatus = -1;
        gzipDecompress(k.input, &gzipStatus);
        // Status 1 is gzip's error, as opposed to the warning status 2, so gzip itself confirms
        // that each input is one to refuse.
        EXPECT_EQ(gzipStatus, 1) << k.name;
        QByteArray out = "stale";
        EXPECT_FALSE(gzipUncompress(k.input, out)) << k.name;
        EXPECT_TRUE(out.isEmpty()) << k.name;
    }
}

} // namespace
