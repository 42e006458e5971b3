// "layouts": the new-layout gallery on a deck of three masters. Prints the
// rows of the drop-down's model (the selected slide's master first, then the
// suggested groups with their variants), hovers a suggested group for its
// variant preview, applies a master's layout as a new slide after the
// selected one and then to two selected slides, sends a suggested layout to
// the service plug-in, prints the undo steps and events, and writes pictures
// of the drop-down, the preview and the changed slides.
#include "demoflows.h"
#include "demohost.h"
#include "demoslides.h"

#include "assist/newlayout/knewlayouthoverwidget.h"
#include "assist/newlayout/knewlayoutinsertion.h"
#include "assist/newlayout/knewlayoutthumbnailmodel.h"
#include "assist/newlayout/knewlayoutthumbnailitem.h"
#include "assist/newlayout/kxyexnewlayoutmanager.h"

#include "kyexnavimoservice/kyexnavimoservicecontrol.h"
#include "hoxel/kcommand.h"
#include "hoxel/kmenubutton.h"
#include "mralite/kdatacollection.h"
#include "mralite/kstylecontrol.h"
#include "yexcore/kyexhostcontrol.h"
#include "yexcore/kyexselectioncontrol.h"
#include "yexcore/kyexslidelayoutapi.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QResource>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// Walks the model once and picks the form of each line by the element's class: a title in
// brackets, a rule for a split title, a deeper indented line for a thumbnail. An element of
// another class prints nothing.
void printRows(KGalleryAbstractModel *model, const KNewLayoutDataManager &data)
{
    // The rows as the user sees them, the current one marked "*"; the
    // layouts' ids are the log's.
    KGalleryModelAbstractItem *current = model->element(model->currentIndex());
    // The name is left out when there is no current element or its text is empty.
    DemoHost::print(current && !current->text().isEmpty()
                        ? QStringLiteral("gallery: the drop-down's rows (current: %1)").arg(current->text())
                        : QStringLiteral("gallery: the drop-down's rows"));
    for (int i = 0; i < model->count(); ++i) {
        KGalleryModelAbstractItem *e = model->element(i);
        if (qobject_cast<KGalleryModelLayoutTitleItem *>(e)) {
            DemoHost::print(QStringLiteral("  [%1]").arg(e->text()));
        } else if (qobject_cast<KNewLayoutThumbnailSplitTitleItem *>(e)) {
            DemoHost::print(QStringLiteral("  ----------"));
        } else if (auto *t = qobject_cast<KNewLayoutThumbnailItem *>(e)) {
            // The two texts go in with one arg call, so a "%1" inside a layout's name is not taken
            // for a placeholder.
            QString line = QStringLiteral("    %1%2")
                               .arg(i == model->currentIndex() ? QStringLiteral("* ") : QString(), t->text());
            if (DemoHost::logging())
                line += QStringLiteral(" (id %1)").arg(t->layoutId());
            if (t->isSuggestedLayout()) {
                QStringList variants;
                // A suggested row stands for a whole group, so its variants are looked up in the
                // data manager by the row's layout type.
                for (const NewLayoutItem &item : data.groupLayouts(t->layoutType()))
                    variants << (DemoHost::logging() ? QStringLiteral("%1 %2").arg(item.lytId).arg(item.lytName) : item.lytName);
                line += QStringLiteral(" variants: ") + variants.join(QStringLiteral(", "));
            }
            DemoHost::print(line);
        }
    }
}

// Prints the usage events recorded since the last clear and then empties the record, so each call
// after a click tells of that click and not of the earlier ones.
void printOutcome()
{
    for (const auto &event : kdatacollection::control::events()) {
        // Events without this prefix are not printed, but the clear at the end drops them too.
        if (!event.name.startsWith(QLatin1String("yex_")))
            continue;
        const QString master = event.fields.value("master_name");
        // With layout_name "Two Columns" and master_name "Harbour" this reads: the layout "Two
        // Columns" of Harbour. An empty master_name drops the " of " part.
        const QString layout = QStringLiteral("the layout \"%1\"%2")
                                   .arg(event.fields.value("layout_name"),
                                        master.isEmpty() ? QString() : QStringLiteral(" of ") + master);
        // What the usage count records, as the user did it; the event's own
        // name and fields are the log's.
        if (event.name == QLatin1String("yex_funcclick"))
            DemoHost::print(QStringLiteral("host: the click on %1 is counted").arg(layout));
        else if (event.name == QLatin1String("yex_funcresult"))
            DemoHost::print(QStringLiteral("host: %1 is counted as applied").arg(layout));
        else if (event.name == QLatin1String("yex_funcmonitor"))
            DemoHost::print(QStringLiteral("host: the time %1 took to apply is counted").arg(layout));
        else
            DemoHost::print(QStringLiteral("host: a use of %1 is counted").arg(layout));
        if (DemoHost::logging())
            DemoHost::print(QStringLiteral("event: %1 layout_name=%2 master_name=%3 page_name=%4")
                                .arg(event.name, event.fields.value("layout_name"), master, event.fields.value("page_name")));
    }
    kdatacollection::control::clear();
}
} // namespace

// Returns 1 when there is no output folder and 0 in every other case. What the clicks did is told
// by the printed lines and the pictures, not by the exit code.
static int runLayouts(DemoHost &host, const QStringList &args)
{
    const QString folder = demoOutputFolder(QStringLiteral("layouts"));
    if (folder.isEmpty()) {
        return 1;
    }
    // Comes before the clicks, because the loop over asyncRequests() further down prints every
    // request it is given.
    kyexnavimoservice::reset();
    // The flow's deck of three designs (fixtures/layouts.json), as the host opened it.
    IKPresentation *deck = host.presentation();
    // The host's package installs the pictures of the suggested layouts.
    QResource::registerResource(QCoreApplication::applicationDirPath() + QStringLiteral("/res/newlayout.data"));
    // The theme values are set before the gallery and its panel are created. The fourth number of
    // a colour is its alpha out of 255: 15 for hover is about 6 percent and 26 for pressed about
    // 10 percent, so a pressed row looks darker than a hovered one on the white background.
    kstylecontrol::setThemeValue(QStringLiteral("CommonThemePalette"), QStringLiteral("kd-color-background-top"),
                                 QColor(Qt::white));
    kstylecontrol::setThemeValue(QStringLiteral("CommonThemePalette"), QStringLiteral("kd-color-line-regular"),
                                 QColor(13, 13, 13, 40));
    kstylecontrol::setThemeValue(QStringLiteral("CommonThemePalette"), QStringLiteral("kd-box-shadow-extra-large"),
                                 QColor(13, 13, 13, 40));
    kstylecontrol::setThemeValue(QStringLiteral("CommonThemePalette"), QStringLiteral("kd-color-state-hover"),
                                 QColor(13, 13, 13, 15));
    kstylecontrol::setThemeValue(QStringLiteral("CommonThemePalette"), QStringLiteral("kd-color-state-pressed"),
                                 QColor(13, 13, 13, 26));
    // Declared before the popup and the panel, so it is destroyed after both of them.
    KxYexNewLayoutManager manager;
    QObject galleryCommand;
    auto *model = qobject_cast<KNewLayoutThumbnailModel *>(manager.requestSourceGalleryModel(&galleryCommand));
    // Slide 4 is selected before the rows are fetched, since the order of the rows starts from the
    // master of the selected slide. The first click below relies on the same selection.
    KYexSelectionControl::selectSlides(deck, {4});

    KPopupWidget popup;
    auto *gallery = new KGallery(model, &popup);
    // Declared after the popup, so the panel is deleted first. A deleted Qt child leaves its
    // parent's list, so the popup does not delete it a second time.
    std::unique_ptr<QWidget> panel(manager.createNewLayoutExtendedWidget(gallery, QStringLiteral("isNewInsertLayout")));
    model->on_galleryView_show();
    model->fetchItems();
    QEventLoop wait;
    QElapsedTimer deadline;
    deadline.start();
    // The thumbnails are made by jobs that need the event loop. After 10 seconds the flow goes on
    // with what is there instead of hanging.
    while (model->pendingJobs() > 0 && deadline.elapsed() < 10000)
        wait.processEvents(QEventLoop::AllEvents, 50);
    printRows(model, *manager.dataManager());
    popup.setContentWidget(panel.get());
    popup.resize(panel->sizeHint().width() + 20, 760);
    popup.show();
    // Lets the pending show and layout events run before the popup is grabbed.
    wait.processEvents();
    demoSavePicture(popup.grab().toImage(), QDir(folder).filePath(QStringLiteral("layouts-gallery.png")));
    DemoHost::print(QStringLiteral("host: picture of the New Slide drop-down in %1").arg(folder));

    // A hover on a suggested group opens its variants after the delay.
    KNewLayoutThumbnailItem *hovered = nullptr;
    // Stops at the first suggested row of layout type 2, the same group that is clicked by name in
    // the last step.
    for (int i = 0; i < model->count() && !hovered; ++i) {
        auto *t = qobject_cast<KNewLayoutThumbnailItem *>(model->element(i));
        if (t && t->isSuggestedLayout() && t->layoutType() == 2)
            hovered = t;
    }
    if (hovered) {
        gallery->getView()->galleryView()->hoverItem(model->indexOf(hovered));
        // The slot of the hover delay is called directly, so the preview opens without the wait.
        // The view must know the hovered item first, hence the order of these two calls.
        manager.onShowHoverTimeTriggered();
        if (KNewLayoutHoverWidget *preview = manager.hoverWidget()) {
            DemoHost::print(QStringLiteral("hover: \"%1\" shows %2 variants %3 the thumbnail")
                                .arg(hovered->text())
                                .arg(preview->currentView() ? preview->currentView()->model()->count() : 0)
                                .arg(preview->isPlacedAbove() ? QStringLiteral("above") : QStringLiteral("below")));
            demoSavePicture(preview->grab().toImage(), QDir(folder).filePath(QStringLiteral("layouts-preview.png")));
            demoSavePicture(popup.grab().toImage(), QDir(folder).filePath(QStringLiteral("layouts-gallery-hover.png")));
            preview->hide();
        }
    }
    // Drops what was recorded while the gallery was shown and hovered, so the first printOutcome()
    // starts from the click.
    kdatacollection::control::clear();

    // Taken before the first click: writeChangedSlides() compares the final deck with this state,
    // so the pictures cover the changes of all three clicks.
    const QJsonObject before = demoSnapshot(deck);
    // Clicks go to the model as the host's gallery sends them.
    auto clickOn = [&](const QString &text) {
        // The first thumbnail row with this text is clicked, so when several masters have a layout
        // of that name the order of the rows decides. Titles are passed over even if their text
        // matches. With no match nothing is emitted. Returning at once also keeps the loop from
        // reading rows that the click may have changed.
        for (int i = 0; i < model->count(); ++i) {
            if (qobject_cast<KNewLayoutThumbnailItem *>(model->element(i)) && model->element(i)->text() == text) {
                emit model->indexClicked(i);
                return;
            }
        }
    };
    DemoHost::print(QStringLiteral("click: \"Two Columns\" of Harbour, slide 4 selected (New Slide)"));
    clickOn(QStringLiteral("Two Columns"));
    printOutcome();

    DemoHost::print(QStringLiteral("click: \"Blank\" of ZEP, slides 1 and 2 selected (Slide Layout)"));
    // The popup lets go of the old panel before the reset below deletes it. The new panel is not
    // put into the popup, because the remaining clicks go straight to the model.
    popup.setContentWidget(nullptr);
    auto *replaceGallery = new KGallery(model, &popup);
    // The same model now serves a second gallery in replace mode: a click changes the layout of
    // the selected slides, where the insert mode added a new slide.
    panel.reset(manager.createNewLayoutExtendedWidget(replaceGallery, QStringLiteral("isNewReplaceLayout")));
    KYexSelectionControl::selectSlides(deck, {1, 2});
    // Fetched again after the selection has changed, because the row order that clickOn() searches
    // depends on the selected slides.
    model->fetchItems();
    clickOn(QStringLiteral("Blank"));
    printOutcome();

    // The name is read from the group itself, so the click finds the row whatever the group is
    // called.
    const NewLayoutGroup cards = manager.dataManager()->group(2);
    DemoHost::print(QStringLiteral("click: suggested \"%1\" on slide 3 (Slide Layout)").arg(cards.lytName));
    KYexSelectionControl::selectSlides(deck, {3});
    clickOn(cards.lytName);
    for (const QString &request : kyexnavimoservice::asyncRequests()) {
        // A request is JSON text with a list of methods, of which the first is read. Its "params"
        // is a string that holds JSON again, so it needs a parse of its own.
        const QJsonObject item =
            QJsonDocument::fromJson(request.toUtf8()).object().value("methods").toArray().at(0).toObject();
        const QJsonObject params = QJsonDocument::fromJson(item.value("params").toString().toUtf8()).object();
        if (DemoHost::logging())
            DemoHost::print(QStringLiteral("plug-in: %1 slideIndex=%2 extra=%3")
                                .arg(item.value("method").toString())
                                .arg(params.value("slideIndex").toInt())
                                .arg(QString::fromUtf8(QJsonDocument(params.value("extra").toObject()).toJson(QJsonDocument::Compact))));
        // An empty masterName leaves the design out of the line below. A slideIndex of 2 is
        // printed as slide 3.
        const QJsonObject extra = params.value("extra").toObject();
        // The service counts the slides from 0.
        DemoHost::print(QStringLiteral("host: the layout service replaces slide %1 with the suggested layout%2")
                            .arg(params.value("slideIndex").toInt() + 1)
                            .arg(extra.value("masterName").toString().isEmpty()
                                     ? QString()
                                     : QStringLiteral(" of the %1 design").arg(extra.value("masterName").toString())));
    }
    printOutcome();

    QStringList steps;
    for (const QString &step : KYexHostControl::undoStack(deck))
        steps << demoUndoTitle(step);
    DemoHost::print(QStringLiteral("undo steps: %1").arg(steps.join(QStringLiteral(" | "))));
    const QJsonObject after = demoSnapshot(deck);
    printDemoSlides(QStringLiteral("deck after the clicks"), after);
    const QJsonArray slides = after.value(QStringLiteral("slides")).toArray();
    // The position in this list is the "design" number of a slide, so the order must match the
    // masters of the deck: design 2 prints as Harbour. A number outside the list gives an empty
    // name.
    const QStringList masterNames{QStringLiteral("Office"), QStringLiteral("ZEP"), QStringLiteral("Harbour")};
    for (int i = 0; i < slides.size(); ++i) {
        const QJsonObject slide = slides.at(i).toObject();
        DemoHost::print(QStringLiteral("slide %1 layout: %2 / %3")
                            .arg(i + 1)
                            .arg(masterNames.value(slide.value(QStringLiteral("design")).toInt()),
                                 slide.value(QStringLiteral("layout")).toString()));
    }
    const int pictures = writeChangedSlides(deck, before, after, folder, QStringLiteral("layouts"));
    DemoHost::print(QStringLiteral("host: %1 pictures of changed slides in %2").arg(pictures).arg(folder));
    return 0;
}

// A static object, so its constructor runs at program start. Its last value names the fixture deck
// that the flow needs, and the slide numbers and layout names used above belong to that deck.
static const DemoFlowRegistrar s_layouts{{QStringLiteral("layouts"), QString(),
                                          QStringLiteral("the new-layout drop-down: rows, a new slide, a layout change, a suggested layout"),
                                          runLayouts, QStringLiteral("layouts.json")}};
