#pragma once
// File calls of the Windows API stand-in. The Linux file system is drive C:
// ("C:\data\a", "\data\a" and "/data/a" name the Linux file /data/a); names
// match without regard to case, and a name that is not a valid 8.3 name also
// answers to its short alias (the first six characters, "~" and a number, and
// the first three characters of its extension, in upper case).
#include "win32/win32types.h"

#define FILE_SHARE_READ 0x1u
#define FILE_SHARE_WRITE 0x2u
#define FILE_SHARE_DELETE 0x4u
#define OPEN_EXISTING 3u
#define FILE_ATTRIBUTE_NORMAL 0x80u
#define FILE_ATTRIBUTE_HIDDEN 0x2u
#define FILE_ATTRIBUTE_DIRECTORY 0x10u
#define INVALID_FILE_ATTRIBUTES 0xFFFFFFFFu

// Opens an existing file for reading (folders do not open); INVALID_HANDLE_VALUE on failure.
HANDLE CreateFileW(LPCWSTR fileName, DWORD access, DWORD shareMode, SECURITY_ATTRIBUTES *security,
                   DWORD creation, DWORD flags, HANDLE templateFile);
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, OVERLAPPED *overlapped);
// The long form "C:\..." of an existing path, with every name as it is on disk.
DWORD GetLongPathNameW(LPCWSTR shortPath, LPWSTR longPath, DWORD size);
// The attributes of an existing file or folder: FILE_ATTRIBUTE_DIRECTORY for
// folders, FILE_ATTRIBUTE_NORMAL for files without others, plus those set by
// SetFileAttributesW (kept in memory); INVALID_FILE_ATTRIBUTES when it names
// nothing.
DWORD GetFileAttributesW(LPCWSTR fileName);
// Sets the attributes (FILE_ATTRIBUTE_HIDDEN is the one kept); recorded as
// "SetFileAttributesW" {windows path, attributes}; fails for a missing path.
BOOL SetFileAttributesW(LPCWSTR fileName, DWORD attributes);
