// The trust decision: signature or listed digest, the location policy and the
// maker's signer name; the switches; other files by their type. Every case
// runs in a child process, as the library keeps its answers per process.
#include "safelaunchtestutil.h"

#include "kyextestutil.h"

#include "mralite/kxloggerlitecontrol.h"
#include "safelaunch/executabletrust.h"
#include "safelaunch/signaturecheck.h"
#include "safelaunch/trustedhashes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace safelaunch;
using namespace safelaunchtest;

namespace {
// The key that makeSuite fills; tests change its values after that call, or makeSuite would write
// over them.
const QString kCommon = QStringLiteral("SOFTWARE\\Bremolta\\Office\\6.0\\Common");

int verify(const QString &path)
{
    // The temporary wide string lives until the end of the full expression, so the pointer stays
    // valid during the call.
    return verifyExecutableTrust(wide(path).c_str());
}

// A configuration centre in folder (Linux) answering "not supported" for the features.
void placeConfigCenter(const QString &folder, const QStringList &unsupported)
{
    // The module's place decides whether it is found, while the answers are set for the whole
    // process and name no folder.
    placeFile(folder + "/dunmoconfigcenter64.dll");
    for (const QString &feature : unsupported)
        win32control::setConfigCenterAnswer(feature, false);
}
} // namespace

// The folder decides first: addons takes any valid signer, the program, utility, tool and user
// folders want the maker, and a file elsewhere is refused even with the maker's signature.
TEST(ExecutableTrust, LocationPolicyAndSigner)
{
    // Stands first because in the parent it returns from the test; the installation below is then
    // built in the child alone.
    SAFELAUNCH_CHILD_CASE();
    const Suite s = makeSuite();
    struct Case
    {
        const char *name;
        QString folder;
        const win32control::SigningIdentity *signer;
        int expected;
    } cases[] = {
        {"addons, any signer", s.addons, &s.other, 1},
        {"program folder, maker", s.programDir, &s.maker, 1},
        {"program folder, other signer", s.programDir, &s.other, 0},
        {"utility, maker", s.utility, &s.maker, 1},
        {"zavuvad, maker", s.zavuvad, &s.maker, 1},
        {"zavuvad, other signer", s.zavuvad, &s.other, 0},
        {"user folder, maker", s.bremolta, &s.maker, 1},
        {"user folder, other signer", s.bremolta, &s.other, 0},
        {"elsewhere, maker", s.outside, &s.maker, 0},
        {"addons, unsigned", s.addons, nullptr, 0},
    };
    int n = 0;
    for (const Case &c : cases) {
        // Several rows share a folder, so each gets a name of its own, tool0.exe to tool9.exe.
        // With one name, the unsigned addons row would meet the signature left by the first row
        // and be refused for a different reason.
        const QString path = s.place(c.folder, QStringLiteral("tool%1.exe").arg(n++), c.signer);
        EXPECT_EQ(verify(path), c.expected) << c.name;
    }
    // The launcher's own place, two levels above the program folder.
    EXPECT_EQ(verify(s.place(kyextest::tempFolder(), "mralaunch.exe", &s.maker)), 1);
}

TEST(ExecutableTrust, RefusedBeforeAnyWork)
{
    SAFELAUNCH_CHILD_CASE();
    const Suite s = makeSuite();
    const QString signedTool = s.place(s.addons, "tool.exe", &s.maker);
    const QString document = s.place(s.addons, "tool.txt", &s.maker);
    // Makes the bare name "tool.exe" reach a signed file that exists, so its refusal comes from
    // the path being relative and not from a missing file.
    QDir::setCurrent(s.addons);
    // One input for each early refusal: a relative path, an extension other than .exe, a file that
    // is not there and an empty path.
    for (const QString &path : {QString("tool.exe"), document, signedTool + ".missing.exe", QString()})
        EXPECT_EQ(verify(path), 0) << qPrintable(path);
    EXPECT_EQ(verifyExecutableTrust(nullptr), 0);
    // The counts must be read before the last check, whose accepted file does reach the verifier.
    EXPECT_EQ(win32control::recorder().count("WinVerifyTrust"), 0);
    EXPECT_EQ(win32control::recorder().count("support"), 0);
    // The same file by its absolute path is accepted, so the refusals above are not due to the
    // file or its signature.
    EXPECT_EQ(verify(signedTool), 1);
}

TEST(ExecutableTrust, SignatureFailuresAreRefused)
{
    SAFELAUNCH_CHILD_CASE();
    const Suite s = makeSuite();
    const auto unknownRoot = win32control::makeRootAuthority("Unknown Root", false);
    // Carries the maker's name and is used in addons, where any signer will do, so that only the
    // unknown root can cause the refusal.
    const auto unknownSigner = win32control::makeCodeSigner(unknownRoot, Suite::makerName());
    // The validity runs from ten days ago to one day ago, given in seconds relative to now (86400
    // to a day).
    const auto expired = win32control::makeCodeSigner(s.trustedRoot, Suite::makerName(), -10 * 86400, -86400);
    const QString unsignedTool = s.place(s.addons, "unsigned.exe", nullptr);
    const QString changed = s.place(s.addons, "changed.exe", &s.maker);
    // Replaces the bytes after signing; the signature stays but no longer matches the content.
    placeFile(s.addons + "/changed.exe", "other bytes");
    const QString unknown = s.place(s.addons, "unknown.exe", &unknownSigner);
    const QString old = s.place(s.addons, "expired.exe", &expired);
    QFile garbage(s.addons + "/garbage.exe.p7s");
    s.place(s.addons, "garbage.exe", nullptr);
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    // A signature file that exists but cannot be parsed, as distinct from unsigned.exe, which has
    // none.
    garbage.write("not a signature");
    garbage.close();
    for (const QString &path : {unsignedTool, changed, unknown, old, win32control::windowsPath(s.addons + "/garbage.exe")})
        EXPECT_EQ(verify(path), 0) << qPrintable(path);
    // The control: same folder and a valid signature give 1, so the location did not cause the
    // refusals.
    EXPECT_EQ(verify(s.place(s.addons, "good.exe", &s.maker)), 1);
}

TEST(ExecutableTrust, NoVerifierModuleLeavesOnlyTheLists)
{
    SAFELAUNCH_CHILD_CASE();
    const Suite s = makeSuite();
    // Has to follow makeSuite, which installs the module, and precede the first verify, which may
    // load it.
    QFile::remove(win32control::linuxPath(win32control::systemDirectory() + "\\wintrust.dll"));
    const QString signedTool = s.place(s.addons, "signed.exe", &s.maker);
    const QString listed = s.place(s.addons, "listed.exe", nullptr, "listed bytes");
    // A list line is a label, a semicolon and the digest. The file has no signature, so its digest
    // is its one way to be accepted.
    writeHashList(s, "listed;" + sha256Hex("listed bytes") + "\n");
    EXPECT_EQ(verify(signedTool), 0);
    EXPECT_EQ(verify(listed), 1);
}

TEST(ExecutableTrust, SystemsBefore62AreNotAskedToVerify)
{
    SAFELAUNCH_CHILD_CASE();
    const Suite s = makeSuite();
    win32control::setOsVersion(6, 1, 1);
    // The signature is valid and the folder takes any signer, yet the result is 0: with the
    // verifier left out and no list written, neither stage can accept the file.
    EXPECT_EQ(verify(s.place(s.addons, "signed.exe", &s.maker)), 0);
    EXPECT_EQ(win32control::recorder().count("WinVerifyTrust"), 0);
    // The version changes within the same process and the next call follows it, so the answer
    // about the system is not kept from the first call.
    win32control::setOsVersion(6, 2, 0);
    EXPECT_EQ(verify(s.place(s.addons, "signed2.exe", &s.maker)), 1);
    EXPECT_EQ(win32control::recorder().count("WinVerifyTrust"), 2);  // verify, then close
}

TEST(ExecutableTrust, HashStageWithTheSignatureStageOff)
{
    SAFELAUNCH_CHILD_CASE();
    const Suite s = makeSuite();
    // Switches off the signature stage alone; the hash stage still runs.
    placeConfigCenter(s.programDir, {"VerifyEmbeddedSignature"});
    const QString listed = s.place(s.addons, "listed.exe", nullptr, "listed bytes");
    const QString upper = s.place(s.addons, "upper.exe", nullptr, "upper bytes");
    // Validly signed by the maker but missing from the list, to show that a signature is no help
    // while its stage is off.
    const QString unlisted = s.place(s.addons, "unlisted.exe", &s.maker, "unlisted bytes");
    // The first line ends with a carriage return, which must not become part of the digest. The
    // second holds its digest in upper case, and the refusal of upper.exe below shows that digests
    // are compared exactly, in lower case.
    writeHashList(s, "a;" + sha256Hex("listed bytes") + "\r\nb;" + sha256Hex("upper bytes").toUpper() + "\n");
    kxloggerlite::clear();
    EXPECT_EQ(verify(listed), 1);
    EXPECT_EQ(verify(upper), 0);
    EXPECT_EQ(verify(unlisted), 0);
    EXPECT_EQ(win32control::recorder().count("WinVerifyTrust"), 0);
    EXPECT_TRUE(kxloggerlite::contains("HashVerify", unlisted + " Hash is invalid", kxloggerlite::Error));
    // A failing digest is no digest: refused, and nothing to report.
    kxloggerlite::clear();
    // Fails one call only. The file is refused that once, and the last check accepts it again, so
    // the failed digest is not remembered.
    win32control::recorder().failNext("CryptHashData");
    EXPECT_EQ(verify(listed), 0);
    EXPECT_TRUE(kxloggerlite::linesOf("HashVerify").isEmpty());
    EXPECT_EQ(verify(listed), 1);
}

TEST(ExecutableTrust, MachineSwitchTurnsTheSignatureStageOff)
{
    SAFELAUNCH_CHILD_CASE();
    const Suite s = makeSuite();
    // The machine-wide switch works without a configuration centre, as none is placed in this
    // test.
    win32control::setRegistryString("HKLM", 64, kCommon, "DVFES", "1");
    writeHashList(s, "a;" + sha256Hex("listed bytes") + "\n");
    // Would be accepted in addons by its signature; with that stage off it is measured against the
    // list, which does not name it.
    EXPECT_EQ(verify(s.place(s.addons, "signed.exe", &s.maker)), 0);
    EXPECT_EQ(verify(s.place(s.addons, "listed.exe", nullptr, "listed bytes")), 1);
}

TEST(ExecutableTrust, BothStagesOffLeaveLocationAndSigner)
{
    SAFELAUNCH_CHILD_CASE();
    const Suite s = makeSuite();
    placeConfigCenter(s.programDir, {"VerifyEmbeddedSignature", "VerifyFileHash"});
    // With neither proof asked for, addons accepts even an unsigned file, because its location
    // rule names no signer.
    EXPECT_EQ(verify(s.place(s.addons, "unsigned.exe", nullptr)), 1);
    // The program folder still wants the maker's name, and an unsigned file has none to offer.
    EXPECT_EQ(verify(s.place(s.programDir, "unsigned.exe", nullptr)), 0);
    EXPECT_EQ(verify(s.place(s.outside, "unsigned.exe", nullptr)), 0);
    EXPECT_EQ(verify(s.place(s.programDir, "maker.exe", &s.maker)), 1);
}

TEST(ExecutableTrust, WithoutConfigurationCentreBothStagesRun)
{
    SAFELAUNCH_CHILD_CASE();
    const Suite s = makeSuite();
    writeHashList(s, "a;" + sha256Hex("listed bytes") + "\n");
    EXPECT_EQ(verify(s.place(s.addons, "listed.exe", nullptr, "listed bytes")), 1);
    // The file is not in the list, so this acceptance must come from the signature stage, and the
    // listed one above from the hash stage.
    EXPECT_EQ(verify(s.place(s.addons, "signed.exe", &s.other)), 1);
    EXPECT_EQ(verify(s.place(s.addons, "neither.exe", nullptr)), 0);
    // Without the module there is nothing to ask, and both stages count as switched on.
    EXPECT_EQ(win32control::recorder().count("support"), 0);
}

TEST(ExecutableTrust, ConfigurationCentreOutsideTheMachinesProgramFolderIsNeverAsked)
{
    SAFELAUNCH_CHILD_CASE();
    const Suite s = makeSuite();
    const QString userRoot = kyextest::tempFolder() + "/UserSuite";
    placeConfigCenter(userRoot + "/verezu6", {"VerifyEmbeddedSignature", "VerifyFileHash"});
    // The user's own key names another root whose program folder holds the module. If that root
    // were followed, the answers set above would switch both stages off.
    win32control::setRegistryString("HKCU", 64, kCommon, "InstallRoot", win32control::windowsPath(userRoot));
    QDir().mkpath(userRoot + "/verezu6/addons");
    // An unsigned file in addons gives 1 when both stages are off, as
    // BothStagesOffLeaveLocationAndSigner shows, so 0 here means that the stages still ran.
    EXPECT_EQ(verify(s.place(s.addons, "unsigned.exe", nullptr)), 0);
    EXPECT_EQ(verify(s.place(userRoot + "/verezu6/addons", "unsigned.exe", nullptr)), 0);
    EXPECT_EQ(win32control::recorder().count("support"), 0);
    // Goes further than the count above: the module must not even be loaded, since loading a
    // library already runs code in it.
    for (const auto &call : win32control::recorder().callsOf("LoadLibraryW"))
        EXPECT_FALSE(call.args[0].toString().contains("UserSuite")) << qPrintable(call.args[0].toString());
}

TEST(ExecutableTrust, NoSignerNamesNoMaker)
{
    SAFELAUNCH_CHILD_CASE();
    const Suite s = makeSuite();
    win32control::removeRegistryValue("HKLM", 64, kCommon, "TrustedSigner1");
    // One value is missing and the other is empty, which covers both ways for the machine to name
    // no maker.
    win32control::setRegistryString("HKLM", 64, kCommon, "TrustedSigner2", "");
    // An empty signer name would equal the empty registry value in a plain comparison; the refusal
    // of noname.exe shows that this does not count as a match.
    const auto nameless = win32control::makeCodeSigner(s.trustedRoot, "");
    const QString maker = s.place(s.programDir, "maker.exe", &s.maker);
    const QString noName = s.place(s.programDir, "noname.exe", &nameless);
    EXPECT_FALSE(isMakerSigner(wide(maker)));
    EXPECT_EQ(verify(maker), 0);
    EXPECT_EQ(verify(noName), 0);
    std::wstring name;
    // The return value tells a signature with an empty name (1) from no signature at all (0),
    // which the name alone could not.
    EXPECT_EQ(embeddedSignerName(wide(noName), name), 1);
    EXPECT_EQ(name, L"");
    EXPECT_EQ(embeddedSignerName(wide(s.place(s.programDir, "plain.exe", nullptr)), name), 0);
}

TEST(ExecutableTrust, SuiteAppsAndUpdatersInPlace)
{
    SAFELAUNCH_CHILD_CASE();
    const Suite s = makeSuite();
    const auto unknownRoot = win32control::makeRootAuthority("Unknown Root", false);
    // The maker's name under a root the verifier refuses, so a result of 1 can only come from a
    // path that leaves the verifier out.
    const auto unverifiedMaker = win32control::makeCodeSigner(unknownRoot, Suite::makerName());
    // Named suite applications in the program folder skip the verifier, not the signer.
    EXPECT_EQ(verify(s.place(s.programDir, "ZEP.exe", &unverifiedMaker)), 1);
    // Skipping the verifier does not skip the signer rule: the name is a suite application's, but
    // the signer is not the maker.
    EXPECT_EQ(verify(s.place(s.programDir, "yex.exe", &s.other)), 0);
    // The same application name in the utility folder is not in place, so the verifier runs and
    // refuses the root.
    EXPECT_EQ(verify(s.place(s.utility, "zep.exe", &unverifiedMaker)), 0);
    EXPECT_EQ(win32control::recorder().callsOf("WinVerifyTrust").size(), 2);  // the utility copy only
    // Placed in capitals here and in small letters in the next test, and recognised both times:
    // the case of the name does not matter.
    EXPECT_TRUE(isSuiteAppInPlace(wide(win32control::windowsPath(s.programDir + "/ZEP.exe")).c_str()));
    // Updaters in the tool folder count as listed.
    EXPECT_TRUE(isUpdaterInPlace(wide(s.place(s.zavuvad, "ZepUpdate.exe", &unverifiedMaker)).c_str()));
    // No list was written and the signature would not verify, so the acceptance rests on the
    // updater's name and folder, together with the maker's name that this folder asks for.
    EXPECT_EQ(verify(win32control::windowsPath(s.zavuvad + "/ZepUpdate.exe")), 1);
    EXPECT_FALSE(isUpdaterInPlace(wide(s.place(s.utility, "zepupdate.exe", nullptr)).c_str()));
}

// A suite application counts as in place, and so as trusted by its
// signature without the verifier, only as an absolute path to a file that is
// there: a missing one in the program folder, or a relative name that reaches
// one, is not (and the verifier does not take its signer's unknown root). An
// updater counts as listed only so too.
TEST(ExecutableTrust, SuiteAppsAndUpdatersInPlaceOnlyAsExistingAbsolutePaths)
{
    SAFELAUNCH_CHILD_CASE();
    const Suite s = makeSuite();
    const auto unknownRoot = win32control::makeRootAuthority("Unknown Root", false);
    const auto unverifiedMaker = win32control::makeCodeSigner(unknownRoot, Suite::makerName());
    const QString placed = s.place(s.programDir, "zep.exe", &unverifiedMaker);
    // The starting point: by its absolute path the file is in place and passes without the
    // verifier, so each refusal below comes from the form of the path or from what lies there.
    ASSERT_TRUE(isSuiteAppInPlace(wide(placed).c_str()));
    ASSERT_TRUE(isTrustedBySignature(wide(placed).c_str()));
    // A folder bearing an application's name, for the case where the path exists but is not a
    // file.
    ASSERT_TRUE(QDir().mkpath(s.programDir + "/zeppdf.exe"));
    ASSERT_TRUE(QDir::setCurrent(s.programDir));
    // Confirms that the bare name reaches the file from the current folder; otherwise the relative
    // cases would merely repeat the missing one.
    ASSERT_TRUE(QFile::exists("zep.exe"));
    const QString cases[] = {
        win32control::windowsPath(s.programDir + "/zelk.exe"), // not there
        win32control::windowsPath(s.programDir + "/gone/yex.exe"),
        win32control::windowsPath(s.programDir + "/zeppdf.exe"), // a folder
        "zep.exe", // there, but relative
        ".\\zep.exe",
        "..\\" + QFileInfo(s.programDir).fileName() + "\\zep.exe",
    };
    for (const QString &path : cases) {
        EXPECT_FALSE(isSuiteAppInPlace(wide(path).c_str())) << path.toStdString();
        EXPECT_FALSE(isTrustedBySignature(wide(path).c_str())) << path.toStdString();
    }

    // Updaters in the tool folder likewise.
    const QString updater = s.place(s.zavuvad, "zepupdate.exe", &unverifiedMaker);
    ASSERT_TRUE(isUpdaterInPlace(wide(updater).c_str()));
    ASSERT_TRUE(QDir().mkpath(s.zavuvad + "/updateself.exe"));
    // The relative updater names need the tool folder as the current one, in place of the program
    // folder set earlier.
    ASSERT_TRUE(QDir::setCurrent(s.zavuvad));
    for (const QString &path : {win32control::windowsPath(s.zavuvad + "/updateself.exe"), // a folder
                                win32control::windowsPath(s.zavuvad + "/sub/zepupdate.exe"), QString("zepupdate.exe"),
                                QString(".\\zepupdate.exe")}) {
        EXPECT_FALSE(isUpdaterInPlace(wide(path).c_str())) << path.toStdString();
        // This test writes no hash list, so a true answer could come only from the updater
        // shortcut.
        EXPECT_FALSE(isTrustedByHash(wide(path).c_str())) << path.toStdString();
    }
}

// Needs no installation and runs in the test process itself. The type decides by extension without
// regard to case, as .PS1 and .URL show, and a file without an extension passes.
TEST(OpenedFileTrust, ExistingFilesOfHarmlessTypes)
{
    const QString folder = kyextest::tempFolder();
    struct Case
    {
        const char *name;
        int expected;
    } cases[] = {
        {"report.docx", 1}, {"picture.png", 1}, {"noextension", 1}, {"setup.msi", 0}, {"script.PS1", 0},
        {"module.psm1", 0}, {"link.URL", 0},    {"shell.scf", 0},     {"patch.msp", 0}, {"app.appref-ms", 0},
        {"deploy.application", 0}, {"panel.SettingContent-ms", 0}, {"page.hta", 0}, {"old.psdm1", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(verifyOpenedFileTrust(wide(placeFile(folder + "/" + c.name)).c_str()), c.expected) << c.name;
    // The remaining refusals do not depend on the type: a missing file, a relative path, an empty
    // path and a folder.
    EXPECT_EQ(verifyOpenedFileTrust(wide(win32control::windowsPath(folder + "/missing.docx")).c_str()), 0);
    EXPECT_EQ(verifyOpenedFileTrust(L"report.docx"), 0);
    EXPECT_EQ(verifyOpenedFileTrust(L""), 0);
    EXPECT_EQ(verifyOpenedFileTrust(wide(win32control::windowsPath(folder)).c_str()), 0);
    // The closing quote must not hide the extension, so a quoted path is still recognised as a
    // .BAT file.
    EXPECT_TRUE(isRiskyExtension(L"\"C:\\a\\b.BAT\""));
    // Only the last path component counts: ".bat" belongs to the folder here, and the file "b" has
    // no extension.
    EXPECT_FALSE(isRiskyExtension(L"C:\\a.bat\\b"));
}

// The first semicolon ends the label and the rest of the line is the digest, so "a;b;c" gives
// "b;c". A line without a semicolon is a digest as a whole, "a;" gives an empty one, and a line
// that is empty or starts with the semicolon gives nothing.
TEST(HashList, LinesLabelsAndDigests)
{
    struct Case
    {
        const char *name;
        QByteArray input;
        std::set<std::string> expected;
    } cases[] = {
        {"label and digest", "a;abc\nb;def\n", {"abc", "def"}},
        {"carriage returns", "a;abc\r\nb;def\r\n", {"abc", "def"}},
        {"no final newline", "a;abc", {"abc"}},
        {"no separator", "abc\n", {"abc"}},
        {"empty digest", "a;\n", {""}},
        {"leading separator or empty line", ";abc\n\n\r\n", {}},
        {"first separator splits", "a;b;c\n", {"b;c"}},
        {"bytes as they stand", QByteArray("a;\xff\x00z\n", 6), {std::string("\xff\x00z", 3)}},
    };
    for (const Case &c : cases) {
        // A new set for each row, so that no digest of an earlier row can appear in the
        // comparison.
        std::set<std::string> digests;
        // The size is passed along because the last row holds a zero byte, at which a search for
        // the string's end would stop.
        readHashList(c.input.constData(), size_t(c.input.size()), digests);
        EXPECT_EQ(digests, c.expected) << c.name;
    }
}
