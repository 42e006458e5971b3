// "rewrite": the user selects a text box and asks the assistant panel to
// rewrite it. The rewrite is first discarded (the box is as before), then
// asked for again and applied; a picture of the changed slide goes to the
// output folder.
#include "demoflows.h"
#include "demohost.h"

#include "yexcore/kyexselectioncontrol.h"

namespace {
int runRewrite(DemoHost &host, const QStringList &args)
{
    // The user goes to slide 2 and selects its body text box.
    const int slide = 2;
    const uint32_t box = 3;
    DemoDecisionFlow flow;
    flow.name = QStringLiteral("rewrite");
    flow.session = QStringLiteral("demo-rewrite");
    flow.functionCode = QStringLiteral("ppt_intention_change_page_nl_onetitle");
    flow.question = QStringLiteral("make it punchier");
    flow.pending = QStringLiteral("the rewrite");
    flow.undone = QStringLiteral("the rewrite is undone");
    flow.kept = QStringLiteral("the rewrite is kept");
    flow.prepare = selectBoxStep(slide, box);
    flow.reprepare = [&](DemoHost &host) { KYexSelectionControl::selectShapes(host.presentation(), {box}); };
    return runDecisionFlow(host, args, flow);
}

const DemoFlowRegistrar s_rewrite{{QStringLiteral("rewrite"), QString(),
                                   QStringLiteral("rewrite a selected text box, discard it, then apply it"),
                                   runRewrite}};
} // namespace
