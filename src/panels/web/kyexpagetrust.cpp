#include "panels/web/kyexpagetrust.h"

#include "transport/shared/kyexidentifiers.h"
#include "transport/http/kxhttphost.h"
#include "transport/shared/kyexbaselog.h"

#include "mralite/kjsapiutil.h"
#include "mralite/kjscore.h"
#include "vrx/ksettings.h"

#include <QDir>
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

QStringList settingHosts()
{
    vrx::KPluginsSettings settings;
    settings.beginGroup(QStringLiteral("kyexaigc"));
    QStringList out;
    for (const QString &entry : settings.value(QStringLiteral("trustedPageHosts")).toStringList())
        out += entry.split(QLatin1Char(','), Qt::SkipEmptyParts);
    return out;
}

bool isOwnPageFile(const QUrl &url)
{
    const QString folder = pluginResourceDir();
    if (!url.isLocalFile() || folder.isEmpty())
        return false;
    const QString root = QDir::cleanPath(QDir(folder).absolutePath()) + QLatin1Char('/');
    const QString path = QDir::cleanPath(url.toLocalFile());
    return path.startsWith(root) && path.size() > root.size();
}
} // namespace

bool isGuardedMethod(const QString &method)
{
    return guardedMethods().contains(method);
}

QStringList trustedHosts()
{
    QStringList hosts;
    auto add = [&hosts](const QString &host) {
        const QString h = host.trimmed().toLower();
        if (!h.isEmpty() && !hosts.contains(h))
            hosts.append(h);
    };
    for (const QString &host : kxhttphost::serviceHosts())
        add(host);
    for (const QString &host : settingHosts())
        add(host);
    return hosts;
}

bool isTrustedPageUrl(const QUrl &url)
{
    if (!url.isValid())
        return false;
    if (url.scheme() == QLatin1String("file"))
        return isOwnPageFile(url);
    if (url.scheme() != QLatin1String("https") || url.host().isEmpty())
        return false;
    return trustedHosts().contains(url.host().toLower());
}

bool isTrustedPage(const JSContextEnv &ctx)
{
    return isTrustedPageUrl(callerUrl(ctx));
}

namespace {
QUrl &mappedPageBase()
{
    static QUrl base;
    return base;
}
} // namespace

void setMappedPageBase(const QString &base)
{
    const QUrl url(base, QUrl::StrictMode);
    const bool web = url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http");
    mappedPageBase() = url.isValid() && web && !url.host().isEmpty() ? url : QUrl();
}

bool isMappedLocalPage(const QUrl &url)
{
    const QUrl &base = mappedPageBase();
    if (base.isEmpty() || !url.isValid() || url.scheme() != base.scheme()
        || url.host().compare(base.host(), Qt::CaseInsensitive) != 0 || url.port(-1) != base.port(-1))
        return false;
    QString root = QDir::cleanPath(base.path());
    if (!root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    const QString path = QDir::cleanPath(url.path());
    return path.startsWith(root) && path.size() > root.size();
}

bool mayHoldBridge(const QUrl &url)
{
    return isTrustedPageUrl(url) || isMappedLocalPage(url);
}

QUrl callerUrl(const JSContextEnv &ctx)
{
    KJSCore *core = mralite::GetMRAJSCore();
    const QString address = core ? core->frameUrl(ctx) : QString();
    if (!address.isEmpty() && QDir::isAbsolutePath(address) && !address.contains(QStringLiteral("://")))
        return QUrl::fromLocalFile(address);
    return QUrl(address, QUrl::StrictMode);
}

bool admitBridgeCall(const JSContextEnv &ctx, const QString &object)
{
    const QUrl url = callerUrl(ctx);
    if (mayHoldBridge(url))
        return true;
    // Only where the page comes from: its path and query may carry the user's data.
    writeBaseLog(1, object,
                 QStringLiteral("a call from a page that may not use %1 is refused (%2://%3)")
                     .arg(object, url.scheme(), url.host()));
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
                .arg(method, url.scheme(), url.host()));
    if (it != guardedMethods().constEnd() && !it.value().isEmpty())
        KJSApiUtil::setRetVal(ret, false, it.value());
    return false;
}

} // namespace kyexpagetrust
