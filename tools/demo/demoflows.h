#pragma once
// The flows of the demo host. Each flow is one subcommand of `scripts/demo`
// (`scripts/demo <flow> [arguments]`); without a flow name the arguments go to
// the default flow "ask". A flow registers itself from its own file:
//
//   static const DemoFlowRegistrar s_notes{
//       {"notes", "[slides]", "generate speaker notes", runNotesFlow}};
#include <QString>
#include <QStringList>

#include <functional>

class DemoHost;

struct DemoFlow
{
    QString name;
    QString usage;   // the arguments, for the help text
    QString summary; // one line for the help text
    // Runs the flow on a started host; gives the process exit code.
    std::function<int(DemoHost &host, const QStringList &args)> run;
};

// Every registered flow, by name.
QList<DemoFlow> demoFlows();
const DemoFlow *findDemoFlow(const QString &name);

struct DemoFlowRegistrar
{
    explicit DemoFlowRegistrar(const DemoFlow &flow);
};
