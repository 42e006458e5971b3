// Registry strings in both views, the user-then-machine reads, switches kept
// per process, and the desktop user's hive.
#include "safelaunchtestutil.h"

#include "safelaunch/registryaccess.h"
#include "safelaunch/userhive.h"

#include <gtest/gtest.h>

using namespace safelaunch;
using namespace safelaunchtest;

namespace {
const QString kDefaultPath = QStringLiteral("SOFTWARE\\Bremolta\\zepcloud\\usercenter\\funcRegSw");
const QString kCommon = QStringLiteral("Software\\Bremolta\\Office\\6.0\\Common");
} // namespace

TEST(RegistryAccess, ProductKeyPathTextAndOrder)
{
    const ProductRegKey office{true, L"Bremolta", L"Office", {L"6.0", L"Common"}};
    EXPECT_EQ(productRegKeyPath(office), L"SOFTWARE\\Bremolta\\Office\\6.0\\Common");
    EXPECT_EQ(productRegKeyText(office), L"/1/SOFTWARE\\Bremolta\\Office\\6.0\\Common");
    EXPECT_EQ(productRegKeyText(defaultProductRegKey()), L"/0/SOFTWARE\\Bremolta\\zepcloud\\usercenter\\funcRegSw");
    EXPECT_TRUE(productRegKeyLess(defaultProductRegKey(), office));
    EXPECT_FALSE(productRegKeyLess(office, office));
}

TEST(RegistryAccess, StringsFromEitherViewAndNoLongerThanTheBuffer)
{
    const QString key = QStringLiteral("SOFTWARE\\Vendor\\Only32");
    win32control::setRegistryString("HKLM", 32, key + "\\Wow", "Path", "C:\\x");
    win32control::setRegistryString("HKLM", 64, key, "Expand", "%TEMP%\\y", REG_EXPAND_SZ);
    win32control::setRegistryString("HKLM", 64, key, "Fits", QString(259, QLatin1Char('a')));
    win32control::setRegistryString("HKLM", 64, key, "Long", QString(260, QLatin1Char('a')));
    win32control::setRegistryDword("HKLM", 64, key, "Number", 1);
    struct Case
    {
        const wchar_t *name;
        HRESULT result;
        std::wstring text;
    } cases[] = {
        {L"Missing", E_FAIL, L""},
        {L"Expand", S_OK, L"%TEMP%\\y"},
        {L"Fits", S_OK, std::wstring(259, L'a')},
        {L"Long", E_FAIL, L""},
        {L"Number", E_FAIL, L""},
        {L"Missing", E_FAIL, L""},
    };
    for (const Case &c : cases) {
        wchar_t buffer[260] = {L'?'};
        EXPECT_EQ(readRegistryString(HKEY_LOCAL_MACHINE, wide(key).c_str(), c.name, buffer, 260), c.result)
            << fromWide(c.name).toStdString();
        EXPECT_EQ(std::wstring(buffer), c.text) << fromWide(c.name).toStdString();
    }
    // A key that exists only in the 32-bit view is read there.
    wchar_t buffer[260];
    EXPECT_EQ(readRegistryString(HKEY_LOCAL_MACHINE, wide(key + "\\Wow").c_str(), L"Path", buffer, 260), S_OK);
    EXPECT_EQ(std::wstring(buffer), L"C:\\x");
    EXPECT_EQ(readRegistryString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Vendor\\Missing", L"Path", buffer, 260), E_FAIL);
}

TEST(RegistryAccess, UserValueFirstThenMachine)
{
    win32control::setRegistryString("HKLM", 64, kCommon, "InstallRoot", "C:\\Machine");
    win32control::setRegistryString("HKLM", 64, kCommon, "LocationRoot", "C:\\MachineOnly");
    win32control::setRegistryString("HKCU", 64, kCommon, "InstallRoot", "");
    win32control::setRegistryString("HKCU", 64, kCommon, "LocationRoot", "C:\\User");
    EXPECT_EQ(readUserOrMachineString(wide(kCommon).c_str(), L"InstallRoot", false), L"C:\\Machine");
    EXPECT_EQ(readUserOrMachineString(wide(kCommon).c_str(), L"LocationRoot", false), L"C:\\User");
    EXPECT_EQ(readMachineOrUserString(wide(kCommon).c_str(), L"LocationRoot", false), L"C:\\MachineOnly");
    EXPECT_EQ(readUserOrMachineString(wide(kCommon).c_str(), L"Missing", false), L"");
}

TEST(RegistryAccess, WrittenStringReadsBack)
{
    EXPECT_TRUE(writeRegistryString(HKEY_CURRENT_USER, L"Software\\Bremolta\\New\\Key", L"Appdata", L"C:\\data"));
    EXPECT_EQ(win32control::registryString("HKCU", 64, "Software\\Bremolta\\New\\Key", "Appdata"), "C:\\data");
    EXPECT_FALSE(writeRegistryString(nullptr, L"Software\\X", L"V", L"t"));
}

TEST(RegistrySwitch, TextsDefaultsAndOneReadPerProcess)
{
    SAFELAUNCH_CHILD_CASE();
    struct Case
    {
        const char *name;
        QString text;  // null: a DWORD of 1; "<missing>": no value
        bool defaultValue;
        bool expected;
    } cases[] = {
        {"capitals", "TRUE", false, true}, {"one", "1", false, true},      {"yes", "yes", true, false},
        {"zero", "0", true, false},        {"two", "2", true, false},       {"empty", "", true, true},
        {"missing", "<missing>", true, true}, {"dword", QString(), false, false}, {"dwordOn", QString(), true, true},
    };
    for (const Case &c : cases) {
        if (c.text.isNull())
            win32control::setRegistryDword("HKCU", 64, kDefaultPath, c.name, 1);
        else if (c.text != "<missing>")
            win32control::setRegistryString("HKCU", 64, kDefaultPath, c.name, c.text);
    }
    for (const Case &c : cases)
        EXPECT_EQ(readRegistrySwitch(wide(c.name).c_str(), c.defaultValue, defaultProductRegKey()), c.expected)
            << c.name;
    // Changed values are seen only by the next process.
    for (const Case &c : cases)
        win32control::setRegistryString("HKCU", 64, kDefaultPath, c.name, c.expected ? "0" : "1");
    for (const Case &c : cases)
        EXPECT_EQ(readRegistrySwitch(wide(c.name).c_str(), c.defaultValue, defaultProductRegKey()), c.expected)
            << c.name;
}

TEST(RegistrySwitch, EmptyCompanyReadsTheDefaultPlaceButKeepsTheCallersKey)
{
    SAFELAUNCH_CHILD_CASE();
    win32control::setRegistryString("HKCU", 64, kDefaultPath, "Feature", "1");
    const ProductRegKey noCompany{false, L"", L"Other", {L"x"}};
    EXPECT_TRUE(readRegistrySwitch(L"Feature", false, noCompany));
    win32control::setRegistryString("HKCU", 64, kDefaultPath, "Feature", "0");
    EXPECT_TRUE(readRegistrySwitch(L"Feature", false, noCompany));
    EXPECT_FALSE(readRegistrySwitch(L"Feature", true, defaultProductRegKey()));
    // The machine root reads the machine's hive at the same path.
    EXPECT_FALSE(readRegistrySwitch(L"Feature", false, ProductRegKey{true, L"", L"", {}}));
}

// The desktop user's hive, by who runs the desktop shell of this session.
struct HiveCase
{
    const char *name;
    QList<win32control::ProcessInfo> processes;
    const char *expectedValue;
    bool impersonates;
};

class DesktopUserHive : public ::testing::TestWithParam<HiveCase>
{
};

TEST_P(DesktopUserHive, ReadsTheDesktopUsersValue)
{
    SAFELAUNCH_CHILD_CASE();
    win32control::setProcessUser("S-1-5-21-100-500");  // an elevated administrator
    win32control::setRegistryString("HKU\\S-1-5-21-100-500", 64, kCommon, "InstallRoot", "C:\\Admin");
    win32control::setRegistryString("HKU\\S-1-5-21-100-1001", 64, kCommon, "InstallRoot", "C:\\Desktop");
    win32control::setProcesses(GetParam().processes);
    EXPECT_EQ(readUserOrMachineString(wide(kCommon).c_str(), L"InstallRoot", true),
              wide(QString::fromLatin1(GetParam().expectedValue)));
    EXPECT_EQ(win32control::recorder().count("ImpersonateLoggedOnUser"), GetParam().impersonates ? 1 : 0);
    EXPECT_EQ(win32control::recorder().count("RevertToSelf"), GetParam().impersonates ? 1 : 0);
    EXPECT_TRUE(win32control::impersonatedUser().isEmpty());
    // Without the flag the process's own hive answers; the hive is kept.
    EXPECT_EQ(readUserOrMachineString(wide(kCommon).c_str(), L"InstallRoot", false), L"C:\\Admin");
    // The hive opened for the first read is kept: it still reads the values
    // of the user it was opened for, not of the one the process runs as now.
    const HKEY hive = currentUserHive();
    ASSERT_NE(hive, nullptr);
    wchar_t kept[260] = {};
    EXPECT_EQ(readRegistryString(hive, wide(kCommon).c_str(), L"InstallRoot", kept, 260), S_OK);
    EXPECT_EQ(std::wstring(kept), wide(QString::fromLatin1(GetParam().expectedValue)));
    EXPECT_EQ(currentUserHive(), hive);
    EXPECT_EQ(win32control::recorder().count("ImpersonateLoggedOnUser"), GetParam().impersonates ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Shells, DesktopUserHive,
    ::testing::Values(
        HiveCase{"desktopUser", {{7, "explorer.exe", 1, "S-1-5-21-100-1001"}}, "C:\\Desktop", true},
        HiveCase{"nameInCapitals", {{7, "EXPLORER.EXE", 1, "S-1-5-21-100-1001"}}, "C:\\Desktop", true},
        HiveCase{"noShell", {{7, "other.exe", 1, "S-1-5-21-100-1001"}}, "C:\\Admin", false},
        HiveCase{"otherSession", {{7, "explorer.exe", 2, "S-1-5-21-100-1001"}}, "C:\\Admin", false},
        HiveCase{"firstUnopenedSkipped",
                 {{7, "explorer.exe", 1, "S-1-5-21-100-9", false}, {8, "explorer.exe", 1, "S-1-5-21-100-1001"}},
                 "C:\\Desktop", true},
        HiveCase{"sameUser", {{7, "explorer.exe", 1, "S-1-5-21-100-500"}}, "C:\\Admin", false}),
    [](const ::testing::TestParamInfo<HiveCase> &info) { return std::string(info.param.name); });

TEST(UserHive, UnopenedHiveIsTriedAgainAndFallsBackToTheMachine)
{
    SAFELAUNCH_CHILD_CASE();
    win32control::setRegistryString("HKLM", 64, kCommon, "InstallRoot", "C:\\Machine");
    win32control::setRegistryString("HKCU", 64, kCommon, "InstallRoot", "C:\\User");
    win32control::recorder().failNext("RegOpenCurrentUser", 2);
    EXPECT_EQ(currentUserHive(), nullptr);
    EXPECT_EQ(readUserOrMachineString(wide(kCommon).c_str(), L"InstallRoot", true), L"C:\\Machine");
    EXPECT_NE(currentUserHive(), nullptr);
}
