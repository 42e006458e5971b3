#pragma once
// Optional modules loaded on first need, their exports, and the version
// resource of files (through the system's "version.dll").
#include "win32/win32modules.h"

#include <map>
#include <string>

namespace safelaunch {
struct LoadedModule
{
    HMODULE handle = nullptr;
    std::wstring path;  // a full path; a module without one is never loaded
    std::map<std::string, FARPROC> exports;  // null results too
};

// The export of module, loading it on first need; null when either is missing.
FARPROC moduleFunction(LoadedModule &module, const char *name);
// The suite's library for packaged installations, programDir + "\uwpimp.dll".
LoadedModule &uwpImportModule();
// The file version "a.b.c.d" of a file's version resource; empty when it has none.
std::wstring fileVersionText(const std::wstring &path);
// vswprintf into buffer; the length written, or -1.
int formatText(wchar_t *buffer, size_t capacity, const wchar_t *format, ...);
std::wstring appendDllSuffix(const std::wstring &name);
} // namespace safelaunch
