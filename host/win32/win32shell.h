#pragma once
// Shell and path-text calls of the Windows API stand-in.
#include "win32/win32types.h"

struct SHELLEXECUTEINFOW
{
    DWORD cbSize;
    ULONG fMask;
    HWND hwnd;
    LPCWSTR lpVerb;
    LPCWSTR lpFile;
    LPCWSTR lpParameters;
    LPCWSTR lpDirectory;
    int nShow;
    HINSTANCE hInstApp;
    void *lpIDList;
    LPCWSTR lpClass;
    HKEY hkeyClass;
    DWORD dwHotKey;
    union {
        HANDLE hIcon;
        HANDLE hMonitor;
    };
    HANDLE hProcess;
};
static_assert(sizeof(SHELLEXECUTEINFOW) == 112, "the shell request has its 64-bit size");

#define SEE_MASK_IDLIST 0x00000004u
#define SEE_MASK_INVOKEIDLIST 0x0000000Cu
#define SW_SHOWNORMAL 1

// Starts the target without a shell: an executable itself, anything else with
// the program of its extension's or URL scheme's handler (HKEY_CLASSES_ROOT\
// <extension or scheme>\shell\<verb>\command), the target as its one argument.
BOOL ShellExecuteExW(SHELLEXECUTEINFOW *info);

// Path texts (no file-system access unless named).
BOOL PathFileExistsW(LPCWSTR path);
BOOL PathCanonicalizeW(LPWSTR destination, LPCWSTR source);
void PathUnquoteSpacesW(LPWSTR path);
LPWSTR PathFindExtensionW(LPCWSTR path);
BOOL PathIsPrefixW(LPCWSTR prefix, LPCWSTR path);
BOOL PathIsRelativeW(LPCWSTR path);
BOOL PathIsURLW(LPCWSTR path);
BOOL UrlIsOpaqueW(LPCWSTR url);
enum URLIS { URLIS_URL, URLIS_OPAQUE, URLIS_NOHISTORY, URLIS_FILEURL, URLIS_APPLIABLE, URLIS_DIRECTORY, URLIS_HASQUERY };
BOOL UrlIsW(LPCWSTR url, URLIS kind);

// Shell folders, reached through "SHFolder.dll".
#define CSIDL_APPDATA 0x001a
#define SHGFP_TYPE_CURRENT 0
typedef HRESULT (*SHGetFolderPathWFn)(HWND owner, int folder, HANDLE token, DWORD flags, LPWSTR path);
