#pragma once
// IUnknown for an object that lives by other means (a QObject owned by its
// parent, a member): QueryInterface answers IUnknown and the listed
// interface, AddRef and Release count nothing and never delete.
#include "mra/mratypes.h"

// The QueryInterface of an object that answers IUnknown and Interface with itself.
template <class Interface> HRESULT answerOwnInterface(Interface *self, REFIID riid, void **ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    if (riid == mra_iidof<IUnknown>() || riid == mra_iidof<Interface>()) {
        *ppv = self;
        return S_OK;
    }
    return E_NOINTERFACE;
}

template <class Interface> class KFakeUnknown : public Interface
{
public:
    HRESULT QueryInterface(REFIID riid, void **ppv) override
    {
        return answerOwnInterface<Interface>(this, riid, ppv);
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }

protected:
    ~KFakeUnknown() override = default;
};
