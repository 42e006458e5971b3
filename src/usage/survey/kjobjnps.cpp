/*
 * Exposes survey functions to a web page as members of a script object. factory() binds the single
 * object to the script core, onCreated() passes its event hub to the sub-window event handle, and
 * registerMembers() defines the members, most of them through a page guard and a check for that
 * handle. Listener calls then register the page's callback with the hub and connect the host
 * helper's signal to the handle, which fires the event back to pages.
 */
#include "usage/survey/kjobjnps.h"
#include "transport/shared/kyexpageboundary.h"

#include "usage/survey/kmdisubwndeventhandle.h"
#include "usage/survey/ksubmidwndhelper.h"

#include "mralite/kcefviewmanager.h"
#include "mralite/kcoreapplication.h"
#include "mralite/kjsapiutil.h"
#include "mralite/ktipsclientmgr.h"

#include <QCoreApplication>
#include <QJsonObject>

namespace {
const char *const kVisibleEvent = "Nps.mdisubwindow.visibleChanged";
const char *const kRemoveEvent = "Nps.mdisubwindow.remove";

// The page gets the message text as the plain return value. S_FALSE still passes SUCCEEDED(), so a
// C++ caller has to compare with S_OK to notice the failure.
HRESULT fail(KJSVariant &ret, const char *text)
{
    ret = KJSVariant(QJsonValue(QLatin1String(text)));
    return S_FALSE;
}

// An empty object stands for "no value", in which case the answer carries just the success state.
HRESULT succeed(KJSVariant &ret, const QJsonObject &value = QJsonObject())
{
    KJSApiUtil::setRetVal(ret, true, QString(), value.isEmpty() ? KJSVariant() : KJSVariant(value));
    return S_OK;
}

KJSVariant firstArg(const KJSArgs &args)
{
    return args.isEmpty() ? KJSVariant() : args.first();
}

// The host helper's signal and the handle's slot of a listener kind.
struct SubWindowSignal
{
    const char *event;
    const char *signal;
    const char *slot;
};
// SIGNAL and SLOT produce text that Qt matches at run time, so renaming a signal or slot still
// compiles but the connection then fails. Qt normalizes the signatures, which is why QString
// matches const QString &.
const SubWindowSignal kVisible{kVisibleEvent, SIGNAL(mdiSubWindowVisibleChanged(const QString &, bool)),
                               SLOT(onMdiSubWindowVisibleChanged(QString, bool))};
const SubWindowSignal kRemove{kRemoveEvent, SIGNAL(mdiSubWindowDestory(const QString &)),
                              SLOT(onMdiSubWindowDestory(QString))};

// All three objects are checked before anything is registered, so a failed call leaves no listener
// behind.
HRESULT addListener(const SubWindowSignal &which, const JSContextEnv &ctx, const KJSArgs &args, KJSVariant &ret)
{
    KMdiSubWndEventHandle *handle = KMdiSubWndEventHandle::instance();
    if (!handle)
        return fail(ret, "empty event handle");
    QObject *helper = KSubMidWndHelper::helperObject();
    if (!helper)
        return fail(ret, "empty helper");
    if (!handle->eventApi())
        return fail(ret, "empty api event obj");
    KJSVariant ex;
    handle->eventApi()->addListener(QLatin1String(which.event), ctx, firstArg(args), ex);
    // Several callbacks share one connection: UniqueConnection refuses a duplicate, and without it
    // the handle would fire the event once per added listener.
    QObject::connect(helper, which.signal, handle, which.slot, Qt::UniqueConnection);
    return succeed(ret);
}

HRESULT removeListener(const SubWindowSignal &which, const JSContextEnv &ctx, const KJSArgs &args, KJSVariant &ret)
{
    KMdiSubWndEventHandle *handle = KMdiSubWndEventHandle::instance();
    if (!handle)
        return fail(ret, "empty event handle");
    if (!handle->eventApi()) {
        KJSApiUtil::setRetVal(ret, false, QStringLiteral("m_jsObjApiEvent is empty"));
        return S_FALSE;
    }
    QObject *helper = KSubMidWndHelper::helperObject();
    if (!helper)
        return fail(ret, "empty helper");
    QObject::disconnect(helper, which.signal, handle, which.slot);
    KJSVariant ex;
    handle->eventApi()->removeListener(QLatin1String(which.event), ctx, firstArg(args), ex);
    return succeed(ret);
}

// The checks run from the argument itself to its fields and then to the view, and the first one
// that fails picks the message. Nothing is changed until all have passed.
HRESULT setShowState(const KJSArgs &args, KJSVariant &ret)
{
    if (args.isEmpty() || args.first().isUndefined())
        return fail(ret, "empty param");
    if (!args.first().isJsonObject())
        return fail(ret, "empty json obj");
    const QJsonObject param = args.first().toJson().toObject();
    const QString widgetName = param.value(QStringLiteral("widgetName")).toString();
    if (widgetName.isEmpty())
        return fail(ret, "empty widgetName");
    // A missing or non-boolean "show" counts as false, so such a call hides.
    const bool show = param.value(QStringLiteral("show")).toBool(false);
    const QString widgetId = param.value(QStringLiteral("widgetId")).toString();
    if (widgetId.isEmpty())
        return fail(ret, "empty widgetId");
    // A wrong application type, a missing view manager and an unknown widget id all end as a null
    // view and share the "empty webview" answer.
    auto *app = qobject_cast<KCoreApplication *>(QCoreApplication::instance());
    KCefViewManager *views = app ? app->getWebviewManager() : nullptr;
    QWidget *view = views ? views->getWebviewWidget(widgetId) : nullptr;
    if (!view)
        return fail(ret, "empty webview");
    KSubMidWndHelper(widgetName).setShowState(show, view);
    // The answer is fixed before the tips manager is told, so a missing manager does not turn the
    // call into a failure.
    const HRESULT hr = succeed(ret);
    if (KTipsClientMgr *tips = tipsClientMgrInstance())
        tips->setTipsState(3, show ? 3 : 2, 0);
    return hr;
}

// Every survey member needs the event handle first.
template <class F> KJSMemberHandler withHandle(F body)
{
    // The body is copied into the returned handler. The handle is looked up at each call rather
    // than at registration, so its state at call time decides.
    return [body](IJSExtentionObject *, const JSContextEnv &ctx, const KJSArgs &args, KJSVariant &ret, KJSVariant &) {
        if (!KMdiSubWndEventHandle::instance())
            return fail(ret, "empty event handle");
        return body(ctx, args, ret);
    };
}
} // namespace

HRESULT KJObjNps::factory(void *hostArg1, void *hostArg2)
{
    static KJObjNps *object = new KJObjNps; // kept until the library is unloaded
    // The object already exists at this point, so a call that fails for want of a core can be
    // repeated and binds the same object.
    KJSCore *core = mralite::GetMRAJSCore();
    if (!core)
        return E_FAIL;
    // Any success code of bindObject is reduced to S_OK and any failure to E_FAIL.
    return SUCCEEDED(core->bindObject(object, hostArg1, hostArg2)) ? S_OK : E_FAIL;
}

// Until the hub is stored here, the listener members answer with an error because eventApi() is
// null. The static flag makes later calls do nothing.
void KJObjNps::onCreated()
{
    static bool created = false;
    if (created)
        return;
    created = true;
    if (KMdiSubWndEventHandle *handle = KMdiSubWndEventHandle::instance())
        handle->setEventApi(eventHub());
}

HRESULT KJObjNps::registerMembers()
{
    // Members are defined once; a repeated call just finishes the class again, so no member is
    // defined twice.
    if (!membersEmpty()) {
        finishClass();
        return S_OK;
    }
    // Every member answers only a page that may hold the object now, with
    // the arguments it declares.
    // (setShowState answers a state of the wrong kind with its own messages.)
    const auto member = [this](const QString &name, const QList<KJSParam> &params, const KJSMemberHandler &handler) {
        // The guard gets an empty parameter list for setShowState, while defineMember still gets
        // the declared one. A text argument thus reaches the function and is answered with "empty
        // json obj".
        const bool ownChecks = name == QLatin1String("setShowState");
        defineMember(name, params,
                     KYexPageBoundary::guardedMember(QStringLiteral("KNps"), ownChecks ? QList<KJSParam>() : params, handler));
    };
    // Passed on as a callable, so the hub is read whenever the callable runs and not at this line.
    const auto events = [this] {
        KYexPageBoundary::PageEvents e;
        e.object = QStringLiteral("KNps");
        e.hub = eventHub();
        // Recognizes the two event names that the program itself fires.
        e.isProgramName = [](const QString &name) {
            return name == QLatin1String(kVisibleEvent) || name == QLatin1String(kRemoveEvent);
        };
        return e;
    };
    for (const KYexPageBoundary::PageEventMember &m : KYexPageBoundary::pageEventMembers(events))
        defineMember(m.name, m.params, m.handler);
    const QList<KJSParam> callback{{KJSArg_Function, QStringLiteral("callback")}};
    member(QStringLiteral("getCurrentSubWndId"), {}, withHandle([](const JSContextEnv &, const KJSArgs &, KJSVariant &ret) {
        return succeed(ret, {{QStringLiteral("container_id"), KSubMidWndHelper().getCurrentSubWindowID()}});
    }));
    member(QStringLiteral("addSubWndVisibleListener"), callback,
                 withHandle([](const JSContextEnv &ctx, const KJSArgs &args, KJSVariant &ret) {
                     return addListener(kVisible, ctx, args, ret);
                 }));
    member(QStringLiteral("removeSubWndVisibleListener"), callback,
                 withHandle([](const JSContextEnv &ctx, const KJSArgs &args, KJSVariant &ret) {
                     return removeListener(kVisible, ctx, args, ret);
                 }));
    member(QStringLiteral("addSubWndRemoveListener"), callback,
                 withHandle([](const JSContextEnv &ctx, const KJSArgs &args, KJSVariant &ret) {
                     return addListener(kRemove, ctx, args, ret);
                 }));
    member(QStringLiteral("removeSubWndRemoveListener"), callback,
                 withHandle([](const JSContextEnv &ctx, const KJSArgs &args, KJSVariant &ret) {
                     return removeListener(kRemove, ctx, args, ret);
                 }));
    member(QStringLiteral("canShow"), {}, withHandle([](const JSContextEnv &, const KJSArgs &, KJSVariant &ret) {
        return succeed(ret, {{QStringLiteral("isCanShow"), KSubMidWndHelper().canShow()}});
    }));
    member(QStringLiteral("setShowState"), {{KJSArg_JsonValue, QStringLiteral("state")}},
                 withHandle([](const JSContextEnv &, const KJSArgs &args, KJSVariant &ret) {
                     return setShowState(args, ret);
                 }));
    finishClass();
    return S_OK;
}
