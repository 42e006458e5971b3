// The outline stage of a topic run against the emulated session service:
// the requests and codes, the streamed outline reaching the page, style and
// scene, failures and their page messages, replies after a stop, a box
// without chat session; the remote switches in a child process.
#include "emulatedboxtest.h"
#include "generation/kgeneratepptcontrollerv2.h"
#include "generation/krequestpromptpool.h"

#include "../panels/panelstestenv.h"
#include "defaultscenario.h"
#include "kyextestutil.h"
#include "serviceemulator.h"

#include "knavimosdk/knavimosdkcontrol.h"
#include "mralite/kaccountsdkcontrol.h"
#include "mralite/kvivarorcontrol.h"
#include "vrx/ksettings.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

#include <algorithm>

namespace {
// Text that is not a JSON object gives an empty object, whose keys then read as false, 0 or an
// empty string.
QJsonObject parse(const QString &text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// openBox connects the page messages before the box is opened, run starts a topic and waits until
// its replies are in, and sentCodes and streamedItems then read what was sent and what the page
// got. The messages and the recorded requests add up until they are cleared, so a test that starts
// a run without run() has to clear them itself if it looks at one run only.
class OutlineRunTest : public EmulatedBoxTest
{
protected:
    // Pass false to leave the box without a chat session. The function returns void because the
    // ASSERT macros need it, so a failure in here does not by itself end the calling test.
    void openBox(bool session = true)
    {
        box = std::make_unique<KGeneratePptControllerV2>(doc.get(), nullptr, nullptr);
        QObject::connect(box.get(), &KGeneratePptController::sigRequestOutlineFromThemeFinished,
                         [this](const QString &, const QString &text) { pageMessages << parse(text); });
        box->openWithParams({});
        if (session) {
            box->openInfoParams();
            ASSERT_TRUE(kyextest::waitFor([&] { return !box->isSessionPending(); }));
            ASSERT_FALSE(box->sessionId().isEmpty());
        }
    }
    // The page heard that the content of the outline is in.
    bool contentFinished() const
    {
        // The finish flag alone does not do: messages about a failed outline carry it too, as
        // FailedOutlinesTellThePage expects. Both keys have to be in the same message.
        return std::any_of(pageMessages.begin(), pageMessages.end(), [](const QJsonObject &m) {
            return m.value("finish").toBool() && m.contains("pageInfo");
        });
    }
    // Starts a run and waits for its outline and content to be in.
    bool run(const QString &topic)
    {
        // Cleared before the start, or the wait below could be met by messages of the run before.
        pageMessages.clear();
        emu->clearRequests();
        box->onStartGenerate(topic);
        // Content, style and the remaining requests end independently of each other, so all three
        // are waited for. The result is false if the time runs out.
        return kyextest::waitFor([&] {
            return contentFinished() && !box->run().state().styleTag.isEmpty() && box->promptPool()->runningCount() == 0;
        });
    }
    // The codes of the outline stage's requests (content requests left out).
    QStringList sentCodes() const
    {
        // A new function code for content has to be added here, or its requests show up among the
        // codes of the outline stage and the comparisons fail.
        static const QStringList contentCodes{"ppt_generate_full_content", "yex_generate_multi_content_four",
                                              "yex_ppt_generate_full_second_content",
                                              "yex_ppt_generate_full_second_english_content"};
        QStringList codes;
        for (const auto &request : emu->requests(QStringLiteral("/sdk/send_completion_msg"))) {
            // The function code sits two objects deep in the request body, in data and there in
            // biz_body.
            const QString code =
                request.json().value("data").toObject().value("biz_body").toObject().value("function_code").toString();
            if (!contentCodes.contains(code))
                codes << code;
        }
        // Sorted because the requests do not depend on each other's order; expected strings must
        // therefore list their codes alphabetically.
        codes.sort();
        return codes;
    }
    // Joins the items of the streamed messages in order of arrival. Nothing is merged, so a
    // message that repeated earlier items would show up as duplicates in the comparison.
    QList<QPair<int, QString>> streamedItems(QString *topic = nullptr) const
    {
        QList<QPair<int, QString>> items;
        for (const QJsonObject &m : pageMessages) {
            // Closing messages and messages without an outline are not part of the stream.
            if (m.value("finish").toBool() || !m.contains("outline"))
                continue;
            // Each streamed message overwrites the topic, so the caller gets the one from the
            // last.
            if (topic)
                *topic = m.value("topic").toString();
            for (const QJsonValue &v : m.value("outline").toArray())
                items.append({v.toObject().value("level").toInt(), v.toObject().value("content").toString()});
        }
        return items;
    }

    QList<QJsonObject> pageMessages;
};
} // namespace

// Follows one topic from the three requests of the outline stage to the page messages and the
// state they leave, then runs a second topic on the same box.
TEST_F(OutlineRunTest, ATopicStreamsItsOutlineToThePage)
{
    openBox();
    ASSERT_TRUE(run(QStringLiteral("城市交通")));
    EXPECT_EQ(sentCodes().join(' ').toStdString(),
              "ppt_generate_fulltext_style yex_ppt_generate_full_second_outline_mid yex_ppt_recognize_ppt_label");
    EXPECT_EQ(box->run().state().outlineFunctionCode, QStringLiteral("yex_ppt_generate_full_second_outline_mid"));
    EXPECT_EQ(box->run().state().contentFunctionCode, QStringLiteral("yex_ppt_generate_full_second_content"));
    QString topic;
    // Level and text of each item. The title is missing on purpose: it stands in the outline text
    // as its first line but is not streamed as an item.
    const QList<QPair<int, QString>> expected{{1, "背景"}, {2, "起源"}, {1, "计划"}, {2, "第一步"}, {2, "第二步"}};
    EXPECT_EQ(streamedItems(&topic), expected);
    EXPECT_EQ(topic, QStringLiteral("城市交通"));
    EXPECT_TRUE(box->run().outline()->outlineText().startsWith(QStringLiteral("标题：城市交通\n一、背景")));
    EXPECT_EQ(box->run().state().styleTag, QStringLiteral("商务")) << "the full stop goes";
    EXPECT_EQ(box->run().state().scene, QStringLiteral("职场办公,日常办公,通用PPT")) << "an unknown label falls back";
    EXPECT_EQ(box->run().state().textLimits, (QVector<int>{12, 24, 6, 3, 6, 4}));
    EXPECT_EQ(box->requestParams().value("intention_code").toString(), QStringLiteral("zep_yex_generate_theme"));
    // The value differs from run to run, so only its length is checked.
    EXPECT_EQ(box->requestParams().value("track_id").toString().size(), 32);
    EXPECT_FALSE(box->run().state().outlineEnglish) << "the language switch is off";
    const auto outline = emu->requests(QStringLiteral("/sdk/send_completion_msg"));
    // This goes through all recorded requests, those for content included, since the intention
    // code has to be in the billing data of each.
    for (const auto &request : outline) {
        const QJsonObject data = request.json().value("data").toObject();
        EXPECT_EQ(data.value("biz_body").toObject().value("billing_data").toObject().value("intention_code").toString(),
                  QStringLiteral("zep_yex_generate_theme"));
    }

    // A second run asks again for style and scene and starts afresh.
    ASSERT_TRUE(run(QStringLiteral("毕业答辩准备")));
    // scene holds the labels joined with commas and sceneTags holds the same labels one by one.
    // Nothing of the first run's fallback may be left in either.
    EXPECT_EQ(box->run().state().scene, QStringLiteral("教育教学,论文答辩,毕业答辩"));
    EXPECT_EQ(box->run().state().sceneTags, (QStringList{"教育教学", "论文答辩", "毕业答辩"}));
}

// The first part provokes failures through a marker in the topic; the second calls
// sendOutlineErrorToPage directly, to reach combinations of run state and shown text that a run
// does not easily produce.
TEST_F(OutlineRunTest, FailedOutlinesTellThePage)
{
    openBox();
    struct Case
    {
        int code;
        bool login;
    };
    // Only 40005 asks the user to log in; the other two codes must leave the recorder at 0.
    for (const Case &c : {Case{40005, true}, Case{50014, false}, Case{50072, false}}) {
        kaccountsdk::control::recorder().reset();
        // Requests of the previous case must have ended before the messages are cleared, or a late
        // reply would be taken for the first message of this case.
        ASSERT_TRUE(kyextest::waitFor([&] { return box->promptPool()->runningCount() == 0; }));
        pageMessages.clear();
        // The topic goes into the style request as well, so that one fails with the outline.
        box->onStartGenerate(QStringLiteral("话题 [error %1]").arg(c.code));
        ASSERT_TRUE(kyextest::waitFor([&] { return !pageMessages.isEmpty(); })) << c.code;
        const QJsonObject m = pageMessages.first();
        EXPECT_EQ(m.value("code").toInt(), c.code);
        EXPECT_TRUE(m.value("finish").toBool()) << "the error stopped the run";
        EXPECT_FALSE(m.value("staypage").toBool());
        EXPECT_TRUE(box->run().state().stopped);
        EXPECT_EQ(kaccountsdk::control::recorder().count("login"), c.login ? 1 : 0) << c.code;
        // Style is a request of its own and its failure can come in later than the outline's,
        // hence the separate wait for the fallback name.
        ASSERT_TRUE(kyextest::waitFor([&] { return !box->run().state().styleTag.isEmpty(); }));
        EXPECT_EQ(box->run().state().styleTag, KGeneratePptController::tr("simple")) << "a failed style reply";
    }

    // The message itself: "finish" and "staypage" by code, run state and shown text.
    struct Message
    {
        int code;
        bool stopped, text;
        bool finish, staypage;
    };
    // With text shown and the run going on, 50072 leaves the page open and does not finish. The
    // same code on a stopped run without text finishes and leaves the page. 50014 finishes and
    // leaves it in spite of the text, while code 1 finishes but stays.
    const Message messages[] = {{50072, false, true, false, true}, {50072, true, false, true, false},
                                {50014, false, true, true, false}, {1, false, true, true, true}};
    for (const Message &m : messages) {
        // The reset comes first because the rows share one box: the second row needs an empty
        // outline after the first has added text. The stopped flag is set last so that the reset
        // cannot undo it.
        box->resetGenerateState();
        if (m.text)
            box->run().appendOutlineText(QStringLiteral("标题：x\n"), false);
        box->run().state().stopped = m.stopped;
        pageMessages.clear();
        box->sendOutlineErrorToPage(m.code);
        // The message is sent within the call, so no wait is needed.
        ASSERT_EQ(pageMessages.size(), 1);
        EXPECT_EQ(pageMessages.first().value("finish").toBool(), m.finish) << m.code;
        EXPECT_EQ(pageMessages.first().value("staypage").toBool(), m.staypage) << m.code;
    }
    // Signed in: no login.
    kaccountsdk::control::recorder().reset();
    KAccountRecord record;
    record.loginState = 1;
    kaccountsdk::control::setRecord(record);
    // The same code led to a login in the first part; with a signed-in account record it must not.
    box->sendOutlineErrorToPage(40005);
    EXPECT_EQ(kaccountsdk::control::recorder().count("login"), 0);
}

// Starting and stopping follow each other directly, so the replies come in after the stop.
TEST_F(OutlineRunTest, RepliesAfterAStopAreDropped)
{
    openBox();
    box->onStartGenerate(QStringLiteral("城市交通"));
    box->onStopGenerate();
    // Waiting for all three requests (style, label and outline) and for an empty pool makes sure
    // that the replies were there to be dropped. Without it the checks below would pass simply
    // because nothing had arrived yet.
    ASSERT_TRUE(kyextest::waitFor([&] {
        return emu->requests(QStringLiteral("/sdk/send_completion_msg")).size() == 3
               && box->promptPool()->runningCount() == 0;
    }));
    EXPECT_TRUE(pageMessages.isEmpty());
    EXPECT_TRUE(box->run().outline()->outlineText().isEmpty());
}

// Without a session nothing can be sent, so the page gets code -1, the run counts as stopped and
// the service sees no completion request.
TEST_F(OutlineRunTest, WithoutAChatSessionTheRunEndsWithAnError)
{
    openBox(false);
    box->onStartGenerate(QStringLiteral("城市交通"));
    ASSERT_TRUE(kyextest::waitFor([&] { return !pageMessages.isEmpty(); }));
    EXPECT_EQ(pageMessages.first().value("code").toInt(), -1);
    EXPECT_TRUE(box->run().state().stopped);
    EXPECT_EQ(box->promptPool()->runningCount(), 0) << "unsent requests hold no place";
    EXPECT_TRUE(emu->requests(QStringLiteral("/sdk/send_completion_msg")).isEmpty());
}

// The flat list goes to the page in three messages: first the topic, then sections and pages, then
// points and sub-points with the number of the page they belong to. Only the last one is marked as
// finished.
TEST_F(OutlineRunTest, FlattenedOutlineMessages)
{
    openBox(false);
    QList<QJsonObject> maps;
    QObject::connect(box.get(), &KGeneratePptController::sendLLMOutLineMap,
                     [&](const QString &, const QString &text) { maps << parse(text); });
    box->run().state().inputTopic = QStringLiteral("T");
    // p0 stands before any section or page, and s1 is followed by a point with no page between
    // them; both gaps have to be handled.
    box->run().state().pendingTextItems = {{OutlinePoint, "p0"},  {OutlineSection, "s1"}, {OutlinePoint, "p1"},
                               {OutlineSubPoint, "q1"}, {OutlinePage, "g2"},  {OutlinePoint, "p2"}};
    box->sendOutlineMapToPage();
    ASSERT_EQ(maps.size(), 3);
    EXPECT_EQ(maps[0], (QJsonObject{{"topic", "T"}, {"code", 0}, {"finish", false}}));
    const QJsonArray pages = maps[1].value("outline").toArray();
    // Three entries from one section and one page: s1, an empty page added to hold p1, and g2.
    ASSERT_EQ(pages.size(), 3);
    EXPECT_EQ(pages[0].toObject().value("content").toString(), QStringLiteral("s1"));
    EXPECT_EQ(pages[1].toObject(), (QJsonObject{{"level", 2}, {"content", ""}})) << "a chapter followed by a point";
    EXPECT_EQ(pages[2].toObject().value("content").toString(), QStringLiteral("g2"));
    // The page number starts at 1 for p0. s1 takes 2, the empty page takes 3, which p1 and q1
    // share, and g2 takes 4 for p2.
    QList<int> indexes;
    for (const QJsonValue &v : maps[2].value("outline").toArray())
        indexes << v.toObject().value("pageIndex").toInt();
    EXPECT_EQ(indexes, (QList<int>{1, 3, 3, 4})) << "p0 1; s1 counts, p1 after it counts again; g2 counts";
    EXPECT_TRUE(maps[2].value("finish").toBool());
}

// With the language, year-end and three-and-one switches on (read once per
// process, so in a child): identification requests, their replies and the
// codes they choose.
TEST_F(OutlineRunTest, DISABLED_ChildSwitchesOn)
{
    using namespace kvivaror::control;
    // The switches are set before the box is opened, because a value that has been read once stays
    // for the whole process.
    setMapItem(44322, QStringLiteral("openEnglishType"), valueFromJson(true));
    setMapItem(44322, QStringLiteral("isUseYearEndSummary"), valueFromJson(true));
    setMapItem(44322, QStringLiteral("isUse3And1Prompt"), valueFromJson(true));
    setMapItem(44322, QStringLiteral("isDocOutlineStream"), valueFromJson(false));
    openBox();

    struct Case
    {
        QString topic;
        QStringList identification; // sent besides style, label and outline
        QString outlineCode;
        bool english, summary;
    };
    // A topic made up of letters counts as English without asking. In "Marketing plan 2025", 13 of
    // the 17 characters other than spaces are letters, so the service is asked for the language,
    // but not for the type. Chinese topics need both requests, and the reply to the type request
    // selects the summary code. If the two requests fail, the run goes on with the ordinary
    // outline code.
    const Case cases[] = {
        {QStringLiteral("Plain English words"), {}, "yex_ppt_generate_full_second_english_outline_mid", true, false},
        // 76 % letters: the language reply decides ("English", capital E).
        {QStringLiteral("Marketing plan 2025"), {"yex_generate_ppt_language_type"},
         "yex_ppt_generate_full_second_english_outline_mid", true, false},
        {QStringLiteral("年终总结汇报"), {"yex_generate_ppt_language_type", "yex_generate_ppt_type"},
         "yex_generate_yex_zongjie", false, true},
        {QStringLiteral("城市交通"), {"yex_generate_ppt_language_type", "yex_generate_ppt_type"},
         "yex_ppt_generate_full_outline_mid", false, false},
        {QStringLiteral("话题 [msg_failed]"), {"yex_generate_ppt_language_type", "yex_generate_ppt_type"},
         "yex_ppt_generate_full_outline_mid", false, false},
    };
    for (const Case &c : cases) {
        if (c.topic.contains("msg_failed")) {
            // Only the identification requests fail; the outline comes.
            pageMessages.clear();
            emu->clearRequests();
            box->onStartGenerate(c.topic);
            // Five codes are expected here: two for identification, then style, label and outline.
            ASSERT_TRUE(kyextest::waitFor([&] { return contentFinished() && sentCodes().size() == 5; }));
        } else {
            ASSERT_TRUE(run(c.topic)) << qPrintable(c.topic);
        }
        QStringList expected = c.identification;
        expected << "ppt_generate_fulltext_style" << "yex_ppt_recognize_ppt_label" << c.outlineCode;
        // sentCodes returns its list sorted, so the expected one has to be sorted too.
        expected.sort();
        EXPECT_EQ(sentCodes().join(' ').toStdString(), expected.join(' ').toStdString()) << qPrintable(c.topic);
        EXPECT_EQ(box->run().state().outlineEnglish, c.english) << qPrintable(c.topic);
        EXPECT_EQ(box->run().state().summaryTopic, c.summary) << qPrintable(c.topic);
        if (c.summary)
            EXPECT_EQ(box->requestParams().value("function_code").toString(),
                      QStringLiteral("yex_ppt_generate_full_outline_mid"))
                << "the usage code stays the one chosen at the start";
        if (c.outlineCode == QLatin1String("yex_ppt_generate_full_outline_mid")) {
            EXPECT_EQ(box->run().state().contentFunctionCode, QStringLiteral("ppt_generate_full_content"))
                << "an earlier year-end run does not choose the codes";
            // The items are compared only for the topic without the failure marker.
            if (!c.topic.contains("msg_failed")) {
                const QList<QPair<int, QString>> expectedItems{{2, "Background"}, {2, "Plan"}};
                EXPECT_EQ(streamedItems(), expectedItems) << "markdown headings; the title heading is not streamed";
            }
        }
    }
    // Without the streamed document outline the flattened outline goes in one message.
    QList<QJsonObject> maps;
    QObject::connect(box.get(), &KGeneratePptController::sendLLMOutLineMap,
                     [&](const QString &, const QString &text) { maps << parse(text); });
    box->run().state().inputTopic = QStringLiteral("T");
    box->run().state().pendingTextItems = {{OutlineSection, "s1"}, {OutlinePage, "g1"}, {OutlinePoint, "p1"}};
    box->sendOutlineMapToPage();
    // One message holds sections, pages and points together and is marked as finished at once,
    // where FlattenedOutlineMessages gets three with the switch left alone.
    ASSERT_EQ(maps.size(), 1);
    EXPECT_EQ(maps[0], (QJsonObject{{"outline", QJsonArray{QJsonObject{{"level", 1}, {"content", "s1"}},
                                                           QJsonObject{{"level", 2}, {"content", "g1"}},
                                                           QJsonObject{{"level", 3}, {"content", "p1"}}}},
                                    {"topic", "T"},
                                    {"code", 0},
                                    {"finish", true}}));
}

// Starts this test binary again with only the disabled test selected, so that the switches are
// read in a new process and do not affect the other tests. The filter repeats the test's name as
// text and has to follow when it is renamed.
TEST(OutlineRun, SwitchesOn)
{
    QProcess child;
    child.start(kyextest::testBinary(), {QStringLiteral("--gtest_also_run_disabled_tests"),
                                         QStringLiteral("--gtest_filter=OutlineRunTest.DISABLED_ChildSwitchesOn")});
    // The limit is in milliseconds, so the child has two minutes; running out of time fails the
    // test here.
    ASSERT_TRUE(child.waitForFinished(120000));
    const QByteArray out = child.readAllStandardOutput() + child.readAllStandardError();
    EXPECT_EQ(child.exitCode(), 0) << out.constData();
    // The exit code alone is not enough: a filter that matches no test can also end with 0. The
    // summary line proves that one test did run and pass.
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.constData();
}

// prepareInfoParams starts the work according to the source type in the state: type 1 runs its
// content as a topic, type 3 treats it as pasted text.
TEST_F(OutlineRunTest, ThePagesOutlineSourceStartsTheRun)
{
    openBox();
    box->run().state().outlineSourceType = 1;
    box->run().state().outlineSourceParams = {{"content", "城市交通"}};
    box->prepareInfoParams();
    ASSERT_TRUE(kyextest::waitFor([&] { return contentFinished() && !streamedItems().isEmpty(); }));
    EXPECT_EQ(box->run().outline()->outlineTitle(), QStringLiteral("城市交通"));

    // Pasted text: style and scene are asked for, the client answers the page.
    emu->clearRequests();
    // Counts answers of either kind: the signal for pasted text, or an outline message of type 9
    // with a toast. The comparison adds 0 or 1, so other outline messages leave the count alone.
    int pasteAnswers = 0;
    QObject::connect(box.get(), &KGeneratePptController::sigRequestOutlineFromPasteFinished,
                     [&](const QString &, const QString &) { ++pasteAnswers; });
    // A failure to show as a toast comes with the outline messages.
    QObject::connect(box.get(), &KGeneratePptController::sendLLMOutLineMap, [&](const QString &, const QString &text) {
        const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
        pasteAnswers += message.value("type").toInt() == 9 && message.value("isToast").toBool();
    });
    box->run().state().outlineSourceType = 3;
    box->run().state().outlineSourceParams = {{"content", "一段粘贴的文字"}, {"productName", "zep-yex-pc"}, {"intentionCode", "paste_code"}};
    box->prepareInfoParams();
    ASSERT_TRUE(kyextest::waitFor([&] { return pasteAnswers >= 1; })) << "the client answers the page";
    // The intention code comes from the source parameters here, in place of the one a topic run
    // uses.
    EXPECT_EQ(box->requestParams().value("intention_code").toString(), QStringLiteral("paste_code"));
    // The recorded requests were cleared after the topic run, so these two belong to the pasted
    // text; no request for an outline is among them.
    ASSERT_TRUE(kyextest::waitFor([&] { return sentCodes().size() == 2; }));
    EXPECT_EQ(sentCodes().join(' ').toStdString(), "ppt_generate_fulltext_style yex_ppt_recognize_ppt_label");
}
