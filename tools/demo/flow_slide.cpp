// "slide": the user opens the single-slide AI box at slide 2. Its page hands
// over the run's two slides in reverse order: slide 2 as a slide file of the
// emulator, slide 1 as a slide description (a default title-and-body slide).
// The box inserts them after slide 2 in number order; every insert event and
// the deck are printed, a picture of each new slide goes to the output
// folder; then the page discards the result and the deck is as before.
#include "demoflows.h"
#include "demohost.h"
#include "demoslides.h"

#include "panels/kxyexaigcboxmanager.h"
#include "panels/kyexaiwebwidget.h"
#include "slides/kgenerateslidecontroller.h"

#include "hoxel/kxmainwindow.h"
#include "mralite/kjscorecontrol.h"
#include "mralite/klitewidgets.h"
#include "mralite/kxapplication.h"
#include "yexcore/kyexhostcontrol.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>
#include <QUrlQuery>

namespace {
void pageCalls(const JSContextEnv &page, const QString &method, const QJsonObject &params)
{
    KJSVariant ret;
    const QJsonObject call{{QStringLiteral("method"), method}, {QStringLiteral("params"), params}};
    const HRESULT hr = kjscore::call(page, QStringLiteral("YexAiWeb"), QStringLiteral("dispatch"), {KJSVariant(call)}, ret);
    DemoHost::print(QStringLiteral("page: %1 -> 0x%2").arg(method).arg(quint32(hr), 8, 16, QLatin1Char('0')));
}

QJsonObject description()
{
    const auto node = [](const char *type, const char *text) {
        return QJsonObject{{"node_type", type}, {"text", text}};
    };
    const QJsonObject item{{"node_type", "nt_diagram_item"},
                           {"children", QJsonArray{node("nt_title", "Ears"), node("nt_text", "Offset\nFacial disc")}}};
    return QJsonObject{
        {"root_node", QJsonObject{{"children", QJsonArray{node("nt_title", "How owls hear"), node("nt_text", "In the dark"),
                                                          QJsonObject{{"node_type", "nt_diagram"},
                                                                      {"children", QJsonArray{item}}}}}}}};
}

int runSlide(DemoHost &host, const QStringList &args)
{
    const QString folder = demoOutputFolder(QStringLiteral("slide"));
    KxMainWindow window;
    window.setGeometry(40, 40, 1000, 640);
    window.getMdiArea()->addDocument(host.document());
    window.show();
    kxApp->setCurrentMainWindow(&window);
    KYexHostControl::setCurrentSlide(host.presentation(), 2);
    const QJsonObject before = demoSnapshot(host.presentation());

    DemoHost::print(QStringLiteral("user: opens the single-slide AI box at slide 2"));
    KxYexAigcBoxManager::instance()->showYexAigcBox({{QStringLiteral("AigcWidgetBoxType"), 2}});
    auto *box = qobject_cast<KGenerateSlideController *>(KxYexAigcBoxManager::instance()->box(host.document(), 2));
    auto *panel = box ? qobject_cast<KYexAiWebWidget *>(box->webWidget()) : nullptr;
    if (!panel) {
        DemoHost::print(QStringLiteral("host: no single-slide box opened"));
        kxApp->setCurrentMainWindow(nullptr);
        return 1;
    }
    int inserted = 0;
    int failed = 0;
    QObject::connect(box, &IYexAigcBoxController::sigJsApiEvent, box, [&](const QString &name, const QVariantMap &data) {
        if (!name.startsWith(QLatin1String("yex_aiweb_insertslide_callback")))
            return;
        const int code = data.value(QStringLiteral("code")).toInt();
        (code == 0 ? inserted : failed)++;
        DemoHost::print(QStringLiteral("box: slide %1 inserted (code %2)").arg(data.value(QStringLiteral("slideIndex")).toInt()).arg(code));
    });
    const JSContextEnv page{panel->webView()->browserId(), 0};
    kjscore::requestObject(QStringLiteral("YexAiPage"), QStringLiteral("YexAiWeb"), page);
    DemoHost::print(QStringLiteral("host: the panel shows %1").arg(panel->webView()->url()));

    QUrl file(host.serviceUrl() + QStringLiteral("/v1/ppt_generator/slides/2.pptx"));
    file.setQuery(QUrlQuery{{QStringLiteral("text"), QStringLiteral("Owls in winter")}});
    pageCalls(page, QStringLiteral("downloadInsertSlide"),
              {{"slideFrom", "generateSlide"}, {"slideIndex", 2}, {"slideCount", 2}, {"url", file.toString()}});
    pageCalls(page, QStringLiteral("downloadInsertSlide"),
              {{"slideFrom", "generateSlide"}, {"slideIndex", 1}, {"slideCount", 2}, {"slideJson", description()}});
    const bool done = demoWaitUntil([&] { return inserted + failed >= 2 || failed > 0; }, 20000);
    const QJsonObject after = demoSnapshot(host.presentation());
    printDemoSlides(QStringLiteral("the deck with the new slides"), after);
    const int pictures = writeChangedSlides(host.presentation(), before, after, folder, QStringLiteral("slide"));
    DemoHost::print(QStringLiteral("%1 picture(s) of new slides in %2").arg(pictures).arg(folder));

    pageCalls(page, QStringLiteral("deprecateSlide"), {});
    const QJsonObject discarded = demoSnapshot(host.presentation());
    printDemoSlides(QStringLiteral("after deprecateSlide"), discarded);
    const bool restored = discarded.value(QStringLiteral("slides")) == before.value(QStringLiteral("slides"));
    DemoHost::print(restored ? QStringLiteral("host: the deck is as before") : QStringLiteral("host: the deck changed"));

    pageCalls(page, QStringLiteral("destroy"), {});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    kxApp->setCurrentMainWindow(nullptr);
    return done && failed == 0 && inserted == 2 && restored ? 0 : 1;
}

const DemoFlowRegistrar s_slide{{QStringLiteral("slide"), QString(),
                                 QStringLiteral("one slide generated at slide 2, then discarded"), runSlide}};
} // namespace
