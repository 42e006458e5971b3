// The configuration getters of the AI service addresses that read the host's
// online configuration, plug-ins and client values: the chat-server test
// switch, the text-generation switches, the brand map, the privacy flag, the
// add-on's version and the "rmsp" value. Values a getter keeps for the
// process are read in a child process.
#include "transport/http/kxaiserverconfig.h"

#include "kyextestutil.h"

#include "mralite/kassistantentryplugincontrol.h"
#include "mralite/kdomainmgrcontrol.h"
#include "mralite/kmxqinfocdetail.h"
#include "mralite/kpluginmanagercontrol.h"
#include "mralite/kvivarorcontrol.h"
#include "mralite/mralitefeatures.h"
#include "vrx/ksettings.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

namespace {
const char kChildMode[] = "KYEX_CHILD_GETTERS";

// Stands for the select-content plug-in: answers the privacy flag it is given.
class SelectContentPlugin : public QObject
{
    Q_OBJECT
public:
    bool ignore = false;
    int asked = 0;
    Q_INVOKABLE bool getIgnorePrivacyAgreement()
    {
        ++asked;
        return ignore;
    }
};

void setTextGenerationItems(const QJsonObject &items)
{
    kvivaror::control::setListData(55368, QJsonArray{items});
}

void runChild(const QString &mode)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(kChildMode), mode);
    child.setProcessEnvironment(env);
    child.start(kyextest::testBinary(), {"--gtest_filter=ConfigGetters.ChildPerProcessValues"});
    ASSERT_TRUE(child.waitForFinished(60000)) << mode.toStdString();
    const QByteArray out = child.readAllStandardOutput();
    EXPECT_EQ(child.exitCode(), 0) << mode.toStdString() << out.constData();
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << mode.toStdString() << out.constData();
}
} // namespace

TEST(ConfigGetters, InspirationMarketSwitchReadsABoolItemOnly)
{
    struct Case
    {
        QJsonValue item;
        bool expected;
    };
    const QList<Case> cases = {{true, true}, {false, false}, {"true", false}, {1, false},
                               {QJsonValue(QJsonValue::Undefined), false}};
    for (const Case &c : cases) {
        QJsonObject items;
        if (!c.item.isUndefined())
            items.insert("yex_textGenerateText_inspirationMarket_visible", c.item);
        setTextGenerationItems(items);
        EXPECT_EQ(textGenerateInspirationMarketVisible(), c.expected)
            << QJsonDocument(QJsonArray{c.item}).toJson(QJsonDocument::Compact).constData();
    }
    kvivaror::control::setAvailable(false);
    EXPECT_FALSE(textGenerateInspirationMarketVisible());
}

TEST(ConfigGetters, BrandMapComesFromTheEntryPlugin)
{
    struct Case
    {
        const char *what;
        bool installed;
        QVariantMap brand;
        QVariantMap expected;
    };
    const QVariantMap brand{{"name", "Assistant"}, {"logo", "/res/logo.svg"}};
    const QList<Case> cases = {
        {"no plug-in", false, brand, {}},
        {"plug-in with a map", true, brand, brand},
        {"plug-in with none", true, {}, {}},
    };
    for (const Case &c : cases) {
        kentryplugin::control::reset();
        kentryplugin::control::setBrandConfig(c.brand);
        if (c.installed)
            kentryplugin::control::install();
        EXPECT_EQ(aiBrandCfgMap(), c.expected) << c.what;
        EXPECT_EQ(kentryplugin::control::recorder().count("getAIBrandCfgMap"), c.installed ? 1 : 0) << c.what;
    }
}

TEST(ConfigGetters, PrivacyFlagAsksThePluginOnlyForAKey)
{
    struct Case
    {
        const char *what;
        QString key;
        bool registered;
        bool pluginAnswer;
        bool expected;
        int asked;
    };
    const QList<Case> cases = {
        {"empty key", "", true, true, false, 0},
        {"no plug-in", "ai_key", false, true, false, 0},
        {"plug-in says ignore", "ai_key", true, true, true, 1},
        {"plug-in says keep", "ai_key", true, false, false, 1},
    };
    for (const Case &c : cases) {
        SelectContentPlugin plugin;
        plugin.ignore = c.pluginAnswer;
        if (c.registered)
            KPluginManager::getInstance()->registerPluginInstanceObject("aiselectcontentloader", &plugin);
        EXPECT_EQ(ignorePrivacyAgreement(c.key), c.expected) << c.what;
        EXPECT_EQ(plugin.asked, c.asked) << c.what;
        KPluginManager::getInstance()->unregisterPluginInstanceObject("aiselectcontentloader");
    }
}

TEST(ConfigGetters, RmspJoinsTheClientValues)
{
    struct Case
    {
        QString a, b, c;
        QString expected;
    };
    kmxqinfo::control::setValue("version", "12.1.0.16000");
    kmxqinfo::control::setValue("mc", "mc-7");
    kmxqinfo::control::setValue("hdid", "hd-9");
    const QList<Case> cases = {
        {"pc", "kyexnavimo", "app", "pc_kyexnavimo_app_12.1.0.16000_mc-7_hd-9"},
        {"", "", "", "___12.1.0.16000_mc-7_hd-9"},
        {"%2", "b_%1", "c", "%2_b_%1_c_12.1.0.16000_mc-7_hd-9"}, // values are not formats
    };
    for (const Case &c : cases)
        EXPECT_EQ(buildRmspParam(c.a, c.b, c.c), c.expected) << c.expected.toStdString();
}

// Run in a child process by the tests below, in the mode they name.
TEST(ConfigGetters, ChildPerProcessValues)
{
    const QString mode = qEnvironmentVariable(kChildMode);
    if (mode.isEmpty())
        GTEST_SKIP() << "runs in a child process";
    if (mode == "testenv") {
        vrx::KPluginsSettings settings;
        settings.setValue("kyexaigc/isChatServerTestBEnv", true);
        settings.sync();
        kdomainmgr::control::setDomainUrl("navimoapib", "https://testb.example");
        kdomainmgr::control::setDomainUrl("aiapichatserver", "https://chat.example");
        kdomainmgr::control::setDomainUrl("ai", "https://ai.example");
        for (bool intranet : {false, true}) {
            mralite::control::setSupported(0x40000, intranet);
            EXPECT_EQ(resolveAiServerBaseUrl(), "https://testb.example") << intranet;
            EXPECT_EQ(aiChatServerUrl(), "https://testb.example") << intranet;
        }
        EXPECT_EQ(aiServerBaseUrl(), "https://testb.example");
        kdomainmgr::control::setDomainUrl("navimoapib", "https://later.example");
        EXPECT_EQ(aiServerBaseUrl(), "https://testb.example") << "kept for the process";
    } else if (mode.startsWith("collection")) {
        struct Case
        {
            QJsonValue item;
            bool expected;
        };
        const bool market = mode == "collection-market-on";
        const QList<Case> cases = {{true, market}, {false, false}, {"true", false},
                                   {QJsonValue(QJsonValue::Undefined), false}};
        for (const Case &c : cases) {
            QJsonObject items{{"yex_textGenerateText_inspirationMarket_visible", market}};
            if (!c.item.isUndefined())
                items.insert("yex_textGenerateText_collection_visible", c.item);
            setTextGenerationItems(items);
            EXPECT_EQ(textGenerateCollectionVisible(), c.expected)
                << QJsonDocument(QJsonArray{c.item}).toJson(QJsonDocument::Compact).constData();
        }
        // The market switch was read once: turning it round now changes nothing.
        setTextGenerationItems({{"yex_textGenerateText_inspirationMarket_visible", !market},
                                {"yex_textGenerateText_collection_visible", true}});
        EXPECT_EQ(textGenerateCollectionVisible(), market);
    } else if (mode == "version") {
        struct Step
        {
            const char *what;
            std::function<void()> change;
            QString expected;
        };
        const QList<Step> steps = {
            {"no plug-in manager", [] { kyexhost::plugins::setManagerAvailable(false); }, ""},
            {"no plug-in", [] { kyexhost::plugins::setManagerAvailable(true); }, ""},
            {"installed", [] { kyexhost::plugins::installPlugin("kyexnavimo", "/addons", {{"version", "3.2.1"}}); }, "3.2.1"},
            {"kept after a change", [] { kyexhost::plugins::installPlugin("kyexnavimo", "/addons", {{"version", "9"}}); },
             "3.2.1"},
            {"kept after removal", [] { kyexhost::plugins::uninstallPlugin("kyexnavimo"); }, "3.2.1"},
        };
        for (const Step &s : steps) {
            s.change();
            EXPECT_EQ(pluginVersion(), s.expected) << s.what;
        }
    } else {
        FAIL() << "unknown mode " << mode.toStdString();
    }
}

TEST(ConfigGetters, ValuesKeptForTheProcess)
{
    for (const char *mode : {"testenv", "collection-market-on", "collection-market-off", "version"})
        runChild(QString::fromLatin1(mode));
}

#include "tst_configgetters.moc"
