#include "mralite/kjcextendjsobj.h"

#include <QJsonArray>

QString KJCExtendJsObj::memberName(int memberId)
{
    KJSCore *core = mralite::GetMRAJSCore();
    const QStringList names = core ? core->memberNames(classId()) : QStringList();
    return memberId >= 0 && memberId < names.size() ? names[memberId] : QString();
}

int KJCExtendJsObj::memberIdOf(const QString &name)
{
    KJSCore *core = mralite::GetMRAJSCore();
    return core ? core->memberId(classId(), name) : -1;
}

HRESULT KJCExtendJsObj::invokeMethod(int memberId, const JSContextEnv &ctx, const KJSArgs &args, KJSVariant &ret,
                                     KJSVariant &ex)
{
    KJSCore *core = mralite::GetMRAJSCore();
    if (!core)
        return E_FAIL;
    return core->invokeMember(classId(), memberId, this, ctx, args, ret, ex);
}

HRESULT KJCExtendJsObj::registerMembers()
{
    finishClass();
    return S_OK;
}

bool KJCExtendJsObj::membersEmpty()
{
    KJSCore *core = mralite::GetMRAJSCore();
    return core && core->memberCount(classId()) == 0;
}

int KJCExtendJsObj::defineMember(const QString &name, const QList<KJSParam> &params, const KJSMemberHandler &handler,
                                 int flags, int resultKind)
{
    KJSCore *core = mralite::GetMRAJSCore();
    return core ? core->defineMember(classId(), name, params, handler, flags, resultKind) : -1;
}

void KJCExtendJsObj::finishClass()
{
    if (KJSCore *core = mralite::GetMRAJSCore())
        core->finishClass(classId());
}

KJSEventHub *KJCExtendJsObj_EventBase::eventHub()
{
    if (!m_hub) {
        if (KJSCore *core = mralite::GetMRAJSCore())
            m_hub = core->eventHub(classId());
    }
    return m_hub;
}

static KJSEventHub *hubOf(IJSExtentionObject *self)
{
    auto *obj = dynamic_cast<KJCExtendJsObj_EventBase *>(self);
    return obj ? obj->eventHub() : nullptr;
}

HRESULT KJCExtendJsObj_EventBase::addEventListenerMember(IJSExtentionObject *self, const JSContextEnv &ctx,
                                                         const KJSArgs &args, KJSVariant &, KJSVariant &ex)
{
    KJSEventHub *hub = hubOf(self);
    if (!hub || args.size() < 2)
        return E_FAIL;
    return hub->addListener(args[0].toString(), ctx, args[1], ex);
}

HRESULT KJCExtendJsObj_EventBase::removeEventListenerMember(IJSExtentionObject *self, const JSContextEnv &ctx,
                                                            const KJSArgs &args, KJSVariant &, KJSVariant &ex)
{
    KJSEventHub *hub = hubOf(self);
    if (!hub || args.isEmpty())
        return E_FAIL;
    return hub->removeListener(args[0].toString(), ctx, args.size() > 1 ? args[1] : KJSVariant(), ex);
}

HRESULT KJCExtendJsObj_EventBase::dispatchEventMember(IJSExtentionObject *self, const JSContextEnv &ctx,
                                                      const KJSArgs &args, KJSVariant &, KJSVariant &)
{
    KJSEventHub *hub = hubOf(self);
    if (!hub || args.isEmpty())
        return S_OK;
    JSContextEnv target = ctx;
    if (args.size() > 1 && args[1].toJson().isBool() && !args[1].toBool())
        target = JSContextEnv::allPages();
    hub->fire(args[0].toString(), target, args.mid(2));
    return S_OK;
}

HRESULT KJCExtendJsObj_EventBase::getAllEventInfoMember(IJSExtentionObject *self, const JSContextEnv &,
                                                        const KJSArgs &, KJSVariant &ret, KJSVariant &)
{
    KJSEventHub *hub = hubOf(self);
    if (!hub)
        return E_FAIL;
    ret = KJSVariant(QJsonArray::fromStringList(hub->allEvents()));
    return S_OK;
}

void KJCExtendJsObj_EventBase::defineEventMembers()
{
    defineMember(QStringLiteral("addEventListener"),
                 {{KJSArg_Text, QStringLiteral("eventName")}, {KJSArg_Any, QStringLiteral("callback")}},
                 &addEventListenerMember);
    defineMember(QStringLiteral("removeEventListener"),
                 {{KJSArg_Text, QStringLiteral("eventName")}, {KJSArg_Any, QStringLiteral("callback"), {}, true}},
                 &removeEventListenerMember);
    defineMember(QStringLiteral("dispatchEvent"),
                 {{KJSArg_Text, QStringLiteral("eventName")},
                  {KJSArg_Any, QStringLiteral("isInsidePlugin"), {}, true}},
                 &dispatchEventMember);
    defineMember(QStringLiteral("getAllEventInfo"), {}, &getAllEventInfoMember);
}

HRESULT KJCExtendJsObj_EventBase::registerMembers()
{
    if (memberIdOf(QStringLiteral("addEventListener")) < 0)
        defineEventMembers();
    finishClass();
    return S_OK;
}
