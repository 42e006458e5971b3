// "smartart": the user selects the body text box of slide 3 and asks the
// assistant panel to turn it into SmartArt. The SmartArt is first
// deprecated (the box comes back), then asked for again and applied; a
// picture of the changed slide goes to the output folder.
#include "demoflows.h"
#include "demohost.h"

#include "yexcore/kyexselectioncontrol.h"

namespace {
int runSmartArt(DemoHost &host, const QStringList &args)
{
    const int slide = 3;
    const uint32_t box = 3;
    DemoDecisionFlow flow;
    flow.name = QStringLiteral("smartart");
    flow.session = QStringLiteral("demo-smartart");
    flow.functionCode = QStringLiteral("ppt_text_to_smartart");
    flow.question = QStringLiteral("show it as a process");
    flow.pending = QStringLiteral("the SmartArt");
    flow.undone = QStringLiteral("the SmartArt is deprecated");
    flow.kept = QStringLiteral("the SmartArt is kept");
    flow.prepare = selectBoxStep(slide, box);
    flow.reprepare = [&](DemoHost &host) { KYexSelectionControl::selectShapes(host.presentation(), {box}); };
    return runDecisionFlow(host, args, flow);
}

const DemoFlowRegistrar s_smartart{{QStringLiteral("smartart"), QString(),
                                    QStringLiteral("turn a selected text box into SmartArt, deprecate it, then apply it"),
                                    runSmartArt}};
} // namespace
