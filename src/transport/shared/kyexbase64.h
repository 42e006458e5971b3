#pragma once
// Standard Base64 (RFC 4648 alphabet, padded with '=') of large buffers,
// written into memory the caller provides.
//
// The encoder looks up two characters per twelve bits; the decoder adds up
// four table entries per group of four characters, one of which marks any
// character outside the alphabet. Both run several times faster than
// QByteArray's and OpenSSL's per-character loops, which matters where
// megabytes go through them (a file sent in Base64 parts). Header only, so
// that the service emulator of the tests decodes with the same code.
#include <QByteArray>
#include <QtEndian>
#include <QtGlobal>

#include <array>
#include <cstdint>
#include <cstring>
#include <limits>

namespace kyexbase64 {

// Characters of the padded text of this many bytes.
constexpr qint64 encodedSize(qint64 bytes)
{
    return (bytes + 2) / 3 * 4;
}

namespace detail {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Set in a decoded group by a character outside the alphabet.
constexpr uint32_t kInvalid = 0x01000000u;

// The two characters of every 12-bit value, first character in the low byte.
struct PairTable
{
    std::array<uint16_t, 4096> pairs{};
    PairTable()
    {
        for (int i = 0; i < 4096; ++i)
            pairs[size_t(i)] = uint16_t(uint8_t(kAlphabet[i >> 6]) | (uint8_t(kAlphabet[i & 63]) << 8));
    }
};

// For each position in a group of four, every character's bits already
// moved to where they land in the group's three bytes (as a little-endian
// word: byte 0 first), or kInvalid.
struct DecodeTables
{
    std::array<uint32_t, 256> at[4];
    DecodeTables()
    {
        for (auto &table : at)
            table.fill(detail::kInvalid);
        for (uint32_t v = 0; v < 64; ++v) {
            const uint8_t c = uint8_t(detail::kAlphabet[v]);
            // 24 bits: aaaaaabb bbbbcccc ccdddddd, byte 0 first.
            at[0][c] = v << 2;
            at[1][c] = (v >> 4) | ((v & 0x0f) << 12);
            at[2][c] = ((v >> 2) << 8) | ((v & 0x03) << 22);
            at[3][c] = v << 16;
        }
    }
};

inline const PairTable &pairTable()
{
    static const PairTable table;
    return table;
}

inline const DecodeTables &decodeTables()
{
    static const DecodeTables tables;
    return tables;
}

// A group's three bytes in memory order (and detail::kInvalid) as the word to store.
inline uint32_t groupOf(const DecodeTables &t, const unsigned char *s)
{
    return qToLittleEndian(t.at[0][s[0]] | t.at[1][s[1]] | t.at[2][s[2]] | t.at[3][s[3]]);
}
} // namespace detail

// Writes the padded text of in[0, size) to out, encodedSize(size)
// characters and no closing zero; gives that count.
inline qint64 encode(const char *in, qint64 size, char *out)
{
    const uint16_t *pairs = detail::pairTable().pairs.data();
    const auto *s = reinterpret_cast<const unsigned char *>(in);
    char *o = out;
    qint64 i = 0;
    // Four groups at a time, each written as one 32-bit store.
    for (; i + 12 <= size; i += 12, o += 16) {
        for (int k = 0; k < 4; ++k) {
            const unsigned char *g = s + i + 3 * k;
            const uint32_t v = (uint32_t(g[0]) << 16) | (uint32_t(g[1]) << 8) | g[2];
            const uint32_t w = qToLittleEndian(uint32_t(pairs[v >> 12]) | (uint32_t(pairs[v & 0xfff]) << 16));
            std::memcpy(o + 4 * k, &w, 4);
        }
    }
    for (; i + 3 <= size; i += 3, o += 4) {
        const uint32_t v = (uint32_t(s[i]) << 16) | (uint32_t(s[i + 1]) << 8) | s[i + 2];
        const uint32_t w = qToLittleEndian(uint32_t(pairs[v >> 12]) | (uint32_t(pairs[v & 0xfff]) << 16));
        std::memcpy(o, &w, 4);
    }
    if (i < size) {
        const uint32_t v = (uint32_t(s[i]) << 16) | (i + 1 < size ? uint32_t(s[i + 1]) << 8 : 0u);
        o[0] = detail::kAlphabet[v >> 18];
        o[1] = detail::kAlphabet[(v >> 12) & 63];
        o[2] = i + 1 < size ? detail::kAlphabet[(v >> 6) & 63] : '=';
        o[3] = '=';
        o += 4;
    }
    return qint64(o - out);
}

// Decodes padded text (a multiple of four characters, '=' only as the last
// one or two) into out, which has room for size / 4 * 3 bytes; gives the
// bytes written, or -1 when the text is not such Base64 (out then holds
// anything). out may be in itself: each group is read before its bytes are
// written, and they never pass it.
inline qint64 decode(const char *in, qint64 size, char *out)
{
    if (size < 0 || size % 4 != 0)
        return -1;
    if (size == 0)
        return 0;
    const detail::DecodeTables &t = detail::decodeTables();
    const auto *s = reinterpret_cast<const unsigned char *>(in);
    const qint64 groups = size / 4;
    uint32_t bad = 0;
    char *o = out;
    // Every group but the last: four bytes stored, the fourth written over by
    // the next group (the store stays behind what was read, for in place).
    qint64 g = 0;
    for (; g + 4 < groups; g += 4, o += 12) {
        const unsigned char *p = s + 4 * g;
        const uint32_t a = detail::groupOf(t, p);
        const uint32_t b = detail::groupOf(t, p + 4);
        const uint32_t c = detail::groupOf(t, p + 8);
        const uint32_t d = detail::groupOf(t, p + 12);
        bad |= a | b | c | d;
        std::memcpy(o, &a, 4);
        std::memcpy(o + 3, &b, 4);
        std::memcpy(o + 6, &c, 4);
        std::memcpy(o + 9, &d, 3);
    }
    for (; g + 1 < groups; ++g, o += 3) {
        const uint32_t a = detail::groupOf(t, s + 4 * g);
        bad |= a;
        std::memcpy(o, &a, 3);
    }
    // The last group may end in one or two '='.
    const unsigned char *last = s + 4 * g;
    int kept = 3;
    unsigned char group[4] = {last[0], last[1], last[2], last[3]};
    if (group[3] == '=') {
        kept = group[2] == '=' ? 1 : 2;
        group[3] = 'A';
        if (kept == 1)
            group[2] = 'A';
    }
    const uint32_t a = detail::groupOf(t, group);
    bad |= a;
    if (qFromLittleEndian(bad) & detail::kInvalid)
        return -1;
    std::memcpy(o, &a, size_t(kept));
    return qint64(o - out) + kept;
}

// The same on byte arrays: the text of bytes; the bytes of text, or a null
// array when it is not padded Base64.
inline QByteArray encoded(const QByteArray &bytes)
{
    const qint64 n = encodedSize(bytes.size());
    if (n > std::numeric_limits<int>::max())
        return QByteArray();
    QByteArray text(int(n), Qt::Uninitialized);
    encode(bytes.constData(), bytes.size(), text.data());
    return text;
}

inline QByteArray decoded(const QByteArray &text)
{
    QByteArray bytes(text.size() / 4 * 3, Qt::Uninitialized);
    const qint64 n = decode(text.constData(), text.size(), bytes.data());
    if (n < 0)
        return QByteArray();
    bytes.resize(int(n));
    return bytes;
}

} // namespace kyexbase64
