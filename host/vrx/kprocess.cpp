#include "vrx/kprocess.h"
#include "vrx/kstandinreset.h"

namespace {
struct ProcessState
{
    QStringList refused;
    QStringList checked;
};
ProcessState &pstate()
{
    static ProcessState s;
    static const bool hooked = [] {
        vrx::standin::addResetHook([] { pstate() = ProcessState(); });
        return true;
    }();
    Q_UNUSED(hooked);
    return s;
}
} // namespace

bool KProcess::checkUrl(const QString &url)
{
    pstate().checked << url;
    if (url.isEmpty())
        return false;
    for (const QString &p : pstate().refused) {
        if (url.startsWith(p))
            return false;
    }
    return true;
}

namespace kprocess {
namespace control {
void refuseUrlPrefix(const QString &prefix)
{
    pstate().refused << prefix;
}
void clearRefused()
{
    pstate().refused.clear();
    pstate().checked.clear();
}
QStringList checkedUrls()
{
    return pstate().checked;
}
} // namespace control
} // namespace kprocess
