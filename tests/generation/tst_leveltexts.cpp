// The list edits of the level texts: collecting from the outline model,
// splitting "heading: text" points, merging sub-points, limits and the
// same-text batches.
#include "emulatedboxtest.h"
#include "conversion/kmultiformat2pptcontroller.h"
#include "generation/kleveltexts.h"
#include "generation/krequestpromptpool.h"

#include "models/generation/kgenerationslidesinfo.h"

#include "kyextestutil.h"


#include "mralite/klitewidgets.h"
#include "mralite/klitewidgetscontrol.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QPushButton>

namespace {
using Items = std::vector<LevelText>;

// Levels are written as plain numbers: 1 is a section, 2 a page, 3 a point and 4 a sub-point.
// Texts are read as UTF-8, so byte escapes in the tables work.
Items items(std::initializer_list<std::pair<int, const char *>> list)
{
    Items out;
    for (const auto &entry : list)
        out.push_back({static_cast<KOutLineLevel>(entry.first), QString::fromUtf8(entry.second)});
    return out;
}

// Writes a list as one comparable string, for example "1:S|2:P". The text is filled in after the
// level, so a percent sign within it is not taken for a placeholder. Nothing is escaped, so test
// texts should not contain the bar.
QString dump(const Items &list)
{
    QStringList parts;
    for (const LevelText &item : list)
        parts << QStringLiteral("%1:%2").arg(int(item.level)).arg(item.text);
    return parts.join(QLatin1Char('|'));
}

// Builds an outline item with optional children, so that a nested tree can be written as one
// expression.
std::shared_ptr<SlideStringItem> point(const QString &text, QVector<std::shared_ptr<SlideStringItem>> children = {})
{
    auto item = std::make_shared<SlideStringItem>();
    item->text = text;
    item->children = std::move(children);
    return item;
}
} // namespace

// The cover adds nothing, the section title becomes level 1, and the page without a type becomes
// level 2 with its items below it.
TEST(LevelTexts, CollectWalksSectionsAndTextPagesDepthFirst)
{
    KGenerationSlidesInfo model(QString(), false, false);
    SlidePageInfo section;
    section.pageType = QStringLiteral("sectionTitle");
    section.title = QStringLiteral("S");
    SlidePageInfo page;
    page.title = QStringLiteral("P");
    // Three levels of nesting: a holds b, and b holds c. The result has only one level below a
    // point, so b and c both come out as level 4, in depth-first order and before d.
    page.items = {point("a", {point("b", {point("c")})}), point("d")};
    SlidePageInfo cover;
    cover.pageType = QStringLiteral("cover");
    cover.title = QStringLiteral("X");
    model.pages = {cover, section, page};
    // The entry already in the list must survive, since collect appends and does not clear.
    Items list = items({{1, "kept"}});
    KLevelTexts::collect(model, list);
    EXPECT_EQ(dump(list), QStringLiteral("1:kept|1:S|2:P|3:a|4:b|4:c|3:d"));
}

// Splitting is decided for a run of neighbouring points: "Aim: grow sales" becomes point "Aim"
// with sub-point "grow sales" only if the other points of the run can be split too.
TEST(LevelTexts, NormalizeSplitsRunsOnlyWhenEveryPointHasAColon)
{
    // The second row has a point without a colon, so nothing is split and only the colons at the
    // ends of ":Aim: grow:" go. In the third row "Head: x" already has a sub-point and stays
    // whole, while "A: b" after it is split by itself. The literal with the full-width colon is
    // written in two pieces because a hex escape would otherwise swallow the "a" and "c" of "act".
    const struct
    {
        Items in;
        const char *out;
    } cases[] = {
        {items({{2, "P"}, {3, "Aim: grow sales"}, {3, "Plan\xEF\xBC\x9A" "act"}}), "2:P|3:Aim|4:grow sales|3:Plan|4:act"},
        {items({{2, "P"}, {3, ":Aim: grow:"}, {3, "no colon"}}), "2:P|3:Aim: grow|3:no colon"},
        {items({{3, "Head: x"}, {4, "sub"}, {3, "A: b"}}), "3:Head: x|4:sub|3:A|4:b"},
        {items({{1, "S"}, {2, "T"}}), "1:S|2:T"},
    };
    for (const auto &c : cases) {
        // normalize edits in place, so it works on a copy of the constant case.
        Items list = c.in;
        KLevelTexts::normalize(list);
        EXPECT_EQ(dump(list), QString::fromUtf8(c.out));
    }
}

// With points a and b on the page, the sub-points x, y and z of b become one entry "xyz". A page
// with a single point keeps its sub-points apart, and a lone sub-point has nothing to join and is
// not reported.
TEST(LevelTexts, MergeJoinsSubPointsOnlyOnPagesWithTwoPoints)
{
    const struct
    {
        Items in;
        const char *out;
        // Positions of the joined entries in the edited list, not in the input: after P, a and b
        // the text "xyz" stands at 3.
        std::vector<int> merged;
    } cases[] = {
        {items({{2, "P"}, {3, "a"}, {3, "b"}, {4, "x"}, {4, "y"}, {4, "z"}}), "2:P|3:a|3:b|4:xyz", {3}},
        {items({{2, "P"}, {3, "a"}, {4, "x"}, {4, "y"}}), "2:P|3:a|4:x|4:y", {}},
        {items({{2, "P"}, {3, "a"}, {3, "b"}, {4, "x"}}), "2:P|3:a|3:b|4:x", {}},
    };
    for (const auto &c : cases) {
        Items list = c.in;
        std::vector<int> merged;
        KLevelTexts::mergeFourthLevel(list, merged);
        EXPECT_EQ(dump(list), QString::fromUtf8(c.out));
        EXPECT_EQ(merged, c.merged);
    }
}

// The level counts from 1 while the list counts from 0: level 3 of {20, 30, 40} reads the third
// entry, 40. Level 2 of {20} has no entry and falls back to 12.
TEST(LevelTexts, MissingLimitsCountAsTwelve)
{
    EXPECT_EQ(KLevelTexts::levelLimit({20, 30, 40}, 3), 40);
    EXPECT_EQ(KLevelTexts::levelLimit({20}, 2), 12);
    EXPECT_EQ(KLevelTexts::levelLimit({}, 1), 12);
}

// Ten texts of 100 characters make two batches: the eighth text brings the first to 800 characters
// and closes it, and the remaining two go to the second.
TEST(LevelTexts, SameTextBatchesSplitAfterEightHundredCharacters)
{
    std::map<int, QString> texts;
    // The keys are even numbers, so a key cannot be mistaken for a position in the order list.
    for (int i = 0; i < 10; ++i)
        texts[i * 2] = QString(100, QLatin1Char('a' + i));
    std::vector<int> order;
    const auto batches = KLevelTexts::sameTextBatches(texts, order);
    ASSERT_EQ(batches.size(), 2u);
    // The second member is the position in order at which the batch starts: 0 for the first, 8 for
    // the next.
    EXPECT_EQ(batches[0].second, 0);
    // Eight line breaks for eight texts: each text ends with one, the last included.
    EXPECT_EQ(batches[0].first.count(QLatin1Char('\n')), 8);
    EXPECT_EQ(batches[1].second, 8);
    EXPECT_EQ(order.size(), 10u);
    // order leads from a position back to the key: the ninth text has key 8 * 2 = 16.
    EXPECT_EQ(order[8], 16);
}

// The reply holds one text per line. Blank lines are skipped and spaces trimmed, so "A", an empty
// line and " B " fill entries 0 and 1. Surplus lines C and D are dropped instead of reaching t2
// and t3, and a reply that is too short leaves t1 as it was.
TEST(LevelTexts, SameTextRepliesFillTheirBatchOnly)
{
    const struct
    {
        const char *reply;
        const char *out;
    } cases[] = {
        {"A\n\n B \r\n", "3:A|3:B|3:t2|3:t3"},
        {"A\nB\nC\nD", "3:A|3:B|3:t2|3:t3"},
        {"A", "3:A|3:t1|3:t2|3:t3"},
    };
    for (const auto &c : cases) {
        Items list = items({{3, "t0"}, {3, "t1"}, {3, "t2"}, {3, "t3"}});
        // The arguments 0 and 2 confine the batch to the first two positions of the order list,
        // although that list names four entries.
        KLevelTexts::applySameTextReply(QString::fromUtf8(c.reply), {0, 1, 2, 3}, 0, 2, list);
        EXPECT_EQ(dump(list), QString::fromUtf8(c.out));
    }
}

// A shortening pass of the controller against the emulated session service.
namespace {
// Opens a box with a ready chat session and counts the outline messages to the page, so a test can
// fill pendingTextItems, start the pass and wait for its effect.
class ShorteningPassTest : public EmulatedBoxTest
{
protected:
    void SetUp() override
    {
        EmulatedBoxTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // checked here before doc is used.
        if (HasFatalFailure())
            return;
        box = std::make_unique<KGeneratePptControllerV2>(doc.get(), nullptr, nullptr);
        QObject::connect(box.get(), &KGeneratePptController::sendLLMOutLineMap,
                         [this](const QString &, const QString &) { ++outlineMessages; });
        box->openWithParams({});
        box->openInfoParams();
        // The session is set up asynchronously. Without this wait a test could start its pass
        // before there is a session to send requests in.
        ASSERT_TRUE(kyextest::waitFor([&] { return !box->isSessionPending(); }));
    }
    int outlineMessages = 0;
};
} // namespace

// Each row gives the list before the pass, the list after it and the function codes that must have
// been sent. A text with "[model error]" brings a second request with the resend code; one with
// "[error 40005]" is not asked for again and keeps its text. The last row is only split at its
// colons, and its short texts need no request.
TEST_F(ShorteningPassTest, LongTextsAndMergedSubPointsAreRewritten)
{
    const QString third = QStringLiteral("yex_ppt_generate_abbreviation_text_less_third");
    const QString merged = QStringLiteral("yex_ppt_generate_abbreviation_fourth_text_second");
    const QString resend = QStringLiteral("yex_ppt_generate_abbreviation_text_less");
    const QString same = QStringLiteral("ppt_generate_abbreviation_first_sametext");
    const struct
    {
        Items in;
        const char *out;
        QStringList codes;
    } cases[] = {
        // A 13-character section title is shortened, a 12-character page title
        // and a long point without sub-points are not.
        {items({{1, "Thirteen char"}, {2, "Twelve chars"}, {3, "A long point without sub-points"}}),
         "1:=Thir|2:Twelve chars|3:A long point without sub-points", {third, same}},
        {items({{2, "P"}, {3, "a"}, {4, "x1"}, {3, "b"}, {4, "y1"}, {4, "y2"}}), "2:P|3:a|4:x1|3:b|4:y1y2", {merged}},
        {items({{2, "Page [model error]"}, {3, "a"}}), "2:Page|3:a", {third, resend}},
        {items({{2, "Page [error 40005]"}, {3, "a"}}), "2:Page [error 40005]|3:a", {third}},
        {items({{2, "P"}, {3, "Aim: grow"}, {3, "Plan: act"}}), "2:P|3:Aim|4:grow|3:Plan|4:act", {}},
    };
    for (const auto &c : cases) {
        // The cases share one box, so state and sent codes of the previous case have to go before
        // the next list is set.
        box->resetGenerateState();
        box->run().state().inputTopic = QStringLiteral("topic");
        outlineMessages = 0;
        box->run().state().pendingTextItems = c.in;
        box->simplifyFourthLevelText();
        // Both conditions are needed: the running count is also zero before anything has started,
        // and an outline message can go out while requests are still under way.
        ASSERT_TRUE(kyextest::waitFor([&] { return outlineMessages > 0 && box->run().shortening()->runningShorteningCount() == 0; }))
            << dump(c.in).toStdString();
        EXPECT_EQ(dump(box->run().state().pendingTextItems), QString::fromUtf8(c.out));
        // Skipping empty parts turns "nothing sent" into an empty list, which matches a row
        // without codes.
        QStringList sent = box->promptPool()->sentFunctionCodes().split(QLatin1Char(','), Qt::SkipEmptyParts);
        QStringList expected = c.codes;
        // Both lists are sorted because the order of the requests is not part of the check.
        sent.sort();
        expected.sort();
        EXPECT_EQ(sent, expected);
    }
}

// The 13-character title is over the limit and would be shortened, so an unchanged text shows that
// the reply was ignored.
TEST_F(ShorteningPassTest, RepliesAfterAStopAreDropped)
{
    box->resetGenerateState();
    box->run().state().pendingTextItems = items({{1, "Thirteen char"}});
    box->simplifyFourthLevelText();
    box->run().state().stopped = true;
    // Waits until the pool is empty, so that the checks below run after the reply and not merely
    // before it.
    ASSERT_TRUE(kyextest::waitFor([&] { return box->promptPool()->runningCount() == 0; }));
    EXPECT_EQ(outlineMessages, 0);
    EXPECT_EQ(dump(box->run().state().pendingTextItems), QStringLiteral("1:Thirteen char"));
    // The stopped flag alone left the list in place; it is onStopGenerate that empties it.
    box->onStopGenerate();
    EXPECT_TRUE(box->run().state().pendingTextItems.empty());
}

// The messages are collected in order of arrival: the outline parts come first, beginning with the
// one that names the topic, and the failure comes as the fourth and last.
TEST_F(ShorteningPassTest, AFailedShorteningTellsThePageAfterItsReply)
{
    QList<QJsonObject> messages;
    QObject::connect(box.get(), &KGeneratePptController::sendLLMOutLineMap, [&](const QString &, const QString &text) {
        messages << QJsonDocument::fromJson(text.toUtf8()).object();
    });
    box->resetGenerateState();
    box->run().state().inputTopic = QStringLiteral("topic");
    box->run().state().pendingTextItems = items({{2, "Page [error 40005]"}, {3, "a"}});
    box->simplifyFourthLevelText();
    ASSERT_TRUE(kyextest::waitFor([&] { return messages.size() == 4; }));
    EXPECT_EQ(messages.last(), (QJsonObject{{"code", 40005}, {"isAccepted", false}, {"isToast", true},
                                            {"staypage", false}, {"finish", false}}))
        << "a service code shows no dialog: the page shows a toast while the run goes on";
    EXPECT_EQ(messages.first().value("topic").toString(), QStringLiteral("topic")) << "the outline went first";
    EXPECT_FALSE(box->requestParams().value("request_id").toString().isEmpty());
}

// Runs the error handling with a scripted dialog and compares the return value, the number of
// dialogs and the single message to the page for each code.
TEST_F(ShorteningPassTest, ErrorDialogsByCode)
{
    QList<QJsonObject> messages;
    QObject::connect(box.get(), &KGeneratePptController::sendLLMOutLineMap, [&](const QString &, const QString &text) {
        messages << QJsonDocument::fromJson(text.toUtf8()).object();
    });
    QStringList shown;
    QString button;
    // The script answers each dialog in place of a user, with the button chosen for the current
    // case. It holds references to locals of this test, which is why it is taken out again at the
    // end.
    klitewidgets::setContentDialogScript([&](KLiteContentDlg *dlg) {
        shown << dlg->title() + " | " + dlg->content();
        if (button == QLatin1String("confirm"))
            dlg->button(KLiteContentDlg::Confirm)->click();
        else
            dlg->closeButton()->click();
    });
    // Code 0 reaches the page as 402 and is the only one where confirming counts as accepted; with
    // code 2 the same button still yields false. For 60001 the finish flag depends on the run:
    // false while it goes on, true once it is stopped.
    const struct
    {
        int code;
        const char *button;
        bool stopped;
        bool dialog, accepted, toast, finish;
        int pageCode;
    } cases[] = {
        {0, "confirm", false, true, true, false, true, 402},
        {0, "close", false, true, false, false, true, 402},
        {2, "confirm", false, true, false, false, true, 2},
        // Failures without a dialog of their own end the run with a toast.
        {4, "confirm", false, false, false, true, true, 4},
        {13, "confirm", false, false, false, true, true, 13},
        {11, "confirm", false, false, false, true, false, 11},
        {60001, "confirm", false, false, false, true, false, 60001},
        {60001, "confirm", true, false, false, true, true, 60001},
        {50014, "confirm", false, false, false, true, true, 50014},
    };
    for (const auto &c : cases) {
        shown.clear();
        messages.clear();
        button = QString::fromLatin1(c.button);
        box->run().state().stopped = c.stopped;
        EXPECT_EQ(box->multiFormat()->showGenerateErrorDlg(c.code), c.accepted) << c.code;
        EXPECT_EQ(shown.size(), c.dialog ? 1 : 0) << c.code;
        // Checked right after the call without waiting: the dialog is answered and the message
        // sent before showGenerateErrorDlg returns.
        ASSERT_EQ(messages.size(), 1) << c.code;
        EXPECT_EQ(messages[0], (QJsonObject{{"code", c.pageCode}, {"isAccepted", c.accepted}, {"isToast", c.toast},
                                            {"staypage", false}, {"finish", c.finish}}))
            << c.code;
    }
    shown.clear();
    box->multiFormat()->showGenerateErrorDlg(7);
    // value(0) gives an empty string when no dialog was shown, so that case fails the check
    // instead of reading past the list.
    EXPECT_TRUE(shown.value(0).contains(QStringLiteral("20000"))) << shown.value(0).toStdString();
    klitewidgets::setContentDialogScript(nullptr);
}
