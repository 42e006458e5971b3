// "webpicture": the task pane's picture page "kwebaigenerateimage", its own
// page served by the emulator in the browser engine. The page asks the
// assistant for the document, the slide texts, its preset and its lists and
// for the shape information, and hears it again as the user selects shapes.
// The user generates two pictures on the page, then puts the first on slide
// 2 and the second as slide 1's background, copies one and saves one
// through the save dialog (answered by the demo). Every line the page
// shows and every toast is printed; a picture of the task pane with the
// page as drawn and pictures of both changed slides go to the output folder.
#include "demoflows.h"
#include "demohost.h"
#include "demopage.h"
#include "demoslides.h"

#include "hoxel/kcommand.h"
#include "hoxel/kxmainwindow.h"
#include "mralite/kfiledialogservicecontrol.h"
#include "mralite/klitewidgets.h"
#include "mralite/klitewidgetscontrol.h"
#include "mralite/knavimopagecontrol.h"
#include "mralite/kxapplication.h"
#include "yexcore/kyexhostcontrol.h"
#include "yexcore/kyexselectioncontrol.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>

namespace {
const char *const kPlugin = "kwebaigenerateimage";

// Prints the toasts shown since the last call; the user waits until they
// have gone before the next step.
void printToasts()
{
    static int seen = 0;
    const auto toasts = klitewidgets::shownToasts();
    for (int i = seen; i < toasts.size(); ++i) {
        if (toasts.at(i))
            DemoHost::print(DemoHost::logging() ? QStringLiteral("toast: \"%1\" (type %2)").arg(toasts.at(i)->shownText()).arg(toasts.at(i)->messageType())
                                                : QStringLiteral("toast: \"%1\"").arg(toasts.at(i)->shownText()));
    }
    seen = toasts.size();
    for (const auto &toast : toasts) {
        if (toast)
            toast->hide();
    }
}

// The user clicks the page's button and waits for what the page says then.
bool clickAndWait(DemoPage &page, const QString &id, const QString &line)
{
    const bool ok = page.clickAndWait(id, {line}) == line;
    printToasts();
    return ok;
}

int runWebPicture(DemoHost &host, const QStringList &)
{
    const QString folder = demoOutputFolder(QStringLiteral("webpicture"));
    const QString key = QStringLiteral("demo-webpicture");
    if (folder.isEmpty()) {
        DemoHost::print(QStringLiteral("demo: no output folder"));
        return 1;
    }
    // The shell: a main window showing the deck, its task pane holding the
    // picture page (the task pane's command names the page and its preset).
    KxMainWindow window;
    window.setGeometry(40, 40, 1000, 640);
    window.getMdiArea()->addDocument(host.document());
    window.show();
    auto *command = new KCommand(&window);
    command->setProperty("plugin_name", QLatin1String(kPlugin));
    command->setProperty("preset_data", QStringLiteral("{\"prompt\":\"a lighthouse at dawn\"}"));
    window.commands()->addCommand(QStringLiteral("TpNavimo"), command);
    KxTaskPaneContainer *pane = window.taskpaneContainer();
    pane->showItem(command);
    kxApp->setCurrentMainWindow(&window);
    klitewidgets::clearToasts();

    QString error;
    if (!host.openSession(key, &error)) {
        DemoHost::printError(QStringLiteral("demo: %1").arg(error));
        kxApp->setCurrentMainWindow(nullptr);
        return 1;
    }
    IKPresentation *deck = host.presentation();
    const QJsonObject before = demoSnapshot(deck);

    // The host shows the plug-in's page in the task pane, talking to the session.
    demoServePages(host);
    knavimopage::control::bindSession(QLatin1String(kPlugin), host.manager(), key, QLatin1String(kPlugin));
    KCefViewWidget *view = demoShowPageInPane(pane, QLatin1String(kPlugin),
                                              host.serviceUrl() + QStringLiteral("/addons/kyexnavimo/picture/index.html"),
                                              QSize(340, 560));
    DemoPage page(view);
    bool ok = page.waitForLine(QStringLiteral("ready for a prompt"));

    // The selection changes on slide 2: each new size reaches the page.
    KYexHostControl::setCurrentSlide(deck, 2);
    for (const uint32_t id : {3u, 2u, 3u}) {
        DemoHost::print(QStringLiteral("user: selects shape %1 of slide 2").arg(id));
        const int lines = page.lines().size();
        KYexSelectionControl::selectShapes(deck, {id});
        demoWaitUntil([&] { return page.lines().size() > lines; }, 3000);
    }
    ok = ok && clickAndWait(page, QStringLiteral("generate"), QStringLiteral("generated 2 pictures"));
    const bool drawn = ok && page.writePanel(pane, folder, QStringLiteral("webpicture-panel.png"));

    DemoHost::print(QStringLiteral("user: selects nothing on slide 2"));
    KYexSelectionControl::clearSelection(deck);
    ok = ok && clickAndWait(page, QStringLiteral("insert-1"), QStringLiteral("picture 1 inserted"));
    DemoHost::print(QStringLiteral("user: shows slide 1"));
    KYexHostControl::setCurrentSlide(deck, 1);
    ok = ok && clickAndWait(page, QStringLiteral("background-2"), QStringLiteral("picture 2 set as the background"));
    ok = ok && clickAndWait(page, QStringLiteral("copy-1"), QStringLiteral("picture 1 copied"));

    const QString saved = QDir(folder).filePath(QStringLiteral("webpicture-saved.png"));
    QFile::remove(saved);
    kfiledialog::control::answerWith(saved);
    DemoHost::print(QStringLiteral("host: the save dialog will answer %1").arg(saved));
    ok = ok && clickAndWait(page, QStringLiteral("save-2"), QStringLiteral("picture 2 handed over for saving"));
    kfiledialog::control::answerCancel();
    const QImage written(saved);
    DemoHost::print(written.isNull() ? QStringLiteral("host: nothing saved")
                                     : QStringLiteral("host: saved %1 (%2 x %3)")
                                           .arg(QFileInfo(saved).fileName())
                                           .arg(written.width())
                                           .arg(written.height()));

    const QJsonObject after = demoSnapshot(deck);
    printDemoSlides(QStringLiteral("after the picture and the background"), after);
    const QJsonArray slides = after.value(QStringLiteral("slides")).toArray();
    int pictureShapes = 0;
    for (const QJsonValue &shape : slides.at(1).toObject().value(QStringLiteral("shapes")).toArray())
        pictureShapes += shape.toObject().value(QStringLiteral("picture")).toString().isEmpty() ? 0 : 1;
    DemoHost::print(QStringLiteral("slide 1 background picture: %1; pictures on slide 2: %2")
                        .arg(slides.at(0).toObject().value(QStringLiteral("background")).toObject()
                                     .value(QStringLiteral("picture")).toString().isEmpty() ? QStringLiteral("none")
                                                                                           : QStringLiteral("yes"))
                        .arg(pictureShapes));
    const int pictures = writeChangedSlides(deck, before, after, folder, QStringLiteral("webpicture"));
    DemoHost::print(QStringLiteral("demo: %1 slide pictures in %2").arg(pictures).arg(folder));
    knavimopage::control::unbindSession(QLatin1String(kPlugin));
    delete view;
    host.closeSession(key);
    kxApp->setCurrentMainWindow(nullptr);
    return ok && drawn && pictures == 2 && !written.isNull() ? 0 : 1;
}

const DemoFlowRegistrar s_webpicture{{QStringLiteral("webpicture"), QString(),
                                      QStringLiteral("the task pane's picture page: shape information, two pictures "
                                                     "made, one on a slide, one as a background, a copy and a save"),
                                      runWebPicture, QString(), true}};
} // namespace
