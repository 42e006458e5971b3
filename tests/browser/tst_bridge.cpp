// The bridge between real pages and the extension objects: a page in the
// browser engine asks for an object of its browsers group by name, calls its
// members with page values and functions, and gets return values and
// callbacks back as the recording bridge models them.
#include "browsertestenv.h"

#include "kyextestutil.h"

#include "mralite/kjscorecontrol.h"
#include "mralite/webengine/kcefenginecontrol.h"

#include <QCoreApplication>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>

using namespace browsertest;

namespace {
// Group of the views in most tests here; BoxA and BoxB, registered in SetUp, serve the test that
// keeps two groups apart.
const QString kGroup = QStringLiteral("KyexTest");

// Fixture for pages that talk to probe objects. A test opens a view, starts page code with run,
// waits for the reports that code sends, then compares the recorded calls and reports with what
// the page did.
class BridgeTest : public BrowserTest
{
protected:
    void SetUp() override
    {
        BrowserTest::SetUp();
        // A function-local static is initialised once per process, so the three probes are
        // registered by the first test's SetUp and later tests reuse them.
        static const bool registered = [] {
            registerProbe(QStringLiteral("KyexProbe"), kGroup);
            registerProbe(QStringLiteral("ProbeA"), QStringLiteral("BoxA"));
            registerProbe(QStringLiteral("ProbeB"), QStringLiteral("BoxB"));
            return true;
        }();
        Q_UNUSED(registered);
    }

    // Runs page code (the body of an async function) in the page; a failure
    // it does not catch is reported as {"error", "code", "value"}.
    void run(KCefViewWidget *view, const QString &body, const QString &object = QStringLiteral("KyexProbe"))
    {
        // The async function returns at its first await, so evaluate doesn't wait for the body;
        // the trailing true gives it a plain value instead of a promise. Callers must therefore
        // wait for a report. Both texts go in with one arg call, so a percent sign followed by a
        // digit inside the body is not taken for a placeholder.
        evaluate(view, QStringLiteral("(async function () { try { %1 } catch (e) { %2.report({error: String(e.message || e), "
                                      "code: e.code || '', value: e.value === undefined ? null : e.value}); } })(); true")
                           .arg(body, object));
    }
    // Reports a marker after everything the page sent before, and waits for it.
    void roundTrip(KCefViewWidget *view, const QString &object = QStringLiteral("KyexProbe"))
    {
        // Callers wait for the reports they expect before coming here, so n counts those and the
        // next one should be the marker. With two reports in, the wait is for a third, and an
        // unexpected extra one shows up in the caller's full comparison.
        const int n = reports().size();
        run(view, QStringLiteral("await %1.report('end');").arg(object), object);
        // A failed ASSERT leaves this helper only, not the test that called it; the caller's own
        // comparison of the reports still runs.
        ASSERT_TRUE(waitForReports(n + 1));
        ASSERT_EQ(reports().last(), QJsonValue(QStringLiteral("end")));
    }
};

// Turns one JSON text into a value. A JSON document holds an array or object at its top, so a bare
// 7 is wrapped as [7] and taken out again at index 0.
QJsonValue parse(const QString &json)
{
    return QJsonDocument::fromJson(QStringLiteral("[%1]").arg(json).toUtf8()).array().at(0);
}
} // namespace

TEST_F(BridgeTest, APageCallsItsObjectReceivesItsCallbackAndIsDrawn)
{
    KCefViewWidget *view = openView(kGroup, pageUrl(QStringLiteral("bridge.html")));
    // The page's first report is the signal that its script has run, so the recorded calls are
    // read only after it.
    ASSERT_TRUE(waitForReports(1));
    EXPECT_EQ(reports().first(), QJsonValue(QStringLiteral("ready")));
    const QList<ProbeCall> echo = probeCalls(QStringLiteral("echo"));
    ASSERT_EQ(echo.size(), 1);
    EXPECT_EQ(echo[0].page, (JSContextEnv{view->browserId(), 0}));
    EXPECT_EQ(echo[0].args.size(), 2);
    EXPECT_EQ(echo[0].args.value(0).toJson(), QJsonValue(7));
    EXPECT_EQ(echo[0].args.value(1).toJson(), QJsonValue(QStringLiteral("seven")));

    const QList<ProbeCall> keep = probeCalls(QStringLiteral("keep"));
    ASSERT_EQ(keep.size(), 1);
    ASSERT_TRUE(keep[0].args.value(0).isFunction());
    // The host calls the page's function here, outside the call that handed it over. The page
    // answers with a report of its own, which is the second one awaited below.
    keep[0].args[0].call({KJSVariant(QJsonValue(QStringLiteral("hello")))});
    ASSERT_TRUE(waitForReports(2));
    roundTrip(view);
    // The marker comes last, so a second run of the callback would stand between "callback hello"
    // and "end" and break the equality.
    EXPECT_EQ(reports(), (QList<QJsonValue>{"ready", "callback hello", "end"})) << "called once";
    EXPECT_EQ(evaluate(view, QStringLiteral("document.getElementById('state').textContent")).toString(),
              QStringLiteral("called back with hello"));

    // The view draws the page: its background fills the picture.
    const QImage picture = view->grab().toImage();
    // A null picture has width and height 0, and the pixel read below would then ask for (-5, -5).
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(QColor(picture.pixel(picture.width() - 5, picture.height() - 5)), QColor(0x22, 0xaa, 0x77));
    // The page gets its objects, not the channel underneath.
    EXPECT_EQ(evaluate(view, QStringLiteral("typeof QWebChannel")).toString(), QStringLiteral("undefined"));
}

TEST_F(BridgeTest, PageValuesReachTheObjectAndComeBackUnchanged)
{
    KCefViewWidget *view = openView(kGroup, pageUrl(QStringLiteral("plain.html")));
    const QStringList values = {
        QStringLiteral("0"),
        QStringLiteral("-1.5"),
        QStringLiteral("9007199254740991"),
        QStringLiteral("1e300"),
        QStringLiteral("true"),
        QStringLiteral("null"),
        QStringLiteral("\"\""),
        QStringLiteral("\"say \\\"hi\\\" and 'bye'\\nsecond line\\r\\n\\tthird\""),
        QStringLiteral("\"\\u76ee\\u5f55 \\u8c22\\u8c22 </script> \\\\ \\u0000 end\""),
        QStringLiteral("{\"a\": {\"b\": [1, [2, {\"c\": \"d\"}], {}]}, \"e\": [], \"f\": null}"),
        QStringLiteral("[[[]], {\"k\": [true, false]}]"),
    };
    for (const QString &v : values) {
        // Emptied for each value, so that the single echo call and report 0 below belong to this
        // round.
        clearProbe();
        run(view, QStringLiteral("const r = await KyexProbe.echo(%1); await KyexProbe.report(r);").arg(v));
        ASSERT_TRUE(waitForReports(1)) << v.toStdString();
        const QJsonValue expected = parse(v);
        ASSERT_EQ(probeCalls(QStringLiteral("echo")).size(), 1);
        EXPECT_EQ(probeCalls(QStringLiteral("echo"))[0].args.value(0).toJson(), expected) << v.toStdString();
        // The page reports what echo returned: an object whose args list describes each argument
        // by type and value. The value has by now gone to the host, back to the page and to the
        // host again.
        const QJsonObject arg = reports()[0].toObject().value("args").toArray().at(0).toObject();
        EXPECT_EQ(arg.value("type").toString(), QStringLiteral("json")) << v.toStdString();
        EXPECT_EQ(arg.value("value"), expected) << "back in the page: " << v.toStdString();
    }
}

TEST_F(BridgeTest, MissingExtraAndUnknownArgumentsAndMembers)
{
    KCefViewWidget *view = openView(kGroup, pageUrl(QStringLiteral("plain.html")));
    // No argument, an undefined one, and more than the member takes.
    run(view, QStringLiteral("await KyexProbe.report(await KyexProbe.echo());"
                             "await KyexProbe.report(await KyexProbe.echo(undefined, 1));"
                             "await KyexProbe.report('first', 'second', 'third');"));
    ASSERT_TRUE(waitForReports(3));
    EXPECT_EQ(reports()[0].toObject().value("args").toArray(), QJsonArray());
    // The undefined argument keeps its place as an entry without a value, so the 1 after it stays
    // at index 1.
    EXPECT_EQ(reports()[1].toObject().value("args").toArray(),
              (QJsonArray{QJsonObject{{"type", "undefined"}}, QJsonObject{{"type", "json"}, {"value", 1}}}));
    EXPECT_EQ(reports()[2], QJsonValue(QStringLiteral("first")));
    // The report keeps just the first argument, while the recorded call holds all three.
    EXPECT_EQ(probeCalls(QStringLiteral("report")).last().args.size(), 3);

    // A member that fails, a member the object lacks, a member called
    // without what it needs: the page's promise fails with the host's code
    // and return value.
    clearProbe();
    // Three separate runs, because a rejected await ends its body: in one body the second and
    // third calls would never be made.
    run(view, QStringLiteral("await KyexProbe.fail();"));
    run(view, QStringLiteral("await KyexProbe.noSuchMember(1);"));
    run(view, QStringLiteral("await KyexProbe.addEventListener();"));
    ASSERT_TRUE(waitForReports(3));
    QStringList codes;
    for (const QJsonValue &r : reports())
        codes << r.toObject().value("code").toString();
    // The three bodies run independently, so their reports may come in any order; sorting makes
    // the comparison independent of it.
    codes.sort();
    EXPECT_EQ(codes, (QStringList{"0x80004001", "0x80004005", "0x80004005"}));
    for (const QJsonValue &r : reports()) {
        // With the order open, the report of the failing member is found by the start of its
        // message.
        if (r.toObject().value("error").toString().startsWith("KyexProbe.fail "))
            EXPECT_EQ(r.toObject().value("value"), (QJsonObject{{"ok", false}, {"message", "refused"}}));
    }
    // An object the group does not offer is not there at all.
    EXPECT_EQ(evaluate(view, QStringLiteral("typeof ProbeA + ' ' + typeof KyexProbe")).toString(),
              QStringLiteral("undefined object"));
}

TEST_F(BridgeTest, ATenMegabyteStringCrossesBothWays)
{
    KCefViewWidget *view = openView(kGroup, pageUrl(QStringLiteral("plain.html")));
    // The x run is 3 short of 10 * 1024 * 1024 and "end" fills it up, giving 10485760 characters.
    // The page compares the returned string itself and reports only its length and the result.
    run(view, QStringLiteral("const big = 'x'.repeat(10 * 1024 * 1024 - 3) + 'end';"
                             "const r = await KyexProbe.echo(big);"
                             "const back = r.args[0].value;"
                             "await KyexProbe.report({length: back.length, same: back === big});"));
    ASSERT_TRUE(waitForReports(1, 60000));
    EXPECT_EQ(reports()[0], (QJsonObject{{"length", 10 * 1024 * 1024}, {"same", true}}));
    const QString received = probeCalls(QStringLiteral("echo")).value(0).args.value(0).toString();
    EXPECT_EQ(received.size(), 10 * 1024 * 1024);
    // The last x followed by the suffix shows that the tail arrived whole and in place.
    EXPECT_TRUE(received.endsWith(QStringLiteral("xend")));
}

TEST_F(BridgeTest, ACallbackIsCalledOncePerEventAndKeepsItsIdentity)
{
    KCefViewWidget *view = openView(kGroup, pageUrl(QStringLiteral("plain.html")));
    run(view, QStringLiteral("window.ticks = 0;"
                             "const onTick = function (n) { window.ticks++; KyexProbe.report({tick: n}); };"
                             "await KyexProbe.report(await KyexProbe.addEventListener('tick', onTick));"
                             "await KyexProbe.addEventListener('tick', onTick);"
                             "await KyexProbe.keep(onTick);"
                             "await KyexProbe.report('listening');"));
    // Two reports are enough to wait for: "listening" is sent after both registrations and keep
    // were awaited, so all three calls are recorded by then.
    ASSERT_TRUE(waitForReports(2));
    EXPECT_EQ(reports()[1], QJsonValue(QStringLiteral("listening")));
    // The second registration of the same function is the same listener.
    const QList<ProbeCall> adds = probeCalls(QStringLiteral("addEventListener"));
    ASSERT_EQ(adds.size(), 2);
    EXPECT_TRUE(adds[0].args[1].sameFunction(adds[1].args[1]));
    EXPECT_TRUE(adds[0].args[1].sameFunction(probeCalls(QStringLiteral("keep"))[0].args[0]));

    clearProbe();
    run(view, QStringLiteral("await KyexProbe.dispatchEvent('tick', true, 1);"));
    // Taken from the copied list, so the function outlives the clearProbe above.
    const KJSVariant kept = adds[0].args[1];
    kept.call({KJSVariant(QJsonValue(2))});
    kept.call({KJSVariant(QJsonValue(3))});
    ASSERT_TRUE(waitForReports(3));
    roundTrip(view);
    // Had the repeated registration counted as a second listener, the tick with 1 would appear
    // twice and the list would have five entries.
    EXPECT_EQ(reports(), (QList<QJsonValue>{QJsonObject{{"tick", 1}}, QJsonObject{{"tick", 2}},
                                            QJsonObject{{"tick", 3}}, "end"}));
    EXPECT_EQ(evaluate(view, QStringLiteral("window.ticks")).toInt(), 3);
}

TEST_F(BridgeTest, AnEventAfterThePageOrTheViewIsGoneDoesNothing)
{
    KCefViewWidget *view = openView(kGroup, pageUrl(QStringLiteral("bridge.html")));
    ASSERT_TRUE(waitForReports(1));
    // Held by value across clearProbe and the reload, so that the first document's function can
    // still be called once that document is gone.
    const KJSVariant oldPage = probeCalls(QStringLiteral("keep")).value(0).args.value(0);
    ASSERT_TRUE(oldPage.isFunction());

    // Another document in the same view: the old page's function is gone.
    clearProbe();
    // The records were cleared before loading, so the keep call and the "ready" found afterwards
    // come from the second document.
    view->loadUrl(pageUrl(QStringLiteral("bridge.html")));
    ASSERT_TRUE(waitForLoad(view));
    ASSERT_TRUE(waitForReports(1));
    oldPage.call({KJSVariant(QJsonValue(QStringLiteral("stale")))});
    // If the stale call still reached a page, its report would stand between "ready" and "end".
    roundTrip(view);
    EXPECT_EQ(reports(), (QList<QJsonValue>{"ready", "end"}));
    EXPECT_EQ(kcefengine::control::bridgedDocuments(view), 2);

    // The view is gone: calling its page's functions is harmless.
    const KJSVariant current = probeCalls(QStringLiteral("keep")).value(0).args.value(0);
    delete view;
    current.call({KJSVariant(QJsonValue(QStringLiteral("late")))});
    oldPage.call({KJSVariant(QJsonValue(QStringLiteral("late")))});
    // No page is left to send a marker, so pending events are processed instead; the count must
    // stay at the 2 reports from before the deletion.
    QCoreApplication::processEvents();
    EXPECT_EQ(reports().size(), 2);
}

TEST_F(BridgeTest, APageThatThrowsInsideACallbackKeepsWorking)
{
    KCefViewWidget *view = openView(kGroup, pageUrl(QStringLiteral("plain.html")));
    run(view, QStringLiteral("await KyexProbe.keep(function () { throw new Error('page fault'); });"
                             "await KyexProbe.keep(function (v) { KyexProbe.report('after ' + v); });"
                             "await KyexProbe.report('kept');"));
    ASSERT_TRUE(waitForReports(1));
    const QList<ProbeCall> keep = probeCalls(QStringLiteral("keep"));
    ASSERT_EQ(keep.size(), 2);
    // Throwing and working callbacks alternate, so each working call comes right after a throw,
    // the second time after the page has already failed once.
    keep[0].args[0].call({});
    keep[1].args[0].call({KJSVariant(QJsonValue(1))});
    keep[0].args[0].call({});
    keep[1].args[0].call({KJSVariant(QJsonValue(2))});
    ASSERT_TRUE(waitForReports(3));
    roundTrip(view);
    EXPECT_EQ(reports(), (QList<QJsonValue>{"kept", "after 1", "after 2", "end"}));
    // The throws show up in the page's console, one message for each of the two throwing calls.
    EXPECT_EQ(kcefengine::control::consoleMessages(view).filter(QStringLiteral("page fault")).size(), 2);
}

TEST_F(BridgeTest, TwoViewsPagesEachReachOnlyTheirOwnObjects)
{
    KCefViewWidget *a = openView(QStringLiteral("BoxA"), pageUrl(QStringLiteral("plain.html")));
    KCefViewWidget *b = openView(QStringLiteral("BoxB"), pageUrl(QStringLiteral("plain.html")));
    EXPECT_EQ(evaluate(a, QStringLiteral("typeof ProbeA + ' ' + typeof ProbeB + ' ' + typeof KyexProbe")).toString(),
              QStringLiteral("object undefined undefined"));
    EXPECT_EQ(evaluate(b, QStringLiteral("typeof ProbeA + ' ' + typeof ProbeB")).toString(),
              QStringLiteral("undefined object"));
    // The object is named because run's catch reports through it: the default KyexProbe doesn't
    // exist in this group, so a failure could not be reported.
    run(a, QStringLiteral("await ProbeA.report('from a');"), QStringLiteral("ProbeA"));
    run(b, QStringLiteral("await ProbeB.report('from b');"), QStringLiteral("ProbeB"));
    ASSERT_TRUE(waitForReports(2));
    // The two pages report independently, so the expected browser and text are chosen by the
    // object called, not by position.
    for (const ProbeCall &c : probeCalls(QStringLiteral("report"))) {
        const int expected = c.object == QLatin1String("ProbeA") ? a->browserId() : b->browserId();
        EXPECT_EQ(c.page, (JSContextEnv{expected, 0})) << c.object.toStdString();
        EXPECT_EQ(c.args.value(0).toString(), c.object == QLatin1String("ProbeA") ? "from a" : "from b");
    }
    // Not even by asking for it by name: the host offers it only to its group.
    EXPECT_EQ(kjscore::requestObject(QStringLiteral("BoxA"), QStringLiteral("ProbeB"), JSContextEnv{a->browserId(), 0}),
              E_NOINTERFACE);
}
