#include "vrx/ksettings.h"
#include "vrx/ksettingsroot.h"

#include "kyextestutil.h"

#include <gtest/gtest.h>

#include <QFile>

TEST(HostSettings, PluginSettingsPersistAsIniUnderTheRoot)
{
    {
        vrx::KPluginsSettings settings(QSettings::UserScope);
        settings.beginGroup(QStringLiteral("kyexaigc"));
        settings.setValue(QStringLiteral("isAIGCTestEnv"), true);
        settings.endGroup();
    }
    const QString path = kyextest::settingsFolder() + QStringLiteral("/plugins.ini");
    ASSERT_TRUE(QFile::exists(path));
    QSettings raw(path, QSettings::IniFormat);
    EXPECT_TRUE(raw.value(QStringLiteral("kyexaigc/isAIGCTestEnv")).toBool());

    vrx::KPluginsSettings again;
    EXPECT_TRUE(again.value(QStringLiteral("kyexaigc/isAIGCTestEnv"), false).toBool());
    EXPECT_FALSE(again.value(QStringLiteral("kyexaigc/isChatServerTestBEnv"), false).toBool());
}

TEST(HostSettings, StoresAreSeparateFiles)
{
    vrx::KApplicationSettingsSettings app;
    app.setValue(QStringLiteral("kYexNavimoBaseOpenWriteLog"), true);
    KVersionSettings version(0);
    version.beginGroup(QStringLiteral("yex"));
    version.setValue(QStringLiteral("yexaiusedCounts"), 3);
    version.endGroup();
    app.sync();
    version.sync();

    vrx::KPluginsSettings plugins;
    EXPECT_FALSE(plugins.contains(QStringLiteral("kYexNavimoBaseOpenWriteLog")));
    EXPECT_EQ(KVersionSettings(0).value(QStringLiteral("yex/yexaiusedCounts")).toInt(), 3);
    EXPECT_FALSE(KVersionSettings(1).contains(QStringLiteral("yex/yexaiusedCounts")));
    EXPECT_TRUE(QFile::exists(kyextest::settingsFolder() + QStringLiteral("/application.ini")));
    EXPECT_TRUE(QFile::exists(kyextest::settingsFolder() + QStringLiteral("/version.ini")));
}

TEST(HostSettings, EveryTestStartsWithEmptyStores)
{
    EXPECT_FALSE(vrx::KPluginsSettings().contains(QStringLiteral("kyexaigc/isAIGCTestEnv")));
    EXPECT_FALSE(vrx::KApplicationSettingsSettings().contains(QStringLiteral("kYexNavimoBaseOpenWriteLog")));
}
