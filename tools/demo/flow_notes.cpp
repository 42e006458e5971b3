// "notes": speaker notes for every slide of the deck, asked for on the
// assistant panel's notes page in the browser engine. The page asks for the
// notes and the user discards them (the deck is as before), then asks again,
// keeps them and rewrites one on the page; pictures of the panel and of the changed slides go to the
// output folder.
#include "demoflows.h"
#include "demohost.h"
#include "demopage.h"
#include "demoslides.h"

#include "hoxel/kxmainwindow.h"

namespace {
// The assistant panel's web views.
const char *const kGroup = "navimopanel";
const char *const kKey = "demo-notes";

// The user types the requirement and asks; true once the page shows the
// notes waiting for the decision.
bool askForNotes(DemoPage &page)
{
    const int from = page.lines().size();
    page.type(QStringLiteral("requirement"), QStringLiteral("write short, friendly speaker notes"));
    page.click(QStringLiteral("write"));
    DemoHost::print(QStringLiteral("host: waiting for the page's notes (keep or discard)"));
    const bool asked = demoWaitUntil([&] {
        const QStringList lines = page.lines().mid(from);
        return !lines.filter(QStringLiteral(" asks: keep or discard")).isEmpty()
               || !lines.filter(QStringLiteral(" [error]: ")).isEmpty() || !lines.filter(QStringLiteral("failed")).isEmpty();
    }, 60000);
    return asked && !page.lines().mid(from).filter(QStringLiteral(" asks: keep or discard")).isEmpty();
}

int runNotes(DemoHost &host, const QStringList &)
{
    const QString folder = demoOutputFolder(QStringLiteral("notes"));
    QString error;
    if (folder.isEmpty())
        return 1;
    if (!host.openSession(QLatin1String(kKey), &error)) {
        DemoHost::printError(QStringLiteral("host: %1").arg(error));
        return 1;
    }
    const QJsonObject before = demoSnapshot(host.presentation());
    printDemoSlides(QStringLiteral("slides before"), before);

    // The main window shows the deck; the assistant's pane shows the notes
    // page, which talks to the session.
    KxMainWindow window;
    showDemoMainWindow(window, host);
    KCefViewWidget *view = demoShowAssistantPage(window, host, QLatin1String(kGroup), QLatin1String(kKey),
                                                 QStringLiteral("notes/index.html"), QSize(380, 640));
    KxTaskPaneContainer *pane = window.taskpaneContainer();
    DemoPage page(view);
    const auto end = [&](int rc) {
        return demoCloseAssistantPage(host, QLatin1String(kGroup), QLatin1String(kKey), view, rc);
    };
    if (!page.waitForLine(QStringLiteral("ready for the notes")) || !askForNotes(page))
        return end(1);
    printDemoSlides(QStringLiteral("slides with the new notes, waiting for the decision"), demoSnapshot(host.presentation()));
    const bool drawn = page.writePanel(pane, folder, QStringLiteral("notes-panel.png"));
    if (page.clickAndWait(QStringLiteral("discard"), {QStringLiteral("the notes are discarded")}).isEmpty())
        return end(1);
    demoWaitUntil([&] { return demoSnapshot(host.presentation()) == before; }, 5000);
    printDemoSlides(QStringLiteral("slides after \"discard\" (the notes are undone)"), demoSnapshot(host.presentation()));

    if (!askForNotes(page))
        return end(1);
    const QString toast = page.clickAndWait(QStringLiteral("keep"), {QStringLiteral("toast ")});
    if (toast.isEmpty())
        return end(1);
    printDemoSlides(QStringLiteral("slides after \"apply\" (the notes are kept)"), demoSnapshot(host.presentation()));
    // The user rewrites the note of slide 2 on the page and saves it.
    page.type(QStringLiteral("note-2"), QStringLiteral("Ask who has heard an owl at night, then show how they hunt."));
    const QString saved = page.clickAndWait(QStringLiteral("save-2"), {QStringLiteral("note of slide 2 saved")});
    page.waitForLineStarting(QStringLiteral("notes pages laid out again"), page.lines().size() - 1);
    const QJsonObject after = demoSnapshot(host.presentation());
    printDemoSlides(QStringLiteral("slides after the note of slide 2 was edited on the page"), after);
    DemoHost::print(QString());
    const int pictures = writeChangedSlides(host.presentation(), before, after, folder, QStringLiteral("notes"));
    DemoHost::print(QStringLiteral("host: %1 changed slides rendered into %2").arg(pictures).arg(folder));
    return end(pictures > 0 && drawn && toast.endsWith(QLatin1String(": shown")) && saved.endsWith(QLatin1String(": yes")) ? 0 : 1);
}

const DemoFlowRegistrar s_notes{{QStringLiteral("notes"), QString(),
                                 QStringLiteral("the notes page writes speaker notes for every slide; they are "
                                                "discarded, then asked for again, kept and one edited on the page"),
                                 runNotes, QString(), true}};
} // namespace
