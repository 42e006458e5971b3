#include "safelaunch/installpaths.h"
#include "safelaunch/loadedmodule.h"
#include "safelaunch/registryaccess.h"
#include "safelaunch/userhive.h"

#include "win32/win32shell.h"
#include "win32/win32system.h"

namespace safelaunch {
namespace {
const wchar_t kCommonKey[] = L"Software\\Bremolta\\Office\\6.0\\Common";
const wchar_t kUninstallKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Bremolta Office";
const wchar_t kUwpKey[] = L"Software\\Bremolta\\Office\\6.0\\Common\\uwp";
const DWORD kPathCapacity = 260;

std::wstring readInstallPlace(const wchar_t *key, const wchar_t *value, InstallPlaceSource source)
{
    return source == InstallPlaceSource::MachineFirst ? readMachineOrUserString(key, value, true)
                                                      : readUserOrMachineString(key, value, true);
}

bool exists(const std::wstring &path)
{
    return !path.empty() && PathFileExistsW(path.c_str());
}

std::wstring processPath()
{
    wchar_t buffer[kPathCapacity];
    const DWORD length = GetModuleFileNameW(nullptr, buffer, kPathCapacity);
    if (length == 0 || length >= kPathCapacity)
        return std::wstring();
    return std::wstring(buffer, length);
}

std::wstring withoutLastComponent(const std::wstring &path)
{
    const size_t slash = path.rfind(L'\\');
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}
} // namespace

std::wstring programDir(InstallPlaceSource source)
{
    const std::wstring own = moduleDir();
    if (!own.empty() && PathFileExistsW((own + L"\\mra.dll").c_str()))
        return own;
    std::wstring root = readInstallPlace(kCommonKey, L"InstallRoot", source);
    if (!exists(root))
        root = readInstallPlace(kUninstallKey, L"LocationRoot", source);
    if (exists(root))
        return root + L"\\verezu6";
    const std::wstring exe = processPath();
    const size_t slash = exe.rfind(L'\\');
    if (slash != std::wstring::npos && exe.compare(slash + 1, std::wstring::npos, L"mralaunch.exe") == 0) {
        const std::wstring version = fileVersionText(exe);
        const std::wstring folder = exe.substr(0, slash) + L"\\" + version + L"\\verezu6";
        if (!version.empty() && exists(folder))
            return folder;
    }
    return std::wstring();
}

std::wstring installRoot(InstallPlaceSource source)
{
    return readInstallPlace(kCommonKey, L"InstallRoot", source);
}

std::wstring launcherPath(InstallPlaceSource source)
{
    return withoutLastComponent(withoutLastComponent(programDir(source))) + L"\\" + L"mralaunch.exe";
}

std::wstring moduleDir()
{
    return withoutLastComponent(processPath());
}

std::wstring userAppDataDir()
{
    static std::wstring cache;
    if (!cache.empty())
        return cache;
    if (isPackagedProcess())
        cache = packagedAppDataDir(false);
    const std::wstring system = systemDirectory();
    if (!system.empty()) {
        if (HMODULE shell = LoadLibraryW((system + L"\\SHFolder.dll").c_str())) {
            auto getFolder = reinterpret_cast<SHGetFolderPathWFn>(GetProcAddress(shell, "SHGetFolderPathW"));
            wchar_t buffer[kPathCapacity] = {};
            if (getFolder && getFolder(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, buffer) >= 0)
                cache = buffer;
            FreeLibrary(shell);
        }
    }
    return cache;
}

std::wstring packagedAppDataDir(bool refresh)
{
    static std::wstring cache;
    if (cache.empty())
        cache = readUserOrMachineString(kUwpKey, L"Appdata", true);
    if (cache.empty() || refresh) {
        typedef const wchar_t *(*AppDataPathFn)(void *);
        if (auto appDataPath = reinterpret_cast<AppDataPathFn>(moduleFunction(uwpImportModule(), "appDataPath"))) {
            const wchar_t *answer = appDataPath(nullptr);
            cache = answer ? answer : L"";
        }
    }
    if (refresh)
        writeRegistryString(currentUserHive(), kUwpKey, L"Appdata", cache.c_str());
    return cache;
}

std::wstring systemDirectory()
{
    wchar_t buffer[kPathCapacity];
    const DWORD length = GetSystemDirectoryW(buffer, kPathCapacity);
    if (length == 0 || length >= kPathCapacity)
        return std::wstring();
    return std::wstring(buffer, length);
}

bool isPackagedProcess()
{
    static const bool packaged = [] {
        HMODULE kernel = GetModuleHandleW(L"kernel32");
        auto familyName = kernel ? reinterpret_cast<GetCurrentPackageFamilyNameFn>(
                                       GetProcAddress(kernel, "GetCurrentPackageFamilyName"))
                                 : nullptr;
        unsigned int length = 0;
        return familyName && familyName(&length, nullptr) == ERROR_INSUFFICIENT_BUFFER;
    }();
    return packaged;
}
} // namespace safelaunch
