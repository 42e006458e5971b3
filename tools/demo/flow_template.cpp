// "template": the generation page's custom templates, driven by the
// generation box's own page (served by the emulator, in the browser engine)
// on a new, blank presentation. The page previews its outline in the default
// template; the user imports a presentation of their own as a template on
// it, adds a logo and has the outline's pages inserted. What the page shows
// is printed; pictures of the box as drawn, of the previews the box sent and
// of the new slides go to the output folder.
#include "demoflows.h"
#include "demogenbox.h"
#include "demohost.h"
#include "demopage.h"
#include "demoslides.h"

#include "generation/kgeneratepptcontroller.h"
#include "panels/web/kyexaiwebwidget.h"

#include "kcloudfiledialog/kcloudfiledialogcontrol.h"

#include "kaiyexservice/kaiyexservicecontrol.h"
#include "mralite/kaccountsdkcontrol.h"
#include "mralite/kdomainmgrcontrol.h"
#include "yexcore/kyexhostcontrol.h"
#include "yexcore/kyexslidefile.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

namespace {
const char kThumbnails[] = "yex_ai_requestThumbnailData_callback";

// The pictures of a thumbnail event as PNGs (an entry without a picture is
// a page the template has no slide for); how many were written.
int writeThumbnails(const QVariantMap &event, const QString &folder, const QString &prefix)
{
    int written = 0;
    int empty = 0;
    for (const QVariant &slide : event.value(QStringLiteral("slides")).toList()) {
        const QString data = slide.toMap().value(QStringLiteral("data")).toString();
        const QImage picture = QImage::fromData(QByteArray::fromBase64(data.section(',', 1).toLatin1()));
        if (picture.isNull()) {
            ++empty;
            continue;
        }
        if (!demoSavePicture(picture, QDir(folder).filePath(QStringLiteral("%1-%2.png").arg(prefix).arg(written + 1))))
            continue;
        ++written;
        // The texts the picture shows, as the library's renderer listed them.
        QStringList shown;
        for (const QString &line : picture.text(QStringLiteral("Texts")).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            shown << line.section(QLatin1Char('\t'), 1, 1);
        DemoHost::print(QStringLiteral("host: %1-%2 shows %3")
                            .arg(prefix)
                            .arg(written)
                            .arg(shown.isEmpty() ? QStringLiteral("no text") : QLatin1Char('"') + shown.join(QStringLiteral("\", \"")) + QLatin1Char('"')));
    }
    DemoHost::print(QStringLiteral("host: %1 preview pictures written as %2-<n>.png, %3 without a picture")
                        .arg(written)
                        .arg(prefix)
                        .arg(empty));
    return written;
}

// The presentation-AI library recognises the user's presentation: it draws a
// picture and a background of every slide of the file it opened (so every
// later preview shows the template as it is then) and tells where its title,
// contents, section, text and end pages are. That answer is the host's, so
// the demo host gives it.
void scriptRecognitionOfTemplate()
{
    kaiyexservice::setRecognitionFromDocuments(true);
    const QJsonObject structure{
        {"slideRect", QJsonArray{0, 0, 960, 540}},
        {"title", QJsonObject{{"hasTitle", true}, {"index", 1}, {"area", QJsonArray{60, 200, 840, 90}}}},
        {"contents", QJsonObject{{"hasTitle", true}, {"hasDiagram", true}, {"index", 2}}},
        {"sectionTitle", QJsonObject{{"hasTitle", true}, {"index", 3}}},
        {"text", QJsonObject{{"index", 4}, {"area", QJsonArray{60, 160, 840, 300}}, {"direction", "horizontal"}}},
        {"endPage", QJsonObject{{"index", 5}}}};
    const auto compact = [](const QJsonObject &o) { return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)); };
    const QJsonObject inner{{"result", true},
                            {"data", QJsonArray{QJsonObject{{"method", "preprocessCustomTemplate"},
                                                            {"result", compact(structure)}}}}};
    kaiyexservice::setDispatchAnswer(
        QStringLiteral("preprocessCustomTemplate"),
        compact(QJsonObject{{"result", true},
                            {"methodsResult", QJsonArray{QJsonObject{{"method", "DispatchService"}, {"data", compact(inner)}}}}}));
}

int runTemplate(DemoHost &host, const QStringList &args)
{
    const QString folder = demoOutputFolder(QStringLiteral("template"));
    if (folder.isEmpty())
        return 1;
    demoPrepareGenerationServices(host);
    for (const char *key : {"aiapichatserver", "tervalo", "navimoapib", "ai", "root"})
        kdomainmgr::control::setDomainUrl(QLatin1String(key), host.serviceUrl());
    KAccountRecord account;
    account.userId = QStringLiteral("demo");
    account.zepSid = QStringLiteral("demo-sid");
    account.loginState = 1;
    kaccountsdk::control::setRecord(account);
    QTemporaryDir scratch;
    kaiyexservice::setExportFolder(scratch.filePath(QStringLiteral("exports")));
    QDir().mkpath(kaiyexservice::exportFolder());

    DemoGenerationBox run;
    if (!run.open(host))
        return 1;
    DemoHost::print(QStringLiteral("user: opens the presentation generation box"));
    if (!run.openBox(host, {}))
        return 1;
    QPointer<KGeneratePptController> box = run.box();
    DemoPage &page = run.page();
    // The previews the box sends the page, kept to be written as pictures.
    QList<QVariantMap> previews;
    QObject::connect(box.data(), &KGeneratePptController::sigJsApiEvent, box.data(),
                     [&](const QString &name, const QVariantMap &payload) {
                         if (name.startsWith(QLatin1String(kThumbnails)))
                             previews.append(payload);
                     });
    // The user's step on the page, then what the page shows of it.
    const auto step = [&](const QString &button, const QString &shown) {
        if (!page.waitForElement(button))
            return false;
        page.click(button);
        const QRegularExpression outcome(QLatin1Char('^') + shown);
        const bool ended = demoWaitUntil([&] { return !page.lines().filter(outcome).isEmpty()
                                                      || !page.lines().filter(QStringLiteral("failed")).isEmpty(); },
                                         60000);
        demoPrintShown(page);
        return ended && !page.lines().filter(outcome).isEmpty();
    };

    if (!step(QStringLiteral("fromtemplate"), QStringLiteral("previews in the default template: [0-9]")))
        return 1;
    const int defaultPictures = writeThumbnails(previews.value(0), folder, QStringLiteral("preview-default"));

    KYexSlideFile fixture;
    QFile json(QStringLiteral(KYEX_DEMO_TEMPLATE_FIXTURE));
    if (!json.open(QIODevice::ReadOnly))
        return 1;
    fixture.setPresentation(QJsonDocument::fromJson(json.readAll()).object());
    QByteArray bytes;
    fixture.writeBytes(&bytes, nullptr);
    const QString userFile = scratch.filePath(QStringLiteral("my-template.pptx"));
    QFile out(userFile);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
        return 1;
    out.close();
    scriptRecognitionOfTemplate();
    DemoHost::print(QStringLiteral("user: imports my-template.pptx as a template"));
    kcloudfiledialog::control::setChosenFiles({userFile});
    if (!step(QStringLiteral("importtemplate"), QStringLiteral("previews in my template: [0-9]"))) {
        DemoHost::print(QStringLiteral("host: the import failed"));
        return 1;
    }

    QImage logo(120, 32, QImage::Format_RGB32);
    logo.fill(QColor("#F5A623"));
    const QString logoFile = scratch.filePath(QStringLiteral("logo.png"));
    logo.save(logoFile);
    DemoHost::print(QStringLiteral("user: adds a logo at the top left"));
    kcloudfiledialog::control::setChosenFiles({logoFile});
    if (!step(QStringLiteral("addlogo"), QStringLiteral("previews with the logo: [0-9]")))
        return 1;
    const int userPictures = writeThumbnails(previews.value(previews.size() - 1), folder, QStringLiteral("preview-template"));
    const bool drawn = page.writePanel(run.panel(), folder, QStringLiteral("template-box.png"));
    // The box shows its page whole: nothing of it below the box's edge.
    if (!page.run(QStringLiteral("Math.max(document.body.scrollHeight, document.documentElement.scrollHeight) <= window.innerHeight"))
             .toBool())
        DemoHost::print(QStringLiteral("host: the box cuts its page off at the bottom"));

    DemoHost::print(QStringLiteral("user: inserts the pages"));
    const QJsonObject before = demoSnapshot(run.presentation());
    if (!step(QStringLiteral("inserttemplate"), QStringLiteral("the pages are in my template"))) {
        DemoHost::print(QStringLiteral("host: the insertion did not finish"));
        return 1;
    }
    const QJsonObject after = demoSnapshot(run.presentation());
    printDemoSlides(QStringLiteral("the deck after the insertion"), after);
    // What the template gave each new slide besides its texts.
    const QJsonArray slides = after.value(QStringLiteral("slides")).toArray();
    for (int i = 0; i < slides.size(); ++i) {
        const QJsonObject slide = slides.at(i).toObject();
        int pictures = 0;
        for (const QJsonValue &shape : slide.value(QStringLiteral("shapes")).toArray())
            pictures += shape.toObject().contains(QStringLiteral("picture")) ? 1 : 0;
        const QString fill = slide.value(QStringLiteral("background")).toObject().value(QStringLiteral("fill")).toString();
        DemoHost::print(QStringLiteral("host: slide %1 has the template's background %2 and %3")
                            .arg(i + 1)
                            .arg(fill.isEmpty() ? QStringLiteral("(none)") : fill)
                            .arg(pictures == 1 ? QStringLiteral("the logo") : QStringLiteral("%1 pictures").arg(pictures)));
    }
    const int slidePictures = writeChangedSlides(run.presentation(), before, after, folder, QStringLiteral("template"));
    DemoHost::print(QStringLiteral("host: %1 default previews, %2 template previews, %3 new slides pictured in %4")
                        .arg(defaultPictures)
                        .arg(userPictures)
                        .arg(slidePictures)
                        .arg(folder));
    return drawn && slidePictures > 0 && userPictures > 0 && defaultPictures > 0 ? 0 : 1;
}

const DemoFlowRegistrar s_template{{QStringLiteral("template"), QString(),
                                    QStringLiteral("custom templates: an outline previewed in the default template, "
                                                   "a presentation imported as a template, a logo added, the pages "
                                                   "inserted with their progress, on the generation box's page"),
                                    runTemplate, QString(), true}};
} // namespace
