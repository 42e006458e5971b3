// Hostile pages in the browser engine, trying the page objects as an
// attacker would: the host's "Navimo" object from pages that are not the
// assistant's, the event members across pages and documents, members given
// values of the wrong type or values the engine could not carry, an
// oversized name for the log, and the page channel out of the page's reach.
// Each attack is refused with a clear error and nothing is done.
#include "pagepowerstest.h"

#include "kyextestutil.h"
#include "panels/panelstestenv.h"

#include "generation/page/kjyexgenppthandle.h"
#include "generation/kwebyexgeneratepptmanager.h"
#include "panels/web/kyexaiwebmanager.h"

#include "mralite/kdatacollection.h"
#include "mralite/kdomainmgrcontrol.h"
#include "mralite/knavimomanager.h"
#include "mralite/knavimopagecontrol.h"
#include "mralite/kxloggerlitecontrol.h"
#include "mralite/webengine/kcefenginecontrol.h"

#include <QClipboard>
#include <QDir>
#include <QJsonDocument>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>

using namespace browsertest;

// Declared with C linkage, so the linker matches the name alone; a change to the parameters in the
// definition has to be copied here by hand.
extern "C" KNavimoManager *CreateNavimoManager();
extern "C" void DestoryNavimoManager(KNavimoManager **manager);

namespace {
const QString kGroup = QStringLiteral("YexAiPage");
// The session is bound to this group and the pages of the first test open in it; both have to use
// the same string, as does the unbinding in TearDown.
const QString kNavimoGroup = QStringLiteral("hostilepanel");

// Fixture for the tests below. A test records what it binds in the two members, and TearDown
// undoes it from them, so a test that stops early at a failed ASSERT still leaves no binding
// behind.
class HostilePagesTest : public PagePowersTest
{
protected:
    void SetUp() override
    {
        PagePowersTest::SetUp();
        KWebYexGeneratePptManager::instance()->registerController(QStringLiteral("unused"), nullptr); // "YexGenPpt"
        // The log test counts refusal lines over the whole log and expects exactly one, so lines
        // left by an earlier test or by the set-up have to go first.
        kxloggerlite::clear();
    }
    void TearDown() override
    {
        BrowserTest::TearDown();
        // Runs before the manager is destroyed, because the binding was given the manager's
        // pointer. It also runs for tests that bound no session.
        knavimopage::control::unbindSession(kNavimoGroup);
        // Null in tests that created no manager.
        if (manager)
            DestoryNavimoManager(&manager);
        // Browser ids are plain numbers, so this works without touching the views they came from.
        for (int browser : bound)
            KYexAiWebManager::instance()->unbindPage(browser);
        host.reset();
    }
    // The same test page on a host the program does not serve.
    QString otherHostUrl(const QString &file) const
    {
        // Only the host changes; scheme, port, path and file stay as they were, so a refusal can
        // come from nothing but the host.
        QUrl url(pageUrl(file));
        url.setHost(QStringLiteral("localhost"));
        return url.toString();
    }
    // Reports a marker after everything the page sent before, and waits for it.
    void roundTrip(KCefViewWidget *view)
    {
        // Counted before the marker is sent: with 2 reports present it waits for 3. The marker
        // stays in reports(), so callers have to include it in their counts. A failed ASSERT here
        // leaves this helper but not the calling test.
        const int n = reports().size();
        run(view, QStringLiteral("await KyexProbe.report('end');"));
        ASSERT_TRUE(waitForReports(n + 1));
    }
    // Ties the view's browser to a document and remembers the id for TearDown. Binding through the
    // manager directly would leave the page bound after the test.
    void bind(KCefViewWidget *view, const QString &docId)
    {
        KYexAiWebManager::instance()->bindPage(view->browserId(), docId);
        bound.append(view->browserId());
    }
    // Has to be called before the test makes a permitted setClipboardText call, since that
    // replaces the text compared here.
    static void expectNothingDone()
    {
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("the user's text"));
        EXPECT_TRUE(kdatacollection::control::eventsNamed(QStringLiteral("page_event")).isEmpty());
    }

    // Owned by the fixture and released through the exported destroy function, not with delete.
    KNavimoManager *manager = nullptr;
    QList<int> bound;
};
} // namespace

// Makes the same seven calls from three addresses, 21 attempts in all, and expects one identical
// refusal for each. Then the assistant's own page makes four calls, of which one reaches the
// session. The session's record of calls shows that a refused call was stopped before it, not
// merely answered with an error.
TEST_F(HostilePagesTest, TheAssistantsPageObjectAnswersOnlyTheAssistantsOwnPage)
{
    manager = CreateNavimoManager();
    ASSERT_TRUE(manager);
    knavimopage::control::bindSession(kNavimoGroup, manager, QStringLiteral("s1"));
    // Empties the record after binding, so the counts below start at zero.
    knavimopage::control::clear();
    kyextest::ServiceEmulator plain(kyextest::ServiceEmulator::Http);
    ASSERT_TRUE(plain.isListening());
    // The three addresses serve the same page: the host's own copy, these bytes over plain http,
    // and a copied file. What differs between the cases is the address, not the content.
    QFile page(testPagesFolder() + QStringLiteral("/plain.html"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QByteArray html = page.readAll();
    plain.onReply(QStringLiteral("GET"), QStringLiteral("/pages/plain.html"), kyextest::EmulatorReply::raw(html, "text/html"));
    const QString outside = kyextest::tempFolder() + QStringLiteral("/elsewhere");
    QDir().mkpath(outside);
    // QFile::copy does not overwrite, so a copy left by an earlier run would make the next line
    // fail.
    QFile::remove(outside + QStringLiteral("/plain.html"));
    ASSERT_TRUE(QFile::copy(page.fileName(), outside + QStringLiteral("/plain.html")));

    // The arguments are well formed, so an answer about a wrong argument cannot stand in for the
    // refusal of the page.
    const QStringList calls = {
        QStringLiteral("Navimo.callFunction('getDocumentText', {method: 'getDocumentText'})"),
        QStringLiteral("Navimo.entryPanelClick('click', {method: 'x'})"),
        QStringLiteral("Navimo.sendMessage({method: 'StartCheck'})"),
        QStringLiteral("Navimo.bubbleEvent('b', {})"),
        QStringLiteral("Navimo.addEventListener('reply', function () {})"),
        QStringLiteral("Navimo.dispatchEvent('reply', false, {forged: true})"),
        QStringLiteral("Navimo.getAllEventInfo()"),
    };
    struct Case
    {
        const char *name;
        QString url;
    };
    const QList<Case> hostile = {
        {"another host", otherHostUrl(QStringLiteral("plain.html"))},
        {"the page host over plain http", plain.url(QStringLiteral("/pages/plain.html")).toString()},
        {"a file page", QUrl::fromLocalFile(outside + QStringLiteral("/plain.html")).toString()},
    };
    for (const Case &c : hostile) {
        KCefViewWidget *view = openView(kNavimoGroup, c.url);
        for (const QString &call : calls) {
            const QJsonObject got = attempt(view, call);
            // Code and message are both compared, so a call that fails for some other reason does
            // not pass as refused.
            EXPECT_EQ(got.value("code").toString(), QStringLiteral("0x80070005")) << c.name << " " << call.toStdString();
            EXPECT_EQ(got.value("message").toString(), QStringLiteral("this page may not use the assistant"))
                << c.name << " " << call.toStdString();
        }
        delete view;
    }
    // Has to come before the own page's calls, the first of which adds an entry.
    EXPECT_TRUE(knavimopage::control::calls().isEmpty()) << "no refused call reached the session";

    // The assistant's own page at its trusted address gets through, and its
    // arguments are checked: a name that is no text, a call that is no object.
    KCefViewWidget *own = openView(kNavimoGroup, pageUrl(QStringLiteral("plain.html")));
    EXPECT_TRUE(attempt(own, QStringLiteral("Navimo.callFunction('getDocumentText', {})")).contains("ok"));
    EXPECT_EQ(knavimopage::control::calls().size(), 1);
    EXPECT_EQ(attempt(own, QStringLiteral("Navimo.callFunction(42, {})")).value("message").toString(),
              QStringLiteral("\"name\" must be a text"));
    EXPECT_EQ(attempt(own, QStringLiteral("Navimo.callFunction('f', 'text')")).value("message").toString(),
              QStringLiteral("\"call\" must be an object"));
    EXPECT_EQ(attempt(own, QStringLiteral("Navimo.sendMessage()")).value("message").toString(),
              QStringLiteral("the call's arguments did not arrive"));
    // Still 1: the three malformed calls were answered without reaching the session.
    EXPECT_EQ(knavimopage::control::calls().size(), 1);
}

// Uses three views of one group: a page bound to document 7, a page on another host bound to none,
// and a page bound to document 8. Listeners in the first report whatever they hear, so an event
// that crosses over shows up as a report with "heard" in it.
TEST_F(HostilePagesTest, EventsStayWithTheirViewAndDocument)
{
    // The generation page of document 7 listens to its progress and to an
    // event of its own.
    KCefViewWidget *trusted = openView(kGroup, pageUrl(QStringLiteral("plain.html")));
    // Bound before the script runs, so the listeners are added by a page that already belongs to
    // document 7.
    bind(trusted, QStringLiteral("7"));
    run(trusted, QStringLiteral(
                     "await YexGenPpt.addEventListener('yex_gen_ppt_insert_slide_callback7', function (v) { "
                     "KyexProbe.report({heard: 'progress', value: v}); });"
                     "await YexGenPpt.addEventListener('page_evt', function (v) { KyexProbe.report({heard: 'page_evt'}); });"
                     "await YexAiWeb.addEventListener('page_evt', function (v) { KyexProbe.report({heard: 'web page_evt'}); });"
                     "KyexProbe.report('listening');"));
    // The script awaits each registration before it reports, so one report means that all three
    // listeners are in place.
    ASSERT_TRUE(waitForReports(1));
    clearProbe();

    // An untrusted page of the same browsers group lists nothing and fires nothing.
    KCefViewWidget *hostile = openView(kGroup, otherHostUrl(QStringLiteral("plain.html")));
    // Two objects with four calls each give eight refusals. The object's name is filled into both
    // the call and the expected message.
    for (const QString &object : {QStringLiteral("YexGenPpt"), QStringLiteral("YexAiWeb")}) {
        for (const QString &call :
             {QStringLiteral("%1.getAllEventInfo()"),
              QStringLiteral("%1.dispatchEvent('yex_gen_ppt_insert_slide_callback7', false, JSON.stringify({pageNum: 99}))"),
              QStringLiteral("%1.dispatchEvent('page_evt', false, 1)"),
              QStringLiteral("%1.addEventListener('yex_gen_ppt_insert_slide_callback7', function () {})")}) {
            const QJsonObject got = attempt(hostile, call.arg(object));
            EXPECT_TRUE(got.contains("error")) << call.arg(object).toStdString();
            EXPECT_EQ(got.value("message").toString(), QStringLiteral("this page may not use %1").arg(object))
                << call.arg(object).toStdString();
        }
    }

    // A trusted page of another document lists only its own view's names and
    // can neither pose as the program nor reach document 7's pages.
    KCefViewWidget *other = openView(kGroup, pageUrl(QStringLiteral("plain.html")));
    bind(other, QStringLiteral("8"));
    EXPECT_EQ(attempt(other, QStringLiteral("YexGenPpt.getAllEventInfo()")).value("ok").toArray(), QJsonArray());
    // The order matters in this comparison: page_evt comes first although it was registered
    // second. It is listed once, though YexAiWeb has a listener of the same name.
    EXPECT_EQ(attempt(trusted, QStringLiteral("YexGenPpt.getAllEventInfo()")).value("ok").toArray(),
              QJsonArray({"page_evt", "yex_gen_ppt_insert_slide_callback7"}));
    clearProbe();
    EXPECT_EQ(attempt(other, QStringLiteral("YexGenPpt.dispatchEvent('yex_gen_ppt_insert_slide_callback7', false, "
                                            "JSON.stringify({pageNum: 99}))"))
                  .value("message")
                  .toString(),
              QStringLiteral("the program's own events are not the page's to fire"));
    // Firing a page's own event name is allowed, so these calls succeed; what counts is that
    // document 7's listeners, under the same name, do not hear them.
    EXPECT_TRUE(attempt(other, QStringLiteral("YexGenPpt.dispatchEvent('page_evt', false, 1)")).contains("ok"));
    EXPECT_TRUE(attempt(other, QStringLiteral("YexAiWeb.dispatchEvent('page_evt', false, 1)")).contains("ok"));
    // Another document's callback name is refused as a page's own.
    EXPECT_TRUE(attempt(other, QStringLiteral("YexAiWeb.dispatchCallback({method: 'add', params: {eventName: "
                                              "'yex_aiweb_retry_callback7'}}, function () {})"))
                    .contains("error"));
    // Looks for the "heard" field instead of an empty list, so other reports do not disturb the
    // check.
    for (const QJsonValue &r : reports())
        EXPECT_FALSE(r.toObject().contains("heard")) << "nothing reached document 7's page";
    // The program's progress for document 7 reaches document 7's page only,
    // not a page of document 8 that listens under document 7's name.
    clearProbe();
    run(other, QStringLiteral("await YexGenPpt.addEventListener('yex_gen_ppt_insert_slide_callback7', function (v) { "
                              "KyexProbe.report({heard: 'stolen'}); }); KyexProbe.report('end');"));
    // The marker follows the awaited registration, so the listener is in place before the program
    // fires its progress.
    ASSERT_TRUE(waitForReports(1));
    clearProbe();
    genPptHandleInstance()->onInsertSlideFinished(QStringLiteral("7"), 12, 3, 0);
    roundTrip(trusted);
    roundTrip(other);
    // One progress report and the two markers make 3; a "stolen" report from document 8's page
    // would make it 4. Document 7's page is asked first, which puts its progress at index 0.
    ASSERT_EQ(reports().size(), 3);
    EXPECT_EQ(reports().at(0).toObject().value("heard").toString(), QStringLiteral("progress"));
    clearProbe();
    // Its own page's event fired inside document 7 still arrives.
    run(trusted, QStringLiteral("await YexGenPpt.dispatchEvent('page_evt', false, 1); KyexProbe.report('end');"));
    // Two reports: the event as heard, then the marker sent after the awaited dispatch.
    ASSERT_TRUE(waitForReports(2));
    EXPECT_EQ(reports().at(0).toObject().value("heard").toString(), QStringLiteral("page_evt"));
}

// Runs a table of calls, each with the exact message it has to get, and then checks once that none
// of them left a trace. The message names the offending member, so a call refused over a different
// argument fails the test.
TEST_F(HostilePagesTest, ArgumentsOfTheWrongTypeChangeNothing)
{
    KCefViewWidget *view = openView(kGroup, pageUrl(QStringLiteral("plain.html")));
    struct Case
    {
        const char *call;
        const char *message;
    };
    // Null is refused like any other wrong type, not taken as an empty text. Calling dispatch with
    // a text and calling it with nothing give different messages. The sendCollectInfo rows use the
    // event name that expectNothingDone looks for, so an event let through would be noticed.
    // getSlidesNum('7') has a proper argument and fails for want of a document.
    const Case cases[] = {
        {"YexAiWeb.dispatch({method: 'setClipboardText', params: {text: 42}})", "\"text\" must be a text"},
        {"YexAiWeb.dispatch({method: 'setClipboardText', params: {text: {a: 1}}})", "\"text\" must be a text"},
        {"YexAiWeb.dispatch({method: 'setClipboardText', params: {text: null}})", "\"text\" must be a text"},
        {"YexAiWeb.dispatch({method: 'setClipboardText', params: {text: ['a']}})", "\"text\" must be a text"},
        {"YexAiWeb.dispatch({method: 'setClipboardText', params: 'text'})", "\"params\" must be an object"},
        {"YexAiWeb.dispatch({method: 42, params: {}})", "\"method\" must be a text"},
        {"YexAiWeb.dispatch({method: 'sendCollectInfo', params: {icEvent: {name: 'page_event'}}})",
         "\"icEvent\" must be a text"},
        {"YexAiWeb.dispatch({method: 'sendCollectInfo', params: {icEvent: 'page_event', x: {a: 1}}})",
         "\"x\" must be a text, a number or true or false"},
        {"YexAiWeb.dispatch({method: 'aesEncryptBodyDataToBase64', params: {content: 7}})", "\"content\" must be a text"},
        {"YexAiWeb.dispatch({method: 'getDocid', params: {docID: 7}})", "\"docID\" must be a text"},
        {"YexAiWeb.dispatch('setClipboardText')", "\"args\" must be an object"},
        {"YexAiWeb.dispatch()", "the call's arguments did not arrive"},
        {"YexAiWeb.dispatchCallback({method: 'add', params: {eventName: 5}}, function () {})",
         "\"eventName\" must be a text"},
        {"YexAiWeb.dispatchCallback({method: 'add', params: {eventName: 'e'}}, 'no function')",
         "\"callback\" must be a function"},
        {"YexAiWeb.setReferenceContent({refs: 'text'})", "\"refs\" must be an object"},
        {"YexAiWeb.addEventListener(7, function () {})", "\"eventName\" must be a text"},
        {"YexGenPpt.getSlidesNum('7')", "No Active document"},
        {"YexGenPpt.addInsertSlideCallback({docID: '7'}, 'no function')", "\"callback\" must be a function"},
    };
    for (const Case &c : cases) {
        const QJsonObject got = attempt(view, QString::fromLatin1(c.call));
        EXPECT_TRUE(got.contains("error")) << c.call;
        EXPECT_EQ(got.value("message").toString(), QString::fromUtf8(c.message)) << c.call;
    }
    // Placed before the valid call below, which does change the clipboard.
    expectNothingDone();
    // The right types still work.
    EXPECT_TRUE(attempt(view, QStringLiteral("YexAiWeb.dispatch({method: 'setClipboardText', params: {text: 'set'}})"))
                    .contains("ok"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("set"));
}

// The page builds the text itself with repeat, 104,857,600 characters, so the script sent to it
// stays short and the size matters only on the way from the page to the program.
TEST_F(HostilePagesTest, AnArgumentTheEngineCouldNotCarryIsRefused)
{
    KCefViewWidget *view = openView(kGroup, pageUrl(QStringLiteral("plain.html")));
    const QJsonObject got = attempt(
        view, QStringLiteral("YexAiWeb.dispatch({method: 'setClipboardText', params: {text: 'x'.repeat(100 * 1024 * 1024)}})"));
    // Cut to 300 bytes, so a failure does not print the whole answer.
    EXPECT_TRUE(got.contains("error")) << QJsonDocument(got).toJson().left(300).constData();
    // The same answer as a dispatch() with no arguments gets; the call fails with an error and
    // does not leave the page waiting.
    EXPECT_EQ(got.value("message").toString(), QStringLiteral("the call's arguments did not arrive"));
    expectNothingDone();
}

// The method name is 8,388,608 characters long and comes from a page that is refused. The refusal
// has to be logged, but with the name shortened.
TEST_F(HostilePagesTest, ARefusedPagesNameIsLoggedCut)
{
    KCefViewWidget *view = openView(kGroup, otherHostUrl(QStringLiteral("plain.html")));
    const QJsonObject got =
        attempt(view, QStringLiteral("YexAiWeb.dispatch({method: 'm'.repeat(8 * 1024 * 1024), params: {}})"));
    EXPECT_TRUE(got.contains("error"));
    int refusals = 0;
    for (const auto &line : kxloggerlite::lines()) {
        // Checked for all lines, not just the refusal, so the long name cannot slip into the log
        // through another message.
        EXPECT_LT(line.text.size(), 1024) << "a log line of " << line.text.size() << " characters";
        // Adds 1 for a matching line and 0 otherwise; the total of 1 below rules out both a
        // missing and a repeated entry.
        refusals += line.text.contains(QStringLiteral("refused to an untrusted page"));
    }
    EXPECT_EQ(refusals, 1);
}

// Follows the number of greetings through the life of one view: 1 after the first load, still 1
// after a move within the document, 2 after a new load, and still 2 once a frame has been added.
TEST_F(HostilePagesTest, ThePageChannelIsOutOfThePagesReachAndGreetsOncePerLoad)
{
    KCefViewWidget *view = openView(kGroup, pageUrl(QStringLiteral("plain.html")));
    // (the bridge may greet after the engine reports the load finished)
    ASSERT_TRUE(kyextest::waitFor([view] { return kcefengine::control::bridgedDocuments(view) == 1; }, 10000));

    // The page's bridge keeps its token after a move within the document.
    evaluate(view, QStringLiteral("history.pushState({}, '', '#moved'); true"));
    EXPECT_TRUE(attempt(view, QStringLiteral("YexAiWeb.dispatch({method: 'setClipboardText', params: {text: 'set'}})"))
                    .contains("ok"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("set"));
    QGuiApplication::clipboard()->setText(QStringLiteral("the user's text"));

    // No script of the page reaches the channel: its transport is the
    // bridge's world's alone.
    EXPECT_EQ(evaluate(view, QStringLiteral("typeof qt")).toString(), QStringLiteral("undefined"));
    // pushState changes the address without loading a document, so no second greeting is due.
    EXPECT_EQ(kcefengine::control::bridgedDocuments(view), 1);

    // A new load greets once more.
    view->loadUrl(pageUrl(QStringLiteral("plain.html")));
    ASSERT_TRUE(waitForLoad(view));
    // The count runs on over the view's loads, hence 2 and not 1. It is waited for because the
    // greeting may come after the load is reported.
    EXPECT_TRUE(kyextest::waitFor([view] { return kcefengine::control::bridgedDocuments(view) == 2; }, 10000));
    // A frame of the page finds neither the channel nor the page objects.
    clearProbe();
    // A srcdoc frame shares the page's origin, so the page may read the frame's window; with a
    // foreign origin the probe itself would throw. The handler is set before the frame is
    // attached, so its load is not missed.
    run(view, QStringLiteral(
                  "var frame = document.createElement('iframe');"
                  "frame.srcdoc = '<p>frame</p>';"
                  "frame.onload = function () {"
                  "  var w = frame.contentWindow;"
                  "  KyexProbe.report({transport: typeof w.qt, web: typeof w.YexAiWeb});"
                  "};"
                  "document.body.appendChild(frame);"));
    ASSERT_TRUE(waitForReports(1));
    // The outer parentheses keep the macro from splitting the braces at their commas.
    EXPECT_EQ(reports().at(0).toObject(), (QJsonObject{{"transport", "undefined"}, {"web", "undefined"}}));
    EXPECT_EQ(kcefengine::control::bridgedDocuments(view), 2);
    // Together with the unchanged 2 above, this shows that the frame sent no greeting at all, not
    // that one was sent and turned away.
    EXPECT_EQ(kcefengine::control::refusedGreetings(view), 0);

    // The page's own bridge still has its token.
    EXPECT_TRUE(attempt(view, QStringLiteral("YexAiWeb.dispatch({method: 'getDocid', params: {}})")).contains("ok"));
}
