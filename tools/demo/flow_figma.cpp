// "figma": a design becomes slides on the generation service's road. The
// presentation generation box opens on a new, blank presentation; its own
// page (served by the emulator, in the browser engine) plays its part: the
// user enters the design on it and starts; the page hands over the outline
// of the design's pages ("getSlideInfos") and asks the box to generate them
// from the design ("generateFigmaPPTFromOutline", type 1). The service
// streams a slide file per page; the box downloads and inserts each one and
// tells the page. Every line the page shows and the finished toasts are
// printed, then the slides; a picture of the box as drawn and of each new
// slide goes to the output folder.
#include "demoflows.h"
#include "demogenbox.h"
#include "demohost.h"
#include "demopage.h"
#include "demoslides.h"

#include "figma/kfigma2ppthandle.h"
#include "generation/kgeneratepptcontroller.h"
#include "panels/web/kyexaiwebwidget.h"

#include "mralite/kdomainmgrcontrol.h"
#include "vrx/ksettings.h"

#include <QUrl>

namespace {
int runFigma(DemoHost &host, const QStringList &args)
{
    const QString design = args.value(0, QStringLiteral("demo-design"));
    const QString folder = demoOutputFolder(QStringLiteral("figma"));
    demoPrepareGenerationServices(host);
    // The service road: read once, before the first design run.
    vrx::KPluginsSettings().setValue(QStringLiteral("kyexaigc/isFigmaService"), true);
    kdomainmgr::control::setDomainUrl(QStringLiteral("api"), host.serviceUrl());

    DemoGenerationBox run;
    if (!run.open(host))
        return 1;
    const QJsonObject before = demoSnapshot(run.presentation());
    DemoHost::print(QStringLiteral("user: opens the presentation generation box"));
    if (!run.openBox(host, {}))
        return 1;
    QPointer<KGeneratePptController> box = run.box();
    DemoPage &page = run.page();
    QObject::connect(box->figmaHandle(), &KFigma2PPTHandle::sigGenerateFigmaPptByService, box.data(),
                     [](int pageIndex, const QString &url) {
                         // The file's address on the service is the log's.
                         DemoHost::print(DemoHost::logging()
                                             ? QStringLiteral("service: slide file of page %1: %2").arg(pageIndex).arg(QUrl(url).path())
                                             : QStringLiteral("service: the slides of page %1 are made").arg(pageIndex));
                     });
    DemoToastWatcher toasts;
    if (!page.waitForElement(QStringLiteral("fromdesign"))) {
        DemoHost::print(QStringLiteral("host: the page offers no design"));
        return 1;
    }
    page.type(QStringLiteral("design"), design);
    const bool drawn = page.writePanel(run.panel(), folder, QStringLiteral("figma-box.png"));
    page.click(QStringLiteral("fromdesign"));
    const bool finished = demoWaitUntil([&] { return !page.lines().filter(QStringLiteral(" slides from the design")).isEmpty()
                                                     || !page.lines().filter(QStringLiteral("failed")).isEmpty(); },
                                        30000)
                          && page.lines().filter(QStringLiteral("failed")).isEmpty();
    demoPrintShown(page);
    demoWaitUntil([&] { return toasts.shown > 0; }, 5000);
    DemoHost::print(QStringLiteral("host: %1 finished toast(s)").arg(toasts.shown));
    const QJsonObject after = demoSnapshot(run.presentation());
    printDemoSlides(QStringLiteral("slides"), after);
    const int pictures = writeChangedSlides(run.presentation(), before, after, folder, QStringLiteral("figma"));
    DemoHost::print(QStringLiteral("%1 picture(s) of new slides in %2").arg(pictures).arg(folder));
    if (box)
        box->closeBox();
    return finished && drawn && pictures > 0 && toasts.shown > 0 ? 0 : 1;
}

const DemoFlowRegistrar s_figma{{QStringLiteral("figma"), QStringLiteral("[design]"),
                                 QStringLiteral("the generation box's page makes a design into slides by the "
                                                "generation service"),
                                 runFigma, QString(), true}};
} // namespace
