#include "panels/web/kjyexaiwebeventobj.h"

#include "panels/web/kjyexaiwebhandle.h"
#include "panels/web/kyexaiwebmanager.h"
#include "panels/web/kyexpagetrust.h"
#include "transport/shared/kyexpageboundary.h"

#include "mralite/kjsapiutil.h"

#include "mralite/kzepextentionapimgr.h"

namespace {
KjYexAiWebHandle *handle()
{
    return KjYexAiWebHandle::instance();
}

// Every member answers only a page that may hold the object now: the
// calling frame's current address decides, not the view it lies in.
bool admitted(const JSContextEnv &ctx)
{
    return kyexpagetrust::admitBridgeCall(ctx, QStringLiteral("YexAiWeb"));
}

KJSParam jsonParam(const QString &name)
{
    return {KJSArg_JsonValue, name, QString(), false};
}
} // namespace

bool KjYexAiWebEventObj::registerExtension()
{
    static const bool done = [] {
        KZepExtentionAPIMgr::getInstance()->registerExtentionObject(
            QStringLiteral("YexAiWeb"), &KjYexAiWebEventObj::factory,
            mralite::getDefaultBrowsersGroup(QStringLiteral("YexAiPage")));
        return true;
    }();
    return done;
}

HRESULT KjYexAiWebEventObj::factory(void *hostArg1, void *hostArg2)
{
    static KjYexAiWebEventObj *object = new KjYexAiWebEventObj; // one reference kept for the process
    object->setMode(3);
    object->AddRef();
    KJSCore *core = mralite::GetMRAJSCore();
    if (!core) {
        object->Release();
        return E_FAIL;
    }
    core->bindObject(object, hostArg1, hostArg2);
    object->Release(); // the binding holds its own reference
    return S_OK;
}

void KjYexAiWebEventObj::onCreated()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    handle()->setEventHub(eventHub());
}

KYexPageBoundary::PageEvents KjYexAiWebEventObj::pageEvents()
{
    return kyexpagetrust::pageEvents(QStringLiteral("YexAiWeb"), eventHub(),
                                     [](const QString &name) { return handle()->isProgramEventName(name); });
}

HRESULT KjYexAiWebEventObj::registerMembers()
{
    if (!membersEmpty()) {
        finishClass();
        return S_OK;
    }
    using Handler = HRESULT (KjYexAiWebHandle::*)(const JSContextEnv &, const KJSArgs &, KJSVariant &, KJSVariant &);
    // Each member answers a page that may hold the object now, and only with
    // the arguments it declares; everything else is refused before it runs.
    const auto member = [this](const QString &name, const QList<KJSParam> &params, Handler handler, bool admit) {
        defineMember(name, params,
                     [name, params, handler, admit](IJSExtentionObject *, const JSContextEnv &ctx, const KJSArgs &a,
                                                    KJSVariant &r, KJSVariant &e) -> HRESULT {
                         if (admit && !admitted(ctx))
                             return E_FAIL;
                         const QString error = KYexPageBoundary::checkArguments(params, a);
                         if (!error.isEmpty()) {
                             KJSApiUtil::setRetVal(r, false, error);
                             return E_FAIL;
                         }
                         return (handle()->*handler)(ctx, a, r, e);
                     });
    };
    // dispatch judges the page itself (with the answers of the powers).
    member(QStringLiteral("dispatch"), {jsonParam(QStringLiteral("args"))}, &KjYexAiWebHandle::dispatch, false);
    member(QStringLiteral("dispatchCallback"),
           {jsonParam(QStringLiteral("args")), {KJSArg_Function, QStringLiteral("callback")}},
           &KjYexAiWebHandle::dispatchCallback, true);
    member(QStringLiteral("setReferenceContent"), {jsonParam(QStringLiteral("args"))},
           &KjYexAiWebHandle::setReferenceContent, true);
    member(QStringLiteral("aiReferenceClosed"), {jsonParam(QStringLiteral("args"))},
           &KjYexAiWebHandle::aiReferenceClosed, true);
    member(QStringLiteral("showToastTip"), {jsonParam(QStringLiteral("args"))}, &KjYexAiWebHandle::showToastTip, true);
    member(QStringLiteral("getSessLocalFileId"), {jsonParam(QStringLiteral("args"))},
           &KjYexAiWebHandle::getSessLocalFileId, true);
    defineMember(QStringLiteral("addEventListener"), KYexPageBoundary::pageEventParams(QStringLiteral("addEventListener")),
                 [](IJSExtentionObject *o, const JSContextEnv &ctx, const KJSArgs &a, KJSVariant &r, KJSVariant &e) {
                     return KYexPageBoundary::addEventListener(static_cast<KjYexAiWebEventObj *>(o)->pageEvents(), ctx, a, r, e);
                 });
    defineMember(QStringLiteral("removeEventListener"),
                 KYexPageBoundary::pageEventParams(QStringLiteral("removeEventListener")),
                 [](IJSExtentionObject *o, const JSContextEnv &ctx, const KJSArgs &a, KJSVariant &r, KJSVariant &e) {
                     return KYexPageBoundary::removeEventListener(static_cast<KjYexAiWebEventObj *>(o)->pageEvents(), ctx, a, r, e);
                 });
    defineMember(QStringLiteral("dispatchEvent"), KYexPageBoundary::pageEventParams(QStringLiteral("dispatchEvent")),
                 [](IJSExtentionObject *o, const JSContextEnv &ctx, const KJSArgs &a, KJSVariant &r, KJSVariant &) {
                     return KYexPageBoundary::dispatchEvent(static_cast<KjYexAiWebEventObj *>(o)->pageEvents(), ctx, a, r);
                 });
    defineMember(QStringLiteral("getAllEventInfo"), {},
                 [](IJSExtentionObject *o, const JSContextEnv &ctx, const KJSArgs &, KJSVariant &r, KJSVariant &) {
                     return KYexPageBoundary::getAllEventInfo(static_cast<KjYexAiWebEventObj *>(o)->pageEvents(), ctx, r);
                 });
    finishClass();
    return S_OK;
}
