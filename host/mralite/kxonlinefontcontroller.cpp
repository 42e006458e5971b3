/*
 * Looks up font names in a process-wide list that the control functions replace or empty; the
 * controller object itself holds no data.
 */
#include "mralite/kxonlinefontcontroller.h"
#include "mralite/kxonlinefontcontrollercontrol.h"

#include "vrx/kstandinreset.h"

namespace {
QStringList &fonts()
{
    static QStringList list;
    return list;
}

const bool g_reset = [] {
    vrx::standin::addResetHook([] { konlinefonts::control::reset(); });
    return true;
}();
} // namespace

KxOnlineFontController *KxOnlineFontController::instance()
{
    // Never deleted, so the pointer stays valid until the process ends.
    static KxOnlineFontController *controller = new KxOnlineFontController;
    return controller;
}

int KxOnlineFontController::indexOfFont(const QString &name) const
{
    // The match is case-sensitive, and a name listed twice gives its first position.
    return fonts().indexOf(name);
}

namespace konlinefonts {
namespace control {
void setFonts(const QStringList &names)
{
    fonts() = names;
}

void reset()
{
    fonts().clear();
}
} // namespace control
} // namespace konlinefonts
