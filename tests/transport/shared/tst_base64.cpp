// The Base64 codec against known texts and against QByteArray's, and its
// refusal of text that is not padded Base64.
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

} // namespace
