// "webbox": the user opens the single-slide AI box and looks at its panel.
// The box's own page (served by the emulator, in the browser engine) sizes
// the panel, declares the area it is dragged by, hands over its slides and
// shows a toast; the panel's geometry, its drag areas and the toast are
// printed and a picture of the panel as drawn goes to the output folder.
// Then the user clicks "Discard" on the page and answers the box's question
// with "Keep" (the slides stay), and closes the box on the page.
#include "demoflows.h"
#include "demohost.h"
#include "demopage.h"
#include "demoslides.h"

#include "panels/box/kxyexaigcboxmanager.h"
#include "panels/web/kyexaiwebwidget.h"
#include "generation/slide/kgenerateslidecontroller.h"
#include "transport/shared/kyexidentifiers.h"

#include "hoxel/kxmainwindow.h"
#include "mralite/klitewidgets.h"
#include "mralite/klitewidgetscontrol.h"
#include "mralite/kxapplication.h"
#include "vrx/kdirs.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QPushButton>
#include <QTextDocument>

namespace {
QString describe(const QRect &r)
{
    return QStringLiteral("%1 x %2 at (%3, %4)").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

int runWebBox(DemoHost &host, const QStringList &)
{
    const QString folder = demoOutputFolder(QStringLiteral("webbox"));
    // The add-on's resource package (the box themes) lies beside the programs.
    if (pluginResourceDir().isEmpty())
        vrx::dirs::control::setResources(QStringLiteral("kyexnavimo"),
                                         QCoreApplication::applicationDirPath() + QStringLiteral("/resources/kyexnavimo"));

    // The host's main window shows the presentation.
    KxMainWindow window;
    showDemoMainWindow(window, host);
    klitewidgets::setToastsStayVisible(true);
    DemoHost::print(QStringLiteral("user: opens the single-slide AI box"));
    QPointer<KGenerateSlideController> box;
    QPointer<KYexAiWebWidget> panel = demoOpenSingleSlideBox(host, &box);
    if (!panel) {
        kxApp->setCurrentMainWindow(nullptr);
        return 1;
    }
    DemoHost::print(QStringLiteral("host: panel %1 before its page sized it").arg(describe(panel->geometry())));
    DemoPage page(panel->webView());
    const bool ready = page.waitForLine(QStringLiteral("inserted 2 slides"));
    DemoHost::print(QStringLiteral("host: panel %1").arg(describe(panel->geometry())));
    DemoHost::print(QStringLiteral("host: drag areas of the page: %1").arg(panel->webView()->dragAreas().size()));
    const bool toasted = demoWaitUntil([&] { return box && box->toast(); }, 5000);
    if (toasted) {
        QTextDocument plain;
        plain.setHtml(box->toast()->text());
        DemoHost::print(QStringLiteral("host: toast \"%1\"").arg(plain.toPlainText().simplified()));
    }
    const bool drawn = page.waitForElement(QStringLiteral("discard"))
                       && page.writePanel(panel, folder, QStringLiteral("webbox-panel.png"));

    // The user thinks again: the slides stay.
    klitewidgets::setContentDialogScript([](KLiteContentDlg *dlg) {
        DemoHost::print(QStringLiteral("user: answers \"%1\" with \"%2\"")
                            .arg(dlg->title(), dlg->button(KLiteContentDlg::Cancel)->text()));
        dlg->button(KLiteContentDlg::Cancel)->click();
    });
    page.click(QStringLiteral("discard"));
    const bool kept = page.waitForLine(QStringLiteral("kept"));
    klitewidgets::setContentDialogScript({});
    const int slides = demoSnapshot(host.presentation()).value(QStringLiteral("slides")).toArray().size();
    DemoHost::print(QStringLiteral("host: the deck has %1 slides").arg(slides));

    page.click(QStringLiteral("close"));
    const bool gone = demoWaitUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !KxYexAigcBoxManager::instance()->box(host.document(), 2) && !panel;
    }, 10000);
    DemoHost::print(QStringLiteral("host: the box is %1").arg(gone ? QStringLiteral("gone") : QStringLiteral("still open")));
    klitewidgets::setToastsStayVisible(false);
    kxApp->setCurrentMainWindow(nullptr);
    return ready && toasted && drawn && kept && slides == 5 && gone ? 0 : 1;
}

const DemoFlowRegistrar s_webbox{{QStringLiteral("webbox"), QString(),
                                  QStringLiteral("the single-slide AI box's page in its panel, drawn"), runWebBox,
                                  QString(), true}};
} // namespace
