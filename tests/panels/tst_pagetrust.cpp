// The program's powers (clipboard, local path, device ids, body cipher, usage
// events, report plug-in) answer only pages that the program serves itself.
// Tests act as pages of the assistant's browsers group at given addresses.
#include "panels/web/kyexaiwebmanager.h"
#include "panels/web/kyexaiwebwidget.h"
#include "panels/web/kyexpagetrust.h"

#include "panelstestenv.h"
#include "kyextestutil.h"

#include "mralite/kdatacollection.h"
#include "mralite/kdomainmgrcontrol.h"
#include "mralite/kjscorecontrol.h"
#include "mralite/klitewidgets.h"
#include "mralite/klocalurlconfigmgrcontrol.h"
#include "mralite/kpluginmanagercontrol.h"
#include "mralite/kxloggerlitecontrol.h"
#include "transport/shared/kyexidentifiers.h"
#include "vrx/kdirs.h"
#include "vrx/ksettings.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QUrl>

namespace {
// The browsers group and the object name that pages use when they ask for the bridge; pageAt and
// checkLocalPage request the object under both.
const QString kGroup = QStringLiteral("YexAiPage");
const QString kObject = QStringLiteral("YexAiWeb");

// Sets up a host with document "7", two trusted domains, a plug-in and a resource directory. The
// tests then add pages with pageAt and call the bridge with dispatch or kjscore::call.
class PageTrustTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host = std::make_unique<PanelsHost>();
        doc = host->open(QStringLiteral("7"));
        KYexAiWebManager::instance()->addController(QStringLiteral("unused"), nullptr); // registers "YexAiWeb"
        // The two domains differ on purpose: the first has no port and so stands for 443, the
        // second names port 8443 and a path. The address cases below test the port of both and a
        // different path on the second.
        kdomainmgr::control::setDomainUrl(QStringLiteral("personallocal"), QStringLiteral("https://pages.example"));
        kdomainmgr::control::setDomainUrl(QStringLiteral("aiapichatserver"), QStringLiteral("https://chat.example:8443/api"));
        kyexhost::plugins::installPlugin(QStringLiteral("dazirezozeza"), kyextest::tempFolder());
        vrx::dirs::control::setResources(QStringLiteral("kyexnavimo"), kyextest::tempFolder() + "/addon");
    }
    void TearDown() override { host.reset(); }

    // A page at that address, calling from its own browser.
    JSContextEnv pageAt(const QString &url)
    {
        // Every page gets a new browser id, 5001 for the first, so an address set for one page
        // cannot affect another. Frame 0 is the page itself.
        const JSContextEnv ctx{++lastBrowser, 0};
        kjscore::setFrameUrl(ctx, url);
        // Requesting the object succeeds for untrusted addresses too. The refusals come later,
        // when a member is called.
        EXPECT_EQ(kjscore::requestObject(kGroup, kObject, ctx), S_OK);
        return ctx;
    }
    // Wraps the method name and its parameters in the single object argument that the bridge's
    // "dispatch" member takes.
    static HRESULT dispatch(const JSContextEnv &page, const QString &method, const QJsonObject &params, KJSVariant &ret)
    {
        return kjscore::call(page, kObject, QStringLiteral("dispatch"),
                             {KJSVariant(QJsonObject{{"method", method}, {"params", params}})}, ret);
    }
    static QString resourceFile(const QString &relative)
    {
        // The relative part is appended as plain text, so "/../escape.html" yields an address that
        // starts with the resource directory but points outside it.
        return QUrl::fromLocalFile(QDir(pluginResourceDir()).absolutePath() + relative).toString();
    }

    std::unique_ptr<PanelsHost> host;
    KComPtr<IKDocument> doc;
    int lastBrowser = 5000;
};

// Each power as a page calls it, with the error message it answers when refused.
struct Power
{
    QString method;
    QJsonObject params;
    // Empty if a refused call leaves its result undefined; otherwise the message that comes with a
    // result whose ok flag is false.
    QString refusal;
};
// The order matters to the trusted pages: setClipboardText runs before getClipboardText, so there
// is text to read. One pass sends one "page_event" and runs the plug-in once, and the tests count
// on both.
const QList<Power> &powers()
{
    static const QList<Power> list = {
        {"setClipboardText", {{"text", "from the page"}}, "EmptyClipboard"},
        {"getClipboardText", {}, "EmptyClipboard"},
        {"getClientInfos", {}, ""},
        {"aesEncryptBodyDataToBase64", {{"content", "plain"}}, "need content!"},
        {"aesDecryptBase64BodyData", {{"content", "Y2lwaGVy"}}, "need content!"},
        {"sendCollectInfo", {{"icEvent", "page_event"}, {"n", 1}}, "icEvent is nullptr"},
        {"openReport",
         {{"scene", "s"}, {"open_position", "p"}, {"biz_type", "b"}, {"comp", "c"}, {"ai_type", "a"},
          {"session_id", "i"}, {"report_content", "r"}},
         ""},
    };
    return list;
}
} // namespace

// Trust depends on scheme, host and port together, or for a file on its place under the resource
// directory. The cases come in near pairs, so a check that compares only a prefix or a part of the
// address fails here.
TEST_F(PageTrustTest, OnlyHttpsPagesOfTheProgramsHostsAndItsOwnFilesAreTrusted)
{
    struct Case
    {
        QString url;
        bool trusted;
    };
    const QList<Case> cases = {
        {"https://pages.example/addons/kyexnavimo/generateppt/index.html", true},
        {"https://PAGES.example/x", true},
        {"https://pages.example:443/x", true},
        {"https://chat.example:8443/other", true},
        {"https://PAGES.example:444/x", false}, // another server on a trusted host
        {"https://chat.example/other", false},
        {resourceFile("/generateppt/index.html"), true},
        {"", false},
        {"http://pages.example/addons/kyexnavimo/index.html", false},
        {"https://other.example/", false},
        {"https://pages.example.other.example/", false},
        {"https://other.example/?next=https://pages.example/", false},
        {"https://pages.example@other.example/", false},
        {"wss://pages.example/", false},
        {"local://yexai/text2text/index.html", false},
        {"file:///tmp/elsewhere/index.html", false},
        {resourceFile("/../escape.html"), false},
        {resourceFile(""), false},
        {"https://intranet.corp/page", false}, // until the settings name it
    };
    // StrictMode makes a malformed address invalid where the tolerant mode would repair it, so the
    // table is tested as written.
    for (const Case &c : cases)
        EXPECT_EQ(kyexpagetrust::isTrustedPageUrl(QUrl(c.url, QUrl::StrictMode)), c.trusted) << c.url.toStdString();

    // Host entries from the settings add to the domains. " Second.Corp" must match second.corp, so
    // blanks and case do not count, and an entry without a port covers just the default https
    // port.
    vrx::KPluginsSettings settings;
    settings.setValue(QStringLiteral("kyexaigc/trustedPageHosts"),
                      QStringList{"intranet.corp", " Second.Corp", "third.corp:8443"});
    // Writes the values out so that the trust check, which reads the settings by itself, can see
    // them.
    settings.sync();
    EXPECT_TRUE(kyexpagetrust::isTrustedPageUrl(QUrl("https://intranet.corp/page")));
    EXPECT_TRUE(kyexpagetrust::isTrustedPageUrl(QUrl("https://second.corp/page")));
    EXPECT_TRUE(kyexpagetrust::isTrustedPageUrl(QUrl("https://third.corp:8443/page")));
    // "third.corp:8443" names one port and leaves the default port untrusted. The next line shows
    // the reverse: "intranet.corp" does not cover 8443.
    EXPECT_FALSE(kyexpagetrust::isTrustedPageUrl(QUrl("https://third.corp/page")));
    EXPECT_FALSE(kyexpagetrust::isTrustedPageUrl(QUrl("https://intranet.corp:8443/page")));
    EXPECT_FALSE(kyexpagetrust::isTrustedPageUrl(QUrl("http://intranet.corp/page")));
    EXPECT_TRUE(kyexpagetrust::trustedHosts().contains("pages.example"));

    // Without the domain manager the domain is unknown and its pages lose their trust at once,
    // although the same host was trusted a moment ago.
    kdomainmgr::control::setAvailable(false);
    EXPECT_FALSE(kyexpagetrust::isTrustedPageUrl(QUrl("https://pages.example/x")));
}

// Runs the whole list of powers from one foreign page, then looks for side effects in the
// clipboard, the collected events, the plug-in runs and the log.
TEST_F(PageTrustTest, AnUntrustedPageGetsTheErrorAnswerAndNothingHappens)
{
    const JSContextEnv page = pageAt(QStringLiteral("https://other.example/index.html"));
    // Known text that must survive both the refused write and the refused read.
    QGuiApplication::clipboard()->setText(QStringLiteral("the user's text"));
    // Events and log lines from the setup would mix with those of the refused calls, so both
    // records start empty.
    kdatacollection::control::clear();
    kxloggerlite::clear();
    for (const Power &p : powers()) {
        KJSVariant ret;
        EXPECT_EQ(dispatch(page, p.method, p.params, ret), E_FAIL) << p.method.toStdString();
        if (p.refusal.isEmpty()) {
            EXPECT_TRUE(ret.isUndefined()) << p.method.toStdString();
        } else {
            EXPECT_FALSE(kjscore::retOk(ret)) << p.method.toStdString();
            EXPECT_EQ(kjscore::retMessage(ret), p.refusal) << p.method.toStdString();
        }
        EXPECT_TRUE(kjscore::retData(ret).isUndefined()) << p.method.toStdString();
        // The log entry names the method and the origin, which is scheme and host. The path is
        // left out, as the loop over the lines below checks.
        EXPECT_TRUE(kxloggerlite::containsFragment(
            "kyexnavimobase", p.method + " refused to an untrusted page (https://other.example)"))
            << p.method.toStdString();
    }
    // This power is a member of its own and does not pass through dispatch, so it needs a separate
    // call.
    KJSVariant file;
    EXPECT_EQ(kjscore::call(page, kObject, QStringLiteral("getSessLocalFileId"), {KJSVariant(QJsonObject{})}, file),
              E_FAIL);
    EXPECT_TRUE(file.isUndefined());

    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("the user's text"));
    EXPECT_TRUE(kdatacollection::control::eventsNamed(QStringLiteral("page_event")).isEmpty());
    EXPECT_TRUE(kyexhost::plugins::runCalls().isEmpty());
    for (const auto &line : kxloggerlite::lines())
        EXPECT_FALSE(line.text.contains("index.html")) << "the page's path is not logged";

    // Nor does it get the rest of the page API.
    KJSVariant ret;
    EXPECT_EQ(dispatch(page, QStringLiteral("getDocid"), {}, ret), E_FAIL);
    EXPECT_TRUE(kjscore::retData(ret).isUndefined());
}

// Covers the members that are no powers: the page API, box methods, callbacks, reference content
// and event listeners.
TEST_F(PageTrustTest, APageThatIsNeitherTheLocalPageNorATrustedOneGetsNoMemberOfTheBridge)
{
    // Handed to both registering members; it must stay without calls because neither registration
    // is accepted.
    kjscore::Recorder listener;
    // The second address has a trusted host but plain http, and the last page has no address at
    // all. Both count as untrusted.
    for (const QString &address : {QStringLiteral("https://other.example/index.html"),
                                   QStringLiteral("http://pages.example/addons/kyexnavimo/index.html"), QString()}) {
        SCOPED_TRACE(address.toStdString());
        const JSContextEnv page = pageAt(address);
        KJSVariant ret;
        EXPECT_EQ(dispatch(page, QStringLiteral("getDocid"), {}, ret), E_FAIL);
        EXPECT_EQ(dispatch(page, QStringLiteral("openFeedbackUrl"), {{"AigcBoxType", 1}}, ret), E_FAIL);
        // Carries the id of the open document, so the failure cannot be put down to a missing
        // document id.
        EXPECT_EQ(dispatch(page, QStringLiteral("anyBoxMethod"), {{"docID", "7"}}, ret), E_FAIL);
        EXPECT_EQ(kjscore::call(page, kObject, QStringLiteral("dispatchCallback"),
                                {KJSVariant(QJsonObject{{"method", "add"}, {"params", QJsonObject{{"eventName", "e"}}}}),
                                 listener.callback()},
                                ret),
                  E_FAIL);
        EXPECT_EQ(kjscore::call(page, kObject, QStringLiteral("setReferenceContent"),
                                {KJSVariant(QJsonObject{{"refs", QJsonObject{}}})}, ret),
                  E_FAIL);
        EXPECT_EQ(kjscore::call(page, kObject, QStringLiteral("addEventListener"),
                                {KJSVariant(QStringLiteral("aiReferenceClosed7")), listener.callback()}, ret),
                  E_FAIL);
    }
    EXPECT_TRUE(kyexhost::plugins::runCalls().isEmpty());
    EXPECT_TRUE(listener.calls->isEmpty());
}

// Uses one browser whose address changes, then a foreign frame inside it, to show that trust
// belongs to the calling frame at the moment of the call.
TEST_F(PageTrustTest, TheCallingPagesCurrentAddressDecidesNotTheView)
{
    const JSContextEnv page = pageAt(QStringLiteral("https://pages.example/addons/kyexnavimo/index.html"));
    KJSVariant ret;
    // The page is served first, so the later refusals can only come from the change of address.
    ASSERT_EQ(dispatch(page, QStringLiteral("getDocid"), {}, ret), S_OK);
    // The view navigated elsewhere, or a frame of another site inside the page calls.
    kjscore::setFrameUrl(page, QStringLiteral("https://other.example/"));
    // Same browser id as the page but another frame id, and so an address of its own.
    const JSContextEnv frame{page.browserId, 3};
    kjscore::setFrameUrl(frame, QStringLiteral("https://ads.example/frame.html"));
    ASSERT_EQ(kjscore::requestObject(kGroup, kObject, frame), S_OK);
    for (const JSContextEnv &caller : {page, frame}) {
        // Clears the result of the previous call so that each caller starts with an undefined one.
        ret = KJSVariant();
        EXPECT_EQ(dispatch(caller, QStringLiteral("getDocid"), {}, ret), E_FAIL);
        EXPECT_EQ(dispatch(caller, QStringLiteral("openFeedbackUrl"), {{"AigcBoxType", 1}}, ret), E_FAIL);
    }
    // Going back to the trusted address restores the service: a refusal is not remembered against
    // the page.
    kjscore::setFrameUrl(page, QStringLiteral("https://pages.example/addons/kyexnavimo/index.html"));
    EXPECT_EQ(dispatch(page, QStringLiteral("getDocid"), {}, ret), S_OK);
}

namespace {
// A panel's page at the local web address (plain http here, as a host may
// give it), with or without the host's local-URL manager.
void checkLocalPage(bool mapped)
{
    // Builds its own host because the child tests run without the fixture.
    PanelsHost host;
    KComPtr<IKDocument> doc = host.open(QStringLiteral("7"));
    KYexAiWebManager::instance()->addController(QStringLiteral("unused"), nullptr);
    // Plain http fails the trust rule for web pages, so a successful getDocid below must come from
    // the local page mapping.
    kdomainmgr::control::setDomainUrl(QStringLiteral("personallocal"), QStringLiteral("http://local.pages.example"));
    // Must come before the widget is made: the mapping is made once per process, and a later
    // switch would have no effect on it.
    klocalurlconfigmgr::control::setAvailable(mapped);
    auto *panel = new KYexAiWebWidget(QStringLiteral("/text2text/index.html"), QStringLiteral("7"), host.window.get());
    // Speaks as the widget's real browser instead of an invented id, so the panel itself decides
    // whether the bridge answers.
    const JSContextEnv page{panel->webView()->browserId(), 0};
    EXPECT_EQ(panel->webView()->params().bindJsApi, mapped);
    // The object is handed out in both cases; the difference shows in the result of the call
    // below.
    ASSERT_EQ(kjscore::requestObject(kGroup, kObject, page), S_OK);
    KJSVariant ret;
    EXPECT_EQ(kjscore::call(page, kObject, QStringLiteral("dispatch"),
                            {KJSVariant(QJsonObject{{"method", "getDocid"}, {"params", QJsonObject{}}})}, ret),
              mapped ? S_OK : E_FAIL);
    // The panel is a child of the host's window, so it is deleted while that window still exists.
    delete panel;
}
} // namespace

// The local page mapping is made once per process: each case in a child.
TEST(PageTrustLocalPage, TheMappedLocalPageGetsTheBridge)
{
    kyextest::expectChildTestPasses("PageTrustChild.DISABLED_mapped");
}

TEST(PageTrustLocalPage, ARemotePageGetsNoBridgeWhenTheLocalMappingFailed)
{
    kyextest::expectChildTestPasses("PageTrustChild.DISABLED_notMapped");
}

// The DISABLED_ prefix keeps this case out of a normal run. It runs in the child process started
// above, where no earlier test has made the mapping.
TEST(PageTrustChild, DISABLED_mapped)
{
    checkLocalPage(true);
}

TEST(PageTrustChild, DISABLED_notMapped)
{
    checkLocalPage(false);
}

// The counterpart to the refusals: the same calls from a web page and from a resource file succeed
// and have their effects.
TEST_F(PageTrustTest, TrustedPagesKeepEveryPower)
{
    const QStringList addresses = {QStringLiteral("https://pages.example/addons/kyexnavimo/text2text/index.html"),
                                   resourceFile("/text2text/index.html")};
    for (const QString &address : addresses) {
        const JSContextEnv page = pageAt(address);
        // The events are emptied for each address so that one "page_event" is expected each time.
        // The plug-in runs are not emptied, hence the difference taken from runsBefore.
        kdatacollection::control::clear();
        const int runsBefore = kyexhost::plugins::runCalls().size();
        for (const Power &p : powers()) {
            KJSVariant ret;
            EXPECT_EQ(dispatch(page, p.method, p.params, ret), S_OK) << p.method.toStdString() << " " << address.toStdString();
        }
        KJSVariant ret;
        ASSERT_EQ(dispatch(page, QStringLiteral("getClipboardText"), {}, ret), S_OK);
        // The text was written by the setClipboardText call in the loop above.
        EXPECT_EQ(kjscore::retData(ret).toString(), QStringLiteral("from the page"));
        ASSERT_EQ(dispatch(page, QStringLiteral("getClientInfos"), {}, ret), S_OK);
        EXPECT_EQ(kjscore::retData(ret).toObject().value("ClientType").toString(), QStringLiteral("zep-pc"));
        EXPECT_EQ(kdatacollection::control::eventsNamed(QStringLiteral("page_event")).size(), 1);
        EXPECT_EQ(kyexhost::plugins::runCalls().size(), runsBefore + 1);
        KJSVariant file;
        ASSERT_EQ(kjscore::call(page, kObject, QStringLiteral("getSessLocalFileId"), {KJSVariant(QJsonObject{})}, file),
                  S_OK);
        EXPECT_EQ(kjscore::retData(file).toObject().value("icv").toString(), QStringLiteral("7"));
        // Without this, the second address could read the text left by the first, even if its own
        // write had failed.
        QGuiApplication::clipboard()->clear();
    }
}
