// The one-click presentation through the assistant against the https
// emulator: page counts and outlines, the choice, the production of both
// kinds of deck, slide replies and their failures, stop, retries, the
// beautify proposal and the decisions on it.
#include "oneclicktestkit.h"

#include "intentions/generation/kgeneratepptintention.h"
#include "kyextestutil.h"
#include "models/generation/kgenerationslidesinfo.h"
#include "mralite/kdatacollection.h"

#include <QDate>
#include <QRegularExpression>
#include <QTimer>

using namespace gentest;
namespace beautify = kyexbeautify::control;

namespace {
// Takes a deck through its stages: the page count, the outline, the user's choice, the style with
// its template lookup, optional body texts, the page slides and the beautify proposal. Most tests
// begin with toOutline, which stops where the user must choose, then go on with choose and wait
// for the proposal or an error. Answers are replaced by function code through script, and those
// not replaced come from the default scenario. Results are read from the panel, the request log,
// the beautify calls and the number of slides.
constexpr const char *kCode = "ppt_generate_ppt_1_click";
// The default outline makes eight pages: title, contents, two sections, three body pages and the
// end page. With the slide already in the presentation a finished deck counts nine.
const QString kLayoutsDone = QStringLiteral("Slide is being generated8/8page");
const QString kProposal = QStringLiteral("A slideshow has been generated for you, please see the preview.");

class OneClickTest : public OneClickFixture
{
protected:
    KGeneratePPTIntention *ppt() const { return qobject_cast<KGeneratePPTIntention *>(current()); }
    bool toOutline(const QString &topic = QStringLiteral("Solar energy"))
    {
        ask(kCode, topic);
        // The outline bubble has one of two titles, depending on whether the page count had to be
        // changed, and either of them means that the choice is open.
        const bool shown = kyextest::waitFor([&] { return findArticle("outline") >= 0 || findArticle("page count") >= 0; });
        if (!shown)
            ADD_FAILURE() << "no outline; the panel showed: " << panel.texts().join(" | ").toStdString();
        return shown;
    }
    void choose(const QString &actionKey, const QString &decision = QString())
    {
        // An action key and a decision code travel in the same event; a test fills one of them and
        // leaves the other empty, or sends unknown values for both.
        bubbleEvent("process_decision", {{"bubble_id", "B1"}, {"action_key", actionKey}, {"decision_code", decision}});
    }
    bool waitForProposal(int runs = 1)
    {
        // The call count alone is not enough, as the proposal bubble appears only after the
        // control has answered. Asking for several runs needs a call log that was not cleared in
        // between.
        return kyextest::waitFor(
            [&] { return beautifyCalls("execAction").size() >= runs && findArticle(kProposal) >= 0; });
    }
    // The slide answers of the pages whose title holds the words.
    void scriptSlides(const QString &words, const std::function<kyextest::EmulatorReply()> &make)
    {
        script([words, make](const kyextest::EmulatorRequest &r, kyextest::EmulatorReply *reply) {
            const QJsonObject biz = r.json().value("data").toObject().value("biz_body").toObject();
            // Page requests are told by their symbol and not by a function code. The search for
            // the words respects case, so "Part 1" finds the section page but not "Point 1 of part
            // 1".
            if (biz.value("biz_symbol").toString() != QLatin1String("ppt_generate_slide_1.0")
                || !biz.value("biz_params").toObject().value("slide").toObject().value("title").toString().contains(words))
                return false;
            *reply = make();
            return true;
        });
    }
    int count(const QString &words) const
    {
        int n = 0;
        // Counts bubbles and not occurrences, so words that appear twice in one bubble count once.
        for (const QString &text : panel.texts())
            n += text.contains(words) ? 1 : 0;
        return n;
    }
};
} // namespace

TEST_F(OneClickTest, thePageCountChoosesTheOutlineCodeAndTrimsTheOutline)
{
    struct Case
    {
        QString count;
        int lines; // of the outline answer, an empty line between each
        QString code;
        int kept; // lines shown; -1: the answer as it came
        QString title;
    };
    const QString done = "The outline content has been generated.";
    // A deck of n pages shows n - 2 outline lines, the topic line included: a count of 11 keeps 9
    // of 12 lines. Counts up to 11 use the "outlined" code and 12 the other one. Without a usable
    // count the answer is shown as it came. When the answer is too short the count follows it: 10
    // pages need 8 lines, 6 came, so the deck becomes 6 + 2 = 8 pages.
    const Case cases[] = {
        {"many", 6, "ppt_generate_fulltext_outline", -1, done},
        {"0", 6, "ppt_generate_fulltext_outline", -1, done},
        {"11", 12, "ppt_generate_fulltext_outlined", 9, done},
        {"12", 12, "ppt_generate_fulltext_outline", 10, done},
        {"3", 6, "ppt_generate_fulltext_outlined", 4, done},
        {"10", 12, "ppt_generate_fulltext_outlined", 8, done},
        {"10", 6, "ppt_generate_fulltext_outlined", 6, "the page count has been adjusted to 8 page"},
        {"10", 8, "ppt_generate_fulltext_outlined", 8, done},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.count.toStdString() + " " + std::to_string(c.lines));
        QStringList outline{"主题：Solar"};
        // The topic counts as the first line, so six lines mean the topic and five points. With an
        // empty line before each point the answer text has eleven lines.
        for (int i = 1; i < c.lines; ++i)
            outline << QString() << QStringLiteral("%1.1 Point %1").arg(i);
        const QString count = c.count;
        const QString text = outline.join('\n');
        script([count, text](const kyextest::EmulatorRequest &r, kyextest::EmulatorReply *reply) {
            const QString code = functionCodeOf(r);
            if (code == "ppt_generate_fulltext_number")
                *reply = answerPart(count);
            else if (code.startsWith("ppt_generate_fulltext_outline"))
                *reply = answerPart(text);
            else
                return false;
            return true;
        });
        panel.replies.clear();
        // Without clearing, the requests of earlier cases with the same code would be counted too.
        svc->clearRequests();
        ASSERT_TRUE(toOutline());
        ASSERT_EQ(requestsOf(c.code).size(), 1);
        EXPECT_EQ(requestsOf(c.code).first().json().value("data").toObject().value("biz_body").toObject()
                      .value("function_parameters").toObject().value("input").toString(),
                  QString("Solar energy"));
        const int at = findArticle(c.title);
        ASSERT_GE(at, 0) << panel.texts().join(" | ").toStdString();
        const QString content = bubbleOf(at).value("bubble_data").toMap().value("content").toString();
        if (c.kept < 0) {
            EXPECT_EQ(content, text);
        } else {
            // The lines are counted after trimming, and none of them may be empty, so the empty
            // lines of the answer do not use up the page count.
            EXPECT_EQ(content.split('\n').size(), c.kept);
            EXPECT_FALSE(content.split('\n').contains(QString()));
        }
        // Ends the intention, so that the next case starts with a new one and not in the middle of
        // this run.
        stop(QVariantMap());
        ASSERT_TRUE(waitForEnd());
    }
}

// The service's own reading of the count asked for, in words or digits: an
// outline of that many pages, or, for a count it cannot give (more than it
// makes, fewer than a deck has), the assistant's word that the count changed.
TEST_F(OneClickTest, aCountTheServiceCannotGiveIsSaid)
{
    struct Case
    {
        const char *topic;
        const char *title;
        int kept; // outline lines shown
    };
    // The same rule of two pages more than lines holds here: 40 is cut to 30 pages with 28 lines,
    // and two is raised to 3 pages with only the topic line left. Seven and twelve are kept and
    // show 5 and 10 lines.
    const Case cases[] = {
        {"a 40-slide deck about owls", "the page count has been adjusted to 30 page", 28},
        {"a two-slide deck about owls", "the page count has been adjusted to 3 page", 1},
        {"seven slides about owls", "The outline content has been generated.", 5},
        {"做一个十二页的猫头鹰课件", "The outline content has been generated.", 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.topic);
        panel.replies.clear();
        // The topics are UTF-8 literals, one of them in Chinese, so they are converted explicitly.
        ASSERT_TRUE(toOutline(QString::fromUtf8(c.topic)));
        const int at = findArticle(QString::fromUtf8(c.title));
        ASSERT_GE(at, 0) << panel.texts().join(" | ").toStdString();
        EXPECT_EQ(bubbleOf(at).value("bubble_data").toMap().value("content").toString().split('\n').size(), c.kept);
        stop(QVariantMap());
        ASSERT_TRUE(waitForEnd());
    }
}

TEST_F(OneClickTest, theChoiceOnTheOutline)
{
    struct Case
    {
        QString key;
        QString decision;
        int styleRequests;
        bool full;
        QString text; // shown by the choice
    };
    // An action key and a positive decision lead to the same style step; only generateLayout
    // leaves the body texts out. An unknown key with an unknown decision must change nothing.
    const Case cases[] = {
        {"generatePpt", "", 1, true, "The theme is being prepared for you..."},
        {"generateLayout", "", 1, false, "The theme is being prepared for you..."},
        {"", "positive", 1, true, "The theme is being prepared for you..."},
        {"", "negative", 0, false, "One-click slide generation has been canceled"},
        {"other", "maybe", 0, false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key.toStdString() + c.decision.toStdString());
        kdatacollection::control::clear();
        svc->clearRequests();
        panel.replies.clear();
        // The style request stays unanswered, so the run waits there.
        ASSERT_TRUE(toOutline("Solar energy [silence]"));
        // The outline bubbles go away, so the text waited for next can only come from the choice.
        panel.replies.clear();
        choose(c.key, c.decision);
        if (!c.text.isEmpty())
            ASSERT_TRUE(waitForText(c.text));
        // The three requests are the page count, the outline and the style.
        if (c.styleRequests > 0)
            EXPECT_TRUE(svc->waitForRequests("/sdk/send_completion_msg", 3));
        // A cancelled run has already ended, so this case skips the checks that need a live
        // intention.
        if (c.decision == "negative") {
            ASSERT_TRUE(waitForEnd());
            EXPECT_EQ(count("canceled"), 1);
            QStringList answers;
            for (const auto &event : kdatacollection::control::eventsNamed("ai_resultuse"))
                answers << event.fields.value("answer_use");
            EXPECT_TRUE(answers.contains("abandon")) << answers.join(',').toStdString();
            continue;
        }
        ASSERT_TRUE(ppt());
        if (c.styleRequests == 0) {
            EXPECT_TRUE(panel.replies.isEmpty());
            // Still the code of the outline step, so the user can choose again after an event that
            // was not understood.
            EXPECT_EQ(ppt()->stepFunctionCode(), QString("ppt_generate_fulltext_outlined"));
        } else {
            EXPECT_EQ(requestsOf("ppt_generate_fulltext_style").size(), 1);
            EXPECT_EQ(ppt()->fullContent(), c.full);
            EXPECT_EQ(ppt()->stepFunctionCode(), QString("ppt_generate_fulltext_style"));
        }
        // A stop before the pages says so and ends.
        stop({{"bubble_id", "B1"}});
        ASSERT_TRUE(waitForText("stopped GeneratePPT"));
        ASSERT_TRUE(waitForEnd());
    }
}

TEST_F(OneClickTest, layoutsOnlySendsNoBodyTextAndEndsInTheProposal)
{
    ASSERT_TRUE(toOutline());
    choose("generateLayout");
    ASSERT_TRUE(waitForProposal());
    EXPECT_TRUE(requestsOf("ppt_generate_fulltext_content").isEmpty());
    // Title, contents, two sections and the end page are requested; the
    // three body pages are passed over and get the outline's own slide.
    EXPECT_EQ(slideRequests().size(), 5);
    // Each requested page led to one download, while the body pages were never fetched.
    EXPECT_EQ(svc->requests("/oneclick/slide.pptx").size(), 5);
    EXPECT_EQ(slides(), 9);
    EXPECT_EQ(slideTitle(1), QString("Existing slide"));
    // Slide 1 was there before and slide 2 is the title page, so the contents page is the third.
    EXPECT_EQ(slideTitle(3), QString("目录"));
    EXPECT_GE(panel.find(kLayoutsDone), 0);
    EXPECT_GE(panel.find("Slide is being generated0/8page"), 0);

    // The style template lookup: the style word alone, the app's headers.
    const auto lookups = svc->requests("/api/easy/v3/stylembs/aiExpSource");
    ASSERT_EQ(lookups.size(), 1);
    // The filter holds the style answer as its only tag, in the same form in which it reaches the
    // beautify action later.
    EXPECT_EQ(lookups.first().json().value("filter").toObject().value("styleTags").toArray(),
              QJsonArray{"商务。"});
    EXPECT_EQ(lookups.first().header("Qelt-Client-Entrance"), QByteArray("aigc"));
    EXPECT_EQ(lookups.first().header("Qelt-Client-Type"), QByteArray("personal"));
    // The template reached the page requests and the beautify action.
    const QJsonObject page = slideRequests().first().json().value("data").toObject().value("biz_body").toObject()
                                 .value("biz_params").toObject();
    EXPECT_EQ(page.value("entrance").toString(), QString("aigc"));
    EXPECT_EQ(page.value("style_cattdx").toObject(), (QJsonObject{{"cat", "business"}, {"tdx", 7}}));
    // Every page request carries these fields and no others; a contents or
    // body page also its entries.
    for (const auto &request : slideRequests()) {
        const QJsonObject params =
            request.json().value("data").toObject().value("biz_body").toObject().value("biz_params").toObject();
        // QJsonObject returns its keys in sorted order, so the expected lists have to be written
        // sorted as well.
        EXPECT_EQ(params.keys(), (QStringList{"entrance", "slide", "style_cattdx"}));
        const QJsonObject slide = params.value("slide").toObject();
        QStringList keys{"date", "number", "page_type", "title"};
        const QString type = slide.value("page_type").toString();
        // Only these two page types carry entries. Their key sorts before "date", which is why it
        // goes to the front of the list.
        if (type == QLatin1String("contents") || type == QLatin1String("text_diagram"))
            keys.prepend("cpls");
        EXPECT_EQ(slide.keys(), keys) << type.toStdString();
        EXPECT_EQ(slide.value("date").toString(), QDate::currentDate().toString("yyyy-MM-dd"));
    }
    const auto runs = beautifyCalls("execAction");
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs.first().code, 8);
    EXPECT_EQ(runs.first().params.value("style").toStringList(), QStringList{"商务。"});
    EXPECT_TRUE(runs.first().params.value("onlyThemeTemplates").toBool());
    EXPECT_TRUE(runs.first().params.value("m_third").toBool());
    // The template id comes from the lookup answer of the default service, like the style fields
    // checked above.
    EXPECT_EQ(runs.first().params.value("tid").toInt(), 4001);
    ASSERT_EQ(kdatacollection::control::eventsNamed("ai_funcresult").size(), 1);
    EXPECT_EQ(kdatacollection::control::eventsNamed("ai_funcresult").first().fields.value("result"), QString("success"));
    // The proposal: one picture and the retry button.
    const QVariantMap proposal = bubbleOf(findArticle(kProposal));
    // The proposal counts as shown once its title is there; the picture list is checked apart from
    // that.
    EXPECT_EQ(proposal.value("bubble_data").toMap().value("images").toList().size(), 1);

    // "negative" undoes every slide.
    bubbleEvent("decision", {{"decision_code", "negative"}, {"bubble_id", "B1"}});
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(slides(), 1);
    EXPECT_GE(panel.find("discarded"), 0);
}

TEST_F(OneClickTest, theCompleteDeckAsksForBodyTextsFirstAndPositiveEndsOnce)
{
    ASSERT_TRUE(toOutline());
    choose("generatePpt");
    ASSERT_TRUE(waitForProposal());
    // One body text is asked for on each of the three body pages; the other five pages need none.
    const auto contents = requestsOf("ppt_generate_fulltext_content");
    ASSERT_EQ(contents.size(), 3);
    QStringList titles;
    for (const auto &content : contents) {
        EXPECT_EQ(parametersOf(content).value("input1").toString(), QString("Solar energy"));
        titles << parametersOf(content).value("input3").toString();
    }
    // The requests may arrive in any order, so the titles are sorted before they are compared.
    titles.sort();
    EXPECT_EQ(titles, (QStringList{"Point 1 of part 1", "Point 1 of part 2", "Point 2 of part 1"}));
    // All eight pages are requested now, as the body pages have text of their own and no longer
    // use the outline's slide.
    EXPECT_EQ(slideRequests().size(), 8);
    // Every body page's slide request follows its body text.
    const auto log = completionRequests();
    for (const auto &content : contents) {
        const QString title = parametersOf(content).value("input3").toString();
        // Both positions are found by the page title, which the body text request carries as
        // input3 and the slide request as its title.
        int contentAt = -1, slideAt = -1;
        for (int i = 0; i < log.size(); ++i) {
            if (functionCodeOf(log[i]) == "ppt_generate_fulltext_content"
                && parametersOf(log[i]).value("input3").toString() == title)
                contentAt = i;
            if (log[i].json().value("data").toObject().value("biz_body").toObject().value("biz_params").toObject()
                    .value("slide").toObject().value("title").toString() == title)
                slideAt = i;
        }
        EXPECT_LT(contentAt, slideAt) << title.toStdString();
    }
    EXPECT_EQ(slides(), 9);
    EXPECT_GE(panel.find("The body content is being expanded, the slides are being generated8/8page"), 0);

    // Leaves only the calls of the decision in the log, so that their exact order can be compared:
    // the control hears of the decision first and is then told to apply.
    beautify::clearCalls();
    panel.replies.clear();
    bubbleEvent("decision", {{"decision_code", "positive"}, {"bubble_id", "B1"}});
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(beautify::callNames(), (QStringList{"notifyDecision", "applyAction"}));
    EXPECT_EQ(count("One-click ppt generation is complete"), 1);
    EXPECT_EQ(slides(), 9);
}

TEST_F(OneClickTest, slideRepliesPassPagesOverOrStopOnCode500)
{
    struct Case
    {
        const char *name;
        std::function<kyextest::EmulatorReply()> reply;
        bool stops;
    };
    // The first three replies concern one page only. An http address is not fetched, a missing
    // address gives nothing to fetch, and code 401 fails that page alone. Code 500 stops the run
    // for all pages.
    const Case cases[] = {
        {"http address", [] { return kyextest::EmulatorReply::raw(R"({"data":{"msg_body":{"file_url":"http://127.0.0.1:1/x.pptx"}},"msg_finished":true})", "application/json"); }, false},
        {"no address", [] { return kyextest::EmulatorReply::raw(R"({"data":{"msg_body":{}},"msg_finished":true})", "application/json"); }, false},
        {"code 401", [] { return failurePart(401); }, false},
        {"code 500", [] { return failurePart(500); }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        beautify::clearCalls();
        svc->clearRequests();
        panel.replies.clear();
        // Just the section page "Part 1" gets the bad reply, so the other four requested pages
        // succeed.
        scriptSlides("Part 1", c.reply);
        ASSERT_TRUE(toOutline());
        choose("generateLayout");
        if (!c.stops) {
            ASSERT_TRUE(waitForProposal());
            // Four downloads instead of five, yet the deck still has nine slides, because the page
            // passed over gets the outline's own slide.
            EXPECT_EQ(svc->requests("/oneclick/slide.pptx").size(), 4);
            EXPECT_EQ(slides(), 9);
            bubbleEvent("decision", {{"decision_code", "negative"}, {"bubble_id", "B1"}});
            ASSERT_TRUE(waitForEnd());
            continue;
        }
        ASSERT_TRUE(waitForText("network anomaly, generate slide failed"));
        ASSERT_TRUE(waitForText("page slides"));
        const int decision = panel.find("page slides");
        ASSERT_GE(decision, 0);
        // How many pages were ready before the failure depends on the order of the replies, so the
        // pattern accepts any digit.
        EXPECT_TRUE(QRegularExpression("^generated\\d/8page slides$").match(panel.text(decision)).hasMatch());
        EXPECT_TRUE(panel.needsDecision(decision));
        ASSERT_TRUE(ppt());
        EXPECT_TRUE(ppt()->isStopped());
        // A stop on top offers no second decision; no beautify runs.
        stop({{"bubble_id", "B1"}});
        // Lets anything the second stop may have queued reach the panel before the decisions are
        // counted.
        QCoreApplication::processEvents();
        EXPECT_EQ(count("page slides"), 1);
        EXPECT_TRUE(beautifyCalls("execAction").isEmpty());
        bubbleEvent("decision", {{"decision_code", "negative"}, {"bubble_id", "B1"}});
        ASSERT_TRUE(waitForEnd());
        // Discarding a partly built deck removes the pages that were already inserted.
        EXPECT_EQ(slides(), 1);
    }
}

TEST_F(OneClickTest, aStopDuringThePagesOffersOneDecisionAndDropsLateReplies)
{
    ASSERT_TRUE(toOutline());
    // Set only after the outline, so that the first steps stay quick and the slide replies are
    // still under way when Stop comes.
    kyextest::setModelLatency(400);
    choose("generateLayout");
    ASSERT_TRUE(waitForText("Slide is being generated0/8page"));
    // Page count, outline, style and the five slide requests.
    const int sent = 8;
    // A retry while the pages run sends nothing.
    bubbleEvent("retry", {{"bubble_id", "B1"}});
    stop({{"bubble_id", "B1"}});
    ASSERT_TRUE(kyextest::waitFor([&] { return panel.find("page slides") >= 0; }));
    ASSERT_TRUE(ppt());
    // The late slide replies insert nothing more.
    ASSERT_TRUE(svc->waitForRequests("/sdk/send_completion_msg", sent));
    // Taken after the stop, as some pages may already have been inserted; the number itself is not
    // fixed.
    const int before = slides();
    QEventLoop loop;
    // Runs the event loop for 900 ms, more than twice the latency of 400 ms, so that late replies
    // do arrive and could insert something. A plain sleep would not deliver them.
    QTimer::singleShot(900, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(slides(), before);
    EXPECT_EQ(completionRequests().size(), sent);
    EXPECT_EQ(count("page slides"), 1);
    EXPECT_TRUE(beautifyCalls("execAction").isEmpty());
    bubbleEvent("decision", {{"decision_code", "positive"}, {"bubble_id", "B1"}});
    ASSERT_TRUE(waitForEnd());
    // Accepting a stopped run keeps exactly the slides that were there, and no page is made up
    // for.
    EXPECT_EQ(slides(), before);
}

TEST_F(OneClickTest, retryResendsTheStepUnderWay)
{
    auto failures = std::make_shared<std::atomic<int>>(1);
    script([failures](const kyextest::EmulatorRequest &r, kyextest::EmulatorReply *reply) {
        // The counter is touched only by page count requests. The first sees 1 and fails; the
        // resent one sees 0 and goes to the default scenario.
        if (functionCodeOf(r) != "ppt_generate_fulltext_number" || failures->fetch_sub(1) <= 0)
            return false;
        *reply = failurePart(40005);
        return true;
    });
    ask(kCode, "Solar energy");
    ASSERT_TRUE(kyextest::waitFor([&] { return panel.find("network anomaly") >= 0 || panel.status(panel.replies.size() - 1) == "error"; }));
    // One request up to now shows that the failed step is not sent again by itself, only after the
    // retry event.
    ASSERT_EQ(requestsOf("ppt_generate_fulltext_number").size(), 1);
    bubbleEvent("retry", {{"bubble_id", "B1"}});
    ASSERT_TRUE(waitForText("retrying"));
    ASSERT_TRUE(kyextest::waitFor([&] { return findArticle("outline") >= 0; }));
    // Two requests in all: the failed one and the one the retry sent.
    EXPECT_EQ(requestsOf("ppt_generate_fulltext_number").size(), 2);
    EXPECT_EQ(current()->requestState(), QString("fail_retry"));
}

TEST_F(OneClickTest, retryOnTheProposalStartsAgainWithOneStyleAndUndoesTheEarlierSlides)
{
    ASSERT_TRUE(toOutline());
    choose("generateLayout");
    ASSERT_TRUE(waitForProposal());
    ASSERT_EQ(slides(), 9);
    // The button on the proposal sends a custom decision, unlike the retry event of a failed step.
    // It starts production again from the style and keeps the outline.
    bubbleEvent("custom_decision", {{"bubble_id", "B1"}, {"action_key", "retry"}});
    // Read directly after the event, before the new style answer can arrive, so this sees the
    // reset itself. Pages that still held a request id or a ready address would be taken for
    // finished ones.
    EXPECT_TRUE(ppt()->slidesInfo()->styleList.isEmpty());
    for (const SlidePageInfo &page : ppt()->slidesInfo()->pages) {
        EXPECT_TRUE(page.requestId.isEmpty());
        EXPECT_FALSE(page.fileUrlReady);
    }
    // A retry after success is reported as "retry", one after a failure as "fail_retry".
    EXPECT_EQ(current()->requestState(), QString("retry"));
    ASSERT_TRUE(kyextest::waitFor([&] { return beautifyCalls("execAction").size() == 2; }));
    // A list that had not been emptied would hold the style twice here.
    EXPECT_EQ(beautifyCalls("execAction").last().params.value("style").toStringList(), QStringList{"商务。"});
    // Eight new pages and the first slide. Had the earlier pages stayed, there would be seventeen.
    EXPECT_EQ(slides(), 9);
    EXPECT_EQ(requestsOf("ppt_generate_fulltext_style").size(), 2);
}

TEST_F(OneClickTest, onlyFinishedResultBubblesArePosted)
{
    // The callback is called directly below, so all that is needed is a live intention.
    ASSERT_TRUE(toOutline());
    struct Case
    {
        QVariantMap map;
        bool posted;
    };
    // Both conditions must hold: a bubble that is not empty and the status "finished". Each of the
    // last two cases breaks one of them.
    const Case cases[] = {
        {{{"reply_bubble", QVariantMap{{"bubble_data", "x"}}}, {"reply_status", "finished"}}, true},
        {{{"reply_bubble", QVariantMap()}, {"reply_status", "finished"}}, false},
        {{{"reply_bubble", QVariantMap{{"bubble_data", "x"}}}, {"reply_status", "process"}}, false},
    };
    for (const Case &c : cases) {
        panel.replies.clear();
        ppt()->onBeautifyCallback(c.map);
        EXPECT_EQ(panel.replies.size(), c.posted ? 1 : 0);
    }
}

TEST_F(OneClickTest, theStyleTemplateLookupChangesTheModelOnlyForAReadableFirstTemplate)
{
    struct Case
    {
        QByteArray body;
        int tid;
        int tdx;
        QString cat;
    };
    // The field tdx decides whether the first template can be read. Without it nothing changes,
    // not even the tid that was given. With it all three values are taken, and missing ones become
    // 0 or empty. A second template is ignored.
    const Case cases[] = {
        {R"({"data":{"slides":[]}})", 3310791, 20230911, "custom"},
        {R"({"data":{"slides":[{"tid":5,"cat":"x"}]}})", 3310791, 20230911, "custom"},
        {R"({"data":{"slides":[{"tdx":3}]}})", 0, 3, ""},
        {R"({"data":{"slides":[{"tid":9,"tdx":2,"cat":"a"},{"tid":10,"tdx":4,"cat":"b"}]}})", 9, 2, "a"},
        {"not json", 3310791, 20230911, "custom"},
    };
    ASSERT_TRUE(toOutline());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        svc->onJson("POST", "/api/easy/v3/stylembs/aiExpSource", c.body);
        auto info = ppt()->slidesInfo();
        // The values are set again for each case, so a result that equals them means that the
        // lookup left the model alone.
        info->defaultThemeId = 3310791;
        info->styleTdx = 20230911;
        info->styleCat = "custom";
        bool ended = false;
        ppt()->requestStyleTemplate("calm", [&] { ended = true; });
        // The callback also comes after an empty or unreadable answer, so the run can go on with
        // the values it had.
        ASSERT_TRUE(kyextest::waitFor([&] { return ended; }));
        EXPECT_EQ(info->defaultThemeId, c.tid);
        EXPECT_EQ(info->styleTdx, c.tdx);
        EXPECT_EQ(info->styleCat, c.cat);
    }
    EXPECT_EQ(svc->requests("/api/easy/v3/stylembs/aiExpSource").last().json().value("filter").toObject(),
              (QJsonObject{{"styleTags", QJsonArray{"calm"}}}));
}

TEST_F(OneClickTest, aNewerStyleTemplateLookupDropsTheEarlierOneUnheard)
{
    ASSERT_TRUE(toOutline());
    svc->onJson("POST", "/api/easy/v3/stylembs/aiExpSource", QByteArray(R"({"data":{"slides":[{"tid":9,"tdx":2,"cat":"a"}]}})"));
    auto info = ppt()->slidesInfo();
    // Lookups one after another, each dropping the one before: only the
    // last one is heard, once; the others end unheard.
    int earlier = 0;
    int last = 0;
    ppt()->requestStyleTemplate("calm", [&] { ++earlier; });
    ppt()->requestStyleTemplate("bold", [&] { ++earlier; });
    // The three calls follow each other without the event loop running, so no answer can be
    // handled in between and the first two are still open when they are replaced.
    ppt()->requestStyleTemplate("plain", [&] { ++last; });
    ASSERT_TRUE(kyextest::waitFor([&] { return last == 1; }));
    // Waits until nothing is under way, so that a late callback of a dropped lookup would still be
    // counted.
    ASSERT_TRUE(kyextest::waitUntilIdle());
    EXPECT_EQ(earlier, 0);
    EXPECT_EQ(last, 1);
    EXPECT_EQ(info->defaultThemeId, 9);
    EXPECT_EQ(svc->requests("/api/easy/v3/stylembs/aiExpSource").last().json().value("filter").toObject(),
              (QJsonObject{{"styleTags", QJsonArray{"plain"}}}));

    // Lookups of later runs go out and are heard as well.
    ppt()->requestStyleTemplate("calm", [&] { ++last; });
    // Dropping lookups must not block later ones; the counter goes from 1 to 2 because this one is
    // heard as well.
    ASSERT_TRUE(kyextest::waitFor([&] { return last == 2; }));
    ASSERT_TRUE(kyextest::waitUntilIdle());
    EXPECT_EQ(earlier, 0);
}

TEST_F(OneClickTest, anEmptyStyleEndsTheRunWithItsError)
{
    // Only the style answer is replaced, with a finished part whose content is empty. It is a
    // successful reply without a usable style, not a failed request.
    script([](const kyextest::EmulatorRequest &r, kyextest::EmulatorReply *reply) {
        if (functionCodeOf(r) != "ppt_generate_fulltext_style")
            return false;
        *reply = answerPart(QString());
        return true;
    });
    ASSERT_TRUE(toOutline());
    choose("generatePpt");
    ASSERT_TRUE(waitForText("Generating a topic failed"));
    EXPECT_EQ(panel.status(panel.find("Generating a topic failed")), QString("error"));
    EXPECT_TRUE(slideRequests().isEmpty());
    // The run ends before the template lookup, so neither a lookup nor a page request goes out and
    // the presentation keeps its single slide.
    EXPECT_TRUE(svc->requests("/api/easy/v3/stylembs/aiExpSource").isEmpty());
    EXPECT_EQ(slides(), 1);
}
