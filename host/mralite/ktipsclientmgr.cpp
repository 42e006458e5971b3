#include "mralite/ktipsclientmgr.h"

#include "vrx/kstandinreset.h"

namespace {
struct Store
{
    bool available = false;
    int runRequests = 0;
    QList<ktipsclientmgr::control::StateCall> states;
    KTipsClientMgr manager;
    Store()
    {
        vrx::standin::addResetHook([] { ktipsclientmgr::control::reset(); });
    }
};

Store &store()
{
    static Store s;
    return s;
}
} // namespace

void KTipsClientMgr::requestRunNps()
{
    ++store().runRequests;
}

void KTipsClientMgr::setTipsState(int kind, int state, int reserved)
{
    store().states.append({kind, state, reserved});
}

KTipsClientMgr *tipsClientMgrInstance()
{
    return store().available ? &store().manager : nullptr;
}

namespace ktipsclientmgr {
namespace control {
void setAvailable(bool available)
{
    store().available = available;
}
int runRequests()
{
    return store().runRequests;
}
QList<StateCall> stateCalls()
{
    return store().states;
}
void reset()
{
    Store &s = store();
    s.available = false;
    s.runRequests = 0;
    s.states.clear();
}
} // namespace control
} // namespace ktipsclientmgr
