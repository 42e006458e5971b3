// "template": the generation page's custom templates. An outline is previewed
// in the default template, a presentation of the user's is imported as a
// template, a logo is added to it and the outline's pages are inserted into
// the deck, each progress event printed. Pictures of the previews and of the
// new slides go to the output folder.
#include "demoflows.h"
#include "demogenbox.h"
#include "demohost.h"
#include "demoslides.h"

#include "conversion/kcustomgeneratehandle.h"
#include "generation/kgeneratepptcontroller.h"
#include "defaultscenario.h"
#include "support/ktransactioncontroller.h"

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

QJsonObject demoOutline()
{
    auto page = [](const char *type, const QString &text, const QStringList &points = {}) {
        QJsonArray children{QJsonObject{{"node_type", "nt_title"}, {"text", text}}};
        for (const QString &point : points)
            children.append(QJsonObject{{"node_type", "nt_text"}, {"text", point}});
        return QJsonObject{{"page_type", type}, {"children", children}};
    };
    const QJsonArray pages{page("pt_title", "Solar energy for schools"),
                           page("pt_text", "Why solar pays off",
                                {"Lower power bills every month", "Lessons on energy from the roof"}),
                           page("pt_end", "Thank you")};
    return QJsonObject{{"root_node", QJsonObject{{"children", pages}}}};
}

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
        if (!picture.save(QDir(folder).filePath(QStringLiteral("%1-%2.png").arg(prefix).arg(written + 1))))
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

    KCustomGenerateHandle handle(host.document(), std::make_shared<KTransactionController>(host.presentation()),
                                 nullptr, nullptr);
    QList<QPair<QString, QVariantMap>> events;
    QObject::connect(&handle, &KCustomGenerateHandle::sigJsApiEvent,
                     [&](const QString &name, const QVariantMap &payload) {
                         events.append({name, payload});
                         QString line = QStringLiteral("page event %1").arg(name);
                         if (payload.contains(QStringLiteral("operation")))
                             line += QStringLiteral(": ") + payload.value(QStringLiteral("operation")).toString();
                         else if (name == QLatin1String("yex_ai_insert_progress_callback"))
                             line += QStringLiteral(": page %1, code %2%3")
                                         .arg(payload.value(QStringLiteral("index")).toInt())
                                         .arg(payload.value(QStringLiteral("code")).toInt())
                                         .arg(payload.value(QStringLiteral("isFinish")).toBool()
                                                  ? QStringLiteral(", finished") : QString());
                         else if (payload.contains(QStringLiteral("slides")))
                             line += QStringLiteral(": code %1, %2 pictures")
                                         .arg(payload.value(QStringLiteral("code")).toInt())
                                         .arg(payload.value(QStringLiteral("slides")).toList().size());
                         else if (payload.contains(QStringLiteral("count")))
                             line += QStringLiteral(": %1 slides").arg(payload.value(QStringLiteral("count")).toInt());
                         else if (payload.contains(QStringLiteral("code")))
                             line += QStringLiteral(": code %1").arg(payload.value(QStringLiteral("code")).toInt());
                         DemoHost::print(line);
                     });
    const auto idle = [&] { return handle.runningOperation() == 0 && handle.pendingOperations().empty(); };
    const auto thumbnailsAfter = [&](int from) {
        for (int i = from; i < events.size(); ++i)
            if (events[i].first == QLatin1String(kThumbnails))
                return events[i].second;
        return QVariantMap();
    };
    if (!demoWaitUntil([&] { return idle() && handle.defaultTemplate(); }, 30000)) {
        DemoHost::print(QStringLiteral("host: the default template did not arrive (code %1)").arg(handle.defaultTemplateError()));
        return 1;
    }
    DemoHost::print(QStringLiteral("host: the default template is open"));

    int mark = events.size();
    handle.generatePptFromDefaultTemplate(demoOutline(), QStringLiteral("preview"), 0);
    if (!demoWaitUntil([&] { return idle() && !thumbnailsAfter(mark).isEmpty(); }, 30000))
        return 1;
    const int defaultPictures = writeThumbnails(thumbnailsAfter(mark), folder, QStringLiteral("preview-default"));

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
    mark = events.size();
    handle.requestThumbnailData(userFile, {}, QStringLiteral("import"));
    if (!demoWaitUntil([&] { return idle() && !thumbnailsAfter(mark).isEmpty(); }, 60000)
        || thumbnailsAfter(mark).value(QStringLiteral("code")).toInt() != 0) {
        DemoHost::print(QStringLiteral("host: the import failed"));
        return 1;
    }

    QImage logo(120, 32, QImage::Format_RGB32);
    logo.fill(QColor("#F5A623"));
    const QString logoFile = scratch.filePath(QStringLiteral("logo.png"));
    logo.save(logoFile);
    DemoHost::print(QStringLiteral("user: adds a logo at the top left"));
    handle.applyLogoFromCustom(QStringLiteral("logo"), logoFile, 1);
    demoWaitUntil(idle);
    mark = events.size();
    handle.exportPreviewImg(QStringLiteral("after-logo"));
    if (!demoWaitUntil([&] { return idle() && !thumbnailsAfter(mark).isEmpty(); }, 30000))
        return 1;
    const int userPictures = writeThumbnails(thumbnailsAfter(mark), folder, QStringLiteral("preview-template"));

    DemoHost::print(QStringLiteral("user: inserts the pages into the deck"));
    const QJsonObject before = demoSnapshot(host.presentation());
    mark = events.size();
    handle.generatePptFromTemplate();
    const auto finished = [&] {
        for (int i = mark; i < events.size(); ++i)
            if (events[i].first == QLatin1String("yex_ai_insert_progress_callback")
                && events[i].second.value(QStringLiteral("isFinish")).toBool())
                return true;
        return false;
    };
    if (!demoWaitUntil(finished, 60000)) {
        DemoHost::print(QStringLiteral("host: the insertion did not finish"));
        return 1;
    }
    const QJsonObject after = demoSnapshot(host.presentation());
    printDemoSlides(QStringLiteral("the deck after the insertion"), after);
    // What the template gave each new slide besides its texts.
    const QJsonArray slides = after.value(QStringLiteral("slides")).toArray();
    for (int i = before.value(QStringLiteral("slides")).toArray().size(); i < slides.size(); ++i) {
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
    const int slidePictures = writeChangedSlides(host.presentation(), before, after, folder, QStringLiteral("template"));
    DemoHost::print(QStringLiteral("host: %1 default previews, %2 template previews, %3 new slides pictured in %4")
                        .arg(defaultPictures)
                        .arg(userPictures)
                        .arg(slidePictures)
                        .arg(folder));
    handle.cleanup();
    return slidePictures > 0 && userPictures > 0 && defaultPictures > 0 ? 0 : 1;
}

const DemoFlowRegistrar s_template{{QStringLiteral("template"), QString(),
                                    QStringLiteral("custom templates: an outline previewed in the default template, "
                                                   "a presentation imported as a template, a logo added, the pages "
                                                   "inserted with their progress"),
                                    runTemplate}};
} // namespace
