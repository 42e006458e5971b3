#pragma once
// Cuts a streamed reply into events at each blank line ("\n\n"). Bytes come in
// pieces of any size; an event is handed out once its closing blank line has
// arrived, with that blank line.
//
// Two ways to give it the bytes:
//  - readFrom() reads what a device (a network reply) has ready straight into
//    the framer's own buffer: that read is the one copy the bytes go through
//    when an event spans reads; such an event is handed out as that buffer
//    itself, and the buffer grows geometrically, keeping its room from one
//    event to the next;
//  - push() takes a piece that is already an array: an event that lies inside
//    it is copied out of it once, a piece that is one whole event is handed
//    out as it is, and bytes left open are kept (shared when they are the
//    whole piece).
// One pass over the bytes: blank lines are looked for once, from where the
// last look stopped, 32 bytes at a time where the machine can, and several
// at a time (those the held bytes hold, up to a few dozen).
//
// Two ways to take the events: append() gives those a piece completes as a
// list; takeEvent() gives them one at a time, each into the caller's array,
// whose memory is reused (for the next event, or as the framer's buffer) when
// nothing else holds it: no allocation per event for a caller that is done
// with an event before it takes the next.
//
// With a largest event size set, an event (complete or still open) longer
// than that stops the framer: it drops what it holds, gives no more events
// and overflowed() holds; the caller ends the stream as failed. An event
// longer than an array can hold stops it the same way, with or without a
// largest size.
#include <QByteArray>
#include <QList>

class QIODevice;

class KxStreamFramer
{
public:
    // Adds a piece and gives the events it completes, in order.
    QList<QByteArray> append(const QByteArray &piece);

    // Adds a piece; its events are then taken with takeEvent() until it
    // gives false.
    void push(const QByteArray &piece);
    // Reads what the device has ready (bytesAvailable(); at most maxSize
    // bytes when maxSize >= 0) into the framer; its events are then taken
    // with takeEvent(). Gives the bytes read, 0 when there were none (or
    // the framer has stopped), -1 when the device failed to read.
    qint64 readFrom(QIODevice *device, qint64 maxSize = -1);

    // The next whole event in *event (true), or false when the bytes given
    // so far hold no further whole event.
    bool takeEvent(QByteArray *event);

    // The bytes that do not (yet) form a whole event (after the events
    // given so far have been taken).
    QByteArray rest() const;
    // Gives the rest and empties the framer.
    QByteArray takeRest();
    bool isEmpty() const { return m_begin >= m_end; }

    // Largest event in bytes, with its blank line; 0 (the default) for none.
    void setMaxEventSize(qint64 bytes) { m_maxEventSize = bytes; }
    bool overflowed() const { return m_overflowed; }

private:
    // (Hidden: called inside the library only, directly.)
    Q_DECL_HIDDEN bool tooLarge(qint64 size);
    // Room for n more bytes after the held ones, in memory of the framer's
    // own; null when the held bytes and n would not fit in one array (the
    // framer has then stopped).
    Q_DECL_HIDDEN char *room(int n);
    // Hands out the n held bytes from the buffer's start (an event) as the
    // buffer itself, when that is cheaper than a copy; false when not.
    Q_DECL_HIDDEN bool handOutBuffer(QByteArray *event, int n);
    // The held bytes move down by `by` in the buffer.
    Q_DECL_HIDDEN void moveOffsets(int by);
    Q_DECL_HIDDEN void clear();

    // m_buffer[m_begin, m_end) are the bytes not yet handed out: whole
    // events not yet taken, then the open event. m_buffer is a pushed piece
    // (shared with its sender, m_shared) until bytes are added after it.
    QByteArray m_buffer;
    int m_begin = 0;
    int m_end = 0;
    // The ends of the blank lines found ahead and not yet handed out are
    // m_ends[m_next, m_found): the blank lines that start in
    // [m_begin, m_from), in order.
    int m_from = 0;
    static constexpr int kLookAhead = 64;
    int m_ends[kLookAhead] = {};
    int m_next = 0;
    int m_found = 0;
    bool m_shared = false;
    bool m_overflowed = false;
    qint64 m_maxEventSize = 0;
};
