#include "transport/http/kxstreamframer.h"

#include <cstring>

namespace {
// The offset of the first "\n\n" in [from, size) of data, or -1.
int findBlankLine(const char *data, int from, int size)
{
    while (from < size - 1) {
        const void *nl = std::memchr(data + from, '\n', size_t(size - 1 - from));
        if (!nl)
            return -1;
        const int at = int(static_cast<const char *>(nl) - data);
        if (data[at + 1] == '\n')
            return at;
        from = at + 1;
    }
    return -1;
}
} // namespace

bool KxStreamFramer::tooLarge(qint64 size)
{
    if (m_maxEventSize <= 0 || size <= m_maxEventSize)
        return false;
    m_overflowed = true;
    m_buffer = QByteArray();
    return true;
}

QList<QByteArray> KxStreamFramer::append(const QByteArray &piece)
{
    QList<QByteArray> events;
    if (piece.isEmpty() || m_overflowed)
        return events;
    const char *data = piece.constData();
    const int size = piece.size();
    int start = 0; // where the next event of this piece starts
    if (!m_buffer.isEmpty()) {
        // The open event ends at the first blank line of the piece, or at a
        // line feed that starts the piece after the buffer's last one.
        int end = 1;
        if (!(data[0] == '\n' && m_buffer.endsWith('\n'))) {
            const int at = findBlankLine(data, 0, size);
            end = at < 0 ? -1 : at + 2;
        }
        if (end < 0) {
            // No end in this piece: the event goes on.
            if (!tooLarge(qint64(m_buffer.size()) + size))
                m_buffer.append(piece);
            return events;
        }
        if (tooLarge(qint64(m_buffer.size()) + end))
            return events;
        m_buffer.append(data, end);
        events.append(m_buffer);
        m_buffer = QByteArray();
        start = end;
    }
    for (int at = findBlankLine(data, start, size); at >= 0; at = findBlankLine(data, start, size)) {
        const int end = at + 2;
        if (tooLarge(end - start))
            return events;
        events.append(start == 0 && end == size ? piece : QByteArray(data + start, end - start));
        start = end;
    }
    if (start < size) {
        if (tooLarge(size - start))
            return events;
        // The whole piece is shared, not copied, when no event ended in it.
        m_buffer = start == 0 ? piece : QByteArray(data + start, size - start);
    }
    return events;
}

QByteArray KxStreamFramer::rest() const
{
    return m_buffer;
}

QByteArray KxStreamFramer::takeRest()
{
    QByteArray r;
    r.swap(m_buffer);
    return r;
}
