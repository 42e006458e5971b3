// "generate": the user types a topic into the assistant panel as a one-click
// presentation. The panel shows the outline with its choice, the theme, the
// "n/m page" progress of the slides and the beautify proposal; the user
// picks the complete deck and applies it; a picture of every new slide, in
// order, goes to the output folder. The slides come over https from the
// assistant's service.
#include "demoflows.h"
#include "demohost.h"
#include "demoslides.h"

#include "mralite/kdomainmgrcontrol.h"

#include <QJsonArray>

namespace {
const QString kSession = QStringLiteral("demo-generate");

bool asksProcessDecision(const QVariantMap &reply)
{
    return reply.value(QStringLiteral("reply_bubble")).toMap().value(QStringLiteral("need_process_decision")).toBool();
}

} // namespace

int finishOneClickGeneration(DemoHost &host, const QString &session, const QString &bubbleId, const QJsonObject &before,
                             const QString &folder, const QString &prefix)
{
    // The style template service of the slides is the assistant's service.
    kdomainmgr::control::setDomainUrl(QStringLiteral("morvexzep"), host.serviceUrl());
    host.sendBubbleEvent(session, QStringLiteral("process_decision"),
                         {{QStringLiteral("bubble_id"), bubbleId},
                          {QStringLiteral("decision_code"), QStringLiteral("positive")},
                          {QStringLiteral("action_key"), QStringLiteral("generatePpt")}});
    if (!host.waitForDecision(90000))
        return 1;
    host.sendBubbleEvent(session, QStringLiteral("decision"),
                         {{QStringLiteral("bubble_id"), host.decisionBubbleId()},
                          {QStringLiteral("decision_code"), QStringLiteral("positive")}});
    if (!host.waitForAnswer())
        return 1;

    const QJsonObject after = demoSnapshot(host.presentation());
    DemoHost::print(QString());
    printDemoSlides(QStringLiteral("the deck after \"apply\""), after);
    const int pictures = writeChangedSlides(host.presentation(), before, after, folder, prefix);
    const int generated = after.value(QStringLiteral("slides")).toArray().size()
                          - before.value(QStringLiteral("slides")).toArray().size();
    // The recommended theme restyles the slides that were there too: each
    // changed slide is drawn, the new ones and the restyled ones.
    DemoHost::print(QStringLiteral("host: %1 slides generated; %2 changed slide(s) drawn in %3%4")
                        .arg(generated)
                        .arg(pictures)
                        .arg(folder)
                        .arg(pictures > generated ? QStringLiteral(" (the theme restyled the earlier slides too)") : QString()));
    return pictures > 0 ? 0 : 1;
}

int runOneClickGeneration(DemoHost &host, const QString &topic, const QString &folder)
{
    QString error;
    if (!host.openSession(kSession, &error)) {
        DemoHost::printError(QStringLiteral("host: %1").arg(error));
        return 1;
    }
    const QJsonObject before = demoSnapshot(host.presentation());
    printDemoSlides(QStringLiteral("the deck"), before);

    host.sendMessage(kSession, {{QStringLiteral("function_code"), QStringLiteral("ppt_generate_ppt_1_click")},
                                {QStringLiteral("msg_content"), topic},
                                {QStringLiteral("bubble_id"), QStringLiteral("demo-generate-1")}});
    const auto outlineShown = [&] {
        for (const QVariantMap &reply : host.panelReplies()) {
            if (asksProcessDecision(reply))
                return true;
        }
        return false;
    };
    if (!demoWaitUntil(outlineShown, 30000)) {
        DemoHost::print(QStringLiteral("host: no outline within 30 s"));
        return 1;
    }
    const int rc = finishOneClickGeneration(host, kSession, QStringLiteral("demo-generate-1"), before, folder,
                                            QStringLiteral("generate"));
    host.closeSession(kSession);
    return rc;
}

namespace {
int runGenerate(DemoHost &host, const QStringList &args)
{
    const QString topic = args.value(0, QStringLiteral("Solar energy for schools"));
    const QString folder = demoOutputFolder(QStringLiteral("generate"));
    if (folder.isEmpty())
        return 1;
    return runOneClickGeneration(host, topic, folder);
}

const DemoFlowRegistrar s_generate{{QStringLiteral("generate"), QStringLiteral("[\"topic\"]"),
                                    QStringLiteral("a one-click presentation of the topic: outline and choice, "
                                                   "page progress, the proposal applied, a picture per slide"),
                                    runGenerate}};
} // namespace
