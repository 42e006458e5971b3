// The web survey's manager: its gates, the position match, the delay watch,
// the form request and the run of the survey plug-in.
#include "usage/survey/knpsmanager.h"

#include "surveytestenv.h"

#include "mralite/kcefviewmanagercontrol.h"
#include "mralite/kcloudsvrproxycontrol.h"
#include "mralite/kdomainmgrcontrol.h"
#include "mralite/kmxqinfoc.h"
#include "mralite/kmxqinfocdetail.h"
#include "mralite/kpluginmanagercontrol.h"
#include "mralite/ksubwindowhelperobject.h"
#include "mralite/ktipsclientmgr.h"
#include "mralite/kvivarorcontrol.h"
#include "vrx/khostconfigcontrol.h"
#include "vrx/kprocess.h"
#include "vrx/ksettings.h"

#include "defaultscenario.h"
#include "kyextestutil.h"
#include "serviceemulator.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

namespace {
// A survey is offered when a position entry carries exactly this text; the comparison respects
// case, as PositionMatch shows.
const QString kPosition = QStringLiteral("pc_ppt_generateppt_brcorner");

QStringList reasons()
{
    return surveytest::showFailures();
}

// The parameters of the survey plug-in's run number index, with runs of other plug-ins left out.
// An index past the end gives an empty map, so the checks on it fail without a crash.
QVariantMap surveyRuns(int index = 0)
{
    QList<QVariantMap> runs;
    for (const auto &call : kyexhost::plugins::runCalls()) {
        if (call.first == QLatin1String("kwebnps"))
            runs << call.second.value(QStringLiteral("RunningParams")).toMap();
    }
    return runs.value(index);
}

int surveyRunCount()
{
    int n = 0;
    for (const auto &call : kyexhost::plugins::runCalls())
        n += call.first == QLatin1String("kwebnps") ? 1 : 0;
    return n;
}

// The day of the last attempt, as text in the form yyyy/M/d without leading zeros. It is empty
// when no attempt has used up a day yet.
QString storedDate()
{
    return vrx::KPluginsSettings().value(QStringLiteral("knps/lastPluginActivationTime")).toString();
}

// Writes the same setting that the manager reads. The loops store an empty text to make the day
// free again, since otherwise the second case would stop at the once-a-day gate.
void storeDate(const QString &text)
{
    vrx::KPluginsSettings().setValue(QStringLiteral("knps/lastPluginActivationTime"), text);
}

// The position data of "yex" with these entries.
void setPositions(const QJsonArray &positions)
{
    // The lookup takes two steps in project 60: the data of 53334 maps a component to an id, here
    // "yex" to 70001, and the data of that id holds the position list.
    kvivaror::control::setIdData(60, 53334, QJsonArray{QJsonObject{{"yex", "70001"}}});
    kvivaror::control::setIdData(60, 70001, QJsonArray{QJsonObject{{"position_list", positions}}});
}

// Prepares a host on which an attempt succeeds; each test then changes the one condition it is
// about. The emulator answers the form request, and the recorded plug-in runs and posted failure
// reasons show how the attempt ended.
class NpsManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The host comes first, so the manager finds the services and the helper in place when it
        // is made.
        surveytest::installSurveyHost(emu, helper);
        manager = KNpsManager::instance("yex");
        ASSERT_NE(manager, nullptr);
    }
    // TearDown runs before the members are destroyed, so the manager goes while the emulator, the
    // helper and the window it uses still exist.
    void TearDown() override { delete manager; }

    bool tryShow(QWidget *w) { return manager->tryShowNps(params, w); }
    bool waitForRun(int count = 1)
    {
        // Counts all runs since the test began and accepts more than asked for. A test that needs
        // an exact number compares surveyRunCount() itself.
        return kyextest::waitFor([count] { return surveyRunCount() >= count; });
    }
    bool waitForReason(int count = 1)
    {
        return kyextest::waitFor([count] { return reasons().size() >= count; });
    }

    kyextest::ServiceEmulator emu;
    KSubWindowHelperObject helper;
    QWidget window;
    KNpsManager *manager = nullptr;
    // "component" picks the position list and "position_key" the entry in it; "fileid" is handed
    // on to the plug-in's run.
    QVariantMap params{{"component", "yex"}, {"position_key", kPosition}, {"integritycheckvalue", "ic"}, {"fileid", "f"}};
};
} // namespace

TEST_F(NpsManagerTest, AGenerationOffersTheSurveyOnceADay)
{
    // Set before the attempt, because the form request sends it as its Account-DeviceId header.
    kmxqinfo::control::setValue("hdid3", "device-7");
    // True means that the attempt was accepted. The delay, the form request and the run follow
    // later from the event loop.
    ASSERT_TRUE(tryShow(&window));
    ASSERT_TRUE(waitForRun());
    const QVariantMap run = surveyRuns();
    EXPECT_EQ(run.value("npsId").toString(), kyextest::surveyEmulatorNpsId());
    EXPECT_EQ(run.value("container_id").toString(), QString("sub-1"));
    EXPECT_EQ(run.value("fileid").toString(), QString("f"));
    EXPECT_EQ(run.value("npsConfig").toMap().value("nps_id").toString(), kyextest::surveyEmulatorNpsId());
    const QString viewId = run.value("parentViewID").toString();
    EXPECT_TRUE(viewId.startsWith('{'));
    // The view id made for this attempt has to lead back to the widget passed in, as the plug-in
    // is given the id and not the widget.
    EXPECT_EQ(kcefviewmanager::control::parentWidgetOf(viewId), &window);

    const auto forms = emu.requests("/office/v5/extensions/nps/forms");
    ASSERT_EQ(forms.size(), 1);
    // Rebuilding the whole query from the request's own language proves that there are just these
    // two parameters, in this order, whatever language the machine uses.
    EXPECT_EQ(forms[0].method, QString("GET"));
    EXPECT_EQ(forms[0].query.toString(), QString("nps_id=%1&lang=%2").arg(kyextest::surveyEmulatorNpsId(),
                                                                          forms[0].queryValue("lang")));
    // The language goes out without a region, such as "en" and not "en-US".
    EXPECT_FALSE(forms[0].queryValue("lang").contains('-'));
    EXPECT_EQ(forms[0].header("Account-DeviceId"), QByteArray("device-7"));
    EXPECT_EQ(forms[0].header("Content-Type"), QByteArray("application/json"));
    EXPECT_EQ(storedDate(), QDate::currentDate().toString("yyyy/M/d"));
    // The filter is installed for the delay, and each installation must be matched by a removal; 0
    // shows that none is left behind.
    EXPECT_EQ(helper.userActionFilterDepth(), 0);
    EXPECT_EQ(helper.installCount(), 1);
    EXPECT_TRUE(reasons().isEmpty()); // success posts nothing

    // The second attempt of the day is refused within the call and before any request, so the form
    // count stays at 1.
    EXPECT_FALSE(tryShow(&window));
    EXPECT_EQ(reasons(), QStringList{"onceaday_Control"});
    EXPECT_EQ(emu.requests("/office/v5/extensions/nps/forms").size(), 1);

    // Hiding is also a run of the plug-in, with "hide_web" set, so it appears as the second run.
    manager->hideNPS();
    EXPECT_TRUE(surveyRuns(1).value("hide_web").toBool());
}

TEST_F(NpsManagerTest, Gates)
{
    struct Case
    {
        const char *name;
        std::function<void()> arrange;
        bool widget;
        bool result;
        QString reason; // empty: nothing reported
    };
    const QString yesterday = QDate::currentDate().addDays(-1).toString("yyyy/M/d");
    // A day after today blocks as well, while text that is no date counts as no earlier attempt.
    // Without remote configuration the call still returns true although "other" is reported, so
    // the result alone doesn't tell that a survey will come.
    const Case cases[] = {
        {"removed", [] { vrx::hostconfig::setPathValue("zepoffice/plugins/knps/isRemove", true); }, true, false, ""},
        {"stored today", [] { storeDate(QDate::currentDate().toString("yyyy/M/d")); }, true, false, "onceaday_Control"},
        {"stored tomorrow", [] { storeDate(QDate::currentDate().addDays(1).toString("yyyy/M/d")); }, true, false, "onceaday_Control"},
        {"stored yesterday", [yesterday] { storeDate(yesterday); }, true, true, ""},
        {"stored garbage", [] { storeDate("not a date"); }, true, true, ""},
        {"no widget", [] {}, false, false, "other"},
        {"view refused", [] { kcefviewmanager::control::setParentWidgetAccepted(false); }, true, false, "other"},
        {"no remote configuration", [] { kvivaror::control::setAvailable(false); }, true, true, "other"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Puts back every setting that a case may change, so the cases don't depend on their
        // order.
        vrx::hostconfig::setPathValue("zepoffice/plugins/knps/isRemove", false);
        storeDate(QString());
        kcefviewmanager::control::setParentWidgetAccepted(true);
        kvivaror::control::setAvailable(true);
        kmxqinfoc::control::reset();
        c.arrange();
        EXPECT_EQ(manager->tryShowNps(params, c.widget ? &window : nullptr), c.result);
        // Read straight after the call, without waiting: these reasons are posted before
        // tryShowNps() returns.
        EXPECT_EQ(reasons(), c.reason.isEmpty() ? QStringList() : QStringList{c.reason});
        // An accepted attempt goes on after the call. Waiting for today's date checks that it
        // replaced the old text, and keeps a late write from landing in the next case.
        if (c.result && c.reason.isEmpty()) {
            ASSERT_TRUE(kyextest::waitFor([] { return !storedDate().isEmpty() && storedDate() != "not a date"
                                                      && QDate::fromString(storedDate(), "yyyy/M/d") == QDate::currentDate(); }));
        }
    }
}

TEST_F(NpsManagerTest, ARunningDelayKeepsTheFirstAttemptAndEndsOnAWindowChange)
{
    // The delay is long enough not to run out during the test, so whatever ends it is an event
    // sent below.
    setPositions(QJsonArray{QJsonObject{{"position_key", kPosition}, {"nps_id", "long"}, {"delay", 600}}});
    ASSERT_TRUE(tryShow(&window));
    ASSERT_TRUE(manager->isDelaying());
    EXPECT_EQ(manager->delay(), 600);
    EXPECT_EQ(helper.userActionFilterDepth(), 1);
    QVariantMap other = params;
    other.insert("fileid", "second");
    // An attempt during a delay is refused and must not replace the parameters of the first one:
    // "fileid" stays "f".
    EXPECT_FALSE(manager->tryShowNps(other, &window));
    EXPECT_EQ(reasons(), QStringList{"other"});
    EXPECT_EQ(manager->parameterMap().value("fileid").toString(), QString("f"));

    QSignalSpy quit(manager, &KNpsManager::onOperableStateChangedToQuit);
    // The current sub-window is "sub-1", so another one becoming visible ends the delay as a
    // cancel by the user.
    emit helper.mdiSubWindowVisibleChanged("sub-2", true);
    EXPECT_FALSE(manager->isDelaying());
    EXPECT_EQ(quit.count(), 1);
    EXPECT_EQ(reasons(), (QStringList{"other", "user_Cancel"}));
    EXPECT_EQ(helper.userActionFilterDepth(), 0);
    // Every watch ended with the delay: no further cancel is reported.
    emit helper.windowDeactivated();
    emit helper.mdiSubWindowDestory("sub-2");
    EXPECT_EQ(reasons().size(), 2);
    // A cancelled delay doesn't use up the day, which is why the next attempt is accepted.
    EXPECT_TRUE(storedDate().isEmpty());

    ASSERT_TRUE(tryShow(&window));
    QSignalSpy deactivated(manager, &KNpsManager::onExitDueToWindowDeactivated);
    // Deactivation has its own signal but reports the same reason as the change of sub-window.
    emit helper.windowDeactivated();
    EXPECT_EQ(deactivated.count(), 1);
    EXPECT_EQ(reasons().last(), QString("user_Cancel"));
    EXPECT_EQ(reasons().last(), manager->surveyId().isEmpty() ? QString() : QString("user_Cancel"));
    EXPECT_EQ(kmxqinfoc::control::eventsNamed("nps_showstate").last().fields.value("npsid"), QString("long"));
    EXPECT_EQ(kmxqinfoc::control::eventsNamed("nps_showstate").last().probability, 1000u);
}

TEST_F(NpsManagerTest, BusyUserAtTheEndOfTheDelayMayBeAskedAgain)
{
    // The idle check comes when the delay ends, so the attempt is accepted first and the reason
    // arrives later.
    helper.setIdle(false);
    ASSERT_TRUE(tryShow(&window));
    ASSERT_TRUE(waitForReason());
    EXPECT_EQ(reasons(), QStringList{"user_Cancel"});
    EXPECT_TRUE(storedDate().isEmpty());
    // A spreadsheet survey skips the idle check.
    params.insert("component", "zelk");
    // Only the component's mapping is replaced; the position list under 70001 is the one from the
    // fixture's configuration. The user is still busy here.
    kvivaror::control::setIdData(60, 53334, QJsonArray{QJsonObject{{"zelk", "70001"}}});
    ASSERT_TRUE(tryShow(&window));
    ASSERT_TRUE(waitForRun());
}

TEST_F(NpsManagerTest, TheConfigurationMayLoadLater)
{
    // Drops the state set by the fixture, including the project being ready, and then loads the
    // data alone. The attempt has to wait for the project without reading the lists.
    kvivaror::control::clear();
    kvivaror::control::loadFixtureObject(kyextest::surveyRemoteConfig());
    ASSERT_TRUE(tryShow(&window));
    EXPECT_EQ(kvivaror::control::recorder().count("getListData"), 0);
    kvivaror::control::setProjectInited(61, true);
    // The survey's data belongs to project 60, so this is the announcement that lets the waiting
    // attempt go on.
    kvivaror::control::setProjectInited(60, true);
    ASSERT_TRUE(waitForRun());
}

TEST_F(NpsManagerTest, PositionMatch)
{
    struct Case
    {
        const char *name;
        QJsonArray positions;
        QString surveyId; // empty: "other"
    };
    // Of two entries with the same key the earlier is taken, so "n1" and not "n2". An entry that
    // is no object is skipped, a missing delay reads as 0, and a key in capitals doesn't match.
    const Case cases[] = {
        {"first wins", QJsonArray{QJsonObject{{"position_key", "x"}, {"nps_id", "n0"}},
                                  QJsonObject{{"position_key", kPosition}, {"nps_id", "n1"}},
                                  QJsonObject{{"position_key", kPosition}, {"nps_id", "n2"}}}, "n1"},
        {"no delay", QJsonArray{"not an object", QJsonObject{{"position_key", kPosition}, {"nps_id", "n3"}}}, "n3"},
        {"no match", QJsonArray{QJsonObject{{"position_key", "PC_PPT_GENERATEPPT_BRCORNER"}, {"nps_id", "n4"}}}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        kmxqinfoc::control::reset();
        storeDate(QString());
        setPositions(c.positions);
        ASSERT_TRUE(tryShow(&window));
        if (c.surveyId.isEmpty()) {
            EXPECT_EQ(reasons(), QStringList{"other"});
            EXPECT_FALSE(manager->isDelaying());
            continue;
        }
        EXPECT_EQ(manager->surveyId(), c.surveyId);
        EXPECT_EQ(manager->delay(), 0);
        // Lets the attempt get as far as storing the day before the next case clears it.
        ASSERT_TRUE(kyextest::waitFor([] { return !storedDate().isEmpty(); }));
    }
    kmxqinfoc::control::reset();
    // The mapping left by the last case knows "yex" alone, so this component has no position list.
    params.insert("component", "nobody");
    storeDate(QString());
    ASSERT_TRUE(tryShow(&window));
    EXPECT_EQ(reasons(), QStringList{"other"});
}

TEST_F(NpsManagerTest, FormRepliesThatStopTheSurvey)
{
    struct Case
    {
        const char *name;
        kyextest::EmulatorReply reply;
        QString reason;
    };
    // A reply that arrives but isn't accepted gives "server_Control"; an error status or a broken
    // connection gives "network_Abnormal".
    const Case cases[] = {
        {"other msg", kyextest::EmulatorReply::json(QJsonObject{{"msg", "Success"}, {"data", QJsonObject{}}}), "server_Control"},
        {"not json", kyextest::EmulatorReply::text("<html>"), "server_Control"},
        {"error status", kyextest::EmulatorReply::code(503), "network_Abnormal"},
        {"dropped", kyextest::EmulatorReply::json(QJsonObject{{"msg", "success"}}).droppedAfter(3), "network_Abnormal"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        kmxqinfoc::control::reset();
        storeDate(QString());
        const kyextest::EmulatorReply reply = c.reply;
        // The handler keeps its own copy of the reply, since it is called later from the event
        // loop and stays installed after the case.
        emu.on("GET", "/office/v5/extensions/nps/forms", [reply](const kyextest::EmulatorRequest &) { return reply; });
        ASSERT_TRUE(tryShow(&window));
        ASSERT_TRUE(waitForReason());
        EXPECT_EQ(reasons(), QStringList{c.reason});
        EXPECT_EQ(storedDate(), QDate::currentDate().toString("yyyy/M/d")); // the day counts as used
    }
    EXPECT_EQ(surveyRunCount(), 0);

    kmxqinfoc::control::reset();
    storeDate(QString());
    // Here the request is refused on the client's side and doesn't reach the emulator, which is
    // reported as "other" and not as a network failure.
    kprocess::control::refuseUrlPrefix(emu.baseUrl().toString());
    ASSERT_TRUE(tryShow(&window));
    ASSERT_TRUE(waitForReason());
    EXPECT_EQ(reasons(), QStringList{"other"});
    kprocess::control::clearRefused();
}

TEST_F(NpsManagerTest, TheTipsManagerOrTheHostDecidesWhenTheSurveyRuns)
{
    // With a tips manager present the attempt ends in a request to it, and the plug-in waits for a
    // push that allows the run.
    ktipsclientmgr::control::setAvailable(true);
    ASSERT_TRUE(tryShow(&window));
    ASSERT_TRUE(kyextest::waitFor([] { return ktipsclientmgr::control::runRequests() == 1; }));
    EXPECT_EQ(surveyRunCount(), 0);
    // Both type and result must fit. The last push shows that case and surrounding spaces are
    // ignored; the first two leave the survey waiting.
    const QList<QPair<QMap<QString, QString>, bool>> pushes{
        {{{"type", "sendRunNps"}, {"result", "false"}}, false},
        {{{"type", "other"}, {"result", "true"}}, false},
        {{{"type", "SENDRUNNPS"}, {"result", " TRUE "}}, true},
    };
    int runs = 0;
    for (const auto &push : pushes) {
        kcloudsvr::control::pushActionsMap(push.first);
        runs += push.second ? 1 : 0;
        EXPECT_EQ(surveyRunCount(), runs);
    }
    // The form fetched before the push was kept, so the late run still has its configuration.
    EXPECT_EQ(surveyRuns().value("npsConfig").toMap().value("nps_id").toString(), kyextest::surveyEmulatorNpsId());

    // Without a tips manager the host's "I18nVersion" support runs it; without that nothing runs.
    ktipsclientmgr::control::setAvailable(false);
    vrx::hostconfig::setSupported("I18nVersion", false);
    storeDate(QString());
    ASSERT_TRUE(tryShow(&window));
    // The emulator still counts the first attempt's request, so 2 means that the second form was
    // fetched too.
    ASSERT_TRUE(kyextest::waitFor([&] { return emu.requests("/office/v5/extensions/nps/forms").size() == 2; }));
    // Nothing signals that a run was left out, so the pending work has to finish before the count
    // means anything.
    EXPECT_TRUE(kyextest::waitUntilIdle());
    EXPECT_EQ(surveyRunCount(), runs);
}
