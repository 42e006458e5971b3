#include "demoflows.h"

#include <QMap>

namespace {
QMap<QString, DemoFlow> &registry()
{
    static QMap<QString, DemoFlow> flows;
    return flows;
}
} // namespace

QList<DemoFlow> demoFlows()
{
    return registry().values();
}

const DemoFlow *findDemoFlow(const QString &name)
{
    auto it = registry().constFind(name);
    return it == registry().constEnd() ? nullptr : &it.value();
}

DemoFlowRegistrar::DemoFlowRegistrar(const DemoFlow &flow)
{
    registry().insert(flow.name, flow);
}
