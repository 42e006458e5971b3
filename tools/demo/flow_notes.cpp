// "notes": speaker notes for every slide of the deck, asked for in the
// assistant panel. The notes are first discarded (the deck is as before),
// then asked for again and applied; pictures of the changed slides go to the
// output folder.
#include "demoflows.h"
#include "demohost.h"
#include "demoslides.h"

namespace {
const QString kSession = QStringLiteral("demo-notes");

bool askForNotes(DemoHost &host, const QString &question)
{
    host.sendMessage(kSession, {{QStringLiteral("function_code"), QStringLiteral("ppt_generate_note")},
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

int runNotes(DemoHost &host, const QStringList &args)
{
    const QString folder = demoOutputFolder(QStringLiteral("notes"), args.value(0));
    if (folder.isEmpty()) {
        DemoHost::print(QStringLiteral("host: cannot make the output folder"));
        return 1;
    }
    QString error;
    if (!host.openSession(kSession, &error)) {
        DemoHost::print(QStringLiteral("host: %1").arg(error));
        return 1;
    }
    const QString question = QStringLiteral("write short, friendly speaker notes");
    const QJsonObject before = demoSnapshot(host.presentation());
    printDemoSlides(QStringLiteral("slides before"), before);

    if (!askForNotes(host, question))
        return 1;
    printDemoSlides(QStringLiteral("slides with the new notes, waiting for the decision"), demoSnapshot(host.presentation()));
    decide(host, QStringLiteral("negative"));
    printDemoSlides(QStringLiteral("slides after \"discard\" (the notes are undone)"), demoSnapshot(host.presentation()));

    if (!askForNotes(host, question))
        return 1;
    decide(host, QStringLiteral("positive"));
    const QJsonObject after = demoSnapshot(host.presentation());
    printDemoSlides(QStringLiteral("slides after \"apply\" (the notes are kept)"), after);
    DemoHost::print(QString());
    const int pictures = writeChangedSlides(host.presentation(), before, after, folder, QStringLiteral("notes"));
    DemoHost::print(QStringLiteral("host: %1 changed slides rendered into %2").arg(pictures).arg(folder));
    host.closeSession(kSession);
    return pictures > 0 ? 0 : 1;
}

const DemoFlowRegistrar s_notes{{QStringLiteral("notes"), QStringLiteral("[output folder]"),
                                 QStringLiteral("write speaker notes for every slide, discard them, then apply them"),
                                 runNotes}};
} // namespace
