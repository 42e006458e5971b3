// The plug-in framework stand-in: plug-ins, attributes by host, instance objects.
#include "mralite/kpluginmanager.h"
#include "mralite/kpluginmanagercontrol.h"
#include "mralite/kassistantentryplugincontrol.h"

#include "kyextestutil.h"

#include <gtest/gtest.h>

#include <memory>

namespace plugins = kyexhost::plugins;

// Plug-ins, attributes and recorded runs are process-wide, so they are reset both before and after
// each test.
class KPluginManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { plugins::reset(); }
    void TearDown() override { plugins::reset(); }
};

TEST_F(KPluginManagerTest, PluginsWithFolderAndProperties)
{
    ASSERT_NE(KPluginManager::getInstance(), nullptr);
    EXPECT_EQ(KPluginManager::getInstance()->getPlugin("kyexnavimo"), nullptr);
    plugins::installPlugin("kyexnavimo", "/opt/addons/kyexnavimo", {{"version", "1.2.3"}});
    KPlugin *plugin = KPluginManager::getInstance()->getPlugin("kyexnavimo");
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(plugin->localPath(), "/opt/addons/kyexnavimo");
    // A property given at installation can be read through getProp and as a dynamic Qt property; a
    // name not given yields an invalid variant.
    EXPECT_EQ(plugin->getProp("version").toString(), "1.2.3");
    EXPECT_EQ(plugin->property("version").toString(), "1.2.3");
    EXPECT_FALSE(plugin->getProp("missing").isValid());
    EXPECT_EQ(KPluginManager::getInstance()->getPluginResourcePath("kyexnavimo"), "/opt/addons/kyexnavimo");

    // getInstance can return null, so callers have to check it on each use and not rely on an
    // earlier success.
    plugins::setManagerAvailable(false);
    EXPECT_EQ(KPluginManager::getInstance(), nullptr);
    plugins::setManagerAvailable(true);
    EXPECT_NE(KPluginManager::getInstance(), nullptr);
}

TEST_F(KPluginManagerTest, AttributesByHost)
{
    KPluginManager::Attribute attr;
    auto *manager = KPluginManager::getInstance();
    EXPECT_FALSE(manager->getPluginAttrByHost("ktaskpanelnavimo", "yex", attr, nullptr));
    KPluginManager::Attribute set;
    set.functionCode = "ppt_icon,ppt_picture";
    plugins::setPluginAttr("ktaskpanelnavimo", "yex", set);
    // Both the plug-in name and the host must match; a known plug-in with another host finds
    // nothing.
    EXPECT_FALSE(manager->getPluginAttrByHost("ktaskpanelnavimo", "other", attr, nullptr));
    ASSERT_TRUE(manager->getPluginAttrByHost("ktaskpanelnavimo", "yex", attr, nullptr));
    EXPECT_EQ(attr.functionCode, "ppt_icon,ppt_picture");
}

TEST_F(KPluginManagerTest, InstanceObjectsAreGuardedAndRunsRecorded)
{
    auto *manager = KPluginManager::getInstance();
    // The registry does not own the object: the test deletes it, and the lookup then returns null
    // and not a dangling pointer.
    auto object = std::make_unique<QObject>();
    manager->registerPluginInstanceObject("OperatingWindowMutex", object.get());
    EXPECT_EQ(manager->getPluginInstanceObject("OperatingWindowMutex"), object.get());
    object.reset();
    EXPECT_EQ(manager->getPluginInstanceObject("OperatingWindowMutex"), nullptr);

    // Running a plug-in that isn't installed fails and leaves no record, which is why one run is
    // listed after two calls.
    EXPECT_FALSE(manager->runPlugin("kwebnps", {{"RunningParams", 1}}));
    plugins::installPlugin("kwebnps", "/p");
    EXPECT_TRUE(manager->runPlugin("kwebnps", {{"RunningParams", 1}}));
    ASSERT_EQ(plugins::runCalls().size(), 1);
    EXPECT_EQ(plugins::runCalls().first().first, "kwebnps");
}

namespace {
// Receives the answer through a slot that is found by its name, so the slot's name and its
// QVariantMap parameter must match what the plug-in invokes.
class RevokeReceiver : public QObject
{
    Q_OBJECT
public:
    QList<QVariantMap> answers;
public slots:
    void onRevokeUserAgreements(const QVariantMap &result) { answers << result; }
};
} // namespace

TEST(AssistantEntryPlugin, RevokesByNameAndAnswersLater)
{
    kentryplugin::control::reset();
    QObject *plugin = kentryplugin::control::install();
    // One round for success and one for refusal with a message; both must arrive unchanged.
    for (const QVariantMap &answer : {QVariantMap{{"isSuccess", true}}, QVariantMap{{"isSuccess", false}, {"msg", "x"}}}) {
        kentryplugin::control::setRevokeAnswer(answer);
        // A new receiver for each round starts with no answers, so the size of 1 below belongs to
        // this round.
        RevokeReceiver receiver;
        const QVariantMap request{{"names", QStringList{"a", "b"}}};
        // The method is looked up by name and argument types at run time; a mismatch makes
        // invokeMethod return false and is not caught when compiling.
        ASSERT_TRUE(QMetaObject::invokeMethod(plugin, "revokeUserAgreements", Qt::DirectConnection,
                                              Q_ARG(QVariantMap, request), Q_ARG(QObject *, &receiver),
                                              Q_ARG(QString, QStringLiteral("onRevokeUserAgreements"))));
        // Even with a direct call the answer is not there on return. It needs the event loop, so
        // the receiver must outlive the call.
        EXPECT_TRUE(receiver.answers.isEmpty());
        ASSERT_TRUE(kyextest::waitFor([&] { return receiver.answers.size() == 1; }));
        EXPECT_EQ(receiver.answers.first(), answer);
    }
    ASSERT_TRUE(QMetaObject::invokeMethod(plugin, "setHasEverRevokedAgreement", Qt::DirectConnection, Q_ARG(bool, true)));
    // The recorder counts across both rounds of the loop, hence 2.
    EXPECT_EQ(kentryplugin::control::recorder().count(QStringLiteral("revokeUserAgreements")), 2);
    EXPECT_EQ(kentryplugin::control::recorder().count(QStringLiteral("setHasEverRevokedAgreement")), 1);
    kentryplugin::control::reset();
}

#include "tst_kpluginmanager.moc"
