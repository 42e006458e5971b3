/*
 * Keeps the process-wide application pointer in an atomic, taking no reference on it.
 */
#include "mra/mradocument.h"

#include <atomic>

namespace mra {
namespace {
std::atomic<IKApplication *> g_app{nullptr};
}

IKApplication *coreApplication()
{
    return g_app.load();
}

void setCoreApplication(IKApplication *app)
{
    g_app.store(app);
}
} // namespace mra
