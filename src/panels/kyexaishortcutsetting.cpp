#include "panels/kyexaishortcutsetting.h"

#include "vrx/ksettings.h"

namespace {
KYexAIShortcutSetting *&slot()
{
    static KYexAIShortcutSetting *setting = nullptr;
    return setting;
}
const char kKey[] = "kyexaigc/aiShortcutEnabled";
} // namespace

KYexAIShortcutSetting::KYexAIShortcutSetting() = default;

KYexAIShortcutSetting::~KYexAIShortcutSetting()
{
    if (slot() == this)
        slot() = nullptr;
}

KYexAIShortcutSetting *KYexAIShortcutSetting::instance()
{
    return slot();
}

KYexAIShortcutSetting *KYexAIShortcutSetting::ensureInstance()
{
    if (!slot())
        slot() = new KYexAIShortcutSetting;
    return slot();
}

void KYexAIShortcutSetting::releaseInstance()
{
    delete slot();
    slot() = nullptr;
}

bool KYexAIShortcutSetting::isEnabled() const
{
    return vrx::KPluginsSettings().value(QLatin1String(kKey), true).toBool();
}

void KYexAIShortcutSetting::setEnabled(bool enabled)
{
    if (enabled == isEnabled())
        return;
    vrx::KPluginsSettings().setValue(QLatin1String(kKey), enabled);
    emit sigEnabledChanged(enabled);
}
