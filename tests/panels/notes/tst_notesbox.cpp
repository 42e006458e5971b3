// The speaker-notes box: opening through its chat session, the send guards,
// a run written in slide order with highlights, stop and errors, the
// decisions on the result, the application's events and the close question.
#include "notesboxtestenv.h"

#include "panels/box/kyexaigcboxtypes.h"
#include "panels/notes/knotescompletedwidget.h"
#include "panels/notes/knoteseditwidget.h"
#include "panels/notes/knotesloadingwidget.h"
#include "panels/notes/kyexnotegeneratorex.h"
#include "panels/notes/kyexdefaultnoteinstruction.h"
#include "panels/instructions/kyexinstructionhelper.h"
#include "support/edits/ktransactioncontroller.h"

#include "hoxel/kxpanelist.h"
#include "mralite/kstylecontrol.h"
#include "mralite/klitewidgets.h"

#include <QApplication>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QWheelEvent>

using namespace notestest;

namespace {
// Tests that run the box call openDeck first, then openBox, then send, and read the outcome after
// waitForResult or a wait of their own. Slide numbers count from 1 in send, notesOf and
// slideIndex, while the lists read from the box and the host's JSON count from 0.
class NotesBoxTest : public NotesBoxFixture
{
protected:
    // The five first words differ from one another, and the stop test finds a slide by them
    // through its own list of titles, so both lists must change together. Slide 2 alone brings old
    // notes.
    QJsonArray fiveSlides()
    {
        return QJsonArray{slide("Intro"), slide("Plan", "old plan"), slide("Budget"), slide("Risks"), slide("End")};
    }
};
QString tr(const char *text)
{
    // The lookup uses the controller's translation context, so the expected texts match in
    // whatever language is loaded. Texts of the panels are looked up under the panels' own class
    // names instead.
    return QCoreApplication::translate("KGenerateNoteController", text);
}
} // namespace

TEST_F(NotesBoxTest, OpeningStartsTheChatSessionThenShowsTheInputAndLocksTheWindow)
{
    openDeck(fiveSlides());
    ASSERT_TRUE(openBox());
    // Exactly one session request belongs to the first opening. The count is checked again after
    // the second one, where it must still be 1 because the session is reused.
    EXPECT_EQ(emu->requests("/sdk/get_chat_session").size(), 1);
    EXPECT_FALSE(box->sessionId().isEmpty());
    EXPECT_EQ(kxapplication::control::lockMode(doc.get()), 2);
    EXPECT_EQ(box->boxType(), GenerateNotes);
    // Showing the box reports its opening with the place it was opened from.
    auto opened = kmxqinfoc::control::eventsNamed("ai_open");
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].fields.value("open_position"), QStringLiteral("toolbar"));
    EXPECT_EQ(opened[0].fields.value("track_id").size(), 32);
    // Hidden by Escape, the next open shows the input again.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // The key goes straight to the input panel, so the test does not depend on which widget holds
    // the focus.
    QApplication::sendEvent(box->editWidget(), &esc);
    EXPECT_FALSE(box->editWidget()->isVisible());
    EXPECT_FALSE(kxapplication::control::isLocked(doc.get()));
    // The second opening passes another position to show that open_position is reported afresh,
    // while the track id stays the same for the life of the box.
    box->openWithParams(QVariantMap{{"open_position", "ribbon"}});
    EXPECT_TRUE(box->editWidget()->isVisible());
    EXPECT_EQ(emu->requests("/sdk/get_chat_session").size(), 1);
    opened = kmxqinfoc::control::eventsNamed("ai_open");
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[1].fields.value("open_position"), QStringLiteral("ribbon"));
    EXPECT_EQ(opened[1].fields.value("track_id"), opened[0].fields.value("track_id"));
}

TEST_F(NotesBoxTest, SendGuardsShowATextAndStayOnTheInput)
{
    // Slide 2 has text but no case chooses it, so the third case is refused for the chosen slide
    // being blank and not for an empty deck.
    openDeck(QJsonArray{slide(""), slide("Plan")});
    ASSERT_TRUE(openBox());
    const struct
    {
        // An empty set and a set holding just -1 lead to the same text; slide 1 is a real choice
        // that fails on its missing content.
        std::set<int> slides;
        const char *toast;
    } cases[] = {
        {{}, "No slides selected, unable to generate notes."},
        {{-1}, "No slides selected, unable to generate notes."},
        {{1}, "The slides content is empty and cannot generate notes"},
    };
    for (const auto &c : cases) {
        // toastTexts is compared as a whole list, so a toast left from the case before would make
        // this one fail.
        klitewidgets::clearToasts();
        send(c.slides);
        EXPECT_EQ(toastTexts(), QStringList{tr(c.toast)});
        EXPECT_FALSE(box->isAwaitingDecision());
        EXPECT_TRUE(box->editWidget()->isVisible());
    }
    // Checked once after all the cases: a refused send must not reach the completion service, not
    // even with the first step of the chain.
    EXPECT_TRUE(requestCodes().isEmpty());
}

TEST_F(NotesBoxTest, ARunWritesHighlightedNotesInSlideOrderAndKeepingRemovesTheHighlight)
{
    // Slide 1 has no text; slide 5 is chosen but blank too.
    openDeck(QJsonArray{slide(""), slide("Plan", "old plan"), slide("Budget", QString(), QString()), slide("Risks"),
                        slide("")});
    // The later slides answer first.
    emu->on("POST", "/sdk/send_completion_msg", [](const kyextest::EmulatorRequest &r) {
        // The normal reply is built first and at most delayed, so the order of arrival changes but
        // not what is answered.
        kyextest::EmulatorReply reply = kyextest::sdkCompletionReply(r);
        const QString text = r.json().value("data").toObject().value("biz_body").toObject().value("function_parameters")
                                 .toObject().value("text").toString();
        // A note step's text begins with the slide's title, so this holds back the note of slide 2
        // by 300 ms while those of slides 3 and 4 arrive. The box has to keep them until slide 2
        // is written.
        if (text.startsWith("Plan"))
            reply.withDelay(300);
        return reply;
    });
    ASSERT_TRUE(openBox());
    send({1, 2, 3, 4, 5});
    ASSERT_TRUE(box->loadingWidget() && box->loadingWidget()->isVisible());
    // The total is the number of chosen slides, blank ones included: 0 of 5 at the start.
    EXPECT_EQ(box->loadingWidget()->titleText(),
              QCoreApplication::translate("KNotesLoadingWidget", "Generating comments %1/%2page...").arg(0).arg(5));
    ASSERT_TRUE(waitForResult());
    // The done count rises with written notes, so with slides 1 and 5 blank it ends at 3 of 5 and
    // never reaches the total.
    EXPECT_EQ(box->loadingWidget()->titleText(),
              QCoreApplication::translate("KNotesLoadingWidget", "Generating comments %1/%2page...").arg(3).arg(5));

    // The chain starts at slide 2; slide 3 has no kind and is typed by the model.
    const QStringList codes = requestCodes();
    // The first two steps run one after the other, so their order is fixed. The later steps may
    // overlap and are therefore counted, not compared by position.
    EXPECT_EQ(codes.mid(0, 2), (QStringList{"ppt_note_request", "ppt_note_theme"}));
    EXPECT_EQ(codes.count("ppt_note_type"), 1);
    // One request step, one theme step, one type step for slide 3 and three notes for slides 2, 3
    // and 4 make 1 + 1 + 1 + 3 = 6. A request for a blank slide would raise the sum.
    EXPECT_EQ(codes.size(), 6);
    for (const QJsonObject &body : completionBodies()) {
        EXPECT_EQ(body.value("biz_body").toObject().value("billing_data").toObject().value("intention_code").toString(), "zep_yex_generate_speech");
        // The default of true makes a body without the stream field fail too; the field must be
        // present and false.
        EXPECT_FALSE(body.value("stream").toBool(true));
    }
    ASSERT_EQ(box->highlights().size(), 3);
    // The records are listed in the order of writing. Since the answer for slide 2 came last, 2,
    // 3, 4 shows that writing follows the slides and not the arrival of the answers.
    QList<int> order;
    for (const NoteHighlightRecord *r : box->highlights())
        order << r->slideIndex;
    EXPECT_EQ(order, (QList<int>{2, 3, 4}));
    // Until the user decides, the new note stands behind the old one in the same notes page. Slide
    // 4 had no notes, so its text begins with the generated note itself.
    EXPECT_TRUE(notesOf(2).startsWith("old plan")) << notesOf(2).toStdString();
    EXPECT_TRUE(notesOf(2).contains("introduce \"Plan\""));
    EXPECT_TRUE(notesOf(4).startsWith("Note ("));
    EXPECT_TRUE(notesOf(1).isEmpty());
    EXPECT_TRUE(notesOf(5).isEmpty());
    EXPECT_EQ(scenes(), QStringList{"finish"});
    EXPECT_FALSE(box->completedWidget()->completeButton()->menuList().empty()); // slide 2 had notes

    // A skin change re-colours every written note.
    kstylecontrol::setDarkSkin(true);
    // at(1) is slide 2, and the first shape of its notes page holds the text. The third element of
    // a highlight run is its colour, and the last run lies on the text added last.
    const QJsonArray runs = KYexHostControl::presentationJson(presentation.get()).value("slides").toArray().at(1)
                                .toObject().value("notes").toObject().value("shapes").toArray().at(0).toObject()
                                .value("highlight_runs").toArray();
    ASSERT_FALSE(runs.isEmpty());
    EXPECT_EQ(runs.last().toArray().at(2).toString(), QStringLiteral("#483968"));
    // The skin is set for the whole process and not for this box, so it is put back before the
    // remaining checks and later tests.
    kstylecontrol::setDarkSkin(false);

    // A second send while the decision waits does nothing.
    const int before = requestCodes().size();
    send({2});
    EXPECT_EQ(requestCodes().size(), before);

    // The spy has to be connected before the click, since keeping the notes ends with the destroy
    // signal. From there on the test reads the document and no longer the box.
    QSignalSpy destroyed(box.data(), &IYexAigcBoxController::destroy);
    emit box->completedWidget()->sigCompletedBtnClicked();
    EXPECT_EQ(destroyed.count(), 1);
    EXPECT_TRUE(notesOf(2).contains("introduce \"Plan\"")); // kept
    // Kept notes lose their highlight and keep the notes' own text colour.
    const QJsonObject kept = KYexHostControl::presentationJson(presentation.get()).value("slides").toArray().at(1)
                                 .toObject().value("notes").toObject().value("shapes").toArray().at(0).toObject();
    // Taking the highlight off must not leave a text colour behind. The run itself stays in the
    // host's data, with an empty colour in place of the skin's.
    EXPECT_FALSE(kept.contains("color_runs"));
    ASSERT_FALSE(kept.value("highlight_runs").toArray().isEmpty());
    EXPECT_EQ(kept.value("highlight_runs").toArray().last().toArray().at(2).toString(), QString());
    EXPECT_FALSE(kxapplication::control::isLocked(doc.get()));
}

// Each panel takes the place of the one before it, centred on it: the result
// panel with the progress panel's bottom, the input panel (back from the
// result) and the progress panel with the top of the panel before.
TEST_F(NotesBoxTest, EachPanelIsCentredOnThePanelBeforeIt)
{
    openDeck(QJsonArray{slide("Plan"), slide("Budget")});
    ASSERT_TRUE(openBox());
    // Panels are shown with an animation, and a geometry read while it runs would be a place on
    // the way. Each comparison below waits for the end first.
    auto settled = [](KYexFreeDragWidget *panel) {
        return kyextest::waitFor([&] { return panel->showAnimationState() != QAbstractAnimation::Running; });
    };
    // The halves are whole numbers, so panels of odd and even width can differ by one pixel
    // although both are centred. Around a centre of 300, a panel 301 wide fits at 150, while one
    // 300 wide may start at 150 or 151. Hence the tolerance of 1.
    auto centreX = [](const QRect &r) { return r.left() + r.width() / 2; };
    send({1, 2});
    ASSERT_TRUE(waitForResult());
    KYexFreeDragWidget *progress = box->loadingWidget();
    KYexFreeDragWidget *result = box->completedWidget();
    ASSERT_TRUE(settled(progress) && settled(result));
    // A hidden widget keeps its geometry, so the panel before can still be measured after the next
    // one has taken its place.
    QRect before = progress->geometry();
    ASSERT_NE(result->width(), before.width()) << "centring shows only between panels of two widths";
    EXPECT_LE(std::abs(centreX(result->geometry()) - centreX(before)), 1);
    EXPECT_EQ(result->geometry().bottom(), before.bottom());

    emit box->completedWidget()->sigBackBtnClicked();
    KYexFreeDragWidget *input = box->editWidget();
    ASSERT_TRUE(input->isVisible() && settled(input));
    before = result->geometry();
    EXPECT_LE(std::abs(centreX(input->geometry()) - centreX(before)), 1);
    EXPECT_EQ(input->geometry().top(), before.top());

    // The shift of 37 and -23 pixels moves the input off the place the box gave it. If the
    // progress panel used a remembered position instead of the current one, the checks below would
    // show it.
    input->move(input->pos() + QPoint(37, -23)); // dragged away
    before = input->geometry();
    // A second run is possible here because going back has ended the decision; while a result
    // waits, send does nothing.
    send({1, 2});
    ASSERT_TRUE(progress->isVisible() && settled(progress));
    EXPECT_LE(std::abs(centreX(progress->geometry()) - centreX(before)), 1)
        << before.x() << "+" << before.width() << " / " << progress->x() << "+" << progress->width();
    EXPECT_EQ(progress->geometry().top(), before.top());
}

TEST_F(NotesBoxTest, DecisionsKeepReplaceOrUndoTheWrittenNotes)
{
    enum Action { Replace, Discard, Back };
    // Each action needs a fresh deck and box, because a decision ends the run and changes the
    // notes the next action would start from.
    for (Action action : {Replace, Discard, Back}) {
        openDeck(QJsonArray{slide("Plan", "old plan"), slide("Budget", "old budget")});
        ASSERT_TRUE(openBox());
        send({1, 2});
        ASSERT_TRUE(waitForResult());
        // The old text must still be there before the decision. Otherwise the exact comparisons
        // for discarding and going back would not show that the new part was taken away.
        ASSERT_TRUE(notesOf(1).startsWith("old plan"));
        switch (action) {
        case Replace:
            emit box->completedWidget()->sigReplaceOldContentBtnClicked();
            // The generated text can open with either word, depending on the answer for the slide.
            // What counts is that the old notes no longer stand in front of it.
            EXPECT_TRUE(notesOf(1).startsWith("Slide ") || notesOf(1).startsWith("Note ")) << notesOf(1).toStdString();
            EXPECT_FALSE(notesOf(1).contains("old plan"));
            break;
        case Discard:
            emit box->completedWidget()->sigDrapOutBtnClicked();
            EXPECT_EQ(notesOf(1), QStringLiteral("old plan"));
            EXPECT_EQ(notesOf(2), QStringLiteral("old budget"));
            break;
        // Going back undoes the writing as discarding does, but the box lives on: the input
        // returns, the records are dropped and a new send is allowed.
        case Back:
            emit box->completedWidget()->sigBackBtnClicked();
            EXPECT_EQ(notesOf(1), QStringLiteral("old plan"));
            EXPECT_TRUE(box->editWidget()->isVisible());
            EXPECT_FALSE(box->isAwaitingDecision());
            EXPECT_TRUE(box->highlights().isEmpty());
            break;
        }
        // box is a guarded pointer that turns null when the box is deleted elsewhere, so this
        // deletes it just when it still exists.
        if (box)
            delete box.data();
        // Objects given to deleteLater are normally freed on return to the event loop. Sending
        // those events now removes the widgets of this pass before the next one opens its own box.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The host may refuse the drawing object of a notes page's shape. Starting a
// run first looks whether the chosen slides already have notes: such a shape
// counts as holding no text, so the result offers no replacing of old notes.
// Refused only while the run looks, the notes are then written as always;
// refused throughout, the notes cannot be written, stay as they were, and
// the result says that both slides failed.
TEST_F(NotesBoxTest, ANotesShapeWithoutADrawingObjectCountsAsHoldingNoNotes)
{
    for (bool throughout : {false, true}) {
        openDeck(QJsonArray{slide("Plan", "old plan"), slide("Budget", "old budget")});
        klitewidgets::clearToasts();
        ASSERT_TRUE(openBox());
        // The refusal is set after the box is open and stays until clearFailures, so opening is
        // not affected but the look at the old notes is.
        KYexHostControl::failCall(QStringLiteral("IKInternalShape::queryDrawingShape"));
        send({1, 2});
        // send looks for old notes before it returns, while writing waits for the answers.
        // Clearing here therefore hits exactly the gap between the two.
        if (!throughout)
            KYexHostControl::clearFailures();
        ASSERT_TRUE(waitForResult()) << throughout;
        KYexHostControl::clearFailures();
        EXPECT_TRUE(box->completedWidget()->completeButton()->menuList().empty()) << "no slide counted as having notes";
        // A note that could not be written still gets a record, with its failed flag set. The
        // toast and the decision both depend on knowing these slides.
        EXPECT_EQ(box->highlights().size(), 2);
        int slideIndex = 0;
        for (const QString old : {"old plan", "old budget"}) {
            // The increment comes first, so notesOf gets 1 and then 2, while the record of the
            // same slide sits one place lower in the list.
            const QString notes = notesOf(++slideIndex);
            if (throughout) {
                EXPECT_EQ(notes, old);
                EXPECT_TRUE(box->highlights()[slideIndex - 1]->failed);
            } else {
                EXPECT_TRUE(notes.startsWith(old + "\r") || notes.startsWith(old + "\n")) << notes.toStdString();
                // The extra 1 stands for the separator: \"old plan\" has 8 characters, so the
                // notes need more than 9 to hold any new text after the line break.
                EXPECT_GT(notes.size(), old.size() + 1) << notes.toStdString();
            }
        }
        const QString failed = tr("Failed to generate notes for some slides.") + " " + tr("Slides: %1").arg("1, 2");
        // One line checks both passes: the toast must appear when the refusal lasts and must be
        // absent when it was lifted in time.
        EXPECT_EQ(toastTexts().contains(failed), throughout) << toastTexts().join("|").toStdString();
        if (throughout) {
            // Keeping the result takes nothing out of the old notes.
            emit box->completedWidget()->sigCompletedBtnClicked();
            EXPECT_EQ(notesOf(1), QStringLiteral("old plan"));
            EXPECT_EQ(notesOf(2), QStringLiteral("old budget"));
            continue;
        }
        delete box.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(NotesBoxTest, StopBeforeANoteGoesBackToTheInputAndAfterThreeToTheResult)
{
    // With 1 every note is slow and nothing is written before the stop; with 4 the notes of slides
    // 1 to 3 are written and two are still awaited.
    for (int slowFrom : {1, 4}) {
        openDeck(fiveSlides());
        // Notes of the slides from slowFrom on take long; the others answer at once.
        emu->on("POST", "/sdk/send_completion_msg", [slowFrom](const kyextest::EmulatorRequest &r) {
            kyextest::EmulatorReply reply = kyextest::sdkCompletionReply(r);
            const QJsonObject biz = r.json().value("data").toObject().value("biz_body").toObject();
            const QString code = biz.value("function_code").toString();
            const QString text = biz.value("function_parameters").toObject().value("text").toString();
            static const QStringList titles{"Intro", "Plan", "Budget", "Risks", "End"};
            // The first word of the text is looked up among the titles: \"Budget\" is at index 2
            // and gives slide 3. A text that matches none gives -1 + 1 = 0, which lies below both
            // values of slowFrom and so is not delayed.
            const int slideIndex = titles.indexOf(text.section(QRegularExpression("\\s"), 0, 0)) + 1;
            // Codes of the note steps end in \"page\". The earlier steps must stay fast, or the
            // run would not get as far as its notes.
            if (code.endsWith("page") && slideIndex >= slowFrom)
                reply.withDelay(3000);
            return reply;
        });
        // scenes and requestCodes are compared or counted as wholes, so what the pass before has
        // recorded must go first.
        kmxqinfoc::control::reset();
        emu->clearRequests();
        ASSERT_TRUE(openBox());
        send({1, 2, 3, 4, 5});
        const int expectWritten = slowFrom - 1;
        // Waits until all five notes are asked for, one start page and four content pages, and the
        // quick ones are written. The stop then meets a fixed state: 0 or 3 notes written and the
        // rest on their way.
        ASSERT_TRUE(kyextest::waitFor([&] {
            return box->highlights().size() == expectWritten && requestCodes().count("ppt_note_startpage") == 1
                   && requestCodes().count("ppt_note_contentpage") == 4;
        })) << slowFrom << " " << box->highlights().size() << " " << requestCodes().join(",").toStdString();
        emit box->loadingWidget()->sigStopBtnClicked();
        // With nothing written there is nothing to decide, so the stop returns to the input and
        // reports another scene than a stop that leaves notes behind.
        if (expectWritten == 0) {
            EXPECT_TRUE(box->editWidget()->isVisible());
            EXPECT_FALSE(box->isAwaitingDecision());
            EXPECT_EQ(scenes(), QStringList{"discontinue"});
        } else {
            EXPECT_TRUE(box->completedWidget()->isVisible());
            EXPECT_TRUE(box->isAwaitingDecision());
            EXPECT_EQ(scenes(), QStringList{"stop"});
            EXPECT_EQ(box->highlights().size(), 3);
        }
        delete box.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A step's reply that comes after Stop sends no next step: slide 3 has no
// kind, so it asks for its page type, and that answer arrives once the run
// has stopped on the result with two notes written.
TEST_F(NotesBoxTest, AReplyAfterStopSendsNoNextRequest)
{
    openDeck(QJsonArray{slide("Intro"), slide("Plan"), slide("Budget", QString(), QString())});
    emu->on("POST", "/sdk/send_completion_msg", [](const kyextest::EmulatorRequest &r) {
        kyextest::EmulatorReply reply = kyextest::sdkCompletionReply(r);
        const QString code =
            r.json().value("data").toObject().value("biz_body").toObject().value("function_code").toString();
        if (code == "ppt_note_type")
            reply.withDelay(1500);
        return reply;
    });
    ASSERT_TRUE(openBox());
    send({1, 2, 3});
    // At this point the type answer is the one thing still outstanding, so a request added later
    // can come from nothing else.
    ASSERT_TRUE(kyextest::waitFor([&] {
        return box->highlights().size() == 2 && requestCodes().count("ppt_note_type") == 1;
    })) << requestCodes().join(",").toStdString();
    const QStringList before = requestCodes();
    emit box->loadingWidget()->sigStopBtnClicked();
    ASSERT_TRUE(box->completedWidget()->isVisible());
    // The delayed answer has to arrive before the comparison; checked at once, the list would be
    // unchanged in any case. Five codes are expected: request, theme, type and two notes. A sixth
    // would be the note of slide 3.
    ASSERT_TRUE(kyextest::waitUntilIdle());
    EXPECT_EQ(requestCodes().join(",").toStdString(), before.join(",").toStdString()) << "the type answer came after Stop";
    EXPECT_EQ(box->highlights().size(), 2);
    EXPECT_TRUE(notesOf(3).isEmpty());
}

TEST_F(NotesBoxTest, AFailedStepShowsOneToastByCodeAndLaterFailuresAreIgnored)
{
    const struct
    {
        int code;
        const char *toast;
    } cases[] = {
        {50014, "Note generation terminated, please check the slide content"},
        {401, "Network error.Please try again later"},
        {500, "Network error.Please try again later"},
        {40001, "Service is abnormal, please try again later"},
    };
    for (const auto &c : cases) {
        // The mark in the title travels with the slide's text and makes the service answer with
        // that code. Both slides carry it, so a further failure could add a second toast, which
        // the exact list below would catch.
        openDeck(QJsonArray{slide(QString("Plan [error %1]").arg(c.code)), slide(QString("Risks [error %1]").arg(c.code))});
        ASSERT_TRUE(openBox());
        klitewidgets::clearToasts();
        send({1, 2}, QString()); // no requirement: the chain starts with the topic, which fails
        // The return of the input marks the end of the failed run; no result panel is to be
        // expected, as the chain broke before the first note.
        ASSERT_TRUE(kyextest::waitFor([&] { return box->editWidget()->isVisible(); }));
        EXPECT_EQ(toastTexts(), QStringList{tr(c.toast)}) << c.code;
        EXPECT_FALSE(box->isAwaitingDecision());
        EXPECT_TRUE(box->generators().isEmpty());
        delete box.data();
        // The toast closes itself seconds later; this case's goes now.
        for (const QPointer<KLiteToastWidget> &toast : klitewidgets::shownToasts()) {
            // The toasts are held by guarded pointers, because one may have closed and deleted
            // itself in the meantime.
            if (toast)
                toast->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(NotesBoxTest, AnUnparsableSlideGetsTheFailureTextWhichKeepingDeletes)
{
    // The topic step reads slide 1 alone; the note of slide 2 fails with 50014.
    openDeck(QJsonArray{slide("Plan"), slide("Risks [error 50014]", "old risks")});
    ASSERT_TRUE(openBox());
    send({1, 2});
    ASSERT_TRUE(waitForResult());
    const QString failure = tr("Sorry, the slide on this page cannot be parsed.Please try to adjust the content and try again.");
    // The failure text is written behind the old notes like a generated note, so the slide's place
    // in the document shows what happened.
    EXPECT_TRUE(notesOf(2).endsWith(failure)) << notesOf(2).toStdString();
    // The toast names the failed slide.
    EXPECT_TRUE(toastTexts().contains(tr("Failed to generate notes for some slides.") + " " + tr("Slides: %1").arg(2)))
        << toastTexts().join("|").toStdString();
    ASSERT_EQ(box->highlights().size(), 2);
    EXPECT_TRUE(box->highlights().at(1)->failed);
    // Keeping removes the failure text together with its separator, so the old notes must come
    // back exactly and not merely as a beginning.
    emit box->completedWidget()->sigCompletedBtnClicked();
    EXPECT_EQ(notesOf(2), QStringLiteral("old risks"));
}

TEST_F(NotesBoxTest, ReplacingLeavesTheNotesOfFailedSlidesAsTheyWere)
{
    // Slides 2 and 3 fail: one has notes of its own, the other none.
    openDeck(QJsonArray{slide("Plan", "old plan"), slide("Risks [error 50014]", "old risks"),
                        slide("Budget [error 50014]"), slide("End")});
    ASSERT_TRUE(openBox());
    klitewidgets::clearToasts();
    send({1, 2, 3, 4});
    ASSERT_TRUE(waitForResult());
    EXPECT_TRUE(toastTexts().contains(tr("Failed to generate notes for some slides.") + " " + tr("Slides: %1").arg("2, 3")))
        << toastTexts().join("|").toStdString();
    // Replacing takes out the old notes just where a new note was written. Slide 2 failed and
    // keeps its own notes, slide 3 failed and becomes empty again, and both lose the failure text.
    emit box->completedWidget()->sigReplaceOldContentBtnClicked();
    EXPECT_EQ(notesOf(2), QStringLiteral("old risks"));
    EXPECT_EQ(notesOf(3), QString());
    EXPECT_FALSE(notesOf(1).contains("old plan"));
    EXPECT_FALSE(notesOf(1).isEmpty());
    EXPECT_FALSE(notesOf(4).isEmpty());
    const QString failure = tr("Sorry, the slide on this page cannot be parsed.Please try to adjust the content and try again.");
    for (int i = 1; i <= 4; ++i)
        EXPECT_FALSE(notesOf(i).contains(failure)) << i;
}

TEST_F(NotesBoxTest, SkinChangeRecoloursAndTheColourFollowsTheSkin)
{
    kstylecontrol::setDarkSkin(false);
    EXPECT_EQ(KGenerateNoteController::highlightColor(), 0xDCD4EAu);
    kstylecontrol::setDarkSkin(true);
    // The colour is a plain RGB number; the same value is read back from the document as #483968
    // in the test of a full run.
    EXPECT_EQ(KGenerateNoteController::highlightColor(), 0x483968u);
    kstylecontrol::setDarkSkin(false);
}

TEST_F(NotesBoxTest, EscapeOutsidePressesAndTheWheelPerPanel)
{
    openDeck(fiveSlides());
    // Each answer takes two seconds, so the run is still without a note when Escape arrives below.
    emu->on("POST", "/sdk/send_completion_msg", [](const kyextest::EmulatorRequest &r) {
        return kyextest::sdkCompletionReply(r).withDelay(2000);
    });
    ASSERT_TRUE(openBox());
    KNotesEditWidget *edit = box->editWidget();
    // A press outside the input inside the main window hides it and unlocks.
    const QPoint outside = window->mapToGlobal(QPoint(5, 5));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(outside), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // A true result means the filter has consumed the event, so the press that hides the input
    // does not also act on the window.
    EXPECT_TRUE(box->eventFilter(window.get(), &press));
    EXPECT_FALSE(edit->isVisible());
    EXPECT_FALSE(kxapplication::control::isLocked(doc.get()));

    box->openWithParams(QVariantMap());
    send({1});
    ASSERT_TRUE(box->loadingWidget()->isVisible());
    QWheelEvent wheel(QPointF(5, 5), QPointF(outside), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // While the progress panel is open, the wheel is swallowed over the work area but let through
    // for the window itself.
    EXPECT_TRUE(box->eventFilter(window->workAreaWidget(), &wheel));
    EXPECT_FALSE(box->eventFilter(window.get(), &wheel));
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    EXPECT_TRUE(box->eventFilter(window.get(), &esc)); // stops the run: nothing written yet
    EXPECT_TRUE(box->editWidget()->isVisible());
    EXPECT_EQ(scenes(), QStringList{"discontinue"});
}

TEST_F(NotesBoxTest, CloseQuestionOnlyWhileADecisionWaits)
{
    openDeck(QJsonArray{slide("Plan")});
    ASSERT_TRUE(openBox());
    int dialogs = 0;
    // The script stands in for the user and confirms at once. It refers to the local counter, so
    // it must be removed before the test ends.
    klitewidgets::setContentDialogScript([&](KLiteContentDlg *dlg) {
        ++dialogs;
        dlg->button(KLiteContentDlg::Confirm)->click();
    });
    mraNotify notify;
    notify.type = kNotifyCloseConfirm;
    // Without a waiting decision the filter returns 1 and asks nothing. With a result open the
    // same notification brings up one question and returns 0, even though it is confirmed.
    EXPECT_EQ(box->OnFilterNotify(&notify), 1);
    EXPECT_EQ(dialogs, 0);
    send({1});
    ASSERT_TRUE(waitForResult());
    EXPECT_EQ(box->OnFilterNotify(&notify), 0);
    EXPECT_EQ(dialogs, 1);
    klitewidgets::setContentDialogScript(nullptr);
}

TEST_F(NotesBoxTest, GeneratorsNameTheSlideAndTreatSlideOneAsAStartPage)
{
    openDeck(QJsonArray{slide("Intro", QString(), QString()), slide("Plan"), slide("Risks"), slide("Budget", QString(), QString())});
    ASSERT_TRUE(openBox());
    // The slides travel as a std::set, which sorts them: 4 and 1 are handled as 1 and 4, so the
    // topic begins with slide 1.
    send({4, 1});
    ASSERT_TRUE(waitForResult());
    QStringList topicTexts, typeTexts, noteCodes;
    for (const QJsonObject &body : completionBodies()) {
        const QJsonObject biz = body.value("biz_body").toObject();
        const QString code = biz.value("function_code").toString();
        const QString text = biz.value("function_parameters").toObject().value("text").toString();
        if (code == "ppt_note_theme")
            topicTexts << text;
        else if (code == "ppt_note_type")
            typeTexts << text;
        else if (code.endsWith("page"))
            noteCodes << code;
    }
    // The word in front of the slide number is translated under the generator's context, so the
    // expected beginning is put together the same way, for example the word, then \"1 Intro\".
    const QString word = QCoreApplication::translate("KYexNoteGeneratorEx", "slide");
    ASSERT_EQ(topicTexts.size(), 1);
    EXPECT_TRUE(topicTexts[0].startsWith(word + "1 Intro")) << topicTexts[0].toStdString();
    // Slide 1 has no kind yet is a start page; slide 4 has none and is asked for.
    ASSERT_EQ(typeTexts.size(), 1);
    EXPECT_TRUE(typeTexts[0].startsWith(word + "4 Budget")) << typeTexts[0].toStdString();
    EXPECT_TRUE(noteCodes.contains("ppt_note_startpage"));
}

TEST_F(NotesBoxTest, TheDefaultInstructionIsThePresetNotesInstructionsFirstItem)
{
    // Builds an instruction in the nested shape the lookup reads; the text sits in item_content of
    // the first entry of data.
    auto preset = [](const QString &id, const QString &content) {
        return QJsonObject{{"instruction_id", id},
                           {"base_info", QJsonObject{{"name", "n"}}},
                           {"composition_info", QJsonObject{{"data", QJsonArray{QJsonObject{{"item_content", content}}}}}}};
    };
    // A preset with another id must not be taken for the notes instruction, so both functions stay
    // empty until the matching id is merged.
    KYexInstructionHelper::instance()->mergePresetInstructions(QJsonArray{preset("111", "Other")});
    EXPECT_TRUE(presetNoteInstructionText().isEmpty());
    EXPECT_TRUE(defaultNoteInstruction().isEmpty());
    KYexInstructionHelper::instance()->mergePresetInstructions(
        QJsonArray{preset("936367970936950784", "Write notes for each slide")});
    EXPECT_EQ(presetNoteInstructionText(), QStringLiteral("Write notes for each slide"));
    // The default instruction is the preset text wrapped as a single label object, the form in
    // which the input takes its content.
    EXPECT_EQ(defaultNoteInstruction(),
              (QJsonArray{QJsonObject{{"type", "label"}, {"text", "Write notes for each slide"}}}));
}
