// "theme": the user asks the assistant panel for a new theme. The panel shows
// the waiting, prepare, page progress and proposal bubbles; the user picks
// another picture, then deprecates the theme (the deck is as before), asks
// again and applies it; pictures of the changed slides go to the output
// folder.
#include "demoflows.h"
#include "demohost.h"

namespace {
int runTheme(DemoHost &host, const QStringList &args)
{
    DemoDecisionFlow flow;
    flow.name = QStringLiteral("theme");
    flow.session = QStringLiteral("demo-theme");
    flow.functionCode = QStringLiteral("ppt_change_theme");
    flow.question = QStringLiteral("a calm green theme");
    flow.pending = QStringLiteral("the new theme");
    flow.undone = QStringLiteral("the theme is deprecated");
    flow.kept = QStringLiteral("the theme is kept");
    flow.whilePending = [&](DemoHost &host) {
        const int placed = host.picturesPlaced();
        host.sendBubbleEvent(flow.session, QStringLiteral("graphic_img"),
                             {{QStringLiteral("bubble_id"), host.decisionBubbleId()},
                              {QStringLiteral("action_key"), QStringLiteral("picture alt-2")},
                              {QStringLiteral("image_id"), QStringLiteral("alt-2")}});
        DemoHost::print(QStringLiteral("user: picks picture 2 of the bubble; host: waiting for it to be put in place"));
        if (!demoWaitUntil([&] { return host.picturesPlaced() > placed; }, 10000))
            DemoHost::print(QStringLiteral("host: picture 2 of the bubble was not put in place within 10 s"));
    };
    return runDecisionFlow(host, args, flow);
}

const DemoFlowRegistrar s_theme{{QStringLiteral("theme"), QString(),
                                 QStringLiteral("change the deck's theme: progress, proposal, another picture, "
                                                "deprecate, then apply"),
                                 runTheme}};
} // namespace
