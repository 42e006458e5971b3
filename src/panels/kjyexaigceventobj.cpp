#include "panels/kjyexaigceventobj.h"

#include "panels/kxyexaigcboxmanager.h"
#include "panels/kyexaigcinstructionmanager.h"
#include "panels/kyexpanelhost.h"

#include "hoxel/kxmainwindow.h"
#include "mralite/kjsapiutil.h"
#include "yexcore/kyexcoreapi.h"

#include <QJsonDocument>

namespace {
const int kFlags = 0x40000040;
const int kResultKind = KJSArg_JsonValue;

KYexAigcInstructionManager *manager()
{
    return KYexAigcInstructionManager::instance();
}

// Whether the selection of the active view holds text (spaces and line breaks do not count).
bool selectionHasText()
{
    IKApplication *app = kyexpanels::coreApplication();
    KComPtr<IKYexApplication> yex;
    if (!app || FAILED(app->QueryInterface(mra_iidof<IKYexApplication>(), yex.putVoid())) || !yex)
        return false;
    KComPtr<IKView> view;
    KComPtr<IUnknown> active;
    if (FAILED(yex->getActiveView(view.put())) || !view || FAILED(view->getActiveObject(active.put())) || !active)
        return false;
    KComPtr<IKShape> shape;
    KComPtr<IKTextFrame> frame;
    KComPtr<IKTextRange> range;
    if (FAILED(active->QueryInterface(mra_iidof<IKShape>(), shape.putVoid())) || !shape
        || FAILED(shape->getTextFrame(frame.put())) || !frame || FAILED(frame->getTextRange(range.put())) || !range)
        return false;
    BSTR text;
    return SUCCEEDED(range->getText(&text)) && !text.simplified().isEmpty();
}

HRESULT notImplemented(IJSExtentionObject *, const JSContextEnv &, const KJSArgs &, KJSVariant &, KJSVariant &)
{
    return E_NOTIMPL;
}
} // namespace

HRESULT KjYexAIGCEventObj::factory(void *hostArg1, void *hostArg2)
{
    static KjYexAIGCEventObj *object = new KjYexAIGCEventObj; // kept for the process
    KJSCore *core = mralite::GetMRAJSCore();
    if (!core)
        return E_FAIL;
    return SUCCEEDED(core->bindObject(object, hostArg1, hostArg2)) ? S_OK : E_FAIL;
}

void KjYexAIGCEventObj::onCreated()
{
    manager()->setJsObjectHandle(eventHub());
}

HRESULT KjYexAIGCEventObj::registerMembers()
{
    if (!membersEmpty()) {
        finishClass();
        return S_OK;
    }
    auto define = [this](const char *name, const QList<KJSParam> &params, const KJSMemberHandler &h) {
        defineMember(QString::fromLatin1(name), params, h, kFlags, kResultKind);
    };
    define("addFileObjectChangedListener", {{KJSArg_Any, QStringLiteral("listener")}}, &notImplemented);
    define("removeFileObjectChangedListener", {{KJSArg_Any, QStringLiteral("listener")}}, &notImplemented);
    define("setDocumentInfo", {{KJSArg_JsonValue, QStringLiteral("info")}}, &notImplemented);
    define("getCurWindowId", {}, [](IJSExtentionObject *, const JSContextEnv &, const KJSArgs &, KJSVariant &ret, KJSVariant &) {
        KxMainWindow *window = kyexpanels::currentMainWindow();
        KJSApiUtil::setRetCode(ret, 0, QString(),
                               QJsonValue(window ? QString::number(window->windowIdentity()) : QString()));
        return S_OK;
    });
    define("getFetcherOptions", {}, [](IJSExtentionObject *, const JSContextEnv &, const KJSArgs &, KJSVariant &ret, KJSVariant &) {
        KJSApiUtil::setRetCode(ret, 0, QString(), QJsonObject::fromVariantMap(kyexpanels::clientInfos()));
        return S_OK;
    });
    define("applyCmd", {{KJSArg_JsonValue, QStringLiteral("cmd"), QStringLiteral("Pass cmd json object")}},
           [](IJSExtentionObject *, const JSContextEnv &, const KJSArgs &args, KJSVariant &ret, KJSVariant &) {
               if (args.isEmpty() || !args[0].isJsonObject())
                   return HRESULT(S_FALSE);
               QVariantMap cmd = args[0].toJson().toObject().toVariantMap();
               cmd.insert(QStringLiteral("ButtonType"), selectionHasText() ? 3 : 4);
               const InstructionData instruction =
                   manager()->parseInstruction(QJsonDocument::fromVariant(cmd).object());
               KxYexAigcBoxManager::instance()->showTextAigcBox(instruction);
               KJSApiUtil::setRetCode(ret, -1, QString());
               return HRESULT(S_OK);
           });
    define("updateInstructionList", {}, [](IJSExtentionObject *, const JSContextEnv &, const KJSArgs &, KJSVariant &, KJSVariant &) {
        manager()->updateCollectInstruction();
        return HRESULT(E_NOTIMPL);
    });
    define("reportInfoC",
           {{KJSArg_Text, QStringLiteral("event"), QStringLiteral("Pass event")},
            {KJSArg_JsonValue, QStringLiteral("info"), QStringLiteral("Pass info json object")}},
           [](IJSExtentionObject *, const JSContextEnv &, const KJSArgs &args, KJSVariant &, KJSVariant &) {
               if (args.isEmpty() || args[0].toString().isEmpty())
                   return HRESULT(S_FALSE);
               QHash<QString, QString> fields;
               const QVariantMap info = args.size() > 1 ? args[1].toJson().toObject().toVariantMap() : QVariantMap();
               for (auto it = info.begin(); it != info.end(); ++it)
                   fields.insert(it.key(), it.value().toString());
               kyexpanels::postUsageEvent(args[0].toString(), fields);
               return HRESULT(S_OK);
           });
    define("testCmd", {{KJSArg_Text, QStringLiteral("question"), QStringLiteral("Pass question")}},
           [](IJSExtentionObject *, const JSContextEnv &ctx, const KJSArgs &args, KJSVariant &ret, KJSVariant &) {
               return manager()->testCmd(ctx, args, ret);
           });
    define("addTestCmdListener", {{KJSArg_Function, QStringLiteral("callback"), QStringLiteral("Pass callback")}},
           [](IJSExtentionObject *, const JSContextEnv &ctx, const KJSArgs &args, KJSVariant &ret, KJSVariant &) {
               return manager()->addTestCmdListener(ctx, args, ret);
           });
    define("removeTestCmdListener", {{KJSArg_Function, QStringLiteral("callback"), QStringLiteral("Pass callback")}},
           [](IJSExtentionObject *, const JSContextEnv &ctx, const KJSArgs &args, KJSVariant &ret, KJSVariant &) {
               return manager()->removeTestCmdListener(ctx, args, ret);
           });
    define("instructionCenterClosed", {}, [](IJSExtentionObject *, const JSContextEnv &, const KJSArgs &, KJSVariant &ret, KJSVariant &) {
        KJSApiUtil::setRetCode(ret, -1, QString());
        return HRESULT(S_OK);
    });
    defineEventMembers();
    finishClass();
    return S_OK;
}
