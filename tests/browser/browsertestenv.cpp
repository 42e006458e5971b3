/*
 * Gives the browser tests a JavaScript object that pages can call, and keeps what pages did in
 * process-wide lists that the tests read. A call on the object passes through a wrapper that logs
 * it and then runs the member's handler; console lines arrive through an observer and are filed by
 * browser id. SetUp empties these lists and points one long-lived emulator at the test pages on
 * disk; TearDown deletes the views before it removes the observer. The waits poll a flag or a list
 * through kyextest::waitFor until it is satisfied or the time runs out.
 */
#include "browsertestenv.h"

#include "kyextestutil.h"

#include "mralite/kjsapiutil.h"
#include "mralite/kjscorecontrol.h"
#include "mralite/kzepextentionapimgr.h"
#include "mralite/webengine/kcefenginecontrol.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonObject>
#include <QWebEnginePage>

#include <iostream>

namespace browsertest {

namespace {
QList<ProbeCall> &calls()
{
    static QList<ProbeCall> list;
    return list;
}

QList<QJsonValue> &reported()
{
    static QList<QJsonValue> list;
    return list;
}

class KyexProbe : public KJCExtendJsEventObj<KyexProbe>
{
public:
    explicit KyexProbe(const QString &name) : m_name(name) {}

    HRESULT registerMembers() override
    {
        // The members are defined once per object; a repeated call leaves the existing set alone.
        if (!membersEmpty())
            return S_OK;
        const auto member = [this](const QString &name, KJSMemberHandler handler) {
            // The wrapper outlives this call, so it copies the name and the handler and takes the
            // object from self. It logs before it runs the handler, so a call that fails is found
            // by probeCalls() too.
            defineMember(name, {}, [name, handler](IJSExtentionObject *self, const JSContextEnv &ctx,
                                                   const KJSArgs &args, KJSVariant &ret, KJSVariant &ex) {
                calls().append({static_cast<KyexProbe *>(self)->m_name, ctx, name, args});
                return handler(self, ctx, args, ret, ex);
            });
        };
        member(QStringLiteral("echo"), [](IJSExtentionObject *, const JSContextEnv &, const KJSArgs &args,
                                          KJSVariant &ret, KJSVariant &) {
            QJsonArray out;
            for (const KJSVariant &a : args) {
                // A JSON argument followed by a function gives two entries, the first with a
                // "value" and the second with its type alone.
                const QString type = a.isFunction() ? QStringLiteral("function")
                                     : a.isJson()   ? QStringLiteral("json")
                                                    : QStringLiteral("undefined");
                QJsonObject entry{{QStringLiteral("type"), type}};
                if (a.isJson())
                    entry.insert(QStringLiteral("value"), a.toJson());
                out.append(entry);
            }
            ret = KJSVariant(QJsonObject{{QStringLiteral("args"), out}});
            return S_OK;
        });
        member(QStringLiteral("report"), [](IJSExtentionObject *, const JSContextEnv &, const KJSArgs &args,
                                            KJSVariant &, KJSVariant &) {
            // value(0) instead of an index: a report() without an argument still adds one entry
            // and counts for waitForReports().
            reported().append(args.value(0).toJson());
            return S_OK;
        });
        // The handler has nothing to do: the wrapper's log already holds a copy of the arguments,
        // callback included, until clearProbe() empties it.
        member(QStringLiteral("keep"), [](IJSExtentionObject *, const JSContextEnv &, const KJSArgs &,
                                          KJSVariant &, KJSVariant &) { return S_OK; });
        member(QStringLiteral("fail"), [](IJSExtentionObject *, const JSContextEnv &, const KJSArgs &,
                                          KJSVariant &ret, KJSVariant &) {
            KJSApiUtil::setRetVal(ret, false, QStringLiteral("refused"));
            return E_FAIL;
        });
        member(QStringLiteral("addEventListener"), &addEventListenerMember);
        member(QStringLiteral("removeEventListener"), &removeEventListenerMember);
        member(QStringLiteral("dispatchEvent"), &dispatchEventMember);
        member(QStringLiteral("getAllEventInfo"), &getAllEventInfoMember);
        finishClass();
        return S_OK;
    }

private:
    QString m_name;
};
} // namespace

void registerProbe(const QString &objectName, const QString &group)
{
    KZepExtentionAPIMgr::getInstance()->registerExtentionObject(
        objectName,
        [objectName](void *hostArg1, void *hostArg2) {
            KJSCore *core = mralite::GetMRAJSCore();
            if (!core)
                return E_FAIL;
            auto *probe = new KyexProbe(objectName);
            const HRESULT hr = core->bindObject(probe, hostArg1, hostArg2);
            // Drops the reference this factory got from new; from here on the probe lives by the
            // references that binding took, and goes away here if there are none.
            probe->Release();
            return hr;
        },
        group.isEmpty() ? nullptr : mralite::getDefaultBrowsersGroup(group));
}

QList<ProbeCall> probeCalls()
{
    return calls();
}

QList<ProbeCall> probeCalls(const QString &member)
{
    QList<ProbeCall> out;
    for (const ProbeCall &c : calls()) {
        if (c.member == member)
            out.append(c);
    }
    return out;
}

QList<QJsonValue> reports()
{
    return reported();
}

void clearProbe()
{
    calls().clear();
    reported().clear();
}

QString testPagesFolder()
{
    return QStringLiteral(KYEX_BROWSER_TEST_PAGES);
}

namespace {
QHash<int, QStringList> &writtenLines()
{
    static QHash<int, QStringList> lines;
    return lines;
}
} // namespace

QStringList consoleLinesOf(int browserId)
{
    // value() answers an empty list for an id that wrote nothing, without adding an entry for it.
    return writtenLines().value(browserId);
}

void BrowserTest::SetUp()
{
    clearProbe();
    writtenLines().clear();
    kcefengine::control::setConsoleObserver(
        [](int browserId, const QString &line) { writtenLines()[browserId].append(line); });
    // Built by the first test's SetUp and kept for the later ones, which is why the routes, the
    // request log and the reply filter of the test before are cleared below.
    static kyextest::ServiceEmulator server(kyextest::ServiceEmulator::Https);
    emu = &server;
    ASSERT_TRUE(emu->isListening());
    emu->clearRoutes();
    emu->clearRequests();
    emu->setReplyFilter({});
    emu->trustCertificateInProcess();
    // (also as pages of the add-on's own, for a panel that shows one)
    emu->on(QStringLiteral("GET"), QRegularExpression(QStringLiteral("^(?:/addons/kyexnavimo)?/pages/([\\w.-]+)$")),
            [](const kyextest::EmulatorRequest &r) {
                // The captured name cannot contain a slash, so it is looked up directly in the
                // folder: /pages/a.html reads a.html there.
                QFile file(testPagesFolder() + QLatin1Char('/') + r.captures.value(1));
                if (!file.open(QIODevice::ReadOnly))
                    return kyextest::EmulatorReply::code(404);
                return kyextest::EmulatorReply::raw(file.readAll(), "text/html; charset=utf-8");
            });
}

void BrowserTest::TearDown()
{
    for (const QPointer<KCefViewWidget> &v : views) {
        // What the pages said helps to read a failure.
        if (v && HasFailure()) {
            // Has to come before the delete, since the messages are asked for by view. A view that
            // a test or its parent widget already deleted is null here and is skipped.
            for (const QString &line : kcefengine::control::consoleMessages(v))
                std::cerr << "page console: " << line.toStdString() << std::endl;
        }
        delete v.data();
    }
    views.clear();
    // Removed after the views are gone, so that lines written up to their end still have a place
    // to go.
    kcefengine::control::setConsoleObserver({});
    writtenLines().clear();
}

KCefViewWidget *BrowserTest::openView(const QString &group, const QString &url, bool expectLoaded, bool *loaded)
{
    auto *view = new KCefViewWidget(nullptr, group);
    // Listed before anything can fail, so TearDown deletes the view in every case.
    views.append(view);
    view->resize(480, 320);
    view->show();
    EXPECT_TRUE(kcefengine::control::page(view)) << "the view has the engine behind it";
    view->loadUrl(url);
    const bool ok = waitForLoad(view);
    if (loaded)
        *loaded = ok;
    if (expectLoaded)
        EXPECT_TRUE(ok) << url.toStdString();
    return view;
}

bool BrowserTest::waitForLoad(KCefViewWidget *view, int timeoutMs)
{
    QWebEnginePage *page = kcefengine::control::page(view);
    if (!page)
        return false;
    bool finished = false;
    bool ok = false;
    // The lambda refers to locals of this function, so it must be disconnected before the return,
    // also after a timeout. A timeout leaves ok false.
    QMetaObject::Connection c = QObject::connect(page, &QWebEnginePage::loadFinished, [&](bool result) {
        finished = true;
        ok = result;
    });
    kyextest::waitFor([&] { return finished; }, timeoutMs);
    QObject::disconnect(c);
    return ok;
}

QVariant BrowserTest::evaluate(KCefViewWidget *view, const QString &script, int timeoutMs)
{
    QWebEnginePage *page = kcefengine::control::page(view);
    if (!page)
        return QVariant();
    // Shared with the callback instead of captured by reference: the script's answer can come
    // after the timeout, when this function has returned. The caller then has an invalid QVariant.
    auto result = std::make_shared<QVariant>();
    auto done = std::make_shared<bool>(false);
    page->runJavaScript(script, [result, done](const QVariant &v) {
        *result = v;
        *done = true;
    });
    kyextest::waitFor([done] { return *done; }, timeoutMs);
    return *result;
}

bool BrowserTest::waitForReports(int n, int timeoutMs)
{
    // n counts from the last clearProbe(), not from this call; to wait for one more report, pass
    // the present count plus one.
    return kyextest::waitFor([n] { return reported().size() >= n; }, timeoutMs);
}

QString BrowserTest::pageUrl(const QString &file) const
{
    return emu->url(QStringLiteral("/pages/") + file).toString();
}

} // namespace browsertest
