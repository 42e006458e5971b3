#include "safelaunch/loadedmodule.h"
#include "safelaunch/installpaths.h"

#include <cstdarg>
#include <cwchar>
#include <vector>

namespace safelaunch {
namespace {
struct VersionApi
{
    HMODULE module = nullptr;
    GetFileVersionInfoSizeWFn size = nullptr;
    GetFileVersionInfoWFn read = nullptr;
    VerQueryValueWFn query = nullptr;
    bool looked[3] = {false, false, false};
};

VersionApi &versionApi()
{
    static VersionApi api = [] {
        VersionApi made;
        const std::wstring system = systemDirectory();
        if (!system.empty())
            made.module = LoadLibraryW((system + L"\\version.dll").c_str());
        return made;
    }();
    return api;
}

template <class F>
F versionFunction(F &slot, int index, const char *name)
{
    VersionApi &api = versionApi();
    if (!api.looked[index] && api.module) {
        slot = reinterpret_cast<F>(GetProcAddress(api.module, name));
        api.looked[index] = true;
    }
    return slot;
}
} // namespace

FARPROC moduleFunction(LoadedModule &module, const char *name)
{
    if (!name)
        return nullptr;
    auto known = module.exports.find(name);
    if (known != module.exports.end())
        return known->second;
    if (!module.handle) {
        // Only by full path: a bare name would be searched for along the
        // loader's path, where anyone may have placed a file of that name.
        if (module.path.empty())
            return nullptr;
        module.handle = LoadLibraryW(module.path.c_str());
        if (!module.handle)
            return nullptr;
    }
    FARPROC address = GetProcAddress(module.handle, name);
    module.exports[name] = address;
    return address;
}

LoadedModule &uwpImportModule()
{
    static LoadedModule module = [] {
        LoadedModule made;
        const std::wstring folder = programDir(InstallPlaceSource::MachineFirst);
        if (!folder.empty())
            made.path = folder + L"\\uwpimp.dll";
        return made;
    }();
    return module;
}

std::wstring fileVersionText(const std::wstring &path)
{
    VersionApi &api = versionApi();
    auto size = versionFunction(api.size, 0, "GetFileVersionInfoSizeW");
    auto read = versionFunction(api.read, 1, "GetFileVersionInfoW");
    auto query = versionFunction(api.query, 2, "VerQueryValueW");
    if (!size || !read || !query)
        return std::wstring();
    DWORD handle = 0;
    const DWORD length = size(path.c_str(), &handle);
    if (length == 0)
        return std::wstring();
    std::vector<BYTE> block(length);
    if (!read(path.c_str(), handle, length, block.data()))
        return std::wstring();
    void *fixed = nullptr;
    unsigned int fixedLength = 0;
    if (!query(block.data(), L"\\", &fixed, &fixedLength) || !fixed || fixedLength < sizeof(VS_FIXEDFILEINFO))
        return std::wstring();
    const auto *info = static_cast<const VS_FIXEDFILEINFO *>(fixed);
    wchar_t text[259];
    if (formatText(text, 259, L"%d.%d.%d.%d", int(info->dwFileVersionMS >> 16), int(info->dwFileVersionMS & 0xffff),
                   int(info->dwFileVersionLS >> 16), int(info->dwFileVersionLS & 0xffff))
        < 0)
        return std::wstring();
    return text;
}

int formatText(wchar_t *buffer, size_t capacity, const wchar_t *format, ...)
{
    if (!buffer || capacity == 0 || !format)
        return -1;
    va_list args;
    va_start(args, format);
    const int n = std::vswprintf(buffer, capacity, format, args);
    va_end(args);
    if (n < 0)
        buffer[0] = L'\0';
    return n;
}

std::wstring appendDllSuffix(const std::wstring &name)
{
    return name + L".dll";
}
} // namespace safelaunch
