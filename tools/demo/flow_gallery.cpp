// "gallery": the instruction popup under a stand-in input of the text box, on
// the fixture deck. Prints its rows, opens a sub-menu by keys, searches the
// instruction service and prints the clicked instruction; writes a picture
// of the popup into the output folder. Then the user asks the popup for more
// instructions: the host's instruction centre shows its own page (served by
// the emulator, in the browser engine), which lists its instructions and
// hands the one the user chooses over, opening its text box; a picture of
// the centre as drawn goes to the output folder too.
#include "demoflows.h"
#include "demohost.h"
#include "demopage.h"
#include "demoslides.h"

#include "defaultscenario.h"
#include "emulatorcredentials.h"

#include "panels/gallery/kxyexaigcgalleryitem.h"
#include "panels/gallery/kxyexaigcgallerymodel.h"
#include "panels/gallery/kxyexaigcgalleryview.h"
#include "panels/box/kxyexaigcboxmanager.h"
#include "panels/box/kyexaigcboxtypes.h"
#include "panels/instructions/kyexaigcinstructionmanager.h"
#include "panels/instructions/kyexinstructionhelper.h"

#include "hoxel/kxmainwindow.h"
#include "mralite/kdomainmgrcontrol.h"
#include "mralite/klitewidgets.h"
#include "mralite/kpluginmanagercontrol.h"
#include "mralite/kstylecontrol.h"
#include "mralite/kvivarorcontrol.h"
#include "mralite/kxapplication.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QTimer>

namespace {
const char *const kCentre = "kwebzepinstructioncenter";

// The user asks the popup for more instructions (the text box does this on
// the popup's button): the host's instruction centre shows its page; the
// user chooses an instruction there and closes the centre.
bool runInstructionCentre(DemoHost &host, KxYexAIGCPopupWidget *popup, const QString &folder)
{
    QObject::connect(popup, &KxYexAIGCPopupWidget::sigMoreInsBtnClicked, [] {
        KYexAigcInstructionManager::instance()->registerJsExtension();
    });
    DemoHost::print(QStringLiteral("user: asks the popup for more instructions"));
    emit popup->sigMoreInsBtnClicked();
    bool started = false;
    for (const auto &call : kyexhost::plugins::runCalls())
        started = started || call.first == QLatin1String(kCentre);
    if (!started) {
        DemoHost::print(QStringLiteral("host: the instruction centre did not start"));
        return false;
    }
    // The host shows the centre's page in a window of its own.
    demoServePages(host);
    QWidget frame;
    frame.setWindowTitle(QStringLiteral("Instruction centre"));
    frame.resize(420, 480);
    auto *browser = new KCefViewWidget(&frame, QLatin1String(kCentre));
    browser->setGeometry(0, 0, 420, 480);
    frame.show();
    browser->loadUrl(host.serviceUrl() + QStringLiteral("/addons/kyexnavimo/instructioncenter/index.html"));
    DemoHost::print(QStringLiteral("host: the instruction centre shows %1").arg(browser->url()));
    DemoPage page(browser);
    if (!page.waitForLine(QStringLiteral("ready")) || !page.writePanel(&frame, folder, QStringLiteral("gallery-centre.png")))
        return false;
    page.click(QStringLiteral("use-m-1"));
    const bool handed = page.waitForLine(QStringLiteral("handed over \"Summarise the selection\""));
    IYexAigcBoxController *box = KxYexAigcBoxManager::instance()->box(host.document(), GenerateText);
    DemoHost::print(box ? QStringLiteral("host: the instruction's text box is open")
                        : QStringLiteral("host: no text box opened"));
    page.click(QStringLiteral("close"));
    const bool closed = page.waitForLine(QStringLiteral("closed"));
    return handed && box && closed;
}

void printRows(const QString &caption, KGalleryAbstractModel *model)
{
    DemoHost::print(caption);
    for (int i = 0; i < model->count(); ++i) {
        KGalleryModelAbstractItem *e = model->element(i);
        QString kind = QStringLiteral("instruction");
        if (qobject_cast<KxYexAIGCMenuItem *>(e))
            kind = QStringLiteral("menu >");
        else if (qobject_cast<KxYexAIGCGalleryTitleItem *>(e))
            kind = QStringLiteral("title");
        else if (qobject_cast<KxYexAIGCGallerySeparatorItem *>(e))
            kind = QStringLiteral("----------");
        else if (qobject_cast<KxYexAIGCSettingItem *>(e))
            kind = QStringLiteral("settings");
        DemoHost::print(QStringLiteral("  %1 %2 %3%4")
                            .arg(i == model->getHoveredIndex() ? QStringLiteral("*") : QStringLiteral(" "), kind,
                                 e->text(), e->isEnabled() ? QString() : QStringLiteral(" (disabled)")));
    }
}

void prepareServices(DemoHost &host)
{
    kdomainmgr::control::setDomainUrl(QStringLiteral("aiapichatserver"), host.serviceUrl());
    kyextest::useEmulatorCredentials();
    kvivaror::control::setListData(
        55368, QJsonArray{QJsonObject{{QStringLiteral("yex_textGenerateText_inspirationMarket_visible"), true}}});
    // The host's instruction centre plug-in.
    kyexhost::plugins::installPlugin(QLatin1String(kCentre), QCoreApplication::applicationDirPath());
    // The preset instructions the menus name, as the instruction service lists them.
    const QStringList names = {"Polish", "Expand", "More formal", "More casual", "Write a paragraph", "Outline",
                               "Meeting notes", "Weekly report", "Monthly report", "Summary"};
    QJsonArray presets;
    for (int i = 0; i < names.size(); ++i)
        presets.append(kyextest::emulatorInstruction(QString::number(1001 + i), names.at(i)));
    KYexInstructionHelper::instance()->mergePresetInstructions(presets);
    // The light skin's popup look (the host theme file gives these).
    const QString popupClass = QStringLiteral("KxYexAigcPopupWidget");
    kstylecontrol::setThemeValue(popupClass, QStringLiteral("background"), QColor(Qt::white));
    kstylecontrol::setThemeValue(popupClass, QStringLiteral("border"), QColor(13, 13, 13, 30));
    kstylecontrol::setThemeValue(popupClass, QStringLiteral("borderRadius"), 8);
}

int runGallery(DemoHost &host, const QStringList &args)
{
    const QString folder = demoOutputFolder(QStringLiteral("gallery"));
    if (folder.isEmpty()) {
        return 1;
    }
    prepareServices(host);
    KxMainWindow window;
    window.resize(1000, 700);
    window.getMdiArea()->addDocument(host.document());
    kxApp->setCurrentMainWindow(&window);
    window.show();

    QWidget *area = window.floatingPanelParent();
    QLineEdit input(area);
    input.setPlaceholderText(QStringLiteral("Tell the assistant what to write"));
    input.setGeometry(40, 40, 420, 32);
    input.show();

    KxYexAIGCPopupWidget popup(area);
    popup.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    popup.setAttribute(Qt::WA_TranslucentBackground);
    auto *model = new KxYexAIGCGalleryModel(&popup);
    auto *view = new KxYexAIGCGalleryView(model, &popup);
    view->setMaxVisibleItems(9);
    view->galleryView()->setMinimumWidth(194);
    view->galleryView()->setUnExtendItemMargins(QMargins());
    popup.setContentWidget(view);
    if (!model->prepareItems()) {
        DemoHost::print(QStringLiteral("host: the gallery has nothing to show"));
        return 1;
    }
    for (int i = 0; i < model->count(); ++i)
        static_cast<KxYexAIGCGalleryBaseItem *>(model->element(i))->setPopupWidget(&popup);
    popup.adjustSize();
    const QPoint under = input.mapToGlobal(QPoint(0, input.height() + 4));
    popup.move(under);
    popup.show();
    printRows(QStringLiteral("gallery: the instruction popup under the input"), model);

    // Down until the menu is hovered, then Right opens its sub-menu.
    KxYexAIGCMenuItem *menu = nullptr;
    for (int step = 0; step < model->count() && !menu; ++step) {
        view->onSwitchGalleryItem(Qt::Key_Down);
        DemoHost::print(QStringLiteral("keys: Down"));
        menu = qobject_cast<KxYexAIGCMenuItem *>(model->element(model->getHoveredIndex()));
    }
    if (menu) {
        printRows(QStringLiteral("gallery: after the keys"), model);
        view->onSwitchGalleryItem(Qt::Key_Right);
        DemoHost::print(QStringLiteral("keys: Right"));
        printRows(QStringLiteral("gallery: the sub-menu of \"%1\"").arg(menu->text()), menu->childModel());
        QString picked;
        QObject::connect(&popup, &KxYexAIGCPopupWidget::menuItemIndexClicked, [&] {
            if (KxYexAIGCGalleryItem *item = menu->instructionItem())
                picked = item->text();
        });
        emit menu->childModel()->indexClicked(menu->getHoveredIndex());
        DemoHost::print(QStringLiteral("click: \"%1\" in the sub-menu").arg(picked));
    }
    if (demoSavePicture(popup.grab().toImage(), QDir(folder).filePath(QStringLiteral("gallery-popup.png"))))
        DemoHost::print(QStringLiteral("host: picture of the popup in %1").arg(folder));

    // The user types: the list becomes the search results of the service.
    const QString keyword = args.value(0, QStringLiteral("summarise"));
    DemoHost::print(QStringLiteral("input: \"%1\"").arg(keyword));
    QEventLoop loop;
    bool shown = false;
    QObject::connect(model, &KxYexAIGCGalleryModel::sigShowPopup, &loop, [&](bool show) {
        shown = show;
        loop.quit();
    });
    QTimer::singleShot(15000, &loop, &QEventLoop::quit);
    model->searchInstruction(keyword);
    loop.exec();
    if (!shown) {
        DemoHost::print(QStringLiteral("gallery: no instruction found, the popup hides"));
        popup.hide();
        return 0;
    }
    printRows(QStringLiteral("gallery: search results"), model);
    popup.adjustSize();
    demoSavePicture(popup.grab().toImage(), QDir(folder).filePath(QStringLiteral("gallery-search.png")));
    QObject::connect(model, &KGalleryAbstractModel::indexClicked, [&](int i) {
        if (auto *item = qobject_cast<KxYexAIGCGalleryItem *>(model->element(i))) {
            const InstructionData &d = item->instruction();
            // Its id and button type are the log's.
            DemoHost::print(DemoHost::logging() ? QStringLiteral("click: instruction \"%1\" (id %2, ButtonType %3)")
                                                      .arg(d.name, d.instructionId)
                                                      .arg(d.buttonType)
                                                : QStringLiteral("click: instruction \"%1\"").arg(d.name));
        }
    });
    emit model->indexClicked(0);
    popup.hide();
    const bool centre = runInstructionCentre(host, &popup, folder);
    kxApp->setCurrentMainWindow(nullptr);
    return centre ? 0 : 1;
}

const DemoFlowRegistrar s_gallery{{QStringLiteral("gallery"), QStringLiteral("[keyword]"),
                                   QStringLiteral("the instruction popup: rows, a sub-menu by keys, a search, a click, "
                                                  "then the instruction centre's page"),
                                   runGallery, QString(), true}};
} // namespace
