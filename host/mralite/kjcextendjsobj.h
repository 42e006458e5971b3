#pragma once
// The host's JS extension objects: the interface that the JS core drives and
// the template chain on which extension classes are built. A class derives
// from KJCExtendJsEventObj<Self>, defines its members in registerMembers()
// and may react in onCreated(); the template gives it reference counting, a
// class id, member dispatch by id, an event hub and the generic event members
// "addEventListener", "removeEventListener", "dispatchEvent" and
// "getAllEventInfo".
#include "mra/mratypes.h"
#include "mralite/kjscore.h"

#include <atomic>
#include <typeinfo>

struct IJSExtentionObject : public IUnknown
{
    virtual int classId() = 0;
    virtual QString memberName(int memberId) = 0;
    virtual int memberIdOf(const QString &name) = 0;
    virtual HRESULT invokeMethod(int memberId, const JSContextEnv &ctx, const KJSArgs &args, KJSVariant &ret,
                                 KJSVariant &ex) = 0;
    virtual HRESULT registerMembers() = 0;
    virtual void *getHostValue() = 0;
    virtual void onCreated() = 0;
    virtual void setHostValue(void *value) = 0;
    virtual int getMode() = 0;
    virtual void setMode(int mode) = 0;
};
MRA_DECLARE_IID(IJSExtentionObject, "{7A0C9A55-3B7E-4C61-9D4A-2F8E51C0B7A1}")

template <class I> class KJCVT_RefCountWarp : public I
{
public:
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override
    {
        const ULONG left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }
    ULONG refCount() const { return m_refs; }

protected:
    ~KJCVT_RefCountWarp() override = default;

private:
    std::atomic<ULONG> m_refs{1};
};

template <class I> class KJCUnknownWarp : public KJCVT_RefCountWarp<I>
{
public:
    HRESULT QueryInterface(REFIID riid, void **ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (riid == mra_iidof<IUnknown>() || riid == mra_iidof<I>()) {
            *ppv = static_cast<I *>(this);
            this->AddRef();
            return S_OK;
        }
        return E_NOINTERFACE;
    }
};

class KJCExtentionObjBase : public KJCUnknownWarp<IJSExtentionObject>
{
public:
    void *getHostValue() override { return m_hostValue; }
    void setHostValue(void *value) override { m_hostValue = value; }
    int getMode() override { return m_mode; }
    void setMode(int mode) override { m_mode = mode; }
    void onCreated() override {}

private:
    void *m_hostValue = nullptr;
    int m_mode = 0;
};

class KJCExtendJsObj : public KJCExtentionObjBase
{
public:
    QString memberName(int memberId) override;
    int memberIdOf(const QString &name) override;
    HRESULT invokeMethod(int memberId, const JSContextEnv &ctx, const KJSArgs &args, KJSVariant &ret,
                         KJSVariant &ex) override;
    HRESULT registerMembers() override;

protected:
    // Member table helpers for registerMembers().
    bool membersEmpty();
    int defineMember(const QString &name, const QList<KJSParam> &params, const KJSMemberHandler &handler,
                     int flags = 0, int resultKind = 0);
    void finishClass();
};

class KJCExtendJsObj_EventBase : public KJCExtendJsObj
{
public:
    // The hub of this object's class (cached after the first look-up).
    KJSEventHub *eventHub();

    // The generic members, usable as handlers by derived classes.
    static HRESULT addEventListenerMember(IJSExtentionObject *self, const JSContextEnv &ctx, const KJSArgs &args,
                                          KJSVariant &ret, KJSVariant &ex);
    static HRESULT removeEventListenerMember(IJSExtentionObject *self, const JSContextEnv &ctx,
                                             const KJSArgs &args, KJSVariant &ret, KJSVariant &ex);
    static HRESULT dispatchEventMember(IJSExtentionObject *self, const JSContextEnv &ctx, const KJSArgs &args,
                                       KJSVariant &ret, KJSVariant &ex);
    static HRESULT getAllEventInfoMember(IJSExtentionObject *self, const JSContextEnv &ctx, const KJSArgs &args,
                                         KJSVariant &ret, KJSVariant &ex);

    HRESULT registerMembers() override;

protected:
    // Defines the four generic members, in the host's order.
    void defineEventMembers();

private:
    KJSEventHub *m_hub = nullptr;
};

template <class T> class KJCExtendJsEventObj : public KJCExtendJsObj_EventBase
{
public:
    int classId() override
    {
        static int id = -1;
        if (id < 0) {
            if (KJSCore *core = mralite::GetMRAJSCore())
                id = core->classId(QString::fromLatin1(typeid(T).name()));
        }
        return id;
    }
};
