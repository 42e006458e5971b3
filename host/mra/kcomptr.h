#pragma once
// A small owning smart pointer for reference-counted host interfaces: it holds
// one reference and releases it when it lets go.
#include "mra/mratypes.h"

#include <utility>

template <class T> class KComPtr
{
public:
    KComPtr() = default;
    KComPtr(std::nullptr_t) {}
    // Takes a new reference on p.
    explicit KComPtr(T *p) : m_p(p)
    {
        if (m_p)
            m_p->AddRef();
    }
    KComPtr(const KComPtr &o) : KComPtr(o.m_p) {}
    KComPtr(KComPtr &&o) noexcept : m_p(o.m_p) { o.m_p = nullptr; }
    ~KComPtr() { reset(); }
    KComPtr &operator=(const KComPtr &o)
    {
        KComPtr(o).swap(*this);
        return *this;
    }
    KComPtr &operator=(KComPtr &&o) noexcept
    {
        KComPtr(std::move(o)).swap(*this);
        return *this;
    }

    // Adopts p without adding a reference (for out-parameters that already hold one).
    static KComPtr adopt(T *p)
    {
        KComPtr r;
        r.m_p = p;
        return r;
    }
    void reset()
    {
        if (m_p) {
            T *p = m_p;
            m_p = nullptr;
            p->Release();
        }
    }
    T *detach()
    {
        T *p = m_p;
        m_p = nullptr;
        return p;
    }
    void swap(KComPtr &o) noexcept { std::swap(m_p, o.m_p); }
    // For out-parameters: releases what it holds and gives the slot.
    T **put()
    {
        reset();
        return &m_p;
    }
    void **putVoid() { return reinterpret_cast<void **>(put()); }

    T *get() const { return m_p; }
    T *operator->() const { return m_p; }
    T &operator*() const { return *m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    bool operator==(const KComPtr &o) const { return m_p == o.m_p; }
    bool operator!=(const KComPtr &o) const { return m_p != o.m_p; }

    // QueryInterface into another pointer type; empty on failure.
    template <class U> KComPtr<U> query() const
    {
        KComPtr<U> r;
        if (m_p)
            m_p->QueryInterface(mra_iidof<U>(), r.putVoid());
        return r;
    }

private:
    T *m_p = nullptr;
};
