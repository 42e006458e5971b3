// Cutting streamed replies into events.
#include "transport/http/kxstreamframer.h"

#include <gtest/gtest.h>

#include <QBuffer>

TEST(StreamFramer, PiecesOfAnySize)
{
    const QByteArray stream = "data: {\"a\":1}\n\ndata: {\"b\":2}\n\ndata: {\"c\":3}\n\ntail";
    const QList<QByteArray> expected = {"data: {\"a\":1}\n\n", "data: {\"b\":2}\n\n", "data: {\"c\":3}\n\n"};
    // Every cut size, including a cut between the two newlines of a blank line.
    for (int size = 1; size <= stream.size(); ++size) {
        KxStreamFramer framer;
        QList<QByteArray> events;
        for (int at = 0; at < stream.size(); at += size)
            events += framer.append(stream.mid(at, size));
        EXPECT_EQ(events, expected) << size;
        EXPECT_EQ(framer.rest(), QByteArray("tail")) << size;
    }
}

// Taken one at a time into one array, the events are those of append() at
// every cut size; an event the caller keeps is not written over by the next,
// and the rest is the same.
TEST(StreamFramer, EventsTakenOneAtATimeIntoOneArray)
{
    const QByteArray stream = "data: {\"a\":1}\n\ndata: {\"bb\":22}\n\nx\n\n\ndata: {\"c\":3}\n\ntail";
    KxStreamFramer whole;
    const QList<QByteArray> expected = whole.append(stream);
    ASSERT_EQ(expected.size(), 4);
    for (int size = 1; size <= stream.size(); ++size) {
        for (const bool keep : {false, true}) {
            KxStreamFramer framer;
            QList<QByteArray> events;
            QByteArray event;
            for (int at = 0; at < stream.size(); at += size) {
                framer.push(stream.mid(at, size));
                while (framer.takeEvent(&event)) {
                    // A copy kept shares the array: the next event gets memory of its own.
                    events << (keep ? event : QByteArray(event.constData(), event.size()));
                }
            }
            EXPECT_EQ(events, expected) << size << keep;
            EXPECT_EQ(framer.rest(), QByteArray("tail")) << size << keep;
        }
    }
}

TEST(StreamFramer, TakeRestEmpties)
{
    KxStreamFramer framer;
    EXPECT_TRUE(framer.append("a\n").isEmpty());
    EXPECT_EQ(framer.takeRest(), QByteArray("a\n"));
    EXPECT_TRUE(framer.isEmpty());
    EXPECT_EQ(framer.append("\nb\n\n"), QList<QByteArray>{"\nb\n\n"});
}

// An event past the largest size, whole or still open, stops the framer: the
// events before it are given, nothing after it, and the bytes held go.
TEST(StreamFramer, AnEventPastTheLargestSizeStopsTheFramer)
{
    struct Case
    {
        const char *name;
        QList<QByteArray> pieces;
        QList<QByteArray> events;
        bool overflowed;
    };
    const QByteArray big(20, 'x');
    const QList<Case> cases{
        {"fits", {"a\n\n", QByteArray(8, 'b') + "\n\n"}, {"a\n\n", QByteArray(8, 'b') + "\n\n"}, false},
        {"whole in one piece", {"a\n\n" + big + "\n\nc\n\n"}, {"a\n\n"}, true},
        {"open across pieces", {"a\n\nxxxxxx", "xxxxxx", "\n\nc\n\n"}, {"a\n\n"}, true},
        {"ends in the next piece", {"xxxxxxxx", "x\n\nc\n\n"}, {}, true},
        {"open at the end", {"a\n\n", big}, {"a\n\n"}, true},
    };
    for (const Case &c : cases) {
        KxStreamFramer framer;
        framer.setMaxEventSize(10);
        QList<QByteArray> events;
        for (const QByteArray &piece : c.pieces)
            events += framer.append(piece);
        events += framer.append("d\n\n");
        if (!c.overflowed)
            events.removeLast();
        EXPECT_EQ(events, c.events) << c.name;
        EXPECT_EQ(framer.overflowed(), c.overflowed) << c.name;
        if (c.overflowed)
            EXPECT_TRUE(framer.isEmpty()) << c.name;
    }
}

namespace {
// The events and rest of a stream read into a framer in reads of `size`
// bytes, taken one at a time into one array; `keep` keeps each event as
// taken (sharing the array) instead of copying it.
struct ReadResult
{
    QList<QByteArray> events;
    QByteArray rest;
    bool overflowed = false;
};

ReadResult readInPieces(const QByteArray &stream, int size, bool keep, qint64 maxEventSize = 0)
{
    QBuffer device;
    device.setData(stream);
    device.open(QIODevice::ReadOnly);
    KxStreamFramer framer;
    framer.setMaxEventSize(maxEventSize);
    ReadResult result;
    QByteArray event;
    while (device.bytesAvailable() > 0) {
        const qint64 read = framer.readFrom(&device, size);
        if (read <= 0)
            break;
        while (framer.takeEvent(&event))
            result.events << (keep ? event : QByteArray(event.constData(), event.size()));
    }
    result.rest = framer.rest();
    result.overflowed = framer.overflowed();
    return result;
}
} // namespace

// Read straight into the framer, in reads of any size, the events are those
// of append(): short ones, ones spanning reads, a blank line split between
// two reads ("\n" | "\n"), events longer than a read that are handed out as
// the framer's buffer with the start of the next event after them, and
// events the caller keeps while it takes the next.
TEST(StreamFramer, ReadIntoTheFramerGivesTheEventsOfAppend)
{
    const QByteArray large = "data: " + QByteArray(9000, 'L') + "\n\n";
    const QByteArray stream = "a\n\n" + large + "b\n\n\n" + large + large + "data: {\"c\":3}\n\n" + QByteArray(5000, 'T');
    KxStreamFramer whole;
    const QList<QByteArray> expected = whole.append(stream);
    ASSERT_EQ(expected.size(), 6);
    for (const int size : {1, 2, 3, 7, 64, 1000, 4096, 9007, 9008, 9009, 16 * 1024, int(stream.size())}) {
        for (const bool keep : {false, true}) {
            const ReadResult r = readInPieces(stream, size, keep);
            EXPECT_EQ(r.events, expected) << size << keep;
            EXPECT_EQ(r.rest, QByteArray(5000, 'T')) << size << keep;
            EXPECT_FALSE(r.overflowed);
        }
    }
}

// Bytes pushed and bytes read may follow each other: events and rest are
// those of the whole stream, whichever way each piece came.
TEST(StreamFramer, PushedAndReadPiecesMix)
{
    const QByteArray stream = "data: 1\n\ndata: " + QByteArray(6000, 'x') + "\n\ndata: 3\n\nopen";
    KxStreamFramer whole;
    const QList<QByteArray> expected = whole.append(stream);
    for (const int size : {1, 5, 100, 4000}) {
        QBuffer device;
        device.setData(stream);
        device.open(QIODevice::ReadOnly);
        KxStreamFramer framer;
        QList<QByteArray> events;
        QByteArray event;
        for (int piece = 0; device.bytesAvailable() > 0; ++piece) {
            if (piece % 2)
                framer.push(device.read(size));
            else
                ASSERT_GT(framer.readFrom(&device, size), 0);
            while (framer.takeEvent(&event))
                events << event;
        }
        EXPECT_EQ(events, expected) << size;
        EXPECT_EQ(framer.takeRest(), QByteArray("open")) << size;
        EXPECT_TRUE(framer.isEmpty());
    }
}

// Read into the framer, an event past the largest size stops it as a pushed
// one does: the events before it, nothing after, and nothing held.
TEST(StreamFramer, ReadEventPastTheLargestSizeStopsTheFramer)
{
    struct Case
    {
        const char *name;
        QByteArray stream;
        int readSize;
        QList<QByteArray> events;
    };
    const QList<Case> cases{
        {"whole in one read", "a\n\n" + QByteArray(40, 'x') + "\n\nc\n\n", 1000, {"a\n\n"}},
        {"open across reads", "a\n\n" + QByteArray(40, 'x'), 8, {"a\n\n"}},
        {"ends past the size in a later read", QByteArray(31, 'x') + "\n\nc\n\n", 16, {}},
    };
    for (const Case &c : cases) {
        const ReadResult r = readInPieces(c.stream, c.readSize, false, 32);
        EXPECT_EQ(r.events, c.events) << c.name;
        EXPECT_TRUE(r.overflowed) << c.name;
        EXPECT_TRUE(r.rest.isEmpty()) << c.name;
    }
    const ReadResult fits = readInPieces(QByteArray(30, 'x') + "\n\n", 7, false, 32);
    EXPECT_EQ(fits.events, QList<QByteArray>{QByteArray(30, 'x') + "\n\n"});
    EXPECT_FALSE(fits.overflowed);
}

// A device that fails to read adds nothing; one with nothing ready reads nothing.
TEST(StreamFramer, ReadFromADeviceThatHasNothingOrFails)
{
    KxStreamFramer framer;
    QBuffer closed;
    EXPECT_EQ(framer.readFrom(&closed), 0);
    EXPECT_EQ(framer.readFrom(nullptr), 0);
    QBuffer empty;
    empty.open(QIODevice::ReadOnly);
    EXPECT_EQ(framer.readFrom(&empty), 0);
    QBuffer writeOnly;
    writeOnly.open(QIODevice::WriteOnly);
    writeOnly.write("a\n\n");
    EXPECT_LE(framer.readFrom(&writeOnly, 3), 0);
    EXPECT_TRUE(framer.isEmpty());
    QByteArray event;
    EXPECT_FALSE(framer.takeEvent(&event));
}

namespace {
// A stream cut at each blank line the plain way: one look after another.
ReadResult cutPlainly(const QByteArray &stream, qint64 maxEventSize = 0)
{
    ReadResult result;
    int from = 0;
    for (int at; (at = stream.indexOf("\n\n", from)) >= 0; from = at + 2) {
        if (maxEventSize > 0 && at + 2 - from > maxEventSize) {
            result.overflowed = true;
            return result;
        }
        result.events << stream.mid(from, at + 2 - from);
    }
    result.rest = stream.mid(from);
    if (maxEventSize > 0 && result.rest.size() > maxEventSize) {
        result.overflowed = true;
        result.rest.clear();
    }
    return result;
}

QByteArray manyBlankLines()
{
    QByteArray s;
    for (int i = 0; i < 500; ++i)
        s += "e\n\n";
    return s + "open";
}

// Runs of line feeds of every length, a blank line inside another being no
// blank line of its own.
QByteArray runsOfLineFeeds()
{
    QByteArray s;
    for (int k = 1; k <= 200; ++k)
        s += QByteArray(k, '\n') + QByteArray(k % 9, 'x');
    return s;
}

// Events longer than the framer hands out as its buffer, with many short
// events in the same bytes after each.
QByteArray longEventsAmongShortOnes()
{
    QByteArray s = QByteArray(5000, 'L') + "\n\n";
    for (int i = 0; i < 200; ++i)
        s += "ab\n\n";
    s += QByteArray(20000, 'M') + "\n\n";
    for (int i = 0; i < 100; ++i)
        s += "c\n\n";
    return s + "tail";
}

// Letters and line feeds in no order (the same every run).
QByteArray lettersAndLineFeeds()
{
    QByteArray s(200000, 'a');
    quint32 x = 12345;
    for (char &c : s) {
        x = x * 1103515245u + 12345u;
        if ((x >> 16) % 10 < 3)
            c = '\n';
    }
    return s;
}
} // namespace

// The blank lines of the held bytes are found several at a time and handed
// out in order, whatever moves the held bytes between two takes: more events
// in one read than one look finds, runs of line feeds across the framer's
// blocks, events handed out as the buffer with many events found after them,
// and a largest event size met after many events. Read in reads of any size
// or pushed in pieces of any size, the events, rest and stop are those of the
// plain cut.
TEST(StreamFramer, ManyBlankLinesInTheHeldBytesComeOutInOrder)
{
    const QList<QPair<const char *, QByteArray>> streams{
        {"many blank lines", manyBlankLines()},
        {"runs of line feeds", runsOfLineFeeds()},
        {"long events among short ones", longEventsAmongShortOnes()},
        {"letters and line feeds", lettersAndLineFeeds()},
    };
    for (const auto &stream : streams) {
        for (const qint64 maxEventSize : {qint64(0), qint64(150), qint64(6000)}) {
            const ReadResult expected = cutPlainly(stream.second, maxEventSize);
            for (const int size : {1, 3, 31, 32, 33, 127, 128, 129, 1000, 16 * 1024, int(stream.second.size())}) {
                for (const bool keep : {false, true}) {
                    const ReadResult r = readInPieces(stream.second, size, keep, maxEventSize);
                    EXPECT_EQ(r.events, expected.events) << stream.first << maxEventSize << size << keep;
                    EXPECT_EQ(r.rest, expected.rest) << stream.first << maxEventSize << size << keep;
                    EXPECT_EQ(r.overflowed, expected.overflowed) << stream.first << maxEventSize << size << keep;
                }
                KxStreamFramer framer;
                framer.setMaxEventSize(maxEventSize);
                QList<QByteArray> events;
                for (int at = 0; at < stream.second.size(); at += size)
                    events += framer.append(stream.second.mid(at, size));
                EXPECT_EQ(events, expected.events) << stream.first << maxEventSize << size;
                EXPECT_EQ(framer.rest(), expected.rest) << stream.first << maxEventSize << size;
                EXPECT_EQ(framer.overflowed(), expected.overflowed) << stream.first << maxEventSize << size;
            }
        }
    }
}
