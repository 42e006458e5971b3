#include "safelaunch/safeshell.h"
#include "safelaunch/executabletrust.h"
#include "safelaunch/launchscenario.h"
#include "safelaunch/pathnormalization.h"
#include "safelaunch/sandboxscope.h"

#include <string>

namespace safelaunch {
namespace {
const DWORD kRequestSize = 112;
const int kLaunchScope = 2;

SHELLEXECUTEINFOW openRequest(const wchar_t *file)
{
    SHELLEXECUTEINFOW request = {};
    request.cbSize = kRequestSize;
    request.lpVerb = L"open";
    request.lpFile = file;
    request.nShow = SW_SHOWNORMAL;
    return request;
}

// "http://host..." or "https://host...": the only addresses handed on.
bool isWebAddress(const std::wstring &url)
{
    const size_t colon = url.find(L':');
    if (colon == std::wstring::npos)
        return false;
    const std::wstring scheme = url.substr(0, colon);
    if (!equalsIgnoringCase(scheme, L"http") && !equalsIgnoringCase(scheme, L"https"))
        return false;
    return url.compare(colon + 1, 2, L"//") == 0 && url.size() > colon + 3 && url[colon + 3] != L'/';
}
} // namespace

BOOL safeShellOpenFile(const wchar_t *path)
{
    SHELLEXECUTEINFOW request = openRequest(path);
    return safeShellExecute(&request);
}

BOOL safeShellOpenUrl(const wchar_t *url)
{
    if (!url || !*url || !PathIsURLW(url) || UrlIsOpaqueW(url) || UrlIsW(url, URLIS_FILEURL) || !isWebAddress(url))
        return FALSE;
    SHELLEXECUTEINFOW request = openRequest(url);
    SandboxScope scope(kLaunchScope);
    return ShellExecuteExW(&request);
}

BOOL safeShellExecute(SHELLEXECUTEINFOW *info)
{
    if (!info || info->cbSize != kRequestSize)
        return FALSE;
    if (info->fMask & (0x4u | 0x8u))
        return FALSE;
    if (!info->lpVerb || !*info->lpVerb || !info->lpFile || !*info->lpFile)
        return FALSE;
    // Every executable takes the executable check, whatever the verb, and the
    // shell gets the very path that was checked.
    const std::wstring prepared = preparedPath(info->lpFile);
    const int trusted = hasExtension(prepared, L".exe") ? verifyPreparedExecutableTrust(prepared)
                                                         : verifyPreparedOpenedFileTrust(prepared);
    if (!trusted)
        return FALSE;
    SHELLEXECUTEINFOW request = *info;
    request.lpFile = prepared.c_str();
    LaunchScenarioRecord record = makeLaunchScenarioRecord(L"zTorvaRunProcess", prepared.c_str(), info->lpParameters);
    BOOL launched = FALSE;
    {
        SandboxScope scope(kLaunchScope);
        launched = ShellExecuteExW(&request);
    }
    info->hInstApp = request.hInstApp;
    info->hProcess = request.hProcess;
    if (!record.scenarioId.empty())
        applyLaunchScenario(record, true);
    return launched;
}
} // namespace safelaunch
