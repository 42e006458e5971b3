// The survey page (served by the emulator from tools/emulator/pages) in the
// browser engine: the survey manager offers the survey, the host's survey
// plug-in shows the page in its view, and the page talks to the program
// through "KNps": whether it may show, its sub-window, its show state.
#include "browsertestenv.h"

#include "../usage/survey/surveytestenv.h"

#include "usage/survey/knpsmanager.h"

#include "mralite/kcefviewmanagercontrol.h"
#include "mralite/koperatingwindowmutex.h"
#include "mralite/ktipsclientmgr.h"
#include "mralite/webengine/kcefenginecontrol.h"
#include "vrx/ksettings.h"

#include <QJsonDocument>

using namespace browsertest;

namespace {
const char *const kSubWindow = "sub-1";

class SurveyPageTest : public BrowserTest
{
protected:
    void SetUp() override
    {
        BrowserTest::SetUp();
        surveytest::installSurveyHost(*emu, helper);
        vrx::KPluginsSettings().setValue(QStringLiteral("knps/lastPluginActivationTime"), QString());
        ktipsclientmgr::control::reset();
        mutex.install();
        window.resize(640, 480);
        window.show();
        manager = KNpsManager::instance(QStringLiteral("yex"));
        ASSERT_NE(manager, nullptr);
    }
    void TearDown() override
    {
        BrowserTest::TearDown();
        delete manager;
        mutex.install(false);
        ktipsclientmgr::control::reset();
    }

    // What the page showed (its "page: " console lines), or with "page
    // record: " the raw records it keeps for the host's log.
    QStringList shown(const QString &prefix = QStringLiteral("page: ")) const
    {
        QStringList lines;
        if (!view)
            return lines;
        for (const QString &line : kcefengine::control::consoleMessages(view->browserId())) {
            if (line.startsWith(prefix))
                lines << line.mid(prefix.size());
        }
        return lines;
    }
    QStringList records() const { return shown(QStringLiteral("page record: ")); }
    bool waitForShown(const QString &line)
    {
        return kyextest::waitFor([&] { return shown().contains(line); }, 30000);
    }
    QString log() const { return shown().join('\n'); }

    // A finished generation offers the survey; the manager runs the survey
    // plug-in, which (as the host does) makes its view under the widget the
    // manager registered and loads the survey page with the parameters.
    void offerSurvey()
    {
        ASSERT_TRUE(manager->tryShowNps({{"component", "yex"}, {"position_key", "pc_ppt_generateppt_brcorner"}},
                                        &window));
        QVariantMap run;
        ASSERT_TRUE(kyextest::waitFor([&] {
            for (const auto &call : kyexhost::plugins::runCalls())
                if (call.first == QLatin1String("kwebnps"))
                    run = call.second.value(QStringLiteral("RunningParams")).toMap();
            return !run.isEmpty();
        }));
        viewId = run.value(QStringLiteral("parentViewID")).toString();
        QWidget *parent = kcefviewmanager::control::parentWidgetOf(viewId);
        ASSERT_EQ(parent, &window);
        view = new KCefViewWidget(parent, QStringLiteral("kwebnps"));
        views.append(view);
        view->setGeometry(0, 0, 480, 240);
        view->show();
        kcefviewmanager::control::setWebviewWidget(viewId, view);
        // The parameters as one query item, every character but the plain
        // ones escaped.
        const QString url = emu->url(QStringLiteral("/addons/kyexnavimo/survey/index.html")).toString()
                            + QStringLiteral("?params=")
                            + QString::fromLatin1(QUrl::toPercentEncoding(
                                QString::fromUtf8(QJsonDocument::fromVariant(run).toJson(QJsonDocument::Compact))));
        view->loadUrl(url);
        ASSERT_TRUE(waitForLoad(view));
    }

    KSubWindowHelperObject helper;
    KOperatingWindowMutex mutex;
    QWidget window;
    KNpsManager *manager = nullptr;
    QPointer<KCefViewWidget> view;
    QString viewId;
};
} // namespace

TEST_F(SurveyPageTest, ThePageShowsTheFormInItsWindowAndHidesAfterTheScoreIsSent)
{
    ktipsclientmgr::control::setAvailable(false);
    offerSurvey();
    // The user reads what the survey asks; its id is the log's record.
    ASSERT_TRUE(waitForShown(QStringLiteral("the survey asks for a score from 0 to 10"))) << log().toStdString();
    EXPECT_TRUE(records().contains(QStringLiteral("survey %1 asks for a score from 0 to 10").arg(kyextest::surveyEmulatorNpsId())));
    EXPECT_TRUE(shown().filter(kyextest::surveyEmulatorNpsId()).isEmpty()) << log().toStdString();
    // The page told the host it shows, in its own view, under its name.
    ASSERT_EQ(mutex.showStates().size(), 1) << log().toStdString();
    EXPECT_EQ(mutex.showStates()[0].widget, view.data());
    EXPECT_TRUE(mutex.showStates()[0].show);
    EXPECT_EQ(mutex.showStates()[0].name, QStringLiteral("nps"));
    // Its listeners are connected once each.
    EXPECT_EQ(helper.receiverCount(SIGNAL(mdiSubWindowDestory(const QString &))), 1);
    EXPECT_EQ(helper.receiverCount(SIGNAL(mdiSubWindowVisibleChanged(const QString &, bool))), 1);

    // From here the tips manager hears of each show state too.
    ktipsclientmgr::control::setAvailable(true);
    evaluate(view, QStringLiteral("document.getElementById('score-8').click();"
                                  "document.getElementById('send').click()"));
    ASSERT_TRUE(waitForShown(QStringLiteral("stopped listening"))) << log().toStdString();
    EXPECT_TRUE(shown().contains(QStringLiteral("score 8 sent for the survey"))) << log().toStdString();
    EXPECT_TRUE(records().contains(QStringLiteral("score 8 sent for survey %1").arg(kyextest::surveyEmulatorNpsId())));
    ASSERT_EQ(mutex.showStates().size(), 2);
    EXPECT_EQ(mutex.showStates()[1].widget, view.data());
    EXPECT_FALSE(mutex.showStates()[1].show);
    const auto tips = ktipsclientmgr::control::stateCalls();
    ASSERT_EQ(tips.size(), 1);
    EXPECT_EQ(QVector<int>({tips[0].kind, tips[0].state, tips[0].reserved}), QVector<int>({3, 2, 0}));
    EXPECT_EQ(helper.receiverCount(SIGNAL(mdiSubWindowDestory(const QString &))), 0);
    EXPECT_EQ(helper.receiverCount(SIGNAL(mdiSubWindowVisibleChanged(const QString &, bool))), 0);
    EXPECT_TRUE(shown().filter(QStringLiteral("failed")).isEmpty()) << log().toStdString();
}

TEST_F(SurveyPageTest, ThePageFollowsItsSubWindowAndEndsWhenItCloses)
{
    offerSurvey();
    ASSERT_TRUE(waitForShown(QStringLiteral("shown"))) << log().toStdString();
    // Another sub-window's changes leave the page alone.
    emit helper.mdiSubWindowVisibleChanged(QStringLiteral("sub-2"), false);
    emit helper.mdiSubWindowVisibleChanged(QString::fromLatin1(kSubWindow), false);
    ASSERT_TRUE(waitForShown(QStringLiteral("hidden with its window"))) << log().toStdString();
    emit helper.mdiSubWindowVisibleChanged(QString::fromLatin1(kSubWindow), true);
    ASSERT_TRUE(waitForShown(QStringLiteral("shown with its window"))) << log().toStdString();
    emit helper.mdiSubWindowDestory(QString::fromLatin1(kSubWindow));
    ASSERT_TRUE(waitForShown(QStringLiteral("stopped listening"))) << log().toStdString();
    EXPECT_TRUE(shown().contains(QStringLiteral("hidden with its window closed")));

    QList<bool> states;
    for (const auto &s : mutex.showStates()) {
        EXPECT_EQ(s.widget, view.data());
        states << s.show;
    }
    EXPECT_EQ(states, (QList<bool>{true, false, true, false}));
    EXPECT_EQ(helper.receiverCount(SIGNAL(mdiSubWindowDestory(const QString &))), 0);
    EXPECT_EQ(helper.receiverCount(SIGNAL(mdiSubWindowVisibleChanged(const QString &, bool))), 0);
    EXPECT_TRUE(shown().filter(QStringLiteral("failed")).isEmpty()) << log().toStdString();
}

TEST_F(SurveyPageTest, ThePageStaysHiddenWhenTheHostSaysItMayNotShow)
{
    mutex.setCanShowAnswer(false);
    offerSurvey();
    ASSERT_TRUE(waitForShown(QStringLiteral("the survey may not show now"))) << log().toStdString();
    EXPECT_TRUE(mutex.showStates().isEmpty());
    EXPECT_EQ(helper.receiverCount(SIGNAL(mdiSubWindowDestory(const QString &))), 0);
}
