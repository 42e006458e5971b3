// Files, web addresses and shell requests handed to the shell: refusals, the
// checks they take, the launch tag a started program sees, and the sandbox
// scope around the shell. Launches start copies of the recording program.
#include "safelaunchtestutil.h"

#include "kyextestutil.h"

#include "safelaunch/launchscenario.h"
#include "safelaunch/safeshell.h"
#include "win32/win32system.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QRegularExpression>

using namespace safelaunch;
using namespace safelaunchtest;

namespace {
SHELLEXECUTEINFOW request(const wchar_t *verb, const wchar_t *file, const wchar_t *parameters = nullptr)
{
    SHELLEXECUTEINFOW info = {};
    info.cbSize = sizeof info;
    info.lpVerb = verb;
    info.lpFile = file;
    info.lpParameters = parameters;
    info.nShow = SW_SHOWNORMAL;
    return info;
}

// Hands path to safeShellExecute and waits for the record of the program it started.
bool launchAndRecord(const QString &path, const wchar_t *verb, const wchar_t *parameters, LaunchRecord *record)
{
    const std::wstring file = wide(path);
    SHELLEXECUTEINFOW info = request(verb, file.c_str(), parameters);
    return safeShellExecute(&info) && waitForRecord(path.section(QLatin1Char('\\'), -1), record);
}

// An installed suite whose addons folder holds a signed copy of the recording program.
struct LaunchFixture
{
    Suite suite = makeSuite();
    QString program(const QString &name, const win32control::SigningIdentity *signer) const
    {
        const QString path = placeRecorder(suite.addons + "/" + name);
        if (signer)
            win32control::signFile(path, *signer);
        return path;
    }
};
} // namespace

TEST(SafeShell, UrlRefusalsNeverReachTheShell)
{
    const char *refused[] = {"", "example.com/a", "mailto:someone@example.com", "file:///C:/Windows/notepad.exe",
                             "FILE://host/share", "ftp://example.com/a", "javascript:alert(1)",
                             "ms-settings:display", "http:relative", "https:///nohost", "C:\\data\\a.png"};
    for (const char *url : refused)
        EXPECT_FALSE(safeShellOpenUrl(wide(QString::fromLatin1(url)).c_str())) << url;
    EXPECT_FALSE(safeShellOpenUrl(nullptr));
    EXPECT_EQ(win32control::recorder().count("ShellExecuteExW"), 0);
}

TEST(SafeShell, WebAddressOpensWithItsSchemeHandler)
{
    recordLaunchesHere();
    const QString browser = placeRecorder(kyextest::tempFolder() + "/bin/browser");
    win32control::setShellHandler("https", "open", browser);
    EXPECT_TRUE(safeShellOpenUrl(L"HTTPS://example.com/a b?c=d"));
    LaunchRecord record;
    ASSERT_TRUE(waitForRecord("browser", &record));
    EXPECT_EQ(record.arguments, QStringList{"HTTPS://example.com/a b?c=d"});
    EXPECT_TRUE(record.tags.isEmpty());
    EXPECT_FALSE(safeShellOpenUrl(L"http://example.com/"));  // no handler: the shell fails
}

TEST(SafeShell, RequestRefusalsTouchNothing)
{
    const QString file = placeFile(kyextest::tempFolder() + "/mramisc.exe");
    const std::wstring path = wide(file);
    struct Case
    {
        const char *name;
        SHELLEXECUTEINFOW info;
    } cases[] = {
        {"size 0", request(L"open", path.c_str(), L"")},
        {"item-ID list", request(L"open", path.c_str(), L"")},
        {"invoke item-ID list", request(L"open", path.c_str(), L"")},
        {"bit 0x8 alone", request(L"open", path.c_str(), L"")},
        {"empty verb", request(L"", path.c_str(), L"")},
        {"null verb", request(nullptr, path.c_str(), L"")},
        {"empty file", request(L"open", L"", L"")},
        {"null file", request(L"open", nullptr, L"")},
    };
    cases[0].info.cbSize = 0;
    cases[1].info.fMask = SEE_MASK_IDLIST;
    cases[2].info.fMask = SEE_MASK_INVOKEIDLIST;
    cases[3].info.fMask = 0x8;
    const QMap<QString, QString> before = launchTags();
    for (Case &c : cases)
        EXPECT_FALSE(safeShellExecute(&c.info)) << c.name;
    EXPECT_FALSE(safeShellExecute(nullptr));
    EXPECT_EQ(launchTags(), before);
    EXPECT_EQ(win32control::recorder().count("ShellExecuteExW"), 0);
}

TEST(SafeShell, ExecutablesTakeTheExecutableCheckWhateverTheVerb)
{
    SAFELAUNCH_CHILD_CASE();
    recordLaunchesHere();
    LaunchFixture f;
    const QString unsignedTool = f.program("TOOL.EXE", nullptr);
    const QString signedTool = f.program("signed.exe", &f.suite.other);
    for (const wchar_t *verb : {L"OPEN", L"print", L"runas", L"edit"}) {
        const std::wstring file = wide(unsignedTool);
        SHELLEXECUTEINFOW info = request(verb, file.c_str());
        EXPECT_FALSE(safeShellExecute(&info)) << fromWide(verb).toStdString();
    }
    EXPECT_EQ(win32control::recorder().count("ShellExecuteExW"), 0);
    LaunchRecord record;
    ASSERT_TRUE(launchAndRecord(signedTool, L"OPEN", L"--one two", &record));
    EXPECT_EQ(record.arguments, (QStringList{"--one", "two"}));
}

TEST(SafeShell, TheShellGetsThePathThatWasChecked)
{
    SAFELAUNCH_CHILD_CASE();
    recordLaunchesHere();
    LaunchFixture f;
    const QString tool = f.program("Signed Tool.exe", &f.suite.other);
    const QString asked = "\"" + QString(tool).replace('\\', '/').toUpper() + "\"";
    const std::wstring file = wide(asked);
    SHELLEXECUTEINFOW info = request(L"open", file.c_str());
    EXPECT_TRUE(safeShellExecute(&info));
    const auto calls = win32control::recorder().callsOf("ShellExecuteExW");
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].args[1].toString(), tool);
    LaunchRecord record;
    EXPECT_TRUE(waitForRecord("Signed Tool.exe", &record));
}

TEST(SafeShell, DocumentsOpenWithTheirHandler)
{
    recordLaunchesHere();
    const QString viewer = placeRecorder(kyextest::tempFolder() + "/bin/viewer");
    win32control::setShellHandler(".png", "open", viewer);
    win32control::setShellHandler(".ps1", "open", viewer);
    const QString picture = placeFile(kyextest::tempFolder() + "/Saved Pictures/cat.png");
    const QString script = placeFile(kyextest::tempFolder() + "/run.ps1");
    EXPECT_FALSE(safeShellOpenFile(wide(script).c_str()));
    EXPECT_FALSE(safeShellOpenFile(wide(picture + ".missing.png").c_str()));
    EXPECT_TRUE(safeShellOpenFile(wide(picture).c_str()));
    LaunchRecord record;
    ASSERT_TRUE(waitForRecord("viewer", &record));
    EXPECT_EQ(record.arguments, QStringList{picture});
    EXPECT_TRUE(record.tags.isEmpty());
}

TEST(LaunchScenario, WhichLaunchesAreTagged)
{
    struct Case
    {
        const wchar_t *file;
        const wchar_t *parameters;
        bool tagged;
    } cases[] = {
        {L"C:\\a\\mramisc.exe", L"", true},      {L"C:\\a\\mramisc.exe", nullptr, false},
        {L"C:/a/MRAMISC.EXE", L"x", true},       {L"mramisc.exe", L"", true},
        {L"C:\\a\\mramisc.exe2", L"", false},    {L"C:\\a\\mramisc.exe.bak", L"", false},
        {L"C:\\a\\other.exe", L"-User=1", true}, {L"C:\\a\\other.exe", L"-user=1", false},
        {nullptr, L"-User=1", false},            {L"C:\\a\\other.exe", L"", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(shouldTagLaunch(c.file, c.parameters), c.tagged)
            << (c.file ? fromWide(c.file).toStdString() : "null") << " "
            << (c.parameters ? fromWide(c.parameters).toStdString() : "null");
}

TEST(LaunchScenario, InheritedIdentifierIsReusedAndLeftInPlace)
{
    SAFELAUNCH_CHILD_CASE({{"_k_Scenario_t_", "42"}});
    recordLaunchesHere();
    LaunchFixture f;
    const QString tool = f.program("mramisc.exe", &f.suite.other);
    LaunchRecord record;
    ASSERT_TRUE(launchAndRecord(tool, L"open", L"-a \"b c\"", &record));
    EXPECT_EQ(record.arguments, (QStringList{"-a", "b c"}));
    ASSERT_EQ(record.tags.size(), 3);
    EXPECT_EQ(record.tags.value("_k_Scenario_t_"), "42");
    const QString entry = record.tags.value("_k_Scenario_t_42");
    EXPECT_TRUE(QRegularExpression("^&&zTorvaRunProcess_[0-9]+$").match(entry).hasMatch()) << qPrintable(entry);
    EXPECT_EQ(record.tags.value("_k_Scenario_t_42" + entry), "-a \"b c\"");
    EXPECT_EQ(launchTags(), (QMap<QString, QString>{{"_k_Scenario_t_", "42"}}));
}

TEST(LaunchScenario, OwnIdentifierIsTheTimeAndGoesAfterTheLaunch)
{
    SAFELAUNCH_CHILD_CASE();
    recordLaunchesHere();
    LaunchFixture f;
    const QString tool = f.program("other.exe", &f.suite.other);
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    LaunchRecord record;
    ASSERT_TRUE(launchAndRecord(tool, L"open", L"-User=me", &record));
    const qint64 id = record.tags.value("_k_Scenario_t_").toLongLong();
    // time() reads the kernel's coarse clock, which may still be a tick behind
    // the precise clock across a second's boundary.
    EXPECT_GE(id, before - 1);
    EXPECT_LE(id, QDateTime::currentSecsSinceEpoch());
    EXPECT_EQ(record.tags.size(), 3);
    EXPECT_TRUE(launchTags().isEmpty());
}

TEST(LaunchScenario, AFailingShellStillClearsTheTag)
{
    SAFELAUNCH_CHILD_CASE();
    LaunchFixture f;
    const QString tool = f.program("mramisc.exe", &f.suite.other);
    win32control::recorder().setFailing("ShellExecuteExW", true);
    const std::wstring file = wide(tool);
    SHELLEXECUTEINFOW info = request(L"open", file.c_str(), L"");
    EXPECT_FALSE(safeShellExecute(&info));
    EXPECT_EQ(win32control::recorder().count("ShellExecuteExW"), 1);
    EXPECT_TRUE(launchTags().isEmpty());
}

TEST(LaunchScenario, ClearingRemovesOnlyItsOwnEntry)
{
    SAFELAUNCH_CHILD_CASE();
    LaunchScenarioRecord first = makeLaunchScenarioRecord(L"zTorvaRunProcess", L"mramisc.exe", L"1");
    LaunchScenarioRecord second = makeLaunchScenarioRecord(L"zTorvaRunProcess", L"mramisc.exe", L"2");
    ASSERT_EQ(first.scenarioId, second.scenarioId);
    const QString id = fromWide(first.scenarioId);
    const QString list = "_k_Scenario_t_" + id;
    const QString firstEntry = fromWide(first.entry);
    const QString secondEntry = fromWide(second.entry);
    EXPECT_EQ(launchTags().value(list), firstEntry + secondEntry);
    applyLaunchScenario(first, true);
    EXPECT_EQ(launchTags(), (QMap<QString, QString>{{"_k_Scenario_t_", id}, {list, secondEntry}, {list + secondEntry, "2"}}));
    // A list replaced meanwhile loses only the launch's own variable.
    SetEnvironmentVariableW(wide(list).c_str(), L"&&someone_7");
    applyLaunchScenario(second, true);
    EXPECT_EQ(launchTags(), (QMap<QString, QString>{{"_k_Scenario_t_", id}, {list, "&&someone_7"}}));
}

TEST(LaunchScenario, EntriesAreMatchedWhole)
{
    SAFELAUNCH_CHILD_CASE({{"_k_Scenario_t_", "7"}});
    LaunchScenarioRecord twelve;
    twelve.scenarioId = L"7";
    twelve.entry = L"&&run_12";
    LaunchScenarioRecord one;
    one.scenarioId = L"7";
    one.entry = L"&&run_1";
    applyLaunchScenario(twelve, false);
    applyLaunchScenario(one, false);
    EXPECT_EQ(launchTags().value("_k_Scenario_t_7"), "&&run_12&&run_1");
    applyLaunchScenario(one, true);
    EXPECT_EQ(launchTags().value("_k_Scenario_t_7"), "&&run_12");
    applyLaunchScenario(twelve, true);
    EXPECT_EQ(launchTags(), (QMap<QString, QString>{{"_k_Scenario_t_", "7"}}));
}

TEST(LaunchScenario, ARecordLeftUnclearedClearsWhenDestroyed)
{
    SAFELAUNCH_CHILD_CASE();
    {
        LaunchScenarioRecord record = makeLaunchScenarioRecord(L"zTorvaRunProcess", L"x.exe", L"-User=a");
        EXPECT_EQ(launchTags().size(), 3);
    }
    EXPECT_TRUE(launchTags().isEmpty());
}

TEST(LaunchScenario, ReadsLongValues)
{
    const QString value(1000, QLatin1Char('v'));
    qputenv("KYEX_LONG_VALUE", value.toUtf8());
    EXPECT_EQ(fromWide(readEnvironmentVariable(L"KYEX_LONG_VALUE")), value);
    EXPECT_EQ(readEnvironmentVariable(L"KYEX_NO_SUCH_VALUE"), L"");
    qunsetenv("KYEX_LONG_VALUE");
}

TEST(SandboxScope, KindTwoBracketsTheShellCall)
{
    SAFELAUNCH_CHILD_CASE();
    recordLaunchesHere();
    win32control::setPondrelLoaded(true);
    LaunchFixture f;
    const QString tool = f.program("tool.exe", &f.suite.other);
    LaunchRecord record;
    EXPECT_TRUE(launchAndRecord(tool, L"open", nullptr, &record));
    EXPECT_FALSE(safeShellOpenUrl(L"https://example.com/"));  // no handler: fails inside its scope
    QStringList order;
    for (const auto &call : win32control::recorder().calls()) {
        if (call.name == "SandboxScope")
            order << QString("scope %1 %2").arg(call.args[0].toInt()).arg(call.args[1].toBool() ? "in" : "out");
        else if (call.name == "ShellExecuteExW")
            order << "shell";
    }
    EXPECT_EQ(order, (QStringList{"scope 2 in", "shell", "scope 2 out", "scope 2 in", "shell", "scope 2 out"}));
}

TEST(SandboxScope, NoScopeWithoutTheSandboxLibrary)
{
    SAFELAUNCH_CHILD_CASE();
    recordLaunchesHere();
    LaunchFixture f;
    const std::wstring file = wide(f.program("tool.exe", &f.suite.other));
    SHELLEXECUTEINFOW info = request(L"open", file.c_str());
    EXPECT_TRUE(safeShellExecute(&info));
    win32control::setPondrelLoaded(true);  // too late: looked up once
    EXPECT_TRUE(safeShellExecute(&info));
    LaunchRecord record;
    EXPECT_TRUE(waitForRecord("tool.exe", &record, 2));
    EXPECT_EQ(win32control::recorder().count("SandboxScope"), 0);
    EXPECT_EQ(win32control::recorder().count("ShellExecuteExW"), 2);
}
