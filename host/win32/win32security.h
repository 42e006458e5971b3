#pragma once
// Users, tokens, impersonation and process snapshots of the Windows API
// stand-in. Users are SID texts; the process's user, its session and the other
// processes of the machine are scripted through win32control.h.
#include "win32/win32types.h"

#define TOKEN_ASSIGN_PRIMARY 0x0001u
#define TOKEN_DUPLICATE 0x0002u
#define TOKEN_IMPERSONATE 0x0004u
#define TOKEN_QUERY 0x0008u
#define TOKEN_READ (STANDARD_RIGHTS_READ | TOKEN_QUERY)
#define PROCESS_QUERY_INFORMATION 0x0400u

enum TOKEN_INFORMATION_CLASS { TokenUser = 1 };

struct SID_AND_ATTRIBUTES
{
    PSID Sid;
    DWORD Attributes;
};
struct TOKEN_USER
{
    SID_AND_ATTRIBUTES User;
};

BOOL OpenThreadToken(HANDLE thread, DWORD access, BOOL openAsSelf, HANDLE *token);
BOOL OpenProcessToken(HANDLE process, DWORD access, HANDLE *token);
HANDLE OpenProcess(DWORD access, BOOL inheritHandle, DWORD processId);
BOOL ProcessIdToSessionId(DWORD processId, DWORD *sessionId);
BOOL GetTokenInformation(HANDLE token, TOKEN_INFORMATION_CLASS kind, LPVOID information, DWORD length,
                         DWORD *returnLength);
BOOL IsValidSid(PSID sid);
BOOL EqualSid(PSID first, PSID second);
// Impersonation belongs to the calling thread.
BOOL ImpersonateLoggedOnUser(HANDLE token);
BOOL RevertToSelf();

#define TH32CS_SNAPPROCESS 0x00000002u
struct PROCESSENTRY32W
{
    DWORD dwSize;
    DWORD cntUsage;
    DWORD th32ProcessID;
    ULONG_PTR th32DefaultHeapID;
    DWORD th32ModuleID;
    DWORD cntThreads;
    DWORD th32ParentProcessID;
    LONG pcPriClassBase;
    DWORD dwFlags;
    WCHAR szExeFile[MAX_PATH];
};
HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD processId);
BOOL Process32FirstW(HANDLE snapshot, PROCESSENTRY32W *entry);
BOOL Process32NextW(HANDLE snapshot, PROCESSENTRY32W *entry);
