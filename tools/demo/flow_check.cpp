// "check": the check card examines a presentation with misplaced and small
// titles, tight lines and overlapping texts. Every card message is printed;
// each card is clicked (the selection it makes is printed); then a slide is
// moved and a shape deleted, and the card updates are printed. Pictures of
// the slides with findings go to the output folder. Then every card is
// previewed (its before and after pictures) and applied (the undo step), the
// font card with a cloud font that the template service of the emulator
// hands out first; the presentation information is read, and each changed
// slide is pictured before and after the fixes.
#include "demoflows.h"
#include "demohost.h"
#include "demoslides.h"

#include "emulatorcredentials.h"

#include "kaiyexservice/kaiyexservicecontrol.h"
#include "mralite/kdomainmgrcontrol.h"
#include "mralite/kfontlibrarycontrol.h"
#include "mralite/kvivarorcontrol.h"
#include "yexcore/kyexcheckapi.h"
#include "yexcore/kyexdatachange.h"
#include "yexcore/kyexhostcontrol.h"

#include <QImage>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

namespace {
const char *const kCode = "ai_yex_check_ppt_intention";
const char *const kKey = "demo-check";

QString compact(const QVariant &value)
{
    return QString::fromUtf8(QJsonDocument::fromVariant(value).toJson(QJsonDocument::Compact));
}

bool waitUntil(const std::function<bool()> &done, int timeoutMs = 30000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return done();
}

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

// What each kind of finding is about (its "cmdType").
QString findingName(int type)
{
    switch (type) {
    case 0: return QStringLiteral("a title placed differently from the other slides' titles");
    case 1: return QStringLiteral("a title in a smaller font than the others");
    case 2: return QStringLiteral("lines set too tightly");
    case 3: return QStringLiteral("fonts that can be made one (a cloud font)");
    case 5: return QStringLiteral("a text proposal");
    case 6: return QStringLiteral("text boxes that overlap");
    default: return QStringLiteral("a finding of kind %1").arg(type);
    }
}

QString slideList(const QVariantList &indexes)
{
    QStringList out;
    for (const QVariant &i : indexes)
        out << i.toString();
    return out.join(QStringLiteral(", "));
}

// A message of the library to the check card, as the card shows it.
QString describeCardMessage(const QVariantMap &m)
{
    const QString method = m.value(QStringLiteral("method")).toString();
    if (m.contains(QStringLiteral("errorCode"))) {
        const int code = m.value(QStringLiteral("errorCode")).toInt();
        return QStringLiteral("the card's %1 did not go through (error %2: %3)")
            .arg(method)
            .arg(code)
            .arg(code == 3 ? QStringLiteral("what the card points at is no longer there, so there is nothing to change")
                 : code == 1 ? QStringLiteral("the card asked for something the library does not know")
                             : QStringLiteral("the library could not do it"));
    }
    if (m.value(QStringLiteral("checkFinish")).toBool())
        return QStringLiteral("the check is finished");
    if (m.contains(QStringLiteral("cmdType")) && m.contains(QStringLiteral("cmds"))) {
        QStringList where;
        for (const QVariant &c : m.value(QStringLiteral("cmds")).toList()) {
            const QVariantMap cmd = c.toMap();
            QString at = QStringLiteral("finding %1 on slide %2").arg(cmd.value(QStringLiteral("cmdId")).toInt()).arg(cmd.value(QStringLiteral("index")).toInt());
            if (cmd.contains(QStringLiteral("baseIndex")))
                at += QStringLiteral(" (compared with slide %1; affected slides %2)")
                          .arg(cmd.value(QStringLiteral("baseIndex")).toInt())
                          .arg(slideList(cmd.value(QStringLiteral("allIndex")).toList()));
            where << at;
        }
        return QStringLiteral("%1 proposal: %2 — %3")
            .arg(m.value(QStringLiteral("proposalType")).toString(), findingName(m.value(QStringLiteral("cmdType")).toInt()),
                 where.join(QStringLiteral("; ")));
    }
    if (method == QLatin1String("SetResultData")) {
        QStringList cards;
        for (const QVariant &c : m.value(QStringLiteral("data")).toList())
            cards << QStringLiteral("finding %1: %2").arg(c.toMap().value(QStringLiteral("cmdId")).toInt())
                         .arg(findingName(c.toMap().value(QStringLiteral("cmdType")).toInt()));
        return QStringLiteral("the service's results became %1").arg(cards.join(QStringLiteral("; ")));
    }
    if (method == QLatin1String("UpdateSlideIndex")) {
        QStringList moved;
        for (const QVariant &c : m.value(QStringLiteral("cmds")).toList())
            moved << QStringLiteral("finding %1 now on slide %2").arg(c.toMap().value(QStringLiteral("cmdId")).toInt())
                         .arg(c.toMap().value(QStringLiteral("index")).toInt());
        return QStringLiteral("the findings follow the moved slide: %1").arg(moved.join(QStringLiteral(", ")));
    }
    if (method == QLatin1String("UpdateCardStatus")) {
        QStringList changed;
        for (const QVariant &c : m.value(QStringLiteral("cmds")).toList())
            changed << QStringLiteral("finding %1 no longer applies (status %2: the shapes it points at changed)")
                           .arg(c.toMap().value(QStringLiteral("cmdId")).toInt())
                           .arg(c.toMap().value(QStringLiteral("status")).toInt());
        return changed.join(QStringLiteral("; "));
    }
    if (method.startsWith(QLatin1String("Preview"))) {
        const QVariantMap data = m.value(QStringLiteral("data")).toMap();
        return QStringLiteral("preview of finding %1 (%2): %3 picture pair(s) of %4 x %5, before and after")
            .arg(m.value(QStringLiteral("cmdId")).toInt())
            .arg(findingName(m.value(QStringLiteral("type")).toInt()))
            .arg(data.value(QStringLiteral("imgs")).toList().size())
            .arg(data.value(QStringLiteral("imgWidth")).toInt())
            .arg(data.value(QStringLiteral("imgHeight")).toInt());
    }
    if (method.startsWith(QLatin1String("ApplyAdjust")))
        return m.value(QStringLiteral("status")).toBool()
                   ? QStringLiteral("applied: %1 fixed").arg(findingName(m.value(QStringLiteral("type")).toInt()))
                   : QStringLiteral("not applied");
    if (method == QLatin1String("GetPptInfo")) {
        const QVariantMap data = m.value(QStringLiteral("data")).toMap();
        const QVariantMap doc = data.value(QStringLiteral("docInfo")).toMap().value(QStringLiteral("doc")).toMap();
        return QStringLiteral("the presentation %1: %2 text(s) for the service, %3 font(s) in use")
            .arg(doc.value(QStringLiteral("docName")).toString())
            .arg(data.value(QStringLiteral("texts")).toList().size())
            .arg(data.value(QStringLiteral("usedFontCount")).toInt());
    }
    return QStringLiteral("%1 %2").arg(method, compact(m));
}

void cardCall(DemoHost &host, const QString &method, const QVariantMap &params)
{
    const QString about = params.contains(QStringLiteral("cmdId"))
                              ? QStringLiteral(" for finding %1").arg(params.value(QStringLiteral("cmdId")).toInt())
                              : QString();
    DemoHost::print(DemoHost::logging() ? QStringLiteral("card calls %1 %2").arg(method, compact(params))
                                        : QStringLiteral("card calls %1%2").arg(method, about));
    host.sendMessage(QLatin1String(kKey), {{QStringLiteral("function_code"), QLatin1String(kCode)},
                                           {QStringLiteral("method"), method},
                                           {QStringLiteral("params"), params}});
}

void printCardMessage(const QVariantMap &m)
{
    DemoHost::print(QStringLiteral("  card: %1").arg(describeCardMessage(m)));
    if (DemoHost::logging())
        DemoHost::print(QStringLiteral("  card message %1").arg(compact(m)));
}

void printNewMessages(DemoHost &host, int &seen)
{
    for (; seen < host.pageMessages().size(); ++seen) {
        QVariantMap m = host.pageMessages().at(seen);
        m.remove(QStringLiteral("ai_func_key"));
        printCardMessage(m);
    }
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

// The card's first answer of the method after the messages seen (waited for).
QVariantMap waitForAnswer(DemoHost &host, int seen, const QString &method)
{
    QVariantMap answer;
    waitUntil([&] {
        for (int i = seen; i < host.pageMessages().size(); ++i) {
            if (host.pageMessages().at(i).value(QStringLiteral("method")) == method) {
                answer = host.pageMessages().at(i);
                return true;
            }
        }
        return false;
    });
    return answer;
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

int runCheck(DemoHost &host, const QStringList &args)
{
    const QString folder = demoOutputFolder(QStringLiteral("check"));
    QString error;
    host.setPrintPageMessages(false);
    if (folder.isEmpty() || !host.openSession(QLatin1String(kKey), &error)) {
        DemoHost::print(QStringLiteral("check: %1").arg(error.isEmpty() ? QStringLiteral("no output folder") : error));
        return 1;
    }
    IKPresentation *presentation = host.presentation();
    prepareLibrary(presentation, folder);
    // The recognition's uploads and classifier go to the AI server.
    // The template service hands out the cloud fonts; its token key is the emulator's.
    for (const char *domain : {"aiapichatserver", "ai", "fenroapizep"})
        kdomainmgr::control::setDomainUrl(QLatin1String(domain), host.serviceUrl());
    kyextest::useEmulatorCredentials();
    printDemoSlides(QStringLiteral("The presentation"), demoSnapshot(presentation));

    int seen = host.pageMessages().size();
    const auto finished = [&] {
        for (int i = seen; i < host.pageMessages().size(); ++i) {
            if (host.pageMessages().at(i).value(QStringLiteral("checkFinish")).toBool())
                return true;
        }
        return false;
    };
    QVariantList items;
    for (int type : {0, 1, 2, 6})
        items.append(QVariantMap{{"type", type}});
    cardCall(host, QStringLiteral("StartCheck"), {{"items", items}});
    const bool ok = waitUntil(finished);
    // The card's own AI text proposal for the body of slide 5.
    QVector<QPair<int, int>> cards; // card number, slide index
    for (int i = seen; i < host.pageMessages().size(); ++i) {
        for (const QVariant &cmd : host.pageMessages().at(i).value(QStringLiteral("cmds")).toList())
            cards.append({cmd.toMap().value(QStringLiteral("cmdId")).toInt(), cmd.toMap().value(QStringLiteral("index")).toInt()});
    }
    printNewMessages(host, seen);
    if (!ok) {
        DemoHost::print(QStringLiteral("check: the run did not finish"));
        return 1;
    }
    // The card's own proposals: an AI text for the body of slide 5 and a
    // cloud font of the template service for every text.
    const QVariantMap proposal{{"type", 5}, {"slideId", 260}, {"shapeId", 3},
                               {"content", QVariantMap{{"srcText", "build"}, {"text", "design"}}}};
    const QVariantMap font{{"type", 3}, {"font", QVariantMap{{"id", 3001}, {"rid", 7001}, {"name", "DejaVu Serif"}}}};
    cardCall(host, QStringLiteral("SetResultData"), {{"datas", QVariantList{proposal, font}}});
    QSet<int> fontCards;
    for (const QVariant &filed : host.pageMessages().value(host.pageMessages().size() - 1).value(QStringLiteral("data")).toList()) {
        const int type = filed.toMap().value(QStringLiteral("cmdType")).toInt();
        const int number = filed.toMap().value(QStringLiteral("cmdId")).toInt();
        cards.append({number, type == 3 ? 0 : 5});
        if (type == 3)
            fontCards.insert(number);
    }
    printNewMessages(host, seen);

    QSet<int> withFindings;
    for (const auto &card : cards) {
        if (fontCards.contains(card.first))
            continue; // a font card names no place to show
        cardCall(host, QStringLiteral("CardClick"), {{"cmdId", card.first}});
        printNewMessages(host, seen);
        DemoHost::print(QStringLiteral("  %1").arg(selectionText(presentation)));
        withFindings.insert(card.second);
    }

    DemoHost::print(QStringLiteral("the user moves slide 4 to the front"));
    KYexDataChangeControl::moveSlide(presentation, 4, 1);
    printNewMessages(host, seen);
    DemoHost::print(QStringLiteral("the user deletes the second text box of \"Market share\""));
    KComPtr<IKSlides> slides;
    KComPtr<IKSlide> slide;
    KComPtr<IKShapes> shapes;
    KComPtr<IKShape> shape;
    presentation->getSlides(slides.put());
    if (SUCCEEDED(slides->findBySlideId(258, slide.put())) && slide && SUCCEEDED(slide->getShapes(shapes.put()))
        && SUCCEEDED(shapes->getItem(VARIANT::fromI4(3), shape.put())) && shape)
        shape->deleteShape();
    printNewMessages(host, seen);

    int written = 0;
    for (int index : withFindings) {
        // Slide 4 went to the front: the pictures show the slides as they stand now.
        const int now = index == 4 ? 1 : index < 4 ? index + 1 : index;
        const QString path = QStringLiteral("%1/check-slide%2.png").arg(folder).arg(now);
        if (index > 0 && KYexHostControl::saveSlidePng(presentation, now, path, 1.0)) {
            DemoHost::print(QStringLiteral("wrote %1").arg(path));
            ++written;
        }
    }

    // Each open card is previewed (its before and after pictures) and applied;
    // a font card's answers come once its font was fetched.
    const QVector<QImage> original = slideImages(presentation);
    for (const auto &card : cards) {
        const bool fontCard = fontCards.contains(card.first);
        const QString previewMethod = fontCard ? QStringLiteral("PreviewFontChange") : QStringLiteral("Preview");
        const QString applyMethod = fontCard ? QStringLiteral("ApplyAdjustFontChange") : QStringLiteral("ApplyAdjust");
        cardCall(host, previewMethod, {{"cmdId", card.first}});
        QVariantMap answer = waitForAnswer(host, seen, previewMethod);
        seen = host.pageMessages().size();
        printFontRegistrations();
        QVariantMap data = answer.value(QStringLiteral("data")).toMap();
        QVariantList imgs = data.value(QStringLiteral("imgs")).toList();
        for (int i = 0; i < imgs.size(); ++i) {
            QVariantMap item = imgs[i].toMap();
            for (const char *side : {"srcImg", "destImg"}) {
                QVariantMap picture = item.value(QLatin1String(side)).toMap();
                const QByteArray png = QByteArray::fromBase64(picture.take(QStringLiteral("data")).toString().toLatin1());
                const QString path = QStringLiteral("%1/preview-card%2-%3-%4.png")
                                         .arg(folder).arg(card.first).arg(i + 1)
                                         .arg(QLatin1String(side) == QLatin1String("srcImg") ? "before" : "after");
                QFile file(path);
                if (file.open(QIODevice::WriteOnly) && file.write(png) == png.size())
                    DemoHost::print(QStringLiteral("wrote %1").arg(path));
                item.insert(QLatin1String(side), picture);
            }
            imgs[i] = item;
        }
        if (answer.contains(QStringLiteral("data"))) {
            data.insert(QStringLiteral("imgs"), imgs);
            answer.insert(QStringLiteral("data"), data);
        }
        answer.remove(QStringLiteral("ai_func_key"));
        printCardMessage(answer);
        const int stepsBefore = KYexHostControl::undoStack(presentation).size();
        cardCall(host, applyMethod, {{"cmdId", card.first}});
        waitForAnswer(host, seen, applyMethod);
        printFontRegistrations();
        printNewMessages(host, seen);
        const QStringList undo = KYexHostControl::undoStack(presentation);
        DemoHost::print(undo.size() > stepsBefore ? QStringLiteral("  last undo step: %1").arg(undo.last())
                                                  : QStringLiteral("  no undo step: the deck did not change"));
    }
    printDemoSlides(QStringLiteral("After the fixes"), demoSnapshot(presentation));
    cardCall(host, QStringLiteral("GetPptInfo"), {});
    printNewMessages(host, seen);
    const QVector<QImage> fixed = slideImages(presentation);
    for (int i = 0; i < fixed.size() && i < original.size(); ++i) {
        if (fixed[i] == original[i])
            continue;
        DemoHost::print(QStringLiteral("slide %1 changed:").arg(i + 1));
        for (const auto &[side, image] : {std::pair{"before", original[i]}, std::pair{"after", fixed[i]}}) {
            const QString path = QStringLiteral("%1/fixed-slide%2-%3.png").arg(folder).arg(i + 1).arg(QLatin1String(side));
            if (image.save(path, "PNG"))
                DemoHost::print(QStringLiteral("wrote %1").arg(path));
        }
    }
    host.closeSession(QLatin1String(kKey));
    return written > 0 ? 0 : 1;
}

const DemoFlowRegistrar s_check{{QStringLiteral("check"), QString(),
                                 QStringLiteral("check a flawed presentation: every card, a click on each, updates "
                                                "after a slide move and a deletion"),
                                 runCheck, QStringLiteral("check.json")}};
} // namespace
