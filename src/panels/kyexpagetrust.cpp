/*
 * Decides whether a web page may call one of the guarded script methods. admitPage lets unlisted
 * methods through and checks the address of the calling frame for the others. An https page passes
 * when its host is in the list built from the service domains and the plug-in settings; a local
 * file passes when it lies below the plug-in's resource folder. A refusal is logged and, for some
 * methods, answered with an error message.
 */
#include "panels/kyexpagetrust.h"

#include "support/kyexidentifiers.h"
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
// The domain keys of the program's own services and pages.
const QStringList &serviceDomainKeys()
{
    static const QStringList keys = {
        QStringLiteral("personallocal"),  QStringLiteral("aiapichatserver"), QStringLiteral("aiapichatserverv5"),
        QStringLiteral("navimoapib"),     QStringLiteral("ai"),              QStringLiteral("root"),
        QStringLiteral("fenroapizep"),    QStringLiteral("api"),             QStringLiteral("get"),
        QStringLiteral("morvexzep"),      QStringLiteral("personalaibus"),   QStringLiteral("tervalo"),
        QStringLiteral("ptabbix"),        QStringLiteral("yexaigenweb"),
    };
    return keys;
}

// The powers, each with the error message it answers when it fails (empty:
// its failure carries no message).
const QHash<QString, QString> &guardedMethods()
{
    // A method missing from this table is open to any page, so a new method that needs the page
    // check has to be entered here.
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
    // One entry may hold several hosts: the list "a,b" and "c" gives a, b and c.
    for (const QString &entry : settings.value(QStringLiteral("trustedPageHosts")).toStringList())
        out += entry.split(QLatin1Char(','), Qt::SkipEmptyParts);
    return out;
}

bool isOwnPageFile(const QUrl &url)
{
    const QString folder = pluginResourceDir();
    if (!url.isLocalFile() || folder.isEmpty())
        return false;
    // Both paths are cleaned before the comparison, so "/p/res/../x" becomes "/p/x" and fails. The
    // slash at the end keeps "/p/res2/x" from matching the folder "/p/res".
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
    // The list is built anew at each call, so a changed setting counts from the next check.
    QStringList hosts;
    auto add = [&hosts](const QString &host) {
        // Lower case here matches the lower case used in isTrustedPageUrl. A service key whose URL
        // has no host adds nothing.
        const QString h = host.trimmed().toLower();
        if (!h.isEmpty() && !hosts.contains(h))
            hosts.append(h);
    };
    for (const QString &key : serviceDomainKeys())
        add(QUrl(kxhttphost::domainUrl(key)).host());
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
    // Whole host names are compared, so a subdomain of a listed host needs an entry of its own.
    return trustedHosts().contains(url.host().toLower());
}

bool isTrustedPage(const JSContextEnv &ctx)
{
    KJSCore *core = mralite::GetMRAJSCore();
    // Strict parsing makes a malformed address an invalid QUrl, which is refused, as is a page
    // whose address cannot be asked for lack of a script core.
    return core && isTrustedPageUrl(QUrl(core->frameUrl(ctx), QUrl::StrictMode));
}

bool admitPage(const JSContextEnv &ctx, const QString &method, KJSVariant &ret)
{
    const auto it = guardedMethods().constFind(method);
    if (it == guardedMethods().constEnd() || isTrustedPage(ctx))
        return true;
    KJSCore *core = mralite::GetMRAJSCore();
    const QUrl url(core ? core->frameUrl(ctx) : QString());
    // Only where the page comes from: its path and query may carry the user's data.
    writeBaseLog(1, QStringLiteral("KjYexAiWebHandle"),
            QStringLiteral("%1 refused to an untrusted page (%2://%3)")
                .arg(method, url.scheme(), url.host()));
    // Methods with an empty message leave ret untouched; their caller learns of the refusal from
    // the return value alone.
    if (!it.value().isEmpty())
        KJSApiUtil::setRetVal(ret, false, it.value());
    return false;
}

} // namespace kyexpagetrust
