// "proofread": the proofreading offer after a save. A 12-slide deck is
// edited and saved with the remote switch on; prints the usage events, the
// tip's texts and where it points, writes a picture of the tip, accepts it
// and prints the proofreading app's start.
#include "demoflows.h"
#include "demohost.h"
#include "demoslides.h"

#include "assist/proofread/kxproofreaddispatcher.h"

#include "hoxel/kappmgrcontrol.h"
#include "hoxel/kcommand.h"
#include "hoxel/kmenubutton.h"
#include "hoxel/kxmainwindow.h"
#include "mralite/kaccountsdkcontrol.h"
#include "mralite/kdatacollection.h"
#include "mralite/klitebutton.h"
#include "mralite/klitelabel.h"
#include "mralite/kstylecontrol.h"
#include "mralite/kvivarorcontrol.h"
#include "mralite/kxapplication.h"
#include "yexcore/kyexhostcontrol.h"
#include "yexcore/kyexselectioncontrol.h"

#include <QDir>
#include <QJsonArray>
#include <QStatusBar>

namespace {
// The deck is plain data: twelve slides that differ only in their part number. The misspelt
// "Quartely" and "secnd" stand on every slide as text to proofread, so correcting them would
// change what the flow has to offer.
QJsonObject twelveSlides()
{
    QJsonArray slides;
    // Counts from 1 because the number goes straight into the title: the first slide reads "part
    // 1", the last "part 12".
    for (int i = 1; i <= 12; ++i) {
        const QJsonObject title{{"name", "Title"}, {"text", QStringLiteral("Quartely review, part %1").arg(i)}};
        const QJsonObject body{{"name", "Body"}, {"text", QStringLiteral("Revenue grew in the secnd quarter")}};
        slides.append(QJsonObject{{"shapes", QJsonArray{title, body}}});
    }
    return QJsonObject{{"name", "review.pptx"}, {"integrity", "demo-icv"}, {"slides", slides}};
}

// Reports the proofreading events gathered since the log was last cleared, then empties the log.
// Each call therefore covers one step of the flow: first the save, later the click.
void printEvents()
{
    for (const auto &event : kdatacollection::control::events()) {
        if (!event.name.startsWith(QLatin1String("pcyex_proofread")))
            continue;
        // The fields come from a hash, which has no fixed order; sorting the keys keeps the logged
        // line the same from run to run.
        QStringList keys = event.fields.keys();
        keys.sort();
        QStringList parts;
        for (const QString &key : keys)
            parts << key + QLatin1Char('=') + event.fields.value(key);
        // What the usage count records, as the user saw it; the event's own
        // name and fields are the log's.
        const QString click = event.fields.value(QStringLiteral("popover_click"));
        // The order of the tests matters. The event's name decides first, then a click, then a
        // showing, so an event with both popover_click and popover_show reads as a click. A
        // missing field gives an empty string and falls through to the next test.
        if (event.name == QLatin1String("pcyex_proofread_prepopover"))
            DemoHost::print(QStringLiteral("host: the save is counted as one that may show the proofreading tip"));
        else if (click == QLatin1String("close"))
            DemoHost::print(QStringLiteral("host: the tip's closing is counted"));
        else if (!click.isEmpty())
            DemoHost::print(QStringLiteral("host: the click on the tip's button is counted"));
        else if (!event.fields.value(QStringLiteral("popover_show")).isEmpty())
            DemoHost::print(QStringLiteral("host: the tip's showing is counted"));
        else
            DemoHost::print(QStringLiteral("host: a use of the proofreading tip is counted"));
        if (DemoHost::logging())
            DemoHost::print(QStringLiteral("event: %1 {%2}").arg(event.name, parts.join(QStringLiteral(", "))));
    }
    // Drops the events skipped above as well, not just the printed ones.
    kdatacollection::control::clear();
}

// Returns 1 without an output folder or without a tip, otherwise 0. The flow builds its own window
// and deck instead of using the host's presentation.
int runProofread(DemoHost &host, const QStringList &args)
{
    Q_UNUSED(host);
    const QString folder = demoOutputFolder(QStringLiteral("proofread"));
    // Checked before any setup, since QDir takes an empty path as the working directory and the
    // files would land there.
    if (folder.isEmpty()) {
        return 1;
    }
    // The remote switch is on, somebody is signed in, and the proofreading
    // app is installed but not started.
    kvivaror::control::setListData(70860, QJsonArray{QJsonObject{{"bEnable", true}}});
    KAccountRecord account;
    account.userId = QStringLiteral("demo");
    account.loginState = 1;
    kaccountsdk::control::setRecord(account);
    kappmgr::control::addApp(QStringLiteral("rivivizezu"), QDir(folder).filePath(QStringLiteral("rivivizezu")), false);

    // The tip's room for its shadow and arrow, as the host theme file gives it.
    for (const char *side : {"marginLeft", "marginTop", "marginRight"})
        kstylecontrol::setThemeValue(QStringLiteral("KxYexProofreadTip"), QLatin1String(side), 8);
    // The bottom edge, which carries the arrow, gets 12 where the other three sides get 8.
    kstylecontrol::setThemeValue(QStringLiteral("KxYexProofreadTip"), QStringLiteral("marginBottom"), 12);

    // Lives on the stack, so the application's pointer to it has to be reset before every return
    // that follows setCurrentMainWindow.
    KxMainWindow window;
    window.resize(900, 600);
    auto *command = new KTriggerCommand(&window);
    command->setText(QStringLiteral("Proofread"));
    window.commands()->addCommand(QStringLiteral("app_proofread_statusbar"), command);
    // Created without a parent; the status bar takes ownership in addPermanentWidget, so it is not
    // deleted here.
    auto *button = new KToolButton;
    button->setDefaultCommand(command);
    window.statusBar()->addPermanentWidget(button);
    window.show();
    kxApp->setCurrentMainWindow(&window);

    KComPtr<IKPresentation> deck = KYexHostControl::openPresentation(twelveSlides());
    // Nothing below tells the dispatcher about the save, so it must exist before the save to react
    // to it.
    KxProofreadDispatcher dispatcher;
    // Events from opening the deck are discarded, so the first report holds only what the
    // selection and the save cause.
    kdatacollection::control::clear();

    DemoHost::print(QStringLiteral("user: edits the 12-slide deck and saves it"));
    KYexSelectionControl::selectSlides(deck.get(), {3});
    KYexHostControl::saveSlideFile(deck.get(), QDir(folder).filePath(QStringLiteral("review.pptx")));
    KYexHostControl::saveDocument(deck.get());
    printEvents();

    // Asked for without waiting, so the tip has to be up by the time the save calls return.
    KxYexProofreadTip *tip = dispatcher.tip();
    if (!tip) {
        DemoHost::print(QStringLiteral("host: no tip was shown"));
        kxApp->setCurrentMainWindow(nullptr);
        return 1;
    }
    // A popup direction of Top means the tip sits above the button, hence "yes" for the arrow on
    // the bottom edge.
    DemoHost::print(QStringLiteral("tip (above the status-bar button \"%1\", arrow on its bottom edge: %2):")
                        .arg(button->text())
                        .arg(tip->popupDirection() == KLitePopupWidget::Top ? QStringLiteral("yes") : QStringLiteral("no")));
    DemoHost::print(QStringLiteral("  title:  %1").arg(tip->content()->titleLabel()->text()));
    DemoHost::print(QStringLiteral("  text:   %1").arg(tip->content()->textLabel()->text()));
    DemoHost::print(QStringLiteral("  button: [%1]  close: [%2]")
                        .arg(tip->content()->openButton()->text(), tip->content()->closeButton()->text()));
    // A picture that cannot be written only leaves out this message; the flow goes on.
    if (demoSavePicture(tip->grab().toImage(), QDir(folder).filePath(QStringLiteral("proofread-tip.png"))))
        DemoHost::print(QStringLiteral("host: picture of the tip in %1").arg(folder));

    // Everything needed from the tip is read before the click, and the tip is not touched
    // afterwards, as the click may close it.
    DemoHost::print(QStringLiteral("click: \"%1\"").arg(tip->content()->openButton()->text()));
    tip->content()->openButton()->click();
    printEvents();
    // One pass for each recorded start; with none recorded nothing is printed.
    for (const auto &run : kappmgr::control::runs()) {
        QStringList params;
        for (auto it = run.params.cbegin(); it != run.params.cend(); ++it)
            params << it.key() + QLatin1Char('=') + it.value();
        // The program by what it does; its launcher name and start
        // parameters are the log's.
        DemoHost::print(run.params.value(QStringLiteral("ai_open_position")) == QLatin1String("popover")
                            ? QStringLiteral("app: the proofreading program starts, opened from the tip")
                            : QStringLiteral("app: the proofreading program starts"));
        if (DemoHost::logging())
            DemoHost::print(QStringLiteral("app: runs \"%1\" (entrance %2, %3)").arg(run.name, run.entrance, params.join(QStringLiteral(", "))));
    }
    // The add-on loads its proofreading command library only when the file
    // is signed by the maker; the demo ships no such library.
    DemoHost::print(dispatcher.hasCommandLibrary()
                        ? QStringLiteral("app: the add-on's proofreading commands are loaded")
                        : QStringLiteral("app: proofreading goes on in that program; the add-on's own proofreading "
                                         "commands stay off here, as they load only from a maker-signed library and "
                                         "the demo ships none (as intended, not a failure)"));
    KYexHostControl::closePresentation(deck.get());
    kxApp->setCurrentMainWindow(nullptr);
    return 0;
}

// Constructing this namespace-scope object registers the flow during start-up; runProofread itself
// runs only when the flow is chosen. The members left out at the end keep their defaults.
const DemoFlowRegistrar s_proofread{{QStringLiteral("proofread"), QString(),
                                     QStringLiteral("save a 12-slide deck: the proofreading tip, its events and the app start"),
                                     runProofread}};
} // namespace
