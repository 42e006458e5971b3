#pragma once
// Cuts a streamed reply into events at each blank line ("\n\n"). Bytes come in
// pieces of any size; an event is handed out once its closing blank line has
// arrived, with that blank line. One pass over the bytes: each byte is looked
// at once, an event that lies inside one piece is copied out of it once, and
// an event that spans pieces is gathered in one buffer that is then handed
// out as the event itself (no further copy).
//
// Two ways to take the events: append() gives those a piece completes as a
// list; push() and takeEvent() give them one at a time, each into the
// caller's array, whose memory is reused for the next event when nothing
// else holds it (no allocation per event for a caller that is done with an
// event before it takes the next).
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

    // Adds a piece; its events are then taken with takeEvent() until it
    // gives false (before the next piece is pushed).
    void push(const QByteArray &piece);
    // The next whole event in *event (true), or false when the bytes pushed
    // so far hold no further whole event.
    bool takeEvent(QByteArray *event);

    // The bytes that do not (yet) form a whole event (after the events of
    // the last piece have been taken).
    QByteArray rest() const;
    // Gives the rest and empties the framer.
    QByteArray takeRest();
    bool isEmpty() const { return m_buffer.isEmpty() && m_at >= m_piece.size(); }

    // Largest event in bytes, with its blank line; 0 (the default) for none.
    void setMaxEventSize(qint64 bytes) { m_maxEventSize = bytes; }
    bool overflowed() const { return m_overflowed; }

private:
    bool tooLarge(qint64 size);
    // Ends the piece: what is left of it after the last event is kept.
    void keepRest();

    QByteArray m_buffer; // the open event's bytes from earlier pieces
    QByteArray m_piece;  // the piece whose events are being taken
    int m_at = 0;        // where the piece's next event starts
    qint64 m_maxEventSize = 0;
    bool m_overflowed = false;
};
