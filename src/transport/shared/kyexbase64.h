#pragma once
// Standard Base64 (RFC 4648 alphabet, padded with '=') of large buffers,
// written into memory the caller provides.
//
// On processors with AVX2 (checked when the program runs) both directions
// go 24 bytes / 32 characters per step with byte shuffles; elsewhere, and
// for the ends that do not fill a step, the encoder looks up two characters
// per twelve bits and the decoder adds up four table entries per group of
// four characters, one of which marks any character outside the alphabet.
// Both are many times faster than QByteArray's and OpenSSL's per-character
// loops, which matters where megabytes go through them (a file sent in
// Base64 parts). Header only, so that the service emulator of the tests
// decodes with the same code.
#include <QByteArray>
#include <QtEndian>
#include <QtGlobal>

#include <array>
#include <cstdint>
#include <cstring>
#include <limits>

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define KYEXBASE64_AVX2 1
#include <immintrin.h>
#endif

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

// The table codec: any processor; the AVX2 one hands it the ends of its text.
inline qint64 encodeScalar(const char *in, qint64 size, char *out)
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

// out may be in itself or anywhere before it: each group is read before its
// bytes are written, and they never pass it.
inline qint64 decodeScalar(const char *in, qint64 size, char *out)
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

#ifdef KYEXBASE64_AVX2
inline bool hasAvx2()
{
    // Initialised here too: the first call may come from a static
    // constructor that runs before the compiler's own.
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
}

// 24 bytes to 32 characters a step: each lane takes 12 bytes, spreads every
// group of three over four bytes, moves each 6-bit value to a byte of its own
// (two multiplies) and adds to each value the distance from it to its
// character, looked up by the range it is in.
__attribute__((target("avx2"))) inline qint64 encodeAvx2(const char *in, qint64 size, char *out)
{
    const __m256i spread = _mm256_setr_epi8(1, 0, 2, 1, 4, 3, 5, 4, 7, 6, 8, 7, 10, 9, 11, 10, //
                                            1, 0, 2, 1, 4, 3, 5, 4, 7, 6, 8, 7, 10, 9, 11, 10);
    const __m256i firstAndThird = _mm256_set1_epi32(0x0fc0fc00);
    const __m256i firstAndThirdDown = _mm256_set1_epi32(0x04000040);
    const __m256i secondAndFourth = _mm256_set1_epi32(0x003f03f0);
    const __m256i secondAndFourthUp = _mm256_set1_epi32(0x01000010);
    // By range: 0-25 (index 13), 26-51 (0), 52-61 (1-10), 62 (11), 63 (12).
    const __m256i offsets = _mm256_setr_epi8('a' - 26, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52,
                                             '0' - 52, '0' - 52, '0' - 52, '0' - 52, '+' - 62, '/' - 63, 'A', 0, 0, //
                                             'a' - 26, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52,
                                             '0' - 52, '0' - 52, '0' - 52, '0' - 52, '+' - 62, '/' - 63, 'A', 0, 0);
    const __m256i above51 = _mm256_set1_epi8(51);
    const __m256i twentySix = _mm256_set1_epi8(26);
    const __m256i thirteen = _mm256_set1_epi8(13);
    qint64 i = 0;
    char *o = out;
    // The second lane's load reaches 4 bytes past the step's 24.
    for (; i + 28 <= size; i += 24, o += 32) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + i));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + i + 12));
        // Each group a, b, c as the bytes b a c b.
        const __m256i groups = _mm256_shuffle_epi8(_mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1), spread);
        const __m256i first = _mm256_mulhi_epu16(_mm256_and_si256(groups, firstAndThird), firstAndThirdDown);
        const __m256i second = _mm256_mullo_epi16(_mm256_and_si256(groups, secondAndFourth), secondAndFourthUp);
        const __m256i values = _mm256_or_si256(first, second);
        __m256i range = _mm256_subs_epu8(values, above51);
        range = _mm256_or_si256(range, _mm256_and_si256(_mm256_cmpgt_epi8(twentySix, values), thirteen));
        const __m256i text = _mm256_add_epi8(values, _mm256_shuffle_epi8(offsets, range));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(o), text);
    }
    return qint64(o - out) + encodeScalar(in + i, size - i, o);
}

// 32 characters to 24 bytes a step. A character's high half-byte gives the
// distance from it to its value (with '/' set apart from '+') and a bit that
// the table for its low half-byte must have: that table holds, for each low
// half-byte, the high ones that make a character of the alphabet. The values
// are then joined in pairs and pairs of pairs (two multiply-adds) and their
// three bytes taken out of each four. The last group, with its padding, is
// left to the table codec; so is what does not fill a step before it. Each
// step stores 24 bytes behind the 32 characters it has read, so that the
// bytes may be decoded in place.
__attribute__((target("avx2"))) inline qint64 decodeAvx2(const char *in, qint64 size, char *out)
{
    if (size < 0 || size % 4 != 0)
        return -1;
    const __m256i lowHalf = _mm256_set1_epi8(0x0f);
    const __m256i distanceByHigh = _mm256_setr_epi8(0, 0, 19, 4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0, //
                                                    0, 0, 19, 4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0);
    const __m256i slash = _mm256_set1_epi8('/');
    const __m256i slashDistance = _mm256_set1_epi8(63 - '/');
    // Bit h set when high half-byte h with this low one is in the alphabet.
    const __m256i highsByLow = _mm256_setr_epi8(
        char(0xa8), char(0xf8), char(0xf8), char(0xf8), char(0xf8), char(0xf8), char(0xf8), char(0xf8), char(0xf8),
        char(0xf8), char(0xf0), 0x54, 0x50, 0x50, 0x50, 0x54, //
        char(0xa8), char(0xf8), char(0xf8), char(0xf8), char(0xf8), char(0xf8), char(0xf8), char(0xf8), char(0xf8),
        char(0xf8), char(0xf0), 0x54, 0x50, 0x50, 0x50, 0x54);
    const __m256i bitOfHigh = _mm256_setr_epi8(0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, char(0x80), 0, 0, 0, 0, 0, 0,
                                               0, 0, //
                                               0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, char(0x80), 0, 0, 0, 0, 0, 0,
                                               0, 0);
    const __m256i joinPairs = _mm256_set1_epi32(0x01400140);
    const __m256i joinPairsOfPairs = _mm256_set1_epi32(0x00011000);
    const __m256i threeOfFour = _mm256_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1, //
                                                 2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
    const __m256i lanesTogether = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7);
    __m256i bad = _mm256_setzero_si256();
    qint64 i = 0;
    char *o = out;
    for (; i + 32 < size; i += 32, o += 24) {
        const __m256i text = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(in + i));
        const __m256i high = _mm256_and_si256(_mm256_srli_epi32(text, 4), lowHalf);
        const __m256i low = _mm256_and_si256(text, lowHalf);
        const __m256i distance = _mm256_blendv_epi8(_mm256_shuffle_epi8(distanceByHigh, high), slashDistance,
                                                    _mm256_cmpeq_epi8(text, slash));
        const __m256i allowed = _mm256_and_si256(_mm256_shuffle_epi8(highsByLow, low), _mm256_shuffle_epi8(bitOfHigh, high));
        bad = _mm256_or_si256(bad, _mm256_cmpeq_epi8(allowed, _mm256_setzero_si256()));
        const __m256i values = _mm256_add_epi8(text, distance);
        const __m256i joined = _mm256_madd_epi16(_mm256_maddubs_epi16(values, joinPairs), joinPairsOfPairs);
        const __m256i bytes = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(joined, threeOfFour), lanesTogether);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(o), _mm256_castsi256_si128(bytes));
        _mm_storel_epi64(reinterpret_cast<__m128i *>(o + 16), _mm256_extracti128_si256(bytes, 1));
    }
    const qint64 rest = decodeScalar(in + i, size - i, o);
    if (rest < 0 || !_mm256_testz_si256(bad, bad))
        return -1;
    return qint64(o - out) + rest;
}
#endif
} // namespace detail

// Writes the padded text of in[0, size) to out, encodedSize(size)
// characters and no closing zero; gives that count.
inline qint64 encode(const char *in, qint64 size, char *out)
{
#ifdef KYEXBASE64_AVX2
    if (detail::hasAvx2())
        return detail::encodeAvx2(in, size, out);
#endif
    return detail::encodeScalar(in, size, out);
}

// Decodes padded text (a multiple of four characters, '=' only as the last
// one or two) into out, which has room for size / 4 * 3 bytes; gives the
// bytes written, or -1 when the text is not such Base64 (out then holds
// anything). out may be in itself: each group is read before its bytes are
// written, and they never pass it.
inline qint64 decode(const char *in, qint64 size, char *out)
{
#ifdef KYEXBASE64_AVX2
    if (detail::hasAvx2())
        return detail::decodeAvx2(in, size, out);
#endif
    return detail::decodeScalar(in, size, out);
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
