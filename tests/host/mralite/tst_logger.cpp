/*
 * Writes log lines at four levels and reads them back from the capture, in the order written, with
 * level, tag and text. The queries narrow the capture by tag, and by level where one is given.
 */
#include "mralite/kxloggerlite.h"
#include "mralite/kxloggerlitecontrol.h"

#include <gtest/gtest.h>

TEST(HostLogger, CapturesLevelTagAndText)
{
    KxLoggerLite::writeInfo(QStringLiteral("kyexnavimobase"), QStringLiteral("a b"));
    KxLoggerLite::writeWarning(QStringLiteral("kyexaigcboxbase"), QStringLiteral("config file: [x] open failure"));
    KxLoggerLite::writeError(QStringLiteral("kyexnavimobase"), QStringLiteral("bad"));
    KxLoggerLite::writeFatal(QStringLiteral("other"), QStringLiteral("dead"));

    const auto lines = kxloggerlite::lines();
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0].level, kxloggerlite::Info);
    EXPECT_EQ(lines[1].level, kxloggerlite::Warning);
    EXPECT_EQ(lines[2].level, kxloggerlite::Error);
    EXPECT_EQ(lines[3].level, kxloggerlite::Fatal);
    EXPECT_EQ(lines[1].tag, QStringLiteral("kyexaigcboxbase"));
    EXPECT_EQ(kxloggerlite::linesOf(QStringLiteral("kyexnavimobase")).size(), 2);
    // Two lines carry this tag, an info and an error; the level leaves one.
    EXPECT_EQ(kxloggerlite::linesOf(QStringLiteral("kyexnavimobase"), kxloggerlite::Error).size(), 1);
    EXPECT_TRUE(kxloggerlite::contains(QStringLiteral("kyexaigcboxbase"), QStringLiteral("config file: [x] open failure"),
                                       kxloggerlite::Warning));
    // contains compares the whole text, so "a" does not find "a b". containsFragment does search
    // inside, as "ea" in "dead".
    EXPECT_FALSE(kxloggerlite::contains(QStringLiteral("kyexnavimobase"), QStringLiteral("a")));
    EXPECT_TRUE(kxloggerlite::containsFragment(QStringLiteral("other"), QStringLiteral("ea")));
}

// The four lines of the test above must not show up here, so tests can count lines without
// clearing first.
TEST(HostLogger, EveryTestStartsWithAnEmptyCapture)
{
    EXPECT_TRUE(kxloggerlite::lines().isEmpty());
    KxLoggerLite::writeInfo(QStringLiteral("t"), QStringLiteral("x"));
    kxloggerlite::clear();
    EXPECT_TRUE(kxloggerlite::lines().isEmpty());
}
