// "pictures": pictures for the topic of slide 2, the next page, the
// "illustration" kind, and the first picture placed on the slide by the
// template bridge.
#include "demoflows.h"
#include "demorecommend.h"

namespace {
const DemoFlowRegistrar s_pictures{{QStringLiteral("pictures"), QString(),
                                    QStringLiteral("recommend pictures, change, adjust, place one on the slide"),
                                    [](DemoHost &host, const QStringList &args) {
                                        return runRecommendFlow(host, args,
                                                                {QStringLiteral("pictures"), QStringLiteral("ppt_picture"),
                                                                 QStringLiteral("illustration")});
                                    },
                                 QString(), true}};
} // namespace
