#include "safelaunch/configcenter.h"
#include "safelaunch/installpaths.h"
#include "safelaunch/loadedmodule.h"

#include "win32/win32modules.h"

namespace safelaunch {
namespace {
HMODULE configCenterModule()
{
    static const HMODULE module = []() -> HMODULE {
        const std::wstring folder = programDir(InstallPlaceSource::MachineFirst);
        if (folder.empty())
            return nullptr;
        return LoadLibraryW((folder + L"/" + appendDllSuffix(L"dunmoconfigcenter64")).c_str());
    }();
    return module;
}
} // namespace

void *configCenterFunction(const char *name)
{
    HMODULE module = configCenterModule();
    return module && name ? reinterpret_cast<void *>(GetProcAddress(module, name)) : nullptr;
}

bool configCenterSupports(const char *feature)
{
    typedef bool (*SupportFn)(const char *);
    static const SupportFn support = reinterpret_cast<SupportFn>(configCenterFunction("support"));
    return support ? support(feature) : true;
}
} // namespace safelaunch
