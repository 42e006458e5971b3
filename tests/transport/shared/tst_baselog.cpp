// The log writer: line format, levels, and the log switch that is read once
// per process (those cases run in a child process).
#include "transport/shared/kyexbaselog.h"

#include "kyextestutil.h"
#include "mralite/kxloggerlitecontrol.h"
#include "vrx/ksettings.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QProcess>

namespace {

const QString kTag = QStringLiteral("kyexnavimobase");

// The value is stored, not held in memory, so it outlasts the calling test. sync() writes it out
// at once for the next reader, which uses a settings object of its own.
void setLogSwitch(bool on)
{
    vrx::KApplicationSettingsSettings settings;
    settings.setValue(QStringLiteral("kYexNavimoBaseOpenWriteLog"), on);
    settings.sync();
}

TEST(BaseLog, WritesEachLevelUnderTheTag)
{
    kxloggerlite::clear();
    for (int level = 0; level <= 3; ++level)
        writeBaseLog(level, "KWho::what", QString("line %1").arg(level));
    // Levels outside 0 to 3 are dropped, not clamped to the nearest one; the count of four lines
    // below proves it.
    writeBaseLog(7, "KWho::what", "never");
    writeBaseLog(-1, "KWho::what", "never");
    const auto lines = kxloggerlite::lines();
    ASSERT_EQ(lines.size(), 4);
    for (int level = 0; level <= 3; ++level) {
        EXPECT_EQ(lines[level].level, level);
        EXPECT_EQ(lines[level].tag, kTag);
        EXPECT_EQ(lines[level].text, QString("KWho::what line %1").arg(level));
    }
}

TEST(BaseLog, InfoAndErrorShortcutsAndEmptyText)
{
    kxloggerlite::clear();
    logInfo("A::b", "");
    logError("A::c", "failed");
    const auto lines = kxloggerlite::lines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].level, kxloggerlite::Info);
    // The separating space is written even when the text is empty.
    EXPECT_EQ(lines[0].text, "A::b ");
    EXPECT_EQ(lines[1].level, kxloggerlite::Error);
    EXPECT_EQ(lines[1].text, "A::c failed");
}

// Name and text must be joined without a second round of placeholder filling. Chained QString::arg
// calls, for example, would put the text in place of the %1 inside the name.
TEST(BaseLog, PercentSignsStayAsTheyAre)
{
    kxloggerlite::clear();
    logInfo("A::%1b", "100% %2 done");
    EXPECT_TRUE(kxloggerlite::contains(kTag, "A::%1b 100% %2 done"));
}

TEST(BaseLog, EmptyMapWritesTheCaptionWhateverTheSwitch)
{
    kxloggerlite::clear();
    setLogSwitch(false);
    logVariantMap("request:", QVariantMap());
    const auto lines = kxloggerlite::lines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].level, kxloggerlite::Info);
    EXPECT_EQ(lines[0].text, "request: ");
}

// Needs the switch to be off at the start. Unlike logVariantMap, which keeps its first answer,
// this function sees each change at once.
TEST(BaseLog, SwitchIsReadAtEveryCallOfIsBaseWriteLogOn)
{
    EXPECT_FALSE(isBaseWriteLogOn());
    setLogSwitch(true);
    EXPECT_TRUE(isBaseWriteLogOn());
    setLogSwitch(false);
    EXPECT_FALSE(isBaseWriteLogOn());
}

// Runs one case of the switch kept per process in a fresh child process.
void runChild(const char *mode)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("KYEX_BASELOG_MODE", mode);
    kyextest::expectChildTestPasses(QStringLiteral("BaseLog.ChildCase"), env);
}

TEST(BaseLog, ChildCase)
{
    const QByteArray mode = qgetenv("KYEX_BASELOG_MODE");
    if (mode.isEmpty())
        GTEST_SKIP() << "runs only as a child of the switch tests";
    const QVariantMap map{{"prompt", "cats"}, {"n", 2}};
    kxloggerlite::clear();
    if (mode == "on") {
        // Has to precede the first dump of a map with entries, as that dump fixes the switch for
        // the process.
        setLogSwitch(true);
        logVariantMap("reply:", map);
        const auto lines = kxloggerlite::lines();
        ASSERT_EQ(lines.size(), 1);
        EXPECT_EQ(lines[0].level, kxloggerlite::Info);
        // The brace followed by a line break shows the indented JSON form. The caption and its
        // space are then cut off, so that the rest can be parsed and compared as a map.
        ASSERT_TRUE(lines[0].text.startsWith("reply: {\n"));
        const QByteArray json = lines[0].text.mid(QString("reply: ").size()).toUtf8();
        EXPECT_EQ(QJsonDocument::fromJson(json).toVariant().toMap(), map);
        // Kept: turning it off does not stop the dumps in this process.
        setLogSwitch(false);
        logVariantMap("reply:", map);
        // Two lines: the dump made while the switch was on, and the one made after it was turned
        // off.
        EXPECT_EQ(kxloggerlite::lines().size(), 2);
    } else {
        setLogSwitch(false);
        logVariantMap("reply:", map);
        EXPECT_TRUE(kxloggerlite::lines().isEmpty());
        // Kept: turning it on has no effect until the next start.
        setLogSwitch(true);
        logVariantMap("reply:", map);
        EXPECT_TRUE(kxloggerlite::lines().isEmpty());
    }
}

// The on and off cases each need a process of their own, since whichever dumped first would settle
// the switch for the other.
TEST(BaseLog, SwitchOnDumpsMapsForTheWholeProcess)
{
    runChild("on");
}

TEST(BaseLog, SwitchOffAtFirstDumpStaysOffForTheProcess)
{
    // Whatever mode is neither empty nor "on" takes the second branch of ChildCase.
    runChild("off");
}

} // namespace
