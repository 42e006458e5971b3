// Faults of the service against uploads and downloads: a connection dropped
// in the middle of the body, a 5xx with and without a JSON body, a redirect
// to another host and a body that is not JSON each end the transfer once on
// its failure path, and a download leaves no file under its save name nor a
// temporary one beside it. (A reply slower than the time-out is covered with
// the HTTP clients: these transfers keep a fixed one-minute time-out.)
#include "filetestsupport.h"

#include "transport/files/kfileuploader.h"
#include "transport/files/kyexfiledownloader.h"
#include "transport/http/kxrequestsign.h"
#include "transport/http/kxyexserveraigcnetwork.h"

#include "defaultscenario.h"
#include "kyextestutil.h"

#include "gorrin/kdownloadmgrcontrol.h"
#include "vrx/ksettings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using kyextest::EmulatorReply;

namespace {
enum class Fault { DroppedMidBody, ServerErrorJson, ServerErrorEmpty, RedirectAway, NotJson };

struct TransferFault
{
    const char *name;
    Fault fault;
};

class TransferFaults : public ::testing::TestWithParam<TransferFault>
{
protected:
    void SetUp() override
    {
        filetest::resetEmulator();
        ASSERT_TRUE(elsewhere.isListening());
        elsewhere.on("*", QRegularExpression(".*"), [](const kyextest::EmulatorRequest &) {
            return EmulatorReply::json(QJsonObject{{"code", 0}, {"msg", ""}, {"data", QJsonObject{}}});
        });
    }
    void TearDown() override
    {
        EXPECT_EQ(elsewhere.requestCount(), 0) << "a redirect to another host is not followed";
    }
    static kyextest::ServiceEmulator &emu() { return filetest::emulator(); }

    EmulatorReply faultReply(const QByteArray &goodBody) const
    {
        switch (GetParam().fault) {
        case Fault::DroppedMidBody:
            return EmulatorReply::raw(goodBody, "application/octet-stream").droppedAfter(goodBody.size() / 3);
        case Fault::ServerErrorJson:
            return EmulatorReply::json(QJsonObject{{"code", 50001}, {"msg", "busy"}}, 503);
        case Fault::ServerErrorEmpty:
            return EmulatorReply::code(502);
        case Fault::RedirectAway:
            return EmulatorReply::code(302).withHeader(
                "Location", QStringLiteral("http://localhost:%1/moved").arg(elsewhere.port()).toUtf8());
        case Fault::NotJson:
            return EmulatorReply::raw("<html>busy</html>", "text/html");
        }
        return EmulatorReply::code(500);
    }

    kyextest::ServiceEmulator elsewhere;
};

const TransferFault kFaults[] = {
    {"droppedMidBody", Fault::DroppedMidBody}, {"serverErrorJson", Fault::ServerErrorJson},
    {"serverErrorEmpty", Fault::ServerErrorEmpty}, {"redirectAway", Fault::RedirectAway},
    {"notJson", Fault::NotJson},
};
} // namespace

TEST_P(TransferFaults, UploadFailsOnce)
{
    vrx::KPluginsSettings settings;
    settings.beginGroup(QStringLiteral("kyexaigc"));
    settings.setValue(QLatin1String(kxsignkeys::accessId()), kyextest::emulatorAccessId());
    settings.setValue(QLatin1String(kxsignkeys::signingSecret()), kyextest::emulatorSigningSecret());
    settings.sync();
    emu().onReply("POST", "/api/v1/upload",
                  faultReply(R"({"code":0,"msg":"","data":{"file_id":"f","size":10,"nextpart":1,"nextsize":10}})"));
    KFileUploader up(filetest::writeFile("up.bin", 2500));
    QSignalSpy ok(&up, &KFileUploader::sigUploadSucceed);
    QSignalSpy failed(&up, &KFileUploader::sigUploadFaild);
    up.startUpload();
    ASSERT_TRUE(kyextest::waitFor([&] { return ok.size() + failed.size() > 0; }, 10000));
    EXPECT_TRUE(kyextest::waitUntilIdle());
    EXPECT_EQ(ok.size(), 0);
    ASSERT_EQ(failed.size(), 1);
    EXPECT_NE(failed.first().first().toInt(), 0);
    EXPECT_EQ(up.pendingCount(), 0);
}

TEST_P(TransferFaults, DownloadFailsAndLeavesNoFile)
{
    if (GetParam().fault == Fault::NotJson)
        GTEST_SKIP() << "a downloaded file is bytes of any kind";
    const QByteArray content = filetest::patternBytes(300000, 3);
    emu().onReply("GET", "/faulty/theme.pptx", faultReply(content));
    auto network = std::make_shared<KxYexServerAigcNetwork>();
    KYexFileDownloader downloader(network);
    QSignalSpy ok(&downloader, &IKYexFileDownloader::sigDownloadSuccess);
    QSignalSpy failed(&downloader, &IKYexFileDownloader::sigDownloadFailed);
    const QString folder = kyextest::tempFolder() + "/downloads";
    const QString savePath = folder + "/theme.pptx";
    const QString id = downloader.download(emu().url("/faulty/theme.pptx").toString(), savePath, 3, {}, false);
    ASSERT_FALSE(id.isEmpty());
    ASSERT_TRUE(kyextest::waitFor([&] { return ok.size() + failed.size() > 0; }, 10000));
    EXPECT_TRUE(kyextest::waitUntilIdle());
    EXPECT_EQ(ok.size(), 0);
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed.first().at(0).toString(), id);
    EXPECT_NE(failed.first().at(1).toInt(), 0);
    EXPECT_FALSE(QFileInfo::exists(savePath));
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty()) << "no temporary file is left";
    EXPECT_FALSE(downloader.isDownloading(id));
    EXPECT_TRUE(kyextest::waitFor([] { return kdownloadmgr::control::runningCount() == 0; }));
}

// A body announced longer than it is, ended by an orderly close: whatever Qt
// makes of it, the download fails and nothing stays under the save name.
TEST(TransferShortBody, DownloadOfABodyShorterThanItsLengthFails)
{
    filetest::resetEmulator();
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&server] {
        while (QTcpSocket *socket = server.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                const QByteArray got = socket->property("head").toByteArray() + socket->readAll();
                socket->setProperty("head", got);
                if (!got.contains("\r\n\r\n") || socket->property("answered").toBool())
                    return;
                socket->setProperty("answered", true);
                socket->write("HTTP/1.1 200 OK\r\nContent-Length: 5000\r\nConnection: close\r\n\r\n");
                socket->write(QByteArray(1200, 'x'));
                socket->flush();
                socket->disconnectFromHost();
            });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    auto network = std::make_shared<KxYexServerAigcNetwork>();
    KYexFileDownloader downloader(network);
    QSignalSpy ok(&downloader, &IKYexFileDownloader::sigDownloadSuccess);
    QSignalSpy failed(&downloader, &IKYexFileDownloader::sigDownloadFailed);
    const QString savePath = kyextest::tempFolder() + "/short/file.bin";
    downloader.download(QStringLiteral("http://127.0.0.1:%1/file.bin").arg(server.serverPort()), savePath, 3, {}, false);
    ASSERT_TRUE(kyextest::waitFor([&] { return ok.size() + failed.size() > 0; }, 10000));
    EXPECT_EQ(ok.size(), 0);
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed.first().at(1).toInt(), 8);
    EXPECT_FALSE(QFileInfo::exists(savePath));
}

INSTANTIATE_TEST_SUITE_P(Faults, TransferFaults, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<TransferFault> &info) { return std::string(info.param.name); });
