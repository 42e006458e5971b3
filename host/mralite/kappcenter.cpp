/*
 * Answers application-centre calls from one process-wide state that the control functions fill.
 * While the delegate is marked present, KxApplication hands it out, and its invoke records the
 * call and returns the scripted answer. First use of the state registers the hook that resets it.
 */
#include "mralite/kappcenter.h"
#include "mralite/kappcentercontrol.h"
#include "mralite/kxapplication.h"

#include "vrx/kstandinreset.h"

#include <QHash>
#include <QSharedPointer>

namespace {
struct AppCenterState
{
    bool present = false;
    QVariant answer = true;
    QHash<int, QVariant> properties;
    KAppCenterDelegate *delegate = nullptr;
};

AppCenterState &cstate()
{
    static AppCenterState s;
    static const bool hooked = [] {
        vrx::standin::addResetHook([] { kappcenter::control::reset(); });
        return true;
    }();
    Q_UNUSED(hooked)
    return s;
}
} // namespace

QVariant KAppCenterDelegate::invoke(const QString &method, const QVariantMap &args)
{
    // Without a context the record has two entries, the method and appId; with one it has seven,
    // the last telling whether the caller object still exists.
    QVariantList record{method, args.value(QStringLiteral("appId"))};
    const QSharedPointer<KAppContext> context = args.value(QStringLiteral("context")).value<QSharedPointer<KAppContext>>();
    if (context)
        record << context->callType << context->source << context->params << context->extras
               << !context->caller.isNull();
    kappcenter::control::recorder().record(QStringLiteral("invoke"), record);
    return cstate().answer;
}

KAppCenterDelegate *KxApplication::getAppCenterDelegate() const
{
    AppCenterState &s = cstate();
    if (!s.present)
        return nullptr;
    // Made on first demand and parented to the application, which then owns it; the const_cast is
    // there because this getter is const.
    if (!s.delegate)
        s.delegate = new KAppCenterDelegate(const_cast<KxApplication *>(this));
    return s.delegate;
}

QVariant KxApplication::getProperty(int id) const
{
    return cstate().properties.value(id);
}

namespace kappcenter {
namespace control {
vrx::standin::Recorder &recorder()
{
    static vrx::standin::Recorder r;
    return r;
}

void setDelegatePresent(bool present)
{
    cstate().present = present;
}

void setAnswer(const QVariant &answer)
{
    cstate().answer = answer;
}

void setProperty(int id, const QVariant &value)
{
    cstate().properties.insert(id, value);
}

// The delegate object is kept and only hidden by the present flag, so a later
// setDelegatePresent(true) brings back the same pointer.
void reset()
{
    AppCenterState &s = cstate();
    recorder().reset();
    s.present = false;
    s.answer = true;
    s.properties.clear();
}
} // namespace control
} // namespace kappcenter
