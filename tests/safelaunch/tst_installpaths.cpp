// The suite's folders from the executable and the registry, the
// application-data folders, file versions and the prepared form of paths.
#include "safelaunchtestutil.h"

#include "kyextestutil.h"

#include "safelaunch/installpaths.h"
#include "safelaunch/loadedmodule.h"
#include "safelaunch/pathnormalization.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace safelaunch;
using namespace safelaunchtest;

namespace {
const QString kCommon = QStringLiteral("Software\\Bremolta\\Office\\6.0\\Common");
const QString kUninstall = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Bremolta Office");

QString winPath(const QString &linuxPath)
{
    return win32control::windowsPath(linuxPath);
}
} // namespace

TEST(InstallPaths, ProgramFolderBySource)
{
    SAFELAUNCH_CHILD_CASE();
    const QString temp = kyextest::tempFolder();
    for (const QString &folder : {"/exe", "/install", "/located", "/launcher/1.2.3.4/verezu6"})
        QDir().mkpath(temp + folder);
    const QString missing = winPath(temp + "/missing");
    struct Case
    {
        const char *name;
        QString exe, installRoot, locationRoot;
        bool mraDll;
        QString expected;
    } cases[] = {
        {"mra.dll wins", winPath(temp + "/exe/zep.exe"), winPath(temp + "/install"), "", true, winPath(temp + "/exe")},
        {"install root", winPath(temp + "/exe/zep.exe"), winPath(temp + "/install"), winPath(temp + "/located"), false,
         winPath(temp + "/install") + "\\verezu6"},
        {"missing root, location root", winPath(temp + "/exe/zep.exe"), missing, winPath(temp + "/located"), false,
         winPath(temp + "/located") + "\\verezu6"},
        {"both missing", winPath(temp + "/exe/zep.exe"), missing, missing, false, ""},
        {"launcher version folder", winPath(temp + "/launcher/mralaunch.exe"), "", "", false,
         winPath(temp + "/launcher") + "\\1.2.3.4\\verezu6"},
        {"launcher name in capitals", winPath(temp + "/launcher/MRALaunch.exe"), "", "", false, ""},
    };
    placeFile(temp + "/launcher/mralaunch.exe");
    placeFile(temp + "/launcher/MRALaunch.exe");
    win32control::installSystemModules();
    win32control::setFileVersion(winPath(temp + "/launcher/mralaunch.exe"), 1, 2, 3, 4);
    win32control::setFileVersion(winPath(temp + "/launcher/MRALaunch.exe"), 1, 2, 3, 4);
    for (const Case &c : cases) {
        QFile::remove(temp + "/exe/mra.dll");
        if (c.mraDll)
            placeFile(temp + "/exe/mra.dll");
        win32control::setProcessPath(c.exe);
        win32control::setRegistryString("HKLM", 64, kCommon, "InstallRoot", c.installRoot);
        win32control::setRegistryString("HKLM", 64, kUninstall, "LocationRoot", c.locationRoot);
        EXPECT_EQ(fromWide(programDir()), c.expected) << c.name;
    }
}

TEST(InstallPaths, LauncherAndRootFollowTheProgramFolder)
{
    win32control::setProcessPath("C:\\nowhere\\zep.exe");
    EXPECT_EQ(launcherPath(), L"\\mralaunch.exe");
    const QString root = kyextest::tempFolder() + "/Suite/12.1";
    QDir().mkpath(root);
    win32control::setRegistryString("HKLM", 64, kCommon, "InstallRoot", winPath(root));
    EXPECT_EQ(fromWide(installRoot()), winPath(root));
    EXPECT_EQ(fromWide(launcherPath()), winPath(kyextest::tempFolder() + "/Suite") + "\\mralaunch.exe");
}

TEST(InstallPaths, TrustPlacesPreferTheMachine)
{
    const QString machine = kyextest::tempFolder() + "/machine";
    const QString user = kyextest::tempFolder() + "/user";
    QDir().mkpath(machine);
    QDir().mkpath(user);
    win32control::setProcessPath("C:\\nowhere\\zep.exe");
    win32control::setRegistryString("HKCU", 64, kCommon, "InstallRoot", winPath(user));
    EXPECT_EQ(fromWide(programDir(InstallPlaceSource::MachineFirst)), winPath(user) + "\\verezu6");
    win32control::setRegistryString("HKLM", 64, kCommon, "InstallRoot", winPath(machine));
    EXPECT_EQ(fromWide(programDir(InstallPlaceSource::MachineFirst)), winPath(machine) + "\\verezu6");
    EXPECT_EQ(fromWide(programDir()), winPath(user) + "\\verezu6");
}

TEST(PathNormalization, PreparedForms)
{
    const QString folder = kyextest::tempFolder() + "/Program Files/Long Folder Name";
    placeFile(folder + "/Setup Program.exe");
    const QString longForm = winPath(folder + "/Setup Program.exe");
    const QString shortForm = winPath(kyextest::tempFolder()) + "\\PROGRA~1\\LONGFO~1\\SETUPP~1.EXE";
    qputenv("KYEX_TEST_FOLDER", kyextest::tempFolder().toUtf8());
    struct Case
    {
        const char *name;
        QString input, expected;
    } cases[] = {
        {"long form", longForm, longForm},
        {"8.3 names", shortForm, longForm},
        {"other letter case", longForm.toUpper(), longForm},
        {"forward slashes", QString(longForm).replace('\\', '/'), longForm},
        {"quotes anywhere", "\"" + longForm.left(10) + "\"" + longForm.mid(10) + "\"", longForm},
        {"environment", "C:%KYEX_TEST_FOLDER%/Program Files/Long Folder Name/Setup Program.exe", longForm},
        {"dot-dot behind a slash", winPath(folder) + "/../Long Folder Name/Setup Program.exe", longForm},
        {"dot-dot behind quotes", winPath(folder) + "\\\"..\"\\Long Folder Name\\Setup Program.exe", longForm},
        {"missing file", winPath(folder + "/none.exe"), ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(fromWide(preparedPath(wide(c.input).c_str())), c.expected) << c.name;
    EXPECT_EQ(canonicalizePath(L"C:\\a\\\"b\\..\\c\"/d.exe"), L"C:\\a\\c\\d.exe");
    EXPECT_EQ(toBackslashes(L"a/b\\c/"), L"a\\b\\c\\");
}

TEST(PathNormalization, ExtensionsAndFileChecks)
{
    EXPECT_TRUE(hasExtension(L"\"C:\\Apps\\Tool.EXE\"", L".exe"));
    EXPECT_FALSE(hasExtension(L"C:\\Apps\\Tool.exe.txt", L".exe"));
    EXPECT_FALSE(hasExtension(L"C:\\Apps.exe\\Tool", L".exe"));
    const QString file = placeFile(kyextest::tempFolder() + "/a.txt");
    EXPECT_TRUE(isReadableFile(wide(file)));
    EXPECT_FALSE(isReadableFile(wide(winPath(kyextest::tempFolder()))));
    EXPECT_FALSE(isReadableFile(wide(file + ".missing")));
    EXPECT_TRUE(isAbsolutePath(L"C:\\a"));
    EXPECT_TRUE(isAbsolutePath(L"\\a"));
    EXPECT_FALSE(isAbsolutePath(L"a\\b"));
    EXPECT_FALSE(isAbsolutePath(L""));
}

TEST(InstallPaths, ShellApplicationDataFolderWins)
{
    SAFELAUNCH_CHILD_CASE();
    win32control::installSystemModules();
    win32control::setPackaging(win32control::Packaging::Packaged);
    win32control::setRegistryString("HKCU", 64, kCommon + "\\uwp", "Appdata", "C:\\Packaged");
    win32control::setAppDataFolder("C:\\Roaming");
    EXPECT_EQ(userAppDataDir(), L"C:\\Roaming");
    EXPECT_EQ(win32control::recorder().count("FreeLibrary"), 1);
}

TEST(InstallPaths, PackagedFolderStandsWhenTheShellFails)
{
    SAFELAUNCH_CHILD_CASE();
    win32control::installSystemModules();
    win32control::setPackaging(win32control::Packaging::Packaged);
    win32control::setRegistryString("HKCU", 64, kCommon + "\\uwp", "Appdata", "C:\\Packaged");
    EXPECT_EQ(userAppDataDir(), L"C:\\Packaged");
    EXPECT_TRUE(isPackagedProcess());
    EXPECT_EQ(win32control::recorder().count("appDataPath"), 0);
}

TEST(InstallPaths, PackagingLibraryAnswersFromTheProgramFolderAndIsStored)
{
    SAFELAUNCH_CHILD_CASE();
    const QString root = kyextest::tempFolder() + "/Suite";
    placeFile(root + "/verezu6/uwpimp.dll");
    win32control::setProcessPath("C:\\nowhere\\zep.exe");
    win32control::setRegistryString("HKLM", 64, kCommon, "InstallRoot", winPath(root));
    win32control::setAppDataPathAnswer("C:\\FromLibrary");
    EXPECT_EQ(packagedAppDataDir(false), L"C:\\FromLibrary");
    win32control::setAppDataPathAnswer("C:\\Refreshed");
    EXPECT_EQ(packagedAppDataDir(true), L"C:\\Refreshed");
    EXPECT_EQ(win32control::registryString("HKCU", 64, kCommon + "\\uwp", "Appdata"), "C:\\Refreshed");
    const auto loads = win32control::recorder().callsOf("LoadLibraryW");
    ASSERT_EQ(loads.size(), 1);
    EXPECT_EQ(loads[0].args[0].toString(), winPath(root) + "\\verezu6\\uwpimp.dll");
}

TEST(InstallPaths, PackagingLibraryIsNeverLoadedByItsBareName)
{
    SAFELAUNCH_CHILD_CASE();
    const QString exeFolder = kyextest::tempFolder() + "/exe";
    placeFile(exeFolder + "/uwpimp.dll");
    win32control::setProcessPath(winPath(exeFolder + "/zep.exe"));
    win32control::setAppDataPathAnswer("C:\\Planted");
    EXPECT_EQ(packagedAppDataDir(false), L"");
    EXPECT_EQ(win32control::recorder().count("LoadLibraryW"), 0);
    EXPECT_FALSE(isPackagedProcess());
}

TEST(InstallPaths, FileVersionText)
{
    SAFELAUNCH_CHILD_CASE();
    const QString file = placeFile(kyextest::tempFolder() + "/app.exe");
    const QString plain = placeFile(kyextest::tempFolder() + "/plain.exe");
    win32control::installSystemModules();
    win32control::setFileVersion(file, 12, 0, 65535, 7);
    EXPECT_EQ(fileVersionText(wide(file)), L"12.0.65535.7");
    EXPECT_EQ(fileVersionText(wide(plain)), L"");
    wchar_t small[4];
    EXPECT_EQ(formatText(small, 4, L"%d", 12345), -1);
    EXPECT_EQ(appendDllSuffix(L"a"), L"a.dll");
}

TEST(InstallPaths, NoVersionModuleNoVersion)
{
    SAFELAUNCH_CHILD_CASE();
    const QString file = placeFile(kyextest::tempFolder() + "/app.exe");
    win32control::installSystemModules({"wintrust.dll", "SHFolder.dll"});
    win32control::setFileVersion(file, 1, 2, 3, 4);
    EXPECT_EQ(fileVersionText(wide(file)), L"");
}
