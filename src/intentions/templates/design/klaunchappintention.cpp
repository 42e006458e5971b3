/*
 * Answers a request by having the application centre's delegate run an app, then turns the outcome
 * into one closing bubble. No model request is involved: handleRequest calls launchApp directly
 * and sends its reply before returning. The constructor registers the context type first, so it is
 * known before launchApp packs a context into its arguments.
 */
#include "intentions/templates/design/klaunchappintention.h"

#include "core/entry/kyexnavimo.h"
#include "core/intentions/kintentionregistry.h"
#include "mralite/kappcenter.h"
#include "mralite/kxapplication.h"
#include "mralite/kxloggerlite.h"
#include "transport/shared/kyexbaselog.h"

#include <QMetaType>
#include <QSharedPointer>

namespace {
const KIntentionFactoryItem<KLaunchAppIntention> s_launchAppItem(u"KLaunchAppIntention", u"launch_app");

void registerContextType()
{
    // The static makes the registration run once, on the first construction; later intentions only
    // pass over it.
    static const int id = qRegisterMetaType<QSharedPointer<KAppContext>>("QSharedPointer<KAppContext>");
    Q_UNUSED(id)
}
} // namespace

KLaunchAppIntention::KLaunchAppIntention(const QString &intentionCode, KYexNavimo *navimo, QObject *parent)
    : IIntention(intentionCode, navimo, parent)
{
    registerContextType();
}

void KLaunchAppIntention::handleRequest(const knavimo::KNavimoIpcResult &request)
{
    m_requestPhase = 1;
    logVariantMap(QStringLiteral("KLaunchAppIntention::exec"), request.resultMap);
    KNavimoReplyMsg reply(request, false);
    if (launchApp(QVariantMap()))
        sendReplyBubble(reply, QStringLiteral("Launch success"), BubbleStateFinal, false);
    else
        sendReplyBubble(reply, QStringLiteral("Launch failed"), BubbleStateFailure, false);
}

bool KLaunchAppIntention::launchApp(const QVariantMap &params)
{
    const QString appId;
    QSharedPointer<KAppContext> context(new KAppContext(nullptr));
    context->callType = 1;
    context->source = QString();
    context->params = params;
    context->extras = QVariantMap();
    context->caller = nullptr;
    const QVariantMap args{{QStringLiteral("appId"), appId},
                           {QStringLiteral("context"), QVariant::fromValue(context)}};
    KxApplication *app = KxApplication::instance();
    KAppCenterDelegate *delegate = app ? app->getAppCenterDelegate() : nullptr;
    // A missing application and a missing delegate end alike: a log line, then false, which
    // handleRequest shows as "Launch failed".
    if (!delegate) {
        KxLoggerLite::writeInfo(QStringLiteral("kyexnavimo"), QStringLiteral("launch app failed, appId %1").arg(appId));
        return false;
    }
    // The context travels as a shared pointer inside the arguments, so it lives as long as any
    // copy of them. The type is tested before the value: an invalid answer or the text "true"
    // counts as a failed launch.
    const QVariant answer = delegate->invoke(QStringLiteral("runAppByCallChain"), args);
    // Only a true bool is a launch.
    return answer.userType() == QMetaType::Bool && answer.toBool();
}

const char *KLaunchAppIntention::defaultFunctionCode()
{
    return "launch_app";
}
