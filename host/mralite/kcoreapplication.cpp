#include "mralite/kcoreapplication.h"
#include "mralite/kdomainmgrcontrol.h"

KCoreApplication::KCoreApplication(int &argc, char **argv) : QApplication(argc, argv) {}

KCoreApplication::~KCoreApplication() = default;

KDomainMgr *KCoreApplication::getDomainMgr()
{
    return kdomainmgr::control::instance();
}
