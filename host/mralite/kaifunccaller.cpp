/*
 * Appends each deep-link request, with its window, to one process-wide list that the control
 * functions copy out or empty. No pane is opened here. First use of the list also registers the
 * reset hook that clears it.
 */
#include "mralite/kaifunccaller.h"

#include "vrx/kstandinreset.h"

#include <QWidget>

namespace {
QList<kaifunccaller::control::Call> &store()
{
    static QList<kaifunccaller::control::Call> calls;
    static const bool hooked = [] {
        vrx::standin::addResetHook([] { calls.clear(); });
        return true;
    }();
    Q_UNUSED(hooked);
    return calls;
}
} // namespace

KAIFuncCaller::KAIFuncCaller(QObject *parent) : QObject(parent) {}

void KAIFuncCaller::deeplinkCallAIFunc(QWidget *window, const QVariantMap &request)
{
    store().append({window, request});
}

namespace kaifunccaller {
namespace control {
QList<Call> calls()
{
    return store();
}
void clear()
{
    store().clear();
}
} // namespace control
} // namespace kaifunccaller
