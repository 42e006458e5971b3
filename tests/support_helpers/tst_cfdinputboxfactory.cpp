// The cloud file dialog factory: where the add-on library is looked up (once
// per process, so every case runs in a child process of its own) and when it
// is loaded.
#include "panels/hostui/kyexcfdinputboxfactory.h"

#include "kyexaddons.h"
#include "kyextestutil.h"

#include "kcloudfiledialog/kcfdinputboxbase.h"
#include "mralite/kpluginmanagercontrol.h"
#include "vrx/kdirs.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <iterator>
#include <memory>

namespace {
// Carries the index into kCases from the parent to the child, which inherits the environment.
const char kCaseVariable[] = "KYEX_CFD_CASE";

// The canonical path is empty for a missing file, which the parent test checks before it starts
// any child.
QString probeFile(const char *library = KYEX_CFD_PROBE)
{
    return QFileInfo(QString::fromUtf8(library)).canonicalFilePath();
}

// Either probe library is mapped into the process.
bool probeMapped()
{
    // The kernel lists mapped files by their resolved path, hence the search for canonical paths.
    // An unreadable list counts as not mapped.
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    const QByteArray mapped = maps.readAll();
    return mapped.contains(probeFile().toUtf8()) || mapped.contains(probeFile(KYEX_CFD_PROBE_NOEXPORT).toUtf8());
}

// Must be unset when a child starts, or a value inherited from the parent would pass for a load.
bool probeRan()
{
    return qEnvironmentVariableIsSet("KYEX_CFD_PROBE_LOADED");
}

// Places the probe in folder, under the temporary folder of the case.
QString place(const QString &folder, kyexaddons::Signer signer = kyexaddons::Signer::Maker,
              const char *library = KYEX_CFD_PROBE)
{
    // EXPECT rather than ASSERT, because ASSERT can only be used in functions that return void.
    const QString path = kyextest::tempFolder() + folder;
    EXPECT_FALSE(kyexaddons::placeAddOn(probeFile(library), path, signer).isEmpty());
    return path;
}

// Makes the folder without a library in it, for places that must exist but hold no add-on.
QString folder(const QString &relative)
{
    const QString path = kyextest::tempFolder() + relative;
    QDir().mkpath(path);
    return path;
}

void configure(const QString &path)
{
    kyexhost::plugins::setConfiguredPluginPath(QStringLiteral("kcloudfiledialog"), path);
}

void install(const QString &path)
{
    kyexhost::plugins::installPlugin(QStringLiteral("kcloudfiledialog"), path);
}

// The two results are separate because a library may load and still give no dialog, as the one
// without the export does.
struct Case
{
    const char *name;
    std::function<void()> arrange;
    bool dialog;  // a dialog object is made
    bool loaded;  // the library's code ran
};

const Case kCases[] = {
    {"the configured folder comes first",
     [] {
         // The installed folder stays empty, so a lookup that took it first would make no dialog.
         configure(place("/configured"));
         install(folder("/installed"));
     },
     true, true},
    {"the plug-in manager's folder without a configured one", [] { install(place("/installed")); }, true, true},
    {"neither folder", [] {}, false, false},
    {"a configured folder without the file", [] { configure(folder("/configured")); }, false, false},
    {"a folder below the install root takes the frameworks' add-ons folder",
     [] {
         // The configured folder is left empty and the probe lies only under the frameworks, so a
         // dialog proves that the lookup changed folders.
         vrx::dirs::control::setOfficeInstallRoot(folder("/suite"));
         configure(folder("/suite/addons/kcloudfiledialog"));
         vrx::dirs::control::setFrameworks(folder("/frameworks"));
         place("/frameworks/addons/kcloudfiledialog");
     },
     true, true},
    {"frameworks below the install root keep the configured folder",
     [] {
         // Here the probe lies where the previous case finds it, but the frameworks are below the
         // install root too. The lookup must stay with the empty /suite/plugins and find nothing.
         vrx::dirs::control::setOfficeInstallRoot(folder("/suite"));
         configure(folder("/suite/plugins"));
         vrx::dirs::control::setFrameworks(folder("/suite/frameworks"));
         place("/suite/frameworks/addons/kcloudfiledialog");
     },
     false, false},
    {"a library without the export",
     [] { configure(place("/configured", kyexaddons::Signer::Maker, KYEX_CFD_PROBE_NOEXPORT)); }, false, true},
    {"an unsigned library is never loaded", [] { configure(place("/configured", kyexaddons::Signer::None)); },
     false, false},
    {"a library signed by someone else is never loaded",
     [] { configure(place("/configured", kyexaddons::Signer::Other)); }, false, false},
};
} // namespace

TEST(CloudFileDialogFactory, FindsTheAddOnOnceAndLoadsItOnlyWhenTrusted)
{
    ASSERT_FALSE(probeFile().isEmpty());
    ASSERT_FALSE(probeFile(KYEX_CFD_PROBE_NOEXPORT).isEmpty());
    for (int i = 0; i < int(std::size(kCases)); ++i) {
        SCOPED_TRACE(kCases[i].name);
        qputenv(kCaseVariable, QByteArray::number(i));
        kyextest::expectChildTestPasses(QStringLiteral("CloudFileDialogFactory.DISABLED_OneLookup"));
    }
    qunsetenv(kCaseVariable);
}

// The DISABLED_ prefix keeps this out of normal runs, where no case is chosen and the single
// lookup of the process would be used up.
TEST(CloudFileDialogFactory, DISABLED_OneLookup)
{
    bool known = false;
    const int index = qEnvironmentVariableIntValue(kCaseVariable, &known);
    // Without the variable the index reads 0, so known is what stops the first case from running
    // by accident.
    ASSERT_TRUE(known && index >= 0 && index < int(std::size(kCases)));
    const Case &c = kCases[index];
    ASSERT_FALSE(probeRan());
    c.arrange();
    std::unique_ptr<KCfdInputBoxBase> dialog(cfdInputBoxProxyFactory());
    EXPECT_EQ(bool(dialog), c.dialog);
    EXPECT_EQ(probeRan(), c.loaded);
    EXPECT_EQ(probeMapped(), c.loaded);

    // The place is looked up once: later configuration changes nothing, and a
    // loaded library stays loaded for the next dialogs.
    configure(place("/later"));
    std::unique_ptr<KCfdInputBoxBase> next(cfdInputBoxProxyFactory());
    EXPECT_EQ(bool(next), c.dialog);
    // Both dialogs are alive here, so different addresses prove that each call makes its own
    // object.
    if (c.dialog)
        EXPECT_NE(next.get(), dialog.get());
    EXPECT_EQ(probeMapped(), c.loaded);
}
