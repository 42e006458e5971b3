// "genbox": the user makes a new, blank presentation and opens the
// presentation generation box on it; its page plays its part through the page
// object "YexGenPpt": it registers its insert-slide callback, hands over the
// outline tree of the topic ("getSlideInfos"), posts the first batch to the
// template service itself, then hands the first slides and the theme to the
// box ("sendPptInfo"), which streams the rest. Every outline item, every
// progress record the page receives, the finished toast, the change-theme
// pane, the survey offered and the slides are printed; a picture of each new
// slide goes to the output folder.
#include "demoflows.h"
#include "demogenbox.h"
#include "demohost.h"
#include "demoslides.h"

#include "generation/kgeneratepptcontroller.h"

#include "hoxel/kcommand.h"
#include "hoxel/kxmainwindow.h"
#include "mralite/kmxqinfoc.h"
#include "mralite/kpluginmanagercontrol.h"
#include "mralite/ksubwindowhelperobject.h"
#include "vrx/khostconfigcontrol.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {
QJsonObject outlineOf(const QString &topic)
{
    // The page's outline tree: the topic, one unnamed section of four pages.
    QJsonArray pages;
    for (const QString &title : {topic + QStringLiteral(": why it matters"), topic + QStringLiteral(": how it works"),
                                 topic + QStringLiteral(": what comes next"), topic + QStringLiteral(": summary")})
        pages.append(QJsonObject{{"text", title}, {"children", QJsonArray()}});
    return {{"root_node",
             QJsonObject{{"text", topic}, {"children", QJsonArray{QJsonObject{{"text", ""}, {"children", pages}}}}}}};
}

// What the survey plug-in was started with; empty while it has not run.
QVariantMap surveyRun()
{
    for (const auto &call : kyexhost::plugins::runCalls())
        if (call.first == QLatin1String("kwebnps"))
            return call.second;
    return QVariantMap();
}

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

    DemoHost::print(QStringLiteral("user: opens the presentation generation box for \"%1\"").arg(topic));
    if (!run.openBox({}))
        return 1;
    QPointer<KGeneratePptController> box = run.box();
    run.watchSlideProgress();

    DemoToastWatcher toasts;
    const QJsonObject outline = outlineOf(topic);
    const QJsonObject root = outline.value("root_node").toObject();
    DemoHost::print(QStringLiteral("page: outline item \"%1\"").arg(root.value("text").toString()));
    for (const QJsonValue &section : root.value("children").toArray())
        for (const QJsonValue &p : section.toObject().value("children").toArray())
            DemoHost::print(QStringLiteral("page: outline item \"%1\"").arg(p.toObject().value("text").toString()));
    const bool finished = run.generateSlides(host.serviceUrl(), outline);
    KxTaskPaneContainer *pane = run.window()->taskpaneContainer();
    const bool paneShown = pane && pane->GetVisible() != 0 && pane->activeItem()
                           && pane->activeItem()->command() == run.changeThemeCommand();
    DemoHost::print(paneShown ? QStringLiteral("host: the change-theme pane is shown")
                              : QStringLiteral("host: no change-theme pane"));
    const bool surveyed = demoWaitUntil([] { return !surveyRun().isEmpty(); }, 15000);
    if (surveyed) {
        DemoHost::print(QStringLiteral("host: the survey is offered; kwebnps runs with"));
        DemoHost::print(QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(surveyRun())).toJson()).trimmed());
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
    return finished && pictures > 0 && toasts.shown > 0 && paneShown && surveyed ? 0 : 1;
}

const DemoFlowRegistrar s_genbox{{QStringLiteral("genbox"), QStringLiteral("[\"topic\"]"),
                                  QStringLiteral("play the page of the presentation generation box"), runGenBox}};
} // namespace
