/*
 * Runs a recommendation flow from a question to a placed resource and turns the outcome into an
 * exit code. A snapshot of the deck is taken before anything is asked; after the pick, reportPick
 * takes a second one and compares the two, so the pictures written show just what changed. The
 * pick reaches the bridge either through clicks on the assistant's page (runRecommendFlow) or as a
 * bubble event sent straight to the host (placeFirstRecommendation). Both wait for the download
 * before they look at the deck, since the bridge places the resource on its own time.
 */
#include "demorecommend.h"

#include "demoflows.h"
#include "demohost.h"
#include "demopage.h"
#include "demoslides.h"

#include "hoxel/kcommand.h"
#include "hoxel/kfenronavimobridgecontrol.h"
#include "hoxel/kxmainwindow.h"
#include "mralite/knavimopagecontrol.h"
#include "mralite/kxapplication.h"
#include "yexcore/kyexhostcontrol.h"

#include <QJsonArray>
#include <QUrl>
#include <QUrlQuery>

namespace {
// The assistant panel's web views.
const char *const kPanelGroup = "navimopanel";

// The index counts from 1, so slide 2 is array element 1. An index outside the deck, or a slide
// without a shape whose placeholder is 1, gives an empty string, because Qt's JSON lookups return
// empty values instead of failing.
QString slideTitle(const QJsonObject &snapshot, int index)
{
    for (const QJsonValue &shape : snapshot.value(QStringLiteral("slides")).toArray().at(index - 1).toObject().value(QStringLiteral("shapes")).toArray()) {
        if (shape.toObject().value(QStringLiteral("placeholder")).toInt() == 1)
            return demoShapeText(shape.toObject());
    }
    return QString();
}

bool waitForDownload(int timeoutMs)
{
    // The test is for a count above zero, not for a rise in it, so it tells of a new download only
    // when none was counted before the pick.
    if (demoWaitUntil([] { return fenronavimobridge::control::finishedDownloads() > 0; }, timeoutMs))
        return true;
    DemoHost::print(QStringLiteral("host: the bridge did not place the resource within %1 s").arg(timeoutMs / 1000));
    return false;
}

// How the slide stands after the pick: the deck, the shapes and the undo
// step, and the pictures of the changed slides; how many were written.
int reportPick(DemoHost &host, const QJsonObject &before, int slide, const QString &folder, const QString &name)
{
    const QJsonObject after = demoSnapshot(host.presentation());
    printDemoSlides(QStringLiteral("after the pick"), after);
    auto shapeCount = [slide](const QJsonObject &snapshot) {
        return snapshot.value(QStringLiteral("slides")).toArray().at(slide - 1).toObject().value(QStringLiteral("shapes")).toArray().size();
    };
    // With an empty undo stack the index below is -1, for which value() gives an empty string, so
    // the line is still printed with an empty step name.
    const QStringList undo = KYexHostControl::undoStack(host.presentation());
    DemoHost::print(QStringLiteral("host: slide %1 holds %2 shapes, %3 before the pick; undo step \"%4\"")
                        .arg(slide)
                        .arg(shapeCount(after))
                        .arg(shapeCount(before))
                        .arg(demoUndoTitle(undo.value(undo.size() - 1))));
    const int written = writeChangedSlides(host.presentation(), before, after, folder, name);
    DemoHost::print(QStringLiteral("host: %1 picture(s) of changed slides in %2").arg(written).arg(folder));
    return written;
}
} // namespace

DemoResourceWindow::DemoResourceWindow(DemoHost &host)
{
    m_window.setGeometry(40, 40, 1000, 700);
    m_window.getMdiArea()->addDocument(host.document());
    m_window.show();
    fenronavimobridge::control::install(&m_window);
    fenronavimobridge::control::setScripted(false);
    fenronavimobridge::control::setResourceServiceUrl(host.serviceUrl());
    kxApp->setCurrentMainWindow(&m_window);
}

// The body runs before m_window is destroyed, so the application lets go of its pointer while the
// window still exists.
DemoResourceWindow::~DemoResourceWindow()
{
    kxApp->setCurrentMainWindow(nullptr);
}

// The snapshot passed as before must date from before the pick, as it is what the slide is
// compared with. The result is 1 when there is nothing to pick, when the download does not finish
// in 20 s, or when no changed slide could be drawn.
int placeFirstRecommendation(DemoHost &host, const QString &key, const QString &name, const QJsonObject &before, int slide,
                             const QString &folder)
{
    const QVariantMap reply = host.lastGraphicReply();
    const QVariantMap bubble = reply.value(QStringLiteral("reply_bubble")).toMap();
    // An empty image list needs no check of its own: value(0) then gives an invalid variant, whose
    // map is empty, and the test below catches it.
    const QVariantMap image = bubble.value(QStringLiteral("bubble_data")).toMap().value(QStringLiteral("images")).toList().value(0).toMap();
    if (image.isEmpty()) {
        DemoHost::print(QStringLiteral("host: the assistant offered nothing to pick"));
        return 1;
    }
    // The panel hands the pick back as its page does.
    const QVariantMap meta = image.value(QStringLiteral("origin_meta_data")).toMap();
    DemoHost::print(QStringLiteral("user: picks \"%1\"")
                        .arg(meta.value(QStringLiteral("resource_name"), image.value(QStringLiteral("id"))).toString()));
    host.sendBubbleEvent(key, QStringLiteral("graphic_img"),
                         {{QStringLiteral("bubble_id"), bubble.value(QStringLiteral("bubble_id"))},
                          {QStringLiteral("msg_seq"), QStringLiteral("1")},
                          {QStringLiteral("image_id"), image.value(QStringLiteral("id"))},
                          {QStringLiteral("origin_meta_data"), meta}});
    if (!waitForDownload(20000))
        return 1;
    // The snapshot in reportPick has to come after the host has settled, or it could miss the
    // placed shape.
    host.waitUntilQuiet();
    return reportPick(host, before, slide, folder, name) > 0 ? 0 : 1;
}

int runRecommendFlow(DemoHost &host, const QStringList &, const DemoRecommendFlow &flow)
{
    const QString folder = demoOutputFolder(flow.name);
    const int slide = 2;
    // The host's main window with its template bridge, which downloads from
    // the resource service (the emulator) and places what the user picks;
    // its assistant pane shows the assistant panel's page for the entry.
    DemoResourceWindow resources(host);
    KxMainWindow &window = resources.window();
    const QString key = QStringLiteral("demo-") + flow.name;
    QString error;
    const QJsonObject before = demoSnapshot(host.presentation());
    // This is the one early return; from here on the code runs through to the end, so the session
    // is unbound and closed after a failed step too.
    if (!host.openSession(key, &error)) {
        DemoHost::printError(QStringLiteral("host: %1").arg(error));
        return 1;
    }
    auto *command = new KCommand(&window);
    window.commands()->addCommand(QStringLiteral("TpNavimo"), command);
    KxTaskPaneContainer *pane = window.taskpaneContainer();
    pane->showItem(command);
    demoServePages(host);
    // The session is bound to the panel group before the page is loaded, so the page finds it when
    // it starts.
    knavimopage::control::bindSession(QLatin1String(kPanelGroup), host.manager(), key);
    QUrl address(host.serviceUrl() + QStringLiteral("/addons/kyexnavimo/panel/index.html"));
    address.setQuery(QUrlQuery{{QStringLiteral("function_code"), flow.functionCode}});
    KCefViewWidget *view = demoShowPageInPane(pane, QLatin1String(kPanelGroup), address.toString(), QSize(360, 640));
    DemoPage page(view);

    KYexHostControl::setCurrentSlide(host.presentation(), slide);
    const QString topic = slideTitle(before, slide);
    DemoHost::print(QStringLiteral("host: slide %1 shown (\"%2\")").arg(slide).arg(topic));
    // From here ok carries the result along: once a step fails, the later clicks are skipped and
    // rc stays 1.
    bool ok = page.waitForLine(QStringLiteral("ready for a question"));
    if (ok) {
        page.type(QStringLiteral("question"), topic);
        ok = !page.clickAndWait(QStringLiteral("send"), {QStringLiteral("answer 1: ")}).isEmpty();
    }
    // The next page of the same bubble, then a style, whose answer comes in a new bubble.
    ok = ok && !page.clickAndWait(QStringLiteral("bubble-1-change"), {QStringLiteral("answer 1: ")}).isEmpty();
    ok = ok && !page.clickAndWait(QStringLiteral("bubble-1-") + flow.style, {QStringLiteral("answer 2: ")}).isEmpty();
    // Kept apart from ok on purpose: a panel picture that cannot be written does not stop the
    // pick, yet still makes the flow return 1.
    const bool drawn = ok && page.writePanel(pane, folder, flow.name + QStringLiteral("-panel.png"));
    int rc = 1;
    ok = ok && !page.clickAndWait(QStringLiteral("image-bubble-2-1"), {QStringLiteral("the pick of answer 2 ")}).isEmpty()
         && waitForDownload(20000);
    if (ok)
        rc = reportPick(host, before, slide, folder, flow.name) > 0 && drawn ? 0 : 1;
    // Taken down in the reverse order of the setup: the binding first, then the view, then the
    // session.
    knavimopage::control::unbindSession(QLatin1String(kPanelGroup));
    delete view;
    host.closeSession(key);
    return rc;
}
