#include "mralite/klocalurlconfigmgr.h"
#include "mralite/klocalurlconfigmgrcontrol.h"

#include "vrx/kstandinreset.h"

namespace {
struct Store
{
    KLocalUrlConfigMgr manager;
    bool available = true;
};
Store &store()
{
    static Store s;
    static const bool hooked = [] {
        vrx::standin::addResetHook([] {
            store().available = true;
            store().manager.clear();
        });
        return true;
    }();
    Q_UNUSED(hooked);
    return s;
}
} // namespace

KLocalUrlConfigMgr *mralite::GetLocalUrlConfigMgr()
{
    return store().available ? &store().manager : nullptr;
}

void klocalurlconfigmgr::control::setAvailable(bool available)
{
    store().available = available;
}
