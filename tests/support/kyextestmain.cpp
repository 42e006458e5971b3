// gtest main of every test executable: a KxApplication on the offscreen
// platform, and a fresh settings folder and temporary folder for each test.
#include "kyextestutil.h"
#include "serviceemulator.h"

#include "mralite/kxapplication.h"
#include "vrx/ksettingsroot.h"
#include "vrx/kstandinreset.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>

namespace {
std::unique_ptr<QTemporaryDir> g_settingsDir;
std::unique_ptr<QTemporaryDir> g_tempDir;

QString g_systemTemp;

void restoreSystemTemp()
{
    if (g_systemTemp.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", g_systemTemp.toLocal8Bit());
}

class FreshFolders : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo &) override
    {
        g_settingsDir = std::make_unique<QTemporaryDir>();
        if (g_systemTemp.isEmpty())
            g_systemTemp = qEnvironmentVariable("TMPDIR");
        restoreSystemTemp();
        g_tempDir = std::make_unique<QTemporaryDir>();
        // Folders the program keeps under the temporary path (the paper
        // pictures, for one) belong to this test alone, not to the tests
        // running beside it.
        qputenv("TMPDIR", g_tempDir->path().toLocal8Bit());
        vrx::setSettingsRoot(g_settingsDir->path());
        vrx::standin::resetAll();
    }
    void OnTestEnd(const ::testing::TestInfo &) override
    {
        restoreSystemTemp();
        g_tempDir.reset();
        g_settingsDir.reset();
    }
};
} // namespace

namespace kyextest {
QString settingsFolder()
{
    return g_settingsDir ? g_settingsDir->path() : QString();
}
QString tempFolder()
{
    return g_tempDir ? g_tempDir->path() : QString();
}
} // namespace kyextest

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    KxApplication app(argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshFolders);
    const int result = RUN_ALL_TESTS();
    // The tests are over: the stand-ins' threads end (their requests with
    // them), then no emulator serves from here on, whoever owns it (a static
    // or nobody). Their handlers use Qt, whose statics go when the process
    // ends.
    vrx::standin::endAll();
    kyextest::ServiceEmulator::stopAll();
    return result;
}
