// "ask": one free-text request in the assistant panel (what a message that
// names no flow runs). The user has the deck open at slide 2 with its body
// text box selected, as one does before asking for a change. The assistant
// has the request recognised by the assistant session service and answers;
// when its answer is a change waiting for the decision, the deck is shown
// with the change, the change is applied and the changed slides are drawn.
#include "demoflows.h"
#include "demohost.h"
#include "demoslides.h"

namespace {
int runAsk(DemoHost &host, const QStringList &args)
{
    const QString text = args.isEmpty() ? QStringLiteral("make the selected text shorter") : args.join(QLatin1Char(' '));
    const QString session = QStringLiteral("demo-session");
    QString error;
    if (!host.openSession(session, &error)) {
        DemoHost::print(QStringLiteral("host: %1").arg(error));
        return 1;
    }
    if (!selectBoxStep(2, 3)(host))
        return 1;
    const QJsonObject before = demoSnapshot(host.presentation());
    host.sendMessage(session, {{QStringLiteral("msg_content"), text}});
    DemoHost::print(QStringLiteral("host: waiting for the assistant's answer"));
    const DemoHost::Outcome outcome = host.waitForAnswerOrDecision();
    int rc = outcome == DemoHost::Outcome::TimedOut ? 1 : 0;
    if (outcome == DemoHost::Outcome::DecisionAsked) {
        printDemoSlides(QStringLiteral("the deck with the change, waiting for the decision"), demoSnapshot(host.presentation()));
        host.sendBubbleEvent(session, QStringLiteral("decision"),
                             {{QStringLiteral("decision_code"), QStringLiteral("positive")},
                              {QStringLiteral("bubble_id"), host.decisionBubbleId()}});
        host.waitForAnswer(10000);
        const QJsonObject after = demoSnapshot(host.presentation());
        printDemoSlides(QStringLiteral("the deck after \"apply\""), after);
        const QString folder = demoOutputFolder(QStringLiteral("ask"));
        if (folder.isEmpty())
            return 1;
        const int pictures = writeChangedSlides(host.presentation(), before, after, folder, QStringLiteral("ask"));
        DemoHost::print(QStringLiteral("host: %1 changed slide(s) drawn into %2").arg(pictures).arg(folder));
    }
    host.closeSession(session);
    return rc;
}

const DemoFlowRegistrar s_ask{{QStringLiteral("ask"), QStringLiteral("[message...]"),
                               QStringLiteral("ask the assistant panel for something in your own words (any message that "
                                              "names no flow), with slide 2's text selected"),
                               runAsk}};
} // namespace
