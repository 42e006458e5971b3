#include "safelaunch/sandboxscope.h"

#include "win32/win32modules.h"

namespace safelaunch {
ISandboxManager *sandboxManager()
{
    static ISandboxManager *const manager = []() -> ISandboxManager * {
        HMODULE sandbox = GetModuleHandleW(L"pondrel.dll");
        auto get = sandbox ? reinterpret_cast<GetSandboxManagerFn>(GetProcAddress(sandbox, "GetSandboxManager")) : nullptr;
        return get ? get() : nullptr;
    }();
    return manager;
}

SandboxScope::SandboxScope(int kind)
    : m_kind(kind)
{
    set(true);
}

SandboxScope::~SandboxScope()
{
    set(false);
}

void SandboxScope::set(bool enter)
{
    ISandboxManager *manager = sandboxManager();
    if (!manager)
        return;
    switch (m_kind) {
    case 0: manager->setScope0(enter); break;
    case 1: manager->setScope1(enter); break;
    case 2: manager->setScope2(enter); break;
    case 3: manager->setScope3(enter); break;
    default: break;
    }
}
} // namespace safelaunch
