#include "mralite/kcoreapplication.h"
#include "mralite/kmxqinfocdetail.h"
#include "mralite/kdomainmgrcontrol.h"
#include "mralite/kaccountsdkcontrol.h"
#include "vrx/kapptranslators.h"
#include "mralite/kmxqinfoc.h"
#include "mralite/kcefviewmanagercontrol.h"
#include "mralite/kdatacollection.h"
#include "mralite/kcefviewbackend.h"

KCoreApplication::KCoreApplication(int &argc, char **argv) : QApplication(kcefview::prepareProcess(argc), argv) {}

KCoreApplication::~KCoreApplication() = default;

KDomainMgr *KCoreApplication::getDomainMgr()
{
    return kdomainmgr::control::instance();
}

KAccountSDK *KCoreApplication::getAccountSDK()
{
    return kaccountsdk::control::instance();
}

vrx::KAppTranslators *KCoreApplication::translator()
{
    static vrx::KAppTranslators translators;
    return &translators;
}

KMXqInfoC *KCoreApplication::getDcInfo()
{
    return KMXqInfoC::instance();
}

QVariantMap KCoreApplication::getAppInfo() const
{
    return {{QStringLiteral("version"), KMXqInfoCDetail::getVersion()}, {QStringLiteral("hdid"), KMXqInfoCDetail::getHdid()}};
}

void KCoreApplication::postUsageEvent(const QString &eventName, const QHash<QString, QString> &fields, quint8 mode)
{
    kdatacollection::control::record(eventName, fields, mode);
}

KCefViewManager *KCoreApplication::getWebviewManager()
{
    return kcefviewmanager::control::instance();
}

quint64 KCoreApplication::webviewApplicationId() const
{
    return kcefviewmanager::control::applicationId();
}
