// "rewrite": the user selects a text box and asks the assistant panel to
// rewrite it. The rewrite is first discarded (the box is as before), then
// asked for again and applied; a picture of the changed slide goes to the
// output folder.
#include "demoflows.h"
#include "demohost.h"
#include "demoslides.h"

#include "yexcore/kyexhostcontrol.h"
#include "yexcore/kyexselectioncontrol.h"

namespace {
const QString kSession = QStringLiteral("demo-rewrite");

bool askForRewrite(DemoHost &host, const QString &question)
{
    host.sendMessage(kSession, {{QStringLiteral("function_code"), QStringLiteral("ppt_intention_change_page_nl_onetitle")},
                                {QStringLiteral("msg_content"), question}});
    return host.waitForDecision();
}

void decide(DemoHost &host, const QString &decision)
{
    host.sendBubbleEvent(kSession, QStringLiteral("decision"),
                         {{QStringLiteral("decision_code"), decision},
                          {QStringLiteral("bubble_id"), host.decisionBubbleId()}});
    host.waitForAnswer(5000);
}

int runRewrite(DemoHost &host, const QStringList &args)
{
    const QString folder = demoOutputFolder(QStringLiteral("rewrite"), args.value(0));
    if (folder.isEmpty()) {
        DemoHost::print(QStringLiteral("host: cannot make the output folder"));
        return 1;
    }
    QString error;
    if (!host.openSession(kSession, &error)) {
        DemoHost::print(QStringLiteral("host: %1").arg(error));
        return 1;
    }
    // The user goes to slide 2 and selects its body text box.
    const int slide = 2;
    const uint32_t box = 3;
    KYexHostControl::setCurrentSlide(host.presentation(), slide);
    if (!KYexSelectionControl::selectShapes(host.presentation(), {box})) {
        DemoHost::print(QStringLiteral("host: the deck has no text box %1 on slide %2").arg(box).arg(slide));
        return 1;
    }
    DemoHost::print(QStringLiteral("host: slide %1 shown, text box [%2] selected").arg(slide).arg(box));
    const QString question = QStringLiteral("make it punchier");
    const QJsonObject before = demoSnapshot(host.presentation());
    printDemoSlides(QStringLiteral("slides before"), before);

    if (!askForRewrite(host, question))
        return 1;
    printDemoSlides(QStringLiteral("slides with the rewrite, waiting for the decision"), demoSnapshot(host.presentation()));
    decide(host, QStringLiteral("negative"));
    printDemoSlides(QStringLiteral("slides after \"discard\" (the rewrite is undone)"), demoSnapshot(host.presentation()));

    KYexSelectionControl::selectShapes(host.presentation(), {box});
    if (!askForRewrite(host, question))
        return 1;
    decide(host, QStringLiteral("positive"));
    const QJsonObject after = demoSnapshot(host.presentation());
    printDemoSlides(QStringLiteral("slides after \"apply\" (the rewrite is kept)"), after);
    DemoHost::print(QString());
    const int pictures = writeChangedSlides(host.presentation(), before, after, folder, QStringLiteral("rewrite"));
    DemoHost::print(QStringLiteral("host: %1 changed slides rendered into %2").arg(pictures).arg(folder));
    host.closeSession(kSession);
    return pictures > 0 ? 0 : 1;
}

const DemoFlowRegistrar s_rewrite{{QStringLiteral("rewrite"), QStringLiteral("[output folder]"),
                                   QStringLiteral("rewrite a selected text box, discard it, then apply it"),
                                   runRewrite}};
} // namespace
