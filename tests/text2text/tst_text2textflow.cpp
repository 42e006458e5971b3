// Replies and failures of a text-to-text run, and a rewrite of its answer.
#include "text2texttestenv.h"

#include "panels/widgets/kxyexaigcbutton.h"
#include "panels/widgets/kyexcomboboxbuttonwidget.h"

#include "mralite/klitebutton.h"

#include <atomic>

using t2ttest::Text2TextFixture;

namespace {
class Text2TextFlow : public Text2TextFixture
{
protected:
    // A free instruction whose stream stays open after "begin": the test
    // then plays the replies itself.
    void startAwaiting()
    {
        emu().clearRequests();
        openDeck(QStringLiteral("Stay [stuck]"));
        open({{"function_code", "yex_normal"}, {"send", true}, {"item_content", "Make it formal"}});
        ASSERT_TRUE(kyextest::waitFor([&] { return composeBodies().size() == 1 && !box->currentRequestId().isEmpty(); }));
        ASSERT_TRUE(kyextest::waitFor([&] { return emu().requestCount() >= 2; }));
    }
};
} // namespace

TEST_F(Text2TextFlow, PiecesArriveInOrderAndOnlyTheControllersFirstLosesItsLeadingBlanks)
{
    startAwaiting();
    const QString id = box->currentRequestId();
    // The first piece ends between two words: its blank stays.
    box->onResponseContentResult(id, part("reply", "  Dear team, there is no "));
    box->onResponseContentResult(id, part("reply", "text. "));
    box->onResponseContentResult(id, part("done", ""));
    ASSERT_TRUE(waitForAnswers(1));
    EXPECT_EQ(box->contentWidget()->textView()->toPlainText(), "Dear team, there is no text. ");
    EXPECT_EQ(box->resultText(), "Dear team, there is no text. ");
    EXPECT_EQ(kdatacollection::control::eventsNamed("ai_requestresult").last().fields.value("result"), "success");
    EXPECT_EQ(kdatacollection::control::eventsNamed("ai_finishrequest").last().fields.value("scene"), "finish");
    EXPECT_FALSE(kdatacollection::control::eventsNamed("ai_finishrequest").last().fields.value("total_duration").isEmpty());
    const QString firstDuration = kdatacollection::control::eventsNamed("ai_requestresult").last().fields.value("first_duration");

    // The first piece of a later request keeps its blanks.
    box->onAdjustContent({{"function_code", "yex_generate_text_polishing"}});
    ASSERT_TRUE(kyextest::waitFor([&] { return composeBodies().size() == 2 && box->currentRequestId() != id; }));
    const QString second = box->currentRequestId();
    box->onResponseContentResult(second, part("reply", "  again"));
    box->onResponseContentResult(second, part("done", "."));
    ASSERT_TRUE(waitForAnswers(2));
    EXPECT_EQ(box->contentWidget()->historyTexts().at(1), "  again.");
    EXPECT_EQ(kdatacollection::control::eventsNamed("ai_requestresult").last().fields.value("first_duration"), firstDuration);
}

TEST_F(Text2TextFlow, AnotherRequestsReplyIsIgnoredAndKeepsTheTimeOut)
{
    startAwaiting();
    const QString id = box->currentRequestId();
    ASSERT_TRUE(box->isReplyTimerActive());
    box->onResponseContentResult("another-request", part("reply", "stray"));
    box->onResponseContentResult("another-request", part("done", "", 500));
    EXPECT_TRUE(box->isReplyTimerActive());
    EXPECT_EQ(box->currentRequestId(), id);
    EXPECT_TRUE(box->resultText().isEmpty());
    EXPECT_TRUE(toastText().isEmpty());
    // A theme reply nobody waits for changes nothing either.
    box->onResponseThemeResult("another-request", part("done", "theme"));
    EXPECT_EQ(box->currentRequestId(), id);
    EXPECT_TRUE(box->isReplyTimerActive());
}

TEST_F(Text2TextFlow, StuckStreamTimesOut)
{
    startAwaiting();
    box->setReplyTimeout(300);
    const QString id = box->currentRequestId();
    box->onResponseContentResult(id, part("begin", "")); // a reply restarts the wait
    ASSERT_TRUE(kyextest::waitFor([&] { return !toastText().isEmpty(); }));
    EXPECT_EQ(toastText(), "Network error.Please try again later");
    EXPECT_EQ(box->usageParams().value("fail_reason").toInt(), 401);
    EXPECT_EQ(box->usageParams().value("result").toString(), "fail");

    // The next request's result does not carry the old failure reason.
    box->setReplyTimeout(120000);
    box->onAdjustContent({{"function_code", "yex_generate_text_polishing"}});
    ASSERT_TRUE(kyextest::waitFor([&] { return composeBodies().size() == 2 && !box->currentRequestId().isEmpty(); }));
    box->onResponseContentResult(box->currentRequestId(), part("done", "ok"));
    const auto results = kdatacollection::control::eventsNamed("ai_requestresult");
    ASSERT_FALSE(results.isEmpty());
    EXPECT_EQ(results.last().fields.value("result"), "success");
    EXPECT_EQ(results.last().fields.value("fail_reason"), "");
}

TEST_F(Text2TextFlow, FailureCodes)
{
    struct Case
    {
        int code;
        const char *toast;
        bool dialogKept;
        bool stopped;
    };
    const Case cases[] = {
        {401, "Network error.Please try again later", true, false},
        {500, "Network error.Please try again later", true, false},
        {42, "Service is abnormal, please try again later", true, false},
        {403000002, "", false, true},
    };
    for (const Case &c : cases) {
        startAwaiting();
        box->onResponseContentResult(box->currentRequestId(), part("reply", "", c.code));
        EXPECT_EQ(toastText(), QLatin1String(c.toast)) << c.code;
        EXPECT_EQ(box->usageParams().value("fail_reason").toInt(), c.code);
        EXPECT_TRUE(box->currentRequestId().isEmpty());
        EXPECT_EQ(box->isGenerationStopped(), c.stopped) << c.code;
        EXPECT_EQ(box->generatingDlg() != nullptr && box->generatingDlg()->isVisible(), c.dialogKept) << c.code;
        EXPECT_EQ(destroyed->count(), 0);
        delete box.data();
        klitewidgets::clearToasts();
    }
}

TEST_F(Text2TextFlow, GenerationFailedLeavesTheResultPage)
{
    // Sent at once: the whole box closes.
    startAwaiting();
    box->onResponseContentResult(box->currentRequestId(), part("reply", "", 50014));
    EXPECT_EQ(toastText(), "Generation failed. Please adjust the content and try again later");
    EXPECT_EQ(destroyed->count(), 1);
    delete box.data();

    // Typed in the box: back to the instruction input.
    emu().clearRequests();
    open({{"function_code", "yex_normal"}});
    box->onStartGenerate("Make it formal", "yex_normal");
    ASSERT_TRUE(kyextest::waitFor([&] { return composeBodies().size() == 1 && !box->currentRequestId().isEmpty(); }));
    ASSERT_TRUE(kyextest::waitFor([&] { return emu().requestCount() >= 2; }));
    kdatacollection::control::clear();
    box->onResponseContentResult(box->currentRequestId(), part("reply", "", 50014));
    EXPECT_EQ(destroyed->count(), 0);
    EXPECT_EQ(box->currentPage(), 0);
    EXPECT_EQ(kdatacollection::control::eventsNamed("ai_funcshow").last().fields.value("page_name"), "input_page");
}

// An answer the service refuses after some of it came (the content cannot be
// used): none of its pieces is left as the result, and the next request's
// result is its own answer alone.
TEST_F(Text2TextFlow, ARefusedAnswerLeavesNoneOfItsPiecesAsTheResult)
{
    for (const int code : {50014, 403000004}) {
        SCOPED_TRACE(code);
        emu().clearRequests();
        openDeck(QStringLiteral("Stay [stuck]"));
        // Typed in the box, so that the refusal goes back to its input.
        open({{"function_code", "yex_normal"}});
        box->onStartGenerate("Make it formal", "yex_normal");
        ASSERT_TRUE(kyextest::waitFor([&] { return composeBodies().size() == 1 && !box->currentRequestId().isEmpty(); }));
        box->onResponseContentResult(box->currentRequestId(), part("reply", "R. Half of it"));
        ASSERT_TRUE(kyextest::waitFor([&] { return box->generatingDlg()->resultPlainText() == "R. Half of it"; }));
        box->onResponseContentResult(box->currentRequestId(), part("reply", "", code));
        EXPECT_EQ(toastText(), "Generation failed. Please adjust the content and try again later");
        EXPECT_EQ(box->currentPage(), 0);
        EXPECT_EQ(box->resultText().toStdString(), "");
        EXPECT_EQ(box->generatingDlg()->resultPlainText().toStdString(), "");
        EXPECT_EQ(box->contentWidget()->historyCount(), 0);

        // Asked again: the result is the new answer, without the refused one.
        box->onStartGenerate("Make it shorter", "yex_normal");
        ASSERT_TRUE(kyextest::waitFor([&] { return composeBodies().size() == 2 && !box->currentRequestId().isEmpty(); }));
        box->onResponseContentResult(box->currentRequestId(), part("reply", "Whole."));
        box->onResponseContentResult(box->currentRequestId(), part("done", ""));
        ASSERT_TRUE(waitForAnswers(1));
        EXPECT_EQ(box->resultText().toStdString(), "Whole.");
        EXPECT_EQ(box->contentWidget()->historyTexts(), QStringList{"Whole."});
        delete box.data();
        klitewidgets::clearToasts();
    }
}

TEST_F(Text2TextFlow, RefusedServiceChecksTheGateAgain)
{
    startAwaiting();
    box->onResponseContentResult(box->currentRequestId(), part("reply", "", 43002));
    EXPECT_EQ(toastText(), "Service is abnormal, please try again later");
    EXPECT_EQ(box->pendingKind(), 5);
    ASSERT_TRUE(kyextest::waitFor([&] { return box->isUseBanned(); }));
    EXPECT_EQ(kentryplugin::control::recorder().count("checkAIAccess"), 2);
    EXPECT_EQ(destroyed->count(), 0); // allowed: nothing is sent, the box stays
    EXPECT_EQ(composeBodies().size(), 1);

    delete box.data();
    startAwaiting();
    kentryplugin::control::setAccessAnswer(false);
    box->onResponseContentResult(box->currentRequestId(), part("reply", "", 403000003));
    ASSERT_TRUE(kyextest::waitFor([&] { return destroyed->count() == 1; }));
}

TEST_F(Text2TextFlow, StopKeepsReceivedTextOrReturnsToTheInput)
{
    startAwaiting();
    box->onResponseContentResult(box->currentRequestId(), part("reply", "Half"));
    // stopped once the received text is typed
    ASSERT_TRUE(kyextest::waitFor([&] { return box->generatingDlg()->resultPlainText() == "Half"; }));
    box->onDlgStopGenerate();
    EXPECT_TRUE(box->isGenerationStopped());
    EXPECT_FALSE(box->isReplyTimerActive());
    EXPECT_TRUE(box->generatingDlg() && box->generatingDlg()->isVisible());
    EXPECT_EQ(kdatacollection::control::eventsNamed("ai_finishrequest").last().fields.value("scene"), "discontinue");
    box->onResponseContentResult(box->currentRequestId(), part("reply", " more"));
    EXPECT_EQ(box->resultText(), "Half");
    delete box.data();

    startAwaiting();
    box->onDlgStopGenerate();
    EXPECT_FALSE(box->generatingDlg() && box->generatingDlg()->isVisible());
    EXPECT_EQ(box->currentPage(), 0);
}

TEST_F(Text2TextFlow, StreamedRunThroughTheEmulatorWithLateParts)
{
    openDeck(QStringLiteral("Slow [late] text"));
    open({{"function_code", "yex_normal"}, {"send", true}, {"item_content", "Shorter"}});
    ASSERT_TRUE(kyextest::waitFor([&] { return !box->resultText().isEmpty(); }));
    const QString partial = box->resultText();
    ASSERT_TRUE(waitForAnswers(1));
    EXPECT_TRUE(box->contentWidget()->textView()->toPlainText().startsWith(partial));
    EXPECT_EQ(box->contentWidget()->textView()->toPlainText(), "Rewritten (Shorter): Slow [late] text");
    // A free instruction sends its selection as context, with no theme request.
    const QJsonObject replace = composeBodies().value(0).value("system_prompt").toObject().value("attrs").toObject()
                                    .value("prompt_replace").toObject();
    EXPECT_EQ(replace.value("context_selection").toString(), "Slow [late] text");
    EXPECT_EQ(composeCodes().join(","), "yex_normal");
    EXPECT_EQ(composeBodies().size(), 1);
}

TEST_F(Text2TextFlow, NothingSelectedSendsNoEarlierText)
{
    openDeck();
    KYexSelectionControl::clearSelection(presentation.get());
    // Sent from the box (an entry sending at once with nothing selected closes).
    open({{"function_code", "yex_normal"}});
    box->onStartGenerate("Write a slogan", "yex_normal");
    // Left from an earlier request; the access answer is still to come.
    box->instructionParamsRef().insert("text", "stale");
    box->instructionParamsRef().insert("count", 99);
    ASSERT_TRUE(waitForAnswers(1));
    // the content request (theme requests go first)
    QJsonObject replace;
    for (const QJsonObject &b : composeBodies()) {
        const QJsonObject r = b.value("system_prompt").toObject().value("attrs").toObject().value("prompt_replace").toObject();
        if (r.value("require") == "Write a slogan")
            replace = r;
    }
    ASSERT_FALSE(replace.isEmpty());
    EXPECT_EQ(replace.value("text"), "");
    EXPECT_FALSE(replace.contains("count"));
}

// Rewrite as the user meets it: the rewrite button under an answer sends the
// request again, the panel goes back to generating, and when the service's
// next answer is in, that answer shows and the panel's buttons are usable
// again.
TEST_F(Text2TextFlow, RewriteShowsTheNextAnswerWithTheButtonsUsableAgain)
{
    // The service words its second answer differently.
    std::atomic<int> contentAnswers{0};
    emu().setReplyFilter([&](const kyextest::EmulatorRequest &r, const kyextest::EmulatorReply &reply) {
        QJsonObject data = r.json().value("data").toObject();
        QJsonObject prompt = data.value("system_prompt").toObject();
        if (prompt.value("id").toString() != "yex_generate_text_polishing" || ++contentAnswers < 2)
            return reply;
        QJsonObject attrs = prompt.value("attrs").toObject();
        QJsonObject replace = attrs.value("prompt_replace").toObject();
        replace.insert("text", "A second take: we shipped the release on time.");
        attrs.insert("prompt_replace", replace);
        prompt.insert("attrs", attrs);
        data.insert("system_prompt", prompt);
        return kyextest::text2TextComposeReply(data);
    });
    struct FilterOff
    {
        ~FilterOff() { emu().setReplyFilter(nullptr); }
    } filterOff;

    openDeck();
    // Sent from the box: its panel has the return button.
    open({{"function_code", "yex_generate_text_polishing"}, {"Title", "Polish"}});
    box->onStartGenerate("", "yex_generate_text_polishing");
    ASSERT_TRUE(waitForAnswers(1));
    KText2TextContentWidget *panel = box->contentWidget();
    ASSERT_TRUE(panel && panel->returnButton());
    const auto usable = [](QWidget *w) { return w && w->isVisible() && w->isEnabled(); };
    const auto decisionButtons = [&] {
        QList<KLiteButton *> buttons;
        for (KLiteButton *b : panel->resultPanel()->findChildren<KLiteButton *>()) {
            if (b->text() == "rewrite" || b->text() == "continue write" || b->text() == "deprecated")
                buttons << b;
        }
        return buttons;
    };
    ASSERT_EQ(decisionButtons().size(), 3);
    KLiteButton *rewrite = nullptr;
    for (KLiteButton *b : decisionButtons())
        rewrite = b->text() == "rewrite" ? b : rewrite;
    ASSERT_TRUE(usable(rewrite));
    EXPECT_EQ(panel->textView()->toPlainText(), "Our team delivered the release on schedule.");

    // The panel goes back to generating once the gate let the request go.
    bool wasGenerating = false;
    QObject::connect(panel, &KText2TextContentWidget::sigFuncShow, panel, [&] {
        wasGenerating = wasGenerating || (panel->isGenerating() && !panel->returnButton()->isEnabled());
    });
    rewrite->click();
    ASSERT_TRUE(waitForAnswers(2));
    EXPECT_TRUE(wasGenerating);
    EXPECT_EQ(composeCodes().count("yex_generate_text_polishing"), 2);
    EXPECT_EQ(box->contentWidget(), panel);
    EXPECT_EQ(panel->textView()->toPlainText(), "A second take: we delivered the release on schedule.");
    EXPECT_EQ(panel->historyTexts().last(), panel->textView()->toPlainText());
    EXPECT_FALSE(panel->isGenerating());
    EXPECT_TRUE(usable(panel->resultPanel()));
    EXPECT_TRUE(usable(panel->returnButton()));
    EXPECT_TRUE(usable(panel->closeButton()));
    EXPECT_TRUE(usable(panel->splitButton()));
    for (KLiteButton *b : decisionButtons())
        EXPECT_TRUE(usable(b)) << b->text().toStdString();
    EXPECT_TRUE(usable(panel->previousButton())); // back to the first answer
}
