// The survey page's script object "KNps" and the host-object proxy.
#include "usage/survey/kjobjnps.h"
#include "usage/survey/knpsmanager.h"
#include "usage/survey/ksubmidwndhelper.h"

#include "mralite/kcefviewmanagercontrol.h"
#include "mralite/kdomainmgrcontrol.h"
#include "mralite/kjscorecontrol.h"
#include "mralite/koperatingwindowmutex.h"
#include "mralite/ksubwindowhelperobject.h"
#include "mralite/ktipsclientmgr.h"

#include "kyextestutil.h"

#include <gtest/gtest.h>

#include <QJsonObject>
#include <QProcess>
#include <QWidget>

namespace {
// The context that the fixture's page calls from. Tests of other pages use other numbers, so their
// address and bound objects stay apart from this one.
const JSContextEnv kPage{7, 1};

// The survey page at the program's own page host.
void trustSurveyPage(const JSContextEnv &page)
{
    // A page is accepted by comparing its address with this configured domain, so both have to be
    // set. Without them every member would answer with the refusal that the last test checks.
    kdomainmgr::control::setDomainUrl(QStringLiteral("personallocal"), QStringLiteral("https://pages.example"));
    kjscore::setFrameUrl(page, QStringLiteral("https://pages.example/addons/kyexnavimo/survey/index.html"));
}

// Opens the survey page with its script object bound, so that each test can call members the way a
// script does.
class NpsPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KNpsManager::instance("yex"); // registers "KNps"
        trustSurveyPage(kPage);
        // The object is handed out by browser group, and "kwebnps" is the survey plug-in's.
        ASSERT_EQ(kjscore::requestObject("kwebnps", "KNps", kPage), S_OK);
    }
    HRESULT call(const QString &member, const KJSArgs &args = {})
    {
        // Cleared first, so a member that sets no result can't pass on the one from the call
        // before.
        ret = KJSVariant();
        return kjscore::call(kPage, "KNps", member, args, ret);
    }
    // Unpacks the data part of the last structured result. Failures given as plain text are read
    // with ret.toString() instead.
    QJsonObject data() const { return kjscore::retData(ret).toObject(); }
    KJSVariant ret;
};
} // namespace

TEST_F(NpsPageTest, MembersInOrder)
{
    IJSExtentionObject *object = kjscore::boundObject(kPage, "KNps");
    ASSERT_NE(object, nullptr);
    // The lists are compared with their order, so a member that is added, renamed or moved fails
    // here.
    const QStringList expected{"addEventListener", "removeEventListener", "dispatchEvent", "getAllEventInfo",
                               "getCurrentSubWndId", "addSubWndVisibleListener", "removeSubWndVisibleListener",
                               "addSubWndRemoveListener", "removeSubWndRemoveListener", "canShow", "setShowState"};
    EXPECT_EQ(mralite::GetMRAJSCore()->memberNames(object->classId()), expected);
}

TEST_F(NpsPageTest, OnlyTheSurveyPluginsPagesGetTheObject)
{
    for (const char *group : {"YexAiPage", "otherplugin"}) {
        const JSContextEnv other{8, 0};
        // Refused while the object is being requested: nothing is bound, so such a page has no
        // member to call.
        EXPECT_EQ(kjscore::requestObject(group, "KNps", other), E_NOINTERFACE) << group;
        EXPECT_EQ(kjscore::boundObject(other, "KNps"), nullptr) << group;
    }
}

TEST_F(NpsPageTest, DefaultsWithoutTheHostObjects)
{
    // Without the mutex and the helper, the two questions still succeed with a harmless default,
    // while the listener members fail with S_FALSE and a plain text.
    EXPECT_EQ(call("canShow"), S_OK);
    EXPECT_TRUE(kjscore::retOk(ret));
    EXPECT_EQ(data(), (QJsonObject{{"isCanShow", false}}));
    EXPECT_EQ(call("getCurrentSubWndId"), S_OK);
    EXPECT_EQ(data(), (QJsonObject{{"container_id", ""}}));
    EXPECT_EQ(call("addSubWndRemoveListener", {kjscore::Recorder().callback()}), S_FALSE);
    EXPECT_EQ(ret.toString(), QString("empty helper"));
    EXPECT_EQ(call("removeSubWndVisibleListener", {kjscore::Recorder().callback()}), S_FALSE);
    EXPECT_EQ(ret.toString(), QString("empty helper"));

    // The same page object gives new answers once these are installed, so it looks them up for
    // each call and keeps no early null.
    KOperatingWindowMutex mutex;
    mutex.install();
    KSubWindowHelperObject helper;
    helper.setCurrentSubWindowId("sub-9");
    helper.install();
    call("canShow");
    EXPECT_EQ(data(), (QJsonObject{{"isCanShow", true}}));
    call("getCurrentSubWndId");
    EXPECT_EQ(data(), (QJsonObject{{"container_id", "sub-9"}}));
}

TEST_F(NpsPageTest, SubWindowListenersConnectOnceAndRemoveByKind)
{
    KSubWindowHelperObject helper;
    helper.install();
    kjscore::Recorder removed;
    kjscore::Recorder visible;
    const KJSVariant onRemoved = removed.callback();
    const KJSVariant onVisible = visible.callback();
    ASSERT_EQ(call("addSubWndRemoveListener", {onRemoved}), S_OK);
    // Adding the callback again must not connect again, or one closed sub-window would be reported
    // twice.
    ASSERT_EQ(call("addSubWndRemoveListener", {onRemoved}), S_OK);
    EXPECT_EQ(helper.receiverCount(SIGNAL(mdiSubWindowDestory(const QString &))), 1);
    ASSERT_EQ(call("addSubWndVisibleListener", {onVisible}), S_OK);
    // The signal carries just the id; the object adds the action, so the page gets an event it can
    // tell from others.
    emit helper.mdiSubWindowDestory("sub-3");
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed.calls->first().first().toJson().toObject(), (QJsonObject{{"container_id", "sub-3"}, {"action", "remove"}}));
    emit helper.mdiSubWindowVisibleChanged("sub-3", false);
    ASSERT_EQ(visible.count(), 1);
    EXPECT_EQ(visible.calls->first().first().toJson().toObject(), (QJsonObject{{"container_id", "sub-3"}, {"visible", false}}));

    // Removing one kind leaves the other connected: closing "sub-4" is no longer reported, but its
    // change of visibility still is, which makes 2.
    ASSERT_EQ(call("removeSubWndRemoveListener", {onRemoved}), S_OK);
    emit helper.mdiSubWindowDestory("sub-4");
    emit helper.mdiSubWindowVisibleChanged("sub-4", true);
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(visible.count(), 2);
    ASSERT_EQ(call("removeSubWndVisibleListener", {onVisible}), S_OK);
    emit helper.mdiSubWindowVisibleChanged("sub-5", true);
    EXPECT_EQ(visible.count(), 2);
}

TEST_F(NpsPageTest, SetShowState)
{
    KOperatingWindowMutex mutex;
    mutex.install();
    ktipsclientmgr::control::setAvailable(true);
    QWidget view;
    // Only "view-1" has a widget, so "view-2" passes the checks on the arguments and fails at the
    // lookup.
    kcefviewmanager::control::setWebviewWidget("view-1", &view);
    struct Case
    {
        KJSArgs args;
        QString failure; // empty: success
    };
    // The failures follow the order of the checks: an argument, an object, "widgetName",
    // "widgetId", then the view. The last case leaves out "show", which counts as false.
    const Case cases[] = {
        {{}, "empty param"},
        {{KJSVariant(QJsonValue("text"))}, "empty json obj"},
        {{KJSVariant(QJsonObject{{"widgetId", "view-1"}})}, "empty widgetName"},
        {{KJSVariant(QJsonObject{{"widgetName", "nps"}, {"widgetId", ""}, {"show", true}})}, "empty widgetId"},
        {{KJSVariant(QJsonObject{{"widgetName", "nps"}, {"widgetId", "view-2"}})}, "empty webview"},
        {{KJSVariant(QJsonObject{{"widgetName", "nps"}, {"widgetId", "view-1"}, {"show", true}})}, ""},
        {{KJSVariant(QJsonObject{{"widgetName", "nps2"}, {"widgetId", "view-1"}})}, ""},
    };
    for (const Case &c : cases) {
        const HRESULT hr = call("setShowState", c.args);
        if (c.failure.isEmpty()) {
            EXPECT_EQ(hr, S_OK);
            EXPECT_TRUE(kjscore::retOk(ret));
        } else {
            EXPECT_EQ(hr, S_FALSE);
            EXPECT_EQ(ret.toString(), c.failure);
        }
    }
    const auto states = mutex.showStates();
    // Seven calls leave two states, so a call that fails changes nothing in the mutex or the tips
    // manager.
    ASSERT_EQ(states.size(), 2);
    EXPECT_EQ(states[0].widget, &view);
    EXPECT_TRUE(states[0].show);
    EXPECT_EQ(states[0].name, QString("nps"));
    EXPECT_FALSE(states[1].show);
    EXPECT_EQ(states[1].name, QString("nps2"));
    const auto tips = ktipsclientmgr::control::stateCalls();
    ASSERT_EQ(tips.size(), 2);
    // The tips manager gets state 3 for a shown view and 2 for a hidden one; the first and last
    // numbers stay the same.
    EXPECT_EQ(QVector<int>({tips[0].kind, tips[0].state, tips[0].reserved}), QVector<int>({3, 3, 0}));
    EXPECT_EQ(QVector<int>({tips[1].kind, tips[1].state, tips[1].reserved}), QVector<int>({3, 2, 0}));
}

// Run in a child process: the page's event interface is stored once per process.
TEST(NpsPageChild, BeforeThePageObjectIsMade)
{
    // In a normal run of all tests this one is skipped, as another test may already have made the
    // page object in the same process.
    if (qEnvironmentVariableIsEmpty("KYEX_CHILD_NPS_PAGE"))
        GTEST_SKIP() << "runs in a child process";
    KSubWindowHelperObject helper;
    helper.install();
    // Made directly and not through a page's request, so the event interface is still missing when
    // the members are called.
    auto *object = new KJObjNps;
    object->registerMembers();
    KJSCore *core = mralite::GetMRAJSCore();
    // The page must still be an accepted one, or the refusal of its address would hide the error
    // tested here.
    trustSurveyPage(kPage);
    auto invoke = [&](const char *member, KJSVariant &ret) {
        KJSVariant ex;
        return core->invokeMember(object->classId(), core->memberId(object->classId(), member), object, kPage,
                                  {kjscore::Recorder().callback()}, ret, ex);
    };
    KJSVariant ret;
    // Adding fails with a plain text, while removing gives a structured result with a message, so
    // the two are read differently.
    EXPECT_EQ(invoke("addSubWndRemoveListener", ret), S_FALSE);
    EXPECT_EQ(ret.toString(), QString("empty api event obj"));
    EXPECT_EQ(invoke("removeSubWndRemoveListener", ret), S_FALSE);
    EXPECT_FALSE(kjscore::retOk(ret));
    EXPECT_EQ(kjscore::retMessage(ret), QString("m_jsObjApiEvent is empty"));
    // Nothing was connected.
    EXPECT_EQ(helper.receiverCount(SIGNAL(mdiSubWindowDestory(const QString &))), 0);
    // The object is reference counted, so it is released and not deleted.
    object->Release();
}

TEST(NpsPage, MembersFailBeforeThePageObjectIsMade)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("KYEX_CHILD_NPS_PAGE", "1");
    child.setProcessEnvironment(env);
    child.start(kyextest::testBinary(), {"--gtest_filter=NpsPageChild.BeforeThePageObjectIsMade"});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QByteArray out = child.readAllStandardOutput();
    EXPECT_EQ(child.exitCode(), 0) << out.constData();
    // The exit code is also 0 when the test is skipped or the filter matches nothing. The count in
    // the output proves that the test really ran.
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.constData();
}

// A page of the survey's browsers group that is not the program's own page
// (another host, plain http, a file) gets a clear error from every member,
// and a member given an argument of another type changes nothing.
TEST_F(NpsPageTest, APageThatIsNotTheProgramsGetsNothing)
{
    const JSContextEnv stranger{9, 0};
    // The group is the right one, so the object is bound; the address is checked when a member is
    // called.
    ASSERT_EQ(kjscore::requestObject("kwebnps", "KNps", stranger), S_OK);
    const KJSArgs callback{kjscore::Recorder().callback()};
    for (const char *url : {"https://other.example/survey.html", "http://pages.example/addons/kyexnavimo/survey/index.html",
                            "file:///tmp/survey.html"}) {
        kjscore::setFrameUrl(stranger, QString::fromLatin1(url));
        for (const QString &member : mralite::GetMRAJSCore()->memberNames(kjscore::boundObject(stranger, "KNps")->classId())) {
            KJSVariant ret;
            // A text followed by a function suits members that take an event name and a callback,
            // so the refusal doesn't come from missing arguments.
            EXPECT_EQ(kjscore::call(stranger, "KNps", member, {KJSVariant(QJsonValue("e")), callback[0]}, ret), E_FAIL)
                << url << " " << member.toStdString();
            EXPECT_EQ(kjscore::retMessage(ret), QStringLiteral("this page may not use KNps")) << member.toStdString();
        }
    }
    kjscore::setFrameUrl(stranger, QString());
    // These calls come from the accepted page again, so the failure is due to the argument and not
    // to the address.
    EXPECT_EQ(call("addSubWndVisibleListener", {KJSVariant(QJsonValue(1))}), E_FAIL);
    EXPECT_EQ(kjscore::retMessage(ret), QStringLiteral("\"callback\" must be a function"));
    // A page may dispatch events, but not under a name that the program itself uses, or it could
    // fake the closing of a sub-window.
    EXPECT_EQ(call("dispatchEvent", {KJSVariant(QJsonValue("Nps.mdisubwindow.remove")), KJSVariant(QJsonValue(false))}), E_FAIL);
    EXPECT_EQ(kjscore::retMessage(ret), QStringLiteral("the program's own events are not the page's to fire"));
    EXPECT_TRUE(ktipsclientmgr::control::stateCalls().isEmpty());
}
