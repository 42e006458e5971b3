#pragma once
// A scope of the host's sandbox manager around a shell call.
#include "win32/isandboxmanager.h"

namespace safelaunch {
// The manager of the host's sandbox library when that library is already
// loaded in the process (it is never loaded here); looked up once. Null otherwise.
ISandboxManager *sandboxManager();

class SandboxScope
{
public:
    explicit SandboxScope(int kind);
    ~SandboxScope();
    SandboxScope(const SandboxScope &) = delete;
    SandboxScope &operator=(const SandboxScope &) = delete;

private:
    void set(bool enter);
    int m_kind;
};
} // namespace safelaunch
