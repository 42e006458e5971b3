#include "safelaunch/userhive.h"

#include "win32/win32system.h"

#include <cwctype>
#include <vector>

namespace safelaunch {
namespace {
bool sameNameIgnoringCase(const wchar_t *a, const wchar_t *b)
{
    for (; *a && *b; ++a, ++b) {
        if (towlower(*a) != towlower(*b))
            return false;
    }
    return *a == *b;
}

// The user SID of a token, copied; empty when it cannot be read.
std::vector<BYTE> tokenUser(HANDLE token)
{
    DWORD needed = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &needed);
    if (needed == 0)
        return {};
    std::vector<BYTE> buffer(needed);
    if (!GetTokenInformation(token, TokenUser, buffer.data(), needed, &needed))
        return {};
    return buffer;
}

PSID sidOf(std::vector<BYTE> &information)
{
    return information.empty() ? nullptr : reinterpret_cast<TOKEN_USER *>(information.data())->User.Sid;
}
} // namespace

HKEY currentUserHive()
{
    static HKEY hive = nullptr;
    if (hive)
        return hive;
    const bool impersonating = impersonateShellUser();
    HKEY opened = nullptr;
    if (RegOpenCurrentUser(KEY_ALL_ACCESS, &opened) == ERROR_SUCCESS)
        hive = opened;
    if (impersonating)
        RevertToSelf();
    return hive;
}

bool impersonateShellUser()
{
    HANDLE threadToken = nullptr;
    if (OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &threadToken)) {
        CloseHandle(threadToken);
        return false;
    }
    if (GetLastError() != ERROR_NO_TOKEN)
        return false;
    HANDLE shellToken = findShellUserToken();
    if (!shellToken)
        return false;
    HANDLE processToken = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_READ, &processToken)) {
        CloseHandle(shellToken);
        return false;
    }
    std::vector<BYTE> shellUser = tokenUser(shellToken);
    std::vector<BYTE> processUser = tokenUser(processToken);
    PSID shellSid = sidOf(shellUser);
    PSID processSid = sidOf(processUser);
    if (shellSid && processSid && IsValidSid(shellSid) && IsValidSid(processSid) && EqualSid(shellSid, processSid)) {
        CloseHandle(shellToken);
        CloseHandle(processToken);
        return false;
    }
    const BOOL impersonated = ImpersonateLoggedOnUser(shellToken);
    CloseHandle(shellToken);
    CloseHandle(processToken);
    return impersonated != FALSE;
}

HANDLE findShellUserToken()
{
    DWORD session = 0;
    if (!ProcessIdToSessionId(GetCurrentProcessId(), &session) || session == 0xFFFFFFFFu)
        return nullptr;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE || !snapshot)
        return nullptr;
    std::vector<DWORD> shells;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        if (sameNameIgnoringCase(entry.szExeFile, L"explorer.exe"))
            shells.push_back(entry.th32ProcessID);
    }
    CloseHandle(snapshot);
    for (DWORD pid : shells) {
        DWORD shellSession = 0;
        if (!ProcessIdToSessionId(pid, &shellSession) || shellSession != session)
            continue;
        HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | SYNCHRONIZE, FALSE, pid);
        if (!process)
            continue;
        HANDLE token = nullptr;
        const BOOL opened = OpenProcessToken(
            process, TOKEN_QUERY | TOKEN_IMPERSONATE | TOKEN_DUPLICATE | TOKEN_ASSIGN_PRIMARY, &token);
        CloseHandle(process);
        if (opened)
            return token;
    }
    return nullptr;
}
} // namespace safelaunch
