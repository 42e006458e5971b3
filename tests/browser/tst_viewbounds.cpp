// What a page may make a browser view do beyond its own document: hand an
// address to another program with a real click, keep the objects and
// console lines of its documents after they ended, write without bound,
// close the panel that shows it, and wait on a permission. Clicks are the
// engine's own input (mouse events on the view's focus proxy); what the
// views keep is counted before and after.
#include "pagepowerstest.h"

#include "kyextestutil.h"

#include "panels/web/kyexaiwebwidget.h"

#include "mralite/kjscorecontrol.h"
#include "mralite/kxloggerlitecontrol.h"
#include "mralite/webengine/kcefenginecontrol.h"

#include <QDesktopServices>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

using namespace browsertest;

namespace {
const QString kGroup = QStringLiteral("YexAiPage");

// Stands for the desktop's handlers of other programs' schemes: records
// every address handed to one.
class DesktopHandler : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened.append(url); }
};

class ViewBoundsTest : public PagePowersTest
{
protected:
    void SetUp() override
    {
        PagePowersTest::SetUp();
        kxloggerlite::clear();
    }

    // The same test page on a host the program does not serve.
    QString otherHostUrl(const QString &file) const
    {
        QUrl url(pageUrl(file));
        url.setHost(QStringLiteral("localhost"));
        return url.toString();
    }
    // A real click on the element of the page: the engine's input, where
    // the page has the element.
    void click(KCefViewWidget *view, const QString &id)
    {
        QWebEngineView *engine = kcefengine::control::engineView(view);
        ASSERT_TRUE(engine);
        ASSERT_TRUE(kyextest::waitFor([engine] { return engine->focusProxy() != nullptr; }));
        const QJsonObject at =
            QJsonDocument::fromJson(evaluate(view, QStringLiteral("(function () {"
                                                  "  var r = document.getElementById('%1').getBoundingClientRect();"
                                                  "  return JSON.stringify({x: Math.round(r.left + r.width / 2),"
                                                  "                         y: Math.round(r.top + r.height / 2)});"
                                                  "})()")
                                       .arg(id)).toString().toUtf8())
                .object();
        ASSERT_TRUE(at.contains("x")) << id.toStdString();
        const QPoint point(at.value("x").toInt(), at.value("y").toInt());
        QWidget *input = engine->focusProxy();
        QTest::mouseMove(input, point);
        QTest::mouseClick(input, Qt::LeftButton, Qt::NoModifier, point);
    }
    int bound() const { return kjscore::boundObjectCount(); }
};

// The warnings the process writes while it lives.
class WarningLog
{
public:
    WarningLog() { m_previous = qInstallMessageHandler(&WarningLog::handle); }
    ~WarningLog() { qInstallMessageHandler(m_previous); }
    static QStringList &lines()
    {
        static QStringList list;
        return list;
    }

private:
    static void handle(QtMsgType, const QMessageLogContext &, const QString &text) { lines().append(text); }
    QtMessageHandler m_previous = nullptr;
};
} // namespace

TEST_F(ViewBoundsTest, AClickOnALinkForAnotherProgramOpensNothing)
{
    DesktopHandler desktop;
    const QStringList schemes = {QStringLiteral("kyexw7"), QStringLiteral("mailto"), QStringLiteral("tel")};
    for (const QString &scheme : schemes)
        QDesktopServices::setUrlHandler(scheme, &desktop, "open");
    struct Case
    {
        const char *name;
        QString page;
        // The page's settings let addresses of unknown schemes through: only
        // the page's own judgement of each navigation stops them.
        bool schemesAllowed;
    };
    const QList<Case> cases = {{"an untrusted page", otherHostUrl(QStringLiteral("links.html")), false},
                               {"a trusted page", pageUrl(QStringLiteral("links.html")), false},
                               {"a page whose settings allow unknown schemes", pageUrl(QStringLiteral("links.html")), true}};
    for (const Case &c : cases) {
        KCefViewWidget *view = openView(kGroup, c.page);
        if (c.schemesAllowed) {
            kcefengine::control::page(view)->settings()->setUnknownUrlSchemePolicy(
                QWebEngineSettings::AllowAllUnknownUrlSchemes);
        }
        const int refusedBefore = kcefengine::control::refusedNavigations(view);
        for (const QString &link : {QStringLiteral("scheme"), QStringLiteral("mail"), QStringLiteral("phone")}) {
            click(view, link);
            EXPECT_TRUE(kyextest::waitFor([&] {
                return evaluate(view, QStringLiteral("window.clicks && window.clicks['%1'] || 0").arg(link)).toInt()
                       == 1;
            })) << c.name << ": the click on " << link.toStdString() << " landed";
        }
        if (c.schemesAllowed) {
            EXPECT_TRUE(kyextest::waitFor(
                [&] { return kcefengine::control::refusedNavigations(view) == refusedBefore + 3; }))
                << c.name << ": the page judged " << kcefengine::control::refusedNavigations(view) - refusedBefore
                << " of 3";
        }
        // A link to a document the view shows still goes; once it is there,
        // whatever the earlier clicks started has ended.
        click(view, QStringLiteral("next"));
        EXPECT_TRUE(kyextest::waitFor([&] {
            return kcefengine::control::page(view)->url().path().endsWith(QStringLiteral("/plain.html"))
                   && evaluate(view, QStringLiteral("document.readyState")).toString() == QStringLiteral("complete");
        })) << c.name;
        EXPECT_TRUE(kyextest::waitUntilIdle());
        EXPECT_TRUE(desktop.opened.isEmpty())
            << c.name << ": handed to another program: " << desktop.opened.value(0).toString().toStdString();
        delete view;
    }
    for (const QString &scheme : schemes)
        QDesktopServices::unsetUrlHandler(scheme);
}

TEST_F(ViewBoundsTest, TheObjectsADocumentBoundEndWithItsDocumentAndItsView)
{
    const int atStart = bound();
    const QString use = QStringLiteral("Promise.all([YexAiWeb.dispatch({method: 'getDocid', params: {}}), "
                                       "KyexProbe.echo(1)])");
    QList<KCefViewWidget *> opened;
    for (int i = 0; i < 4; ++i) {
        KCefViewWidget *view = openView(kGroup, pageUrl(QStringLiteral("plain.html")));
        ASSERT_TRUE(attempt(view, use).contains("ok"));
        EXPECT_EQ(kcefengine::control::channelCounts(view).boundObjects, 2);
        opened.append(view);
    }
    EXPECT_EQ(bound(), atStart + 8);

    // The host loads another document: the old one's objects go, the new
    // one binds its own.
    KCefViewWidget *first = opened.at(0);
    first->loadUrl(pageUrl(QStringLiteral("plain.html")));
    EXPECT_EQ(kcefengine::control::channelCounts(first).boundObjects, 0);
    ASSERT_TRUE(waitForLoad(first));
    ASSERT_TRUE(attempt(first, use).contains("ok"));
    EXPECT_EQ(kcefengine::control::channelCounts(first).boundObjects, 2);
    // The page moves to another origin by itself: its objects go too.
    KCefViewWidget *second = opened.at(1);
    evaluate(second, QStringLiteral("location.href = '%1'; true").arg(otherHostUrl(QStringLiteral("plain.html"))));
    EXPECT_TRUE(kyextest::waitFor([&] { return kcefengine::control::channelCounts(second).boundObjects == 0; }));
    EXPECT_EQ(bound(), atStart + 6);

    // The views end: nothing of theirs is left.
    QList<JSContextEnv> pages;
    for (KCefViewWidget *view : opened) {
        pages.append(JSContextEnv{view->browserId(), 0});
        delete view;
    }
    EXPECT_EQ(bound(), atStart);
    for (const JSContextEnv &page : pages) {
        EXPECT_EQ(kcefengine::control::boundObjects(page), 0);
        EXPECT_EQ(kcefengine::control::hubListeners(page), 0);
    }
}

TEST_F(ViewBoundsTest, WhatAPageWritesIsKeptWithinBounds)
{
    const kcefengine::control::ConsoleCounts atStart = kcefengine::control::consoleCounts();
    const qint64 megabyte = 1024 * 1024;
    KCefViewWidget *view = openView(kGroup, otherHostUrl(QStringLiteral("plain.html")));
    const int browser = view->browserId();
    const int written = kcefengine::control::writtenConsoleLines(browser);
    evaluate(view, QStringLiteral("var line = 'x'.repeat(1024 * 1024);"
                                  "for (var i = 0; i < 48; ++i) console.log(line);"
                                  "for (var i = 0; i < 5000; ++i) console.log('line ' + i); true"));
    ASSERT_TRUE(kyextest::waitFor([&] { return kcefengine::control::writtenConsoleLines(browser) == written + 5048; },
                                  60000))
        << kcefengine::control::writtenConsoleLines(browser);
    const auto keptOf = [](const QStringList &lines) {
        qint64 n = 0;
        for (const QString &line : lines)
            n += line.size();
        return n;
    };
    const QStringList lines = kcefengine::control::consoleMessages(view);
    EXPECT_LE(lines.size(), 1000);
    EXPECT_LE(keptOf(lines), megabyte) << "of 48 M characters written";
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("xxxx"))) << "the first lines are kept";
    EXPECT_LE(kcefengine::control::consoleCounts().characters - atStart.characters, megabyte);

    // The host loads the trusted page in the view: its lines are its own,
    // kept whatever the document before it wrote.
    view->loadUrl(pageUrl(QStringLiteral("plain.html")));
    ASSERT_TRUE(waitForLoad(view));
    evaluate(view, QStringLiteral("console.log('the trusted page writes'); true"));
    ASSERT_TRUE(kyextest::waitFor([&] { return kcefengine::control::writtenConsoleLines(browser) == 1; }))
        << kcefengine::control::writtenConsoleLines(browser);
    EXPECT_EQ(kcefengine::control::consoleMessages(view), QStringList{QStringLiteral("the trusted page writes")});
    EXPECT_LT(kcefengine::control::consoleCounts().characters - atStart.characters, 1024);

    // After the view nothing of it is kept.
    delete view;
    EXPECT_TRUE(kcefengine::control::consoleMessages(browser).isEmpty());
    EXPECT_EQ(kcefengine::control::writtenConsoleLines(browser), 0);
    const kcefengine::control::ConsoleCounts atEnd = kcefengine::control::consoleCounts();
    EXPECT_EQ(atEnd.views, atStart.views);
    EXPECT_EQ(atEnd.lines, atStart.lines);
    EXPECT_EQ(atEnd.characters, atStart.characters);
}

TEST_F(ViewBoundsTest, ACertificateErrorOnALongAddressIsLoggedAndKeptCut)
{
    kyextest::ServiceEmulator flawed(kyextest::ServiceEmulator::CertificateFlaw::Expired);
    ASSERT_TRUE(flawed.isListening());
    flawed.trustCertificateInProcess();
    WarningLog log;
    WarningLog::lines().clear();
    const auto address = [&](const QString &query) {
        QUrl url(flawed.url(QStringLiteral("/pages/plain.html")));
        url.setQuery(QUrlQuery{{QStringLiteral("q"), query}});
        return url.toString();
    };
    const QString longAddress = address(QString(1024 * 1024, QLatin1Char('a')));
    bool loaded = true;
    KCefViewWidget *view = openView(kGroup, longAddress, false, &loaded);
    EXPECT_FALSE(loaded);
    int refusals = 0;
    for (const QString &line : WarningLog::lines()) {
        EXPECT_LT(line.size(), 1024) << "a warning of " << line.size() << " characters";
        refusals += line.contains(QStringLiteral("certificate error"));
    }
    EXPECT_GE(refusals, 1);
    ASSERT_FALSE(kcefengine::control::refusedCertificates().isEmpty());
    EXPECT_LT(kcefengine::control::refusedCertificates().last().toString().size(), 4096);

    // Every refusal is kept no longer than a few later ones.
    const QString firstShort = address(QStringLiteral("0"));
    for (int i = 0; i < 20; ++i) {
        view->loadUrl(address(QString::number(i)));
        EXPECT_FALSE(waitForLoad(view));
    }
    const QList<QUrl> kept = kcefengine::control::refusedCertificates();
    EXPECT_LT(kept.size(), 20);
    EXPECT_TRUE(kept.contains(QUrl(address(QStringLiteral("19")))));
    EXPECT_FALSE(kept.contains(QUrl(firstShort)));
    EXPECT_FALSE(kept.contains(QUrl(longAddress)));
}

TEST_F(ViewBoundsTest, OnlyAPageThePanelTrustsClosesIt)
{
    // A frame in the panel's own page (the engine does not say which frame
    // asks to close the window).
    const auto framing = [](const QString &page) {
        return QStringLiteral("/pages/frame.html?src=") + QString::fromUtf8(QUrl::toPercentEncoding(page));
    };
    struct Case
    {
        const char *name;
        QString page;    // the panel's page
        QString movesTo; // where the panel's page goes in its place before it closes
        bool fromFrame;  // the close is asked for by a real click in the page's frame
        bool closes;
    };
    const QList<Case> cases = {
        {"an untrusted page in the panel's page's place", QStringLiteral("/pages/plain.html"),
         otherHostUrl(QStringLiteral("plain.html")), false, false},
        {"a frame of another origin in the panel's own page", framing(otherHostUrl(QStringLiteral("closer.html"))),
         QString(), true, false},
        {"a frame of the panel's own origin", framing(pageUrl(QStringLiteral("closer.html"))), QString(), true, true},
        {"the panel's own page", QStringLiteral("/pages/plain.html"), QString(), false, true},
    };
    for (const Case &c : cases) {
        kxloggerlite::clear();
        const int reported = reports().size();
        QPointer<KYexAiWebWidget> panel = new KYexAiWebWidget(c.page, QStringLiteral("7"), host->window.get());
        panel->showPanel();
        const QPointer<KCefViewWidget> view = panel->webView();
        ASSERT_TRUE(view && kcefengine::control::page(view)) << c.name;
        ASSERT_TRUE(waitForLoad(view)) << c.name;
        QSignalSpy closed(panel.data(), &IKYexAiWebWidget::sigWebWidgetClose);
        if (!c.movesTo.isEmpty()) {
            // (its place in the history: a page alone in it may close its window)
            evaluate(view, QStringLiteral("location.replace('%1'); true").arg(c.movesTo));
            ASSERT_TRUE(kyextest::waitFor([&] {
                return kcefengine::control::page(view)->url().host() == QStringLiteral("localhost")
                       && evaluate(view, QStringLiteral("document.readyState")).toString() == QStringLiteral("complete");
            })) << c.name;
        }
        if (c.fromFrame) {
            ASSERT_TRUE(waitForReports(reported + 1)) << c.name << ": the frame's page is there";
            EXPECT_EQ(reports().at(reported).toObject().value("frame").toString(), QStringLiteral("closer here"));
            click(view, QStringLiteral("frame"));
        } else {
            evaluate(view, QStringLiteral("window.close(); true"));
        }
        if (c.closes) {
            EXPECT_TRUE(kyextest::waitFor([&] { return closed.count() == 1; })) << c.name;
            EXPECT_TRUE(kyextest::waitFor([&] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return panel.isNull();
            })) << c.name;
        } else {
            // The page's request reached the view or the panel, which
            // refused it.
            EXPECT_TRUE(kyextest::waitFor([&] {
                if (view && kcefengine::control::refusedCloses(view) > 0)
                    return true;
                for (const auto &line : kxloggerlite::lines()) {
                    if (line.text.contains(QStringLiteral("window.close")))
                        return true;
                }
                return false;
            })) << c.name;
            EXPECT_TRUE(kyextest::waitUntilIdle());
            EXPECT_EQ(closed.count(), 0) << c.name;
            EXPECT_TRUE(panel && panel->isVisible()) << c.name;
            if (c.fromFrame && panel && view) {
                // Once the host loads the panel's page anew, the page is
                // alone in its view again and closes it.
                view->loadUrl(pageUrl(QStringLiteral("plain.html")));
                ASSERT_TRUE(waitForLoad(view)) << c.name;
                // (alone in the history, as a page may close only then)
                kcefengine::control::page(view)->history()->clear();
                evaluate(view, QStringLiteral("window.close(); true"));
                EXPECT_TRUE(kyextest::waitFor([&] { return closed.count() == 1; })) << c.name << ", loaded anew";
            }
        }
        delete panel.data();
    }
}

TEST_F(ViewBoundsTest, EveryPermissionAPageAsksForIsRefusedAtOnce)
{
    const QStringList powers = {QStringLiteral("notifications"), QStringLiteral("location"),
                                QStringLiteral("camera"),        QStringLiteral("fullscreen"),
                                QStringLiteral("pointerlock"),   QStringLiteral("clipboard"),
                                QStringLiteral("clipboardwrite")};
    struct Case
    {
        const char *name;
        QString page;
    };
    const QList<Case> cases = {{"an untrusted page", otherHostUrl(QStringLiteral("permissions.html"))},
                               {"a trusted page", pageUrl(QStringLiteral("permissions.html"))}};
    // The settings of every page of the process let pages go full screen:
    // only the view's own page settings keep it from it.
    KCefViewWidget *blank = openView(kGroup, QStringLiteral("about:blank"));
    QWebEngineSettings *everyPage = kcefengine::control::page(blank)->profile()->settings();
    delete blank;
    everyPage->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
    const std::unique_ptr<QWebEngineSettings, void (*)(QWebEngineSettings *)> restore(
        everyPage, [](QWebEngineSettings *s) { s->resetAttribute(QWebEngineSettings::FullScreenSupportEnabled); });
    for (const Case &c : cases) {
        KCefViewWidget *view = openView(kGroup, c.page);
        // The engine's own camera and microphone are there (run-in-xvfb.sh):
        // a request for them is not failed for want of a device.
        QStringList devices;
        ASSERT_TRUE(kyextest::waitFor([&] {
            devices = evaluate(view, QStringLiteral("window.devices ? window.devices.join(' ') || 'none' : ''"))
                          .toString()
                          .split(QLatin1Char(' '), Qt::SkipEmptyParts);
            return !devices.isEmpty();
        })) << c.name << ": the page sees no media devices";
        ASSERT_TRUE(devices.contains(QStringLiteral("videoinput")) && devices.contains(QStringLiteral("audioinput")))
            << c.name << ": " << devices.join(' ').toStdString();
        // Asked from a click, as the engine lets a page ask only then.
        click(view, QStringLiteral("ask"));
        QJsonObject answers;
        kyextest::waitFor(
            [&] {
                answers = QJsonDocument::fromJson(
                              evaluate(view, QStringLiteral("JSON.stringify(window.answers)")).toString().toUtf8())
                              .object();
                return answers.size() == powers.size();
            },
            20000);
        EXPECT_TRUE(evaluate(view, QStringLiteral("!!window.clicked")).toBool()) << c.name;
        for (const QString &power : powers) {
            EXPECT_TRUE(answers.contains(power)) << c.name << ": no answer to " << power.toStdString();
            if (!answers.contains(power))
                continue;
            const QString answer = answers.value(power).toString();
            EXPECT_TRUE(answer == QStringLiteral("denied") || answer.startsWith(QStringLiteral("refused")))
                << c.name << ": " << power.toStdString() << " answered " << answer.toStdString();
        }
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("the user's text")) << c.name;
        delete view;
    }
}

#include "tst_viewbounds.moc"
