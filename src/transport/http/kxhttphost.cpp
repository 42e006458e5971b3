#include "transport/http/kxhttphost.h"

#include "transport/shared/kxdeployment.h"
#include "transport/shared/kyexbaselog.h"
#include "transport/shared/kyexpageboundary.h"

#include "mralite/kaccountsdk.h"
#include "mralite/kcoreapplication.h"
#include "mralite/kdomainmgr.h"
#include "mralite/kmxqinfocdetail.h"
#include "vrx/kclientinfo.h"
#include "vrx/ksettings.h"

#include <QCoreApplication>

namespace kxhttphost {
namespace {
KCoreApplication *coreApp()
{
    return qobject_cast<KCoreApplication *>(QCoreApplication::instance());
}
} // namespace

bool hasDomainManager()
{
    KCoreApplication *app = coreApp();
    return app && app->getDomainMgr();
}

QString domainUrl(const QString &key)
{
    KCoreApplication *app = coreApp();
    KDomainMgr *mgr = app ? app->getDomainMgr() : nullptr;
    return mgr ? mgr->getDomainUrl(key) : QString();
}

QStringList serviceAddresses()
{
    return KYexPageBoundary::serviceAddresses();
}

QStringList serviceHosts()
{
    return KYexPageBoundary::serviceHosts();
}

bool isServiceHttpsUrl(const QUrl &url)
{
    return KYexPageBoundary::isServiceAddress(url.toString(QUrl::FullyEncoded), serviceAddresses());
}

bool signWithAuthProvider(QNetworkRequest &request, const QString &verbUpper, const QUrl &url)
{
    KCoreApplication *app = coreApp();
    KAccountSDK *sdk = app ? app->getAccountSDK() : nullptr;
    IKAuthorizationProvider *provider = sdk ? sdk->getAuthorizationProvider() : nullptr;
    if (!provider)
        return false;
    provider->signRequest(request, verbUpper, url);
    return true;
}

QString hostVersion() { return vrx::info::version(); }
QString distribNumber() { return vrx::product::distribNumber(); }
QString uiLanguage() { return vrx::i18n::language(); }
QString deviceId() { return KMXqInfoCDetail::getHdid3(); }
QString productVersion() { return KMXqInfoCDetail::getVersion(); }
QString channelCode() { return KMXqInfoCDetail::getMC(); }
QString hardwareId() { return KMXqInfoCDetail::getHdid(); }
QString clientGuid() { return KMXqInfoCDetail::getGuid(); }

bool isIntranet()
{
    return isIntranetDeployment();
}

bool contentLogEnabled()
{
    static const bool on = isBaseWriteLogOn();
    return on;
}
} // namespace kxhttphost
