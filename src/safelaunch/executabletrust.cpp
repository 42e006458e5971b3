#include "safelaunch/executabletrust.h"
#include "safelaunch/configcenter.h"
#include "safelaunch/installpaths.h"
#include "safelaunch/pathnormalization.h"
#include "safelaunch/registryaccess.h"
#include "safelaunch/signaturecheck.h"
#include "safelaunch/trustedhashes.h"

#include "win32/win32shell.h"
#include "win32/win32system.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace safelaunch {
namespace {
const InstallPlaceSource kTrustSource = InstallPlaceSource::MachineFirst;

const wchar_t *const kSuiteApps[] = {L"zep.exe", L"zelk.exe", L"yex.exe", L"zeppdf.exe", L"mralaunch.exe"};
const wchar_t *const kUpdaters[] = {L"updateself.exe", L"zepupdate.exe"};
const char *const kRiskyExtensions[] = {
    ".vbs", ".js", ".jse", ".ws", ".wsc", ".wsf", ".wsh", ".hta", ".htc", ".hlp", ".lnk", ".chm", ".html",
    ".htm", ".bat", ".cmd", ".cab", ".inf", ".msi", ".jar", ".reg", ".scr", ".sct", ".ps1", ".ps1xml", ".ps2",
    ".ps2xml", ".psc1", ".psc2", ".psd1", ".psdm1", ".py", ".pyc", ".pyo", ".pyw", ".pyz", ".pyzw", ".cpl",
    ".vbe", ".com", ".ocx", ".sys", ".drv", ".pif", ".msc",
    // Module scripts, shell command files, internet shortcuts, click-once
    // applications, installer patches and transforms, settings shortcuts.
    ".psm1", ".scf", ".url", ".appref-ms", ".application", ".msp", ".mst", ".settingcontent-ms"};

template <size_t N>
bool isOneOf(const std::wstring &name, const wchar_t *const (&names)[N])
{
    for (const wchar_t *candidate : names) {
        if (equalsIgnoringCase(name, candidate))
            return true;
    }
    return false;
}

bool isUnderFolder(const std::wstring &prepared, const std::wstring &base, const wchar_t *sub)
{
    if (base.empty() || prepared.empty())
        return false;
    const std::wstring folder = longPathName(base + sub);
    return !folder.empty() && PathIsPrefixW(folder.c_str(), prepared.c_str());
}

bool isUsable(const std::wstring &prepared)
{
    return isAbsolutePath(prepared) && isReadableFile(prepared);
}

const std::wstring &preparedLauncherPath()
{
    static const std::wstring launcher = preparedPath(launcherPath(kTrustSource).c_str());
    return launcher;
}

bool suiteAppInPlace(const std::wstring &prepared)
{
    if (!isUsable(prepared))
        return false;
    const std::wstring name = fileNamePart(prepared);
    if (!isOneOf(name, kSuiteApps))
        return false;
    if (isUnderProgramDir(prepared))
        return true;
    return equalsIgnoringCase(name, L"mralaunch.exe") && !preparedLauncherPath().empty()
           && equalsIgnoringCase(prepared, preparedLauncherPath());
}

bool updaterInPlace(const std::wstring &prepared)
{
    return isUsable(prepared) && isOneOf(fileNamePart(prepared), kUpdaters) && isUnderZavuvadFolder(prepared);
}

bool trustedBySignature(const std::wstring &prepared)
{
    return suiteAppInPlace(prepared) || winVerifyTrustFile(prepared);
}

bool trustedByHash(const std::wstring &prepared)
{
    if (isHashCheckDisabled())
        return false;
    if (updaterInPlace(prepared))
        return true;
    return isHashInTrustedLists(prepared, installRoot(kTrustSource));
}
} // namespace

int verifyPreparedExecutableTrust(const std::wstring &prepared)
{
    if (!isAbsolutePath(prepared) || !hasExtension(prepared, L".exe") || !isReadableFile(prepared))
        return 0;
    static const bool signatureOff = isSignatureCheckDisabled();
    if (signatureOff) {
        if (!isHashCheckDisabled() && !trustedByHash(prepared))
            return 0;
    } else if (!trustedBySignature(prepared) && !trustedByHash(prepared)) {
        return 0;
    }
    if (isUnderAddonsFolder(prepared))
        return 1;
    const std::wstring launcher = launcherPath(kTrustSource);
    const bool insideSuite = isUnderProgramDir(prepared) || isUnderUtilityFolder(prepared)
                             || isUnderZavuvadFolder(prepared) || equalsIgnoringCase(prepared, launcher);
    // The user's own folder is writable by the user: it takes the maker's signer as well.
    if (!insideSuite && !isUnderUserAppFolder(prepared))
        return 0;
    return isMakerSigner(prepared) ? 1 : 0;
}

int verifyExecutableTrust(const wchar_t *path)
{
    if (!path || !*path)
        return 0;
    return verifyPreparedExecutableTrust(preparedPath(path));
}

int verifyPreparedOpenedFileTrust(const std::wstring &prepared)
{
    return !prepared.empty() && isUsable(prepared) && !isRiskyExtension(prepared) ? 1 : 0;
}

int verifyOpenedFileTrust(const wchar_t *path)
{
    if (!path || !*path)
        return 0;
    return verifyPreparedOpenedFileTrust(preparedPath(path));
}

bool isTrustedBySignature(const wchar_t *path)
{
    return trustedBySignature(preparedPath(path));
}

bool isSuiteAppInPlace(const wchar_t *path)
{
    return suiteAppInPlace(preparedPath(path));
}

bool isTrustedByHash(const wchar_t *path)
{
    return trustedByHash(preparedPath(path));
}

bool isUpdaterInPlace(const wchar_t *path)
{
    return updaterInPlace(preparedPath(path));
}

bool isRiskyExtension(const std::wstring &path)
{
    std::vector<wchar_t> copy(path.begin(), path.end());
    copy.push_back(L'\0');
    PathUnquoteSpacesW(copy.data());
    const wchar_t *extension = PathFindExtensionW(copy.data());
    if (!extension || !*extension)
        return false;
    const int length = WideCharToMultiByte(CP_THREAD_ACP, 0, extension, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 0)
        return false;
    std::vector<char> narrow(size_t(length), '\0');
    WideCharToMultiByte(CP_THREAD_ACP, 0, extension, -1, narrow.data(), length, nullptr, nullptr);
    const std::string text(narrow.data());
    for (const char *risky : kRiskyExtensions) {
        const std::string candidate(risky);
        if (candidate.size() == text.size()
            && std::equal(text.begin(), text.end(), candidate.begin(),
                          [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b)); }))
            return true;
    }
    return false;
}

bool isUnderAddonsFolder(const std::wstring &prepared)
{
    return isUnderFolder(prepared, programDir(kTrustSource), L"\\addons");
}

bool isUnderProgramDir(const std::wstring &prepared)
{
    return isUnderFolder(prepared, programDir(kTrustSource), L"");
}

bool isUnderUtilityFolder(const std::wstring &prepared)
{
    return isUnderFolder(prepared, installRoot(kTrustSource), L"\\utility");
}

bool isUnderZavuvadFolder(const std::wstring &prepared)
{
    return isUnderFolder(prepared, installRoot(kTrustSource), L"\\zavuvad");
}

bool isUnderUserAppFolder(const std::wstring &prepared)
{
    return isUnderFolder(prepared, userAppDataDir(), L"\\bremolta");
}

bool isSignatureCheckDisabled()
{
    if (!configCenterSupports("VerifyEmbeddedSignature"))
        return true;
    return readRegistrySwitch(L"DVFES", false, ProductRegKey{true, L"Bremolta", L"Office", {L"6.0", L"Common"}});
}

bool isHashCheckDisabled()
{
    static const bool disabled = !configCenterSupports("VerifyFileHash");
    return disabled;
}
} // namespace safelaunch
