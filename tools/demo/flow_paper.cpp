// "paper": another program of the suite hands a paper over on the command
// line: it has written the paper's outline, ciphered, into the shared outline
// folder (with the names of the paper's figures and its usage fields) and the
// figures as pictures into the paper picture folder, and asks for a
// presentation ("outlinePath" naming a ".paper" file). The box opens with
// the outline; its own page (served by the emulator, in the browser engine)
// reads it ("getIsStartByCommand") and generates the slides; meanwhile the
// matching service tells which figure belongs to which slide, and the
// figures are placed on picture slides after the generation. What the page
// shows and the slides are printed; a picture of the box as drawn and of
// each picture slide goes to the output folder.
#include "demoflows.h"
#include "demogenbox.h"
#include "demohost.h"
#include "demopage.h"
#include "demoslides.h"

#include "conversion/kmultiformat2pptcontroller.h"
#include "conversion/kyexaipaper2ppt.h"
#include "generation/kgeneratepptcontroller.h"
#include "panels/web/kyexaiwebwidget.h"
#include "support/system/kyexcryptowrappers.h"

#include "mralite/kdomainmgrcontrol.h"
#include "vrx/ksettings.h"
#include "yexcore/kyexhostcontrol.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>

namespace {
const QStringList kFigures{QStringLiteral("demo-paper-tides.png"), QStringLiteral("demo-paper-turbine.png")};

// A figure of the paper: a coloured chart with its caption.
bool writeFigure(const QString &path, const QColor &colour, const QString &caption)
{
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    for (int bar = 0; bar < 6; ++bar)
        painter.drawRect(40 + bar * 55, 240 - 25 * (bar + 2), 40, 25 * (bar + 2));
    painter.setPen(Qt::black);
    painter.drawText(QRect(0, 250, 400, 40), Qt::AlignCenter, caption);
    painter.end();
    return demoSavePicture(image, path);
}

QJsonObject paperOutline()
{
    const auto page = [](const QString &text) { return QJsonObject{{"text", text}, {"children", QJsonArray()}}; };
    const QJsonArray sections{
        QJsonObject{{"text", "Background"}, {"children", QJsonArray{page("Why tides matter"), page("Harbours studied")}}},
        QJsonObject{{"text", "Results"}, {"children", QJsonArray{page("Measured flow"), page("Turbine output")}}}};
    return {{"root_node", QJsonObject{{"text", "Tidal power in small harbours"}, {"children", sections}}},
            {"data", QJsonObject{{"paper2ppt", QJsonObject{{"shapeFileNameList", QJsonArray::fromStringList(kFigures)},
                                                           {"authorName", "R. Marsh"},
                                                           {"isMatchPicture", true}}}}}};
}

int runPaper(DemoHost &host, const QStringList &args)
{
    const QString folder = demoOutputFolder(QStringLiteral("paper"));
    if (folder.isEmpty())
        return 1;
    demoPrepareGenerationServices(host);
    kdomainmgr::control::setDomainUrl(QStringLiteral("personalaibus"), host.serviceUrl());
    // The text cipher that the handing program and this one share (demo values).
    vrx::KPluginsSettings settings;
    settings.setValue(QStringLiteral("kyexaigc/") + QLatin1String(kyexcryptokeys::aesCbcCryptTextKey()),
                      QString::fromLatin1(QByteArray("demo-transfer-key-of-32-bytes-xx").toBase64()));
    settings.setValue(QStringLiteral("kyexaigc/") + QLatin1String(kyexcryptokeys::aesCbcCryptTextIv()),
                      QStringLiteral("demo-transfer-iv"));
    settings.sync();

    // What the handing program leaves: the figures and the ciphered outline.
    QDir().mkpath(paperTempFolder());
    QDir().mkpath(KMultiFormat2PptController::cmdTransferFolder());
    if (!writeFigure(paperTempFolder() + kFigures[0], QColor(0x2f, 0x6f, 0xb5), QStringLiteral("Figure 1: tidal range"))
        || !writeFigure(paperTempFolder() + kFigures[1], QColor(0xc0, 0x50, 0x4d), QStringLiteral("Figure 2: turbine output"))) {
        DemoHost::print(QStringLiteral("host: cannot write the paper's figures"));
        return 1;
    }
    const QString name = QStringLiteral("demo-%1.paper").arg(QCoreApplication::applicationPid());
    const QJsonObject transfer{{"extra", QJsonObject{{"product_name", "zep-zep-pc"},
                                                     {"open_position", "toolbar"},
                                                     {"intention_code", "zep_zep_aithesis_2ppt"},
                                                     {"request_id", "demo-paper-1"}}},
                               {"outline", paperOutline()}};
    QFile file(KMultiFormat2PptController::cmdTransferFolder() + name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(aesCbcCryptText(QJsonDocument(transfer).toJson(QJsonDocument::Compact), true)) <= 0) {
        DemoHost::print(QStringLiteral("host: cannot write the outline file"));
        return 1;
    }
    file.close();
    DemoHost::print(QStringLiteral("suite: hands over %1 with %2 figures").arg(name).arg(kFigures.size()));

    DemoGenerationBox run;
    if (!run.open(host))
        return 1;
    const QJsonObject before = demoSnapshot(run.presentation());
    DemoToastWatcher toasts;
    if (!run.openBox(host, {{QStringLiteral("cmdGeneratePpt"), true}, {QStringLiteral("outlinePath"), name}}))
        return 1;
    QPointer<KGeneratePptController> box = run.box();
    DemoHost::print(QStringLiteral("host: the outline file is %1")
                        .arg(QFile::exists(file.fileName()) ? QStringLiteral("still there") : QStringLiteral("read and removed")));
    DemoHost::print(QStringLiteral("host: picture matching %1").arg(box->isPaper2Ppt() ? "on" : "off"));
    DemoPage &page = run.page();
    // The page starts on its own with the outline it was handed.
    const bool drawn = page.waitForLine(QStringLiteral("slide infos ready"))
                       && page.writePanel(run.panel(), folder, QStringLiteral("paper-box.png"));
    const bool finished = run.waitForSlides(page);
    // The figures go in once both the slides and the match are there.
    const bool placed = demoWaitUntil([&] { return !box || !box->isPaper2Ppt(); }, 20000);
    const QJsonObject after = demoSnapshot(run.presentation());
    printDemoSlides(QStringLiteral("slides"), after);

    const QJsonArray slides = after.value(QStringLiteral("slides")).toArray();
    int written = 0;
    for (int i = 0; i < slides.size(); ++i) {
        bool picture = false;
        for (const QJsonValue &shape : slides.at(i).toObject().value(QStringLiteral("shapes")).toArray())
            picture = picture || shape.toObject().contains(QStringLiteral("picture"));
        if (!picture)
            continue;
        const QString path = QDir(folder).filePath(QStringLiteral("paper-slide%1.png").arg(i + 1));
        if (KYexHostControl::saveSlidePng(run.presentation(), i + 1, path)) {
            DemoHost::print(QStringLiteral("host: picture slide %1 written to %2").arg(i + 1).arg(path));
            ++written;
        }
    }
    // The new presentation holds the generated slides and the slides of the
    // paper's figures: the count is the deck's, as listed above.
    DemoHost::print(QStringLiteral("%1 slides in the new presentation, %2 of them picture slide(s) of the paper's figures; "
                                   "the paper's figure files are %3")
                        .arg(slides.size())
                        .arg(written)
                        .arg(QFile::exists(paperTempFolder() + kFigures[0]) ? QStringLiteral("still there")
                                                                           : QStringLiteral("removed")));
    QFile::remove(file.fileName());
    return finished && drawn && placed && written > 0 ? 0 : 1;
}

const DemoFlowRegistrar s_paper{{QStringLiteral("paper"), QString(),
                                 QStringLiteral("a paper handed over on the command line becomes slides with its "
                                                "figures through the generation box's page"),
                                 runPaper, QString(), true}};
} // namespace
