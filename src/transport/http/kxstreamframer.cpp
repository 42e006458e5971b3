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

// *to = the n bytes at from, in *to's own memory when nothing else holds it
// and it has room.
void assignBytes(QByteArray *to, const char *from, int n)
{
    if (to->isDetached() && to->capacity() >= n) {
        to->resize(n);
        std::memcpy(to->data(), from, size_t(n));
    } else {
        *to = QByteArray(from, n);
    }
}
} // namespace

bool KxStreamFramer::tooLarge(qint64 size)
{
    if (m_maxEventSize <= 0 || size <= m_maxEventSize)
        return false;
    m_overflowed = true;
    m_buffer = QByteArray();
    m_piece = QByteArray();
    m_at = 0;
    return true;
}

void KxStreamFramer::keepRest()
{
    const int size = m_piece.size();
    if (m_at < size && !tooLarge(qint64(m_buffer.size()) + size - m_at)) {
        if (!m_buffer.isEmpty())
            m_buffer.append(m_piece.constData() + m_at, size - m_at);
        else
            // The whole piece is shared, not copied, when no event ended in it.
            m_buffer = m_at == 0 ? m_piece : QByteArray(m_piece.constData() + m_at, size - m_at);
    }
    m_piece = QByteArray();
    m_at = 0;
}

void KxStreamFramer::push(const QByteArray &piece)
{
    if (m_piece.size() > 0)
        keepRest(); // events left untaken stay bytes of the open event
    if (piece.isEmpty() || m_overflowed)
        return;
    m_piece = piece;
    m_at = 0;
}

bool KxStreamFramer::takeEvent(QByteArray *event)
{
    // A pushed piece is never empty: an empty one is a piece taken whole.
    const int size = m_piece.size();
    if (size == 0 || m_overflowed)
        return false;
    const char *data = m_piece.constData();
    if (!m_buffer.isEmpty()) {
        // The open event ends at the first blank line of the piece, or at a
        // line feed that starts the piece after the buffer's last one.
        int end = 1;
        if (!(data[0] == '\n' && m_buffer.endsWith('\n'))) {
            const int at = findBlankLine(data, 0, size);
            end = at < 0 ? -1 : at + 2;
        }
        if (end < 0) {
            keepRest(); // no end in this piece: the event goes on
            return false;
        }
        if (tooLarge(qint64(m_buffer.size()) + end))
            return false;
        m_buffer.append(data, end);
        *event = std::move(m_buffer);
        m_buffer = QByteArray();
        m_at = end;
        if (m_at == size) {
            m_piece = QByteArray();
            m_at = 0;
        }
        return true;
    }
    const int at = findBlankLine(data, m_at, size);
    if (at < 0) {
        keepRest();
        return false;
    }
    const int end = at + 2;
    if (tooLarge(end - m_at))
        return false;
    if (m_at == 0 && end == size)
        *event = m_piece;
    else
        assignBytes(event, data + m_at, end - m_at);
    m_at = end;
    if (m_at == size) {
        m_piece = QByteArray();
        m_at = 0;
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
    if (m_piece.isEmpty())
        return m_buffer;
    return m_buffer + m_piece.mid(m_at);
}

QByteArray KxStreamFramer::takeRest()
{
    QByteArray r = rest();
    m_buffer = QByteArray();
    m_piece = QByteArray();
    m_at = 0;
    return r;
}
