#pragma once
// Module calls of the Windows API stand-in. Only the modules the stand-in
// knows can be loaded, and only where their file exists: the system folder's
// "wintrust.dll", "version.dll" and "SHFolder.dll", and the suite's
// "dunmoconfigcenter64.dll" and "uwpimp.dll" wherever a test placed them. A
// bare name is searched in the executable's folder, then the system folder.
// "kernel32" is always loaded; "mralite.dll" is loaded while the host's lite
// library is; "pondrel.dll" is loaded when win32control says so.
#include "win32/win32types.h"

HMODULE LoadLibraryW(LPCWSTR fileName);
HMODULE GetModuleHandleW(LPCWSTR moduleName);
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
BOOL FreeLibrary(HMODULE module);

// "version.dll"
struct VS_FIXEDFILEINFO
{
    DWORD dwSignature;
    DWORD dwStrucVersion;
    DWORD dwFileVersionMS;
    DWORD dwFileVersionLS;
    DWORD dwProductVersionMS;
    DWORD dwProductVersionLS;
    DWORD dwFileFlagsMask;
    DWORD dwFileFlags;
    DWORD dwFileOS;
    DWORD dwFileType;
    DWORD dwFileSubtype;
    DWORD dwFileDateMS;
    DWORD dwFileDateLS;
};
typedef DWORD (*GetFileVersionInfoSizeWFn)(LPCWSTR fileName, LPDWORD handle);
typedef BOOL (*GetFileVersionInfoWFn)(LPCWSTR fileName, DWORD handle, DWORD length, LPVOID data);
typedef BOOL (*VerQueryValueWFn)(LPCVOID block, LPCWSTR subBlock, LPVOID *buffer, unsigned int *length);

// "kernel32"
typedef LONG (*GetCurrentPackageFamilyNameFn)(unsigned int *length, LPWSTR name);
