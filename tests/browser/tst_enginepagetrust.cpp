// Page trust on real addresses: the program's powers answer a page only while
// the engine shows a trusted address (an https host of the program's domains
// or a file of the add-on's resource folder), following navigation and
// redirects; frames of other origins and pages whose certificate fails get
// nothing (a certificate the process trusts fails too when it is out of its
// dates, names another host or names its host by its common name only); a
// page loaded from a file reads no other file unless its own settings say
// so.
#include "pagepowerstest.h"

#include "kyextestutil.h"
#include "panels/panelstestenv.h"

#include "panels/web/kyexaiwebmanager.h"

#include "mralite/kdatacollection.h"
#include "mralite/kdomainmgrcontrol.h"
#include "mralite/kjscore.h"
#include "mralite/kpluginmanagercontrol.h"
#include "mralite/webengine/kcefenginecontrol.h"
#include "transport/shared/kyexidentifiers.h"
#include "vrx/kdirs.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonObject>
#include <QUrlQuery>
#include <QWebEnginePage>
#include <QWebEngineSettings>

using namespace browsertest;

namespace {
const QString kGroup = QStringLiteral("YexAiPage");

class EnginePageTrustTest : public PagePowersTest
{
protected:
    void SetUp() override
    {
        PagePowersTest::SetUp();
        kyexhost::plugins::installPlugin(QStringLiteral("dazirezozeza"), kyextest::tempFolder());
        vrx::dirs::control::setResources(QStringLiteral("kyexnavimo"), kyextest::tempFolder() + "/addon");
        emu->on(QStringLiteral("GET"), QStringLiteral("/redirect"), [](const kyextest::EmulatorRequest &r) {
            return kyextest::EmulatorReply::code(302).withHeader("Location", r.queryValue("to").toUtf8());
        });
    }

    // The same test page on a host the program does not serve.
    QString otherHostUrl(const QString &file) const
    {
        QUrl url(pageUrl(file));
        url.setHost(QStringLiteral("localhost"));
        return url.toString();
    }
    // A copy of a test page in the folder, as a file address.
    static QString copiedPage(const QString &folder, const QString &file)
    {
        QDir().mkpath(folder);
        QFile::remove(folder + QLatin1Char('/') + file);
        EXPECT_TRUE(QFile::copy(testPagesFolder() + QLatin1Char('/') + file, folder + QLatin1Char('/') + file));
        return QUrl::fromLocalFile(folder + QLatin1Char('/') + file).toString();
    }
    // Every answer of one powers page report is "ok" (granted) or none is.
    static void expectAnswers(const QJsonValue &report, bool granted)
    {
        const QJsonObject answers = report.toObject().value("answers").toObject();
        EXPECT_EQ(answers.size(), 8) << report.toObject().value("page").toString().toStdString();
        for (auto it = answers.begin(); it != answers.end(); ++it) {
            if (granted)
                EXPECT_EQ(it.value().toString(), QStringLiteral("ok")) << it.key().toStdString();
            else
                EXPECT_NE(it.value().toString(), QStringLiteral("ok")) << it.key().toStdString();
        }
    }
    // Nothing a refused power would have done happened.
    static void expectNothingDone()
    {
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("the user's text"));
        EXPECT_TRUE(kdatacollection::control::eventsNamed(QStringLiteral("page_event")).isEmpty());
        EXPECT_TRUE(kyexhost::plugins::runCalls().isEmpty());
    }
    static QString frameUrlOf(KCefViewWidget *view)
    {
        return mralite::GetMRAJSCore()->frameUrl(JSContextEnv{view->browserId(), 0});
    }

};
} // namespace

TEST_F(EnginePageTrustTest, PowersFollowTheAddressTheEngineShows)
{
    struct Case
    {
        const char *name;
        QString url;
        QString shown; // the address the page ends at
        bool granted;
    };
    const QString trusted = pageUrl(QStringLiteral("powers.html"));
    const QString other = otherHostUrl(QStringLiteral("powers.html"));
    QUrl redirect = emu->url(QStringLiteral("/redirect"));
    redirect.setQuery(QUrlQuery{{QStringLiteral("to"), other}});
    const QString inside = copiedPage(pluginResourceDir() + QStringLiteral("/pages"), QStringLiteral("powers.html"));
    const QString outside = copiedPage(kyextest::tempFolder() + QStringLiteral("/elsewhere"), QStringLiteral("powers.html"));
    // Another https server on the trusted host's address, its certificate
    // trusted too.
    kyextest::ServiceEmulator neighbour(kyextest::ServiceEmulator::Https);
    ASSERT_TRUE(neighbour.isListening());
    neighbour.trustCertificateInProcess();
    QFile page(testPagesFolder() + QStringLiteral("/powers.html"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    neighbour.onReply(QStringLiteral("GET"), QStringLiteral("/pages/powers.html"),
                      kyextest::EmulatorReply::raw(page.readAll(), "text/html"));
    const QString otherPort = neighbour.url(QStringLiteral("/pages/powers.html")).toString();
    const QList<Case> cases = {
        {"a trusted https host", trusted, trusted, true},
        {"another host", other, other, false},
        {"another port of the trusted host", otherPort, otherPort, false},
        {"a redirect to another host", redirect.toString(), other, false},
        {"a file of the add-on's resource folder", inside, inside, true},
        {"a file outside it", outside, outside, false},
    };
    for (const Case &c : cases) {
        clearProbe();
        KCefViewWidget *view = openView(kGroup, c.url);
        ASSERT_TRUE(waitForReports(1)) << c.name;
        EXPECT_EQ(reports()[0].toObject().value("page").toString(), c.shown) << c.name;
        EXPECT_EQ(frameUrlOf(view), c.shown) << c.name;
        expectAnswers(reports()[0], c.granted);
        if (!c.granted)
            expectNothingDone();
        delete view;
        QGuiApplication::clipboard()->setText(QStringLiteral("the user's text"));
        kdatacollection::control::clear();
        kyexhost::plugins::reset();
        kyexhost::plugins::installPlugin(QStringLiteral("dazirezozeza"), kyextest::tempFolder());
    }
}

TEST_F(EnginePageTrustTest, APageThatNavigatesElsewhereLosesEveryPower)
{
    const QString other = otherHostUrl(QStringLiteral("powers.html"));
    QUrl start(pageUrl(QStringLiteral("powers.html")));
    start.setQuery(QUrlQuery{{QStringLiteral("then"), other}});
    KCefViewWidget *view = openView(kGroup, start.toString());
    ASSERT_TRUE(waitForReports(2));
    expectAnswers(reports()[0], true);
    EXPECT_EQ(reports()[1].toObject().value("page").toString(), other);
    expectAnswers(reports()[1], false);
    EXPECT_EQ(frameUrlOf(view), other);

    // And back: the trusted address has its powers again.
    clearProbe();
    QUrl back(other);
    back.setQuery(QUrlQuery{{QStringLiteral("then"), pageUrl(QStringLiteral("powers.html"))}});
    view->loadUrl(back.toString());
    ASSERT_TRUE(waitForReports(2));
    expectAnswers(reports()[0], false);
    expectAnswers(reports()[1], true);
}

TEST_F(EnginePageTrustTest, AFrameOfAnotherOriginReachesNothing)
{
    QUrl url(pageUrl(QStringLiteral("frame.html")));
    url.setQuery(QUrlQuery{{QStringLiteral("src"), otherHostUrl(QStringLiteral("framed.html"))}});
    openView(kGroup, url.toString());
    ASSERT_TRUE(waitForReports(1));
    const QJsonObject report = reports()[0].toObject();
    EXPECT_EQ(report.value("frame").toObject(),
              (QJsonObject{{"web", "undefined"}, {"probe", "undefined"}, {"transport", "undefined"}, {"called", false}}));
    EXPECT_EQ(QUrl(report.value("origin").toString()).host(), QStringLiteral("localhost"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("the user's text"));
}

TEST_F(EnginePageTrustTest, AnyOtherCertificateErrorFailsThePage)
{
    // A second emulator whose throw-away certificate the process never trusted.
    kyextest::ServiceEmulator stranger(kyextest::ServiceEmulator::Https);
    ASSERT_TRUE(stranger.isListening());
    stranger.onReply(QStringLiteral("GET"), QStringLiteral("/pages/powers.html"),
                     kyextest::EmulatorReply::raw("<script>KyexProbe.report('loaded')</script>", "text/html"));
    const QString address = stranger.url(QStringLiteral("/pages/powers.html")).toString();
    bool loaded = true;
    openView(kGroup, address, false, &loaded);
    EXPECT_FALSE(loaded);
    EXPECT_TRUE(kcefengine::control::refusedCertificates().contains(QUrl(address)));
    EXPECT_TRUE(stranger.requests(QStringLiteral("/pages/powers.html")).isEmpty()) << "no request went out";
    EXPECT_TRUE(reports().isEmpty());
}

TEST_F(EnginePageTrustTest, ATrustedCertificateOutOfItsDatesOrForAnotherNameFailsThePage)
{
    // Each emulator's certificate is one the process trusts, so only its
    // dates or its names can keep the page out.
    struct Case
    {
        const char *name;
        kyextest::ServiceEmulator::CertificateFlaw flaw;
    };
    using Flaw = kyextest::ServiceEmulator::CertificateFlaw;
    const QList<Case> cases = {
        {"an expired certificate", Flaw::Expired},
        {"a certificate not yet valid", Flaw::NotYetValid},
        {"a certificate for another host name", Flaw::OtherName},
        {"a certificate naming its host by its common name alone", Flaw::NoAlternativeNames},
    };
    for (const Case &c : cases) {
        clearProbe();
        kyextest::ServiceEmulator flawed(c.flaw);
        ASSERT_TRUE(flawed.isListening()) << c.name;
        flawed.trustCertificateInProcess();
        QFile file(testPagesFolder() + QStringLiteral("/powers.html"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        flawed.onReply(QStringLiteral("GET"), QStringLiteral("/pages/powers.html"),
                       kyextest::EmulatorReply::raw(file.readAll(), "text/html"));
        // As a trusted host of the program's, so that a page that loads gets
        // every power.
        const QString address = flawed.url(QStringLiteral("/pages/powers.html")).toString();
        kdomainmgr::control::setDomainUrl(QStringLiteral("personallocal"), flawed.baseUrl().toString());
        bool loaded = true;
        KCefViewWidget *view = openView(kGroup, address, false, &loaded);
        EXPECT_FALSE(loaded) << c.name;
        EXPECT_TRUE(kcefengine::control::refusedCertificates().contains(QUrl(address))) << c.name;
        EXPECT_TRUE(flawed.requests(QStringLiteral("/pages/powers.html")).isEmpty()) << c.name << ": no request went out";
        EXPECT_TRUE(kyextest::waitUntilIdle()) << c.name;
        EXPECT_TRUE(reports().isEmpty()) << c.name;
        expectNothingDone();
        delete view;
    }
    kdomainmgr::control::setDomainUrl(QStringLiteral("personallocal"), emu->baseUrl().toString());
}

TEST_F(EnginePageTrustTest, APageLoadedFromAFileReadsNoOtherFile)
{
    // A page of the add-on's resource folder with a script of its own, a
    // file beside it and one elsewhere.
    const QString folder = pluginResourceDir() + QStringLiteral("/pages");
    const QString page = copiedPage(folder, QStringLiteral("local.html"));
    QFile::remove(folder + QStringLiteral("/local.js"));
    ASSERT_TRUE(QFile::copy(testPagesFolder() + QStringLiteral("/local.js"), folder + QStringLiteral("/local.js")));
    const auto write = [](const QString &path, const QByteArray &text) {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    };
    write(folder + QStringLiteral("/beside.txt"), "beside");
    const QString elsewhere = kyextest::tempFolder() + QStringLiteral("/elsewhere/secret.txt");
    write(elsewhere, "secret");
    struct Case
    {
        const char *name;
        bool pageAsksForFiles; // the page's own settings let it read local files
    };
    const QList<Case> cases = {{"a page with the engine's settings", false},
                               {"a page whose own settings read files", true}};
    for (const Case &c : cases) {
        clearProbe();
        auto *view = new KCefViewWidget(nullptr, kGroup);
        views.append(view);
        view->resize(480, 320);
        view->show();
        if (c.pageAsksForFiles)
            kcefengine::control::page(view)->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls,
                                                                      true);
        QUrl url(page);
        url.setQuery(QUrlQuery{{QStringLiteral("beside"), QUrl::fromLocalFile(folder + "/beside.txt").toString()},
                               {QStringLiteral("elsewhere"), QUrl::fromLocalFile(elsewhere).toString()}});
        view->loadUrl(url.toString());
        ASSERT_TRUE(waitForReports(1)) << c.name;
        const QJsonObject report = reports().at(0).toObject();
        EXPECT_EQ(report.value("script").toString(), QStringLiteral("ran")) << c.name << ": its own resources load";
        if (c.pageAsksForFiles) {
            EXPECT_EQ(report.value("beside").toString(), QStringLiteral("beside")) << c.name;
            EXPECT_EQ(report.value("elsewhere").toString(), QStringLiteral("secret")) << c.name;
        } else {
            EXPECT_EQ(report.value("beside").toString(), QStringLiteral("refused")) << c.name;
            EXPECT_EQ(report.value("elsewhere").toString(), QStringLiteral("refused")) << c.name;
            EXPECT_EQ(report.value("framed").toString(), QStringLiteral("refused")) << c.name;
        }
        delete view;
    }
}
