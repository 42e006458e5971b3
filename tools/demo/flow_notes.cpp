// "notes": speaker notes for every slide of the deck, asked for in the
// assistant panel. The notes are first discarded (the deck is as before),
// then asked for again and applied; pictures of the changed slides go to the
// output folder.
#include "demoflows.h"
#include "demohost.h"

namespace {
int runNotes(DemoHost &host, const QStringList &args)
{
    DemoDecisionFlow flow;
    flow.name = QStringLiteral("notes");
    flow.session = QStringLiteral("demo-notes");
    flow.functionCode = QStringLiteral("ppt_generate_note");
    flow.question = QStringLiteral("write short, friendly speaker notes");
    flow.pending = QStringLiteral("the new notes");
    flow.undone = QStringLiteral("the notes are undone");
    flow.kept = QStringLiteral("the notes are kept");
    return runDecisionFlow(host, args, flow);
}

const DemoFlowRegistrar s_notes{{QStringLiteral("notes"), QString(),
                                 QStringLiteral("write speaker notes for every slide, discard them, then apply them"),
                                 runNotes}};
} // namespace
