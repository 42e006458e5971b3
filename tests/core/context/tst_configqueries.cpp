// Configuration answers: function-code lists without the codes the host's
// plug-in turns off, the scene and entry configuration of the host's
// resources with their caches, the intranet entry filter and the AI function
// settings.
#include "core/context/kyexconfigqueries.h"
#include "core/context/kyexnavimocontext.h"

#include "hoxel/kcommand.h"
#include "hoxel/kxmainwindow.h"
#include "mralite/kvivarorcontrol.h"
#include "mralite/kxapplication.h"

#include "kyextestutil.h"
#include "mralite/kpluginmanagercontrol.h"
#include "mralite/kxloggerlitecontrol.h"
#include "mralite/mralitefeatures.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>

namespace {
QStringList supportList(const QStringList &requested)
{
    return functionCodeSupportList({{"function_code_list", requested}}).value("support_list").toStringList();
}

// Runs one disabled test of this binary in a child process (the excluded
// codes are made once per process).
void runChild(const char *filter)
{
    kyextest::expectChildTestPasses(QLatin1String(filter));
}

void setExcluded(const QString &text)
{
    KPluginManager::Attribute attribute;
    attribute.name = "ktaskpanelnavimo";
    attribute.host = "yex";
    attribute.functionCode = text;
    kyexhost::plugins::setPluginAttr("ktaskpanelnavimo", "yex", attribute);
}
} // namespace

TEST(FunctionCodesChild, DISABLED_excludedCodesLoseOneOccurrenceEach)
{
    setExcluded("ppt_icon, ppt_picture");
    EXPECT_EQ(supportList({"ppt_icon", "ppt_page", "ppt_icon", "ppt_picture"}),
              (QStringList{"ppt_page", "ppt_icon"}));
    // Kept for the process: a later change of the attribute is not seen.
    setExcluded("ppt_page");
    EXPECT_EQ(supportList({"ppt_page"}), QStringList{"ppt_page"});
    EXPECT_EQ(functionCodeSupportList({}).value("support_list").toStringList(), QStringList());
}

TEST(FunctionCodesChild, DISABLED_leadingSeparatorRemovesOneEmptyCode)
{
    setExcluded(",ppt_icon");
    EXPECT_EQ(excludedFunctionCodes(), (QStringList{"", "ppt_icon"}));
    EXPECT_EQ(supportList({"", "", "ppt_icon", "x"}), (QStringList{"", "x"}));
}

TEST(FunctionCodesChild, DISABLED_withoutPluginManagerNothingIsExcluded)
{
    setExcluded("ppt_icon");
    kyexhost::plugins::setManagerAvailable(false);
    EXPECT_EQ(supportList({"ppt_icon", "ppt_icon"}), (QStringList{"ppt_icon", "ppt_icon"}));
}

TEST(FunctionCodes, excludedCodesInChildProcesses)
{
    runChild("FunctionCodesChild.DISABLED_excludedCodesLoseOneOccurrenceEach");
    runChild("FunctionCodesChild.DISABLED_leadingSeparatorRemovesOneEmptyCode");
    runChild("FunctionCodesChild.DISABLED_withoutPluginManagerNothingIsExcluded");
}

TEST(EntryConfig, kindsReadTheHostResourcesWhileTheirCacheIsEmpty)
{
    QVariantMap scene, entry;
    const QVariantMap sceneConfig = entryConfigOf(0, scene, entry);
    EXPECT_TRUE(sceneConfig.contains("scene_info"));
    EXPECT_EQ(scene, sceneConfig);
    EXPECT_TRUE(entry.isEmpty());

    const QVariantMap entryConfig = entryConfigOf(1, scene, entry);
    ASSERT_TRUE(entryConfig.contains("entry_info"));
    EXPECT_EQ(entry, entryConfig);

    // A filled cache is given as it is, without reading the file again.
    QVariantMap cachedScene{{"cached", true}};
    QVariantMap cachedEntry{{"cached", 1}};
    EXPECT_EQ(entryConfigOf(0, cachedScene, cachedEntry), (QVariantMap{{"cached", true}}));
    EXPECT_EQ(entryConfigOf(1, cachedScene, cachedEntry), (QVariantMap{{"cached", 1}}));
    EXPECT_TRUE(entryConfigOf(2, scene, entry).isEmpty());
    EXPECT_TRUE(entryConfigOf(-1, scene, entry).isEmpty());
}

TEST(EntryConfig, intranetDeploymentReadsTheFilteredIntranetFile)
{
    mralite::control::setSupported(0x40000, true);
    QVariantMap scene, entry;
    const QJsonObject config = QJsonObject::fromVariantMap(entryConfigOf(1, scene, entry));
    const QJsonArray groups = config["entry_info"].toObject()["child_list"].toArray();
    ASSERT_EQ(groups.size(), 2); // the hidden group is dropped
    const QJsonArray entries = groups[0].toObject()["child_list"].toArray();
    ASSERT_EQ(entries.size(), 3);
    EXPECT_TRUE(entries[0].toObject()["visible"].toBool());                 // ai_yex_theme_to_ppt
    EXPECT_TRUE(entries[1].toObject()["visible"].toBool());                 // ai_yex_paste_to_ppt
    EXPECT_FALSE(entries[2].toObject()["enable"].toBool());                 // yex_ai_rewrite
}

TEST(EntryConfig, missingFileLogsOnEveryQueryAndLeavesTheMapAlone)
{
    QVariantMap out{{"kept", 1}};
    loadConfigFile(":/contexttest/missing.cfg", out);
    loadConfigFile(":/contexttest/missing.cfg", out);
    EXPECT_EQ(out, (QVariantMap{{"kept", 1}}));
    EXPECT_EQ(kxloggerlite::linesOf("kzepnavimomanager", kxloggerlite::Warning).size(), 2);
    EXPECT_TRUE(kxloggerlite::contains("kzepnavimomanager", "config file: [:/contexttest/missing.cfg] open failure"));

    loadIntranetEntryConfig(":/contexttest/missing.cfg", out);
    EXPECT_TRUE(kxloggerlite::contains("KYexNavimoEntryManager",
                                       "config file: [:/contexttest/missing.cfg] open failure"));
    EXPECT_EQ(out, (QVariantMap{{"kept", 1}}));

    loadConfigFile(":/contexttest/plain.cfg", out);
    EXPECT_EQ(out.value("scene_info").toMap().value("component").toString(), "yex");
    EXPECT_FALSE(out.contains("kept"));
}

TEST(EntryConfig, intranetFilterDropsHiddenAndMalformedEntriesAndTurnsOffOtherFunctions)
{
    QVariantMap out;
    loadIntranetEntryConfig(":/contexttest/intranet_entry.cfg", out);
    const QJsonObject root = QJsonObject::fromVariantMap(out);
    EXPECT_EQ(root["version"].toInt(), 3);
    const QJsonObject info = root["entry_info"].toObject();
    EXPECT_EQ(info["title"].toString(), "entries");
    const QJsonArray groups = info["child_list"].toArray();
    ASSERT_EQ(groups.size(), 1);
    const QJsonArray entries = groups[0].toObject()["child_list"].toArray();
    ASSERT_EQ(entries.size(), 3);

    const QJsonObject theme = entries[0].toObject();
    EXPECT_EQ(theme["ai_func_key"].toString(), "ai_yex_theme_to_ppt");
    EXPECT_TRUE(theme["visible"].toBool());
    EXPECT_TRUE(theme["enable"].toBool());

    const QJsonObject rewrite = entries[1].toObject();
    EXPECT_EQ(rewrite["ai_func_key"].toString(), "yex_ai_rewrite");
    EXPECT_FALSE(rewrite["visible"].toBool());
    EXPECT_FALSE(rewrite["enable"].toBool());

    const QJsonObject menu = entries[2].toObject();
    EXPECT_EQ(menu["name"].toString(), "menu");
    ASSERT_TRUE(menu.contains("type"));
    EXPECT_TRUE(menu["type"].isNull());
    const QJsonArray subs = menu["child_list"].toArray();
    ASSERT_EQ(subs.size(), 2);
    EXPECT_TRUE(subs[0].toObject()["visible"].toBool());
    EXPECT_FALSE(subs[1].toObject()["visible"].toBool());
    EXPECT_FALSE(subs[1].toObject()["enable"].toBool());
}

TEST(AiFunctionSettings, offersOnlyTheListedFunctions)
{
    const struct
    {
        const char *key;
        bool allowed;
    } cases[] = {{"ai_yex_single_ppt", true},    {"yex_content_generate", true},
                 {"yex_ai_rewrite", true},       {"yex_ai_switchstyle", true},
                 {"yex_generate_text_polishing", true}, {"yex_generate_modifyformal", true},
                 {"yex_generate_modifyhappy", true}, {"yex_generate_longer", true},
                 {"yex_generate_shorter", true}, {"", false},
                 {"ai_yex_theme_to_ppt", false}, {"ai_yex_doc_to_ppt", false},
                 {"ai_func_setting", false},     {"YEX_GENERATE_LONGER", false}};
    for (const auto &c : cases)
        EXPECT_EQ(isAiFunctionSettingAllowed({{"ai_func_key", c.key}}), c.allowed) << c.key;
    EXPECT_FALSE(isAiFunctionSettingAllowed({}));
    EXPECT_EQ(mxqDataVersion(), "1.0.0");
}

TEST(ExampleSentences, askTheProjectOfTheCodeAndKeepWhatTheyFound)
{
    kvivaror::control::setMapData(
        43578, QJsonObject{{"example_sentence", QJsonArray{"Use a serif font", 3, "Bigger titles"}}});
    const QStringList font{"Use a serif font", "Bigger titles"};
    EXPECT_EQ(exampleSentences("ppt_change_font"), font);
    kvivaror::control::setMapData(43578, QJsonObject{{"example_sentence", QJsonArray{"changed"}}});
    EXPECT_EQ(exampleSentences("ppt_change_font"), font); // kept
    const auto asked = kvivaror::control::recorder().callsOf("getData");
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].args.value(0).toLongLong(), 43578);

    // A code outside the table asks project 0; an empty answer is asked again.
    EXPECT_TRUE(exampleSentences("launch_app").isEmpty());
    EXPECT_EQ(kvivaror::control::recorder().callsOf("getData").last().args.value(0).toLongLong(), 0);
    kvivaror::control::setMapData(0, QJsonObject{{"example_sentence", QJsonArray{"Open the app"}}});
    EXPECT_EQ(exampleSentences("launch_app"), QStringList{"Open the app"});

    // Not an array, or no remote configuration at all: nothing.
    kvivaror::control::setMapData(43575, QJsonObject{{"example_sentence", "one page"}});
    EXPECT_TRUE(exampleSentences("ppt_generate_page").isEmpty());
    kvivaror::control::setMapData(43576, QJsonObject{{"example_sentence", QJsonArray{"Dark theme"}}});
    kvivaror::control::setAvailable(false);
    EXPECT_TRUE(exampleSentences("ppt_change_theme").isEmpty());
    kvivaror::control::setAvailable(true);
    EXPECT_EQ(exampleSentences("ppt_change_theme"), QStringList{"Dark theme"});
}

TEST(ToolbarCommand, pluginNameOfTheAssistantsCommand)
{
    EXPECT_TRUE(tpCommandPluginName().isEmpty());
    KxMainWindow window;
    kxApp->setCurrentMainWindow(&window);
    auto *command = new KCommand(&window);
    window.commands()->addCommand("TpNavimo", command);
    EXPECT_TRUE(tpCommandPluginName().isEmpty());
    command->setProperty("plugin_name", "kwebaigenerateimage");
    EXPECT_EQ(tpCommandPluginName(), "kwebaigenerateimage");
    kxApp->setCurrentMainWindow(nullptr);
}
