/*
 * Answers from the stored configuration once the application, the account service and an account
 * id are there; a null or empty link in that chain gives false without a read.
 */
#include "panels/kyexdockpanelstate.h"

#include "mralite/kaccountsdk.h"
#include "mralite/kxapplication.h"
#include "vrx/khostconfig.h"

bool isDockPanelShown()
{
    KxApplication *app = KxApplication::instance();
    KAccountSDK *sdk = app ? app->getAccountSDK() : nullptr;
    KAccount *account = sdk ? sdk->getAccount(QString()) : nullptr;
    if (!account || account->id().isEmpty())
        return false;
    return vrx::kcc::flushRead(vrx::kcc::pluginPerfix() + QStringLiteral("kzeposmari/dockpanelshow"), false).toBool();
}
