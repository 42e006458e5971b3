#pragma once
// Control API of the Windows API stand-in (tests and the demo host only):
// scripted machine facts, registry values, users and processes, shell
// handlers, signing identities, the modules' answers, and the record of calls.
// In-memory state is put back before every test (vrx/kstandinreset.h);
// registry values and trusted roots live in files under vrx::settingsRoot().
#include "win32/win32registry.h"
#include "win32/win32types.h"

#include "vrx/kstandinrecorder.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace win32control {
// Calls recorded (see each name) and failures injected by call name:
// "ShellExecuteExW" {verb, file, parameters, program, arguments, started},
// "SandboxScope" {kind, enter}, "LoadLibraryW" {path}, "FreeLibrary" {module},
// "WinVerifyTrust" {path, stateAction}, "support" {feature},
// "appDataPath" {}, "ImpersonateLoggedOnUser" {sid}, "RevertToSelf" {}.
// Failures: "ShellExecuteExW", "CryptAcquireContextW", "CryptCreateHash",
// "CryptHashData", "CryptGetHashParam", "RegOpenCurrentUser".
vrx::standin::Recorder &recorder();

// Paths. The Windows form "C:\..." of a Linux path, and the Linux path of an
// existing Windows path (empty when it names nothing).
QString windowsPath(const QString &linuxPath);
QString linuxPath(const QString &windowsPath);

// Machine facts.
void setProcessPath(const QString &windowsPath);  // default: the real executable
void setSystemDirectory(const QString &windowsPath);  // default: settingsRoot()/win32/System32
QString systemDirectory();
// Places module files in the system folder (default: the three system modules).
void installSystemModules(const QStringList &names = {"wintrust.dll", "version.dll", "SHFolder.dll"});
void setAppDataFolder(const QString &windowsPath);  // SHGetFolderPathW; empty (the default) fails
void setOsVersion(DWORD major, DWORD minor, WORD servicePackMajor);  // default 10.0 SP0
void setFileVersion(const QString &windowsPath, WORD a, WORD b, WORD c, WORD d);
enum class Packaging { NotPackaged, Packaged, NoExport };
void setPackaging(Packaging packaging);

// Registry. Hive texts: "HKLM", "HKCR", "HKCU" (the process user's) or
// "HKU\<sid>"; view 64 or 32.
void setRegistryString(const QString &hive, int view, const QString &key, const QString &name,
                       const QString &value, DWORD type = REG_SZ);
void setRegistryDword(const QString &hive, int view, const QString &key, const QString &name, DWORD value);
void removeRegistryValue(const QString &hive, int view, const QString &key, const QString &name);
// The text of a value; empty when missing or not a text.
QString registryString(const QString &hive, int view, const QString &key, const QString &name);
// The shell handler of an extension (".png") or URL scheme ("https") for a verb.
void setShellHandler(const QString &extensionOrScheme, const QString &verb, const QString &programWindowsPath);

// Users, sessions and processes.
void setProcessUser(const QString &sid);  // default "S-1-5-21-100-1001"
void setSessionId(DWORD session);  // of this process; default 1, 0xFFFFFFFF fails
struct ProcessInfo
{
    DWORD pid = 0;
    QString exeName;
    DWORD session = 1;
    QString userSid;
    bool openable = true;  // the process and its token open
};
void setProcesses(const QList<ProcessInfo> &processes);
// The user the calling thread impersonates; empty when none.
QString impersonatedUser();

// Modules.
void setPondrelLoaded(bool loaded);
void setConfigCenterAnswer(const QString &feature, bool supported);  // unset features: supported
void setConfigCenterHasSupport(bool hasExport);
void setAppDataPathAnswer(const QString &windowsPath);  // "uwpimp.dll" appDataPath

// Signing. Keys and certificates are made at run time (EC P-256).
struct SigningIdentityData;
class SigningIdentity
{
public:
    bool isNull() const { return !d; }
    std::shared_ptr<SigningIdentityData> d;
};
// A self-signed root; a trusted one is added to the stand-in's roots.
SigningIdentity makeRootAuthority(const QString &commonName, bool trusted = true);
// Adds a root certificate (PEM) made elsewhere to the stand-in's roots.
bool trustRootCertificate(const QByteArray &pem);
// A code-signing certificate issued by issuer, valid from now + validFromSecs to now + validToSecs.
SigningIdentity makeCodeSigner(const SigningIdentity &issuer, const QString &commonName,
                               qint64 validFromSecs = -86400, qint64 validToSecs = 365 * 86400);
// Writes the detached signature of the file's bytes to "<file>.p7s".
bool signFile(const QString &windowsPath, const SigningIdentity &signer);
} // namespace win32control
