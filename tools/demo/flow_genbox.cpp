// "genbox": the user makes a new, blank presentation and opens the
// presentation generation box on it. The box's own page (served by the
// emulator, in the browser engine) plays its part: the user types the topic
// on it and starts; the page hands over the outline tree of the topic
// ("getSlideInfos"), posts the first batch to the template service itself,
// then hands the first slides and the theme to the box ("sendPptInfo"),
// which streams the rest and tells the page each progress record. The survey
// offered at the end shows its own page, which the user answers. Every line
// the pages show, the finished toast, the change-theme pane and the slides
// are printed; a picture of the box and of the survey as drawn and of each
// new slide goes to the output folder.
#include "demoflows.h"
#include "demogenbox.h"
#include "demohost.h"
#include "demopage.h"
#include "demosurveypage.h"
#include "demoslides.h"

#include "generation/kgeneratepptcontroller.h"
#include "panels/web/kyexaiwebwidget.h"

#include "hoxel/kcommand.h"
#include "hoxel/kxmainwindow.h"
#include "mralite/kmxqinfoc.h"
#include "mralite/kpluginmanagercontrol.h"
#include "mralite/ksubwindowhelperobject.h"
#include "vrx/khostconfigcontrol.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {
int runGenBox(DemoHost &host, const QStringList &args)
{
    const QString topic = args.value(0, QStringLiteral("Owls at night"));
    const QString folder = demoOutputFolder(QStringLiteral("genbox"));
    demoPrepareGenerationServices(host);

    // The satisfaction survey of the host, offered when a generation ends.
    const auto subWindows = demoPrepareSurvey(host, folder);
    vrx::hostconfig::setSupported(QStringLiteral("YexAINpsDlg"), true);

    DemoGenerationBox run;
    if (!run.open(host))
        return 1;
    const QJsonObject before = demoSnapshot(run.presentation());
    printDemoSlides(QStringLiteral("slides before"), before);

    DemoHost::print(QStringLiteral("user: opens the presentation generation box"));
    if (!run.openBox(host, {}))
        return 1;
    QPointer<KGeneratePptController> box = run.box();
    DemoPage &page = run.page();
    DemoToastWatcher toasts;
    if (!page.waitForElement(QStringLiteral("generate"))) {
        // The box's page comes from the service: what it sent instead is
        // not the page (a wrong address, a service that failed).
        DemoHost::printError(QStringLiteral("demo: the generation box shows no topic field: the service at %1 did not send the box's "
                                            "page (is it an assistant session service?)")
                                 .arg(host.serviceUrl()));
        return 1;
    }
    page.type(QStringLiteral("topic"), topic);
    const bool drawn = page.writePanel(run.panel(), folder, QStringLiteral("genbox-box.png"));
    page.click(QStringLiteral("generate"));
    const bool finished = run.waitForSlides(page);
    demoWaitUntil([&] { return !box || box->isClosed(); }, 10000);
    KxTaskPaneContainer *pane = run.window()->taskpaneContainer();
    const bool paneShown = pane && pane->GetVisible() != 0 && pane->activeItem()
                           && pane->activeItem()->command() == run.changeThemeCommand();
    DemoHost::print(paneShown ? QStringLiteral("host: the change-theme pane is shown")
                              : QStringLiteral("host: no change-theme pane"));
    bool surveyed = demoWaitUntil([] { return !demoSurveyRun().isEmpty(); }, 15000);
    if (surveyed) {
        demoPrintSurveyOffer(QStringLiteral("host: the survey is offered"));
        DemoHost::print(QStringLiteral("user: scores the output 9 on the survey page"));
        surveyed = demoAnswerSurveyPage(host, demoSurveyRun().value(QStringLiteral("RunningParams")).toMap(), 9, folder,
                                        QStringLiteral("genbox-survey.png"));
    } else {
        DemoHost::print(QStringLiteral("host: no survey offered"));

        for (const auto &e : kmxqinfoc::control::eventsNamed(QStringLiteral("nps_showstate")))
            DemoHost::print(QStringLiteral("host: survey stopped: %1").arg(e.fields.value(QStringLiteral("fail_reason"))));
    }
    demoWaitUntil([&] { return !box || box->isClosed(); }, 5000);
    DemoHost::print(QStringLiteral("host: the box is %1").arg(!box || box->isClosed() ? "closed" : "open"));
    const QJsonObject after = demoSnapshot(run.presentation());
    printDemoSlides(QStringLiteral("slides"), after);
    const int pictures = writeChangedSlides(run.presentation(), before, after, folder, QStringLiteral("genbox"));
    DemoHost::print(QStringLiteral("%1 picture(s) of new slides in %2").arg(pictures).arg(folder));
    return finished && drawn && pictures > 0 && toasts.shown > 0 && paneShown && surveyed ? 0 : 1;
}

const DemoFlowRegistrar s_genbox{{QStringLiteral("genbox"), QStringLiteral("[\"topic\"]"),
                                  QStringLiteral("the presentation generation box's page turns a topic into slides"), runGenBox,
                                  QString(), true}};
} // namespace
