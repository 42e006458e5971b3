// "ask": one free-text request in the assistant panel (what a message that
// names no flow runs). The user has the deck open at the slide the request
// is about ("slide 3", "the fourth slide", "the last slide", "第二页", "封面";
// slide 2 when it names none) with its body text box selected, as one does
// before asking for a change. A request that names slides the deck does not
// have is answered so at once; one whose slides or count cannot be read is
// asked as it is, with no slide chosen for it. The assistant
// has the request recognised by the assistant session service and answers;
// the flow then takes the user's next step as the feature's own flow does,
// so that every request reaches its end:
// - a change waiting for the decision is shown, applied and drawn;
// - a new slide goes where the request puts it ("at the end", "after slide
//   1", 在开头): the slide it goes after is shown, as the assistant puts a
//   new slide after the slide shown (one that goes first is dragged to the
//   start as a user does), and the flow says where it went;
// - an outline offered for a new presentation is taken, the deck generated
//   and applied (as the "generate" flow does);
// - icons or pictures offered to pick: the first is placed on the slide by
//   the host's template bridge (as the "icons" and "pictures" flows do);
// - a call for the picture page: the page makes pictures of the request and
//   puts the first on the slide (as the "picture" flow does);
// - the check: the check card is shown for the request and examines the deck
//   (as the "check" flow does), or its spelling alone when that was asked for.
// A feature that works on the selection (rewriting, shortening, expanding,
// SmartArt, a slide laid out anew) asked for several slides ("slides 2 to
// 4", "all but the first", "every slide") runs on each of them in turn, as a
// user selects one after the other and asks again; the flow says which were
// changed and which not. A request for a whole deck's look that names
// slides, or the middle slide of a deck with no one middle slide, is said
// and asked as it is; a failed app launch is told with the reason.
#include "demoflows.h"
#include "demohost.h"
#include "demorecommend.h"
#include "demoslides.h"

#include "requestreading.h"

#include "mralite/kappcenter.h"
#include "mralite/kxapplication.h"
#include "yexcore/kyexdatachange.h"
#include "yexcore/kyexhostcontrol.h"
#include "yexcore/kyexselectioncontrol.h"

#include <QJsonArray>

#include <memory>

namespace {
const QString kSession = QStringLiteral("demo-session");

int pictureOfChanges(DemoHost &host, const QJsonObject &before, const QString &folder, const QString &caption)
{
    const QJsonObject after = demoSnapshot(host.presentation());
    printDemoSlides(caption, after);
    const int pictures = writeChangedSlides(host.presentation(), before, after, folder, QStringLiteral("ask"));
    DemoHost::print(QStringLiteral("host: %1 changed slide(s) drawn into %2").arg(pictures).arg(folder));
    return pictures;
}

QString slideList(const QList<int> &slides)
{
    QStringList out;
    for (int n : slides)
        out << QString::number(n);
    if (out.size() > 1)
        return QStringLiteral("%1 and %2").arg(QStringList(out.mid(0, out.size() - 1)).join(QStringLiteral(", ")), out.last());
    return out.join(QString());
}

// The slides a request names, in words of the deck: "slides 7", "the last
// two", "the middle one", "all but 1".
QString namedInWords(const kyextest::RequestReading &reading)
{
    QStringList out;
    if (!reading.slides.isEmpty())
        out << QStringLiteral("slides %1").arg(slideList(reading.slides));
    for (int n : reading.slidesFromEnd)
        out << (n == 1 ? QStringLiteral("the last one") : QStringLiteral("number %1 from the end").arg(n));
    if (reading.middle)
        out << QStringLiteral("the middle one");
    QList<int> leftOut = reading.leftOut;
    if (!leftOut.isEmpty() || !reading.leftOutFromEnd.isEmpty()) {
        QStringList but;
        if (!leftOut.isEmpty())
            but << slideList(leftOut);
        for (int n : reading.leftOutFromEnd)
            but << (n == 1 ? QStringLiteral("the last one") : QStringLiteral("number %1 from the end").arg(n));
        out << QStringLiteral("all but %1").arg(but.join(QStringLiteral(", ")));
    }
    return out.join(QStringLiteral(", "));
}

QJsonObject slideOf(const QJsonObject &snapshot, int slide);

// Where a request puts a new slide, in words of the deck: "after the last
// slide", "before slide 1", "after the slide shown".
QString placeInWords(const kyextest::RequestReading &reading)
{
    QString slide = QStringLiteral("the slide shown");
    if (reading.placeFromEnd == 1)
        slide = QStringLiteral("the last slide");
    else if (reading.placeFromEnd > 1)
        slide = QStringLiteral("slide number %1 from the end").arg(reading.placeFromEnd);
    else if (reading.placeSlide > 0)
        slide = QStringLiteral("slide %1").arg(reading.placeSlide);
    return QStringLiteral("%1 %2").arg(reading.place == kyextest::RequestReading::Place::After ? QStringLiteral("after") : QStringLiteral("before"),
                                       slide);
}

// Says where the new slide went. The assistant puts a new slide after the
// slide shown, so one that goes first is dragged there as the user does in
// the slide pane.
void sayWhereTheNewSlideWent(DemoHost &host, const QJsonObject &before, bool first)
{
    QList<int> known;
    for (const QJsonValue &slide : before.value(QStringLiteral("slides")).toArray())
        known << slide.toObject().value(QStringLiteral("id")).toInt();
    const QJsonArray slides = demoSnapshot(host.presentation()).value(QStringLiteral("slides")).toArray();
    int at = 0;
    for (int i = 0; i < slides.size() && at == 0; ++i) {
        if (!known.contains(slides.at(i).toObject().value(QStringLiteral("id")).toInt()))
            at = i + 1;
    }
    if (at == 0) {
        DemoHost::print(QStringLiteral("host: the deck has no new slide"));
        return;
    }
    if (first && at > 1) {
        if (KYexDataChangeControl::moveSlide(host.presentation(), at, 1) == S_OK) {
            DemoHost::print(QStringLiteral("host: the assistant puts a new slide after the slide shown, so it cannot make it the first; "
                                           "the user drags it from slide %1 to the start in the slide pane")
                                .arg(at));
            at = 1;
        } else {
            DemoHost::printError(QStringLiteral("host: the new slide could not be moved to the start"));
        }
    }
    DemoHost::print(QStringLiteral("host: the new slide \"%1\" is slide %2 of %3")
                        .arg(demoSlideTitle(slideOf(demoSnapshot(host.presentation()), at)))
                        .arg(at)
                        .arg(slides.size()));
}

// The features that work on the text or slide selected.
bool worksOnTheSelection(const QString &code)
{
    return code == QLatin1String("ppt_intention_change_page_nl_onetitle") || code == QLatin1String("ppt_intention_generate_text_nl_title")
           || code == QLatin1String("ppt_text_to_smartart") || code == QLatin1String("ppt_slide_beautify");
}

QJsonObject slideOf(const QJsonObject &snapshot, int slide)
{
    return snapshot.value(QStringLiteral("slides")).toArray().at(slide - 1).toObject();
}

// The request asked again with another slide selected, as the user does:
// its change applied (or made at once). True when the slide changed.
bool askOnSlide(DemoHost &host, const QString &text, int slide)
{
    if (!selectBoxStep(slide, 3)(host))
        return false;
    const QJsonObject before = demoSnapshot(host.presentation());
    host.sendMessage(kSession, {{QStringLiteral("msg_content"), text}});
    DemoHost::print(QStringLiteral("host: waiting for the assistant's answer"));
    const DemoHost::Outcome outcome = host.waitForAnswerOrDecision();
    if (outcome == DemoHost::Outcome::DecisionAsked) {
        host.sendBubbleEvent(kSession, QStringLiteral("decision"),
                             {{QStringLiteral("decision_code"), QStringLiteral("positive")},
                              {QStringLiteral("bubble_id"), host.decisionBubbleId()}});
        host.waitForAnswer(10000);
    }
    return slideOf(demoSnapshot(host.presentation()), slide) != slideOf(before, slide);
}

// Says which of the slides named were changed and which not.
void sayWhichChanged(const QList<int> &named, const QList<int> &changed, const QString &why)
{
    QList<int> unchanged;
    for (int n : named) {
        if (!changed.contains(n))
            unchanged << n;
    }
    QString line = QStringLiteral("host: the request names slides %1").arg(slideList(named));
    if (!changed.isEmpty())
        line += QStringLiteral("; changed: slide%1 %2").arg(changed.size() > 1 ? QStringLiteral("s") : QString(), slideList(changed));
    if (!unchanged.isEmpty())
        line += QStringLiteral("; not changed: slide%1 %2").arg(unchanged.size() > 1 ? QStringLiteral("s") : QString(), slideList(unchanged));
    if (!unchanged.isEmpty() && !why.isEmpty())
        line += QStringLiteral(" (%1)").arg(why);
    DemoHost::print(line);
}

int runAsk(DemoHost &host, const QStringList &args)
{
    const QString text = args.isEmpty() ? QStringLiteral("make the selected text shorter") : args.join(QLatin1Char(' '));
    const QString folder = demoOutputFolder(QStringLiteral("ask"));
    if (folder.isEmpty())
        return 1;
    // The host's main window with its template bridge, as the assistant's
    // pane lives in it: a pick of the panel goes onto the slide through it.
    DemoResourceWindow window(host);
    QString error;
    if (!host.openSession(kSession, &error)) {
        DemoHost::printError(QStringLiteral("host: %1").arg(error));
        return 1;
    }
    // The slide the request is about, as the user reads it (its first).
    const kyextest::RequestReading reading = kyextest::readRequest(text);
    const int slides = KYexHostControl::presentationJson(host.presentation()).value(QStringLiteral("slides")).toArray().size();
    QList<int> named = reading.slidesIn(slides);
    if (reading.everySlide && !reading.namesSlides()) {
        for (int n = 1; n <= slides; ++n)
            named << n;
    }
    // Nothing is asked: the demo says why and ends its session.
    const auto askNothing = [&host](const QString &why) {
        DemoHost::printError(why);
        host.closeSession(kSession);
        return 1;
    };
    if (reading.namesSlides() && named.isEmpty() && reading.wholeDeckOnly.isEmpty()) {
        if (reading.middle && reading.slides.isEmpty() && reading.slidesFromEnd.isEmpty() && slides % 2 == 0)
            return askNothing(QStringLiteral("demo: the deck has %1 slides, so no one slide is the middle one; nothing is asked")
                                  .arg(slides));
        return askNothing(QStringLiteral("demo: the deck has %1 slides; the request names none of them (%2), so nothing "
                                         "is asked")
                              .arg(slides)
                              .arg(namedInWords(reading)));
    }
    int slide = named.isEmpty() ? 2 : named.first();
    // A new slide goes where the request puts it: the assistant puts it
    // after the slide shown, so that slide is shown.
    const bool newSlide = reading.code == QLatin1String("ppt_generate_page");
    const int after = newSlide ? reading.newSlideAfter(slides, slide) : -1;
    if (newSlide && reading.place != kyextest::RequestReading::Place::Unsaid) {
        if (after < 0)
            return askNothing(QStringLiteral("demo: the deck has %1 slides; the request puts the new slide %2, which it does not have, "
                                             "so nothing is asked")
                                  .arg(slides)
                                  .arg(placeInWords(reading)));
        slide = qMax(after, 1);
        DemoHost::print(QStringLiteral("host: the request puts the new slide %1, so slide %2 is shown").arg(placeInWords(reading)).arg(slide));
    }
    if (!reading.wholeDeckOnly.isEmpty()) {
        // A change of every slide cannot keep to the slides named: the
        // assistant is asked as it is, with no slide chosen for it.
        DemoHost::print(QStringLiteral("host: the theme, the colours and the fonts change every slide, and the request names "
                                       "slides (\"%1\"); no slide is chosen for it")
                            .arg(reading.wholeDeckOnly));
        slide = KYexHostControl::currentSlide(host.presentation());
    } else if (!reading.unread.isEmpty()) {
        // Words that name a slide or a count no one can read: no slide is
        // chosen for them; the assistant answers the request as it is.
        DemoHost::print(QStringLiteral("host: \"%1\" names no slide or count that can be read; no slide is chosen for it")
                            .arg(reading.unread));
        slide = KYexHostControl::currentSlide(host.presentation());
    } else if (!selectBoxStep(slide, 3)(host)) {
        return 1;
    }
    // The messages for a feature's page are told in words below (raw with --log).
    host.setPrintPageMessages(false);
    const QJsonObject before = demoSnapshot(host.presentation());
    host.sendMessage(kSession, {{QStringLiteral("msg_content"), text}});
    DemoHost::print(QStringLiteral("host: waiting for the assistant's answer"));
    const DemoHost::Outcome outcome = host.waitForAnswerOrDecision();
    // A message for a feature's page: the panel shows that feature's page.
    const QString page = outcome == DemoHost::Outcome::PageCalled ? host.pageFeature() : QString();
    int rc = 0;
    switch (outcome) {
    case DemoHost::Outcome::TimedOut:
        rc = 1;
        break;
    case DemoHost::Outcome::DecisionAsked: {
        printDemoSlides(QStringLiteral("the deck with the change, waiting for the decision"), demoSnapshot(host.presentation()));
        host.sendBubbleEvent(kSession, QStringLiteral("decision"),
                             {{QStringLiteral("decision_code"), QStringLiteral("positive")},
                              {QStringLiteral("bubble_id"), host.decisionBubbleId()}});
        host.waitForAnswer(10000);
        if (newSlide)
            sayWhereTheNewSlideWent(host, before, after == 0);
        if (named.size() > 1 && worksOnTheSelection(reading.code)) {
            // One selection at a time: the other slides named, each selected
            // in turn and asked for again.
            QList<int> changed;
            if (slideOf(demoSnapshot(host.presentation()), slide) != slideOf(before, slide))
                changed << slide;
            for (int n : named.mid(1)) {
                if (askOnSlide(host, text, n))
                    changed << n;
            }
            sayWhichChanged(named, changed, QStringLiteral("the assistant changed nothing on them"));
        }
        rc = pictureOfChanges(host, before, folder, QStringLiteral("the deck after \"apply\"")) > 0 ? 0 : 1;
        break;
    }
    case DemoHost::Outcome::NextStepAsked:
        // The outline of a new presentation: the user takes it.
        rc = finishOneClickGeneration(host, kSession, host.nextStepBubbleId(), before, folder, QStringLiteral("ask"));
        break;
    case DemoHost::Outcome::PageCalled:
    case DemoHost::Outcome::Answered:
        if (!host.lastGraphicReply().isEmpty()) {
            // Icons or pictures to pick from: the first goes onto the slide.
            rc = placeFirstRecommendation(host, kSession, QStringLiteral("ask"), before, slide, folder);
        } else if (page == QLatin1String("ai_yex_check_ppt")) {
            // The check runs on its card; the session ends with the card.
            return demoRunCheckCard(host, kSession, folder, QStringLiteral("ask-check-card.png"), {}, text);
        } else if (page == QLatin1String("yex_ai_generate_img")) {
            // The panel shows the picture page, which makes pictures of the
            // request and puts the first on the slide.
            KYexSelectionControl::selectShapes(host.presentation(), {});
            DemoHost::print(QStringLiteral("host: the panel shows its picture page; slide %1 shown, nothing selected").arg(slide));
            const QList<QByteArray> pictures = demoMakePictures(host, kSession, text, 2);
            if (pictures.isEmpty()) {
                rc = 1;
                break;
            }
            demoPlacePicture(host, kSession, pictures.first(), false);
            rc = pictureOfChanges(host, before, folder, QStringLiteral("the deck with the picture")) > 0 ? 0 : 1;
        } else if (outcome == DemoHost::Outcome::PageCalled) {
            DemoHost::print(QStringLiteral("host: the panel has no page for \"%1\"").arg(page));
            rc = 1;
        } else if (demoSnapshot(host.presentation()) != before) {
            // A change made at once (the slide laid out anew): drawn, after
            // the other slides named, each selected in turn.
            if (named.size() > 1 && worksOnTheSelection(reading.code)) {
                QList<int> changed{slide};
                for (int n : named.mid(1)) {
                    if (askOnSlide(host, text, n))
                        changed << n;
                }
                sayWhichChanged(named, changed, QStringLiteral("the assistant changed nothing on them"));
            }
            if (newSlide)
                sayWhereTheNewSlideWent(host, before, after == 0);
            rc = pictureOfChanges(host, before, folder, QStringLiteral("the deck as changed")) > 0 ? 0 : 1;
        } else if (host.recognisedIntention() == QLatin1String("launch_app") || reading.code == QLatin1String("launch_app")) {
            // The launch: the assistant asks the host's application centre
            // for the app by its id, and gives none.
            KxApplication *app = KxApplication::instance();
            const bool centre = app && app->getAppCenterDelegate();
            const QString asked = reading.app.isEmpty() ? QString() : QStringLiteral(" (\"%1\" was asked for)").arg(reading.app);
            DemoHost::print(QStringLiteral("host: nothing was launched%1: the assistant asks the host's application centre to run an "
                                           "app by its id and gives no id, %2")
                                .arg(asked, centre ? QStringLiteral("and the application centre knows no app without one")
                                                   : QStringLiteral("and this demo host has no application centre, so it "
                                                                    "knows no app at all")));
        }
        if (named.size() > 1 && !host.lastGraphicReply().isEmpty())
            sayWhichChanged(named, {slide}, QStringLiteral("a pick goes onto the slide shown"));
        else if (named.size() > 1 && page == QLatin1String("yex_ai_generate_img"))
            sayWhichChanged(named, {slide}, QStringLiteral("the picture page puts its picture on the slide shown"));
        break;
    }
    host.closeSession(kSession);
    return rc;
}

const DemoFlowRegistrar s_ask{{QStringLiteral("ask"), QStringLiteral("[message...]"),
                               QStringLiteral("ask the assistant panel for something in your own words (any message that "
                                              "names no flow), with the text of the slide it names (else slide 2) selected"),
                               runAsk, QString(), true}};
} // namespace
