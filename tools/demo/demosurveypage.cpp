/*
 * Reads the recorded start of the web survey, describes it to the user, and answers it on its
 * page. demoSurveyRun finds the start parameters among the recorded plug-in calls, and
 * demoPrintSurveyOffer prints what they say. demoAnswerSurveyPage takes its parameters from the
 * caller, opens a view in the window they name, and gives a score through clicks. The window mutex
 * is installed before the page loads and removed after its states are read, so it covers the
 * page's whole life.
 */
#include "demosurveypage.h"
#include "demoflows.h"
#include "demohost.h"
#include "demopage.h"

#include "mralite/kcefviewmanagercontrol.h"
#include "mralite/kpluginmanagercontrol.h"
#include "mralite/klitewidgets.h"
#include "mralite/koperatingwindowmutex.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QUrl>
#include <QWidget>

// The first recorded call for kwebnps counts, even if the survey was started again later. Without
// such a call the map is empty, and an empty map is the only sign of that.
QVariantMap demoSurveyRun()
{
    for (const auto &call : kyexhost::plugins::runCalls())
        if (call.first == QLatin1String("kwebnps"))
            return call.second;
    return QVariantMap();
}

void demoPrintSurveyOffer(const QString &intro)
{
    // The variant map is turned into JSON so that nested values can be read with defaults: a
    // missing entry becomes an empty string or 0 in the printed line.
    const QJsonObject run = QJsonObject::fromVariantMap(demoSurveyRun()).value(QStringLiteral("RunningParams")).toObject();
    const QJsonObject nps = run.value(QStringLiteral("npsConfig")).toObject();
    QStringList questions;
    for (const QJsonValue &q : nps.value(QStringLiteral("questions")).toArray())
        questions << QStringLiteral("a %1 from %2 to %3")
                         .arg(q.toObject().value(QStringLiteral("type")).toString())
                         .arg(q.toObject().value(QStringLiteral("min")).toInt())
                         .arg(q.toObject().value(QStringLiteral("max")).toInt());
    // The survey as the user meets it; the plug-in, its window, the
    // survey's id, the file's check value and the place's key are the log's.
    const QString lang = nps.value(QStringLiteral("lang")).toString();
    // Only the start of the code is compared, so "zh-CN" gives Chinese and "en-US" English; other
    // codes are printed as they are.
    const QString language = lang.startsWith(QLatin1String("zh")) ? QStringLiteral("Chinese")
                             : lang.startsWith(QLatin1String("en")) ? QStringLiteral("English")
                                                                    : lang;
    DemoHost::print(QStringLiteral("%1: the web survey starts in a window of its own: \"%2\" (%3; the page in %4)")
                        .arg(intro, nps.value(QStringLiteral("title")).toString(), questions.join(QStringLiteral(", ")),
                             language));
    if (DemoHost::logging()) {
        DemoHost::print(QStringLiteral("%1: the web survey kwebnps starts in sub-window %2: survey %3 \"%4\" (%5; "
                                       "the page's language %6), for the file %7 at %8")
                            .arg(intro, run.value(QStringLiteral("container_id")).toString(),
                                 nps.value(QStringLiteral("nps_id")).toString(), nps.value(QStringLiteral("title")).toString(),
                                 questions.join(QStringLiteral(", ")), lang,
                                 run.value(QStringLiteral("integritycheckvalue")).toString(),
                                 run.value(QStringLiteral("position_key")).toString()));
        DemoHost::print(QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(demoSurveyRun())).toJson()).trimmed());
    }
}

// Returns true only if the page asked its question, its picture was written, and it stopped
// listening after the score was sent. The score becomes part of an element name, so 7 clicks
// "score-7", and it must be one the page offers.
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
    // The view is registered under the id from the parameters before the page loads, so a lookup
    // by that id can find it once the page runs.
    kcefviewmanager::control::setWebviewWidget(viewId, view);
    // The parameters as one query item, every character but the plain ones
    // escaped.
    const QString url = host.serviceUrl() + QStringLiteral("/addons/kyexnavimo/survey/index.html?params=")
                        + QString::fromLatin1(QUrl::toPercentEncoding(
                            QString::fromUtf8(QJsonDocument::fromVariant(runParams).toJson(QJsonDocument::Compact))));
    // Printed without the query, which holds the whole set of parameters in escaped form.
    DemoHost::print(QStringLiteral("host: the survey plug-in shows %1")
                        .arg(QUrl(url).adjusted(QUrl::RemoveQuery).toString()));
    DemoPage page(view);
    view->loadUrl(url);
    // The page shows its form, then tells what it asks.
    const auto asked = [&] { return page.lines().filter(QStringLiteral(" asks for a score from ")).value(0); };
    // The checks run in this order: the form has to be there, then the question line. A line with
    // "failed" ends the wait too, so a page that gives up does not use the full 20 s. The picture
    // is taken before the clicks and shows the form unanswered.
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
    // Read for a failed answer as well, so the printed states can help to tell how far the survey
    // came.
    for (const KOperatingWindowMutex::ShowState &state : mutex.showStates())
        states << (state.show ? QStringLiteral("shown") : QStringLiteral("hidden"));
    DemoHost::print(QStringLiteral("host: the survey's window states: %1")
                        .arg(states.isEmpty() ? QStringLiteral("(none)") : states.join(QStringLiteral(", "))));
    mutex.install(false);
    // The pointer clears itself if the parent has already destroyed the view; deleting it then
    // does nothing.
    delete view;
    return answered;
}
