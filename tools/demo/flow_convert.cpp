// "convert": the user opens the presentation generation box on a new
// presentation and picks a word-processor document on its own page (served
// by the emulator, in the browser engine; by default fixtures/report.docx,
// written with Python's zipfile like any writer's file). A child copy of the
// application (bin/zep) reads the document's paragraphs over its pipe, the
// assistant's session service tags them ("paper_format") and outlines each
// chunk, and the page receives and shows the outline. The user then has the
// page generate the slides from that outline as it does for a topic: its
// first batch, then the box streams the rest. What the page shows, the
// requests answered and the slides are printed; a picture of the box as
// drawn and of each new slide goes to the output folder. A document of
// another format (a PDF, an OpenDocument text, a mind map) the page uploads
// to the generation service instead, whose outline task the emulator runs.
#include "demoflows.h"
#include "demogenbox.h"
#include "demohost.h"
#include "demopage.h"
#include "demoslides.h"

#include "generation/kgeneratepptcontroller.h"
#include "panels/web/kyexaiwebwidget.h"
#include "transport/shared/kyexidentifiers.h"

#include "kcloudfiledialog/kcloudfiledialogcontrol.h"
#include "mralite/kdatacollection.h"
#include "mralite/kdomainmgrcontrol.h"
#include "mralite/kpluginmanagercontrol.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>

namespace {
QString defaultDocument()
{
    return QFileInfo(QStringLiteral(KYEX_DEMO_FIXTURE)).absolutePath() + QStringLiteral("/report.docx");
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

// A request of the session service in the conversion, as its user would
// say what it did, with how often it was asked.
QString requestInWords(const QString &code, int times)
{
    if (code == QLatin1String("paper_format"))
        return QStringLiteral("the document's paragraphs are told apart (title, headings, text)");
    if (code.startsWith(QLatin1String("yex_generate_abbreviation")))
        return QStringLiteral("%1 part(s) of the document outlined").arg(times);
    if (code == QLatin1String("ppt_generate_fulltext_style"))
        return QStringLiteral("a style chosen for the slides");
    if (code == QLatin1String("yex_ppt_recognize_ppt_label"))
        return QStringLiteral("the places of the slide design recognised");
    return times > 1 ? QStringLiteral("%1 other request(s)").arg(times) : QStringLiteral("another request");
}

int runConvert(DemoHost &host, const QStringList &args)
{
    const QString document = QFileInfo(args.value(0).isEmpty() ? defaultDocument() : args.value(0)).absoluteFilePath();
    const QString folder = demoOutputFolder(QStringLiteral("convert"));
    if (folder.isEmpty())
        return 1;
    if (!QFileInfo(document).isFile()) {
        DemoHost::printError(QStringLiteral("demo: cannot convert %1: %2").arg(
            document, QFileInfo::exists(document) ? QStringLiteral("it is not a file") : QStringLiteral("there is no such document")));
        return 1;
    }
    demoPrepareGenerationServices(host);
    // A document the box does not read itself (a mind map, any format other
    // than the word processor's) is outlined by the generation service.
    kdomainmgr::control::setDomainUrl(QStringLiteral("aiapichatserver"), host.serviceUrl());
    // The host's document-conversion plug-in, which the box loads when shown.
    kyexhost::plugins::installPlugin(QStringLiteral("kdoc2ppt"), QDir::tempPath());
    kdatacollection::control::clear();

    DemoGenerationBox run;
    if (!run.open(host))
        return 1;
    const QJsonObject before = demoSnapshot(run.presentation());
    printDemoSlides(QStringLiteral("slides before"), before);
    DemoHost::print(QStringLiteral("user: opens the presentation generation box"));
    if (!run.openBox(host, {}))
        return 1;
    QPointer<KGeneratePptController> box = run.box();
    DemoPage &page = run.page();
    // The box's assistant session, which the outline requests go through: no
    // page call of the document road opens it.
    box->openInfoParams();
    if (!demoWaitUntil([&] { return box && !box->isSessionPending(); })) {
        DemoHost::print(QStringLiteral("host: no assistant session for the box"));
        return 1;
    }
    if (!page.waitForElement(QStringLiteral("fromdocument"))) {
        DemoHost::print(QStringLiteral("host: the page offers no document"));
        return 1;
    }
    DemoHost::print(QStringLiteral("user: chooses %1").arg(QFileInfo(document).fileName()));
    kcloudfiledialog::control::setChosenFiles({document});
    page.click(QStringLiteral("fromdocument"));
    // The outline, or the page's word that the document gave none (the box's
    // dialog has told the user why): no wait beyond either.
    demoWaitUntil(
        [&] {
            const QStringList shown = page.lines();
            return shown.contains(QStringLiteral("the outline is ready"))
                   || !shown.filter(QRegularExpression(QStringLiteral("^(failed|the document gave no outline)"))).isEmpty();
        },
        60000);
    if (!page.waitForLine(QStringLiteral("the outline is ready"), 0)) {
        // Why, as the box told the user (its dialog), else as its page did.
        const QStringList failed = page.lines().filter(QRegularExpression(QStringLiteral("^(failed|the document gave no outline)")));
        DemoHost::printError(QStringLiteral("demo: %1 gave no outline: %2")
                                 .arg(QFileInfo(document).fileName(),
                                      !run.lastDialog().isEmpty() ? run.lastDialog()
                                      : failed.isEmpty()          ? QStringLiteral("the page showed none within a minute")
                                                                  : failed.last()));
        return 1;
    }
    // The box as the user sees it on the document road: the document chosen and its outline.
    const bool drawn = page.writePanel(run.panel(), folder, QStringLiteral("convert-box.png"));

    // What the session service did for the conversion, in words, each kind
    // of request once with its count (their function codes with --log).
    DemoHost::print(QStringLiteral("session service requests of the conversion, as answered:"));
    QStringList asked;
    QMap<QString, int> times;
    for (const auto &event : kdatacollection::control::eventsNamed(QStringLiteral("ai_requestresult"))) {
        const QString code = event.fields.value(QStringLiteral("function_code"));
        if (code.isEmpty())
            continue;
        if (DemoHost::logging())
            DemoHost::print(QStringLiteral("  request %1").arg(code));
        if (!times.contains(code))
            asked << code;
        ++times[code];
    }
    if (!DemoHost::logging()) {
        for (const QString &code : asked)
            DemoHost::print(QStringLiteral("  %1").arg(requestInWords(code, times.value(code))));
    }
    // The paragraphs the child program read, as the session service got
    // them to tag, to compare the outline with; a document of another format
    // went to the generation service whole.
    if (fileTypeOfSuffix(documentSuffix(document)) != 2) {
        DemoHost::print(QStringLiteral("generation service requests of the conversion:"));
        for (const auto &request : host.serviceRequests()) {
            if (request.first.contains(QLatin1String("/file/uploads")) || request.first.contains(QLatin1String("generate_outlines_from_file")))
                DemoHost::print(QStringLiteral("  %1").arg(request.first));
        }
    } else {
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
    }

    DemoToastWatcher toasts;
    page.click(QStringLiteral("generateslides"));
    const bool finished = run.waitForSlides(page);
    const QJsonObject after = demoSnapshot(run.presentation());
    printDemoSlides(QStringLiteral("slides"), after);
    const int pictures = writeChangedSlides(run.presentation(), before, after, folder, QStringLiteral("convert"));
    DemoHost::print(QStringLiteral("%1 picture(s) of new slides in %2").arg(pictures).arg(folder));
    return finished && drawn && pictures > 0 ? 0 : 1;
}

const DemoFlowRegistrar s_convert{{QStringLiteral("convert"), QStringLiteral("[document]"),
                                   QStringLiteral("a word-processor document becomes an outline on the generation "
                                                  "box's page, then slides"),
                                   runConvert, QString(), true}};
} // namespace
