#include "transport/http/kxstreamframer.h"

QList<QByteArray> KxStreamFramer::append(const QByteArray &piece)
{
    QList<QByteArray> events;
    if (piece.isEmpty())
        return events;
    m_buffer.append(piece);
    int start = 0;
    int from = m_searchFrom;
    for (;;) {
        const int at = m_buffer.indexOf("\n\n", from);
        if (at < 0)
            break;
        const int end = at + 2;
        events.append(m_buffer.mid(start, end - start));
        start = end;
        from = end;
    }
    if (start > 0)
        m_buffer.remove(0, start);
    // A "\n" at the very end may be the first half of the next blank line.
    m_searchFrom = qMax(0, m_buffer.size() - 1);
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
    m_searchFrom = 0;
    return r;
}
