// The Windows API stand-in: Linux files as drive C:, registry hives and
// views, users and impersonation, the shell, modules, hashes and signatures.
#include "safelaunch/safelaunchtestutil.h"

#include "kyextestutil.h"

#include "mralite/kxloggerlitecontrol.h"
#include "win32/win32control.h"
#include "win32/win32crypt.h"
#include "win32/win32files.h"
#include "win32/win32modules.h"
#include "win32/win32registry.h"
#include "win32/win32security.h"
#include "win32/win32shell.h"
#include "win32/win32system.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

using safelaunchtest::fromWide;
using safelaunchtest::placeFile;
using safelaunchtest::wide;

namespace {
QString longName(const QString &path)
{
    wchar_t buffer[512];
    const DWORD n = GetLongPathNameW(wide(path).c_str(), buffer, 512);
    return n > 0 && n < 512 ? QString::fromWCharArray(buffer, int(n)) : QString();
}
// The answer of "wintrust.dll"'s WinVerifyTrust for a file.
LONG verifyFile(const QString &path)
{
    HMODULE trust = LoadLibraryW(wide(win32control::systemDirectory() + "\\wintrust.dll").c_str());
    auto verify = trust ? reinterpret_cast<WinVerifyTrustFn>(GetProcAddress(trust, "WinVerifyTrust")) : nullptr;
    if (!verify)
        return -1;
    const std::wstring file = wide(path);
    WINTRUST_FILE_INFO info = {sizeof(WINTRUST_FILE_INFO), file.c_str(), nullptr, nullptr};
    WINTRUST_DATA data = {};
    data.cbStruct = sizeof data;
    data.dwUnionChoice = WTD_CHOICE_FILE;
    data.pFile = &info;
    data.dwStateAction = WTD_STATEACTION_VERIFY;
    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    return verify(nullptr, &action, &data);
}
} // namespace

TEST(Win32Files, OneFileUnderEverySpelling)
{
    const QString linux = kyextest::tempFolder() + "/Data Folder/Report File.docx";
    const QString windows = placeFile(linux, "bytes");
    const QString bare = windows.mid(2);  // "\tmp\..."
    const QString shortName = win32control::windowsPath(kyextest::tempFolder()) + "\\DATAFO~1\\REPORT~1.DOC";
    for (const QString &spelling : {windows, bare, QString(bare).replace('\\', '/'), windows.toLower(), shortName})
        EXPECT_EQ(longName(spelling), windows) << qPrintable(spelling);
    EXPECT_EQ(win32control::linuxPath(shortName), linux);
    EXPECT_TRUE(longName("D:" + bare).isEmpty());
    EXPECT_TRUE(longName(windows + ".missing").isEmpty());
    wchar_t tiny[4];
    EXPECT_EQ(GetLongPathNameW(wide(windows).c_str(), tiny, 4), DWORD(windows.size() + 1));

    HANDLE file = CreateFileW(wide(shortName).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    char buffer[16];
    DWORD read = 0;
    EXPECT_TRUE(ReadFile(file, buffer, sizeof buffer, &read, nullptr));
    EXPECT_EQ(QByteArray(buffer, int(read)), "bytes");
    EXPECT_TRUE(CloseHandle(file));
    EXPECT_FALSE(CloseHandle(file));
    EXPECT_EQ(CreateFileW(wide(win32control::windowsPath(kyextest::tempFolder())).c_str(), GENERIC_READ, 0, nullptr,
                          OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
}

TEST(Win32Shell, PathTexts)
{
    wchar_t out[MAX_PATH];
    struct Case
    {
        const wchar_t *in, *out;
    } canonical[] = {{L"C:\\a\\.\\b\\..\\c", L"C:\\a\\c"}, {L"C:\\..\\a", L"C:\\a"}, {L"\\a\\b\\..", L"\\a\\"}};
    for (const Case &c : canonical) {
        ASSERT_TRUE(PathCanonicalizeW(out, c.in));
        EXPECT_EQ(std::wstring(out), c.out);
    }
    EXPECT_FALSE(PathCanonicalizeW(out, std::wstring(300, L'a').c_str()));
    EXPECT_TRUE(PathIsPrefixW(L"C:\\Suite", L"c:\\SUITE\\x.exe"));
    EXPECT_FALSE(PathIsPrefixW(L"C:\\Suite", L"C:\\Suite2\\x.exe"));
    EXPECT_FALSE(PathIsPrefixW(L"", L"C:\\x"));
    EXPECT_EQ(std::wstring(PathFindExtensionW(L"C:\\a.b\\c.tar.GZ")), L".GZ");
    EXPECT_EQ(std::wstring(PathFindExtensionW(L"C:\\a.b\\c")), L"");
    wchar_t quoted[] = L"\"C:\\a b\\c.exe\"";
    PathUnquoteSpacesW(quoted);
    EXPECT_EQ(std::wstring(quoted), L"C:\\a b\\c.exe");
    EXPECT_TRUE(PathIsURLW(L"https://a"));
    EXPECT_FALSE(PathIsURLW(L"C:\\a"));
    EXPECT_TRUE(UrlIsOpaqueW(L"mailto:a@b"));
    EXPECT_FALSE(UrlIsOpaqueW(L"http://a"));
    EXPECT_TRUE(UrlIsW(L"FILE:///C:/a", URLIS_FILEURL));
}

TEST(Win32Shell, StartsTheExecutableOrTheHandlerWithoutAShell)
{
    safelaunchtest::recordLaunchesHere();
    const QString program = safelaunchtest::placeRecorder(kyextest::tempFolder() + "/bin/tool.exe");
    SHELLEXECUTEINFOW info = {};
    info.cbSize = sizeof info;
    const std::wstring file = wide(program);
    info.lpFile = file.c_str();
    info.lpParameters = L"\"a b\" $(touch x) ; c";
    ASSERT_TRUE(ShellExecuteExW(&info));
    safelaunchtest::LaunchRecord record;
    ASSERT_TRUE(safelaunchtest::waitForRecord("tool.exe", &record));
    EXPECT_EQ(record.arguments, (QStringList{"a b", "$(touch", "x)", ";", "c"}));
    EXPECT_FALSE(QFile::exists(kyextest::tempFolder() + "/x"));

    const QString document = placeFile(kyextest::tempFolder() + "/notes.TXT");
    const std::wstring documentPath = wide(document);
    info.lpFile = documentPath.c_str();
    info.lpParameters = nullptr;
    EXPECT_FALSE(ShellExecuteExW(&info));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_ASSOCIATION));
    const QString viewer = safelaunchtest::placeRecorder(kyextest::tempFolder() + "/bin/viewer");
    win32control::setShellHandler(".txt", "open", viewer);
    EXPECT_TRUE(ShellExecuteExW(&info));
    ASSERT_TRUE(safelaunchtest::waitForRecord("viewer", &record));
    EXPECT_EQ(record.arguments.last(), document);
    EXPECT_EQ(win32control::recorder().count("ShellExecuteExW"), 3);
}

TEST(Win32Registry, HivesViewsAndTheThreadsUser)
{
    win32control::setRegistryString("HKLM", 32, "Software\\Only32", "Name", "thirty-two");
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"software\\only32", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE", 0, KEY_READ | KEY_WOW64_32KEY, &key), ERROR_SUCCESS);
    HKEY sub = nullptr;
    ASSERT_EQ(RegOpenKeyExW(key, L"Only32", 0, KEY_READ, &sub), ERROR_SUCCESS);
    wchar_t text[4];
    DWORD size = sizeof text;
    DWORD type = 0;
    EXPECT_EQ(RegQueryValueExW(sub, L"NAME", nullptr, &type, reinterpret_cast<BYTE *>(text), &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, DWORD(11 * sizeof(wchar_t)));
    RegCloseKey(sub);
    RegCloseKey(key);

    win32control::setProcessUser("S-1-5-21-100-500");
    win32control::setProcesses({{9, "explorer.exe", 1, "S-1-5-21-100-1001"}});
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\A", 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const wchar_t value[] = L"admin";
    EXPECT_EQ(RegSetValueExW(key, L"Who", 0, REG_SZ, reinterpret_cast<const BYTE *>(value), sizeof value),
              ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(win32control::registryString("HKU\\S-1-5-21-100-500", 64, "Software\\A", "Who"), "admin");

    HANDLE token = nullptr;
    EXPECT_FALSE(OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_TOKEN));
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, 9);
    ASSERT_TRUE(OpenProcessToken(process, TOKEN_QUERY | TOKEN_IMPERSONATE, &token));
    ASSERT_TRUE(ImpersonateLoggedOnUser(token));
    ASSERT_EQ(RegOpenCurrentUser(KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    EXPECT_TRUE(RevertToSelf());
    ASSERT_EQ(RegCreateKeyExW(key, L"Software\\A", 0, nullptr, 0, KEY_WRITE, nullptr, &sub, nullptr), ERROR_SUCCESS);
    const wchar_t desktop[] = L"desktop";
    RegSetValueExW(sub, L"Who", 0, REG_SZ, reinterpret_cast<const BYTE *>(desktop), sizeof desktop);
    EXPECT_EQ(win32control::registryString("HKU\\S-1-5-21-100-1001", 64, "Software\\A", "Who"), "desktop");
    EXPECT_EQ(win32control::registryString("HKCU", 64, "Software\\A", "Who"), "admin");
    RegCloseKey(sub);
    RegCloseKey(key);
    CloseHandle(token);
    CloseHandle(process);
}

TEST(Win32Modules, LoadedOnlyWhereTheirFileIs)
{
    EXPECT_EQ(LoadLibraryW(L"wintrust.dll"), nullptr);
    win32control::installSystemModules();
    HMODULE trust = LoadLibraryW(L"wintrust.dll");
    ASSERT_NE(trust, nullptr);
    EXPECT_NE(GetProcAddress(trust, "WinVerifyTrust"), nullptr);
    EXPECT_EQ(GetProcAddress(trust, "Other"), nullptr);
    const QString planted = placeFile(kyextest::tempFolder() + "/evil.dll");
    EXPECT_EQ(LoadLibraryW(wide(planted).c_str()), nullptr);
    const QString config = placeFile(kyextest::tempFolder() + "/suite/DunmoConfigCenter64.dll");
    HMODULE centre = LoadLibraryW(wide(win32control::windowsPath(kyextest::tempFolder()) + "/suite/dunmoconfigcenter64.dll").c_str());
    ASSERT_NE(centre, nullptr);
    win32control::setConfigCenterAnswer("Feature", false);
    auto support = reinterpret_cast<bool (*)(const char *)>(GetProcAddress(centre, "support"));
    ASSERT_NE(support, nullptr);
    EXPECT_FALSE(support("Feature"));
    EXPECT_TRUE(support("Other"));
    EXPECT_EQ(GetModuleHandleW(L"pondrel.dll"), nullptr);
    win32control::setPondrelLoaded(true);
    EXPECT_NE(GetModuleHandleW(L"PONDREL.DLL"), nullptr);
    EXPECT_EQ(LoadLibraryW(L"pondrel.dll"), nullptr);
    EXPECT_NE(GetModuleHandleW(L"kernel32"), nullptr);
}

TEST(Win32Modules, LiteLibraryLogExportWritesTheLogger)
{
    HMODULE lite = GetModuleHandleW(L"mralite.dll");
    ASSERT_NE(lite, nullptr);
    auto log = reinterpret_cast<int (*)(const wchar_t *, const wchar_t *, const wchar_t *)>(
        GetProcAddress(lite, "_mra_log_msg"));
    ASSERT_NE(log, nullptr);
    kxloggerlite::clear();
    log(L"Error", L"HashVerify", L"C:\\a.exe Hash is invalid");
    log(L"Info", L"Other", L"note");
    EXPECT_TRUE(kxloggerlite::contains("HashVerify", "C:\\a.exe Hash is invalid", kxloggerlite::Error));
    EXPECT_TRUE(kxloggerlite::contains("Other", "note", kxloggerlite::Info));
}

TEST(Win32Crypt, Sha256InBlocksAndInjectedFailures)
{
    HCRYPTPROV provider = 0;
    ASSERT_TRUE(CryptAcquireContextW(&provider, nullptr, nullptr, PROV_RSA_AES, CRYPT_VERIFYCONTEXT));
    HCRYPTHASH hash = 0;
    ASSERT_TRUE(CryptCreateHash(provider, CALG_SHA_256, 0, 0, &hash));
    EXPECT_TRUE(CryptHashData(hash, reinterpret_cast<const BYTE *>("ab"), 2, 0));
    EXPECT_TRUE(CryptHashData(hash, reinterpret_cast<const BYTE *>("c"), 1, 0));
    BYTE digest[32];
    DWORD length = sizeof digest;
    ASSERT_TRUE(CryptGetHashParam(hash, HP_HASHVAL, digest, &length, 0));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(digest), int(length)).toHex(), safelaunchtest::sha256Hex("abc"));
    CryptDestroyHash(hash);
    win32control::recorder().failNext("CryptCreateHash");
    EXPECT_FALSE(CryptCreateHash(provider, CALG_SHA_256, 0, 0, &hash));
    EXPECT_TRUE(CryptReleaseContext(provider, 0));
}

TEST(Win32Crypt, TrustNeedsSignedBytesATrustedRootAndValidity)
{
    win32control::installSystemModules();
    const auto root = win32control::makeRootAuthority("Root");
    const auto stranger = win32control::makeRootAuthority("Stranger", false);
    const auto signer = win32control::makeCodeSigner(root, "Signer Name");
    const auto expired = win32control::makeCodeSigner(root, "Old", -10 * 86400, -86400);
    const auto notYet = win32control::makeCodeSigner(root, "Later", 86400, 10 * 86400);
    const auto strangers = win32control::makeCodeSigner(stranger, "Signer Name");
    const QString folder = kyextest::tempFolder();
    auto signedFile = [&](const char *name, const win32control::SigningIdentity &by) {
        const QString path = placeFile(folder + "/" + name, name);
        EXPECT_TRUE(win32control::signFile(path, by));
        return path;
    };
    const QString good = signedFile("good.exe", signer);
    const QString changed = signedFile("changed.exe", signer);
    placeFile(folder + "/changed.exe", "changed");
    const struct
    {
        QString path;
        bool trusted;
    } cases[] = {{good, true},
                 {changed, false},
                 {signedFile("expired.exe", expired), false},
                 {signedFile("later.exe", notYet), false},
                 {signedFile("stranger.exe", strangers), false},
                 {placeFile(folder + "/plain.exe"), false}};
    for (const auto &c : cases)
        EXPECT_EQ(verifyFile(c.path) == 0, c.trusted) << qPrintable(c.path);
    // The signer's name, read through the message and certificate calls.
    HCERTSTORE store = nullptr;
    HCRYPTMSG message = nullptr;
    const std::wstring path = wide(good);
    ASSERT_TRUE(CryptQueryObject(CERT_QUERY_OBJECT_FILE, path.c_str(), CERT_QUERY_CONTENT_FLAG_PKCS7_SIGNED_EMBED,
                                 CERT_QUERY_FORMAT_FLAG_ALL, 0, nullptr, nullptr, nullptr, &store, &message, nullptr));
    DWORD length = 0;
    ASSERT_TRUE(CryptMsgGetParam(message, CMSG_SIGNER_INFO_PARAM, 0, nullptr, &length));
    std::vector<BYTE> buffer(length);
    ASSERT_TRUE(CryptMsgGetParam(message, CMSG_SIGNER_INFO_PARAM, 0, buffer.data(), &length));
    const auto *signerInfo = reinterpret_cast<const CMSG_SIGNER_INFO *>(buffer.data());
    CERT_INFO wanted = {};
    wanted.Issuer = signerInfo->Issuer;
    wanted.SerialNumber = signerInfo->SerialNumber;
    PCCERT_CONTEXT certificate = CertFindCertificateInStore(store, X509_ASN_ENCODING | PKCS_7_ASN_ENCODING, 0,
                                                            CERT_FIND_SUBJECT_CERT, &wanted, nullptr);
    ASSERT_NE(certificate, nullptr);
    wchar_t name[64];
    EXPECT_EQ(CertGetNameStringW(certificate, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, name, 64), DWORD(12));
    EXPECT_EQ(std::wstring(name), L"Signer Name");
    CertFreeCertificateContext(certificate);
    CertCloseStore(store, 0);
    CryptMsgClose(message);
}

TEST(Win32System, EnvironmentVersionAndProcess)
{
    EXPECT_TRUE(SetEnvironmentVariableW(L"KYEX_WIN32_VALUE", L"v\u00e9"));
    wchar_t buffer[64];
    EXPECT_EQ(GetEnvironmentVariableW(L"KYEX_WIN32_VALUE", buffer, 64), DWORD(2));
    EXPECT_EQ(qgetenv("KYEX_WIN32_VALUE"), QByteArray("v\xc3\xa9"));
    EXPECT_EQ(ExpandEnvironmentStringsW(L"%KYEX_WIN32_VALUE%-%NONE%-%", buffer, 64), DWORD(12));
    EXPECT_EQ(std::wstring(buffer), L"v\u00e9-%NONE%-%");
    EXPECT_TRUE(SetEnvironmentVariableW(L"KYEX_WIN32_VALUE", nullptr));
    EXPECT_EQ(GetEnvironmentVariableW(L"KYEX_WIN32_VALUE", buffer, 64), DWORD(0));

    OSVERSIONINFOEXW version = {};
    version.dwMajorVersion = 6;
    version.dwMinorVersion = 2;
    DWORDLONG mask = VerSetConditionMask(0, VER_MAJORVERSION | VER_MINORVERSION | VER_SERVICEPACKMAJOR,
                                         VER_GREATER_EQUAL);
    const DWORD types = VER_MAJORVERSION | VER_MINORVERSION | VER_SERVICEPACKMAJOR;
    EXPECT_TRUE(VerifyVersionInfoW(&version, types, mask));
    win32control::setOsVersion(6, 1, 1);
    EXPECT_FALSE(VerifyVersionInfoW(&version, types, mask));

    win32control::setProcessPath("C:\\Suite\\zep.exe");
    wchar_t path[8];
    EXPECT_EQ(GetModuleFileNameW(nullptr, path, 8), DWORD(8));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
}

// Signatures made by the openssl tool, as a signing service would make them.
TEST(Win32Crypt, TrustsSignaturesMadeByTheOpensslTool)
{
    const QString folder = kyextest::tempFolder();
    auto run = [&](const QStringList &arguments) {
        QProcess tool;
        tool.setWorkingDirectory(folder);
        tool.setProcessChannelMode(QProcess::MergedChannels);
        tool.start("openssl", arguments);
        const bool ok = tool.waitForFinished(60000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
        EXPECT_TRUE(ok) << qPrintable(arguments.join(' ')) << tool.readAll().constData();
        return ok;
    };
    placeFile(folder + "/signer.ext", "basicConstraints=critical,CA:FALSE\nextendedKeyUsage=codeSigning\n");
    placeFile(folder + "/mail.ext", "basicConstraints=critical,CA:FALSE\nextendedKeyUsage=emailProtection\n");
    ASSERT_TRUE(run({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes", "-keyout",
                     "root.key", "-out", "root.pem", "-subj", "/CN=Tool Root", "-days", "30", "-addext",
                     "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign"}));
    for (const QString name : {"signer", "mail"}) {
        ASSERT_TRUE(run({"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes", "-keyout",
                         name + ".key", "-out", name + ".csr", "-subj", "/CN=Tool Signer"}));
        ASSERT_TRUE(run({"x509", "-req", "-in", name + ".csr", "-CA", "root.pem", "-CAkey", "root.key",
                         "-CAcreateserial", "-days", "10", "-extfile", name + ".ext", "-out", name + ".pem"}));
    }
    const QString program = placeFile(folder + "/app.exe", "tool-signed program");
    const QString mailSigned = placeFile(folder + "/mail.exe", "mail-signed program");
    ASSERT_TRUE(run({"cms", "-sign", "-binary", "-in", "app.exe", "-signer", "signer.pem", "-inkey", "signer.key",
                     "-outform", "DER", "-out", "app.exe.p7s"}));
    ASSERT_TRUE(run({"cms", "-sign", "-binary", "-in", "mail.exe", "-signer", "mail.pem", "-inkey", "mail.key",
                     "-outform", "DER", "-out", "mail.exe.p7s"}));
    win32control::installSystemModules();
    EXPECT_NE(verifyFile(program), 0);  // the tool's root is not trusted yet
    QFile root(folder + "/root.pem");
    ASSERT_TRUE(root.open(QIODevice::ReadOnly));
    ASSERT_TRUE(win32control::trustRootCertificate(root.readAll()));
    EXPECT_EQ(verifyFile(program), 0);
    EXPECT_NE(verifyFile(mailSigned), 0);  // not a code-signing certificate
}
