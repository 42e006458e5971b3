// "webpicture": the task pane's picture page "kwebaigenerateimage". The page
// asks for the document, the slide texts and its lists, hears the shape
// information as the selection changes, puts a picture on slide 2 and a
// background on slide 1, copies a picture and saves one through the save
// dialog (answered by the demo). Every page message and toast is printed;
// pictures of both changed slides go to the output folder.
#include "demoflows.h"
#include "demohost.h"
#include "demoslides.h"

#include "hoxel/kcommand.h"
#include "hoxel/kxmainwindow.h"
#include "mralite/kfiledialogservicecontrol.h"
#include "mralite/klitewidgets.h"
#include "mralite/klitewidgetscontrol.h"
#include "mralite/knavimomanager.h"
#include "mralite/kxapplication.h"
#include "yexcore/kyexhostcontrol.h"
#include "yexcore/kyexselectioncontrol.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>

namespace {
const char *const kCode = "yex_ai_generate_img_intention";

QString shown(const QVariant &value)
{
    QVariantMap map = value.toMap();
    if (map.value(QStringLiteral("params")).toMap().contains(QStringLiteral("data"))) {
        QVariantMap params = map.value(QStringLiteral("params")).toMap();
        params.insert(QStringLiteral("data"),
                      QStringLiteral("<%1 Base64 characters>").arg(params.value(QStringLiteral("data")).toString().size()));
        map.insert(QStringLiteral("params"), params);
    }
    if (!map.isEmpty())
        return QString::fromUtf8(QJsonDocument::fromVariant(map).toJson(QJsonDocument::Compact));
    return value.type() == QVariant::String ? value.toString() : value.toString();
}

// The page and what it sees: its calls go through the assistant of the
// session, its toasts are printed as they appear.
class PicturePage
{
public:
    PicturePage(DemoHost &host, const QString &key) : m_host(host), m_key(key) {}

    // A call that answers a value (the assistant's function call).
    QVariant value(const QString &method, const QVariantMap &params = {})
    {
        const QVariantMap call{{QStringLiteral("function_code"), QLatin1String(kCode)},
                               {QStringLiteral("method"), method},
                               {QStringLiteral("params"), params}};
        const QVariantMap answer = m_host.manager()->navimoDirectCallFunc(m_key, QStringLiteral("kwebaigenerateimage"), call);
        const QVariant result = answer.value(QStringLiteral("func_return"));
        DemoHost::print(QStringLiteral("page: %1 -> %2").arg(method, shown(result)));
        return result;
    }
    // A call without an answer (the host's page event).
    void call(const QString &method, const QVariantMap &params = {})
    {
        const QVariantMap event{{QStringLiteral("function_code"), QLatin1String(kCode)},
                                {QStringLiteral("method"), method},
                                {QStringLiteral("params"), params}};
        DemoHost::print(QStringLiteral("page calls %1 %2").arg(method, shown(event)));
        m_host.manager()->handleEntryPanelClick(m_key, QStringLiteral("kwebaigenerateimage"), event);
        printToasts();
    }
    void printToasts()
    {
        const auto toasts = klitewidgets::shownToasts();
        for (int i = m_toastsSeen; i < toasts.size(); ++i) {
            if (toasts.at(i))
                DemoHost::print(QStringLiteral("toast: \"%1\" (type %2)")
                                    .arg(toasts.at(i)->shownText())
                                    .arg(toasts.at(i)->messageType()));
        }
        m_toastsSeen = toasts.size();
        // The user waits until the toast has gone before the next step.
        for (const auto &toast : toasts) {
            if (toast)
                toast->hide();
        }
    }

private:
    DemoHost &m_host;
    QString m_key;
    int m_toastsSeen = 0;
};

int runWebPicture(DemoHost &host, const QStringList &args)
{
    const QString folder = demoOutputFolder(QStringLiteral("webpicture"));
    const QString key = QStringLiteral("demo-webpicture");
    if (folder.isEmpty()) {
        DemoHost::print(QStringLiteral("demo: no output folder"));
        return 1;
    }
    // The shell: a main window showing the deck, its task pane holding the
    // picture page (the task pane's command names the page and its preset).
    KxMainWindow window;
    window.setGeometry(40, 40, 1000, 640);
    window.getMdiArea()->addDocument(host.document());
    window.show();
    auto *command = new KCommand(&window);
    command->setProperty("plugin_name", QStringLiteral("kwebaigenerateimage"));
    command->setProperty("preset_data", QStringLiteral("{\"prompt\":\"a lighthouse at dawn\"}"));
    window.commands()->addCommand(QStringLiteral("TpNavimo"), command);
    window.taskpaneContainer()->showItem(command);
    kxApp->setCurrentMainWindow(&window);
    klitewidgets::clearToasts();

    QString error;
    if (!host.openSession(key, &error)) {
        DemoHost::print(QStringLiteral("demo: %1").arg(error));
        kxApp->setCurrentMainWindow(nullptr);
        return 1;
    }
    PicturePage page(host, key);
    IKPresentation *deck = host.presentation();
    const QJsonObject before = demoSnapshot(deck);

    page.value(QStringLiteral("getDocumentInfo"));
    page.value(QStringLiteral("getGenerateRelativeInfo"));
    page.value(QStringLiteral("readPresetData"));
    page.value(QStringLiteral("getImageStyleList"));
    page.value(QStringLiteral("getRatioList"));
    page.call(QStringLiteral("requestShapeInfo"), {{QStringLiteral("entry"), QStringLiteral("taskpane")}});

    // The selection changes on slide 2: each new size reaches the page.
    KYexHostControl::setCurrentSlide(deck, 2);
    for (const uint32_t id : {3u, 2u, 3u}) {
        DemoHost::print(QStringLiteral("host: shape %1 of slide 2 selected").arg(id));
        KYexSelectionControl::selectShapes(deck, {id});
        QCoreApplication::processEvents();
    }
    page.value(QStringLiteral("getCurrentImageInfo"));

    const QByteArray first = demoDownload(host.serviceUrl() + QStringLiteral("/pictures/lighthouse-at-dawn.png"));
    const QByteArray second = demoDownload(host.serviceUrl() + QStringLiteral("/pictures/misty-harbour.png"));
    DemoHost::print(QStringLiteral("page: generated two pictures (%1 and %2 bytes)").arg(first.size()).arg(second.size()));
    if (first.isEmpty() || second.isEmpty()) {
        host.closeSession(key);
        kxApp->setCurrentMainWindow(nullptr);
        return 1;
    }
    const QString firstData = QString::fromLatin1(first.toBase64());
    const QString secondData = QString::fromLatin1(second.toBase64());

    DemoHost::print(QStringLiteral("host: nothing selected on slide 2"));
    KYexSelectionControl::clearSelection(deck);
    page.call(QStringLiteral("insertPicture"), {{QStringLiteral("data"), firstData}, {QStringLiteral("type"), QStringLiteral("insert")}});

    DemoHost::print(QStringLiteral("host: slide 1 shown"));
    KYexHostControl::setCurrentSlide(deck, 1);
    page.call(QStringLiteral("requestShapeInfo"), {{QStringLiteral("entry"), QStringLiteral("taskpane_background")}});
    page.call(QStringLiteral("insertPicture"),
              {{QStringLiteral("data"), secondData}, {QStringLiteral("type"), QStringLiteral("setBackGround")}});

    page.call(QStringLiteral("copyPicture"), {{QStringLiteral("data"), firstData}});

    const QString saved = QDir(folder).filePath(QStringLiteral("webpicture-saved.png"));
    QFile::remove(saved);
    kfiledialog::control::answerWith(saved);
    DemoHost::print(QStringLiteral("host: the save dialog will answer %1").arg(saved));
    page.call(QStringLiteral("downloadPicture"), {{QStringLiteral("data"), secondData}});
    const QImage written(saved);
    DemoHost::print(written.isNull() ? QStringLiteral("host: nothing saved")
                                     : QStringLiteral("host: saved %1 (%2 x %3)")
                                           .arg(QFileInfo(saved).fileName())
                                           .arg(written.width())
                                           .arg(written.height()));
    kfiledialog::control::answerCancel();

    const QJsonObject after = demoSnapshot(deck);
    printDemoSlides(QStringLiteral("after the picture and the background"), after);
    const QJsonArray slides = after.value(QStringLiteral("slides")).toArray();
    int pictureShapes = 0;
    for (const QJsonValue &shape : slides.at(1).toObject().value(QStringLiteral("shapes")).toArray())
        pictureShapes += shape.toObject().value(QStringLiteral("picture")).toString().isEmpty() ? 0 : 1;
    DemoHost::print(QStringLiteral("slide 1 background picture: %1; pictures on slide 2: %2")
                        .arg(slides.at(0).toObject().value(QStringLiteral("background")).toObject()
                                     .value(QStringLiteral("picture")).toString().isEmpty() ? QStringLiteral("none")
                                                                                           : QStringLiteral("yes"))
                        .arg(pictureShapes));
    const int pictures = writeChangedSlides(deck, before, after, folder, QStringLiteral("webpicture"));
    DemoHost::print(QStringLiteral("demo: %1 slide pictures in %2").arg(pictures).arg(folder));
    host.closeSession(key);
    kxApp->setCurrentMainWindow(nullptr);
    return pictures == 2 && !written.isNull() ? 0 : 1;
}

const DemoFlowRegistrar s_webpicture{{QStringLiteral("webpicture"), QString(),
                                      QStringLiteral("the task pane's picture page: shape information, a picture, "
                                                     "a background, a copy and a save"),
                                      runWebPicture}};
} // namespace
