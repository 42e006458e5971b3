// The add-on's two exports: the host creates the one manager of the
// application and later hands the address of its pointer back to destroy it.
#include "core/entry/kyexnavimomanager.h"

#include <QCoreApplication>

#define KYEX_EXPORT extern "C" __attribute__((visibility("default")))

KYEX_EXPORT KNavimoManager *CreateNavimoManager()
{
    return new KYexNavimoManager(QCoreApplication::instance());
}

KYEX_EXPORT void DestoryNavimoManager(KNavimoManager **manager)
{
    if (!manager)
        return;
    delete *manager;
    *manager = nullptr;
}
