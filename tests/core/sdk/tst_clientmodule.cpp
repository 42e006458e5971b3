// The SDK client module: loading the SDK through the library registry, the
// channel holder of a proxy and the message text of error codes. Values kept
// once per process (the registry's library, the error-message module) are
// tested in child processes.
#include "core/sdk/knavimoclientmodule.h"
#include "kyextestutil.h"
#include "mralite/kxloggerlitecontrol.h"
#include "vrx/kapptranslators.h"
#include "vrx/klibrariescontrol.h"
#include "vrx/ksettings.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>

namespace {
// Runs one disabled test of this binary in a child process.
void runChild(const char *test, const QString &mode = QString())
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KYEXTEST_CHILD_MODE"), mode);
    child.setProcessEnvironment(env);
    child.start(kyextest::testBinary(), {QStringLiteral("--gtest_also_run_disabled_tests"),
                                          QStringLiteral("--gtest_filter=ClientModuleChild.") + QLatin1String(test)});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QByteArray out = child.readAllStandardOutput() + child.readAllStandardError();
    EXPECT_EQ(child.exitCode(), 0) << out.constData();
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.constData();
}

const QString kDefaultText =
    QStringLiteral("The service is experiencing issues, please try again later or contact customer service(40302)");

TEST(ClientModule, sdkFolderIsTheApplicationsAddonFolderOrTheSetting)
{
    EXPECT_EQ(KNavimoClientModule::sdkFolder(), QCoreApplication::applicationDirPath() + "/addons/knavimosdk");
    vrx::KPluginsSettings().setValue("kyexaigc/navimoSdkFolder", "/opt/sdk/");
    EXPECT_EQ(KNavimoClientModule::sdkFolder(), QStringLiteral("/opt/sdk"));
    vrx::KPluginsSettings().setValue("kyexaigc/navimoSdkFolder", "addons-variants/x");
    EXPECT_EQ(KNavimoClientModule::sdkFolder(), QCoreApplication::applicationDirPath() + "/addons-variants/x");
}

TEST(ClientModule, loadsTheSdkOnceAndResolvesItsExports)
{
    KNavimoClientModule module;
    EXPECT_FALSE(module.isTried());
    EXPECT_TRUE(module.init());
    EXPECT_TRUE(module.isReady());
    const auto calls = vrx::libraries::loadCalls();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].key, QStringLiteral("knavimoclient"));
    EXPECT_EQ(calls[0].path, QCoreApplication::applicationDirPath() + "/addons/knavimosdk/libknavimosdk.so");
    EXPECT_TRUE(module.init());
    EXPECT_EQ(vrx::libraries::loadCalls().size(), 1);

    INavimoChannel *session = module.createSessionChannel();
    INavimoChannel *history = module.createMsgHistoryChannel();
    ASSERT_NE(session, nullptr);
    ASSERT_NE(history, nullptr);
    EXPECT_NE(session->sessionInfo(), nullptr);
    module.destroyChannel(session);
    module.destroyChannel(history);
    module.initErrorMessageResource();
    EXPECT_FALSE(module.getErrorMessage(QStringLiteral("40302"), 0).isEmpty());
    EXPECT_TRUE(module.getErrorMessage(QStringLiteral("77777"), 0).isEmpty());
}

TEST(ClientModule, aFailedLoadIsNotTriedAgain)
{
    vrx::libraries::failLoad(QStringLiteral("knavimoclient"));
    KNavimoClientModule module;
    EXPECT_FALSE(module.init());
    EXPECT_TRUE(kxloggerlite::contains("KNavimoClientModule", "function: KNavimoClientModule::init, info: load fail",
                                       kxloggerlite::Info));
    EXPECT_EQ(module.createSessionChannel(), nullptr);
    EXPECT_EQ(module.createMsgHistoryChannel(), nullptr);
    EXPECT_EQ(vrx::libraries::loadCalls().size(), 1);

    kxloggerlite::clear();
    EXPECT_EQ(module.getErrorMessage(QStringLiteral("40302"), 0), kDefaultText);
    EXPECT_TRUE(kxloggerlite::contains(
        "knavimoclient",
        "__ai_navimo__>func: KNavimoClientModule::getErrorMessage, warning: init failure, return default error "
        "message and error code: [40302]",
        kxloggerlite::Warning));
    module.initErrorMessageResource();
    EXPECT_TRUE(kxloggerlite::contains("knavimoclient",
                                       "__ai_navimo__>func: KNavimoClientModule::initErrorMessageResource, warning: "
                                       "init navimoclient translate resource failure",
                                       kxloggerlite::Warning));
}

TEST(ClientModule, holderWithoutLibraryLogsAndGivesNothing)
{
    vrx::libraries::failLoad(QStringLiteral("knavimoclient"));
    KNavimoClientProxyPrivate holder;
    EXPECT_FALSE(holder.isAIServerV5());
    EXPECT_FALSE(holder.isCreated()); // the server version never makes the channel
    EXPECT_TRUE(kxloggerlite::contains("KNavimoClientProxyPrivate", "KNavimoClientProxyPrivate::isAIServerV5 navimochannel nullptr"));

    int dummy = 0;
    EXPECT_EQ(holder.asyncCall("navimoIpcCall", Q_ARG(int, dummy), nullptr, QString()), QString());
    EXPECT_EQ(holder.getChatSessionId(), QString());
    EXPECT_TRUE(kxloggerlite::contains("KNavimoClientProxyPrivate", "KNavimoClientProxyPrivate::asyncCall navimochannel nullptr"));
    EXPECT_TRUE(kxloggerlite::contains("KNavimoClientProxyPrivate", "KNavimoClientProxyPrivate::getChatSessionId navimochannel nullptr"));
    EXPECT_EQ(kxloggerlite::linesOf("KNavimoClientModule").size(), 1); // one module, one load
}

// ---- child processes

TEST(ClientModuleChild, DISABLED_errorMessage)
{
    const QByteArray mode = qgetenv("KYEXTEST_CHILD_MODE");
    if (mode == "missing")
        vrx::KPluginsSettings().setValue("kyexaigc/navimoSdkFolder", kyextest::tempFolder());
    EXPECT_EQ(navimoErrorMessage(qint64(40302)), mode == "missing" ? kDefaultText : navimoErrorMessage(QStringLiteral("40302")));
    if (mode != "missing")
        EXPECT_NE(navimoErrorMessage(QStringLiteral("40302")), kDefaultText);
    navimoErrorMessage(QStringLiteral("1"));
    // The plug-in translation is installed once per process.
    const auto installs = vrx::apptranslators::installCalls();
    ASSERT_EQ(installs.size(), 1);
    EXPECT_EQ(installs[0].pluginName, QStringLiteral("knavimosdk"));
    EXPECT_EQ(installs[0].files, QStringList{QStringLiteral("knavimoerrormsg")});
    EXPECT_NE(installs[0].module, nullptr);
}

TEST(ClientModule, errorMessageWithAndWithoutTheSdk)
{
    runChild("DISABLED_errorMessage", QStringLiteral("missing"));
    runChild("DISABLED_errorMessage", QStringLiteral("present"));
}

TEST(ClientModuleChild, DISABLED_sdkWithoutHistoryChannel)
{
    vrx::KPluginsSettings().setValue("kyexaigc/navimoSdkFolder", QStringLiteral(KYEXTEST_SDK_NOHISTORY_FOLDER));
    KNavimoClientModule module;
    ASSERT_TRUE(module.init());
    INavimoChannel *session = module.createSessionChannel();
    EXPECT_NE(session, nullptr);
    module.destroyChannel(session);
    EXPECT_EQ(module.createMsgHistoryChannel(), nullptr);
    EXPECT_EQ(module.createMsgHistoryChannel(), nullptr);
}

TEST(ClientModule, sdkWithoutHistoryChannelStillServesSessions)
{
    runChild("DISABLED_sdkWithoutHistoryChannel");
}
} // namespace
