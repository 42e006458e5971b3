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

TEST(StreamFramer, TakeRestEmpties)
{
    KxStreamFramer framer;
    EXPECT_TRUE(framer.append("a\n").isEmpty());
    EXPECT_EQ(framer.takeRest(), QByteArray("a\n"));
    EXPECT_TRUE(framer.isEmpty());
    EXPECT_EQ(framer.append("\nb\n\n"), QList<QByteArray>{"\nb\n\n"});
}
