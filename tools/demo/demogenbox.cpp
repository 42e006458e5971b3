#include "demogenbox.h"
#include "demoflows.h"
#include "demohost.h"
#include "demopage.h"

#include "emulatorcredentials.h"
#include "generation/kgeneratepptcontroller.h"
#include "intentions/templates/service/ktemplateservice.h"
#include "panels/box/kxyexaigcboxmanager.h"
#include "panels/web/kyexaiwebwidget.h"
#include "transport/shared/kyexidentifiers.h"

#include "hoxel/kcommand.h"
#include "hoxel/kxmainwindow.h"
#include "mralite/kdomainmgrcontrol.h"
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
#include <QRegularExpression>
#include <QTextDocument>

namespace {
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

DemoGenerationBox::DemoGenerationBox() : m_window(std::make_unique<KxMainWindow>())
{
    m_window->setGeometry(40, 40, 1000, 640);
    // The host's change-theme side pane, which the box opens at the end.
    m_changeTheme = new KCommand(m_window.get());
    m_window->commands()->addCommand(QStringLiteral("changeThemeSideWidget"), m_changeTheme);
    // A dialog of the box is read and confirmed by the user.
    klitewidgets::setContentDialogScript([this](KLiteContentDlg *dlg) {
        m_lastDialog = QStringLiteral("\"%1\": %2").arg(dlg->title(), dlg->content().simplified());
        DemoHost::print(QStringLiteral("host: dialog %1").arg(m_lastDialog));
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

bool DemoGenerationBox::openBox(DemoHost &host, const QVariantMap &params)
{
    demoServePages(host);
    QVariantMap boxParams = params;
    boxParams.insert(QStringLiteral("AigcWidgetBoxType"), 1);
    KxYexAigcBoxManager::instance()->showYexAigcBox(boxParams);
    m_box = qobject_cast<KGeneratePptController *>(KxYexAigcBoxManager::instance()->box(m_blankDocument.get(), 1));
    auto *panel = m_box ? qobject_cast<KYexAiWebWidget *>(m_box->webWidget()) : nullptr;
    if (!panel) {
        DemoHost::print(QStringLiteral("host: no generation box opened"));
        return false;
    }
    DemoHost::print(QStringLiteral("host: the box shows %1").arg(panel->webView()->url()));
    m_page = std::make_unique<DemoPage>(panel->webView());
    return true;
}

KYexAiWebWidget *DemoGenerationBox::panel() const
{
    return m_box ? qobject_cast<KYexAiWebWidget *>(m_box->webWidget()) : nullptr;
}

void demoPrintShown(DemoPage &page)
{
    // The page has shown its last line: waiting for it prints the rest.
    const QStringList shown = page.lines();
    if (!shown.isEmpty())
        page.waitForLine(shown.last(), 0);
}

bool DemoGenerationBox::waitForSlides(DemoPage &page, int timeoutMs)
{
    const QRegularExpression generated(QStringLiteral("^generated [0-9]+ slides$"));
    const auto failed = [&] { return !page.lines().filter(QStringLiteral("failed")).isEmpty(); };
    const bool ended =
        demoWaitUntil([&] { return !page.lines().filter(generated).isEmpty() || failed() || !m_box || m_box->isClosed(); },
                      timeoutMs);
    demoPrintShown(page);
    return ended && !failed();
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
        // A two-part toast (its text, then a tip in grey) is told as its parts.
        QStringList parts;
        const auto toPlain = [](const QString &html) {
            QTextDocument plain;
            plain.setHtml(html);
            return plain.toPlainText().simplified();
        };
        QRegularExpressionMatchIterator spans =
            QRegularExpression(QStringLiteral("<span[^>]*>(.*?)</span>")).globalMatch(toast->text());
        while (spans.hasNext()) {
            const QString part = toPlain(spans.next().captured(1));
            if (!part.isEmpty())
                parts << part;
        }
        if (parts.isEmpty())
            parts << toPlain(toast->text());
        const QString sub = toast->subTitle().simplified();
        if (!sub.isEmpty())
            parts << sub;
        DemoHost::print(QStringLiteral("host: toast \"%1\"").arg(parts.join(QStringLiteral("\" / \""))));
        ++shown;
    }
    return false;
}
