// "ask": one free-text question in the assistant panel (what a message that
// names no flow runs). The assistant has it recognised by the assistant
// session service and answers.
#include "demoflows.h"
#include "demohost.h"

namespace {
int runAsk(DemoHost &host, const QStringList &args)
{
    const QString text = args.isEmpty() ? QStringLiteral("make this deck shorter") : args.join(QLatin1Char(' '));
    QString error;
    if (!host.openSession(QStringLiteral("demo-session"), &error)) {
        DemoHost::print(QStringLiteral("host: %1").arg(error));
        return 1;
    }
    host.sendMessage(QStringLiteral("demo-session"), {{QStringLiteral("msg_content"), text}});
    const bool answered = host.waitForAnswer();
    host.closeSession(QStringLiteral("demo-session"));
    return answered ? 0 : 1;
}

const DemoFlowRegistrar s_ask{{QStringLiteral("ask"), QStringLiteral("[message...]"),
                               QStringLiteral("ask the assistant panel a question (any message that names no flow)"), runAsk}};
} // namespace
