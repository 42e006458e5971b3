// "check": the check card of the assistant panel, its own page served by the
// emulator in the browser engine, examines a presentation with misplaced and
// small titles, tight lines and overlapping texts. The user starts the check
// on the card; the card lists its findings, reads the presentation's texts
// and hands in its own proposals (a text and a cloud font). The user shows
// each finding (the selection it makes is printed), then moves a slide and
// deletes a shape (the card follows), then previews and applies every card
// (the font card with a cloud font that the template service of the
// emulator hands out first). Every line the card shows is printed; a picture
// of the card as drawn, the slides with findings, each preview's before and
// after pictures and each changed slide before and after the fixes go to
// the output folder.
#include "demoflows.h"
#include "demohost.h"
#include "demopage.h"
#include "demoslides.h"

#include "emulatorcredentials.h"

#include "kaiyexservice/kaiyexservicecontrol.h"
#include "mralite/kdomainmgrcontrol.h"
#include "mralite/kfontlibrarycontrol.h"
#include "mralite/knavimopagecontrol.h"
#include "mralite/kxapplication.h"
#include "hoxel/kxmainwindow.h"
#include "mralite/kvivarorcontrol.h"
#include "yexcore/kyexcheckapi.h"
#include "yexcore/kyexdatachange.h"
#include "yexcore/kyexhostcontrol.h"

#include <QUrlQuery>
#include <QCoreApplication>
#include <QImage>
#include <QRegularExpression>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

namespace {
const char *const kCode = "ai_yex_check_ppt_intention";
const char *const kKey = "demo-check";

// The assistant panel's web views.
const char *const kGroup = "navimopanel";

// The presentation-AI library exports a picture of every slide for the
// recognition; the library's answers are the host's, so the demo host gives them.
void prepareLibrary(IKPresentation *presentation, const QString &folder)
{
    KComPtr<IKSlides> slides;
    int count = 0;
    presentation->getSlides(slides.put());
    slides->getCount(&count);
    QStringList pictures;
    for (int i = 1; i <= count; ++i) {
        const QString path = QStringLiteral("%1/recognize-%2.png").arg(folder).arg(i);
        KYexHostControl::saveSlidePng(presentation, i, path, 0.25);
        pictures.append(path);
    }
    kaiyexservice::scriptRecognition(pictures, pictures);
    // The font spacing list of the remote configuration.
    kvivaror::control::setListItem(69635, QStringLiteral("aiCheckFontSpaces"),
                                   kvivaror::control::valueFromJson(QJsonArray{
                                       QJsonObject{{"name", "DejaVu Sans"}, {"spacing", 1.5}}}));
}

QString selectionText(IKPresentation *presentation)
{
    const KYexCheckControl::Selection s = KYexCheckControl::selection(presentation);
    QStringList parts;
    for (uint32_t id : s.shapeIds)
        parts.append(QStringLiteral("shape %1").arg(id));
    for (const auto &r : s.textRanges)
        parts.append(QStringLiteral("characters %1-%2 of shape %3").arg(r.first).arg(r.first + r.second - 1).arg(s.textShapeId));
    return QStringLiteral("slide %1 is current; selected: %2")
        .arg(KYexHostControl::currentSlide(presentation))
        .arg(parts.isEmpty() ? QStringLiteral("nothing") : parts.join(QStringLiteral(", ")));
}

// The private font registrations of the host's font library since the last call.
void printFontRegistrations()
{
    static int printed = 0;
    const QList<vrx::standin::Call> calls = kfontlibrary::control::recorder().calls();
    for (; printed < calls.size(); ++printed) {
        const vrx::standin::Call &call = calls.at(printed);
        const QString what = call.name == QLatin1String("KFT_AddPrivateFont")
                                 ? QStringLiteral("registers the font file %1").arg(QFileInfo(call.args.value(0).toString()).fileName())
                                 : QStringLiteral("removes the private font %1").arg(call.args.value(0).toString());
        DemoHost::print(QStringLiteral("  host %1").arg(what));
    }
}

QVector<QImage> slideImages(IKPresentation *presentation)
{
    QVector<QImage> images;
    KComPtr<IKSlides> slides;
    int count = 0;
    if (FAILED(presentation->getSlides(slides.put())) || !slides || FAILED(slides->getCount(&count)))
        return images;
    for (int i = 1; i <= count; ++i) {
        KComPtr<IKSlide> slide;
        QImage image;
        if (SUCCEEDED(slides->getItem(VARIANT::fromI4(i), slide.put())) && slide)
            renderSlideImage(slide.get(), 1.0f, &image);
        images.append(image);
    }
    return images;
}

} // namespace

int demoRunCheckCard(DemoHost &host, const QString &key, const QString &folder, const QString &picture,
                     const std::function<int(DemoPage &page, KxTaskPaneContainer *pane)> &more, const QString &question)
{
    IKPresentation *presentation = host.presentation();
    prepareLibrary(presentation, folder);
    // The recognition's uploads and classifier go to the AI server.
    // The template service hands out the cloud fonts; its token key is the emulator's.
    for (const char *domain : {"aiapichatserver", "ai", "fenroapizep"})
        kdomainmgr::control::setDomainUrl(QLatin1String(domain), host.serviceUrl());
    kyextest::useEmulatorCredentials();

    // The main window shows the deck; the assistant's pane shows the check
    // card, which talks to the session.
    KxMainWindow window;
    window.setGeometry(40, 40, 1000, 700);
    window.getMdiArea()->addDocument(host.document());
    window.show();
    kxApp->setCurrentMainWindow(&window);
    QUrlQuery asked;
    if (!question.isEmpty())
        asked.addQueryItem(QStringLiteral("question"), question);
    const QString path = asked.isEmpty() ? QStringLiteral("check/index.html")
                                         : QStringLiteral("check/index.html?") + asked.toString(QUrl::FullyEncoded);
    KCefViewWidget *view = demoShowAssistantPage(window, host, QLatin1String(kGroup), key, path, QSize(380, 640));
    KxTaskPaneContainer *pane = window.taskpaneContainer();
    DemoPage page(view);
    // What the assistant says to the card through the panel (a check asked
    // for in the panel's own words) goes to the card.
    host.forwardPageMessages(knavimopage::control::replyCallback(QLatin1String(kGroup)));
    const auto end = [&](int rc) {
        host.forwardPageMessages(KNavimoCallback());
        return demoCloseAssistantPage(host, QLatin1String(kGroup), key, view, rc);
    };
    if (!page.waitForLine(QStringLiteral("ready to check")))
        return end(1);
    page.click(QStringLiteral("start"));
    if (!page.waitForLine(QStringLiteral("the check is finished")))
        return end(1);
    if (more)
        return end(more(page, pane));
    return end(page.writePanel(pane, folder, picture) ? 0 : 1);
}

namespace {
// The rest of the check on the flawed deck: the card's own proposals, a click
// on each finding, the cards following a slide move and a deletion, each card
// previewed and applied, the presentation's information and the changed slides.
int examineCards(IKPresentation *presentation, const QString &folder, DemoPage &page, KxTaskPaneContainer *pane)
{
    // Then the card's own proposals.
    if (page.waitForLineStarting(QStringLiteral("handed in ")).isEmpty()
        || !demoWaitUntil([&] { return page.lines().filter(QRegularExpression(QStringLiteral("^card \\d+: fonts "))).size() == 1; }))
        return 1;
    // The cards as the page lists them: number and whether the card points at
    // a place (a font card is about all text).
    static const QRegularExpression cardLine(QStringLiteral("^card (\\d+): .* on (slide \\d+|the text \"|all text)"));
    QVector<QPair<int, bool>> cards;
    for (const QString &line : page.lines()) {
        const QRegularExpressionMatch m = cardLine.match(line);
        if (m.hasMatch())
            cards.append({m.captured(1).toInt(), m.captured(2) != QLatin1String("all text")});
    }
    const bool drawn = page.writePanel(pane, folder, QStringLiteral("check-card.png"));

    QSet<int> withFindings;
    for (const auto &card : cards) {
        if (!card.second)
            continue; // a font card names no place to show
        const QString n = QString::number(card.first);
        if (page.clickAndWait(QStringLiteral("show-") + n, {QStringLiteral("card %1 shows").arg(n)}).isEmpty())
            return 1;
        DemoHost::print(QStringLiteral("  %1").arg(selectionText(presentation)));
        withFindings.insert(KYexHostControl::currentSlide(presentation));
    }

    DemoHost::print(QStringLiteral("user: moves slide 4 to the front"));
    KYexDataChangeControl::moveSlide(presentation, 4, 1);
    const bool moved = !page.waitForLineStarting(QStringLiteral("card 2 now on slide 1")).isEmpty();
    DemoHost::print(QStringLiteral("user: deletes the second text box of \"Market share\""));
    KComPtr<IKSlides> slides;
    KComPtr<IKSlide> slide;
    KComPtr<IKShapes> shapes;
    KComPtr<IKShape> shape;
    presentation->getSlides(slides.put());
    if (SUCCEEDED(slides->findBySlideId(258, slide.put())) && slide && SUCCEEDED(slide->getShapes(shapes.put()))
        && SUCCEEDED(shapes->getItem(VARIANT::fromI4(3), shape.put())) && shape)
        shape->deleteShape();
    const bool closed = !page.waitForLineStarting(QStringLiteral("card 1 closed")).isEmpty();

    int written = 0;
    for (int index : withFindings) {
        // Slide 4 went to the front: the pictures show the slides as they stand now.
        const int now = index == 4 ? 1 : index < 4 ? index + 1 : index;
        const QString path = QStringLiteral("%1/check-slide%2.png").arg(folder).arg(now);
        if (index > 0 && KYexHostControl::saveSlidePng(presentation, now, path, 1.0)) {
            DemoHost::print(QStringLiteral("host: wrote %1").arg(path));
            ++written;
        }
    }

    // Each card is previewed (its before and after pictures, as the card
    // shows them) and applied; a font card's answers come once its font was fetched.
    const QVector<QImage> original = slideImages(presentation);
    for (const auto &card : cards) {
        const QString n = QString::number(card.first);
        const QString card_ = QStringLiteral("card %1").arg(n);
        if (page.clickAndWait(QStringLiteral("preview-") + n, {QStringLiteral("preview of ") + card_, card_ + QStringLiteral(": "), card_ + QStringLiteral(" cannot ")})
                .isEmpty())
            return 1;
        printFontRegistrations();
        const QVariantList pictures = page.run(QStringLiteral(
            "Array.prototype.map.call(document.querySelectorAll('#card-%1 img'), function (i) { return [i.id, i.src]; })")
                                                   .arg(n)).toList();
        for (const QVariant &p : pictures) {
            const QString id = p.toList().value(0).toString();
            const QByteArray png = QByteArray::fromBase64(p.toList().value(1).toString().section(QLatin1Char(','), 1).toLatin1());
            const QString path = QStringLiteral("%1/%2.png").arg(folder, id);
            QSaveFile file(path);
            if (!png.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(png) == png.size() && file.commit())
                DemoHost::print(QStringLiteral("host: wrote %1").arg(path));
        }
        const int stepsBefore = KYexHostControl::undoStack(presentation).size();
        if (page.clickAndWait(QStringLiteral("apply-") + n, {card_ + QLatin1Char(' '), card_ + QStringLiteral(": ")}).isEmpty())
            return 1;
        printFontRegistrations();
        const QStringList undo = KYexHostControl::undoStack(presentation);
        if (undo.size() > stepsBefore) {
            DemoHost::print(QStringLiteral("  one undo step puts it back"));
            if (DemoHost::logging())
                DemoHost::print(QStringLiteral("  last undo step: %1").arg(demoUndoTitle(undo.last())));
        } else {
            DemoHost::print(QStringLiteral("  no undo step: the deck did not change"));
        }
    }
    printDemoSlides(QStringLiteral("After the fixes"), demoSnapshot(presentation));
    const int infos = page.lines().filter(QRegularExpression(QStringLiteral("^the presentation "))).size();
    page.click(QStringLiteral("info"));
    demoWaitUntil([&] { return page.lines().filter(QRegularExpression(QStringLiteral("^the presentation "))).size() > infos; });
    page.writePanel(pane, folder, QStringLiteral("check-card-after.png"));
    const QVector<QImage> fixed = slideImages(presentation);
    for (int i = 0; i < fixed.size() && i < original.size(); ++i) {
        if (fixed[i] == original[i])
            continue;
        DemoHost::print(QStringLiteral("slide %1 changed:").arg(i + 1));
        for (const auto &[side, image] : {std::pair{"before", original[i]}, std::pair{"after", fixed[i]}}) {
            const QString path = QStringLiteral("%1/fixed-slide%2-%3.png").arg(folder).arg(i + 1).arg(QLatin1String(side));
            if (demoSavePicture(image, path))
                DemoHost::print(QStringLiteral("host: wrote %1").arg(path));
        }
    }
    return drawn && moved && closed && written > 0 ? 0 : 1;
}

int runCheck(DemoHost &host, const QStringList &)
{
    const QString folder = demoOutputFolder(QStringLiteral("check"));
    QString error;
    if (folder.isEmpty())
        return 1;
    if (!host.openSession(QLatin1String(kKey), &error)) {
        DemoHost::printError(QStringLiteral("check: %1").arg(error));
        return 1;
    }
    IKPresentation *presentation = host.presentation();
    printDemoSlides(QStringLiteral("The presentation"), demoSnapshot(presentation));
    return demoRunCheckCard(host, QLatin1String(kKey), folder, QString(), [&](DemoPage &page, KxTaskPaneContainer *pane) {
        return examineCards(presentation, folder, page, pane);
    });
}

const DemoFlowRegistrar s_check{{QStringLiteral("check"), QString(),
                                 QStringLiteral("the check card's page checks a flawed presentation: every card, a click "
                                                "on each, updates after a slide move and a deletion, previews and fixes"),
                                 runCheck, QStringLiteral("check.json"), true}};
} // namespace
