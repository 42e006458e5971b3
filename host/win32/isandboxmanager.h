#pragma once
// The sandbox manager of the host's sandbox library "pondrel.dll", handed out
// by its export GetSandboxManager (no arguments). One scope method per scope
// kind, in kind order: true enters the scope, false leaves it.
class ISandboxManager
{
public:
    virtual void setScope0(bool enter) = 0;
    virtual void setScope1(bool enter) = 0;
    virtual void setScope2(bool enter) = 0;
    virtual void setScope3(bool enter) = 0;

protected:
    ~ISandboxManager() = default;
};
typedef ISandboxManager *(*GetSandboxManagerFn)();
