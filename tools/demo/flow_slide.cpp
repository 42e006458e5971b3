// "slide": the user opens the single-slide AI box at slide 2. The box's own
// page (served by the emulator, in the browser engine) hands over the run's
// two slides in reverse order: slide 2 as a slide file of the emulator,
// slide 1 as a slide description. The box inserts them after slide 2 in
// number order and tells the page each insert; every line the page shows,
// the insert events and the deck are printed, a picture of the box as drawn
// and of each new slide goes to the output folder. Then the user discards
// the result on the page, confirms the box's question, and the deck is as
// before; the user closes the box on the page.
#include "demoflows.h"
#include "demohost.h"
#include "demopage.h"
#include "demoslides.h"

#include "panels/box/kxyexaigcboxmanager.h"
#include "panels/web/kyexaiwebwidget.h"
#include "generation/slide/kgenerateslidecontroller.h"

#include "hoxel/kxmainwindow.h"
#include "mralite/klitewidgets.h"
#include "mralite/klitewidgetscontrol.h"
#include "mralite/kxapplication.h"
#include "yexcore/kyexhostcontrol.h"

#include <QCoreApplication>
#include <QPushButton>

namespace {
int runSlide(DemoHost &host, const QStringList &)
{
    const QString folder = demoOutputFolder(QStringLiteral("slide"));
    KxMainWindow window;
    showDemoMainWindow(window, host);
    KYexHostControl::setCurrentSlide(host.presentation(), 2);
    const QJsonObject before = demoSnapshot(host.presentation());
    DemoHost::print(QStringLiteral("user: opens the single-slide AI box at slide 2"));
    QPointer<KGenerateSlideController> box;
    QPointer<KYexAiWebWidget> panel = demoOpenSingleSlideBox(host, &box);
    if (!panel) {
        kxApp->setCurrentMainWindow(nullptr);
        return 1;
    }
    QObject::connect(box, &IYexAigcBoxController::sigJsApiEvent, box, [](const QString &name, const QVariantMap &data) {
        if (!name.startsWith(QLatin1String("yex_aiweb_insertslide_callback")))
            return;
        const int slide = data.value(QStringLiteral("slideIndex")).toInt();
        const int code = data.value(QStringLiteral("code")).toInt();
        DemoHost::print(code == 0 ? QStringLiteral("box: slide %1 of the run is inserted").arg(slide)
                                  : QStringLiteral("box: slide %1 of the run could not be inserted").arg(slide));
        if (DemoHost::logging())
            DemoHost::print(QStringLiteral("event: %1 slideIndex=%2 code=%3").arg(name).arg(slide).arg(code));
    });
    DemoPage page(panel->webView());
    const bool done = page.waitForLine(QStringLiteral("inserted 2 slides"));
    const QJsonObject after = demoSnapshot(host.presentation());
    printDemoSlides(QStringLiteral("the deck with the new slides"), after);
    const int pictures = writeChangedSlides(host.presentation(), before, after, folder, QStringLiteral("slide"));
    DemoHost::print(QStringLiteral("%1 picture(s) of new slides in %2").arg(pictures).arg(folder));
    const bool drawn = page.waitForElement(QStringLiteral("discard"))
                       && page.writePanel(panel, folder, QStringLiteral("slide-box.png"));

    // The user discards the slides and confirms the box's question.
    klitewidgets::setContentDialogScript([](KLiteContentDlg *dlg) {
        DemoHost::print(QStringLiteral("user: answers \"%1\" with \"%2\"")
                            .arg(dlg->title(), dlg->button(KLiteContentDlg::Confirm)->text()));
        dlg->button(KLiteContentDlg::Confirm)->click();
    });
    page.click(QStringLiteral("discard"));
    const bool discarded = page.waitForLine(QStringLiteral("discarded"));
    klitewidgets::setContentDialogScript({});
    const QJsonObject afterDiscard = demoSnapshot(host.presentation());
    printDemoSlides(QStringLiteral("after \"Discard\""), afterDiscard);
    const bool restored = afterDiscard.value(QStringLiteral("slides")) == before.value(QStringLiteral("slides"));
    DemoHost::print(restored ? QStringLiteral("host: the deck is as before") : QStringLiteral("host: the deck changed"));

    page.click(QStringLiteral("close"));
    const bool gone = demoWaitUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !box || !panel;
    }, 10000);
    DemoHost::print(QStringLiteral("host: the box is %1").arg(gone ? QStringLiteral("gone") : QStringLiteral("still open")));
    kxApp->setCurrentMainWindow(nullptr);
    return done && pictures == 2 && drawn && discarded && restored && gone ? 0 : 1;
}

const DemoFlowRegistrar s_slide{{QStringLiteral("slide"), QString(),
                                 QStringLiteral("one slide generated at slide 2, then discarded"), runSlide, QString(),
                                 true}};
} // namespace
