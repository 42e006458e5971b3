#include "demogenbox.h"
#include "demoflows.h"
#include "demohost.h"

#include "emulatorcredentials.h"
#include "generation/kgeneratepptcontroller.h"
#include "intentions/templates/ktemplateservice.h"
#include "panels/kxyexaigcboxmanager.h"
#include "panels/kyexaiwebwidget.h"
#include "transport/shared/kyexidentifiers.h"

#include "hoxel/kcommand.h"
#include "hoxel/kxmainwindow.h"
#include "mralite/kdomainmgrcontrol.h"
#include "mralite/kjscorecontrol.h"
#include "mralite/klitewidgets.h"
#include "mralite/klitewidgetscontrol.h"
#include "mralite/kxapplication.h"
#include "vrx/kdirs.h"
#include "vrx/khostconfigcontrol.h"
#include "vrx/ksettings.h"
#include "yexcore/kyexhostcontrol.h"

#include <QPushButton>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTextDocument>

namespace {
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
    demoWaitUntil([&] { return !reply || ended; }, 20000);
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
} // namespace

void demoPrepareGenerationServices(DemoHost &host)
{
    if (pluginResourceDir().isEmpty())
        vrx::dirs::control::setResources(QStringLiteral("kyexnavimo"),
                                         QCoreApplication::applicationDirPath() + QStringLiteral("/resources/kyexnavimo"));
    kdomainmgr::control::setDomainUrl(QStringLiteral("fenroapizep"), host.serviceUrl());
    kyextest::useEmulatorCredentials();
    // The standalone emulator's own key opens the outline.
    QNetworkAccessManager network;
    QPointer<QNetworkReply> reply =
        network.get(QNetworkRequest(QUrl(host.serviceUrl() + QStringLiteral("/emulator/template-public-key"))));
    QByteArray pem;
    bool ended = false;
    QObject::connect(reply.data(), &QNetworkReply::readyRead, [&] { pem += reply->readAll(); });
    QObject::connect(reply.data(), &QNetworkReply::finished, [&] { ended = true; });
    demoWaitUntil([&] { return !reply || ended; }, 20000);
    // The template service opens its requests with the same pair.
    vrx::KPluginsSettings().setValue(QStringLiteral("kyexaigc/outlineRsaPublicKey"), QString::fromLatin1(pem));
    vrx::KPluginsSettings().setValue(QStringLiteral("kyexaigc/") + QLatin1String(templateservice::rsaPublicKeySetting()),
                                     QString::fromLatin1(pem));
    vrx::hostconfig::setValue(QStringLiteral("VOVARIvaredavOdi"), QStringLiteral("FontDownloadUrl"),
                              kyextest::emulatorFontListPath());
}

HRESULT demoPageCall(const JSContextEnv &page, const QString &method, const QJsonObject &params, QJsonObject *data)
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

DemoGenerationBox::DemoGenerationBox() : m_window(std::make_unique<KxMainWindow>())
{
    m_window->setGeometry(40, 40, 1000, 640);
    // The host's change-theme side pane, which the box opens at the end.
    m_changeTheme = new KCommand(m_window.get());
    m_window->commands()->addCommand(QStringLiteral("changeThemeSideWidget"), m_changeTheme);
    // A dialog of the box is read and confirmed by the user.
    klitewidgets::setContentDialogScript([](KLiteContentDlg *dlg) {
        DemoHost::print(QStringLiteral("host: dialog \"%1\": %2").arg(dlg->title(), dlg->content().simplified()));
        if (QPushButton *confirm = dlg->button(KLiteContentDlg::Confirm))
            confirm->click();
    });
}

DemoGenerationBox::~DemoGenerationBox()
{
    klitewidgets::setContentDialogScript({});
    kxApp->setCurrentMainWindow(nullptr);
}

bool DemoGenerationBox::open(DemoHost &host)
{
    m_window->getMdiArea()->addDocument(host.document());
    DemoHost::print(QStringLiteral("user: makes a new presentation"));
    m_blank = openBlankPresentation(host.presentation());
    if (!m_blank)
        return false;
    m_blankDocument = KYexHostControl::documentOf(m_blank.get());
    m_window->getMdiArea()->addDocument(m_blankDocument.get());
    m_window->show();
    kxApp->setCurrentMainWindow(m_window.get());
    return true;
}

bool DemoGenerationBox::openBox(const QVariantMap &params, bool playPage)
{
    QVariantMap boxParams = params;
    boxParams.insert(QStringLiteral("AigcWidgetBoxType"), 1);
    KxYexAigcBoxManager::instance()->showYexAigcBox(boxParams);
    m_box = qobject_cast<KGeneratePptController *>(KxYexAigcBoxManager::instance()->box(m_blankDocument.get(), 1));
    auto *panel = m_box ? qobject_cast<KYexAiWebWidget *>(m_box->webWidget()) : nullptr;
    if (!panel) {
        DemoHost::print(QStringLiteral("host: no generation box opened"));
        return false;
    }
    m_page = JSContextEnv{panel->webView()->browserId(), 0};
    if (playPage)
        kjscore::requestObject(QStringLiteral("YexAiPage"), QStringLiteral("YexGenPpt"), m_page);
    return true;
}

KYexAiWebWidget *DemoGenerationBox::panel() const
{
    return m_box ? qobject_cast<KYexAiWebWidget *>(m_box->webWidget()) : nullptr;
}

void DemoGenerationBox::watchSlideProgress()
{
    const KJSVariant onProgress = KJSVariant::fromFunction([this](const KJSArgs &values) {
        const QString text = values.value(0).toString();
        const QJsonObject record = QJsonDocument::fromJson(text.toUtf8()).object();
        m_total = record.value("pageNum").toInt();
        m_done = record.value("slideIndex").toInt();
        m_failure = record.value("code").toInt();
        // What the page's progress shows; the record itself only with --log.
        DemoHost::print(DemoHost::logging()
                            ? QStringLiteral("page: progress record %1").arg(text)
                            : QStringLiteral("page: %1 of %2 slides in place%3")
                                  .arg(m_done)
                                  .arg(m_total)
                                  .arg(m_failure ? QStringLiteral(" (the run reports code %1)").arg(m_failure) : QString()));
    });
    KJSVariant ret;
    kjscore::call(m_page, QStringLiteral("YexGenPpt"), QStringLiteral("addInsertSlideCallback"),
                  {KJSVariant(QJsonObject{{"docID", m_box->docId()}}), onProgress}, ret);
    DemoHost::print(QStringLiteral("page: addInsertSlideCallback -> %1")
                        .arg(kjscore::retOk(ret) || kjscore::retMessage(ret).isEmpty() ? QStringLiteral("ok")
                                                                                        : kjscore::retMessage(ret)));
}

bool DemoGenerationBox::generateSlides(const QString &serviceUrl, const QJsonObject &outline, int timeoutMs)
{
    QJsonObject infos;
    if (!m_box
        || FAILED(demoPageCall(m_page, QStringLiteral("getSlideInfos"), {{"docID", m_box->docId()}, {"outline", outline}},
                               &infos)))
        return false;
    QVariantList datas;
    QString state;
    for (const QJsonObject &event : postFirstBatch(serviceUrl, infos)) {
        const QJsonObject data = event.value("data").toObject();
        if (!data.contains("file_url"))
            continue;
        DemoHost::print(QStringLiteral("page: first batch slide %1 (%2)")
                            .arg(data.value("slide_index").toInt())
                            .arg(data.value("slide_type").toString()));
        datas << data.toVariantMap();
        state = data.value("generate_state").toString();
    }
    demoPageCall(m_page, QStringLiteral("sendPptInfo"),
                 {{"docID", m_box->docId()},
                  {"code", 0},
                  {"slideData", QJsonObject{{"datas", QJsonArray::fromVariantList(datas)}, {"generate_state", state}}},
                  {"theme", QJsonObject{{"id", 7}}},
                  {"imageFrom", 0}});
    return demoWaitUntil([&] { return m_failure != 0 || (m_total > 0 && m_done == m_total); }, timeoutMs)
           && m_failure == 0;
}

DemoToastWatcher::DemoToastWatcher()
{
    qApp->installEventFilter(this);
}

DemoToastWatcher::~DemoToastWatcher()
{
    qApp->removeEventFilter(this);
}

bool DemoToastWatcher::eventFilter(QObject *watched, QEvent *event)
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
