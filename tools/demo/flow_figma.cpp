// "figma": a design becomes slides on the generation service's road. The
// presentation generation box opens on a new, blank presentation; its page
// hands over the outline of the design's pages ("getSlideInfos") and asks the
// box to generate them from the design ("generateFigmaPPTFromOutline", type
// 1). The service streams a slide file per page; the box downloads and
// inserts each one. Every progress callback the page receives and the
// number of finished toasts are printed, then the slides; a picture of each
// new slide goes to the output folder.
#include "demoflows.h"
#include "demohost.h"
#include "demoslides.h"

#include "emulatorcredentials.h"
#include "figma/kfigma2ppthandle.h"
#include "generation/kgeneratepptcontroller.h"
#include "panels/kxyexaigcboxmanager.h"
#include "panels/kyexaiwebwidget.h"
#include "transport/shared/kyexidentifiers.h"

#include "hoxel/kxmainwindow.h"
#include "mralite/kdomainmgrcontrol.h"
#include "mralite/kjscorecontrol.h"
#include "mralite/klitewidgets.h"
#include "mralite/kxapplication.h"
#include "vrx/kdirs.h"
#include "vrx/ksettings.h"
#include "yexcore/kyexhostcontrol.h"

#include <QApplication>
#include <QEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QUrl>

namespace {
// Counts the toasts the host shows.
class FigmaToastCounter : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (qobject_cast<KLiteToastWidget *>(watched) && event->type() == QEvent::Show)
            ++shown;
        return false;
    }
    int shown = 0;
};

QJsonObject designOutline()
{
    QJsonArray pages;
    for (const QString &title : {QStringLiteral("Design system: colours"), QStringLiteral("Design system: type"),
                                 QStringLiteral("Design system: components")})
        pages.append(QJsonObject{{"text", title}, {"children", QJsonArray()}});
    return {{"root_node", QJsonObject{{"text", QStringLiteral("Design system")},
                                      {"children", QJsonArray{QJsonObject{{"text", ""}, {"children", pages}}}}}}};
}

KComPtr<IKPresentation> openBlank(IKPresentation *deck)
{
    QJsonObject fixture = KYexHostControl::presentationJson(deck);
    fixture.insert(QStringLiteral("name"), QStringLiteral("Presentation1"));
    fixture.insert(QStringLiteral("integrity"), QStringLiteral("figma-blank-1"));
    fixture.insert(QStringLiteral("slides"), QJsonArray{QJsonObject{{"id", 256}, {"shapes", QJsonArray()}}});
    return KYexHostControl::openPresentation(fixture);
}

int runFigma(DemoHost &host, const QStringList &args)
{
    const QString folder = demoOutputFolder(QStringLiteral("figma"));
    if (pluginResourceDir().isEmpty())
        vrx::dirs::control::setResources(QStringLiteral("kyexnavimo"),
                                         QCoreApplication::applicationDirPath() + QStringLiteral("/resources/kyexnavimo"));
    // The service road: read once, before the first design run.
    vrx::KPluginsSettings().setValue(QStringLiteral("kyexaigc/isFigmaService"), true);
    kdomainmgr::control::setDomainUrl(QStringLiteral("api"), host.serviceUrl());
    kdomainmgr::control::setDomainUrl(QStringLiteral("fenroapizep"), host.serviceUrl());
    kyextest::useEmulatorCredentials();

    KxMainWindow window;
    window.setGeometry(40, 40, 1000, 640);
    window.getMdiArea()->addDocument(host.document());
    DemoHost::print(QStringLiteral("user: makes a new presentation"));
    const KComPtr<IKPresentation> blank = openBlank(host.presentation());
    if (!blank)
        return 1;
    const KComPtr<IKDocument> blankDocument = KYexHostControl::documentOf(blank.get());
    window.getMdiArea()->addDocument(blankDocument.get());
    window.show();
    kxApp->setCurrentMainWindow(&window);
    const QJsonObject before = demoSnapshot(blank.get());

    DemoHost::print(QStringLiteral("user: opens the presentation generation box and picks a design"));
    KxYexAigcBoxManager::instance()->showYexAigcBox({{QStringLiteral("AigcWidgetBoxType"), 1}});
    QPointer<KGeneratePptController> box =
        qobject_cast<KGeneratePptController *>(KxYexAigcBoxManager::instance()->box(blankDocument.get(), 1));
    auto *panel = box ? qobject_cast<KYexAiWebWidget *>(box->webWidget()) : nullptr;
    if (!panel) {
        DemoHost::print(QStringLiteral("host: no generation box opened"));
        kxApp->setCurrentMainWindow(nullptr);
        return 1;
    }
    const JSContextEnv page{panel->webView()->browserId(), 0};
    kjscore::requestObject(QStringLiteral("YexAiPage"), QStringLiteral("YexGenPpt"), page);
    bool finished = false;
    int failure = 0;
    const QString progress = KFigma2PPTHandle::progressCallbackName() + box->docId();
    QObject::connect(box.data(), &KGeneratePptController::sigJsApiEvent, box.data(),
                     [&](const QString &name, const QVariantMap &payload) {
                         if (name != progress)
                             return;
                         const QJsonObject p = QJsonObject::fromVariantMap(payload);
                         DemoHost::print(QStringLiteral("page: progress %1")
                                             .arg(QString::fromUtf8(QJsonDocument(p).toJson(QJsonDocument::Compact))));
                         failure = p.value("code").toInt();
                         finished = finished || p.value("isFinish").toBool();
                     });
    QObject::connect(box->figmaHandle(), &KFigma2PPTHandle::sigGenerateFigmaPptByService, box.data(),
                     [](int pageIndex, const QString &url) {
                         DemoHost::print(QStringLiteral("service: slide file of page %1: %2")
                                             .arg(pageIndex)
                                             .arg(QUrl(url).path()));
                     });
    FigmaToastCounter toasts;
    qApp->installEventFilter(&toasts);
    auto call = [&](const QString &method, const QJsonObject &params) {
        KJSVariant ret;
        const HRESULT hr = kjscore::call(page, QStringLiteral("YexGenPpt"), method, {KJSVariant(params)}, ret);
        DemoHost::print(QStringLiteral("page: %1 -> 0x%2").arg(method).arg(quint32(hr), 8, 16, QLatin1Char('0')));
        return hr;
    };
    // The box's own page method, as its page calls it.
    auto callBox = [&](const QString &method, const QVariantMap &params) {
        KJSVariant ret;
        const HRESULT hr = box->callJsApi(method, params, ret);
        DemoHost::print(QStringLiteral("page: %1 -> 0x%2").arg(method).arg(quint32(hr), 8, 16, QLatin1Char('0')));
        return hr;
    };
    if (FAILED(call(QStringLiteral("getSlideInfos"), {{"docID", box->docId()}, {"outline", designOutline()}}))
        || FAILED(callBox(QStringLiteral("generateFigmaPPTFromOutline"), {{"figmaid", "demo-design"}, {"type", 1}}))) {
        kxApp->setCurrentMainWindow(nullptr);
        return 1;
    }
    demoWaitUntil([&] { return finished; }, 30000);
    demoWaitUntil([&] { return toasts.shown > 0; }, 5000);
    DemoHost::print(QStringLiteral("host: %1 finished toast(s)").arg(toasts.shown));
    qApp->removeEventFilter(&toasts);
    const QJsonObject after = demoSnapshot(blank.get());
    printDemoSlides(QStringLiteral("slides"), after);
    const int pictures = writeChangedSlides(blank.get(), before, after, folder, QStringLiteral("figma"));
    DemoHost::print(QStringLiteral("%1 picture(s) of new slides in %2").arg(pictures).arg(folder));
    if (box)
        box->closeBox();
    kxApp->setCurrentMainWindow(nullptr);
    return finished && failure == 0 && pictures > 0 && toasts.shown > 0 ? 0 : 1;
}

const DemoFlowRegistrar s_figma{{QStringLiteral("figma"), QString(),
                                 QStringLiteral("a design made into slides by the generation service"), runFigma}};
} // namespace
