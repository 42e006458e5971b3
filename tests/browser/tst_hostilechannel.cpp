// The page channel under attack from pages in the browser engine: a page that
// names the address it wants to be judged by (greeting the channel itself,
// rewriting what the bridge sends, greeting after a navigation that leaves it
// in place, or while the host loads a trusted page), a page that floods the
// channel, a page whose render process is killed, a page that reloads
// itself over and over, one that replaces its document without a
// navigation, and blob: and data: documents. Which page calls is what the
// engine reports; a flood keeps little and delays no other page; after a
// crash, a reload or a host load the page works again; the live document is
// greeted however many came before it, and what an ended document
// registered goes with it.
#include "pagepowerstest.h"

#include "kyextestutil.h"
#include "panels/panelstestenv.h"

#include "panels/box/kxyexaigcboxmanager.h"
#include "panels/box/kyexaigcboxtypes.h"
#include "panels/instructions/kyexaigcinstructionmanager.h"
#include "panels/web/kyexaiwebmanager.h"

#include "mralite/kdatacollection.h"
#include "mralite/kdomainmgrcontrol.h"
#include "mralite/kpluginmanagercontrol.h"
#include "mralite/webengine/kcefenginecontrol.h"
#include "mralite/webengine/kcefpagechannel.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>
#include <QWebEnginePage>

#include <signal.h>

using namespace browsertest;

namespace {
const QString kGroup = QStringLiteral("YexAiPage");
const char *const kCentre = "kwebzepinstructioncenter";

class HostileChannelTest : public PagePowersTest
{
protected:
    void SetUp() override
    {
        PagePowersTest::SetUp();
        KYexAigcInstructionManager::instance()->registerJsExtension(); // "ZepAIGC", for the centre's views
        kyexhost::plugins::installPlugin(QStringLiteral("dazirezozeza"), kyextest::tempFolder());
        // The claiming page with the web channel's script written in, so that
        // it runs while the page is parsed.
        QFile channel(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
        QFile claim(testPagesFolder() + QStringLiteral("/claim.html"));
        EXPECT_TRUE(channel.open(QIODevice::ReadOnly) && claim.open(QIODevice::ReadOnly));
        emu->onReply(QStringLiteral("GET"), QStringLiteral("/pages/claim.html"),
                     kyextest::EmulatorReply::raw(claim.readAll().replace("/*QWEBCHANNEL*/", channel.readAll()),
                                                  "text/html; charset=utf-8"));
        emu->onReply(QStringLiteral("GET"), QStringLiteral("/nocontent"), kyextest::EmulatorReply::code(204));
        emu->onReply(QStringLiteral("GET"), QStringLiteral("/slow"),
                     kyextest::EmulatorReply::raw("<p>slow</p>", "text/html").withDelay(5000));
        QFile powers(testPagesFolder() + QStringLiteral("/powers.html"));
        EXPECT_TRUE(powers.open(QIODevice::ReadOnly));
        emu->onReply(QStringLiteral("GET"), QStringLiteral("/slowpages/powers.html"),
                     kyextest::EmulatorReply::raw(powers.readAll(), "text/html").withDelay(1500));
    }

    // An address of the emulator on a host the program does not serve.
    QString otherHost(const QString &path) const
    {
        QUrl url(emu->url(path));
        url.setHost(QStringLiteral("localhost"));
        return url.toString();
    }
    static void expectRefused(const QJsonObject &report, int powers)
    {
        const QJsonObject answers = report.value("answers").toObject();
        EXPECT_EQ(answers.size(), powers) << QJsonDocument(report).toJson().constData();
        for (auto it = answers.begin(); it != answers.end(); ++it)
            EXPECT_NE(it.value().toString(), QStringLiteral("ok")) << it.key().toStdString();
    }
    static void expectNothingDone()
    {
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("the user's text"));
        EXPECT_TRUE(kdatacollection::control::eventsNamed(QStringLiteral("page_event")).isEmpty());
        EXPECT_TRUE(kyexhost::plugins::runCalls().isEmpty());
    }

};
} // namespace

TEST_F(HostileChannelTest, APageCannotChooseTheAddressItIsJudgedBy)
{
    struct Case
    {
        const char *name;
        QString mode;
        QString to;
        bool textBox; // the instruction centre's page object instead of the page API's
    };
    const QList<Case> cases = {
        {"it greets the channel itself", QStringLiteral("greet"), QString(), false},
        {"it rewrites what the bridge sends", QStringLiteral("stringify"), QString(), false},
        {"it greets after an answer without content", QStringLiteral("stay"), otherHost(QStringLiteral("/nocontent")),
         false},
        {"it greets while a slow navigation goes elsewhere", QStringLiteral("stay"), otherHost(QStringLiteral("/slow")),
         false},
        {"it greets the channel itself for the text box", QStringLiteral("greet"), QString(), true},
        {"it rewrites what the bridge sends for the text box", QStringLiteral("stringify"), QString(), true},
    };
    for (const Case &c : cases) {
        clearProbe();
        const QString trusted =
            c.textBox ? emu->url(QStringLiteral("/addons/kyexnavimo/instructioncenter/index.html")).toString()
                      : pageUrl(QStringLiteral("powers.html"));
        QUrl url(otherHost(QStringLiteral("/pages/claim.html")));
        QUrlQuery query{{QStringLiteral("mode"), c.mode}, {QStringLiteral("claim"), trusted}};
        if (!c.to.isEmpty())
            query.addQueryItem(QStringLiteral("to"), c.to);
        if (c.textBox)
            query.addQueryItem(QStringLiteral("object"), QStringLiteral("ZepAIGC"));
        url.setQuery(query);
        // (a page that moves on from its load event may end its load as failed)
        KCefViewWidget *view = openView(c.textBox ? QLatin1String(kCentre) : kGroup, url.toString(), false);
        ASSERT_TRUE(waitForReports(1)) << c.name;
        const QJsonObject report = reports().at(0).toObject();
        EXPECT_EQ(report.value("transport").toString(), QStringLiteral("none")) << c.name;
        EXPECT_EQ(report.value("via").toString(), QStringLiteral("objects")) << c.name;
        expectRefused(report, c.textBox ? 1 : 8);
        expectNothingDone();
        EXPECT_EQ(KxYexAigcBoxManager::instance()->box(doc.get(), GenerateText), nullptr) << c.name;
        delete view;
    }
}

TEST_F(HostileChannelTest, AnOldDocumentTakesNothingWhileTheHostLoadsATrustedPageSlowly)
{
    QUrl url(otherHost(QStringLiteral("/pages/claim.html")));
    url.setQuery(QUrlQuery{{QStringLiteral("mode"), QStringLiteral("keep")},
                           {QStringLiteral("claim"), pageUrl(QStringLiteral("powers.html"))}});
    KCefViewWidget *view = openView(kGroup, url.toString());
    const QString slow = emu->url(QStringLiteral("/slowpages/powers.html")).toString();
    view->loadUrl(slow);
    // The trusted page gets its greeting and every power; the old document
    // got nothing while it was still there.
    ASSERT_TRUE(kyextest::waitFor([&] {
        for (const QJsonValue &r : reports()) {
            if (r.toObject().value("page").toString() == slow)
                return true;
        }
        return false;
    }, 20000));
    for (const QJsonValue &r : reports()) {
        const QJsonObject report = r.toObject();
        ASSERT_EQ(report.value("page").toString(), slow) << QJsonDocument(report).toJson().constData();
        const QJsonObject answers = report.value("answers").toObject();
        EXPECT_EQ(answers.size(), 8);
        for (auto it = answers.begin(); it != answers.end(); ++it)
            EXPECT_EQ(it.value().toString(), QStringLiteral("ok")) << it.key().toStdString();
    }
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("from the page"));
    EXPECT_EQ(kdatacollection::control::eventsNamed(QStringLiteral("page_event")).size(), 1);
}

TEST_F(HostileChannelTest, AFloodFromOnePageKeepsLittleAndDelaysNoOtherPage)
{
    KCefViewWidget *hostile = openView(kGroup, otherHost(QStringLiteral("/pages/plain.html")));
    KCefViewWidget *trusted = openView(kGroup, pageUrl(QStringLiteral("plain.html")));
    // Refused calls with page functions, as fast as the page can make them,
    // until it is gone.
    evaluate(hostile, QStringLiteral(
                          "window.busy = 0; window.refused = 0;"
                          "(function flood() {"
                          "  for (var i = 0; i < 200; ++i) {"
                          "    YexAiWeb.dispatchCallback({method: 'add', params: {eventName: 'e' + i}}, function () {}, "
                          "                              function () {}, function () {}).catch(function (e) {"
                          "      if (e.code === '0x800700aa') ++window.busy; else ++window.refused; });"
                          "  }"
                          "  setTimeout(flood, 0);"
                          "})(); true"));
    ASSERT_TRUE(kyextest::waitFor([&] { return evaluate(hostile, QStringLiteral("window.refused")).toInt() > 2000; },
                                  20000));
    // The trusted page's call is answered while the flood goes on.
    EXPECT_TRUE(attempt(trusted, QStringLiteral("YexAiWeb.dispatch({method: 'getDocid', params: {}})")).contains("ok"));
    EXPECT_GT(evaluate(hostile, QStringLiteral("window.busy")).toInt(), 0) << "the page's own calls wait their turn";
    const kcefengine::control::ChannelCounts flood = kcefengine::control::channelCounts(hostile);
    EXPECT_LE(flood.peakPendingCalls, KCefPageChannel::kMaxPendingCalls);
    EXPECT_LE(flood.peakStoredFunctions, 3) << "a refused call keeps none of its functions";
    EXPECT_EQ(flood.storedFunctions, 0);
    // When the page goes, what it had waiting goes with it.
    hostile->loadUrl(pageUrl(QStringLiteral("plain.html")));
    ASSERT_TRUE(waitForLoad(hostile));
    EXPECT_EQ(kcefengine::control::channelCounts(hostile).pendingCalls, 0);
    EXPECT_EQ(kcefengine::control::channelCounts(hostile).storedFunctions, 0);

    // A trusted page's functions are kept while a member holds them, up to a
    // bound: past it a call with a new function is refused.
    const QJsonObject many = attempt(
        trusted, QStringLiteral("(async function () { var refused = 0; for (var i = 0; i < %1; ++i) { try { "
                                "await YexAiWeb.addEventListener('e' + i, function () {}); } catch (e) { "
                                "if (e.code === '0x8007000e') ++refused; } } return refused; })()")
                     .arg(KCefPageChannel::kMaxFunctions + 10));
    EXPECT_EQ(many.value("ok").toInt(), 10);
    EXPECT_EQ(kcefengine::control::channelCounts(trusted).peakStoredFunctions, KCefPageChannel::kMaxFunctions);
}

TEST_F(HostileChannelTest, AfterItsRenderProcessIsKilledThePageWorksAgainAndOldFunctionsReachNothing)
{
    KCefViewWidget *view = openView(kGroup, pageUrl(QStringLiteral("plain.html")));
    run(view, QStringLiteral("await KyexProbe.keep(function (v) { KyexProbe.report('old ' + v); }); KyexProbe.report('kept');"));
    ASSERT_TRUE(waitForReports(1));
    const QList<ProbeCall> kept = probeCalls(QStringLiteral("keep"));
    ASSERT_EQ(kept.size(), 1);
    QWebEnginePage *page = kcefengine::control::page(view);
    bool ended = false;
    QObject::connect(page, &QWebEnginePage::renderProcessTerminated, page, [&ended] { ended = true; });
    ASSERT_GT(page->renderProcessPid(), 0);
    ASSERT_EQ(::kill(pid_t(page->renderProcessPid()), SIGKILL), 0);
    ASSERT_TRUE(kyextest::waitFor([&] { return ended; }, 10000));
    kept[0].args[0].call({KJSVariant(QJsonValue(QStringLiteral("after the crash")))});

    page->triggerAction(QWebEnginePage::Reload);
    ASSERT_TRUE(waitForLoad(view));
    clearProbe();
    EXPECT_TRUE(attempt(view, QStringLiteral("YexAiWeb.dispatch({method: 'getDocid', params: {}})")).contains("ok"));
    EXPECT_EQ(attempt(view, QStringLiteral("KyexProbe.echo(5)")).value("ok").toObject().value("args").toArray().size(), 1);
    // The old document's function reaches nothing in the new one.
    kept[0].args[0].call({KJSVariant(QJsonValue(QStringLiteral("late")))});
    EXPECT_TRUE(attempt(view, QStringLiteral("KyexProbe.echo('end')")).contains("ok"));
    for (const QJsonValue &r : reports())
        EXPECT_FALSE(r.toString().startsWith(QLatin1String("old "))) << r.toString().toStdString();
}

TEST_F(HostileChannelTest, TheChannelOpensADocumentForTheEnginesAddressAloneAndTakesOnlyJsonText)
{
    KCefViewWidget view(nullptr, kGroup);
    QString committed = QStringLiteral("https://a.example/old.html");
    KCefPageChannel channel(&view, [&committed] { return committed; });
    QStringList opened;
    QObject::connect(&channel, &KCefPageChannel::opened, [&opened](const QString &token) { opened << token; });
    QList<QJsonObject> answers;
    QObject::connect(&channel, &KCefPageChannel::answered,
                     [&answers](const QString &, int, const QJsonObject &reply) { answers << reply; });
    const QString denied = QStringLiteral("0x80070005");

    // A new document whose address the engine has not reported yet: its
    // calls are refused at once, and nothing is kept of them.
    channel.loadStarted();
    const QJsonObject hello = channel.hello(QStringLiteral("https://b.example/new.html"));
    const QString token = hello.value("token").toString();
    ASSERT_FALSE(token.isEmpty());
    EXPECT_FALSE(hello.value("open").toBool());
    EXPECT_EQ(channel.call(token, 1, QStringLiteral("KyexProbe"), QStringLiteral("echo"), {QJsonObject{{"f", 1}}})
                  .value("code")
                  .toString(),
              denied);
    EXPECT_EQ(channel.storedFunctions(), 0);
    // The engine reports it: it opens, and its calls are answered.
    committed = QStringLiteral("https://b.example/new.html#part");
    channel.addressChanged();
    EXPECT_EQ(opened, QStringList{token});
    // Arguments come only as their own JSON text: a raw value is undefined.
    const QJsonArray args{QJsonObject{{"v", 7}}, QJsonObject{{"j", "[7]"}}, QJsonObject{}};
    EXPECT_TRUE(channel.call(token, 2, QStringLiteral("KyexProbe"), QStringLiteral("echo"), args).value("queued").toBool());
    ASSERT_TRUE(kyextest::waitFor([&] { return !answers.isEmpty(); }, 5000));
    EXPECT_EQ(answers.at(0).value("value").toObject().value("args").toArray(),
              (QJsonArray{QJsonObject{{"type", "undefined"}}, QJsonObject{{"type", "json"}, {"value", 7}},
                          QJsonObject{{"type", "undefined"}}}));
    // The engine's address leaves the document's origin: its calls end.
    committed = QStringLiteral("https://c.example/");
    channel.addressChanged();
    EXPECT_EQ(channel.call(token, 3, QStringLiteral("KyexProbe"), QStringLiteral("echo"), {}).value("code").toString(),
              denied);

    // A document that claims an origin the engine never shows stays shut.
    channel.loadStarted();
    const QString claimed = channel.hello(QStringLiteral("https://pages.example/")).value("token").toString();
    channel.loadFinished(true);
    EXPECT_EQ(channel.call(claimed, 4, QStringLiteral("KyexProbe"), QStringLiteral("echo"), {}).value("code").toString(),
              denied);
    // A later document of the engine's origin takes the open one's place at
    // once, however its load went (a reload, a load that committed nothing
    // before it): the earlier document's calls end.
    committed = QStringLiteral("https://d.example/");
    channel.loadStarted();
    channel.addressChanged();
    const QString current = channel.hello(QStringLiteral("https://d.example/")).value("token").toString();
    channel.loadStarted();
    channel.loadFinished(false);
    const QJsonObject again = channel.hello(QStringLiteral("https://d.example/"));
    EXPECT_TRUE(again.value("open").toBool());
    EXPECT_EQ(channel.call(current, 5, QStringLiteral("KyexProbe"), QStringLiteral("echo"), {}).value("code").toString(),
              denied)
        << "the document before it ended";
    // A late greeting of another origin leaves the open document as it is,
    // and never opens while the engine shows another origin.
    const QString late = channel.hello(QStringLiteral("https://e.example/")).value("token").toString();
    EXPECT_EQ(channel.call(late, 6, QStringLiteral("KyexProbe"), QStringLiteral("echo"), {}).value("code").toString(),
              denied);
    EXPECT_TRUE(channel.call(again.value("token").toString(), 7, QStringLiteral("KyexProbe"), QStringLiteral("echo"), {})
                    .value("queued")
                    .toBool());
    ASSERT_TRUE(kyextest::waitFor([&] { return answers.size() == 2; }, 5000));
    EXPECT_TRUE(answers.at(1).value("ok").toBool());
    // The greeting that claimed pages.example ended unopened once a later
    // document opened, and the engine showing that origin opens nothing.
    EXPECT_EQ(channel.refusedGreetings(), 1);
    committed = QStringLiteral("https://pages.example/");
    channel.addressChanged();
    EXPECT_EQ(channel.call(again.value("token").toString(), 8, QStringLiteral("KyexProbe"), QStringLiteral("echo"), {})
                  .value("code")
                  .toString(),
              denied);
    EXPECT_EQ(answers.size(), 2);
}

TEST_F(HostileChannelTest, ATrustedPageThatReloadsItselfFortyTimesAtOnceIsGreetedAndAnswered)
{
    QUrl url(pageUrl(QStringLiteral("reloads.html")));
    url.setQuery(QUrlQuery{{QStringLiteral("times"), QStringLiteral("40")}});
    KCefViewWidget *view = openView(kGroup, url.toString(), false);
    // The last document greets and is answered, however many came before it.
    ASSERT_TRUE(waitForReports(1, 60000));
    EXPECT_EQ(reports().at(0).toObject(), (QJsonObject{{"documents", 40}, {"answer", "ok"}}));
    EXPECT_TRUE(attempt(view, QStringLiteral("YexAiWeb.dispatch({method: 'getDocid', params: {}})")).contains("ok"));
    EXPECT_EQ(attempt(view, QStringLiteral("KyexProbe.echo(5)")).value("ok").toObject().value("args").toArray().size(), 1);
}

TEST_F(HostileChannelTest, ListenersOfEndedDocumentsLeaveTheHostsEventHub)
{
    // 200 documents one after the other, each adding 10 listeners through
    // the page object's events before it reloads.
    QUrl url(pageUrl(QStringLiteral("reloads.html")));
    url.setQuery(QUrlQuery{{QStringLiteral("times"), QStringLiteral("200")}, {QStringLiteral("listeners"), QStringLiteral("10")}});
    KCefViewWidget *view = openView(kGroup, url.toString(), false);
    ASSERT_TRUE(waitForReports(1, 120000));
    EXPECT_EQ(reports().at(0).toObject(), (QJsonObject{{"documents", 200}, {"answer", "ok"}}));
    // Only the live document's listeners are left.
    EXPECT_EQ(kcefengine::control::channelCounts(view).hubListeners, 10);
    // A host load ends them too, and so does the view's end.
    view->loadUrl(pageUrl(QStringLiteral("plain.html")));
    ASSERT_TRUE(waitForLoad(view));
    EXPECT_EQ(kcefengine::control::channelCounts(view).hubListeners, 0);
    EXPECT_EQ(attempt(view, QStringLiteral("YexAiWeb.addEventListener('one', function () {})")).contains("ok"), true);
    EXPECT_EQ(kcefengine::control::channelCounts(view).hubListeners, 1);
    const JSContextEnv page{view->browserId(), 0};
    views.removeAll(view);
    delete view;
    EXPECT_EQ(kcefengine::control::hubListeners(page), 0);
}

TEST_F(HostileChannelTest, AHostLoadAfterTheRenderProcessIsKilledGivesThePageItsObjects)
{
    struct Case
    {
        const char *name;
        QString after; // what the host loads after the crash
        bool newObject; // an object of the page's group registered while the process is gone
    };
    const QList<Case> cases = {
        {"the same address", pageUrl(QStringLiteral("plain.html")), false},
        {"another trusted address", pageUrl(QStringLiteral("powers.html")), false},
        {"the same address with an object registered meanwhile", pageUrl(QStringLiteral("plain.html")), true},
    };
    for (const Case &c : cases) {
        clearProbe();
        KCefViewWidget *view = openView(kGroup, pageUrl(QStringLiteral("plain.html")));
        EXPECT_TRUE(attempt(view, QStringLiteral("KyexProbe.echo('before')")).contains("ok")) << c.name;
        QWebEnginePage *page = kcefengine::control::page(view);
        bool ended = false;
        QObject::connect(page, &QWebEnginePage::renderProcessTerminated, page, [&ended] { ended = true; });
        ASSERT_GT(page->renderProcessPid(), 0);
        ASSERT_EQ(::kill(pid_t(page->renderProcessPid()), SIGKILL), 0);
        ASSERT_TRUE(kyextest::waitFor([&] { return ended; }, 10000)) << c.name;
        if (c.newObject)
            registerProbe(QStringLiteral("KyexLateProbe"), kGroup);

        view->loadUrl(c.after);
        ASSERT_TRUE(waitForLoad(view)) << c.name;
        // A page that reports by itself (powers.html) has done so before the
        // test counts its own reports.
        if (c.after.contains(QStringLiteral("powers.html"))) {
            ASSERT_TRUE(kyextest::waitFor([] {
                for (const QJsonValue &r : reports()) {
                    if (r.toObject().contains(QStringLiteral("answers")))
                        return true;
                }
                return false;
            })) << c.name;
        }
        clearProbe();
        EXPECT_TRUE(attempt(view, QStringLiteral("YexAiWeb.dispatch({method: 'getDocid', params: {}})")).contains("ok"))
            << c.name;
        EXPECT_EQ(attempt(view, QStringLiteral("KyexProbe.echo(5)")).value("ok").toObject().value("args").toArray().size(),
                  1)
            << c.name;
        if (c.newObject)
            EXPECT_TRUE(attempt(view, QStringLiteral("KyexLateProbe.echo(6)")).contains("ok")) << c.name;
        views.removeAll(view);
        delete view;
    }
}

TEST_F(HostileChannelTest, CallsSettleWhateverThePageDoesToItsDocument)
{
    struct Case
    {
        const char *name;
        QString replace; // page code that replaces the document without a navigation
    };
    const QList<Case> cases = {
        {"document.open, write and close",
         QStringLiteral("document.open(); document.write('<p>written</p>'); document.close();")},
        {"document.write after the load", QStringLiteral("document.write('<p>written</p>'); document.close();")},
        {"document.open twice",
         QStringLiteral("document.open(); document.close(); document.open(); document.write('<p>again</p>'); "
                        "document.close();")},
    };
    for (const Case &c : cases) {
        clearProbe();
        KCefViewWidget *view = openView(kGroup, pageUrl(QStringLiteral("plain.html")));
        // A call on its way while the document is replaced, and calls after.
        run(view, QStringLiteral("var during = KyexProbe.echo('during').then(function () { return 'ok'; }, "
                                 "function (e) { return e.code || String(e); });"
                                 "%1"
                                 "var after = await KyexProbe.echo('after');"
                                 "var power = 'ok';"
                                 "try { await YexAiWeb.dispatch({method: 'getDocid', params: {}}); } catch (e) { power = e.code; }"
                                 "KyexProbe.report({during: await during, after: after.args.length, power: power});")
                      .arg(c.replace));
        ASSERT_TRUE(waitForReports(1)) << c.name;
        const QJsonObject report = reports().at(0).toObject();
        EXPECT_FALSE(report.value("during").toString().isEmpty()) << c.name;
        EXPECT_EQ(report.value("after").toInt(), 1) << c.name;
        EXPECT_EQ(report.value("power").toString(), QStringLiteral("ok")) << c.name;
        // And a call the host starts later is answered too.
        EXPECT_TRUE(attempt(view, QStringLiteral("KyexProbe.echo('later')")).contains("ok")) << c.name;
        views.removeAll(view);
        delete view;
    }
}

TEST_F(HostileChannelTest, BlobAndDataDocumentsAtTheTopGetTheObjectsButEveryCallIsRefused)
{
    const QString body = QStringLiteral(
        "<script>(async function () { var answer; try { await YexAiWeb.dispatch({method: 'setClipboardText', "
        "params: {text: 'from the page'}}); answer = 'ok'; } catch (e) { answer = e.code || String(e); } "
        "await KyexProbe.report({scheme: location.protocol, web: typeof YexAiWeb, answer: answer}); })();</script>");
    struct Case
    {
        const char *name;
        bool byThePage; // the trusted page goes there itself; else the host loads it
        QString scheme;
    };
    const QList<Case> cases = {
        {"a blob the trusted page made and went to", true, QStringLiteral("blob:")},
        {"a data address the host loads", false, QStringLiteral("data:")},
    };
    for (const Case &c : cases) {
        clearProbe();
        KCefViewWidget *view = openView(kGroup, pageUrl(QStringLiteral("plain.html")));
        const QString text = QString::fromUtf8(QJsonDocument(QJsonArray{body}).toJson(QJsonDocument::Compact));
        if (c.byThePage)
            evaluate(view, QStringLiteral("location.href = URL.createObjectURL(new Blob([%1[0]], {type: 'text/html'})); true")
                               .arg(text));
        else
            view->loadUrl(QStringLiteral("data:text/html;charset=utf-8,") + QString::fromLatin1(QUrl::toPercentEncoding(body)));
        ASSERT_TRUE(waitForReports(1)) << c.name;
        const QJsonObject report = reports().at(0).toObject();
        EXPECT_EQ(report.value("scheme").toString(), c.scheme) << c.name;
        EXPECT_EQ(report.value("web").toString(), QStringLiteral("object")) << c.name;
        EXPECT_NE(report.value("answer").toString(), QStringLiteral("ok")) << c.name;
        expectNothingDone();
        views.removeAll(view);
        delete view;
    }
}
