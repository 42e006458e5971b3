#include "generation/page/kjyexgenppteventobj.h"

#include "generation/kwebyexgeneratepptmanager.h"
#include "generation/page/kjyexgenppthandle.h"
#include "panels/web/kyexpagetrust.h"
#include "transport/shared/kyexpageboundary.h"

#include "mralite/kjsapiutil.h"

#include "mralite/kzepextentionapimgr.h"

namespace {
const int kMethodFlags = 0x40000040;

// The generation page's object, offered to the page browsers when the
// directory registers its first controller.
void offerGenPptPageObject()
{
    KBrowsersGroup *group = mralite::getDefaultBrowsersGroup(QStringLiteral("YexAiPage"));
    KZepExtentionAPIMgr::getInstance()->registerExtentionObject(QStringLiteral("YexGenPpt"), &createGenPptEventObj,
                                                                group);
}

const bool kGenPptPageObjectOffer = (KWebYexGeneratePptManager::setExtensionOffer(&offerGenPptPageObject), true);
} // namespace

HRESULT KjYexGenPptEventObj::registerMembers()
{
    if (!membersEmpty()) {
        finishClass();
        return S_OK;
    }
    for (const KjYexGenPptHandle::Method &method : KjYexGenPptHandle::methods()) {
        QList<KJSParam> params;
        switch (method.params) {
        case KjYexGenPptHandle::ObjectParam:
            params << KJSParam{KJSArg_JsonValue, QString(), QString(), false};
            break;
        case KjYexGenPptHandle::ObjectAndCallback:
            params << KJSParam{KJSArg_JsonValue, QString(), QString(), false}
                   << KJSParam{KJSArg_Any, QString(), QString(), false};
            break;
        case KjYexGenPptHandle::NamedDocParam:
            params << KJSParam{KJSArg_JsonValue, QStringLiteral("{docID}"), QString(), false};
            break;
        default:
            break;
        }
        const QString name = QString::fromLatin1(method.name);
        // What the call must bring: its object; a callback, when given, is a
        // function (the handle answers a missing one itself).
        QList<KJSParam> checked = params;
        if (checked.size() > 1)
            checked[1] = KJSParam{KJSArg_Function, QStringLiteral("callback"), QString(), true};
        defineMember(
            name, params,
            [name, checked](IJSExtentionObject *, const JSContextEnv &ctx, const KJSArgs &args, KJSVariant &ret,
                            KJSVariant &ex) -> HRESULT {
                KjYexGenPptHandle *handle = genPptHandleInstance();
                if (!handle)
                    return E_FAIL;
                // The page first (a refused page learns nothing of the arguments' rules).
                if (!kyexpagetrust::admitBridgeCall(ctx, QStringLiteral("YexGenPpt")))
                    return E_FAIL;
                // The member's own answer to an object that did not arrive.
                const QString error =
                    KYexPageBoundary::checkArguments(checked, args, {KjYexGenPptHandle::missingObjectAnswer(name)});
                if (!error.isEmpty()) {
                    KJSApiUtil::setRetVal(ret, false, error);
                    return E_FAIL;
                }
                return handle->invoke(name, ctx, args, ret, ex);
            },
            kMethodFlags, KJSArg_JsonValue);
    }
    // The event members, guarded as the others.
    const auto events = [this] {
        return kyexpagetrust::pageEvents(QStringLiteral("YexGenPpt"), eventHub(), &KjYexGenPptHandle::isProgramEventName);
    };
    for (const KYexPageBoundary::PageEventMember &m : KYexPageBoundary::pageEventMembers(events))
        defineMember(m.name, m.params, m.handler);
    finishClass();
    return S_OK;
}

void KjYexGenPptEventObj::onCreated()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    if (KjYexGenPptHandle *handle = genPptHandleInstance())
        handle->setEventSink(eventHub());
}

HRESULT createGenPptEventObj(void *hostArg1, void *hostArg2)
{
    static KjYexGenPptEventObj *object = new KjYexGenPptEventObj; // one reference kept for the process
    KJSCore *core = mralite::GetMRAJSCore();
    if (!core)
        return E_FAIL;
    object->setMode(3);
    object->AddRef();
    core->bindObject(object, hostArg1, hostArg2);
    object->Release(); // the binding holds its own reference
    return S_OK;
}
