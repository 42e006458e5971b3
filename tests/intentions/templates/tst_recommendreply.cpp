// A recommendation reply: the page of resources in the graphic bubble, its
// buttons, the usage events of the page and of each resource, the pool
// that "change" turns through, and every failure of the reply.
#include "recommendtestkit.h"

#include "intentions/templates/recommend/krecommendintention.h"
#include "kyextestutil.h"
#include "mralite/kxloggerlitecontrol.h"
#include "vrx/ksettings.h"

#include <QStringList>

using namespace rectest;

namespace {
// Takes the second space-separated word of resource_name as the item's number. section() gives an
// empty string when there is no second word, and that string is still appended, so the list keeps
// the length and order of the page.
QStringList imageNames(const QVariantMap &graphic)
{
    QStringList out;
    for (const QVariant &image : graphic.value("images").toList())
        out.append(image.toMap().value("origin_meta_data").toMap().value("resource_name").toString().section(' ', 1, 1));
    return out;
}

// The msg_failed member has to be present and false: the no_msg_failed row below shows that
// leaving it out is treated as a failure.
QJsonObject okData(const QJsonArray &resources)
{
    return {{"msg_failed", false}, {"msg_body", QJsonObject{{"resources", resources}}}};
}
} // namespace

// The kinds come from the INSTANTIATE_TEST_SUITE_P at the end of tst_recommendrequest.cpp, so this
// test needs that file in the same program.
TEST_P(RecommendKindTest, ReplyShowsOnePageWithButtonsAndReportsIt)
{
    const Kind kind = GetParam();
    const bool icon = QString(kind.word) == "icon";
    ASSERT_TRUE(askAndWait(kind));
    const QVariantMap reply = panel.maps.value(panel.lastGraphic());
    EXPECT_EQ(Recorder::status(reply), "finished");
    const QVariantMap bubble = reply.value("reply_bubble").toMap();
    EXPECT_TRUE(bubble.value("enable_input").toBool());
    EXPECT_TRUE(bubble.value("enable_feedback").toBool());
    EXPECT_TRUE(bubble.value("need_non_decision").toBool());
    const QVariantMap graphic = Recorder::graphic(reply);
    EXPECT_EQ(graphic.value("title").toString(), icon ? "recommend icon for you" : "recommend picture for you");
    EXPECT_EQ(graphic.value("content").toString(), icon ? "" : "no commercial license, only for personal usage.");
    EXPECT_EQ(graphic.value("column").toInt(), kind.columns);
    EXPECT_EQ(graphic.value("mode").toString(), icon ? "fixed_size" : "overflow_clipping");
    const QVariantList images = graphic.value("images").toList();
    ASSERT_EQ(images.size(), kind.page);
    QStringList positions;
    for (int i = 0; i < images.size(); ++i) {
        const QVariantMap image = images.at(i).toMap();
        const QVariantMap meta = image.value("origin_meta_data").toMap();
        const int n = i + 1;
        // The id is the metadata's id, third_id and origin run together with no separator: for the
        // first icon 1001, icon-1 and emu give "1001icon-1emu". The uuid is the hash of this whole
        // key, while resource_id is the plain number.
        EXPECT_EQ(image.value("id").toString(), QString("%1%2-%3emu").arg((icon ? 1000 : 2000) + n).arg(kind.word).arg(n));
        EXPECT_EQ(image.value("src").toString(), QString("%1/files/rec_%2_%3.png").arg(baseUrl(), kind.word).arg(n));
        EXPECT_EQ(meta.value("resource_uuid").toString(), KRecommendIntention::resourceUuid(image.value("id").toString()));
        EXPECT_EQ(meta.value("resource_id").toString(), QString::number((icon ? 1000 : 2000) + n));
        EXPECT_EQ(meta.value("resource_type").toString(), kind.word);
        EXPECT_EQ(meta.value("search_id").toString(), current()->searchId("B1"));
        EXPECT_EQ(meta.value("first_cat_name").toString(), kind.word);
        EXPECT_EQ(meta.value("origin").toString(), "emu"); // the metadata passes through
        positions.append(meta.value("element_position").toString());
        EXPECT_EQ(meta.value("pre_klm").toString(),
                  QString("fenro_zepai.ai_piclibrary.resource_list.resource[resource](%1)").arg(positions.last()));
    }
    // Positions are "column,row", both counted from 1 and filled row by row. The fifth icon has
    // index 4, so with three columns it is at 4 % 3 + 1 = 2 and 4 / 3 + 1 = 2, which gives "2,2".
    EXPECT_EQ(positions, icon ? QStringList({"1,1", "2,1", "3,1", "1,2", "2,2", "3,2"})
                              : QStringList({"1,1", "2,1", "1,2", "2,2"}));

    const QVariantList buttons = Recorder::buttons(reply);
    ASSERT_EQ(buttons.size(), 3);
    QStringList styleKeys;
    // The styles hang under the first button in key order, as a QVariantMap iterates, so a new
    // style appears at its sorted place and not at the end.
    for (const QVariant &child : buttons.at(0).toMap().value("child_nodes").toList())
        styleKeys.append(child.toMap().value("action_key").toString());
    EXPECT_EQ(styleKeys, icon ? QStringList({"all", "linear", "linear planarity", "multi color", "planarity"})
                              : QStringList({"deduction", "illustration", "picture", "portrait"}));
    EXPECT_EQ(buttons.at(0).toMap().value("text").toString(), "adjust");
    EXPECT_EQ(buttons.at(1).toMap().value("action_key").toString(), "change");
    EXPECT_EQ(buttons.at(2).toMap().value("action_key").toString(), "more");
    // The change button carries the style value of the request: pictures start with "1", the value
    // they also send as graphicalStyle, and icons start with none.
    EXPECT_EQ(buttons.at(1).toMap().value("attrs").toString(), icon ? "" : "1");

    const auto displays = events("fenro_zepai_display");
    // The order is fixed: one event per resource in page order, then the module, then the page.
    // Six icons give 6 + 2 = 8 events and four pictures 4 + 2 = 6, so the module is at index
    // kind.page.
    ASSERT_EQ(displays.size(), kind.page + 2);
    for (int i = 0; i < kind.page; ++i) {
        EXPECT_EQ(displays.at(i).fields.value("element_type"), "resource");
        EXPECT_EQ(displays.at(i).fields.value("element_position"), positions.at(i));
    }
    const auto module = displays.at(kind.page).fields;
    EXPECT_EQ(module.value("element_type"), "module");
    EXPECT_EQ(module.value("resource_count"), QString::number(kind.resources));
    // The pool turned by one page: its first item is the one after the page.
    EXPECT_EQ(module.value("policy"), (kind.page + 1) % 3 ? "free" : "member");
    EXPECT_EQ(displays.at(kind.page + 1).fields.value("element_type"), "page");
    const auto loads = events("fenro_zepai_load");
    ASSERT_EQ(loads.size(), 1);
    // toLongLong() returns 0 for text it cannot parse, which would pass the >= 0 check; the flag
    // tells a real 0 from that.
    bool numeric = false;
    EXPECT_GE(loads.first().fields.value("duration").toLongLong(&numeric), 0);
    EXPECT_TRUE(numeric);
    // The failure tests expect phase 2 as well, so it marks a request that is over, whatever its
    // outcome.
    EXPECT_EQ(current()->requestPhase(), 2);
    EXPECT_EQ(events("ai_requestresult").size(), 1);
}

// The pool works as a ring: showing a page moves its items from the front to the end. After the
// first page it reads 7,1,2,3,4,5,6, so the next six are 7 and 1 to 5, and item 6 is then at the
// front.
TEST_F(RecommendFixture, ChangeTurnsThroughThePoolInTheSameBubble)
{
    // 7 icons, a page of 6: the next page starts with the 7th and wraps.
    const QByteArray seven = kyextest::recommendationReplyPart(okData(kyextest::recommendationResources(baseUrl(), "icon", 7)));
    scriptReplies({seven});
    ASSERT_TRUE(askAndWait(kIcon));
    // Index 6 is the module event, which follows the six resource events 0 to 5.
    EXPECT_EQ(events("fenro_zepai_display").at(6).fields.value("policy"), "free"); // item 7
    EXPECT_EQ(imageNames(Recorder::graphic(panel.maps.value(panel.lastGraphic()))),
              QStringList({"1", "2", "3", "4", "5", "6"}));
    const int before = panel.maps.size();
    bubbleEvent("non_decision", {{"bubble_id", "B1"}, {"action_key", "change"}, {"attrs", ""}});
    // Checked without waiting: the new page has to be sent before bubbleEvent() returns.
    ASSERT_EQ(panel.maps.size(), before + 1);
    const QVariantMap changed = panel.last();
    EXPECT_EQ(changed.value("reply_bubble").toMap().value("bubble_id").toString(), "B1");
    EXPECT_EQ(imageNames(Recorder::graphic(changed)), QStringList({"7", "1", "2", "3", "4", "5"}));
    const auto funcResults = events("ai_funcresult");
    ASSERT_FALSE(funcResults.isEmpty());
    EXPECT_EQ(funcResults.last().fields.value("func_name"), "change");
    EXPECT_EQ(funcResults.last().fields.value("result"), "success");
    EXPECT_EQ(events("ai_resultuse").last().fields.value("answer_use"), "change");
}

TEST_F(RecommendFixture, ChangeOverAnUnusableItemFailsAndKeepsTheBubble)
{
    QJsonArray resources = kyextest::recommendationResources(baseUrl(), "icon", 7);
    // The seventh item has empty metadata. It lies outside the first page of six, so that page
    // still succeeds, but it is at the front of the pool when "change" comes.
    resources[6] = QJsonObject{{"basic_info", QJsonObject{{"image_uri", "x"}, {"metadata", QJsonObject{}}}}};
    scriptReplies({kyextest::recommendationReplyPart(okData(resources))});
    ASSERT_TRUE(askAndWait(kIcon));
    const int before = panel.maps.size();
    bubbleEvent("non_decision", {{"bubble_id", "B1"}, {"action_key", "change"}});
    // No map is sent, not even an error one, so the page already shown stays; the failure is
    // reported through ai_funcresult.
    EXPECT_EQ(panel.maps.size(), before);
    EXPECT_EQ(events("ai_funcresult").last().fields.value("result"), "fail");
    // The unusable item went to the end: the next change starts after it.
    bubbleEvent("non_decision", {{"bubble_id", "B1"}, {"action_key", "change"}});
    ASSERT_EQ(panel.maps.size(), before + 1);
    // The failed change moved just the one bad item, from x,1,2,3,4,5,6 to 1,2,3,4,5,6,x. Had it
    // turned the pool by a whole page, this list would begin with 6.
    EXPECT_EQ(imageNames(Recorder::graphic(panel.last())), QStringList({"1", "2", "3", "4", "5", "6"}));
}

// An id of "0" or "" counts as no id, and third_id takes its place as resource_id. The uuid key
// still uses the id as it was sent, so "0", "t9" and "o" are hashed as "0t9o".
TEST_F(RecommendFixture, ResourceIdAndUuidOfTheMetadata)
{
    QJsonArray resources = kyextest::recommendationResources(baseUrl(), "icon", 6);
    // toObject() returns a copy, so the change is written back at every level; otherwise the array
    // would stay as it was.
    auto setMeta = [&](int i, const QJsonObject &meta) {
        QJsonObject item = resources[i].toObject();
        QJsonObject basic = item.value("basic_info").toObject();
        basic.insert("metadata", meta);
        item.insert("basic_info", basic);
        resources[i] = item;
    };
    setMeta(0, {{"id", "0"}, {"third_id", "t9"}, {"origin", "o"}});
    // Equal to item 0: both stay on the page as separate images, and since the uuid comes from the
    // metadata they share one.
    setMeta(1, {{"id", "0"}, {"third_id", "t9"}, {"origin", "o"}});
    setMeta(2, {{"id", ""}, {"third_id", "t8"}});
    scriptReplies({kyextest::recommendationReplyPart(okData(resources))});
    ASSERT_TRUE(askAndWait(kIcon));
    const QVariantList images = Recorder::graphic(panel.maps.value(panel.lastGraphic())).value("images").toList();
    auto meta = [&](int i) { return images.at(i).toMap().value("origin_meta_data").toMap(); };
    EXPECT_EQ(meta(0).value("resource_id").toString(), "t9");
    EXPECT_EQ(meta(2).value("resource_id").toString(), "t8");
    EXPECT_EQ(meta(0).value("resource_uuid").toString(), KRecommendIntention::resourceUuid("0t9o"));
    EXPECT_EQ(meta(0).value("resource_uuid"), meta(1).value("resource_uuid"));
}

namespace {
// One failure and the state it must leave. With resources at 0 or more the test builds that many
// items and ignores body; name also selects the specially built unusable_item body.
struct FailureRow
{
    const char *name;
    const char *kind; // "icon" or "picture"
    int resources;    // -1: the body is given
    QByteArray body;
    const char *text;
    // Asks for a good page first and lets the failure hit the style change that follows, in bubble
    // B2.
    bool adjustFirst;
    // Whether the failing bubble still gets an entry in resourcePools().
    bool poolStored;
};
} // namespace

// WithParamInterface adds the parameter to the existing fixture; TestWithParam would bring in a
// second ::testing::Test base.
class RecommendFailureTest : public RecommendFixture, public ::testing::WithParamInterface<FailureRow>
{
};

TEST_P(RecommendFailureTest, FailureIsShownAndClosesTheRequest)
{
    const FailureRow row = GetParam();
    const Kind kind = QString(row.kind) == "icon" ? kIcon : kPicture;
    QByteArray body = row.body;
    if (row.resources >= 0)
        body = kyextest::recommendationReplyPart(okData(kyextest::recommendationResources(baseUrl(), kind.word, row.resources)));
    // One item more than a page, 5 for pictures, so the count is sufficient and the failure comes
    // from index 1, which has no metadata and falls inside the first page.
    if (QByteArray(row.name) == "unusable_item") {
        QJsonArray resources = kyextest::recommendationResources(baseUrl(), kind.word, kind.page + 1);
        resources[1] = QJsonObject{{"basic_info", QJsonObject{{"image_uri", "u"}}}};
        body = kyextest::recommendationReplyPart(okData(resources));
    }
    if (row.adjustFirst) {
        // The good page has to be finished before the bad reply is scripted, or the first request
        // would receive it.
        ASSERT_TRUE(askAndWait(kind));
        scriptReplies({body});
        const QString style = QString(row.kind) == "icon" ? "linear" : "illustration";
        bubbleEvent("non_decision", {{"bubble_id", "B1"}, {"action_key", style}, {"attrs", "a"}});
        createBubble("B2");
    } else {
        scriptReplies({body});
        ask(kind);
    }
    const QString text = QString::fromUtf8(row.text).replace("%1", kind.word);
    ASSERT_TRUE(kyextest::waitFor([&] { return panel.find(text) >= 0; })) << text.toStdString();
    const QVariantMap shown = panel.maps.value(panel.find(text));
    EXPECT_EQ(Recorder::status(shown), "error");
    EXPECT_TRUE(shown.value("reply_bubble").toMap().value("enable_input").toBool());
    EXPECT_EQ(current()->requestPhase(), 2);
    const QString bubble = row.adjustFirst ? "B2" : "B1";
    // The pool is kept once the reply has enough items, even if the page cannot be built from it;
    // a failed reply or too few items leave none.
    EXPECT_EQ(current()->resourcePools().contains(bubble), row.poolStored);
    // A failed request reports its load too, so the adjusted case counts the good page and the
    // failure.
    EXPECT_EQ(events("fenro_zepai_load").size(), row.adjustFirst ? 2 : 1);
    if (row.adjustFirst) {
        EXPECT_EQ(events("ai_funcresult").last().fields.value("func_name"), "adjust");
        EXPECT_EQ(events("ai_funcresult").last().fields.value("result"), "fail");
        EXPECT_FALSE(current()->styleLabels().contains("B2"));
    }
}

namespace {
QByteArray finished(const QJsonObject &data)
{
    return kyextest::recommendationReplyPart(data);
}
} // namespace

// A reply short of one page is refused as not found: 5 icons against 6, 3 pictures against 4. The
// text ends in "adjust" after a style change and in "retype" otherwise. The row names become part
// of the test names, so they must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Replies, RecommendFailureTest,
    ::testing::Values(
        FailureRow{"service_error", "icon", -1, "HTTP 500", "server error, please retry", false, false},
        FailureRow{"no_msg_failed", "icon", -1, finished({{"msg_body", QJsonObject{}}}), "network error, please retry", false, false},
        FailureRow{"msg_failed", "picture", -1, finished({{"msg_failed", true}}), "network error, please retry", false, false},
        FailureRow{"too_few_icons", "icon", 5, {}, "not found relative %1, please retype", false, false},
        FailureRow{"too_few_pictures", "picture", 3, {}, "not found relative %1, please retype", false, false},
        FailureRow{"too_few_after_adjust", "icon", 5, {}, "not found relative %1, please adjust", true, false},
        FailureRow{"unusable_item", "picture", -1, {}, "server error, please retry", false, true}),
    [](const ::testing::TestParamInfo<FailureRow> &info) { return std::string(info.param.name); });

TEST_F(RecommendFixture, AProcessPartThenAFinishedOneIsHandledNormally)
{
    const QByteArray done = finished(okData(kyextest::recommendationResources(baseUrl(), "picture", 4)));
    const QByteArray process = R"({"data":{"msg_failed":false},"msg_finished":false})";
    // Both parts must arrive in one streamed response, so the route gets its own handler. It runs
    // later, when the request arrives, and holds its own copies of the parts.
    emu->on(QStringLiteral("POST"), QStringLiteral("/sdk/send_completion_msg"), [=](const kyextest::EmulatorRequest &) {
        return kyextest::EmulatorReply::stream({process, done}, 10);
    });
    ASSERT_TRUE(askAndWait(kPicture));
    // The part in process showed nothing: the waiting reply, then the page.
    ASSERT_EQ(panel.maps.size(), 2);
    EXPECT_EQ(Recorder::graphic(panel.maps.at(1)).value("images").toList().size(), 4);
    EXPECT_EQ(current()->requestPhase(), 2);
}

TEST_F(RecommendFixture, ReplyDataIsLoggedOnlyWithTheLogSwitch)
{
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on);
        vrx::KApplicationSettingsSettings().setValue(QStringLiteral("kYexNavimoBaseOpenWriteLog"), on);
        kxloggerlite::clear();
        panel.maps.clear();
        ASSERT_TRUE(askAndWait(kIcon, "owl feathers"));
        bool logged = false;
        // The request carries the words themselves, so the search puts "for" in front: a log line
        // with just the request's words does not count as reply data.
        for (const auto &line : kxloggerlite::lines())
            logged = logged || line.text.contains(QLatin1String("for owl feathers"));
        EXPECT_EQ(logged, on);
        emit current()->sigRequestDestroy(current()->intentionId());
        // Without this wait the next round could still find the old intention as the current one.
        ASSERT_TRUE(kyextest::waitFor([&] { return current() == nullptr; }));
    }
}
