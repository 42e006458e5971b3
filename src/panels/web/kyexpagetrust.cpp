#include "panels/web/kyexpagetrust.h"

#include "transport/shared/kyexpageboundary.h"
#include "transport/shared/kyexbaselog.h"

#include "mralite/kjsapiutil.h"
#include "mralite/kjscore.h"
#include "panels/web/kyexaiwebmanager.h"

#include <QJsonArray>
#include <QHash>
#include <QUrl>

namespace kyexpagetrust {

namespace {
// The powers, each with the error message it answers when it fails (empty:
// its failure carries no message).
const QHash<QString, QString> &guardedMethods()
{
    static const QHash<QString, QString> methods = {
        {QStringLiteral("getClipboardText"), QStringLiteral("EmptyClipboard")},
        {QStringLiteral("setClipboardText"), QStringLiteral("EmptyClipboard")},
        {QStringLiteral("getSessLocalFileId"), QString()},
        {QStringLiteral("getClientInfos"), QString()},
        {QStringLiteral("aesDecryptBase64BodyData"), QStringLiteral("need content!")},
        {QStringLiteral("aesEncryptBodyDataToBase64"), QStringLiteral("need content!")},
        {QStringLiteral("sendCollectInfo"), QStringLiteral("icEvent is nullptr")},
        {QStringLiteral("openReport"), QString()},
    };
    return methods;
}

} // namespace

bool isGuardedMethod(const QString &method)
{
    return guardedMethods().contains(method);
}

QStringList trustedHosts()
{
    return KYexPageBoundary::trustedHosts();
}

bool isTrustedPageUrl(const QUrl &url)
{
    return KYexPageBoundary::isTrustedPageUrl(url);
}

bool isTrustedPage(const JSContextEnv &ctx)
{
    return isTrustedPageUrl(callerUrl(ctx));
}

void setMappedPageBase(const QString &base)
{
    KYexPageBoundary::setMappedPageBase(base);
}

bool isMappedLocalPage(const QUrl &url)
{
    return KYexPageBoundary::isMappedLocalPage(url);
}

bool mayHoldBridge(const QUrl &url)
{
    return KYexPageBoundary::isTrustedCaller(url);
}

QUrl callerUrl(const JSContextEnv &ctx)
{
    return KYexPageBoundary::callerUrl(ctx);
}

bool admitBridgeCall(const JSContextEnv &ctx, const QString &object)
{
    const QUrl url = callerUrl(ctx);
    if (mayHoldBridge(url))
        return true;
    // Only where the page comes from: its path and query may carry the user's data.
    writeBaseLog(1, object,
                 QStringLiteral("a call from a page that may not use %1 is refused (%2://%3)")
                     .arg(object, url.scheme(), KYexPageBoundary::forLog(url.host())));
    return false;
}

bool admitPage(const JSContextEnv &ctx, const QString &method, KJSVariant &ret)
{
    const auto it = guardedMethods().constFind(method);
    const QUrl url = callerUrl(ctx);
    // Every method, a power or not, answers only a page that may hold the page
    // object now: the frame's current address, not the view it lies in.
    if (mayHoldBridge(url))
        return true;
    // Only where the page comes from: its path and query may carry the user's data.
    writeBaseLog(1, QStringLiteral("KjYexAiWebHandle"),
            QStringLiteral("%1 refused to an untrusted page (%2://%3)")
                .arg(KYexPageBoundary::forLog(method), url.scheme(), KYexPageBoundary::forLog(url.host())));
    if (it != guardedMethods().constEnd() && !it.value().isEmpty())
        KJSApiUtil::setRetVal(ret, false, it.value());
    return false;
}

QList<KJSParam> pageEventParams(const QString &member)
{
    if (member == QLatin1String("addEventListener"))
        return {{KJSArg_Text, QStringLiteral("eventName")}, {KJSArg_Function, QStringLiteral("callback")}};
    if (member == QLatin1String("removeEventListener"))
        return {{KJSArg_Text, QStringLiteral("eventName")}, {KJSArg_Function, QStringLiteral("callback"), {}, true}};
    if (member == QLatin1String("dispatchEvent"))
        return {{KJSArg_Text, QStringLiteral("eventName")}, {KJSArg_Any, QStringLiteral("isInsidePlugin"), {}, true}};
    return {};
}

namespace {
// The caller may use the member with these arguments; otherwise the answer is set.
bool admitEventCall(const PageEvents &events, const JSContextEnv &ctx, const QString &member, const KJSArgs &args,
                    KJSVariant &ret)
{
    if (!admitBridgeCall(ctx, events.object)) {
        KJSApiUtil::setRetVal(ret, false, QStringLiteral("this page may not use %1").arg(events.object));
        return false;
    }
    const QString error = KYexPageBoundary::checkArguments(pageEventParams(member), args);
    if (!error.isEmpty()) {
        KJSApiUtil::setRetVal(ret, false, error);
        return false;
    }
    if (!events.hub) {
        KJSApiUtil::setRetVal(ret, false, QStringLiteral("No Event Sink"));
        return false;
    }
    return true;
}
} // namespace

HRESULT addEventListener(const PageEvents &events, const JSContextEnv &ctx, const KJSArgs &args, KJSVariant &ret,
                         KJSVariant &ex)
{
    if (!admitEventCall(events, ctx, QStringLiteral("addEventListener"), args, ret))
        return E_FAIL;
    return events.hub->addListener(args[0].toString(), ctx, args[1], ex);
}

HRESULT removeEventListener(const PageEvents &events, const JSContextEnv &ctx, const KJSArgs &args,
                            KJSVariant &ret, KJSVariant &ex)
{
    if (!admitEventCall(events, ctx, QStringLiteral("removeEventListener"), args, ret))
        return E_FAIL;
    return events.hub->removeListener(args[0].toString(), ctx, args.value(1), ex);
}

HRESULT dispatchEvent(const PageEvents &events, const JSContextEnv &ctx, const KJSArgs &args, KJSVariant &ret)
{
    if (!admitEventCall(events, ctx, QStringLiteral("dispatchEvent"), args, ret))
        return E_FAIL;
    const QString name = args[0].toString();
    if (events.isProgramName && events.isProgramName(name)) {
        writeBaseLog(1, events.object,
                     QStringLiteral("a page may not fire the program's event %1").arg(KYexPageBoundary::forLog(name)));
        KJSApiUtil::setRetVal(ret, false, QStringLiteral("the program's own events are not the page's to fire"));
        return E_FAIL;
    }
    const bool toDocument = args.size() > 1 && args[1].toJson().isBool() && !args[1].toBool();
    const KJSArgs values = args.mid(2);
    QString docId;
    if (!toDocument || !KYexAiWebManager::instance()->pageDocId(ctx, &docId)) {
        events.hub->fire(name, ctx, values); // the caller's own page
        return S_OK;
    }
    // "Every page" reaches the pages of the caller's own document that may hold the object now.
    for (int browser : KYexAiWebManager::instance()->pagesOf(docId)) {
        if (mayHoldBridge(callerUrl(JSContextEnv{browser, 0})))
            events.hub->fire(name, JSContextEnv{browser, -1}, values);
    }
    return S_OK;
}

HRESULT getAllEventInfo(const PageEvents &events, const JSContextEnv &ctx, KJSVariant &ret)
{
    if (!admitEventCall(events, ctx, QStringLiteral("getAllEventInfo"), {}, ret))
        return E_FAIL;
    ret = KJSVariant(QJsonArray::fromStringList(events.hub->eventsOf(ctx.browserId)));
    return S_OK;
}

} // namespace kyexpagetrust
