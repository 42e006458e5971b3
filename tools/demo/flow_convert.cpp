// "convert": the user opens the presentation generation box on a new
// presentation and picks a word-processor document in its page (by default
// fixtures/report.docx, written with Python's zipfile like any writer's
// file). A child copy of the application (bin/zep) reads the document's
// paragraphs over its pipe, the assistant's session service tags them
// ("paper_format") and outlines each chunk, and the page receives the
// outline. The page then generates the slides from that outline as it does
// for a topic: its first batch, then the box streams the rest. The requests
// answered, the outline the page gets and the slides are printed; a picture
// of each new slide goes to the output folder.
#include "demoflows.h"
#include "demogenbox.h"
#include "demohost.h"
#include "demoslides.h"

#include "generation/kgeneratepptcontroller.h"

#include "kcloudfiledialog/kcloudfiledialogcontrol.h"
#include "mralite/kdatacollection.h"
#include "mralite/kjscorecontrol.h"
#include "mralite/kpluginmanagercontrol.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>

namespace {
QString defaultDocument()
{
    return QFileInfo(QStringLiteral(KYEX_DEMO_FIXTURE)).absolutePath() + QStringLiteral("/report.docx");
}

// The page's outline items as its outline tree: level 1 opens a section,
// level 2 a page, deeper levels are the page's points.
QJsonObject outlineTree(const QString &topic, const QJsonArray &items)
{
    QJsonArray sections;
    QJsonObject section, page;
    QJsonArray pages, points;
    const auto closePage = [&] {
        if (!page.isEmpty()) {
            page.insert(QStringLiteral("children"), points);
            pages.append(page);
        }
        page = QJsonObject();
        points = QJsonArray();
    };
    const auto closeSection = [&] {
        closePage();
        if (!pages.isEmpty() || !section.isEmpty()) {
            section.insert(QStringLiteral("children"), pages);
            sections.append(section);
        }
        section = QJsonObject{{QStringLiteral("text"), QString()}};
        pages = QJsonArray();
    };
    for (const QJsonValue &value : items) {
        const QJsonObject item = value.toObject();
        const int level = item.value(QStringLiteral("level")).toInt();
        const QString text = item.value(QStringLiteral("content")).toString();
        if (level == 1) {
            closeSection();
            section = QJsonObject{{QStringLiteral("text"), text}};
        } else if (level == 2) {
            closePage();
            page = QJsonObject{{QStringLiteral("text"), text}};
        } else if (!page.isEmpty()) {
            points.append(QJsonObject{{QStringLiteral("text"), text}, {QStringLiteral("children"), QJsonArray()}});
        }
    }
    closeSection();
    return {{QStringLiteral("root_node"), QJsonObject{{QStringLiteral("text"), topic}, {QStringLiteral("children"), sections}}}};
}

// The paragraphs of the document the session service was asked to tag
// (its "paper_format" request), empty before it was asked.
QJsonArray documentParagraphs(const DemoHost &host)
{
    for (const auto &request : host.serviceRequests()) {
        const QJsonObject biz = request.second.value(QStringLiteral("data")).toObject().value(QStringLiteral("biz_body")).toObject();
        if (biz.value(QStringLiteral("function_code")).toString() == QLatin1String("paper_format"))
            return biz.value(QStringLiteral("biz_params")).toObject().value(QStringLiteral("doc")).toArray();
    }
    return QJsonArray();
}

int runConvert(DemoHost &host, const QStringList &args)
{
    const QString document = QFileInfo(args.value(0).isEmpty() ? defaultDocument() : args.value(0)).absoluteFilePath();
    const QString folder = demoOutputFolder(QStringLiteral("convert"));
    if (folder.isEmpty())
        return 1;
    if (!QFileInfo(document).isFile()) {
        DemoHost::print(QStringLiteral("host: no document %1").arg(document));
        return 1;
    }
    demoPrepareGenerationServices(host);
    // The host's document-conversion plug-in, which the box loads when shown.
    kyexhost::plugins::installPlugin(QStringLiteral("kdoc2ppt"), QDir::tempPath());
    kdatacollection::control::clear();

    DemoGenerationBox run;
    if (!run.open(host))
        return 1;
    const QJsonObject before = demoSnapshot(run.presentation());
    printDemoSlides(QStringLiteral("slides before"), before);
    DemoHost::print(QStringLiteral("user: opens the presentation generation box"));
    if (!run.openBox({}))
        return 1;
    run.watchSlideProgress();
    // The box's assistant session, which the outline requests go through.
    run.box()->openInfoParams();
    if (!demoWaitUntil([&] { return !run.box()->isSessionPending(); })) {
        DemoHost::print(QStringLiteral("host: no assistant session for the box"));
        return 1;
    }

    // The page's outline callback: the topic, the chapters and pages, then
    // the points of each page (by its page number), and the end.
    QString topic;
    QJsonArray headings;
    QMap<int, QJsonArray> points;
    bool outlined = false;
    int failure = 0;
    const KJSVariant onOutline = KJSVariant::fromFunction([&](const KJSArgs &values) {
        const QJsonObject message = QJsonDocument::fromJson(values.value(0).toString().toUtf8()).object();
        if (message.value(QStringLiteral("code")).toInt() != 0) {
            DemoHost::print(QStringLiteral("page: outline failed %1").arg(values.value(0).toString()));
            failure = message.value(QStringLiteral("code")).toInt();
            return;
        }
        if (message.contains(QStringLiteral("topic")))
            topic = message.value(QStringLiteral("topic")).toString();
        for (const QJsonValue &value : message.value(QStringLiteral("outline")).toArray()) {
            const QJsonObject item = value.toObject();
            if (item.contains(QStringLiteral("pageIndex")))
                points[item.value(QStringLiteral("pageIndex")).toInt()].append(item);
            else
                headings.append(item);
        }
        outlined = outlined || message.value(QStringLiteral("finish")).toBool();
    });
    KJSVariant ret;
    kjscore::call(run.page(), QStringLiteral("YexGenPpt"), QStringLiteral("addRequestOutlinesFromDocCallback"),
                  {KJSVariant(QJsonObject{{"docID", run.box()->docId()}}), onOutline}, ret);

    DemoHost::print(QStringLiteral("user: chooses %1").arg(QFileInfo(document).fileName()));
    kcloudfiledialog::control::setChosenFiles({document});
    QJsonObject chosen;
    if (FAILED(demoPageCall(run.page(), QStringLiteral("chooseFile"), {{"docID", run.box()->docId()}}, &chosen)))
        return 1;
    demoPageCall(run.page(), QStringLiteral("requestOutlinesFromDoc"),
                 {{"docID", run.box()->docId()},
                  {"filePath", chosen.value(QStringLiteral("fileName")).toString()},
                  {"isCloudFile", false}});
    if (!demoWaitUntil([&] { return outlined || failure != 0; }, 60000) || failure != 0) {
        DemoHost::print(QStringLiteral("host: the document gave no outline"));
        return 1;
    }

    DemoHost::print(QStringLiteral("session service requests of the conversion, as answered:"));
    for (const auto &event : kdatacollection::control::eventsNamed(QStringLiteral("ai_requestresult"))) {
        const QString code = event.fields.value(QStringLiteral("function_code"));
        if (!code.isEmpty())
            DemoHost::print(QStringLiteral("  request %1").arg(code));
    }
    // The points follow their pages in page order.
    QJsonArray items;
    auto pagePoints = points.cbegin();
    for (const QJsonValue &value : qAsConst(headings)) {
        items.append(value);
        if (value.toObject().value(QStringLiteral("level")).toInt() == 2 && pagePoints != points.cend()) {
            for (const QJsonValue &point : pagePoints.value())
                items.append(point);
            ++pagePoints;
        }
    }
    // The paragraphs the child program read, as the session service got
    // them to tag, to compare the outline with.
    DemoHost::print(QStringLiteral("the document's paragraphs, as read from %1:").arg(QFileInfo(document).fileName()));
    demoWaitUntil([&] { return !documentParagraphs(host).isEmpty(); }, 5000);
    QString indent = QStringLiteral("  ");
    for (const QJsonValue &value : documentParagraphs(host)) {
        const QJsonObject paragraph = value.toObject();
        const QJsonObject para = paragraph.value(QStringLiteral("para")).toObject();
        const int level = para.value(QStringLiteral("outlineLevel")).toInt();
        const QString kind = para.value(QStringLiteral("isTitle")).toBool() ? QStringLiteral("title")
                             : level > 0                                      ? QStringLiteral("heading %1").arg(level)
                                                                              : QStringLiteral("text");
        if (level > 0)
            indent = QString(2 * level + 2, QLatin1Char(' '));
        QString text = paragraph.value(QStringLiteral("content")).toString();
        if (text.size() > 150)
            text = text.left(text.lastIndexOf(QLatin1Char(' '), 150)) + QStringLiteral(" …");
        DemoHost::print(QStringLiteral("%1%2: %3").arg(level > 0 ? QString(2 * level - 2, QLatin1Char(' ')) + QStringLiteral("  ") : indent, kind, text));
    }
    DemoHost::print(QStringLiteral("page: the outline of \"%1\"").arg(topic));
    for (const QJsonValue &value : qAsConst(items)) {
        const QJsonObject item = value.toObject();
        const int level = item.value(QStringLiteral("level")).toInt();
        DemoHost::print(QStringLiteral("page: %1level %2: %3")
                            .arg(QString(2 * qMax(0, level - 1), QLatin1Char(' ')))
                            .arg(level)
                            .arg(item.value(QStringLiteral("content")).toString()));
    }

    DemoToastWatcher toasts;
    const bool finished = run.generateSlides(host.serviceUrl(), outlineTree(topic, items), 30000);
    const QJsonObject after = demoSnapshot(run.presentation());
    printDemoSlides(QStringLiteral("slides"), after);
    const int pictures = writeChangedSlides(run.presentation(), before, after, folder, QStringLiteral("convert"));
    DemoHost::print(QStringLiteral("%1 picture(s) of new slides in %2").arg(pictures).arg(folder));
    return finished && pictures > 0 ? 0 : 1;
}

const DemoFlowRegistrar s_convert{{QStringLiteral("convert"), QStringLiteral("[document]"),
                                   QStringLiteral("a word-processor document becomes an outline in the generation "
                                                  "box, then slides"),
                                   runConvert}};
} // namespace
