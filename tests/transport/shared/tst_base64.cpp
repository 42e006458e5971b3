// The Base64 codec against known texts and against QByteArray's, and its
// refusal of text that is not padded Base64; each of its paths (the table
// codec and, where the processor has it, the AVX2 one) on its own too.
#include "transport/shared/kyexbase64.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

namespace {

struct Known
{
    QByteArray bytes;
    QByteArray text;
};

TEST(Base64, KnownTexts)
{
    const QList<Known> cases = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {QByteArray("\x00", 1), "AA=="},
        {QByteArray("\xff\xff\xff", 3), "////"},
        {QByteArray("\xfb\xef\xbe", 3), "++++"},
        {"Many hands make light work.", "TWFueSBoYW5kcyBtYWtlIGxpZ2h0IHdvcmsu"},
    };
    for (const Known &c : cases) {
        EXPECT_EQ(kyexbase64::encoded(c.bytes), c.text) << c.bytes.toHex().constData();
        EXPECT_EQ(kyexbase64::encodedSize(c.bytes.size()), c.text.size());
        const QByteArray back = kyexbase64::decoded(c.text);
        EXPECT_FALSE(back.isNull());
        EXPECT_EQ(back, c.bytes) << c.text.constData();
    }
}

// Every length up to a few blocks of the encoder's and decoder's wider
// steps, and a megabyte, against Qt's codec; decoded both apart and in place.
TEST(Base64, MatchesQtAtEveryLength)
{
    QRandomGenerator random(66);
    QList<int> sizes;
    for (int n = 0; n <= 100; ++n)
        sizes.append(n);
    sizes << (1 << 20) << (1 << 20) + 1 << (1 << 20) + 2;
    for (const int n : sizes) {
        QByteArray bytes(n, Qt::Uninitialized);
        for (char &c : bytes)
            c = char(random.bounded(256));
        const QByteArray text = kyexbase64::encoded(bytes);
        ASSERT_EQ(text, bytes.toBase64()) << n;
        ASSERT_EQ(kyexbase64::decoded(text), bytes) << n;
        QByteArray inPlace = text;
        const qint64 written = kyexbase64::decode(inPlace.constData(), inPlace.size(), inPlace.data());
        ASSERT_EQ(written, n);
        ASSERT_EQ(inPlace.left(n), bytes) << n;
    }
}

// The whole 12-bit range each character pair stands for, and every byte
// value at every place of a group.
TEST(Base64, EveryByteAtEveryPlace)
{
    QByteArray bytes;
    for (int a = 0; a < 256; ++a) {
        for (int place = 0; place < 3; ++place) {
            QByteArray group(3, '\x5a');
            group[place] = char(a);
            bytes += group;
        }
    }
    EXPECT_EQ(kyexbase64::encoded(bytes), bytes.toBase64());
    EXPECT_EQ(kyexbase64::decoded(bytes.toBase64()), bytes);
}

TEST(Base64, RefusesWhatIsNotPaddedBase64)
{
    const QList<QByteArray> refused = {
        "Zg",          // not a multiple of four
        "Zm9",         // not a multiple of four
        "Zg=",         // not a multiple of four
        "Z===",        // three padding characters
        "====",        // padding alone
        "Zg=a",        // padding before a letter
        "Zg==Zm9v",    // padding inside the text
        "Zm9v Zm9v",   // a blank
        "Zm9v\nZm9v",  // a line break
        "Zm9-",        // the URL alphabet
        "Zm9_",
        "Zm9vYmFyYmF6Zm9vYmFyYmF6Zm9v*mFy", // a stranger in a wide step
    };
    for (const QByteArray &text : refused) {
        EXPECT_TRUE(kyexbase64::decoded(text).isNull()) << text.constData();
        QByteArray out(text.size(), '\0');
        EXPECT_EQ(kyexbase64::decode(text.constData(), text.size(), out.data()), -1) << text.constData();
    }
    // Every byte outside the alphabet, at every place of a long text.
    const QByteArray good = QByteArray(40, 'x').toBase64();
    for (int c = 0; c < 256; ++c) {
        const char ch = char(c);
        if (QByteArrayLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/").contains(ch))
            continue;
        for (int at = 0; at < good.size(); ++at) {
            QByteArray text = good;
            text[at] = ch;
            if (ch == '=' && at >= good.size() - 2)
                continue; // padding where padding may stand
            ASSERT_TRUE(kyexbase64::decoded(text).isNull()) << c << " at " << at;
        }
    }
}

// The codec's paths, each called directly: the one the processor does not
// take is tested all the same.
struct Codec
{
    const char *name;
    qint64 (*encode)(const char *, qint64, char *);
    qint64 (*decode)(const char *, qint64, char *);
};

QList<Codec> codecs()
{
    QList<Codec> list{{"tables", &kyexbase64::detail::encodeScalar, &kyexbase64::detail::decodeScalar}};
#ifdef KYEXBASE64_AVX2
    if (kyexbase64::detail::hasAvx2())
        list.append({"avx2", &kyexbase64::detail::encodeAvx2, &kyexbase64::detail::decodeAvx2});
#endif
    return list;
}

QByteArray encodedBy(const Codec &codec, const QByteArray &bytes)
{
    // A guard past the text: nothing is written beyond it.
    const int n = int(kyexbase64::encodedSize(bytes.size()));
    QByteArray text(n + 32, '#');
    EXPECT_EQ(codec.encode(bytes.constData(), bytes.size(), text.data()), n) << codec.name;
    EXPECT_EQ(text.mid(n), QByteArray(32, '#')) << codec.name << " wrote past the text of " << bytes.size();
    text.truncate(n);
    return text;
}

// The bytes, or a null array when the codec refuses the text; nothing
// written past size / 4 * 3.
QByteArray decodedBy(const Codec &codec, const QByteArray &text)
{
    const int room = text.size() / 4 * 3;
    QByteArray bytes(room + 32, '#');
    const qint64 n = codec.decode(text.constData(), text.size(), bytes.data());
    EXPECT_EQ(bytes.mid(room), QByteArray(32, '#')) << codec.name << " wrote past the room of " << text.size();
    if (n < 0)
        return QByteArray();
    EXPECT_LE(n, room);
    bytes.truncate(int(n));
    return bytes;
}

// Every length around the steps of both paths (12 and 24 bytes, 16 and 32
// characters, the 4 bytes the wide encoder reads ahead) up to several steps,
// and a megabyte: each path gives Qt's text and its bytes back, apart and in
// place.
TEST(Base64, EachPathMatchesQtAtEveryLength)
{
    QRandomGenerator random(1066);
    QList<int> sizes;
    for (int n = 0; n <= 200; ++n)
        sizes.append(n);
    sizes << 999 << 1000 << 1001 << (1 << 20) << (1 << 20) + 1 << (1 << 20) + 2;
    for (const Codec &codec : codecs()) {
        for (const int n : sizes) {
            QByteArray bytes(n, Qt::Uninitialized);
            for (char &c : bytes)
                c = char(random.bounded(256));
            const QByteArray text = encodedBy(codec, bytes);
            ASSERT_EQ(text, bytes.toBase64()) << codec.name << " " << n;
            ASSERT_EQ(decodedBy(codec, text), bytes) << codec.name << " " << n;
            QByteArray inPlace = text;
            ASSERT_EQ(codec.decode(inPlace.constData(), inPlace.size(), inPlace.data()), n) << codec.name;
            ASSERT_EQ(inPlace.left(n), bytes) << codec.name << " " << n;
        }
    }
}

// Every 6-bit value at every place of a wide step, both ways: the ranges of
// the alphabet meet where the wide paths switch between their offsets.
TEST(Base64, EachPathKnowsEveryCharacterAtEveryPlace)
{
    const QByteArray alphabet = QByteArrayLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
    for (const Codec &codec : codecs()) {
        for (int v = 0; v < 64; ++v) {
            for (int at = 0; at < 64; ++at) {
                QByteArray text(68, 'Q');
                text[at] = alphabet.at(v);
                const QByteArray bytes = decodedBy(codec, text);
                ASSERT_EQ(bytes, QByteArray::fromBase64(text)) << codec.name << " " << v << " at " << at;
                ASSERT_EQ(encodedBy(codec, bytes), text) << codec.name << " " << v << " at " << at;
            }
        }
    }
}

// Each path refuses every byte outside the alphabet at every place of texts
// of lengths around its steps (inside a wide step, in the tail, in the last
// group), and '=' anywhere but at the end.
TEST(Base64, EachPathRefusesEveryStrangerAtEveryPlace)
{
    const QByteArray alphabet = QByteArrayLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
    for (const Codec &codec : codecs()) {
        for (const int length : {4, 8, 16, 28, 32, 36, 64, 68, 96, 100}) {
            QByteArray good(length, 'w');
            for (int i = 0; i < length; ++i)
                good[i] = alphabet.at((i * 7) % 64);
            ASSERT_FALSE(decodedBy(codec, good).isNull()) << codec.name << " " << length;
            for (int c = 0; c < 256; ++c) {
                const char ch = char(c);
                if (alphabet.contains(ch))
                    continue;
                for (int at = 0; at < length; ++at) {
                    if (ch == '=' && at >= length - 2)
                        continue; // padding where padding may stand
                    QByteArray text = good;
                    text[at] = ch;
                    ASSERT_TRUE(decodedBy(codec, text).isNull()) << codec.name << " " << c << " at " << at << " of " << length;
                }
            }
        }
    }
}

// Padding after texts of lengths around the steps: one or two '=' end the
// last group; '=' before a letter, three of them, or a group after them do not.
TEST(Base64, EachPathReadsPaddingAfterEveryLength)
{
    QRandomGenerator random(4648);
    for (const Codec &codec : codecs()) {
        for (int n = 1; n <= 130; ++n) {
            if (n % 3 == 0)
                continue;
            QByteArray bytes(n, Qt::Uninitialized);
            for (char &c : bytes)
                c = char(random.bounded(256));
            const QByteArray text = bytes.toBase64();
            ASSERT_EQ(decodedBy(codec, text), bytes) << codec.name << " " << n;
            const QByteArray before = text.left(text.size() - 4);
            for (const QByteArray &last : {QByteArray("A==="), QByteArray("A=A="), QByteArray("AA=A"), QByteArray("=AAA"),
                                           QByteArray("====")})
                ASSERT_TRUE(decodedBy(codec, before + last).isNull()) << codec.name << " " << n << " " << last.constData();
            ASSERT_TRUE(decodedBy(codec, text + "AAAA").isNull()) << codec.name << " " << n;
        }
    }
}

} // namespace
