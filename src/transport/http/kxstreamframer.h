#pragma once
// Cuts a streamed reply into events at each blank line ("\n\n"). Bytes come in
// pieces of any size; an event is handed out once its closing blank line has
// arrived, with that blank line. The cost is linear in the bytes fed: a search
// resumes where the previous one stopped and consumed bytes are dropped once
// per piece.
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

private:
    QByteArray m_buffer;
    int m_searchFrom = 0; // no "\n\n" starts before this offset of m_buffer
};
