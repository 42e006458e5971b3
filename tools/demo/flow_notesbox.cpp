// "notesbox": the user opens the floating speaker-notes box, types a
// requirement, chooses the slides (all, or a page list such as 1-3) and
// sends. The progress is printed as the box shows it, then every slide's
// notes with the box's highlighted new text marked; the result is
// discarded (the deck is as before), asked for again and completed.
// Pictures of the three panels and of the changed slides go to the folder.
#include "demoflows.h"
#include "demohost.h"
#include "demoslides.h"

#include "panels/box/kxyexaigcboxmanager.h"
#include "panels/notes/kgeneratenotecontroller.h"
#include "panels/notes/knotescompletedwidget.h"
#include "panels/notes/knoteseditwidget.h"
#include "panels/notes/knotesloadingwidget.h"
#include "panels/notes/kyexsliderangecomboboxcommand.h"
#include "panels/widgets/kyexcomboboxbuttonwidget.h"
#include "panels/widgets/ktext2texttextedit.h"
#include "panels/widgets/kyextextobjectedit.h"

#include "hoxel/kxmainwindow.h"
#include "mralite/klitebutton.h"
#include "mralite/klitelabel.h"
#include "mralite/klitelineeditor.h"
#include "mralite/klitewidgets.h"
#include "mralite/klitewidgetscontrol.h"
#include "mralite/kstylecontrol.h"
#include "mralite/kxapplication.h"
#include "yexcore/kyexnotespage.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>

namespace {
// Runs the event loop until the condition holds or the deadline passes;
// step runs on every check (it prints what changed).
bool waitUntil(const std::function<bool()> &done, int ms, const std::function<void()> &step = {})
{
    // Checks every 20 ms inside a local event loop, so the box's own timers and replies keep
    // running. If the condition already holds, the loop is not entered and step does not run.
    QEventLoop loop;
    QTimer check;
    QElapsedTimer elapsed;
    elapsed.start();
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        // Runs before the check that may end the loop, so a change seen on the last tick is still
        // printed.
        if (step)
            step();
        if (done() || elapsed.elapsed() > ms)
            loop.quit();
    });
    check.start(20);
    if (!done())
        loop.exec();
    // Asked once more instead of remembering why the loop ended, so a condition that comes true
    // right at the deadline counts as met.
    return done();
}

void savePicture(QWidget *widget, const QString &folder, const QString &name)
{
    const QString path = QDir(folder).filePath(name);
    // A null widget fails the first test, is not grabbed, and is reported like a failed write.
    DemoHost::print(widget && demoSavePicture(widget->grab().toImage(), path) ? QStringLiteral("host: picture %1").arg(path)
                                                        : QStringLiteral("host: could not write %1").arg(path));
}

// What the user sees while the result panel asks: the notes page of the
// first slide the box wrote new notes on, and the panel.
void saveResultOverNotes(QWidget *result, IKPresentation *presentation, int slide, const QString &folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("notesbox-result.png"));
    // The notes page can be saved only to a file, so it takes a detour through a folder that is
    // removed when this function returns. By then the picture is loaded in memory.
    QTemporaryDir scratch;
    const QString notesPath = scratch.filePath(QStringLiteral("notes.png"));
    QImage notes;
    if (scratch.isValid() && KYexNotesPage::savePng(presentation, slide, notesPath))
        notes.load(notesPath);
    const QImage panel = result ? result->grab().toImage() : QImage();
    // Any earlier failure (no scratch folder, a page not saved, no panel) ends up here as a null
    // image.
    if (notes.isNull() || panel.isNull()) {
        DemoHost::print(QStringLiteral("host: could not write %1").arg(path));
        return;
    }
    // The extra 16 pixels are a gap of 8 above the panel and 8 below it. A 600x800 page and a
    // 400x100 panel give a 600x916 picture, with the panel at x 100 and y 808.
    QImage picture(qMax(notes.width(), panel.width()), notes.height() + panel.height() + 16, QImage::Format_ARGB32);
    picture.fill(QColor(0xF0, 0xF1, 0xF3));
    QPainter painter(&picture);
    painter.drawImage((picture.width() - notes.width()) / 2, 0, notes);
    painter.drawImage((picture.width() - panel.width()) / 2, notes.height() + 8, panel);
    painter.end();
    DemoHost::print(demoSavePicture(picture, path)
                        ? QStringLiteral("host: picture %1 (the notes page of slide %2 and the result panel)").arg(path).arg(slide)
                        : QStringLiteral("host: could not write %1").arg(path));
}

// Shows the box of type 4 through the manager, looks it up by document and type, and waits up to
// 15 seconds for its input panel. Returns null if the box is missing, of another class or not
// visible in time. The manager keeps the box, so the caller must not delete it.
KGenerateNoteController *openBox(DemoHost &host)
{
    DemoHost::print(QStringLiteral("user: opens the speaker-notes box"));
    KxYexAigcBoxManager::instance()->showYexAigcBox(
        {{QStringLiteral("AigcWidgetBoxType"), 4}, {QStringLiteral("open_position"), QStringLiteral("toolbar")}});
    auto *box = qobject_cast<KGenerateNoteController *>(KxYexAigcBoxManager::instance()->box(host.document(), 4));
    if (!box || !waitUntil([box] { return box->editWidget() && box->editWidget()->isVisible(); }, 15000))
        return nullptr;
    DemoHost::print(QStringLiteral("box: the input panel shows \"%1\"").arg(box->editWidget()->rangeText()));
    return box;
}

// Types the requirement, chooses the slides and sends; waits for the result panel.
bool runOnce(KGenerateNoteController *box, IKPresentation *presentation, const QString &requirement, const QString &range,
             const QString &folder, bool pictures)
{
    KNotesEditWidget *edit = box->editWidget();
    KYexSlideRangeComboboxCommand *command = edit->rangeCommand();
    // The popup is made before the range is chosen, as it would be for a user, and lives until the
    // choice is complete.
    QWidget *popup = command->createPopupWidget(edit);
    // "current" matches neither branch and leaves the range as the box set it. Anything else, such
    // as "1-3", is typed into the custom field as it stands.
    if (range == QLatin1String("all")) {
        command->onAllSlideBtnClicked();
    } else if (range != QLatin1String("current")) {
        command->onCustomBtnClicked();
        command->customInput()->setText(range);
        command->onCustomInputFinished();
    }
    // The popup is gone before the range is read and sent, so the choice has to be held by the
    // command and not by the popup.
    delete popup;
    DemoHost::print(QStringLiteral("user: chooses \"%1\" and types \"%2\"").arg(edit->rangeText(), requirement));
    edit->textEdit()->getEdit()->setPlainText(requirement);
    if (pictures)
        savePicture(edit, folder, QStringLiteral("notesbox-input.png"));
    DemoHost::print(QStringLiteral("user: sends"));
    edit->send();
    // No loading panel right after send() means that the box did not start. Its toasts are printed
    // as the reason.
    if (!box->loadingWidget()) {
        for (const auto &toast : klitewidgets::shownToasts())
            if (toast)
                DemoHost::print(QStringLiteral("box: toast \"%1\"").arg(toast->text()));
        return false;
    }
    QString shown;
    bool pictured = false;
    const bool done = waitUntil(
        [box] { return box->completedWidget() && box->completedWidget()->isVisible(); }, 60000, [&] {
            KNotesLoadingWidget *loading = box->loadingWidget();
            // The title is compared with the last one printed, so a title that stays for many
            // checks gives one line. One that comes and goes between two checks is not seen.
            if (loading && loading->titleText() != shown) {
                shown = loading->titleText();
                DemoHost::print(QStringLiteral("box: %1").arg(shown));
                if (pictures && !pictured) {
                    savePicture(loading, folder, QStringLiteral("notesbox-progress.png"));
                    pictured = true;
                }
            }
        });
    if (!done)
        return false;
    for (const NoteHighlightRecord *record : box->highlights())
        DemoHost::print(QStringLiteral("box: slide %1 [highlighted] %2%3")
                            .arg(record->slideIndex)
                            .arg(record->note, record->failed ? QStringLiteral(" (could not be parsed)") : QString()));
    // Set for the first of the two runs, so the panel's texts are printed and pictured once.
    if (pictures) {
        KNotesCompletedWidget *result = box->completedWidget();
        DemoHost::print(QStringLiteral("box: the result panel's buttons: \"%1\", discard, \"%2\"")
                            .arg(result->backButton()->text(), result->completeButton()->text()));
        for (const KLiteLabel *hint : result->findChildren<KLiteLabel *>())
            if (!hint->toolTip().isEmpty())
                DemoHost::print(QStringLiteral("box: the result panel's hint reads \"%1\" (the whole hint is its tool tip: \"%2\")")
                                    .arg(hint->displayedText(), hint->toolTip()));
        // Zero means that no slide was found yet, as slides count from 1. Records for slides 3, 1
        // and 2 give 3, then 1, then 1. Without records the result stays 0 and the call below
        // falls back to slide 1.
        int first = 0;
        for (const NoteHighlightRecord *record : box->highlights())
            first = first == 0 ? record->slideIndex : qMin(first, record->slideIndex);
        saveResultOverNotes(result, presentation, qMax(first, 1), folder);
    }
    return true;
}

// Runs the box twice with the same input: the first result is discarded, the second completed. The
// return value stays 1 unless both runs reach their result panel.
int runNotesBox(DemoHost &host, const QStringList &args)
{
    const QString requirement = args.value(0, QStringLiteral("keep each note short and friendly"));
    const QString range = args.value(1, QStringLiteral("all"));
    const QString folder = demoOutputFolder(QStringLiteral("notesbox"));
    // The skin's icons of the result panel's back and discard buttons.
    kstylecontrol::setIcon(QStringLiteral("level-backward"), demoSkinGlyph(QStringLiteral("←")));
    kstylecontrol::setIcon(QStringLiteral("dropout"), demoSkinGlyph(QStringLiteral("×")));
    kstylecontrol::setIcon(QStringLiteral("more_action"), demoSkinGlyph(QStringLiteral("⋯")));
    // The skin's button font, as on the slides.
    QFont buttonFont(QStringLiteral("DejaVu Sans"));
    buttonFont.setPixelSize(12);
    kstylecontrol::setThemeFont(QStringLiteral("KGenerateNoteContentComboboxBtn"), QStringLiteral("text"), buttonFont);
    KxMainWindow window;
    showDemoMainWindow(window, host);
    const QJsonObject before = demoSnapshot(host.presentation());
    printDemoSlides(QStringLiteral("before"), before);

    int result = 1;
    if (KGenerateNoteController *box = openBox(host)) {
        if (runOnce(box, host.presentation(), requirement, range, folder, true)) {
            DemoHost::print(QStringLiteral("user: discards"));
            // Emits the panel's signal as its discard button would, without a real click.
            emit box->completedWidget()->sigDrapOutBtnClicked();
            // No event loop runs at this point, so objects handed to deleteLater() are deleted
            // here. The old box pointer must not be used after this, which is why the second run
            // asks openBox() for its own.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            printDemoSlides(QStringLiteral("after \"discard\""), demoSnapshot(host.presentation()));
            KGenerateNoteController *again = openBox(host);
            if (again && runOnce(again, host.presentation(), requirement, range, folder, false)) {
                DemoHost::print(QStringLiteral("user: completes"));
                emit again->completedWidget()->sigCompletedBtnClicked();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                const QJsonObject after = demoSnapshot(host.presentation());
                printDemoSlides(QStringLiteral("after \"complete\""), after);
                // Compared with the deck as it was before the first run.
                const int written = writeChangedSlides(host.presentation(), before, after, folder, QStringLiteral("notesbox"));
                DemoHost::print(QStringLiteral("host: %1 slide picture(s) written to %2").arg(written).arg(folder));
                result = 0;
            }
        }
    }
    if (result)
        DemoHost::print(QStringLiteral("host: the notes box did not finish"));
    // Removes a box that is still there, for example after a run that gave up halfway.
    for (int type = 4; type <= 4; ++type)
        if (KxYexAigcBoxManager::instance()->box(host.document(), type))
            KxYexAigcBoxManager::instance()->destroy(host.document(), YexAigcBoxType(type));
    // Carries out the pending deletions while the main window still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The window is a local of this function, so the application must stop pointing to it before
    // it is destroyed.
    kxApp->setCurrentMainWindow(nullptr);
    return result;
}

const DemoFlowRegistrar s_notesbox{{QStringLiteral("notesbox"), QStringLiteral("[requirement] [range]"),
                                    QStringLiteral("speaker notes from the floating notes box: discarded, then completed"),
                                    runNotesBox}};
} // namespace
