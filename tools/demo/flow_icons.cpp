// "icons": icons for the topic of slide 2, the next page, the "linear"
// style, and the first icon placed on the slide by the template bridge.
#include "demoflows.h"
#include "demorecommend.h"

namespace {
const DemoFlowRegistrar s_icons{{QStringLiteral("icons"), QString(),
                                 QStringLiteral("recommend icons, change, adjust, place one on the slide"),
                                 [](DemoHost &host, const QStringList &args) {
                                     return runRecommendFlow(host, args,
                                                             {QStringLiteral("icons"), QStringLiteral("ppt_icon"),
                                                              QStringLiteral("linear")});
                                 },
                                 QString(), true}};
} // namespace
