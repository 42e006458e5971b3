#include "transport/shared/kxdeployment.h"

#include "mralite/mralitefeatures.h"
#include "vrx/ksettings.h"

bool isIntranetDeployment()
{
    return mralite::isSupported(0x40000);
}

bool aiSerRequestDisableEncrypt()
{
    static const bool value = [] {
        vrx::KPluginsSettings settings;
        settings.beginGroup(QStringLiteral("kyexaigc"));
        return settings.value(QStringLiteral("AiSerRequestDisableEncrypt"), false).toBool();
    }();
    return value;
}
