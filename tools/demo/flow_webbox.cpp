// "webbox": the user opens the single-slide AI box. Its page plays its part
// through the page object "YexAiWeb" as the box's web page would: it sizes
// the panel, declares its drag areas, shows a toast, asks the user in a
// dialog (answered "confirm"), reads the file information and finally
// destroys the box. Every answer, the panel's geometry and the toast are
// printed; the panel's web page is not drawn (the browser stand-in has no
// web engine), and the flow says so.
#include "demoflows.h"
#include "demohost.h"
#include "demoslides.h"

#include "panels/kxyexaigcboxmanager.h"
#include "slides/kgenerateslidecontroller.h"
#include "panels/kyexaiwebwidget.h"
#include "support/kyexidentifiers.h"

#include "hoxel/kxmainwindow.h"
#include "mralite/kjscorecontrol.h"
#include "mralite/klitewidgets.h"
#include "mralite/klitewidgetscontrol.h"
#include "mralite/kxapplication.h"
#include "vrx/kdirs.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPushButton>
#include <QTextDocument>

namespace {
QString describe(const QRect &r)
{
    return QStringLiteral("%1 x %2 at (%3, %4)").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

// The page of the box calls a method of its controller and prints the answer.
void pageCalls(const JSContextEnv &page, const QString &method, const QJsonObject &params)
{
    KJSVariant ret;
    const QJsonObject call{{QStringLiteral("method"), method}, {QStringLiteral("params"), params}};
    const HRESULT hr = kjscore::call(page, QStringLiteral("YexAiWeb"), QStringLiteral("dispatch"), {KJSVariant(call)}, ret);
    QString answer = ret.isUndefined() ? QStringLiteral("(no result)")
                                       : QString::fromUtf8(QJsonDocument(ret.toJson().toObject()).toJson(QJsonDocument::Compact));
    DemoHost::print(QStringLiteral("page: %1 %2 -> 0x%3 %4")
                        .arg(method, QString::fromUtf8(QJsonDocument(params).toJson(QJsonDocument::Compact)))
                        .arg(quint32(hr), 8, 16, QLatin1Char('0'))
                        .arg(answer));
}

int runWebBox(DemoHost &host, const QStringList &args)
{

    // The add-on's resource package (the box themes) lies beside the programs.
    if (pluginResourceDir().isEmpty())
        vrx::dirs::control::setResources(QStringLiteral("kyexnavimo"),
                                         QCoreApplication::applicationDirPath() + QStringLiteral("/resources/kyexnavimo"));

    // The host's main window shows the presentation.
    KxMainWindow window;
    window.setGeometry(40, 40, 1000, 640);
    window.getMdiArea()->addDocument(host.document());
    window.show();
    kxApp->setCurrentMainWindow(&window);

    DemoHost::print(QStringLiteral("user: opens the single-slide AI box"));
    KxYexAigcBoxManager::instance()->showYexAigcBox({{QStringLiteral("AigcWidgetBoxType"), 2}});
    auto *box = qobject_cast<KGenerateSlideController *>(KxYexAigcBoxManager::instance()->box(host.document(), 2));
    if (!box || !qobject_cast<KYexAiWebWidget *>(box->webWidget())) {
        DemoHost::print(QStringLiteral("host: no single-slide box opened"));
        kxApp->setCurrentMainWindow(nullptr);
        return 1;
    }
    QPointer<KYexAiWebWidget> panel = qobject_cast<KYexAiWebWidget *>(box->webWidget());
    const JSContextEnv page{panel->webView()->browserId(), 0};
    kjscore::requestObject(QStringLiteral("YexAiPage"), QStringLiteral("YexAiWeb"), page);
    DemoHost::print(QStringLiteral("host: the panel shows %1").arg(panel->webView()->url()));
    DemoHost::print(QStringLiteral("host: panel %1").arg(describe(panel->geometry())));

    pageCalls(page, QStringLiteral("resize"), {{"width", 520}, {"height", 360}, {"alignType", 1}});
    DemoHost::print(QStringLiteral("host: panel %1").arg(describe(panel->geometry())));
    pageCalls(page, QStringLiteral("addDragArea"),
              {{"dragAreas", QJsonArray{QJsonObject{{"x", 0}, {"y", 0}, {"width", 520}, {"height", 40}}}}});
    pageCalls(page, QStringLiteral("addDragArea"), {{"dragAreas", QJsonArray{QJsonObject{{"x", 0}, {"y", 0}}}}});
    DemoHost::print(QStringLiteral("host: drag areas of the page: %1").arg(panel->webView()->dragAreas().size()));
    pageCalls(page, QStringLiteral("setCurPageIndex"), {{"pageIndex", 3}});
    pageCalls(page, QStringLiteral("showAiToast"),
              {{"toastText", "Slide ready <soon>"}, {"subTitle", "1 of 1"}, {"opType", 1}, {"btnText", "Retry"}});
    if (KLiteToastWidget *toast = box->toast()) {
        QTextDocument plain;
        plain.setHtml(toast->text());
        DemoHost::print(QStringLiteral("host: toast \"%1\" (button \"%2\")")
                            .arg(plain.toPlainText().simplified(),
                                 toast->operationButton() ? toast->operationButton()->text() : QString()));
    }
    klitewidgets::setContentDialogScript([](KLiteContentDlg *dlg) {
        DemoHost::print(QStringLiteral("user: answers \"%1\" with \"%2\"")
                            .arg(dlg->title(), dlg->button(KLiteContentDlg::Confirm)->text()));
        dlg->button(KLiteContentDlg::Confirm)->click();
    });
    pageCalls(page, QStringLiteral("showDlg"),
              {{"title", "Replace the slide?"}, {"content", "The new slide takes its place."},
               {"confirmBtnText", "Replace"}, {"cancelBtnText", "Keep"}});
    klitewidgets::setContentDialogScript({});
    pageCalls(page, QStringLiteral("getActiveFileInfo"), {});
    pageCalls(page, QStringLiteral("getSlideNum"), {});
    pageCalls(page, QStringLiteral("notAPageMethod"), {});

    // The panel holds the box's web page; the browser stand-in of this build
    // runs no web engine, so a picture of the panel would be an empty frame.
    DemoHost::print(QStringLiteral("host: no picture of the panel: its content is a web page, and the browser "
                                   "stand-in of this build does not draw web pages (the page's calls above are "
                                   "what it did)"));
    const bool saved = true;

    pageCalls(page, QStringLiteral("destroy"), {{"osmariCloseTemplate", true}});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const bool gone = !KxYexAigcBoxManager::instance()->box(host.document(), 2);
    DemoHost::print(QStringLiteral("host: the box is %1").arg(gone ? QStringLiteral("gone") : QStringLiteral("still open")));
    delete panel.data();
    kxApp->setCurrentMainWindow(nullptr);
    return saved && gone ? 0 : 1;
}

const DemoFlowRegistrar s_webbox{{QStringLiteral("webbox"), QString(),
                                  QStringLiteral("play the page of the single-slide AI box"), runWebBox}};
} // namespace
