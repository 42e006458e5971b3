// "firstrun": what `scripts/demo` shows without a flow. A topic typed into
// the assistant panel becomes a one-click presentation, then the panel writes
// speaker notes on the new deck (discarded once, then applied). The bubbles
// are printed as the panel shows them, the slides are listed, and a picture
// of every slide goes to the output folder; the flow ends by telling where
// the pictures are and which other flows there are.
#include "demoflows.h"
#include "demohost.h"
#include "demoslides.h"

namespace {
int runFirstRun(DemoHost &host, const QStringList &args)
{
    const QString topic = args.value(0, QStringLiteral("Solar energy for schools"));
    const QString folder = demoOutputFolder(QStringLiteral("firstrun"));
    if (folder.isEmpty())
        return 1;
    DemoHost::print(QStringLiteral("== a presentation about \"%1\", typed into the assistant panel").arg(topic));
    if (runOneClickGeneration(host, topic, folder) != 0)
        return 1;

    DemoHost::print(QString());
    DemoHost::print(QStringLiteral("== speaker notes for the new slides"));
    DemoDecisionFlow notes;
    notes.name = QStringLiteral("notes");
    notes.folder = folder;
    notes.session = QStringLiteral("demo-session");
    notes.functionCode = QStringLiteral("ppt_generate_note");
    notes.question = QStringLiteral("write short, friendly speaker notes");
    notes.pending = QStringLiteral("the new notes");
    notes.undone = QStringLiteral("the notes are undone");
    notes.kept = QStringLiteral("the notes are kept");
    if (runDecisionFlow(host, {}, notes) != 0)
        return 1;

    DemoHost::print(QString());
    DemoHost::print(QStringLiteral("The pictures of the slides are in %1").arg(folder));
    QStringList names;
    for (const DemoFlow &flow : demoFlows())
        names << flow.name;
    DemoHost::print(QStringLiteral("More flows (scripts/demo <flow>, details with scripts/demo --help): %1")
                        .arg(names.join(QStringLiteral(", "))));
    return 0;
}

const DemoFlowRegistrar s_firstrun{{QStringLiteral("firstrun"), QStringLiteral("[\"topic\"]"),
                                    QStringLiteral("what scripts/demo shows without a flow: a deck generated from a "
                                                   "topic typed into the panel, then speaker notes on it, a picture per slide"),
                                    runFirstRun}};
} // namespace
