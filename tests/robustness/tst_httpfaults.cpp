// Faults of the service against both HTTP clients: each faulty reply ends on
// the failure path with an error, once, and frees its place in the queue so
// that a request waiting behind a full queue still goes through.
#include "transport/http/kxrequestsign.h"
#include "transport/http/kxyexaigcnetwork.h"
#include "transport/http/kxyexserveraigcnetwork.h"

#include "faulttable.h"
#include "kyextestutil.h"
#include "serviceemulator.h"

#include "vrx/ksettings.h"

#include <gtest/gtest.h>

#include <QJsonObject>
#include <QNetworkReply>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using kyextest::EmulatorReply;
using kyextest::ServiceEmulator;
using kyextest::faults::Fault;
using kyextest::faults::FaultCase;

namespace {
struct Delivery
{
    QString requestId;
    QByteArray data;
    QJsonObject object;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
};

class FaultReceiver : public QObject
{
    Q_OBJECT
public:
    KxYexServerAigcNetwork *serverClient = nullptr;
    QList<Delivery> calls;

public slots:
    void onBytes(const QString &requestId, const QByteArray &data)
    {
        QNetworkReply *reply = serverClient ? serverClient->replyOf(requestId)
                                            : KxYexAigcNetwork::instance()->currentReply();
        calls.append({requestId, data, {}, reply ? reply->error() : QNetworkReply::UnknownNetworkError});
    }
    void onJson(QNetworkReply::NetworkError error, const QJsonObject &object)
    {
        calls.append({QString(), QByteArray(), object, error});
    }
};

constexpr int kTimeoutMs = 400;

class HttpFaults : public ::testing::TestWithParam<FaultCase>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(emu.isListening());
        ASSERT_TRUE(elsewhere.isListening());
        elsewhere.on("*", QRegularExpression(".*"), [](const kyextest::EmulatorRequest &) {
            return EmulatorReply::json(QJsonObject{{"elsewhere", true}});
        });
        emu.onJson("*", "/healthy", QJsonObject{{"ok", true}});
        emu.onReply("*", "/fault", faultReply());
        KxYexAigcNetwork::instance()->setTransferTimeout(kTimeoutMs);
        server.setTransferTimeout(kTimeoutMs);
    }
    void TearDown() override
    {
        KxYexAigcNetwork::instance()->setTransferTimeout(60000);
        EXPECT_TRUE(kyextest::waitFor([] {
            return KxYexAigcNetwork::instance()->runningCount() == 0 && KxYexAigcNetwork::instance()->pendingCount() == 0;
        }));
        // The redirect is refused, never followed.
        EXPECT_EQ(elsewhere.requestCount(), 0);
    }

    EmulatorReply faultReply() const
    {
        switch (GetParam().fault) {
        case Fault::DroppedMidBody:
            return EmulatorReply::text("{\"data\": \"0123456789abcdef\"}").droppedAfter(6);
        case Fault::CutMidEvent:
            return EmulatorReply::stream({"data: {\"n\":1}", "data: {\"n\":2}", "data: {\"n\":3}"}, 10).droppedInEvent(1);
        case Fault::ServerErrorJson:
            return EmulatorReply::json(QJsonObject{{"error_code", 50001}, {"msg", "busy"}}, 503);
        case Fault::ServerErrorEmpty:
            return EmulatorReply::code(502);
        case Fault::TooSlow:
            return EmulatorReply::json(QJsonObject{{"late", true}}).withDelay(4 * kTimeoutMs + 1500);
        case Fault::RedirectAway:
            return EmulatorReply::code(302).withHeader(
                "Location", QStringLiteral("http://localhost:%1/landing").arg(elsewhere.port()).toUtf8());
        case Fault::NotJson:
            return EmulatorReply::raw("<html>busy</html>", "text/html");
        case Fault::ForeignRequest:
            break; // a request of its own is the feature's business, not the transport's
        }
        return EmulatorReply::code(500);
    }
    // Whether the fault is one the transport itself must report (a body that
    // is not JSON is the reader's to refuse, see the JSON form).
    bool transportFault() const { return GetParam().fault != Fault::NotJson; }
    bool connectionCut() const
    {
        return GetParam().fault == Fault::DroppedMidBody || GetParam().fault == Fault::CutMidEvent;
    }

    ServiceEmulator emu;
    ServiceEmulator elsewhere;
    KxYexServerAigcNetwork server;
};

// Fills the client's queue with faulty requests and puts one healthy request
// behind them; the healthy one must be answered.
TEST_P(HttpFaults, SharedClientGenericRequests)
{
    KxYexAigcNetwork *net = KxYexAigcNetwork::instance();
    const bool stream = GetParam().fault == Fault::CutMidEvent;
    FaultReceiver receiver;
    QStringList faulty;
    for (int i = 0; i < net->maxConcurrent(); ++i)
        faulty << net->request("POST", emu.url("/fault").toString(), {}, "{}", &receiver, "onBytes", {}, false, stream);
    const QString healthy = net->request("POST", emu.url("/healthy").toString(), {}, "{}", &receiver, "onBytes");
    EXPECT_EQ(net->pendingCount(), 1);

    auto callsOf = [&](const QString &id) {
        QList<Delivery> out;
        for (const Delivery &d : receiver.calls)
            if (d.requestId == id)
                out << d;
        return out;
    };
    auto ended = [&](const QString &id) {
        const QList<Delivery> c = callsOf(id);
        return !c.isEmpty() && (id == healthy || !stream || c.last().data.isEmpty());
    };
    ASSERT_TRUE(kyextest::waitFor([&] {
        for (const QString &id : faulty)
            if (!ended(id))
                return false;
        return ended(healthy);
    }, 15000));
    for (const QString &id : faulty) {
        const QList<Delivery> c = callsOf(id);
        if (transportFault()) {
            EXPECT_NE(c.last().error, QNetworkReply::NoError) << qPrintable(id);
        }
        if (stream) {
            // The events before the cut come whole; the cut one never does.
            for (int i = 0; i + 1 < c.size(); ++i)
                EXPECT_TRUE(c[i].data.endsWith("\n\n")) << c[i].data.constData();
            EXPECT_LE(c.size(), 2);
        } else {
            EXPECT_EQ(c.size(), 1);
        }
    }
    ASSERT_EQ(callsOf(healthy).size(), 1);
    // Behind cut connections Qt may hand the waiting request to a connection
    // that the emulator is just closing; it is then answered with that error, once.
    if (!connectionCut())
        EXPECT_EQ(callsOf(healthy).first().error, QNetworkReply::NoError);
    EXPECT_EQ(net->runningCount(), 0);
}

TEST_P(HttpFaults, SharedClientSignedJsonForm)
{
    if (GetParam().fault == Fault::CutMidEvent)
        GTEST_SKIP() << "the JSON form is never streamed";
    vrx::KPluginsSettings settings;
    settings.beginGroup(QStringLiteral("kyexaigc"));
    settings.setValue(QLatin1String(kxsignkeys::accessId()), QStringLiteral("test-access-id"));
    settings.setValue(QLatin1String(kxsignkeys::signingSecret()), QStringLiteral("test-signing-secret-0123456789ab"));
    settings.sync();
    FaultReceiver receiver;
    KxYexAigcNetwork::instance()->signedGet(emu.url("/fault").toString(), &receiver, "onJson");
    ASSERT_TRUE(kyextest::waitFor([&] { return receiver.calls.size() == 1; }, 15000));
    EXPECT_NE(receiver.calls[0].error, QNetworkReply::NoError);
    EXPECT_TRUE(receiver.calls[0].object.isEmpty() || GetParam().fault == Fault::ServerErrorJson);
    EXPECT_TRUE(kyextest::waitFor([] { return KxYexAigcNetwork::instance()->runningCount() == 0; }));
    // No second answer comes later.
    EXPECT_TRUE(kyextest::waitUntilIdle());
    EXPECT_EQ(receiver.calls.size(), 1);
}

TEST_P(HttpFaults, ServerClient)
{
    if (GetParam().fault == Fault::CutMidEvent)
        GTEST_SKIP() << "this client does not stream";
    FaultReceiver receiver;
    receiver.serverClient = &server;
    QStringList faulty;
    for (int i = 0; i < 10; ++i)
        faulty << server.request("POST", emu.url("/fault").toString(), {}, "{}", &receiver, "onBytes");
    const QString healthy = server.request("POST", emu.url("/healthy").toString(), {}, "{}", &receiver, "onBytes");
    EXPECT_EQ(server.pendingCount(), 1);
    ASSERT_TRUE(kyextest::waitFor([&] { return receiver.calls.size() >= 11; }, 15000));
    EXPECT_TRUE(kyextest::waitUntilIdle());
    ASSERT_EQ(receiver.calls.size(), 11);
    for (const Delivery &d : receiver.calls) {
        if (d.requestId == healthy) {
            if (!connectionCut())
                EXPECT_EQ(d.error, QNetworkReply::NoError);
        } else if (transportFault()) {
            EXPECT_NE(d.error, QNetworkReply::NoError) << d.data.constData();
        }
    }
    EXPECT_EQ(server.runningCount(), 0);
    EXPECT_EQ(server.pendingCount(), 0);
}

// A server that announces a longer body than it sends and then closes the
// connection in an orderly way, which Qt 5 may take for the end of the reply.
class ShortBodyServer : public QObject
{
public:
    ShortBodyServer()
    {
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                    const QByteArray head = socket->property("head").toByteArray() + socket->readAll();
                    socket->setProperty("head", head);
                    if (!head.contains("\r\n\r\n") || socket->property("answered").toBool())
                        return;
                    socket->setProperty("answered", true);
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 64\r\n"
                                  "Connection: close\r\n\r\n{\"ok\": tr");
                    socket->flush();
                    socket->disconnectFromHost();
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/short").arg(server.serverPort()); }
    QTcpServer server;
};

TEST(HttpShortBody, BothClientsReportABodyShorterThanItsLength)
{
    ShortBodyServer short_;
    ASSERT_TRUE(short_.server.isListening());
    FaultReceiver shared;
    const QString plainId = KxYexAigcNetwork::instance()->request("GET", short_.url(), {}, {}, &shared, "onBytes");
    const QString streamId =
        KxYexAigcNetwork::instance()->request("GET", short_.url(), {}, {}, &shared, "onBytes", {}, false, true);
    ASSERT_NE(plainId, streamId);
    KxYexServerAigcNetwork server;
    FaultReceiver own;
    own.serverClient = &server;
    server.request("GET", short_.url(), {}, {}, &own, "onBytes");
    // The two shared requests end in either order: each is awaited by its id
    // (the plain one has its one call, the stream its closing empty call).
    auto callsOf = [&](const QString &id) {
        QList<Delivery> out;
        for (const Delivery &d : qAsConst(shared.calls)) {
            if (d.requestId == id)
                out << d;
        }
        return out;
    };
    ASSERT_TRUE(kyextest::waitFor([&] {
        const QList<Delivery> stream = callsOf(streamId);
        return own.calls.size() == 1 && callsOf(plainId).size() == 1 && !stream.isEmpty() && stream.last().data.isEmpty();
    }));
    // Whether Qt itself or the length check notices, the reply is a failure.
    EXPECT_NE(own.calls[0].error, QNetworkReply::NoError);
    for (const Delivery &d : shared.calls)
        EXPECT_NE(d.error, QNetworkReply::NoError) << d.data.constData();
    EXPECT_EQ(server.runningCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Faults, HttpFaults, ::testing::ValuesIn(kyextest::faults::transportFaults()),
                         kyextest::faults::caseName);
} // namespace

#include "tst_httpfaults.moc"
