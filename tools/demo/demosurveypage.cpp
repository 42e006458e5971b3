#include "demosurveypage.h"
#include "demoflows.h"
#include "demohost.h"
#include "demopage.h"

#include "mralite/kcefviewmanagercontrol.h"
#include "mralite/klitewidgets.h"
#include "mralite/koperatingwindowmutex.h"

#include <QJsonDocument>
#include <QPointer>
#include <QUrl>
#include <QWidget>

bool demoAnswerSurveyPage(DemoHost &host, const QVariantMap &runParams, int score, const QString &folder,
                          const QString &name)
{
    const QString viewId = runParams.value(QStringLiteral("parentViewID")).toString();
    QWidget *parent = kcefviewmanager::control::parentWidgetOf(viewId);
    if (!parent) {
        DemoHost::print(QStringLiteral("host: the survey has no window to show in"));
        return false;
    }
    // The host's window mutex lets the survey show and hears of its state.
    KOperatingWindowMutex mutex;
    mutex.install();
    demoServePages(host);
    QPointer<KCefViewWidget> view = new KCefViewWidget(parent, QStringLiteral("kwebnps"));
    view->setGeometry(0, 0, 480, 240);
    view->show();
    kcefviewmanager::control::setWebviewWidget(viewId, view);
    // The parameters as one query item, every character but the plain ones
    // escaped.
    const QString url = host.serviceUrl() + QStringLiteral("/addons/kyexnavimo/survey/index.html?params=")
                        + QString::fromLatin1(QUrl::toPercentEncoding(
                            QString::fromUtf8(QJsonDocument::fromVariant(runParams).toJson(QJsonDocument::Compact))));
    DemoHost::print(QStringLiteral("host: the survey plug-in shows %1")
                        .arg(QUrl(url).adjusted(QUrl::RemoveQuery).toString()));
    DemoPage page(view);
    view->loadUrl(url);
    // The page shows its form, then tells what it asks.
    const auto asked = [&] { return page.lines().filter(QStringLiteral(" asks for a score from ")).value(0); };
    bool answered = page.waitForElement(QStringLiteral("send"))
                    && demoWaitUntil([&] { return !asked().isEmpty() || !page.lines().filter(QStringLiteral("failed")).isEmpty(); },
                                     20000)
                    && page.waitForLine(asked(), 0) && page.writePanel(view, folder, name);
    if (answered) {
        page.click(QStringLiteral("score-%1").arg(score));
        page.click(QStringLiteral("send"));
        answered = page.waitForLine(QStringLiteral("stopped listening"));
    }
    QStringList states;
    for (const KOperatingWindowMutex::ShowState &state : mutex.showStates())
        states << (state.show ? QStringLiteral("shown") : QStringLiteral("hidden"));
    DemoHost::print(QStringLiteral("host: the survey's window states: %1")
                        .arg(states.isEmpty() ? QStringLiteral("(none)") : states.join(QStringLiteral(", "))));
    mutex.install(false);
    delete view;
    return answered;
}
