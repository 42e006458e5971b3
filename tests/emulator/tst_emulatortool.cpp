// The standalone emulator program: prints its base URL, serves the default
// scenario, and stops on SIGTERM.
#include "kyextestutil.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>

namespace {

// The tool is looked up in the folder of the running test binary, so both programs must be built
// into the same place.
QString toolPath()
{
    return QFileInfo(kyextest::testBinary()).absolutePath() + QStringLiteral("/kyex-emulator");
}

// Reads the tool's first output line as the base URL. A tool that does not start, or prints
// nothing within ten seconds, gives an empty URL, which the callers' scheme checks turn into a
// failure.
QUrl startTool(QProcess &tool, const QStringList &args)
{
    tool.start(toolPath(), args);
    if (!tool.waitForStarted(10000))
        return QUrl();
    kyextest::waitFor([&] { return tool.canReadLine(); }, 10000);
    return QUrl(QString::fromUtf8(tool.readLine().trimmed()));
}

// An answer that is no JSON object, or that fails, comes back as an empty object, so a caller's
// comparison with "ok" fails.
QJsonObject getJson(const QUrl &url, const QSslConfiguration *tls = nullptr)
{
    QNetworkAccessManager nam;
    QNetworkRequest req(url);
    if (tls)
        req.setSslConfiguration(*tls);
    QNetworkReply *reply = nam.get(req);
    kyextest::waitFor([reply] { return reply->isFinished(); }, 10000);
    const QJsonObject o = QJsonDocument::fromJson(reply->readAll()).object();
    delete reply;
    return o;
}

TEST(EmulatorTool, ServesTheDefaultScenarioUntilTerminated)
{
    QProcess tool;
    const QUrl base = startTool(tool, {});
    ASSERT_EQ(base.scheme(), "http") << base.toString().toStdString();
    EXPECT_EQ(base.host(), "127.0.0.1");
    EXPECT_GT(base.port(), 0);

    EXPECT_EQ(getJson(base.resolved(QUrl("/health"))).value("status").toString(), "ok");
    // Each answered request is echoed on standard output.
    EXPECT_TRUE(kyextest::waitFor([&] { return tool.canReadLine(); }, 5000));
    // startTool() has already taken the URL line, so the next line is the echo of the request.
    EXPECT_EQ(tool.readLine().trimmed(), "GET /health");

    tool.terminate();
    ASSERT_TRUE(tool.waitForFinished(10000));
    EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit);
    // A process killed by SIGTERM's default action would report CrashExit, so a normal exit with
    // code 0 shows that the tool handles the signal itself.
    EXPECT_EQ(tool.exitCode(), 0);
}

TEST(EmulatorTool, ServesHttpsAndWritesItsCertificate)
{
    const QString certFile = kyextest::tempFolder() + "/emulator.pem";
    QProcess tool;
    const QUrl base = startTool(tool, {"--https", "--cert-out", certFile});
    ASSERT_EQ(base.scheme(), "https");
    const auto certs = QSslCertificate::fromPath(certFile);
    ASSERT_EQ(certs.size(), 1);

    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    // The written certificate replaces the whole CA list, so the handshake succeeds only if the
    // server's certificate verifies against it.
    tls.setCaCertificates(certs);
    EXPECT_EQ(getJson(base.resolved(QUrl("/health")), &tls).value("status").toString(), "ok");
    tool.terminate();
    ASSERT_TRUE(tool.waitForFinished(10000));
}

TEST(EmulatorTool, RefusesABadPort)
{
    QProcess tool;
    // 99999 is above 65535, the highest TCP port. The tool has to end by itself here, since
    // nothing terminates it.
    tool.start(toolPath(), {"--port", "99999"});
    ASSERT_TRUE(tool.waitForFinished(10000));
    EXPECT_EQ(tool.exitCode(), 2);
}

} // namespace
