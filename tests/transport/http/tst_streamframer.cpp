// Cutting streamed replies into events.
#include "transport/http/kxstreamframer.h"

#include <gtest/gtest.h>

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
