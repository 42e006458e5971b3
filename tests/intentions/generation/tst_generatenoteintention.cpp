// The speaker-notes intention through the assistant, against the emulator:
// notes for every slide with text, written in slide order, one undo step
// each, in batches of twelve; dropped slides, failures, the generic
// question, stop, retry, apply and discard, and the usage events.
#include "generationtestkit.h"

#include "core/intentions/iintention.h"
#include "intentions/generation/kgeneratenoteintention.h"
#include "intentions/generation/kyexnotegenerator.h"
#include "panels/notes/kyexnotesteps.h"
#include "kyextestutil.h"
#include "mralite/kdatacollection.h"
#include "usage/kslideprogressdetail.h"
#include "mralite/kmxqinfoc.h"
#include "support/selection/kyexshapetext.h"
#include "support/slides/kyexslidehelpers.h"
#include "knavimosdk/knavimosdkcontrol.h"
#include "vrx/ksettings.h"
#include "yexcore/kyexselectioncontrol.h"

#include <QRegularExpression>
#include <QJsonDocument>
#include <QSet>

#include <atomic>
#include <chrono>
#include <thread>

using namespace gentest;

namespace {
// Runs the whole notes flow from a question to the bubble that ends it. A test opens a deck,
// registers an answer handler with the emulator, asks, and waits for the decision or error bubble.
// The outcome is then read from the notes in the document, the undo stack, the panel's replies and
// the emulator's request log. Handlers tell requests apart by function code and by the slide
// number in the text parameter. A handler has to be registered before the question is sent, and
// replies and host calls are cleared wherever a later check must not see earlier ones.
constexpr const char *kCode = "ppt_generate_note";

// The slide a notes-step request is about ("slide<n> ..." in its parameters).
int slideOf(const kyextest::EmulatorRequest &request)
{
    // The pattern takes the first run of digits, and only when a space follows it: "slide12 Title"
    // gives 12. Text without such a number gives 0, which equals no real slide because slides
    // count from 1.
    const QJsonObject p = GenerationFixture::parametersOf(request);
    const QRegularExpressionMatch m = QRegularExpression("^\\D*?(\\d+) ").match(p.value("text").toString());
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

bool isNoteCode(const QString &code)
{
    // Both ends are checked because the preparing steps share the prefix: ppt_note_startpage is a
    // note request, while ppt_note_request, ppt_note_theme and ppt_note_type are not.
    return code.startsWith("ppt_note_") && code.endsWith("page");
}

class NoteTest : public GenerationFixture
{
protected:
    // Builds slides numbered from 1, so the default blankAt of -1 leaves none blank. Title, points
    // and old notes all carry the slide number, which lets a test see which slide a note or a
    // restored text belongs to. The blank slide has neither text nor notes.
    QJsonArray deck(int count, int blankAt = -1)
    {
        QJsonArray slides;
        for (int i = 1; i <= count; ++i) {
            if (i == blankAt)
                slides.append(QJsonObject{{"layout", "空白"}, {"shapes", QJsonArray()}});
            else
                slides.append(slideJson(QString("Title %1").arg(i), QString("Point %1a\rPoint %1b").arg(i),
                                        QString("old notes %1").arg(i)));
        }
        return slides;
    }
    // Names the function code, so the intention does not have to be recognised from the words. The
    // default question is a real wish and not the generic one, so the run begins with the
    // requirement step. Later events must use the same bubble id, B1.
    void ask(const QString &question = "write speaker notes for the audience")
    {
        send({{"function_code", kCode}, {"msg_content", question}, {"bubble_id", "B1"}});
    }
    // Waits for the bubble that closes a complete run. A test that runs twice clears panel.replies
    // in between, so that the bubble of the first run is not taken for that of the second.
    bool waitForDecision(int ms = 20000)
    {
        return waitForText("speech notes have been generated, please review", ms);
    }
    // Reads the order of writing from the host's call log, where a written slide shows up as a
    // select call with its number as the detail. The log must be cleared after the deck is opened
    // and before the question.
    QList<int> writeOrder() const
    {
        QList<int> order;
        for (const KYexCall &call : KYexHostControl::calls()) {
            if (call.name == "IKSlide::select")
                order.append(call.detail.toInt());
        }
        return order;
    }
};
} // namespace

TEST_F(NoteTest, thirtySlidesAreWrittenInSlideOrderInBatchesOfTwelveWithOneUndoStepEach)
{
    // Thirty slides have text, which makes batches of 12, 12 and 6. The blank slide lies inside
    // the second batch, so that batch reaches from slide 13 to slide 25.
    openDeck(deck(31, 16)); // slide 16 has no text
    // Replies of later slides come first within a batch.
    emu->on("POST", "/sdk/send_completion_msg", [](const kyextest::EmulatorRequest &r) {
        kyextest::EmulatorReply reply = kyextest::sdkCompletionReply(r);
        // Slide 2 waits (40 - 2) * 4 = 152 ms and slide 11 only 116 ms, so slide 11 is answered
        // first although its note must be written later. Slide 12 wraps to 0 and waits 160 ms.
        if (isNoteCode(GenerationFixture::functionCodeOf(r)))
            reply.withDelay((40 - slideOf(r) % 12) * 4);
        return reply;
    });
    // Drops the calls made while the deck was opened, which writeOrder would otherwise count as
    // writes.
    KYexHostControl::clearCalls();
    ask();
    ASSERT_TRUE(waitForDecision()) << panel.texts().join(" | ").toStdString();

    QList<int> expected;
    for (int i = 1; i <= 31; ++i) {
        if (i != 16)
            expected.append(i);
    }
    // Equality covers order, gaps and repeats at once: a slide written twice or out of turn
    // changes the list.
    EXPECT_EQ(writeOrder(), expected);
    // The bracket after the number keeps slide 1 from being satisfied by the note of slide 12.
    for (int i : expected)
        EXPECT_TRUE(notesOf(i).startsWith(QString("Slide %1 (").arg(i))) << i << notesOf(i).toStdString();
    EXPECT_EQ(notesOf(16), QString());
    EXPECT_EQ(undoStack().count(QCoreApplication::translate("kyexnavimo_translate", "generateNote")), 30);

    // A slide of a batch is first asked for only after every note request
    // of the batch before it was made.
    QVector<int> firstRequest(32, -1), noteRequest(32, -1);
    // The log keeps the requests in order of arrival, so an index in it serves as a time stamp for
    // the batch check.
    const auto requests = completionRequests();
    for (int i = 0; i < requests.size(); ++i) {
        const QString code = functionCodeOf(requests[i]);
        // These two steps concern the whole deck and come before the slides, so they belong to no
        // batch.
        if (code == "ppt_note_request" || code == "ppt_note_theme")
            continue;
        // The vectors have 32 entries so that slide numbers 1 to 31 index them directly; a request
        // without a number would land in the unused entry 0.
        const int slide = slideOf(requests[i]);
        // This may be a page type request or the note request itself, whichever the slide sends
        // first.
        if (firstRequest[slide] < 0)
            firstRequest[slide] = i;
        if (isNoteCode(code))
            noteRequest[slide] = i;
    }
    const QList<int> order = expected;
    // With 30 slides b takes the values 1 and 2. For b = 1 the entries 0 to 11 of the order are
    // set against the entries 12 to 23, which are slides 13 to 25 without 16.
    for (int b = 1; b * 12 < order.size(); ++b) {
        int lastOfBatch = -1;
        for (int k = (b - 1) * 12; k < b * 12; ++k)
            lastOfBatch = qMax(lastOfBatch, noteRequest[order[k]]);
        // The last batch holds only six slides, so the upper bound is cut from 36 to 30.
        for (int k = b * 12; k < qMin((b + 1) * 12, order.size()); ++k)
            EXPECT_GT(firstRequest[order[k]], lastOfBatch) << "slide " << order[k];
    }
    // The decision bubble lists the notes numbered 1, 2, 3 … in slide order.
    const int decision = panel.find("speech notes have been generated");
    EXPECT_TRUE(panel.needsDecision(decision));
    const QVariantList lines = panel.replies[decision].value("reply_bubble").toMap().value("upperscreen_info").toMap().value("biz_data").toList();
    ASSERT_EQ(lines.size(), 30);
    EXPECT_TRUE(lines[15].toString().startsWith(QCoreApplication::translate("KGenerateNoteIntention", "slide") + "16: Slide 17 ("))
        << lines[15].toString().toStdString();
}

// The failure is held back long enough for the test to delete the slide's text while the request
// is under way. When it arrives the slide has nothing left to speak about, so its generator is
// dropped and the run goes on. Fourteen slides make a second batch, and a note on slide 14 shows
// that the first batch was closed without slide 5.
TEST_F(NoteTest, aSlideThatLostItsTextAndFailsIsDroppedWithoutHoldingTheRun)
{
    openDeck(deck(14));
    emu->on("POST", "/sdk/send_completion_msg", [](const kyextest::EmulatorRequest &r) {
        // Only the failing reply waits 400 ms, which is the time the test has to delete the
        // shapes.
        if (isNoteCode(GenerationFixture::functionCodeOf(r)) && slideOf(r) == 5)
            return kyextest::EmulatorReply::json(
                       QJsonObject{{"error_code", 50001}, {"msg_failed", true}, {"msg_finished", true}})
                .withDelay(400);
        return kyextest::sdkCompletionReply(r);
    });
    ask();
    // Slide 5 loses its text while its request is under way.
    ASSERT_TRUE(kyextest::waitFor([&] {
        // Deleting before the note request is out would test another case, a slide that has no
        // text from the start.
        for (const auto &r : completionRequests())
            if (isNoteCode(functionCodeOf(r)) && slideOf(r) == 5)
                return true;
        return false;
    }, 10000));
    KComPtr<IKSlide> slide;
    getSlideAt(presentation.get(), 5, slide.put());
    ASSERT_TRUE(slide);
    // Both text shapes have to go. With one of them left the slide would still have text, and the
    // failure would end the run.
    for (uint32_t id : {2u, 3u}) {
        KComPtr<IKShape> shape;
        ASSERT_EQ(findShapeById(slide.get(), id, shape.put()), S_OK);
        ASSERT_EQ(shape->deleteShape(), S_OK);
    }
    ASSERT_TRUE(waitForDecision()) << panel.texts().join(" | ").toStdString();
    auto *intention = qobject_cast<KGenerateNoteIntention *>(current());
    ASSERT_TRUE(intention);
    // Fourteen generators were needed for the deck and the one of slide 5 is gone.
    EXPECT_EQ(intention->generators().size(), 13);
    // Dropping a slide leaves its earlier notes alone; they are not emptied.
    EXPECT_EQ(notesOf(5), QString("old notes 5"));
    EXPECT_TRUE(notesOf(14).startsWith("Slide 14 ("));
}

// The counterpart of the dropped slide: slide 3 still has its text when its note fails, so the
// failure counts and the whole run stops without offering a decision.
TEST_F(NoteTest, aFailedSlideWithTextEndsTheRunWithTheErrorBubble)
{
    openDeck(deck(4));
    emu->on("POST", "/sdk/send_completion_msg", [](const kyextest::EmulatorRequest &r) {
        if (isNoteCode(GenerationFixture::functionCodeOf(r)) && slideOf(r) == 3)
            return kyextest::EmulatorReply::json(
                QJsonObject{{"error_code", 50001}, {"msg_failed", true}, {"msg_finished", true}});
        return kyextest::sdkCompletionReply(r);
    });
    ask();
    ASSERT_TRUE(waitForText("network anomaly"));
    auto *intention = qobject_cast<KGenerateNoteIntention *>(current());
    ASSERT_TRUE(intention);
    // The bubble may appear before the intention has marked itself as stopped, so the state is
    // waited for and not read once.
    EXPECT_TRUE(kyextest::waitFor([&] { return intention->isStopped(); }, 15000));
    EXPECT_EQ(panel.find("speech notes have been generated"), -1);
    EXPECT_EQ(notesOf(3), QString("old notes 3"));
}

TEST_F(NoteTest, aFailedStepShowsOneErrorBubble)
{
    // Each case picks the request that fails; all other requests get their normal answer, the
    // notes with a delay.
    struct Case
    {
        const char *what;
        std::function<bool(const kyextest::EmulatorRequest &)> fails;
    };
    const QList<Case> cases = {
        {"requirement step", [](const kyextest::EmulatorRequest &r) { return functionCodeOf(r) == "ppt_note_request"; }},
        {"topic step", [](const kyextest::EmulatorRequest &r) { return functionCodeOf(r) == "ppt_note_theme"; }},
        {"note of a slide with text",
         [](const kyextest::EmulatorRequest &r) { return isNoteCode(functionCodeOf(r)) && slideOf(r) == 3; }},
    };
    for (const Case &c : cases) {
        openDeck(deck(4));
        panel.replies.clear();
        // The handler runs on the emulator's side and stays registered after this pass, so it gets
        // its own copy of the predicate and shares ownership of the flag.
        const auto fails = c.fails;
        // The other slides' notes come only once the failure has stopped the
        // run (they are dropped then): no note is written before it, so the
        // stop ends the intention instead of offering the written notes.
        auto stopped = std::make_shared<std::atomic<bool>>(false);
        kyextest::ServiceEmulator *service = emu.get();
        emu->on("POST", "/sdk/send_completion_msg", [fails, stopped, service](const kyextest::EmulatorRequest &r) {
            if (fails(r))
                return kyextest::EmulatorReply::json(
                    QJsonObject{{"error_code", 50001}, {"msg_failed", true}, {"msg_finished", true}});
            if (isNoteCode(functionCodeOf(r))) {
                // The time limit and the check for a closing emulator keep the handler from
                // waiting forever when a failed assertion leaves the test before the flag is set.
                const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
                while (!*stopped && !service->isStopping() && std::chrono::steady_clock::now() < until)
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            return kyextest::sdkCompletionReply(r);
        });
        ask();
        ASSERT_TRUE(waitForText("network anomaly")) << c.what;
        auto *intention = qobject_cast<KGenerateNoteIntention *>(current());
        ASSERT_TRUE(intention) << c.what;
        // The result is kept and asserted only after the flag is set, so that the held replies are
        // released even when the run did not stop.
        const bool runStopped = kyextest::waitFor([&] { return intention->isStopped(); }, 15000);
        *stopped = true;
        ASSERT_TRUE(runStopped) << c.what;
        int errors = 0;
        // Each comparison adds 0 or 1, so the sum is the number of error bubbles. Two would mean
        // that the failed step and the stop had both reported.
        for (int i = 0; i < panel.replies.size(); ++i)
            errors += panel.status(i) == QLatin1String("error");
        EXPECT_EQ(errors, 1) << c.what << ": " << panel.texts().join(" | ").toStdString();
        stop({{"bubble_id", "B1"}});
        // The next case opens a new deck, and the intention of this one must be gone before that.
        ASSERT_TRUE(kyextest::waitFor([&] { return current() == nullptr; }, 15000)) << c.what;
    }
}

// The question is exactly the translated word for notes, which carries no wish to analyse. The run
// therefore starts at the topic step, and the note requests carry a fixed phrase in place of the
// requirement.
TEST_F(NoteTest, theGenericQuestionSkipsTheRequirementStep)
{
    openDeck(deck(3));
    ask(QCoreApplication::translate("KGenerateNoteIntention", "notes"));
    ASSERT_TRUE(waitForDecision());
    const auto requests = completionRequests();
    ASSERT_FALSE(requests.isEmpty());
    EXPECT_EQ(functionCodeOf(requests.first()), QString("ppt_note_theme"));
    int notes = 0;
    for (const auto &r : requests) {
        EXPECT_NE(functionCodeOf(r), QString("ppt_note_request"));
        if (isNoteCode(functionCodeOf(r))) {
            ++notes;
            EXPECT_EQ(parametersOf(r).value("request").toString(),
                      QCoreApplication::translate("KGenerateNoteIntention", "no request"));
            // The topic is the answer of the topic step, handed on unchanged to each note request.
            EXPECT_EQ(parametersOf(r).value("topic").toString(), QString("Topic: Title 1"));
        }
    }
    EXPECT_EQ(notes, 3);
}

TEST_F(NoteTest, aDeckWithoutTextIsAnsweredWithoutARequest)
{
    // Neither slide has a shape, so there is nothing to send. The refusal is made before any
    // request and is reported as one intercept event.
    openDeck(QJsonArray{QJsonObject{{"shapes", QJsonArray()}}, QJsonObject{{"shapes", QJsonArray()}}});
    ask();
    ASSERT_TRUE(waitForText("the slide has no text, AI cannot generate speech notes for you"));
    EXPECT_EQ(panel.status(panel.find("the slide has no text")), QString("error"));
    EXPECT_TRUE(completionRequests().isEmpty());
    EXPECT_EQ(kdatacollection::control::eventsNamed("ai_intercept").size(), 1);
}

TEST_F(NoteTest, discardRestoresEveryPreviousNoteAndApplyKeepsThem)
{
    // Discard runs first, then apply, each on a fresh deck with the same old notes.
    for (const bool apply : {false, true}) {
        SCOPED_TRACE(apply);
        panel.replies.clear();
        openDeck(deck(3));
        ask();
        ASSERT_TRUE(waitForDecision());
        EXPECT_TRUE(notesOf(2).startsWith("Slide 2 ("));
        bubbleEvent("decision", {{"decision_code", apply ? "positive" : "negative"}, {"bubble_id", "B1"}});
        for (int i = 1; i <= 3; ++i) {
            if (apply)
                EXPECT_TRUE(notesOf(i).startsWith(QString("Slide %1 (").arg(i)));
            else
                EXPECT_EQ(notesOf(i), QString("old notes %1").arg(i));
        }
        EXPECT_GE(panel.find(apply ? "generate speech notes is complete" : "discarded"), 0);
        const auto uses = kdatacollection::control::eventsNamed("ai_resultuse");
        ASSERT_FALSE(uses.isEmpty());
        // The event list is not cleared between the passes, so the last entry is the one for this
        // decision. Its detail says 3 of 3 slides.
        EXPECT_EQ(uses.last().fields.value("content_detail"), makeSlideProgressDetail(3, 3));
        // The intention is destroyed through the manager before its session is deleted, and the
        // pointer is cleared so that the deleted session is not used again. The next pass opens
        // its deck anew.
        manager->destroyNavimo(QStringLiteral("s1"), {});
        delete session;
        session = nullptr;
    }
}

// Stop has two outcomes. With two notes written the user is asked whether to keep them; with none
// written there is nothing to decide, and the run ends with a plain message.
TEST_F(NoteTest, stopBeforeAnyNoteEndsAndAfterNotesOffersTheDecision)
{
    openDeck(deck(3));
    emu->on("POST", "/sdk/send_completion_msg", [](const kyextest::EmulatorRequest &r) {
        kyextest::EmulatorReply reply = kyextest::sdkCompletionReply(r);
        // Slide 3 is late by three seconds, so the run is sure to be unfinished when Stop comes.
        if (isNoteCode(GenerationFixture::functionCodeOf(r)) && slideOf(r) == 3)
            reply.withDelay(3000);
        return reply;
    });
    ask();
    // Notes are written in slide order, so a note on slide 2 means that slide 1 has its note as
    // well. That makes the count 2 of 3.
    ASSERT_TRUE(kyextest::waitFor([&] { return notesOf(2).startsWith("Slide 2 ("); }, 10000));
    stop({{"bubble_id", "B1"}});
    ASSERT_TRUE(waitForText(QCoreApplication::translate("KGenerateNoteIntention", "Generated speech notes(")));
    const int i = panel.find("Generated speech notes(");
    EXPECT_EQ(panel.text(i), QString("Generated speech notes(2/3page)"));
    EXPECT_TRUE(panel.needsDecision(i));
    EXPECT_EQ(kdatacollection::control::eventsNamed("ai_finishrequest").size(), 1);

    panel.replies.clear();
    manager->destroyNavimo(QStringLiteral("s1"), {});
    delete session;
    session = nullptr;
    openDeck(deck(2));
    emu->on("POST", "/sdk/send_completion_msg", [](const kyextest::EmulatorRequest &r) {
        // Now all requests are slow, the first step included, so Stop arrives before any note can
        // exist.
        return kyextest::sdkCompletionReply(r).withDelay(3000);
    });
    ask();
    stop({{"bubble_id", "B1"}});
    ASSERT_TRUE(waitForText("stopped generating speech notes"));
}

// A step's answer that arrives after Stop sends no next step: slide 3 names
// no kind, so it asks for its page type, and that answer comes once the run
// has stopped with two notes written.
TEST_F(NoteTest, anAnswerAfterStopSendsNoNextRequest)
{
    QJsonArray slides = deck(3);
    QJsonObject third = slides[2].toObject();
    // Without its kind the slide cannot be mapped to a note code directly, which forces the extra
    // request ppt_note_type.
    third.remove("model_type");
    third.insert("layout", "custom");
    // The object taken from the array is a copy, so the changed slide has to be put back.
    slides[2] = third;
    openDeck(slides);
    emu->on("POST", "/sdk/send_completion_msg", [](const kyextest::EmulatorRequest &r) {
        kyextest::EmulatorReply reply = kyextest::sdkCompletionReply(r);
        if (GenerationFixture::functionCodeOf(r) == "ppt_note_type")
            reply.withDelay(1500);
        return reply;
    });
    ask();
    // Joins the codes of all requests so far. Comparing two such strings shows whether anything
    // was sent in between, and the string also serves as the failure message.
    auto codes = [this] {
        QStringList out;
        for (const auto &r : completionRequests())
            out << functionCodeOf(r);
        return out.join(",").toStdString();
    };
    // Both conditions are needed: two written notes make Stop keep the run for a decision, and the
    // type request must be out so that its answer can arrive late.
    ASSERT_TRUE(kyextest::waitFor([&] {
        return notesOf(2).startsWith("Slide 2 (") && QString::fromStdString(codes()).contains("ppt_note_type");
    }, 10000)) << codes();
    const std::string before = codes();
    stop({{"bubble_id", "B1"}});
    // Waits out the delayed type answer. Comparing at once would pass without the answer having
    // arrived.
    ASSERT_TRUE(kyextest::waitUntilIdle());
    EXPECT_EQ(codes(), before) << "the type answer came after Stop";
    EXPECT_EQ(notesOf(3), QStringLiteral("old notes 3"));
}

TEST_F(NoteTest, retryAfterNotesRegeneratesAndUndoesTheEarlierNotesAtTheFirstNewWrite)
{
    openDeck(deck(3));
    ask();
    ASSERT_TRUE(waitForDecision());
    // Undo steps carry the translated name, so the count uses the same translation.
    const QString step = QCoreApplication::translate("kyexnavimo_translate", "generateNote");
    ASSERT_EQ(undoStack().count(step), 3);
    // Marks the end of the first run in the request log; everything from this index on belongs to
    // the retry.
    const int before = completionRequests().size();
    panel.replies.clear();
    bubbleEvent("custom_decision", {{"bubble_id", "B1"}, {"action_key", "retry"}});
    EXPECT_GE(panel.find("retrying"), 0);
    ASSERT_TRUE(waitForDecision());
    // Still three and not six: the steps of the first run were undone before the new ones were
    // added.
    EXPECT_EQ(undoStack().count(step), 3);
    int noteRequests = 0;
    const auto requests = completionRequests();
    for (int i = before; i < requests.size(); ++i)
        noteRequests += isNoteCode(functionCodeOf(requests[i])) ? 1 : 0;
    EXPECT_EQ(noteRequests, 3);
    // Discarding after a retry leads back to the notes from before the first run, not to those the
    // first run wrote.
    bubbleEvent("decision", {{"decision_code", "negative"}, {"bubble_id", "B1"}});
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(notesOf(i), QString("old notes %1").arg(i));
}

TEST_F(NoteTest, usageEventsCarryTheFeatureAndRequestFields)
{
    openDeck(deck(2));
    ask();
    ASSERT_TRUE(waitForDecision());
    const auto created = kdatacollection::control::eventsNamed("ai_createrequest");
    // One event is recorded for each request, so both counts must agree whatever number of steps
    // the run takes.
    ASSERT_EQ(created.size(), completionRequests().size());
    EXPECT_EQ(created.first().fields.value("function_code"), QString("ppt_note_request"));
    const auto results = kdatacollection::control::eventsNamed("ai_requestresult");
    ASSERT_FALSE(results.isEmpty());
    for (const auto &e : results)
        EXPECT_EQ(e.fields.value("result"), QString("success"));
    // Every request carries the feature code in its billing data.
    for (const auto &r : completionRequests())
        EXPECT_EQ(r.json().value("data").toObject().value("biz_body").toObject().value("billing_data").toObject().value("intention_code").toString(),
                  QString("zep_yex_generate_note"));
}

TEST(NoteGenerator, pageTypeWordsAndSlideKinds)
{
    // When a reply names two types, the position in the text does not decide: startpage wins
    // although endpage comes first.
    EXPECT_EQ(kyexnotesteps::noteCodeForTypeReply("endpage or startpage"), QString("ppt_note_startpage"));
    EXPECT_EQ(kyexnotesteps::noteCodeForTypeReply("a catalogpage"), QString("ppt_note_catalogpage"));
    // A reply without a known type word falls back to the content page, so a slide always has a
    // note code to go on with.
    EXPECT_EQ(kyexnotesteps::noteCodeForTypeReply("nothing"), QString("ppt_note_contentpage"));
    EXPECT_EQ(kyexnotesteps::noteCodeForSlideKind("cover"), QString("ppt_note_startpage"));
    EXPECT_EQ(kyexnotesteps::noteCodeForSlideKind("sectionTitle"), QString("ppt_note_transitionpage"));
    EXPECT_EQ(kyexnotesteps::noteCodeForSlideKind("endPage"), QString("ppt_note_endpage"));
    EXPECT_EQ(kyexnotesteps::noteCodeForSlideKind("text"), QString("ppt_note_contentpage"));
    // The label joins the translated word and the number without a space, then adds the title
    // after one: "slide4 Budget" when the word is not translated.
    KYexNoteGenerator generator(4, "Budget", nullptr);
    EXPECT_EQ(generator.slideLabel(), QCoreApplication::translate("KYexNoteGenerator", "slide") + "4 Budget");
}

TEST_F(NoteTest, aFreeQuestionIsRecognisedAsTheNotesIntention)
{
    openDeck(deck(2));
    // No function code is sent, so the assistant has to find the intention from the words alone.
    send({{"msg_content", "please write my speaker notes"}, {"bubble_id", "B1"}});
    ASSERT_TRUE(waitForDecision()) << panel.texts().join(" | ").toStdString();
    EXPECT_TRUE(qobject_cast<KGenerateNoteIntention *>(current()));
    EXPECT_TRUE(notesOf(2).startsWith("Slide 2 ("));
}

// A request that names slides, typed in the panel: the service gives no
// note for the other slides, so their notes stay as they were.
TEST_F(NoteTest, aRequestForSomeSlidesLeavesTheNotesOfTheOthers)
{
    // Four slides give one untouched neighbour on each side of the range 2 to 3.
    openDeck(deck(4));
    send({{"msg_content", "write notes for slides 2 to 3"}, {"bubble_id", "B1"}});
    ASSERT_TRUE(waitForDecision()) << panel.texts().join(" | ").toStdString();
    EXPECT_TRUE(qobject_cast<KGenerateNoteIntention *>(current()));
    EXPECT_EQ(notesOf(1), QString("old notes 1"));
    EXPECT_TRUE(notesOf(2).startsWith("Slide 2 (")) << notesOf(2).toStdString();
    EXPECT_TRUE(notesOf(3).startsWith("Slide 3 (")) << notesOf(3).toStdString();
    EXPECT_EQ(notesOf(4), QString("old notes 4"));
    // Applying must not write to the slides that got no note, so slide 1 is read again afterwards.
    bubbleEvent("decision", {{"decision_code", "positive"}, {"bubble_id", "B1"}});
    EXPECT_EQ(notesOf(1), QString("old notes 1"));
    EXPECT_TRUE(notesOf(3).startsWith("Slide 3 ("));
}

TEST_F(NoteTest, requestsThatCannotBeSentAreAnsweredWithTheRetryBubble)
{
    // With this setting the channel is refused before anything leaves, which is why the request
    // log stays empty although the panel reports a network error.
    vrx::KPluginsSettings().setValue(QLatin1String(knavimosdk::control::kRefuseChannelsKey), true);
    openDeck(deck(2));
    ask();
    ASSERT_TRUE(waitForText("network anomaly")) << panel.texts().join(" | ").toStdString();
    EXPECT_TRUE(completionRequests().isEmpty());
    stop({{"bubble_id", "B1"}});
    ASSERT_TRUE(kyextest::waitFor([&] { return current() == nullptr; }, 15000));

    panel.replies.clear();
    KYexHostControl::setCurrentSlide(presentation.get(), 1);
    // The second intention rewrites selected text, so slide 1 is made current and shape 3, the one
    // with the points, is selected. The setting still holds, and the text must survive the failed
    // request.
    ASSERT_TRUE(KYexSelectionControl::selectShapes(presentation.get(), {3}));
    send({{"function_code", "ppt_intention_change_page_nl_onetitle"}, {"msg_content", "shorter"}, {"bubble_id", "B2"}});
    ASSERT_TRUE(waitForText("network anomaly")) << panel.texts().join(" | ").toStdString();
    EXPECT_EQ(shapeText(1, 3), QString("Point 1a\rPoint 1b"));
}
