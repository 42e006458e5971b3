#include "support/config/kyexdockpanelstate.h"

#include "mralite/kaccountsdk.h"
#include "vrx/khostconfig.h"

#include <dlfcn.h>

namespace {
using GetAccountInterfaceFn = bool (*)(IKAccountInterface **);
}

bool isDockPanelShown()
{
    // The account library's export, among the modules already loaded (the
    // add-on does not load the library); looked up once per process.
    static const GetAccountInterfaceFn entry =
        reinterpret_cast<GetAccountInterfaceFn>(dlsym(RTLD_DEFAULT, "GetAccountInterface"));
    QString accountId;
    IKAccountInterface *accounts = nullptr;
    if (entry && entry(&accounts) && accounts) {
        if (KAccount *account = accounts->getCurrentAccount())
            accountId = account->id();
    }
    // Nobody signed in (or no account library): the panel is not shown.
    if (accountId.isEmpty())
        return false;
    return vrx::kcc::flushRead(vrx::kcc::pluginPerfix() + QStringLiteral("kzeposmari/dockpanelshow"), QVariant())
        .toBool();
}
