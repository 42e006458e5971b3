// A test that starts a request and returns at once, while the emulator still
// works on the answer: the program ends cleanly however far the request got
// (not yet accepted, being read, in a slow handler, in a delayed or streamed
// reply), whether the emulator is a function-local static or never deleted.
// Run it many times in a row, on a loaded machine, to see it hold.
#include "serviceemulator.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTcpSocket>

#include <chrono>
#include <ostream>
#include <thread>

using kyextest::EmulatorReply;
using kyextest::EmulatorRequest;
using kyextest::ServiceEmulator;

namespace {

// The routes: a handler that computes for a long while (as a slow model
// does, with Qt's regular expressions and JSON all the time), a reply held
// back, a stream of slow events.
void addSlowRoutes(ServiceEmulator &emu)
{
    emu.on("POST", "/compute", [&emu](const EmulatorRequest &r) {
        const QRegularExpression word(QStringLiteral("\\b(\\w+)\\b"));
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        int words = 0;
        while (!emu.isStopping() && std::chrono::steady_clock::now() < until) {
            auto it = word.globalMatch(QString::fromUtf8(r.body));
            while (it.hasNext())
                words += it.next().hasMatch();
            words += QJsonDocument::fromJson(r.body).object().size();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return EmulatorReply::json(QJsonObject{{"words", words}});
    });
    emu.onReply("POST", "/delayed", EmulatorReply::json(QJsonObject{{"late", true}}).withDelay(3000));
    emu.onStream("POST", "/stream", {"data: 1", "data: 2", "data: 3", "data: [DONE]"}, 1000);
}

ServiceEmulator &staticEmulator()
{
    static ServiceEmulator emu;
    static const bool routed = (addSlowRoutes(emu), true);
    Q_UNUSED(routed);
    return emu;
}

ServiceEmulator &leakedEmulator()
{
    static ServiceEmulator *emu = [] {
        auto *made = new ServiceEmulator;
        addSlowRoutes(*made);
        return made;
    }();
    return *emu;
}

struct Case
{
    const char *name;
    ServiceEmulator &(*emulator)();
    const char *path;
};

void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

class RequestsOpenAtTheEnd : public ::testing::TestWithParam<Case>
{
};

// The request goes out whole and the test is over: the client is gone
// before the emulator has even read it, or is left open with it.
TEST_P(RequestsOpenAtTheEnd, TheTestReturnsAtOnce)
{
    ServiceEmulator &emu = GetParam().emulator();
    ASSERT_TRUE(emu.isListening());
    const QByteArray body = R"({"text": "a few words for the slow service to count"})";
    auto *socket = new QTcpSocket;
    socket->connectToHost(QStringLiteral("127.0.0.1"), emu.port());
    ASSERT_TRUE(socket->waitForConnected(15000));
    socket->write(QByteArray("POST ") + GetParam().path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                  "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size())
                  + "\r\n\r\n" + body);
    ASSERT_TRUE(socket->waitForBytesWritten(15000));
    // Every other socket is left open, as a client that outlives its test.
    static int n = 0;
    if (n++ % 2 == 0)
        delete socket;
}

const Case kCases[] = {
    {"staticComputing", staticEmulator, "/compute"},
    {"staticDelayed", staticEmulator, "/delayed"},
    {"staticStreaming", staticEmulator, "/stream"},
    {"leakedComputing", leakedEmulator, "/compute"},
    {"leakedDelayed", leakedEmulator, "/delayed"},
    {"leakedStreaming", leakedEmulator, "/stream"},
};

INSTANTIATE_TEST_SUITE_P(Emulators, RequestsOpenAtTheEnd, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

} // namespace
