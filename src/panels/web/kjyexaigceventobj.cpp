#include "panels/web/kjyexaigceventobj.h"
#include "panels/web/kyexpagetrust.h"
#include "transport/shared/kyexpageboundary.h"

#include "panels/box/kxyexaigcboxmanager.h"
#include "panels/instructions/kyexaigcinstructionmanager.h"
#include "panels/instructions/kyexinstructionhelper.h"
#include "support/hostui/kyexpanelhost.h"
#include "support/selection/kyexselectiontext.h"

#include "hoxel/kxmainwindow.h"
#include "mralite/kjsapiutil.h"
#include "mralite/kmxqinfoc.h"
#include "mralite/kmxqinfocdetail.h"
#include "vrx/kclientinfo.h"

#include <QJsonDocument>

namespace {
// The page object the instruction centre offers its browsers.
const bool kInstructionPageObjectSet =
    (KYexAigcInstructionManager::setPageObjectFactory(&KjYexAIGCEventObj::factory), true);

const int kFlags = 0x40000040;
const int kResultKind = KJSArg_JsonValue;

KYexAigcInstructionManager *manager()
{
    return KYexAigcInstructionManager::instance();
}

// Whether the current selection holds text (spaces and line breaks do not count).
bool selectionHasText()
{
    return !selectionRangeText().simplified().isEmpty();
}

// The options the page uses for its own service requests: the same object on every call.
QJsonObject fetcherOptions()
{
    static const QJsonObject options{
        {QStringLiteral("platformInfo"), QJsonObject{{QStringLiteral("product"), QStringLiteral("ZEP")},
                                                     {QStringLiteral("component"), QStringLiteral("yex")},
                                                     {QStringLiteral("client_type"), QStringLiteral("zep-pc")}}},
        {QStringLiteral("commonHeader"), QJsonObject{{QStringLiteral("X-Device-Id"), KMXqInfoCDetail::getHdid3()},
                                                     {QStringLiteral("X-Client-Ver"), vrx::info::version()}}},
        {QStringLiteral("compositionData"),
         QJsonObject{{QStringLiteral("composition_key"), QStringLiteral("ZEP-AI-COMMON-COMPOSITION")},
                     {QStringLiteral("composition_ver"), QStringLiteral("1.0.0")}}},
        {QStringLiteral("auditScene"), QStringLiteral("zep_pc_yex")}};
    return options;
}

// "comp", the document of the active view, then the page's fields (which win).
QHash<QString, QString> reportFields(const QVariantMap &info)
{
    QHash<QString, QString> fields;
    fields.insert(QStringLiteral("comp"), QStringLiteral("zep"));
    fields.insert(QStringLiteral("file_id"), kyexpanels::documentId(kyexpanels::requestDocument().get()));
    for (auto it = info.cbegin(); it != info.cend(); ++it)
        fields.insert(it.key(), it.value().toString());
    return fields;
}

QVariantMap jsonArgument(const KJSArgs &args, int index)
{
    return args.size() > index && args[index].isJsonObject() ? args[index].toJson().toObject().toVariantMap()
                                                             : QVariantMap();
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
    // Every member answers only a page that may hold the object now, with
    // the arguments it declares.
    auto define = [this](const char *name, const QList<KJSParam> &params, const KJSMemberHandler &h) {
        defineMember(QString::fromLatin1(name), params, KYexPageBoundary::guardedMember(QStringLiteral("ZepAIGC"), params, h),
                     kFlags, kResultKind);
    };
    define("addFileObjectChangedListener", {{KJSArg_Any, QStringLiteral("listener")}}, &notImplemented);
    define("removeFileObjectChangedListener", {{KJSArg_Any, QStringLiteral("listener")}}, &notImplemented);
    define("setDocumentInfo", {{KJSArg_JsonValue, QStringLiteral("info")}}, &notImplemented);
    define("getCurWindowId", {}, [](IJSExtentionObject *, const JSContextEnv &, const KJSArgs &, KJSVariant &ret, KJSVariant &) {
        KxMainWindow *window = kyexpanels::currentMainWindow();
        KJSApiUtil::setRetCode(ret, -1, QString(),
                               QJsonValue(window ? QString::number(window->windowIdentity()) : QStringLiteral("0")));
        return S_OK;
    });
    define("getFetcherOptions", {}, [](IJSExtentionObject *, const JSContextEnv &, const KJSArgs &, KJSVariant &ret, KJSVariant &) {
        KJSApiUtil::setRetCode(ret, -1, QString(), fetcherOptions());
        return S_OK;
    });
    define("applyCmd", {{KJSArg_JsonValue, QStringLiteral("cmd"), QStringLiteral("Pass cmd json object")}},
           [](IJSExtentionObject *, const JSContextEnv &, const KJSArgs &args, KJSVariant &ret, KJSVariant &) {
               if (args.isEmpty())
                   return HRESULT(E_FAIL);
               QVariantMap cmd = jsonArgument(args, 0);
               cmd.insert(QStringLiteral("ButtonType"), selectionHasText() ? 3 : 4);
               const InstructionData instruction =
                   KYexInstructionHelper::instance()->parseInstructionItem(QJsonDocument::fromVariant(cmd).object());
               KxYexAigcBoxManager::instance()->showTextAigcBox(instruction);
               KJSApiUtil::setRetCode(ret, -1, QString());
               return HRESULT(S_OK);
           });
    // It does its work, so it answers success.
    define("updateInstructionList", {}, [](IJSExtentionObject *, const JSContextEnv &, const KJSArgs &, KJSVariant &ret, KJSVariant &) {
        manager()->updateCollectInstruction();
        KJSApiUtil::setRetCode(ret, -1, QString());
        return HRESULT(S_OK);
    });
    define("reportInfoC",
           {{KJSArg_Text, QStringLiteral("event"), QStringLiteral("Pass event")},
            {KJSArg_JsonValue, QStringLiteral("info"), QStringLiteral("Pass info json object")}},
           [](IJSExtentionObject *, const JSContextEnv &, const KJSArgs &args, KJSVariant &ret, KJSVariant &) {
               const QString event = args.isEmpty() ? QString() : args[0].toString();
               if (KMXqInfoC *collection = KMXqInfoC::instance())
                   collection->postGeneralEvent(event, reportFields(jsonArgument(args, 1)), 0, 0, 1, true);
               KJSApiUtil::setRetCode(ret, -1, QString());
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
    const auto events = [this] {
        return kyexpagetrust::pageEvents(QStringLiteral("ZepAIGC"), eventHub(), [](const QString &name) {
            return name.startsWith(QLatin1String("event.zepaigc."));
        });
    };
    for (const KYexPageBoundary::PageEventMember &m : KYexPageBoundary::pageEventMembers(events))
        defineMember(m.name, m.params, m.handler);
    finishClass();
    return S_OK;
}
