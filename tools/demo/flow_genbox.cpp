// "genbox": the user makes a new, blank presentation and opens the
// presentation generation box on it; its page plays its part through the page
// object "YexGenPpt": it registers its insert-slide callback, hands over the
// outline tree of the topic ("getSlideInfos"), posts the first batch to the
// template service itself, then hands the first slides and the theme to the
// box ("sendPptInfo"), which streams the rest. Every outline item, every
// progress record the page receives, the finished toast, the change-theme
// pane, the survey offered and the slides are printed; a picture of each new
// slide goes to the output folder.
#include "demoflows.h"
#include "demohost.h"
#include "demoslides.h"

#include "emulatorcredentials.h"
#include "generation/kgeneratepptcontroller.h"
#include "panels/kxyexaigcboxmanager.h"
#include "panels/kyexaiwebwidget.h"
#include "support/kyexidentifiers.h"

#include "hoxel/kxmainwindow.h"
#include "hoxel/kcommand.h"
#include "mralite/kdomainmgrcontrol.h"
#include "mralite/kmxqinfoc.h"
#include "mralite/kpluginmanagercontrol.h"
#include "mralite/ksubwindowhelperobject.h"
#include "yexcore/kyexhostcontrol.h"
#include "mralite/kjscorecontrol.h"
#include "mralite/klitewidgets.h"
#include "mralite/kxapplication.h"
#include "vrx/kdirs.h"
#include "vrx/khostconfigcontrol.h"
#include "vrx/ksettings.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTextDocument>
#include <QTimer>

namespace {
bool waitUntil(const std::function<bool()> &done, int timeoutMs = 20000)
{
    return demoWaitUntil(done, timeoutMs);
}

QJsonObject outlineOf(const QString &topic)
{
    // The page's outline tree: the topic, one unnamed section of four pages.
    QJsonArray pages;
    for (const QString &title : {topic + QStringLiteral(": why it matters"), topic + QStringLiteral(": how it works"),
                                 topic + QStringLiteral(": what comes next"), topic + QStringLiteral(": summary")})
        pages.append(QJsonObject{{"text", title}, {"children", QJsonArray()}});
    return {{"root_node",
             QJsonObject{{"text", topic}, {"children", QJsonArray{QJsonObject{{"text", ""}, {"children", pages}}}}}}};
}

HRESULT pageCalls(const JSContextEnv &page, const QString &method, const QJsonObject &params, QJsonObject *data = nullptr)
{
    KJSVariant ret;
    const HRESULT hr = kjscore::call(page, QStringLiteral("YexGenPpt"), method, {KJSVariant(params)}, ret);
    DemoHost::print(QStringLiteral("page: %1 -> 0x%2 %3")
                        .arg(method)
                        .arg(quint32(hr), 8, 16, QLatin1Char('0'))
                        .arg(SUCCEEDED(hr) ? QStringLiteral("ok") : kjscore::retMessage(ret)));
    if (data)
        *data = kjscore::retData(ret).toObject();
    return hr;
}

// The page's own request of the first batch: the "data:" events of the reply.
QList<QJsonObject> postFirstBatch(const QString &serviceUrl, const QJsonObject &body)
{
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(serviceUrl + QStringLiteral("/v1/ppt_generator/generate_pptx")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    QPointer<QNetworkReply> reply = network.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    QByteArray text;
    bool ended = false;
    QObject::connect(reply.data(), &QNetworkReply::readyRead, [&] { text += reply->readAll(); });
    QObject::connect(reply.data(), &QNetworkReply::finished, [&] { ended = true; });
    waitUntil([&] { return !reply || ended; });
    QList<QJsonObject> events;
    if (!reply)
        return events;
    DemoHost::print(QStringLiteral("page: first batch answered %1 bytes").arg(text.size()));
    for (const QByteArray &line : text.split('\n')) {
        if (line.startsWith("data:"))
            events << QJsonDocument::fromJson(line.mid(5).trimmed()).object();
    }
    reply->deleteLater();
    return events;
}

// A new presentation with the deck's masters and one empty title slide.
KComPtr<IKPresentation> openBlankPresentation(IKPresentation *deck)
{
    QJsonObject fixture = KYexHostControl::presentationJson(deck);
    fixture.insert(QStringLiteral("name"), QStringLiteral("Presentation1"));
    fixture.insert(QStringLiteral("folder"), QString());
    fixture.insert(QStringLiteral("cloud_file_id"), QString());
    fixture.insert(QStringLiteral("integrity"), QStringLiteral("blank-presentation-1"));
    const QJsonObject empty{{"id", 256},
                            {"layout", "Title Slide"},
                            {"shapes", QJsonArray{QJsonObject{{"id", 2}, {"placeholder", 3}, {"left", 80}, {"top", 160},
                                                              {"width", 800}, {"height", 90}, {"text", ""}},
                                                  QJsonObject{{"id", 3}, {"placeholder", 4}, {"left", 80}, {"top", 270},
                                                              {"width", 800}, {"height", 60}, {"text", ""}}}}};
    fixture.insert(QStringLiteral("slides"), QJsonArray{empty});
    QString error;
    KComPtr<IKPresentation> blank = KYexHostControl::openPresentation(fixture, &error);
    if (!blank)
        DemoHost::print(QStringLiteral("host: cannot make a blank presentation: %1").arg(error));
    return blank;
}

// Prints every toast the host shows, as the user reads it.
class ToastWatcher : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *toast = qobject_cast<KLiteToastWidget *>(watched);
        if (toast && event->type() == QEvent::Show) {
            QTextDocument plain;
            plain.setHtml(toast->text());
            const QString sub = toast->subTitle().simplified();
            DemoHost::print(QStringLiteral("host: toast \"%1\"%2")
                                .arg(plain.toPlainText().simplified(),
                                     sub.isEmpty() ? QString() : QStringLiteral(" / \"%1\"").arg(sub)));
            ++shown;
        }
        return false;
    }
    int shown = 0;
};

// What the survey plug-in was started with; empty while it has not run.
QVariantMap surveyRun()
{
    for (const auto &call : kyexhost::plugins::runCalls())
        if (call.first == QLatin1String("kwebnps"))
            return call.second;
    return QVariantMap();
}

int runGenBox(DemoHost &host, const QStringList &args)
{
    const QString topic = args.value(0, QStringLiteral("Owls at night"));
    const QString folder = demoOutputFolder(QStringLiteral("genbox"), args.value(1));
    if (pluginResourceDir().isEmpty())
        vrx::dirs::control::setResources(QStringLiteral("kyexnavimo"),
                                         QCoreApplication::applicationDirPath() + QStringLiteral("/resources/kyexnavimo"));
    kdomainmgr::control::setDomainUrl(QStringLiteral("fenroapizep"), host.serviceUrl());
    kyextest::useEmulatorCredentials();
    // The standalone emulator's own key opens the outline.
    {
        QNetworkAccessManager network;
        QPointer<QNetworkReply> reply =
            network.get(QNetworkRequest(QUrl(host.serviceUrl() + QStringLiteral("/emulator/template-public-key"))));
        QByteArray pem;
        bool ended = false;
        QObject::connect(reply.data(), &QNetworkReply::readyRead, [&] { pem += reply->readAll(); });
        QObject::connect(reply.data(), &QNetworkReply::finished, [&] { ended = true; });
        waitUntil([&] { return !reply || ended; });
        vrx::KPluginsSettings().setValue(QStringLiteral("kyexaigc/outlineRsaPublicKey"), QString::fromLatin1(pem));
    }
    vrx::hostconfig::setValue(QStringLiteral("VOVARIvaredavOdi"), QStringLiteral("FontDownloadUrl"),
                              kyextest::emulatorFontListPath());

    // The satisfaction survey of the host, offered when a generation ends.
    const auto subWindows = demoPrepareSurvey(host, folder);
    vrx::hostconfig::setSupported(QStringLiteral("YexAINpsDlg"), true);

    KxMainWindow window;
    window.setGeometry(40, 40, 1000, 640);
    // The host's change-theme side pane, which the box opens at the end.
    auto *changeTheme = new KCommand(&window);
    window.commands()->addCommand(QStringLiteral("changeThemeSideWidget"), changeTheme);
    window.getMdiArea()->addDocument(host.document());
    DemoHost::print(QStringLiteral("user: makes a new presentation"));
    const KComPtr<IKPresentation> blank = openBlankPresentation(host.presentation());
    if (!blank)
        return 1;
    const KComPtr<IKDocument> blankDocument = KYexHostControl::documentOf(blank.get());
    window.getMdiArea()->addDocument(blankDocument.get());
    window.show();
    kxApp->setCurrentMainWindow(&window);
    const QJsonObject before = demoSnapshot(blank.get());
    printDemoSlides(QStringLiteral("slides before"), before);

    DemoHost::print(QStringLiteral("user: opens the presentation generation box for \"%1\"").arg(topic));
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
    int total = -1;
    int done = -1;
    int failure = 0;
    // The page's insert-slide callback: every progress record it receives.
    const KJSVariant onProgress = KJSVariant::fromFunction([&](const KJSArgs &values) {
        const QString text = values.value(0).toString();
        DemoHost::print(QStringLiteral("page: progress record %1").arg(text));
        const QJsonObject record = QJsonDocument::fromJson(text.toUtf8()).object();
        total = record.value("pageNum").toInt();
        done = record.value("slideIndex").toInt();
        failure = record.value("code").toInt();
    });
    {
        KJSVariant ret;
        kjscore::call(page, QStringLiteral("YexGenPpt"), QStringLiteral("addInsertSlideCallback"),
                      {KJSVariant(QJsonObject{{"docID", box->docId()}}), onProgress}, ret);
        DemoHost::print(QStringLiteral("page: addInsertSlideCallback -> %1")
                            .arg(kjscore::retOk(ret) || kjscore::retMessage(ret).isEmpty() ? QStringLiteral("ok")
                                                                                            : kjscore::retMessage(ret)));
    }

    ToastWatcher toasts;
    qApp->installEventFilter(&toasts);
    const QJsonObject outline = outlineOf(topic);
    const QJsonObject root = outline.value("root_node").toObject();
    DemoHost::print(QStringLiteral("page: outline item \"%1\"").arg(root.value("text").toString()));
    for (const QJsonValue &section : root.value("children").toArray())
        for (const QJsonValue &p : section.toObject().value("children").toArray())
            DemoHost::print(QStringLiteral("page: outline item \"%1\"").arg(p.toObject().value("text").toString()));
    QJsonObject infos;
    if (FAILED(pageCalls(page, QStringLiteral("getSlideInfos"), {{"docID", box->docId()}, {"outline", outline}}, &infos))) {
        kxApp->setCurrentMainWindow(nullptr);
        return 1;
    }
    QVariantList datas;
    QString state;
    for (const QJsonObject &event : postFirstBatch(host.serviceUrl(), infos)) {
        const QJsonObject data = event.value("data").toObject();
        if (!data.contains("file_url"))
            continue;
        DemoHost::print(QStringLiteral("page: first batch slide %1 (%2)")
                            .arg(data.value("slide_index").toInt())
                            .arg(data.value("slide_type").toString()));
        datas << data.toVariantMap();
        state = data.value("generate_state").toString();
    }
    pageCalls(page, QStringLiteral("sendPptInfo"),
              {{"docID", box->docId()},
               {"code", 0},
               {"slideData", QJsonObject{{"datas", QJsonArray::fromVariantList(datas)}, {"generate_state", state}}},
               {"theme", QJsonObject{{"id", 7}}},
               {"imageFrom", 0}});
    const bool finished = waitUntil([&] { return failure != 0 || (total > 0 && done == total); });
    KxTaskPaneContainer *pane = window.taskpaneContainer();
    const bool paneShown = pane && pane->GetVisible() != 0 && pane->activeItem() && pane->activeItem()->command() == changeTheme;
    DemoHost::print(paneShown ? QStringLiteral("host: the change-theme pane is shown")
                              : QStringLiteral("host: no change-theme pane"));
    const bool surveyed = waitUntil([] { return !surveyRun().isEmpty(); }, 15000);
    if (surveyed) {
        DemoHost::print(QStringLiteral("host: the survey is offered; kwebnps runs with"));
        DemoHost::print(QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(surveyRun())).toJson()).trimmed());
    } else {
        DemoHost::print(QStringLiteral("host: no survey offered"));

        for (const auto &e : kmxqinfoc::control::eventsNamed(QStringLiteral("nps_showstate")))
            DemoHost::print(QStringLiteral("host: survey stopped: %1").arg(e.fields.value(QStringLiteral("fail_reason"))));
    }
    waitUntil([&] { return !box || box->isClosed(); }, 5000);
    DemoHost::print(QStringLiteral("host: the box is %1").arg(!box || box->isClosed() ? "closed" : "open"));
    const QJsonObject after = demoSnapshot(blank.get());
    printDemoSlides(QStringLiteral("slides"), after);
    const int pictures = writeChangedSlides(blank.get(), before, after, folder, QStringLiteral("genbox"));
    DemoHost::print(QStringLiteral("%1 picture(s) of new slides in %2").arg(pictures).arg(folder));
    qApp->removeEventFilter(&toasts);
    kxApp->setCurrentMainWindow(nullptr);
    return finished && failure == 0 && pictures > 0 && toasts.shown > 0 && paneShown && surveyed ? 0 : 1;
}

const DemoFlowRegistrar s_genbox{{QStringLiteral("genbox"), QStringLiteral("[\"topic\"] [output folder]"),
                                  QStringLiteral("play the page of the presentation generation box"), runGenBox}};
} // namespace
