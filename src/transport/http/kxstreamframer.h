#pragma once
// Cuts a streamed reply into events at each blank line ("\n\n"). Bytes come in
// pieces of any size; an event is handed out once its closing blank line has
// arrived, with that blank line. One pass over the bytes: each byte is looked
// at once, an event that lies inside one piece is copied out of it once, and
// an event that spans pieces is gathered in one buffer that is then handed
// out as the event itself (no further copy).
//
// With a largest event size set, an event (complete or still open) longer
// than that stops the framer: it drops what it holds, gives no more events
// and overflowed() holds; the caller ends the stream as failed.
#include <QByteArray>
#include <QList>

class KxStreamFramer
{
public:
    // Adds a piece and gives the events it completes, in order.
    QList<QByteArray> append(const QByteArray &piece);
    // The bytes that do not (yet) form a whole event.
    QByteArray rest() const;
    // Gives the rest and empties the framer.
    QByteArray takeRest();
    bool isEmpty() const { return m_buffer.isEmpty(); }

    // Largest event in bytes, with its blank line; 0 (the default) for none.
    void setMaxEventSize(qint64 bytes) { m_maxEventSize = bytes; }
    bool overflowed() const { return m_overflowed; }

private:
    bool tooLarge(qint64 size);

    QByteArray m_buffer; // the open event's bytes so far
    qint64 m_maxEventSize = 0;
    bool m_overflowed = false;
};
