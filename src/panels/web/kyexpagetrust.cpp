#include "panels/web/kyexpagetrust.h"

#include "transport/shared/kyexpageboundary.h"
#include "transport/shared/kyexbaselog.h"

#include "mralite/kjsapiutil.h"
#include "mralite/kjscore.h"
#include "panels/web/kyexaiwebmanager.h"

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
    return KYexPageBoundary::admitCaller(ctx, object);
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

KYexPageBoundary::PageEvents pageEvents(const QString &object, KJSEventHub *hub,
                                       const std::function<bool(const QString &)> &isProgramName)
{
    KYexPageBoundary::PageEvents events;
    events.object = object;
    events.hub = hub;
    events.isProgramName = isProgramName;
    // "Every page" is every page of the caller's document that may hold the
    // object now (the caller's own page when it belongs to none).
    events.documentPages = [](const JSContextEnv &ctx) {
        QList<int> pages;
        QString docId;
        if (!KYexAiWebManager::instance()->pageDocId(ctx, &docId))
            return pages;
        for (int browser : KYexAiWebManager::instance()->pagesOf(docId)) {
            if (mayHoldBridge(callerUrl(JSContextEnv{browser, 0})))
                pages.append(browser);
        }
        return pages;
    };
    return events;
}

} // namespace kyexpagetrust
