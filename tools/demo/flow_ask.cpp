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
// - an outline offered for a new presentation is taken, the deck generated
//   and applied (as the "generate" flow does);
// - icons or pictures offered to pick: the first is placed on the slide by
//   the host's template bridge (as the "icons" and "pictures" flows do);
// - a call for the picture page: the page makes pictures of the request and
//   puts the first on the slide (as the "picture" flow does);
// - the check: the check card is shown for the request and examines the deck
//   (as the "check" flow does), or its spelling alone when that was asked for.
#include "demoflows.h"
#include "demohost.h"
#include "demorecommend.h"
#include "demoslides.h"

#include "requestreading.h"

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
    const QList<int> named = reading.slidesIn(slides);
    if (reading.namesSlides() && named.isEmpty()) {
        DemoHost::printError(QStringLiteral("demo: the deck has %1 slides; the request names none of them (slides %2), so nothing "
                                            "is asked")
                                 .arg(slides)
                                 .arg(QStringList([&] {
                                          QStringList out;
                                          for (int n : reading.slides)
                                              out << QString::number(n);
                                          return out;
                                      }())
                                          .join(QStringLiteral(", "))));
        host.closeSession(kSession);
        return 1;
    }
    int slide = named.isEmpty() ? 2 : named.first();
    if (!reading.unread.isEmpty()) {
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
    case DemoHost::Outcome::DecisionAsked:
        printDemoSlides(QStringLiteral("the deck with the change, waiting for the decision"), demoSnapshot(host.presentation()));
        host.sendBubbleEvent(kSession, QStringLiteral("decision"),
                             {{QStringLiteral("decision_code"), QStringLiteral("positive")},
                              {QStringLiteral("bubble_id"), host.decisionBubbleId()}});
        host.waitForAnswer(10000);
        rc = pictureOfChanges(host, before, folder, QStringLiteral("the deck after \"apply\"")) > 0 ? 0 : 1;
        break;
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
            // A change made at once (the slide laid out anew): drawn.
            rc = pictureOfChanges(host, before, folder, QStringLiteral("the deck as changed")) > 0 ? 0 : 1;
        }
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
