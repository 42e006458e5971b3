#include "transport/http/kxstreamframer.h"

#include <QIODevice>

#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define KX_FRAMER_AVX2 1
#endif

namespace {
// The most bytes the framer holds: an event longer than that cannot be one
// array (and offsets stay ints).
constexpr int kMaxHeld = std::numeric_limits<int>::max() / 2;
// The framer's first buffer: one network read.
constexpr int kFirstRoom = 16 * 1024;
// An event at least this long that fills at least half of the buffer is
// handed out as the buffer itself rather than copied out of it.
constexpr int kHandOutAtLeast = 4 * 1024;

// The blank lines ("\n\n") of data[from, size), looked for in order: each
// one's end (the offset after it) goes into ends, at most max of them; a blank
// line that starts inside the one before it (the third line feed of three) is
// not one. Gives how many were found; *next is where the next look begins:
// after the last one found when max were found, else the last byte (it may be
// the first line feed of a blank line) or the last end, whichever is later.
using BlankLineFinder = int (*)(const char *data, int from, int size, int *ends, int max, int *next);

// memchr for each line feed, then a look at the byte after it.
int findBlankLinesByLines(const char *data, int from, int size, int *ends, int max, int *next)
{
    int count = 0;
    while (from < size - 1) {
        const void *nl = std::memchr(data + from, '\n', size_t(size - 1 - from));
        if (!nl)
            break;
        const int at = int(static_cast<const char *>(nl) - data);
        if (data[at + 1] != '\n') {
            from = at + 1;
            continue;
        }
        from = ends[count++] = at + 2;
        if (count == max) {
            *next = from;
            return count;
        }
    }
    *next = qMax(from, size - 1);
    return count;
}

#ifdef KX_FRAMER_AVX2
#define KX_AVX2 __attribute__((target("avx2")))
// The line feeds of the 32 bytes at p.
KX_AVX2 inline __m256i lineFeeds(const char *p)
{
    return _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(p)), _mm256_set1_epi8('\n'));
}

// The blank lines starting in the 32 bytes at p, whose line feeds are feeds,
// as a bit mask (the byte after them is read too).
KX_AVX2 inline uint32_t blankLineStarts(const char *p, __m256i feeds)
{
    return uint32_t(_mm256_movemask_epi8(_mm256_and_si256(feeds, lineFeeds(p + 1))));
}

// The same, 32 bytes at a time: a blank line starts at i when the bytes at i
// and i + 1 are line feeds. The starts of a block come as one mask, taken in
// order (a start inside the blank line before it, or one seen before, is
// passed over); bytes without any line feed are passed over 128 at a time.
KX_AVX2 int findBlankLinesAvx2(const char *data, int from, int size, int *ends, int max, int *next)
{
    int count = 0;
    int allowed = from; // the next blank line starts here or later
    // The starts in mask (bit i: at + i); false once max are found.
    const auto take = [&](uint64_t mask, int at) {
        while (mask) {
            const int start = at + __builtin_ctzll(mask);
            mask &= mask - 1;
            if (start < allowed)
                continue;
            allowed = ends[count++] = start + 2;
            if (count == max)
                return false;
        }
        return true;
    };
    int at = from;
    if (size - at > 160) {
        // From here the blocks are read at 32-byte boundaries; the first one
        // and the block after it overlap (a start seen twice is taken once).
        const char *p = data + at;
        if (!take(blankLineStarts(p, lineFeeds(p)), at)) {
            *next = allowed;
            return count;
        }
        at += 32 - int(reinterpret_cast<uintptr_t>(p) & 31);
    }
    while (size - at > 128) {
        const char *p = data + at;
        const __m256i a = lineFeeds(p);
        const __m256i b = lineFeeds(p + 32);
        const __m256i c = lineFeeds(p + 64);
        const __m256i d = lineFeeds(p + 96);
        const __m256i any = _mm256_or_si256(_mm256_or_si256(a, b), _mm256_or_si256(c, d));
        if (!_mm256_testz_si256(any, any)) {
            const uint64_t low = uint64_t(blankLineStarts(p, a)) | uint64_t(blankLineStarts(p + 32, b)) << 32;
            const uint64_t high = uint64_t(blankLineStarts(p + 64, c)) | uint64_t(blankLineStarts(p + 96, d)) << 32;
            if (!take(low, at) || !take(high, at + 64)) {
                *next = allowed;
                return count;
            }
        }
        at += 128;
    }
    while (size - at > 32) {
        const char *p = data + at;
        if (!take(blankLineStarts(p, lineFeeds(p)), at)) {
            *next = allowed;
            return count;
        }
        at += 32;
    }
    uint64_t tail = 0;
    for (int i = at; i < size - 1; ++i) {
        if (data[i] == '\n' && data[i + 1] == '\n')
            tail |= uint64_t(1) << (i - at);
    }
    if (!take(tail, at)) {
        *next = allowed;
        return count;
    }
    *next = qMax(allowed, size - 1);
    return count;
}
#endif

BlankLineFinder pickFinder()
{
#ifdef KX_FRAMER_AVX2
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2"))
        return findBlankLinesAvx2;
#endif
    return findBlankLinesByLines;
}

const BlankLineFinder findBlankLines = pickFinder();

// Copies n bytes; short ones (most events) without a call.
inline void copyBytes(char *to, const char *from, int n)
{
#if defined(__SSE2__)
    if (n >= 16 && n <= 128) {
        // Blocks of 16 from the front and from the back, overlapping.
        const auto copy16 = [&](int at) {
            _mm_storeu_si128(reinterpret_cast<__m128i *>(to + at),
                             _mm_loadu_si128(reinterpret_cast<const __m128i *>(from + at)));
        };
        if (n > 64) {
            for (int at = 0; at < 64; at += 16)
                copy16(at);
            for (int at = n - 64; at < n; at += 16)
                copy16(at);
            return;
        }
        copy16(0);
        if (n > 32) {
            copy16(16);
            copy16(n - 32);
        }
        copy16(n - 16);
        return;
    }
#endif
    std::memcpy(to, from, size_t(n));
}

// *to = the n bytes at from, in *to's own memory when nothing else holds it
// and it has room.
inline void assignBytes(QByteArray *to, const char *from, int n)
{
    if (to->isDetached() && to->capacity() >= n) {
        if (to->size() != n)
            to->resize(n);
        // Nothing else holds it: its bytes are written in place.
        copyBytes(const_cast<char *>(to->constData()), from, n);
    } else {
        *to = QByteArray(from, n);
    }
}
} // namespace

void KxStreamFramer::clear()
{
    m_buffer = QByteArray();
    m_begin = m_end = m_from = 0;
    m_next = m_found = 0;
    m_shared = false;
}

void KxStreamFramer::moveOffsets(int by)
{
    m_begin -= by;
    m_end -= by;
    m_from -= by;
    for (int i = m_next; i < m_found; ++i)
        m_ends[i] -= by;
}

bool KxStreamFramer::tooLarge(qint64 size)
{
    if (m_maxEventSize <= 0 || size <= m_maxEventSize)
        return false;
    m_overflowed = true;
    clear();
    return true;
}

char *KxStreamFramer::room(int n)
{
    const int held = m_end - m_begin;
    if (n > kMaxHeld - held) {
        m_overflowed = true;
        clear();
        return nullptr;
    }
    if (m_shared || !m_buffer.isDetached()) {
        // A pushed piece, or memory the caller still holds: the held bytes
        // move to memory of the framer's own.
        QByteArray own(qMax(held + n, kFirstRoom), Qt::Uninitialized);
        if (held > 0)
            std::memcpy(own.data(), m_buffer.constData() + m_begin, size_t(held));
        m_buffer.swap(own);
        m_shared = false;
    } else {
        if (m_begin > 0 && held > 0)
            std::memmove(m_buffer.data(), m_buffer.constData() + m_begin, size_t(held));
        if (m_buffer.size() < held + n) {
            m_buffer.resize(held + n); // grows geometrically
            m_buffer.resize(m_buffer.capacity());
        }
    }
    moveOffsets(m_begin);
    return m_buffer.data() + m_end;
}

void KxStreamFramer::push(const QByteArray &piece)
{
    if (piece.isEmpty() || m_overflowed)
        return;
    if (m_begin >= m_end) {
        // Nothing held: the piece is shared, not copied.
        m_buffer = piece;
        m_begin = m_from = 0;
        m_end = piece.size();
        m_shared = true;
        return;
    }
    char *to = room(piece.size());
    if (!to)
        return;
    std::memcpy(to, piece.constData(), size_t(piece.size()));
    m_end += piece.size();
}

qint64 KxStreamFramer::readFrom(QIODevice *device, qint64 maxSize)
{
    if (!device || m_overflowed)
        return 0;
    qint64 n = device->bytesAvailable();
    if (maxSize >= 0)
        n = qMin(n, maxSize);
    if (n <= 0)
        return 0;
    char *to = room(int(qMin<qint64>(n, kMaxHeld + qint64(1))));
    if (!to)
        return 0;
    const qint64 got = device->read(to, n);
    if (got > 0)
        m_end += int(got);
    return got;
}

bool KxStreamFramer::handOutBuffer(QByteArray *event, int n)
{
    const int tail = m_end - n;
    if (m_shared) {
        // A pushed piece that is one whole event is handed out as it is.
        if (tail > 0)
            return false;
        *event = m_buffer;
        clear();
        return true;
    }
    if (tail > n || qint64(n) * 2 < m_buffer.capacity())
        return false; // a copy costs less, or the buffer is mostly room
    // The buffer is the event; the bytes after it go on in the memory the
    // caller's last event had (when nothing else holds it).
    QByteArray next;
    next.swap(*event);
    if (tail > 0) {
        if (!next.isDetached() || next.capacity() < tail)
            next = QByteArray(qMax(tail, kFirstRoom), Qt::Uninitialized);
        else
            next.resize(next.capacity());
        std::memcpy(next.data(), m_buffer.constData() + n, size_t(tail));
    }
    m_buffer.resize(n);
    event->swap(m_buffer);
    m_buffer.swap(next);
    m_begin = n;
    moveOffsets(n);
    return true;
}

bool KxStreamFramer::takeEvent(QByteArray *event)
{
    if (m_next == m_found) {
        // A framer that has stopped holds nothing.
        if (m_begin >= m_end)
            return false;
        // The blank lines ahead are looked for in one go, from where the
        // last look stopped.
        m_next = 0;
        m_found = findBlankLines(m_buffer.constData(), qMax(m_from, m_begin), m_end, m_ends, kLookAhead, &m_from);
        if (m_found == 0) {
            tooLarge(m_end - m_begin); // the open event
            return false;
        }
    }
    const int end = m_ends[m_next++];
    const int n = end - m_begin;
    if (m_maxEventSize > 0 && n > m_maxEventSize) {
        tooLarge(n);
        return false;
    }
    if (m_begin == 0 && (m_shared ? end == m_end : n >= kHandOutAtLeast) && handOutBuffer(event, n))
        return true;
    // Most events: copied into the caller's array.
    assignBytes(event, m_buffer.constData() + m_begin, n);
    m_begin = end;
    if (m_begin == m_end) {
        if (m_shared)
            clear(); // the piece is let go
        else
            m_begin = m_end = m_from = 0; // the room is kept
    }
    return true;
}

QList<QByteArray> KxStreamFramer::append(const QByteArray &piece)
{
    QList<QByteArray> events;
    push(piece);
    QByteArray event;
    while (takeEvent(&event)) {
        events.append(event);
        event = QByteArray();
    }
    return events;
}

QByteArray KxStreamFramer::rest() const
{
    if (isEmpty())
        return QByteArray();
    return m_buffer.mid(m_begin, m_end - m_begin);
}

QByteArray KxStreamFramer::takeRest()
{
    QByteArray r = rest();
    clear();
    return r;
}
