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
#include <QWebEnginePage>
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
    };
    const QList<Case> cases = {{"an untrusted page", otherHostUrl(QStringLiteral("links.html"))},
                               {"a trusted page", pageUrl(QStringLiteral("links.html"))}};
    for (const Case &c : cases) {
        KCefViewWidget *view = openView(kGroup, c.page);
        for (const QString &link : {QStringLiteral("scheme"), QStringLiteral("mail"), QStringLiteral("phone")}) {
            click(view, link);
            EXPECT_TRUE(kyextest::waitFor([&] {
                return evaluate(view, QStringLiteral("window.clicks && window.clicks['%1'] || 0").arg(link)).toInt()
                       == 1;
            })) << c.name << ": the click on " << link.toStdString() << " landed";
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

    // After the view: what it wrote is kept as it was, and of the views that
    // end after it only the last few.
    delete view;
    EXPECT_EQ(kcefengine::control::consoleMessages(browser), lines);
    QList<int> later;
    for (int i = 0; i < 20; ++i) {
        auto *other = new KCefViewWidget(nullptr, kGroup);
        other->loadUrl(QStringLiteral("about:blank"));
        ASSERT_TRUE(waitForLoad(other));
        evaluate(other, QStringLiteral("console.log('view %1'); true").arg(i));
        ASSERT_TRUE(kyextest::waitFor([&] { return kcefengine::control::writtenConsoleLines(other->browserId()) == 1; }));
        later.append(other->browserId());
        delete other;
    }
    EXPECT_TRUE(kcefengine::control::consoleMessages(browser).isEmpty()) << "an early view's lines went";
    EXPECT_EQ(kcefengine::control::consoleMessages(later.last()), QStringList{QStringLiteral("view 19")});
    const kcefengine::control::ConsoleCounts atEnd = kcefengine::control::consoleCounts();
    EXPECT_LT(atEnd.views, 20);
    EXPECT_LT(atEnd.characters, atStart.characters + 1024);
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
    struct Case
    {
        const char *name;
        QString movesTo; // where the panel's page goes in its place before it closes
        bool closes;
    };
    const QList<Case> cases = {
        {"an untrusted page in the panel's page's place", otherHostUrl(QStringLiteral("plain.html")), false},
        {"the panel's own page", QString(), true},
    };
    for (const Case &c : cases) {
        kxloggerlite::clear();
        QPointer<KYexAiWebWidget> panel =
            new KYexAiWebWidget(QStringLiteral("/pages/plain.html"), QStringLiteral("7"), host->window.get());
        panel->showPanel();
        KCefViewWidget *view = panel->webView();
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
        evaluate(view, QStringLiteral("window.close(); true"));
        if (c.closes) {
            EXPECT_TRUE(kyextest::waitFor([&] { return closed.count() == 1; })) << c.name;
            EXPECT_TRUE(kyextest::waitFor([&] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return panel.isNull();
            })) << c.name;
        } else {
            // The page's request reached the panel, which refused it.
            EXPECT_TRUE(kyextest::waitFor([] {
                for (const auto &line : kxloggerlite::lines()) {
                    if (line.text.contains(QStringLiteral("window.close")))
                        return true;
                }
                return false;
            })) << c.name;
            EXPECT_EQ(closed.count(), 0) << c.name;
            EXPECT_TRUE(panel && panel->isVisible()) << c.name;
        }
        delete panel.data();
    }
}

TEST_F(ViewBoundsTest, EveryPermissionAPageAsksForIsRefusedAtOnce)
{
    const QStringList powers = {QStringLiteral("notifications"), QStringLiteral("location"),
                                QStringLiteral("camera"),        QStringLiteral("fullscreen"),
                                QStringLiteral("pointerlock"),   QStringLiteral("clipboard")};
    struct Case
    {
        const char *name;
        QString page;
    };
    const QList<Case> cases = {{"an untrusted page", otherHostUrl(QStringLiteral("permissions.html"))},
                               {"a trusted page", pageUrl(QStringLiteral("permissions.html"))}};
    for (const Case &c : cases) {
        KCefViewWidget *view = openView(kGroup, c.page);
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
        delete view;
    }
}

#include "tst_viewbounds.moc"
