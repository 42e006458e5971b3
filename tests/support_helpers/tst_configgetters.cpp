// The getters keep their values once per process, so every scenario runs in a
// child process of this binary (GetterChild.Run with KYEX_GETTER_SCENARIO set).
#include "support/config/kyexconfiggetters.h"

#include "mralite/kvivarorcontrol.h"
#include "mralite/mralitefeatures.h"
#include "vrx/khostconfigcontrol.h"
#include "vrx/konlineparamscontrol.h"
#include "vrx/ksettings.h"

#include "kyextestutil.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QProcess>
#include <QProcessEnvironment>

using kvivaror::control::number;
using kvivaror::control::setListItem;
using kvivaror::control::setMapItem;
using kvivaror::control::valueFromJson;

namespace {
const QString kGroup = QStringLiteral("pc_yex_ai");

void setOnline(const char *key, const QVariant &value)
{
    vrx::onlineparams::control::setParam(kGroup, QLatin1String(key), value);
}

// The getters' plug-in settings live under the kyexaigc/ prefix, so callers pass the bare key.
void setPlugin(const char *key, const QVariant &value)
{
    vrx::KPluginsSettings settings;
    settings.setValue(QStringLiteral("kyexaigc/") + QLatin1String(key), value);
}

// Needs a process in which nothing was configured and no getter was called before; each value here
// is the fallback that the other scenarios override.
void scenarioDefaults()
{
    EXPECT_EQ(regenerateLevel4Count(), 1500);
    EXPECT_EQ(totalWordCount(), 400);
    EXPECT_EQ(smallerWordCount(), 60);
    EXPECT_EQ(largerWordCount(), 80);
    EXPECT_FALSE(isIgnorePictureMatched());
    EXPECT_EQ(fourthLevelPromptMaxCount(), 1);
    EXPECT_EQ(multiGroupMaxRequestCount(), 1);
    EXPECT_EQ(levelMaxCountArray(), (QList<int>{12, 12, 12}));
    EXPECT_EQ(openEnglishType(), 0);
    EXPECT_FALSE(isUseYearEndSummary());
    EXPECT_FALSE(isUse3And1Prompt());
    EXPECT_TRUE(isDocOutlineStream());
    EXPECT_FALSE(isUseTransitonAnimation());
    EXPECT_FALSE(isShowAIPrivacySecurity());
    EXPECT_TRUE(aiPrivacySecurityWebSite().isEmpty());
    EXPECT_FALSE(defaultPpt());
    EXPECT_FALSE(useAiOutlinePlugin());
    EXPECT_FALSE(isYexAIOutlineEditVisible());
    EXPECT_FALSE(isTextGenerateInspirationMarketVisible());
    EXPECT_FALSE(isTextGenerateCollectionVisible());
    EXPECT_FALSE(isTextGenerateHistoryVisible());
    
    EXPECT_EQ(supportedSuffixes(),
              (QStringList{"doc", "docx", "zep", "zet", "dotx", "pos", "pof", "xmind", "mmap"}));
    EXPECT_EQ(imageSourcesFor(0), (QJsonArray{"gallery"}));
    EXPECT_EQ(imageSourcesFor(1), (QJsonArray{"tervalo"}));
    EXPECT_EQ(imageSourcesFor(2), (QJsonArray{"tervalo", "gallery"}));
    // A kind without a default list gives an empty array, not the list of another kind.
    EXPECT_TRUE(imageSourcesFor(7).isEmpty());
    EXPECT_EQ(presetInstructionId(QStringLiteral("writeforme")), QStringLiteral("1008110494763982848"));
    EXPECT_TRUE(presetInstructionId(QStringLiteral("other")).isEmpty());
}

// The remote values must all be set before the first getter call, because a cached getter keeps
// what it read first.
void scenarioRemoteValues()
{
    setMapItem(44314, QStringLiteral("regenerateLevel4Count"), valueFromJson(900));
    // A number counts as whole when it is close enough to one: 12.0000001 reads as 12, and 99.9996
    // further down as 100. 12.4 is too far from 12, so smallerWordCount keeps its default 60.
    setMapItem(44322, QStringLiteral("totalWordCount"), number(12.0000001, 0.001));
    setMapItem(44322, QStringLiteral("smallerWordCount"), number(12.4, 0.001));
    // A boolean is not taken for a count, so the default 80 stays.
    setMapItem(44322, QStringLiteral("largerWordCount"), valueFromJson(true));
    // Array items are converted one by one: the string "3" becomes 0, 5.6 is rounded to 6 and 7
    // stays. A bad item does not discard the array.
    setMapItem(44322, QStringLiteral("levelMaxCountArray"), valueFromJson(QJsonArray{"3", 5.6, 7}));
    setMapItem(44322, QStringLiteral("openEnglishType"), valueFromJson(1));
    setMapItem(44322, QStringLiteral("fourthLevelPromptMaxCount"), number(99.9996, 0.001));
    setMapItem(44322, QStringLiteral("isDocOutlineStream"), valueFromJson(false));
    setMapItem(44322, QStringLiteral("isUse3And1Prompt"), valueFromJson(true));
    setMapItem(49423, QStringLiteral("AIPrivacySecurityWebSite"), valueFromJson(QStringLiteral("https://remote")));
    setListItem(55368, QStringLiteral("yex_textGenerateText_collection_visible"), valueFromJson(true));
    setListItem(55368, QStringLiteral("yex_textGenerateText_history_visible"), valueFromJson(false));
    setListItem(59491, QStringLiteral("isYexAIOutlineEditVisible"), valueFromJson(false));
    setListItem(60798, QStringLiteral("defaultppt"), valueFromJson(true));
    // The plain string is passed over and the object after it supplies the list for kind 2. Kind 0
    // has no entry here and keeps its default, as checked below.
    setListItem(68480, QStringLiteral("imgSources"),
                valueFromJson(QJsonArray{"skip", QJsonObject{{"mixed_model", QJsonArray{"a", "b"}}}}));
    setPlugin("AiSerRequestDisableEncrypt", true);

    EXPECT_EQ(regenerateLevel4Count(), 900);
    EXPECT_EQ(totalWordCount(), 12);
    EXPECT_EQ(smallerWordCount(), 60);
    EXPECT_EQ(largerWordCount(), 80);
    EXPECT_EQ(levelMaxCountArray(), (QList<int>{0, 6, 7}));
    EXPECT_EQ(fourthLevelPromptMaxCount(), 100);
    EXPECT_EQ(openEnglishType(), 1); // the number 1 turns English outlines on
    EXPECT_FALSE(isDocOutlineStream());
    EXPECT_TRUE(isUse3And1Prompt());
    EXPECT_EQ(aiPrivacySecurityWebSite(), QStringLiteral("https://remote"));
    EXPECT_FALSE(isTextGenerateCollectionVisible()); // the inspiration market is hidden
    EXPECT_TRUE(defaultPpt());

    EXPECT_EQ(imageSourcesFor(2), (QJsonArray{"a", "b"}));
    EXPECT_EQ(imageSourcesFor(0), (QJsonArray{"gallery"}));

    // Online parameters win at every call when valid and not null.
    setOnline("totalWordCount", 300);
    EXPECT_EQ(totalWordCount(), 300);
    // A null QVariant of type Int is valid but null, so it does not override and the remote 12
    // shows again.
    setOnline("totalWordCount", QVariant(QVariant::Int));
    EXPECT_EQ(totalWordCount(), 12);
    // The text is valid and not null, so it wins over the remote 12 although it converts to 0.
    setOnline("totalWordCount", QStringLiteral("abc"));
    EXPECT_EQ(totalWordCount(), 0);
    setOnline("isIgnorePictureMatched", true);
    EXPECT_TRUE(isIgnorePictureMatched());
    setOnline("AIPrivacySecurityWebSite", QStringLiteral("https://online"));
    EXPECT_EQ(aiPrivacySecurityWebSite(), QStringLiteral("https://online"));
    // The online list replaces the default one as a whole, and the empty parts between and after
    // the commas are dropped.
    setOnline("supportSuffix", QStringLiteral("pdf,,docx,"));
    EXPECT_EQ(supportedSuffixes(), (QStringList{"pdf", "docx"}));

    // Cached values keep their first reading; uncached ones follow the remote configuration.
    setMapItem(44314, QStringLiteral("regenerateLevel4Count"), valueFromJson(1));
    setListItem(60798, QStringLiteral("defaultppt"), valueFromJson(false));
    setListItem(55368, QStringLiteral("yex_textGenerateText_history_visible"), valueFromJson(true));
    setListItem(59491, QStringLiteral("isYexAIOutlineEditVisible"), valueFromJson(true));
    EXPECT_EQ(regenerateLevel4Count(), 900);
    EXPECT_TRUE(defaultPpt());
    EXPECT_TRUE(isTextGenerateHistoryVisible());
    EXPECT_TRUE(isYexAIOutlineEditVisible());
}

// Sets the deployment and the edition together with remote values that disagree with them, to show
// which side wins.
void scenarioIntranetAndEdition()
{
    mralite::control::setSupported(0x40000, true);
    vrx::hostconfig::setValue(QStringLiteral("AIConfig"), QStringLiteral("version"), QStringLiteral("vu"));
    vrx::hostconfig::setValue(QStringLiteral("PrivacyPolicy"), QStringLiteral("ai"), QStringLiteral("https://vu"));
    // The remote false does not decide here: the getter is still expected to return true.
    setListItem(60337, QStringLiteral("useAiOutlinePlugin"), valueFromJson(false));
    // The collection needs both switches. The remote scenario sets only the collection's own and
    // expects it hidden.
    setListItem(55368, QStringLiteral("yex_textGenerateText_inspirationMarket_visible"), valueFromJson(true));
    setListItem(55368, QStringLiteral("yex_textGenerateText_collection_visible"), valueFromJson(true));
    // The host's own privacy address must win over this remote one.
    setMapItem(49423, QStringLiteral("AIPrivacySecurityWebSite"), valueFromJson(QStringLiteral("https://remote")));
    // An empty array is a value of its own: the result is an empty list, not the default three
    // times 12.
    setMapItem(44322, QStringLiteral("levelMaxCountArray"), valueFromJson(QJsonArray{}));
    // The boolean true gives 1, just as the number 1 does in the remote scenario.
    setMapItem(44322, QStringLiteral("openEnglishType"), valueFromJson(true));

    EXPECT_TRUE(useAiOutlinePlugin());
    EXPECT_TRUE(isUseTransitonAnimation());
    EXPECT_TRUE(isTextGenerateCollectionVisible());
    EXPECT_EQ(aiPrivacySecurityWebSite(), QStringLiteral("https://vu"));
    EXPECT_TRUE(levelMaxCountArray().isEmpty());
    EXPECT_EQ(openEnglishType(), 1);
    EXPECT_EQ(presetInstructionId(QStringLiteral("writeforme")), QStringLiteral("1069374529471512576"));
    // Differs from the default list only by "otl", which comes after "dotx".
    EXPECT_EQ(supportedSuffixes(), (QStringList{"doc", "docx", "zep", "zet", "dotx", "otl", "pos", "pof", "xmind",
                                                "mmap"}));
}

// The result follows the order of the project ids. 101 gives "pdf" and "doc" and loses the number
// 3, 102 has no value and its place is taken by "pos", "pof", "xmind" and "mmap", 103 gives "otl",
// and the string under 104 adds nothing.
void scenarioSuffixProjects()
{
    setPlugin("supportSuffixProjectIds", QStringLiteral("101,102,103,104"));
    setListItem(101, QStringLiteral("supportSuffix"), valueFromJson(QJsonArray{"pdf", 3, "doc"}));
    setListItem(103, QStringLiteral("supportSuffix"), valueFromJson(QJsonArray{"otl"}));
    setListItem(104, QStringLiteral("supportSuffix"), valueFromJson(QStringLiteral("not an array")));
    EXPECT_EQ(supportSuffixList(), (QStringList{"pdf", "doc", "pos", "pof", "xmind", "mmap", "otl"}));
}

// Starts this binary again with the scenario in its environment, so the getters begin with nothing
// cached. Returns true only if the child ran the scenario and passed.
bool runScenario(const QString &name)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KYEX_GETTER_SCENARIO"), name);
    child.setProcessEnvironment(env);
    // Puts error output and test output into one stream, so that a failure below reports both.
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(kyextest::testBinary(), {QStringLiteral("--gtest_filter=GetterChild.Run")});
    // Also false when the child could not be started. A child still running after 60 seconds is
    // killed when the QProcess is destroyed.
    if (!child.waitForFinished(60000))
        return false;
    const QByteArray output = child.readAll();
    // The exit code alone is not enough: a skipped test, or a filter that matches nothing, also
    // exits with 0. Only the line counting one passed test proves that the scenario ran.
    const bool ok = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0
                    && output.contains("[  PASSED  ] 1 test");
    if (!ok)
        ADD_FAILURE() << output.toStdString();
    return ok;
}
} // namespace

// Part of every normal run too, where the variable is unset and the test skips itself. A new
// scenario needs a branch here and a ConfigGetters test that starts it, and an unknown name fails
// instead of passing unnoticed.
TEST(GetterChild, Run)
{
    const QString scenario = qEnvironmentVariable("KYEX_GETTER_SCENARIO");
    if (scenario.isEmpty())
        GTEST_SKIP() << "runs only as a child of the ConfigGetters tests";
    if (scenario == QLatin1String("defaults"))
        scenarioDefaults();
    else if (scenario == QLatin1String("remote"))
        scenarioRemoteValues();
    else if (scenario == QLatin1String("intranet"))
        scenarioIntranetAndEdition();
    else if (scenario == QLatin1String("suffixes"))
        scenarioSuffixProjects();
    else
        FAIL() << "unknown scenario";
}

TEST(ConfigGetters, DefaultsWithoutAnyConfiguration)
{
    EXPECT_TRUE(runScenario(QStringLiteral("defaults")));
}

TEST(ConfigGetters, RemoteValuesOnlineParametersAndCaching)
{
    EXPECT_TRUE(runScenario(QStringLiteral("remote")));
}

// One child covers both conditions, so its expectations hold for the combination and not for
// either one alone.
TEST(ConfigGetters, IntranetDeploymentAndSpecialEdition)
{
    EXPECT_TRUE(runScenario(QStringLiteral("intranet")));
}

TEST(ConfigGetters, SupportSuffixProjectsFromSettings)
{
    EXPECT_TRUE(runScenario(QStringLiteral("suffixes")));
}
