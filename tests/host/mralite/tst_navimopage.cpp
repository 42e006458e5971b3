// The host's "Navimo" page object on the recording bridge: the pages of a
// bound group reach their session, get the session's events meant for them
// and the answers to their own messages; a page of an unbound group gets a
// clear error.
#include "mralite/kjsapiutil.h"
#include "mralite/kjscorecontrol.h"
#include "mralite/knavimomanager.h"
#include "mralite/knavimopagecontrol.h"

#include <gtest/gtest.h>

#include <QJsonObject>

namespace {
class Manager : public KNavimoManager
{
public:
    using KNavimoManager::navimo;
    QList<QVariantMap> messages;
    void handleMessage(const QString &, const QVariantMap &message, const KNavimoCallback &callback) override
    {
        messages.append(message);
        // The assistant answers through the pair it was given.
        const QVariantMap answer{{"method", "StartCheck"}, {"checkFinish", true}};
        QMetaObject::invokeMethod(callback.receiver.data(), callback.method.toLatin1().constData(),
                                  Q_ARG(QVariantMap, answer));
    }
    // The pages the assistant owns (the add-on judges them; here by context).
    QList<JSContextEnv> own{JSContextEnv{7, 0}};
    bool isOwnPage(const JSContextEnv &page) override { return own.contains(page); }
    QString checkPageArguments(const QList<KJSParam> &, const KJSArgs &) override { return QString(); }
};

const JSContextEnv kPage{7, 0};

class NavimoPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        knavimopage::control::clear();
        manager.createNavimo("s1", {}, KNavimoCallback());
        knavimopage::control::bindSession("pagegroup", &manager, "s1", "kwebaigenerateimage");
        ASSERT_EQ(kjscore::requestObject("pagegroup", "Navimo", kPage), S_OK);
        KJSVariant ret;
        ASSERT_EQ(kjscore::call(kPage, "Navimo", "addEventListener", {KJSVariant(QJsonValue("event")), events.callback()}, ret),
                  S_OK);
        ASSERT_EQ(kjscore::call(kPage, "Navimo", "addEventListener", {KJSVariant(QJsonValue("reply")), replies.callback()}, ret),
                  S_OK);
    }
    void TearDown() override { knavimopage::control::unbindSession("pagegroup"); }

    Manager manager;
    kjscore::Recorder events;
    kjscore::Recorder replies;
};
} // namespace

TEST_F(NavimoPageTest, ThePageGetsTheEventsOfItsOwnPluginPageOnly)
{
    manager.navimo("s1")->responseEventNotify("requestShapeInfo", {{"plugin_name", "kwebaigenerateimage"}, {"n", 1}});
    manager.navimo("s1")->responseEventNotify("requestShapeInfo", {{"plugin_name", "kwebnps"}, {"n", 2}});
    manager.navimo("s1")->responseEventNotify("redirect", {{"n", 3}});
    ASSERT_EQ(events.count(), 2);
    EXPECT_EQ(events.calls->at(0).value(0).toJson().toObject().value("name").toString(), "requestShapeInfo");
    EXPECT_EQ(events.calls->at(0).value(0).toJson().toObject().value("data").toObject().value("n").toInt(), 1);
    EXPECT_EQ(events.calls->at(1).value(0).toJson().toObject().value("data").toObject().value("n").toInt(), 3);
    EXPECT_EQ(replies.count(), 0);
}

TEST_F(NavimoPageTest, AMessageGetsABubbleAndItsAnswersComeBackToThePage)
{
    KJSVariant ret;
    ASSERT_EQ(kjscore::call(kPage, "Navimo", "sendMessage", {KJSVariant(QJsonObject{{"method", "StartCheck"}})}, ret), S_OK);
    EXPECT_EQ(ret.toJson().toObject().value("bubble_id").toString(), "bubble-1");
    ASSERT_EQ(manager.messages.size(), 1);
    EXPECT_EQ(manager.messages[0].value("bubble_id").toString(), "bubble-1");
    ASSERT_EQ(replies.count(), 1);
    EXPECT_TRUE(replies.calls->at(0).value(0).toJson().toObject().value("checkFinish").toBool());
    // A message that names its bubble keeps it.
    ASSERT_EQ(kjscore::call(kPage, "Navimo", "sendMessage", {KJSVariant(QJsonObject{{"bubble_id", "b-9"}})}, ret), S_OK);
    EXPECT_EQ(manager.messages[1].value("bubble_id").toString(), "b-9");
    EXPECT_EQ(knavimopage::control::calls().size(), 2);
}

TEST_F(NavimoPageTest, CallsWithoutASessionOrWithBadArgumentsFailClearly)
{
    struct Case
    {
        const char *member;
        KJSArgs args;
        const char *message;
    };
    const QList<Case> cases{
        {"callFunction", {KJSVariant(QJsonValue(3)), KJSVariant(QJsonObject{})}, "the first argument names the call"},
        {"entryPanelClick", {}, "the first argument names the call"},
        {"sendMessage", {KJSVariant(QJsonValue("text"))}, "a message is an object"},
        {"bubbleEvent", {KJSVariant(QJsonValue(""))}, "the first argument names the call"},
    };
    for (const Case &c : cases) {
        KJSVariant ret;
        EXPECT_EQ(kjscore::call(kPage, "Navimo", c.member, c.args, ret), E_FAIL) << c.member;
        EXPECT_EQ(kjscore::retMessage(ret), c.message) << c.member;
    }
    EXPECT_TRUE(manager.messages.isEmpty());

    knavimopage::control::unbindSession("pagegroup");
    KJSVariant ret;
    EXPECT_EQ(kjscore::call(kPage, "Navimo", "sendMessage", {KJSVariant(QJsonObject{})}, ret), E_FAIL);
    EXPECT_EQ(kjscore::retMessage(ret), "no assistant session for this page");
    EXPECT_TRUE(manager.messages.isEmpty());
}

TEST_F(NavimoPageTest, APageTheAssistantDoesNotOwnReachesNoSessionAndHearsNothing)
{
    const JSContextEnv stranger{8, 0};
    ASSERT_EQ(kjscore::requestObject("pagegroup", "Navimo", stranger), S_OK);
    kjscore::Recorder heard;
    struct Case
    {
        const char *member;
        KJSArgs args;
    };
    const QList<Case> cases{
        {"callFunction", {KJSVariant(QJsonValue("fn")), KJSVariant(QJsonObject{})}},
        {"entryPanelClick", {KJSVariant(QJsonValue("click")), KJSVariant(QJsonObject{})}},
        {"sendMessage", {KJSVariant(QJsonObject{{"method", "StartCheck"}})}},
        {"bubbleEvent", {KJSVariant(QJsonValue("b")), KJSVariant(QJsonObject{})}},
        {"addEventListener", {KJSVariant(QJsonValue("reply")), heard.callback()}},
        {"dispatchEvent", {KJSVariant(QJsonValue("reply")), KJSVariant(QJsonValue(false)), KJSVariant(QJsonObject{})}},
        {"getAllEventInfo", {}},
    };
    for (const Case &c : cases) {
        KJSVariant ret;
        EXPECT_EQ(kjscore::call(stranger, "Navimo", c.member, c.args, ret), E_ACCESSDENIED) << c.member;
        EXPECT_EQ(kjscore::retMessage(ret), "this page may not use the assistant") << c.member;
    }
    EXPECT_TRUE(manager.messages.isEmpty());
    EXPECT_TRUE(knavimopage::control::calls().isEmpty());

    // The owned page's answers reach it alone, also when the other view listened before it lost its page.
    manager.own.append(stranger);
    KJSVariant ret;
    ASSERT_EQ(kjscore::call(stranger, "Navimo", "addEventListener", {KJSVariant(QJsonValue("reply")), heard.callback()}, ret), S_OK);
    // A page may not pose as the session.
    EXPECT_EQ(kjscore::call(stranger, "Navimo", "dispatchEvent",
                            {KJSVariant(QJsonValue("reply")), KJSVariant(QJsonValue(false)), KJSVariant(QJsonObject{})}, ret),
              E_ACCESSDENIED);
    EXPECT_EQ(replies.count(), 0);
    manager.own.removeAll(stranger);
    ASSERT_EQ(kjscore::call(kPage, "Navimo", "sendMessage", {KJSVariant(QJsonObject{{"method", "StartCheck"}})}, ret), S_OK);
    EXPECT_EQ(replies.count(), 1);
    EXPECT_EQ(heard.count(), 0);
}

TEST(NavimoPageBase, TheHostsBaseTrustsNoPage)
{
    KNavimoManager base;
    EXPECT_FALSE(base.isOwnPage(JSContextEnv{7, 0}));
    EXPECT_FALSE(base.checkPageArguments({}, {}).isEmpty());
}
