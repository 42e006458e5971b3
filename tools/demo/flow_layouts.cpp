// "layouts": the new-layout gallery on a deck of three masters. Prints the
// rows the drop-down lists (each master's layouts with their host ids, then
// the suggested groups with their variants), applies a master's layout as a
// new slide after the selected one and then to two selected slides, sends a
// suggested layout to the service plug-in, prints the undo steps and events,
// and writes pictures of the panel and of the changed slides.
#include "demoflows.h"
#include "demohost.h"
#include "demoslides.h"

#include "assist/newlayout/knewlayoutinsertion.h"
#include "assist/newlayout/knewlayoutthumbnailitem.h"
#include "assist/newlayout/kxyexnewlayoutmanager.h"

#include "kyexnavimoservice/kyexnavimoservicecontrol.h"
#include "mralite/kdatacollection.h"
#include "mralite/kpluginmanagercontrol.h"
#include "yexcore/kyexhostcontrol.h"
#include "yexcore/kyexselectioncontrol.h"
#include "yexcore/kyexslidelayoutapi.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QVBoxLayout>

namespace {
QJsonObject threeMasters()
{
    auto layout = [](const char *name, int type) { return QJsonObject{{"name", name}, {"type", type}}; };
    const QJsonArray masters{
        QJsonObject{{"name", "Office"}, {"layouts", QJsonArray{layout("Title Slide", 1), layout("Title and Content", 2)}}},
        QJsonObject{{"name", "ZEP"}, {"layouts", QJsonArray{layout("Blank", 12)}}},
        QJsonObject{{"name", "Harbour"}, {"layouts", QJsonArray{layout("Section", 33), layout("Two Columns", 3)}}}};
    QJsonArray slides;
    for (int i = 1; i <= 5; ++i) {
        const QJsonObject title{{"name", "Title"}, {"text", QStringLiteral("Slide %1").arg(i)}};
        slides.append(QJsonObject{{"design", i <= 3 ? 0 : 2}, {"layout", i <= 3 ? "Title and Content" : "Section"},
                                  {"shapes", QJsonArray{title}}});
    }
    return QJsonObject{{"name", "layouts.pptx"}, {"masters", masters}, {"slides", slides}};
}

void printRows(IKPresentation *presentation, const KNewLayoutDataManager &data)
{
    DemoHost::print(QStringLiteral("gallery: the drop-down's rows"));
    KComPtr<IKDesigns> designs;
    int count = 0;
    presentation->getDesigns(designs.put());
    designs->getCount(&count);
    for (int d = 1; d <= count; ++d) {
        KComPtr<IKDesign> design;
        KComPtr<IKCustomLayouts> layouts;
        BSTR name;
        designs->getItem(VARIANT::fromI4(d), design.put());
        design->getName(&name);
        DemoHost::print(QStringLiteral("  [%1]").arg(name));
        design->getCustomLayouts(layouts.put());
        int layoutCount = 0;
        layouts->getCount(&layoutCount);
        for (int l = 1; l <= layoutCount; ++l) {
            KComPtr<IKCustomLayout> layout;
            BSTR layoutName;
            int id = 0;
            layouts->getItem(VARIANT::fromI4(l), layout.put());
            layout->getName(&layoutName);
            layout.query<IKCustomLayoutId>()->getLayoutId(&id);
            DemoHost::print(QStringLiteral("    %1 (id %2)").arg(layoutName).arg(id));
        }
    }
    DemoHost::print(QStringLiteral("  ----------"));
    for (const NewLayoutGroup &group : data.groups()) {
        QStringList variants;
        for (const NewLayoutItem &item : group.layouts)
            variants << QStringLiteral("%1 %2").arg(item.lytId).arg(item.lytName);
        DemoHost::print(QStringLiteral("    %1 (default %2; variants: %3)")
                            .arg(group.lytName)
                            .arg(group.defLytId)
                            .arg(variants.join(QStringLiteral(", "))));
    }
}

void printOutcome()
{
    for (const auto &event : kdatacollection::control::events()) {
        if (!event.name.startsWith(QLatin1String("yex_")))
            continue;
        DemoHost::print(QStringLiteral("event: %1 layout_name=%2 master_name=%3 page_name=%4")
                            .arg(event.name, event.fields.value("layout_name"), event.fields.value("master_name"),
                                 event.fields.value("page_name")));
    }
    kdatacollection::control::clear();
}
} // namespace

static int runLayouts(DemoHost &host, const QStringList &args)
{
    Q_UNUSED(host);
    const QString folder = demoOutputFolder(QStringLiteral("layouts"), args.value(0));
    if (folder.isEmpty()) {
        DemoHost::print(QStringLiteral("host: cannot make the output folder"));
        return 1;
    }
    kyexhost::plugins::installPlugin(QStringLiteral("kyexnavimo"), QCoreApplication::applicationDirPath());
    kyexnavimoservice::reset();
    KComPtr<IKPresentation> deck = KYexHostControl::openPresentation(threeMasters());
    KxYexNewLayoutManager manager;
    printRows(deck.get(), *manager.dataManager());

    auto *gallery = new QLabel(QStringLiteral("(the host's gallery of thumbnails)"));
    gallery->setMinimumSize(360, 120);
    QWidget holder;
    gallery->setParent(&holder);
    std::unique_ptr<QWidget> panel(manager.createNewLayoutExtendedWidget(gallery, QStringLiteral("isNewInsertLayout")));
    panel->resize(380, 180);
    panel->show();
    panel->grab().save(QDir(folder).filePath(QStringLiteral("layouts-panel.png")));
    DemoHost::print(QStringLiteral("host: the New Slide drop-down's panel in %1").arg(folder));
    kdatacollection::control::clear();

    const QJsonObject before = demoSnapshot(deck.get());
    KGalleryAbstractModel model(nullptr, nullptr);
    DemoHost::print(QStringLiteral("click: \"Two Columns\" of Harbour, slide 4 selected (New Slide)"));
    KYexSelectionControl::selectSlides(deck.get(), {4});
    KNewLayoutThumbnailItem twoColumns(&model, QPixmap(), QStringLiteral("Two Columns"), 1029, QStringLiteral("Harbour"));
    manager.applyMasterLayout(0, &twoColumns);
    printOutcome();

    DemoHost::print(QStringLiteral("click: \"Blank\" of ZEP, slides 1 and 2 selected (Slide Layout)"));
    panel.reset(manager.createNewLayoutExtendedWidget(new QWidget(&holder), QStringLiteral("isNewReplaceLayout")));
    KYexSelectionControl::selectSlides(deck.get(), {1, 2});
    KNewLayoutThumbnailItem blank(&model, QPixmap(), QStringLiteral("Blank"), 1027, QStringLiteral("ZEP"));
    manager.applyMasterLayout(0, &blank);
    printOutcome();

    const NewLayoutGroup cards = manager.dataManager()->group(2);
    DemoHost::print(QStringLiteral("click: suggested \"%1\" on slide 3 (Slide Layout)").arg(cards.lytName));
    KYexSelectionControl::selectSlides(deck.get(), {3});
    KNewLayoutThumbnailItem suggested(&model, QPixmap(), cards.lytName, cards.defLytId, QString());
    suggested.setLayoutType(cards.lytType);
    suggested.setSlideId(cards.defSid);
    manager.applyNewLayout(0, &suggested);
    for (const QString &request : kyexnavimoservice::asyncRequests()) {
        const QJsonObject item =
            QJsonDocument::fromJson(request.toUtf8()).object().value("methods").toArray().at(0).toObject();
        const QJsonObject params = QJsonDocument::fromJson(item.value("params").toString().toUtf8()).object();
        DemoHost::print(QStringLiteral("plug-in: %1 slideIndex=%2 extra=%3")
                            .arg(item.value("method").toString())
                            .arg(params.value("slideIndex").toInt())
                            .arg(QString::fromUtf8(QJsonDocument(params.value("extra").toObject()).toJson(QJsonDocument::Compact))));
    }
    printOutcome();

    DemoHost::print(QStringLiteral("undo steps: %1").arg(KYexHostControl::undoStack(deck.get()).join(QStringLiteral(" | "))));
    const QJsonObject after = demoSnapshot(deck.get());
    printDemoSlides(QStringLiteral("deck after the clicks"), after);
    const QJsonArray slides = after.value(QStringLiteral("slides")).toArray();
    const QStringList masterNames{QStringLiteral("Office"), QStringLiteral("ZEP"), QStringLiteral("Harbour")};
    for (int i = 0; i < slides.size(); ++i) {
        const QJsonObject slide = slides.at(i).toObject();
        DemoHost::print(QStringLiteral("slide %1 layout: %2 / %3")
                            .arg(i + 1)
                            .arg(masterNames.value(slide.value(QStringLiteral("design")).toInt()),
                                 slide.value(QStringLiteral("layout")).toString()));
    }
    const int pictures = writeChangedSlides(deck.get(), before, after, folder, QStringLiteral("layouts"));
    DemoHost::print(QStringLiteral("host: %1 pictures of changed slides in %2").arg(pictures).arg(folder));
    KYexHostControl::closePresentation(deck.get());
    return 0;
}

static const DemoFlowRegistrar s_layouts{{QStringLiteral("layouts"), QStringLiteral("[output folder]"),
                                          QStringLiteral("the new-layout drop-down: rows, a new slide, a layout change, a suggested layout"),
                                          runLayouts}};
