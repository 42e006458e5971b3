/*
 * Answers the privacy question from a flag the control functions set, and counts how often it was
 * asked. The flag, the count and the single plug-in object live in one static state, which joins
 * the common reset on first use. Other code finds the object through the plug-in manager once
 * install has registered it.
 */
#include "mralite/kselectcontentloader.h"
#include "mralite/kpluginmanager.h"
#include "mralite/kselectcontentloadercontrol.h"
#include "vrx/kstandinreset.h"

namespace {
const char kName[] = "aiselectcontentloader";

struct LoaderState
{
    KSelectContentLoader *plugin = nullptr;
    bool ignore = false;
    int asked = 0;
};

LoaderState &state()
{
    static LoaderState s;
    static const bool hooked = [] {
        vrx::standin::addResetHook([] { kselectcontentloader::control::reset(); });
        return true;
    }();
    Q_UNUSED(hooked);
    return s;
}
} // namespace

KSelectContentLoader::KSelectContentLoader()
{
    setObjectName(QLatin1String(kName));
}

KSelectContentLoader::~KSelectContentLoader() = default;

bool KSelectContentLoader::getIgnorePrivacyAgreement()
{
    ++state().asked;
    return state().ignore;
}

namespace kselectcontentloader {
namespace control {
KSelectContentLoader *install()
{
    LoaderState &s = state();
    if (!s.plugin)
        s.plugin = new KSelectContentLoader;
    // Without a manager the object is still created and returned, but not registered; a later
    // install call registers the same object.
    if (KPluginManager *manager = KPluginManager::getInstance())
        manager->registerPluginInstanceObject(QLatin1String(kName), s.plugin);
    return s.plugin;
}

void reset()
{
    LoaderState &s = state();
    KPluginManager *manager = KPluginManager::getInstance();
    // The name is released only while it still refers to this object, so another object registered
    // under it stays. The plug-in itself is kept for the next install.
    if (manager && s.plugin && manager->getPluginInstanceObject(QLatin1String(kName)) == s.plugin)
        manager->unregisterPluginInstanceObject(QLatin1String(kName));
    s.ignore = false;
    s.asked = 0;
}

void setIgnorePrivacyAgreement(bool ignore)
{
    state().ignore = ignore;
}

int askedCount()
{
    return state().asked;
}
} // namespace control
} // namespace kselectcontentloader
