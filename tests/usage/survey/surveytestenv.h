#pragma once
// What the survey manager's tests share: the host and services a show
// attempt needs (the forms service on the emulator, the survey's remote
// configuration, the survey plug-in, a current sub-window) and the reasons
// of the attempts that stopped.
#include "defaultscenario.h"
#include "kyextestutil.h"
#include "serviceemulator.h"

#include "mralite/kdomainmgrcontrol.h"
#include "mralite/kmxqinfoc.h"
#include "mralite/kpluginmanagercontrol.h"
#include "mralite/ksubwindowhelperobject.h"
#include "mralite/kvivarorcontrol.h"
#include "vrx/khostconfigcontrol.h"

#include <QStringList>

namespace surveytest {

inline void installSurveyHost(kyextest::ServiceEmulator &emu, KSubWindowHelperObject &helper)
{
    kyextest::installDefaultScenario(emu);
    kdomainmgr::control::setDomainUrl("api", emu.baseUrl().toString());
    kvivaror::control::loadFixtureObject(kyextest::surveyRemoteConfig());
    kvivaror::control::setProjectInited(60, true);
    kyexhost::plugins::installPlugin("kwebnps", kyextest::tempFolder());
    vrx::hostconfig::setSupported("I18nVersion", true);
    helper.setCurrentSubWindowId("sub-1");
    helper.install();
}

// The "fail_reason" of every "nps_showstate" posted, in order.
inline QStringList showFailures()
{
    QStringList out;
    for (const auto &e : kmxqinfoc::control::eventsNamed(QStringLiteral("nps_showstate")))
        out << e.fields.value(QStringLiteral("fail_reason"));
    return out;
}

} // namespace surveytest
