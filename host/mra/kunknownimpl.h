#pragma once
// Reference counting and QueryInterface for the stand-in's own objects.
// class KSlide : public KUnknownImpl<KSlide, ISlide, ITagged> { ... };
// answers IUnknown and each listed interface, nothing else.
#include "mra/mratypes.h"

#include <atomic>

template <class Derived, class... Interfaces> class KUnknownImpl : public Interfaces...
{
public:
    HRESULT QueryInterface(REFIID riid, void **ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (riid == mra_iidof<IUnknown>()) {
            *ppv = static_cast<IUnknown *>(static_cast<First *>(this));
        } else if (!(tryInterface<Interfaces>(riid, ppv) || ...)) {
            const HRESULT hr = queryExtra(riid, ppv);
            if (FAILED(hr) || !*ppv)
                return FAILED(hr) ? hr : E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override
    {
        const ULONG left = --m_refs;
        if (left == 0)
            delete static_cast<Derived *>(this);
        return left;
    }
    ULONG refCount() const { return m_refs; }

protected:
    virtual ~KUnknownImpl() = default;
    // Lets a class answer further IIDs (an object that is also another object's
    // interface); set *ppv without AddRef, the caller adds it.
    virtual HRESULT queryExtra(REFIID, void **) { return E_NOINTERFACE; }

private:
    template <class... Ts> struct FirstOf;
    template <class T, class... Ts> struct FirstOf<T, Ts...> { using type = T; };
    using First = typename FirstOf<Interfaces...>::type;

    template <class I> bool tryInterface(REFIID riid, void **ppv)
    {
        if (riid != mra_iidof<I>())
            return false;
        *ppv = static_cast<I *>(this);
        return true;
    }

    std::atomic<ULONG> m_refs{1};
};
