// The library registry stand-in: loads once per key, records loads, injects failures.
#include "vrx/klibraries.h"
#include "vrx/klibrariescontrol.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

TEST(KLibraries, LoadsOnceUnderTheFileNameAndRecords)
{
    const QString file = vrx::getLibFileName("kaiyexservice");
    EXPECT_EQ(file, "libkaiyexservice.so");
    EXPECT_TRUE(vrx::getLibFileName(QString()).isEmpty());
    KLibraries *libs = KLibraries::instance();
    const QString folder = QCoreApplication::applicationDirPath() + "/";
    ASSERT_TRUE(libs->load(file, folder));
    const QSharedPointer<QLibrary> lib = libs->item(file);
    ASSERT_TRUE(lib);
    EXPECT_TRUE(lib->isLoaded());
    EXPECT_NE(lib->resolve("Dispatch"), nullptr);
    ASSERT_TRUE(libs->load(file, folder));
    EXPECT_EQ(libs->item(file), lib);
    const auto calls = vrx::libraries::loadCalls();
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[0].path, folder + file);
    EXPECT_TRUE(calls[0].ok);
}

TEST(KLibraries, FailuresAndMissingFiles)
{
    KLibraries *libs = KLibraries::instance();
    EXPECT_FALSE(libs->load("libnothere.so", QCoreApplication::applicationDirPath()));
    EXPECT_FALSE(libs->item("libnothere.so"));
    vrx::libraries::failLoad("knavimoclient");
    EXPECT_FALSE(libs->loadPluginByDllName("knavimosdk", "knavimoclient",
                                           QCoreApplication::applicationDirPath() + "/libkaiyexservice.so"));
    EXPECT_FALSE(libs->item("knavimoclient"));
    vrx::libraries::reset();
    EXPECT_TRUE(libs->loadPluginByDllName("knavimosdk", "knavimoclient",
                                          QCoreApplication::applicationDirPath() + "/libkaiyexservice.so"));
    EXPECT_TRUE(libs->item("knavimoclient"));
}
