#include "panels/web/kjyexaiwebeventobj.h"

#include "panels/web/kjyexaiwebhandle.h"
#include "panels/web/kyexaiwebmanager.h"
#include "panels/web/kyexpagetrust.h"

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

HRESULT KjYexAiWebEventObj::registerMembers()
{
    if (!membersEmpty()) {
        finishClass();
        return S_OK;
    }
    defineMember(QStringLiteral("dispatch"), {jsonParam(QStringLiteral("args"))},
                 [](IJSExtentionObject *, const JSContextEnv &ctx, const KJSArgs &a, KJSVariant &r, KJSVariant &e) {
                     return handle()->dispatch(ctx, a, r, e); // checks the page itself
                 });
    defineMember(QStringLiteral("dispatchCallback"),
                 {jsonParam(QStringLiteral("args")), {KJSArg_Function, QStringLiteral("callback")}},
                 [](IJSExtentionObject *, const JSContextEnv &ctx, const KJSArgs &a, KJSVariant &r, KJSVariant &e) {
                     return admitted(ctx) ? handle()->dispatchCallback(ctx, a, r, e) : E_FAIL;
                 });
    defineMember(QStringLiteral("setReferenceContent"), {jsonParam(QStringLiteral("args"))},
                 [](IJSExtentionObject *, const JSContextEnv &ctx, const KJSArgs &a, KJSVariant &r, KJSVariant &e) {
                     return admitted(ctx) ? handle()->setReferenceContent(ctx, a, r, e) : E_FAIL;
                 });
    defineMember(QStringLiteral("aiReferenceClosed"), {jsonParam(QStringLiteral("args"))},
                 [](IJSExtentionObject *, const JSContextEnv &ctx, const KJSArgs &a, KJSVariant &r, KJSVariant &e) {
                     return admitted(ctx) ? handle()->aiReferenceClosed(ctx, a, r, e) : E_FAIL;
                 });
    defineMember(QStringLiteral("showToastTip"), {jsonParam(QStringLiteral("args"))},
                 [](IJSExtentionObject *, const JSContextEnv &ctx, const KJSArgs &a, KJSVariant &r, KJSVariant &e) {
                     return admitted(ctx) ? handle()->showToastTip(ctx, a, r, e) : E_FAIL;
                 });
    defineMember(QStringLiteral("getSessLocalFileId"), {jsonParam(QStringLiteral("args"))},
                 [](IJSExtentionObject *, const JSContextEnv &ctx, const KJSArgs &a, KJSVariant &r, KJSVariant &e) {
                     return admitted(ctx) ? handle()->getSessLocalFileId(ctx, a, r, e) : E_FAIL;
                 });
    defineMember(QStringLiteral("addEventListener"),
                 {{KJSArg_Text, QStringLiteral("eventName")}, {KJSArg_Any, QStringLiteral("callback")}},
                 [](IJSExtentionObject *o, const JSContextEnv &ctx, const KJSArgs &a, KJSVariant &r, KJSVariant &e) {
                     return admitted(ctx) ? KJCExtendJsObj_EventBase::addEventListenerMember(o, ctx, a, r, e) : E_FAIL;
                 });
    defineMember(QStringLiteral("removeEventListener"),
                 {{KJSArg_Text, QStringLiteral("eventName")}, {KJSArg_Any, QStringLiteral("callback"), {}, true}},
                 [](IJSExtentionObject *o, const JSContextEnv &ctx, const KJSArgs &a, KJSVariant &r, KJSVariant &e) {
                     return admitted(ctx) ? KJCExtendJsObj_EventBase::removeEventListenerMember(o, ctx, a, r, e) : E_FAIL;
                 });
    defineMember(QStringLiteral("dispatchEvent"),
                 {{KJSArg_Text, QStringLiteral("eventName")},
                  {KJSArg_Any, QStringLiteral("isInsidePlugin"), {}, true}},
                 [](IJSExtentionObject *o, const JSContextEnv &ctx, const KJSArgs &a, KJSVariant &r, KJSVariant &e) {
                     return admitted(ctx) ? KjYexAiWebEventObj::dispatchEventMember(o, ctx, a, r, e) : E_FAIL;
                 });
    defineMember(QStringLiteral("getAllEventInfo"), {}, [](IJSExtentionObject *o, const JSContextEnv &ctx, const KJSArgs &a, KJSVariant &r, KJSVariant &e) {
                     return admitted(ctx) ? KJCExtendJsObj_EventBase::getAllEventInfoMember(o, ctx, a, r, e) : E_FAIL;
                 });
    finishClass();
    return S_OK;
}

HRESULT KjYexAiWebEventObj::dispatchEventMember(IJSExtentionObject *self, const JSContextEnv &ctx,
                                                const KJSArgs &args, KJSVariant &, KJSVariant &)
{
    auto *obj = static_cast<KjYexAiWebEventObj *>(self);
    KJSEventHub *hub = obj ? obj->eventHub() : nullptr;
    if (!hub || args.isEmpty())
        return S_OK;
    const QString name = args[0].toString();
    // A page cannot fire under the names of the program's own events, so it
    // cannot pose as a controller or the reference panel.
    if (handle()->isProgramEventName(name))
        return E_FAIL;
    const bool toAll = args.size() > 1 && args[1].toJson().isBool() && !args[1].toBool();
    const KJSArgs values = args.mid(2);
    QString docId;
    if (!toAll || !KYexAiWebManager::instance()->pageDocId(ctx, &docId)) {
        hub->fire(name, ctx, values); // the caller's own page
        return S_OK;
    }
    // "All pages" reaches the pages of the caller's own document.
    for (int browser : KYexAiWebManager::instance()->pagesOf(docId))
        hub->fire(name, JSContextEnv{browser, -1}, values);
    return S_OK;
}
