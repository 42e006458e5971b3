// "beautify": the user asks the assistant panel in turn to recolour the deck,
// to change its fonts and to turn slide 3's body text box into SmartArt,
// applying each proposal; pictures of the changed slides go to the output
// folder.
#include "demoflows.h"
#include "demohost.h"
#include "demoslides.h"


namespace {
// Both texts are wrapped in QLatin1String when sent, so they must stay within Latin-1; a question
// in Chinese would need another string type.
struct Step
{
    const char *functionCode;
    const char *question;
};

// One session carries all three requests, each going through the same cycle: send, wait for the
// proposal, accept it, wait for the answer.
int runBeautify(DemoHost &host, const QStringList &args)
{
    const QString session = QStringLiteral("demo-beautify");
    const QString folder = demoOutputFolder(QStringLiteral("beautify"));
    QString error;
    if (folder.isEmpty())
        return 1;
    if (!host.openSession(session, &error)) {
        DemoHost::printError(QStringLiteral("host: %1").arg(error));
        return 1;
    }
    // Taken once, ahead of the loop, so the comparison at the end covers the three changes
    // together and not just the last.
    const QJsonObject before = demoSnapshot(host.presentation());
    printDemoSlides(QStringLiteral("slides before"), before);
    const Step steps[] = {{"ppt_change_color", "warm orange colours"},
                          {"ppt_change_font", "a mono font"},
                          {"ppt_text_to_smartart", "show it as a process"}};
    for (const Step &step : steps) {
        // The && keeps the selection to the SmartArt step: the colour and font requests go out
        // without one. It has to come before sendMessage, as the request works on the box selected
        // at that time.
        if (QLatin1String(step.functionCode) == QLatin1String("ppt_text_to_smartart")
            && !selectBoxStep(3, 3)(host))
            return 1;
        host.sendMessage(session, {{QStringLiteral("function_code"), QLatin1String(step.functionCode)},
                                   {QStringLiteral("msg_content"), QLatin1String(step.question)}});
        // The decision below names its bubble by decisionBubbleId(), so a proposal must have
        // arrived first; without one the flow ends with 1.
        if (!host.waitForDecision())
            return 1;
        host.sendBubbleEvent(session, QStringLiteral("decision"),
                             {{QStringLiteral("decision_code"), QStringLiteral("positive")},
                              {QStringLiteral("bubble_id"), host.decisionBubbleId()}});
        // Lets the accepted change be answered before the next request, or the final snapshot,
        // follows.
        host.waitForAnswer(5000);
    }
    const QJsonObject after = demoSnapshot(host.presentation());
    printDemoSlides(QStringLiteral("slides after the three changes"), after);
    DemoHost::print(QString());
    const int pictures = writeChangedSlides(host.presentation(), before, after, folder, QStringLiteral("beautify"));
    DemoHost::print(QStringLiteral("host: %1 changed slides rendered into %2").arg(pictures).arg(folder));
    host.closeSession(session);
    // Success is judged by pictures alone: one changed slide drawn gives 0, while three accepted
    // proposals with no picture written give 1.
    return pictures > 0 ? 0 : 1;
}

const DemoFlowRegistrar s_beautify{{QStringLiteral("beautify"), QString(),
                                    QStringLiteral("recolour the deck, change its fonts, turn a text box into "
                                                   "SmartArt, applying each"),
                                    runBeautify}};
} // namespace
