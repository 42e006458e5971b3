#include "mralite/kuserappdatapath.h"

#include "vrx/ksettingsroot.h"
#include "vrx/kstandinreset.h"

namespace {
QString &setFolder()
{
    static QString folder;
    return folder;
}

const bool g_reset = [] {
    vrx::standin::addResetHook([] { kappdatapath::control::reset(); });
    return true;
}();
} // namespace

QString _XGetOSUserAppDataPath()
{
    return setFolder().isEmpty() ? vrx::settingsRoot() + QStringLiteral("/appdata") : setFolder();
}

namespace kappdatapath {
namespace control {
void setFolder(const QString &folder)
{
    ::setFolder() = folder;
}

void reset()
{
    ::setFolder().clear();
}
} // namespace control
} // namespace kappdatapath
